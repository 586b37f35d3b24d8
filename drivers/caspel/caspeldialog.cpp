// The Noritsu net-order driver's "Setup" dialog.
#include "drivers/caspel/caspel.h"
#include "drivers/skeleton/settingsdialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <memory>

namespace {

class CaspelSettingsDlg : public CSettingsDlg {
public:
    CaspelSettingsDlg(unsigned long parent, CaspelSettings& s) : CSettingsDlg(parent), m_s(s)
    {
        auto* content = new QWidget;
        auto* grid = new QGridLayout(content);
        AddJobFolders(grid, QStringLiteral("&Caspel Files:"), QStringLiteral("&Bitmaps:"),
                      s.pathBatch, s.pathImages, m_batch, m_images);
        const int row = grid->rowCount();
        AddJpegOrTiff(grid, row, 1, 216, 217, s.imageFormat, m_jpeg, m_tiff);
        m_dpi = AddDpiField(grid, QStringLiteral("&DPI:"), 218, {QStringLiteral("250"), QStringLiteral("400")});
        m_dpi->setEditText(QString::number(s.dpi));
        m_channels.reset(new PaperSizeEditor(this, grid, QStringLiteral("&Channels"), QStringLiteral("Channel"), s.channels));
        const int last = grid->rowCount();
        auto* label = new QLabel(QStringLiteral("&Surface:"));
        m_surface = new QLineEdit(QString::number(s.surface));
        SetId(m_surface, 219);
        label->setBuddy(m_surface);
        grid->addWidget(label, last, 0);
        grid->addWidget(m_surface, last, 1, 1, 2);
        AddButtons(content);
    }

protected:
    bool ReadControls() override
    {
        m_s.pathBatch = m_batch->text();
        m_s.pathImages = m_images->text();
        m_s.imageFormat = m_tiff->isChecked() ? 1 : 0;
        m_s.dpi = ReadDpi(m_dpi);
        // A channel is a number: the leading integer of its code, entries without one dropped.
        m_s.channels.clear();
        for (PaperSize c : m_channels->Table()) {
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*[-+]?\\d+")).match(c.code);
            if (!m.hasMatch() || m.captured().trimmed().toInt() == 0)
                continue;
            c.code = Caspel::ChannelCode(m.captured().trimmed().toInt());
            m_s.channels.push_back(c);
        }
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*[-+]?\\d+")).match(m_surface->text());
        m_s.surface = m.hasMatch() ? m.captured().trimmed().toInt() : 0;
        return true;
    }

private:
    CaspelSettings& m_s;
    QLineEdit* m_batch;
    QLineEdit* m_images;
    QRadioButton* m_jpeg;
    QRadioButton* m_tiff;
    QComboBox* m_dpi;
    QLineEdit* m_surface;
    std::unique_ptr<PaperSizeEditor> m_channels;
};

} // namespace

DialogAnswer Caspel::RunSettingsDialog(CaspelSettings& copy, unsigned long parent)
{
    return RunSetupDialog<CaspelSettingsDlg>(parent, copy);
}
