// The Zeta driver's "Setup" dialog.
#include "drivers/skeleton/settingsdialog.h"
#include "drivers/zeta/zeta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Shows a settings record and writes the choices back to it in ReadControls. The two resolutions
// are passed in because they differ by printer model. The record is held by reference and must
// outlive the dialog.
class ZetaSettingsDlg : public CSettingsDlg {
public:
    ZetaSettingsDlg(unsigned long parent, ZetaSettings& s, int low, int high)
        : CSettingsDlg(parent), m_s(s), m_high(high), m_lowDpi(low)
    {
        auto* content = new QWidget;
        auto* outer = new QVBoxLayout(content);
        auto* paths = new QGroupBox(QStringLiteral("Paths"));
        auto* grid = new QGridLayout(paths);
        AddJobFolders(grid, QStringLiteral("JDS &Files:"), QStringLiteral("&Bitmaps:"),
                      s.pathJds, s.pathImages, m_jds, m_images);
        // The same limit is applied again when ReadControls takes the text.
        m_jds->setMaxLength(259);
        m_images->setMaxLength(259);
        outer->addWidget(paths);
        // Any stored value other than the high resolution selects the low one, so one button is
        // always checked. With 200 and 400 on offer, a stored 300 shows as 200 and is stored as
        // 200 once the controls are read.
        m_low = Radio(QString::asprintf("%d dpi", low), 205,
                      s.dpi != high);
        m_highRadio = Radio(QString::asprintf("%d dpi", high), 206, s.dpi == high);
        outer->addWidget(Group(QStringLiteral("Resolution"), {m_low, m_highRadio}));
        // Likewise, any image format other than 1 shows as TIFF and is read back as 0.
        m_tiff = Radio(QStringLiteral("&TIFF"), 208, s.imageFormat != 1);
        m_jpeg = Radio(QStringLiteral("&JPEG"), 209, s.imageFormat == 1);
        outer->addWidget(Group(QStringLiteral("Bitmap type"), {m_tiff, m_jpeg}));
        m_backprint = new QCheckBox(QStringLiteral("Back&print on"));
        SetId(m_backprint, 210);
        m_backprint->setChecked(s.backprintOn);
        outer->addWidget(m_backprint);
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("Loaded paper &size:"));
        m_paper = new QComboBox;
        m_paper->setEditable(true);
        SetId(m_paper, 207);
        // These sizes are only suggestions, as the box is editable and takes any typed size.
        for (int size : {8, 10, 12})
            m_paper->addItem(QString::asprintf("%.1f", double(size)));
        m_paper->setEditText(QString::asprintf("%.1f", double(s.paperSize)));
        m_paper->lineEdit()->setMaxLength(63);
        label->setBuddy(m_paper);
        row->addWidget(label);
        row->addWidget(m_paper);
        row->addWidget(new QLabel(QStringLiteral("inch")));
        outer->addLayout(row);
        AddButtons(content);
    }

protected:
    // Accepts any input: a paper size that does not start with a number becomes 0.
    bool ReadControls() override
    {
        m_s.pathJds = m_jds->text().left(259);
        m_s.pathImages = m_images->text().left(259);
        m_s.dpi = m_highRadio->isChecked() ? m_high : m_lowDpi;
        m_s.imageFormat = m_jpeg->isChecked() ? 1 : 0;
        m_s.backprintOn = m_backprint->isChecked();
        m_s.paperSize = float(LeadingNumber(m_paper->currentText().left(63)));
        return true;
    }

private:
    // A decimal number as a C reader takes it: the leading part that reads, else 0.
    static double LeadingNumber(const QString& text)
    {
        const QString t = text.trimmed();
        // Tries the whole text first and then drops one character at a time from the end, so the
        // longest part that reads wins: "8.5in" fails, "8.5i" fails, "8.5" gives 8.5.
        for (int n = t.size(); n > 0; --n) {
            bool ok = false;
            const double v = t.left(n).toDouble(&ok);
            if (ok)
                return v;
        }
        return 0.0;
    }

    ZetaSettings& m_s;
    // m_high and m_lowDpi are the resolutions in dpi; m_highRadio and m_low are the buttons that
    // choose between them.
    int m_high;
    int m_lowDpi;
    QLineEdit* m_jds;
    QLineEdit* m_images;
    QRadioButton *m_low, *m_highRadio, *m_tiff, *m_jpeg;
    QCheckBox* m_backprint;
    QComboBox* m_paper;
};

} // namespace

// The dialog edits the copy it is handed, not the driver's own m_settings.
DialogAnswer ZetaDriver::RunSettingsDialog(ZetaSettings& copy, unsigned long parent)
{
    return RunSetupDialog<ZetaSettingsDlg>(parent, copy, LowResolution(), HighResolution());
}
