// The Fuji Parvo driver's "Setup" dialog.
#include "drivers/parvo/parvo.h"
#include "drivers/skeleton/settingsdialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

namespace {

// Presents the order-folder settings in groups and writes them back into the record it was opened
// with. The constructor creates the controls from the record, and ReadControls reads them all in
// one pass. The size table has an editor object of its own, which the dialog keeps and asks for
// the finished table. RunSettingsDialog passes the class and the record to RunSetupDialog.
class ParvoSettingsDlg : public CSettingsDlg {
public:
    ParvoSettingsDlg(unsigned long parent, ParvoSettings& s) : CSettingsDlg(parent), m_s(s)
    {
        auto* content = new QWidget;
        auto* outer = new QVBoxLayout(content);
        auto* paths = new QGroupBox;
        auto* grid = new QGridLayout(paths);
        m_path = AddFolderField(grid, QStringLiteral("&Path:"), 201, 202);
        m_path->setText(s.path);
        // Read once, after the folder field is in place; the device name goes explicitly on the
        // row after this one.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QStringLiteral("Format:")), row, 0);
        // Two buttons for one number: folderFormat 1 ticks the file name button, and any other
        // stored value ticks the random one.
        m_random = new QRadioButton(QStringLiteral("random &number"));
        m_named = new QRadioButton(QStringLiteral("&filename+number"));
        SetId(m_random, 222);
        SetId(m_named, 223);
        (s.folderFormat == 1 ? m_named : m_random)->setChecked(true);
        grid->addWidget(m_random, row, 1);
        grid->addWidget(m_named, row, 2);
        auto* deviceLabel = new QLabel(QStringLiteral("De&vice name:"));
        m_device = new QLineEdit(s.deviceName);
        SetId(m_device, 203);
        deviceLabel->setBuddy(m_device);
        grid->addWidget(deviceLabel, row + 1, 0);
        grid->addWidget(m_device, row + 1, 1, 1, 2);
        outer->addWidget(paths);
        // The position in both arrays is the stored imageFormat, 0 JPEG, 1 TIFF, 2 BMP, so they
        // must keep the same order.
        const char* const labels[3] = {"&JPEG", "&TIFF", "&BMP"};
        const int ids[3] = {216, 217, 220};
        QGroupBox* format = AddFormatChoices(m_format, labels, ids, s.imageFormat);
        // Goes into the box returned for the format choices, so that box has to exist first.
        m_dpi = AddFixedDpi(format, s.dpi, 218);
        outer->addWidget(format);
        m_dsc = new QCheckBox(QStringLiteral("Use DSC &colour space"));
        SetId(m_dsc, 221);
        m_dsc->setChecked(s.dscColourSpace);
        outer->addWidget(m_dsc);
        m_sizes = AddSizesGroup(outer, s.sizes);
        AddButtons(content);
    }

protected:
    bool ReadControls() override
    {
        m_s.path = m_path->text();
        m_s.deviceName = m_device->text();
        // The file name button alone decides; the random one is the 0 case.
        m_s.folderFormat = m_named->isChecked() ? 1 : 0;
        m_s.imageFormat = ReadFormat(m_format);
        ReadFixedDpi(m_dpi, m_s.dpi);
        m_s.dscColourSpace = m_dsc->isChecked();
        // Replaces the whole table with the editor's current one.
        m_s.sizes = m_sizes->Table();
        return true;
    }

private:
    // The caller's record, not a copy: ReadControls changes it directly, so it must outlive the
    // dialog.
    ParvoSettings& m_s;
    QLineEdit* m_path;
    QRadioButton* m_random;
    QRadioButton* m_named;
    QLineEdit* m_device;
    // Indexed by imageFormat.
    QRadioButton* m_format[3];
    QLineEdit* m_dpi;
    QCheckBox* m_dsc;
    std::unique_ptr<PaperSizeEditor> m_sizes;
};

} // namespace

DialogAnswer Parvo::RunSettingsDialog(ParvoSettings& copy, unsigned long parent)
{
    return RunSetupDialog<ParvoSettingsDlg>(parent, copy);
}
