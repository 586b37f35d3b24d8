// The Kodak command-script driver's "Setup" dialog.
#include "drivers/bristan/bristan.h"
#include "drivers/skeleton/settingsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The constructor fills the controls from the settings record, and ReadControls writes them back
// to the same record. A new setting needs a line in both places.
class BristanSettingsDlg : public CSettingsDlg {
public:
    BristanSettingsDlg(unsigned long parent, BristanSettings& s) : CSettingsDlg(parent), m_s(s)
    {
        auto* content = new QWidget;
        auto* grid = new QGridLayout(content);
        AddJobFolders(grid, QStringLiteral("&TXT File:"), QStringLiteral("&Bitmaps:"),
                      s.pathBatch, s.pathImages, m_batch, m_images);
        m_folder = new QCheckBox(QStringLiteral("Create unique bitmap &folder for every job"));
        SetId(m_folder, 223);
        m_folder->setChecked(s.imagesInFolder);
        // rowCount gives the first row below what is already there, so the order of these
        // statements is the order on screen.
        grid->addWidget(m_folder, grid->rowCount(), 0, 1, 3);
        // The labels stand in the order of the imageFormat values OnNewPage tests: 1 for .tif, 2
        // for .bmp, otherwise .jpg. The ids below must keep the same order.
        const char* const labels[3] = {"&JPEG", "T&IFF", "B&MP"};
        const int ids[3] = {216, 217, 220};
        QGroupBox* format = AddFormatChoices(m_format, labels, ids, s.imageFormat);
        grid->addWidget(format, grid->rowCount(), 0, 1, 3);
        m_dpi = AddDpiField(grid, QStringLiteral("&DPI:"), 218, {"75", "150", "300", "400"});
        // The text is set rather than a list entry chosen, so a stored value outside the list,
        // such as 200, is shown too.
        m_dpi->setEditText(QString::number(s.dpi));
        m_layouts.reset(new PaperSizeEditor(this, grid, QStringLiteral("&Layouts"), QStringLiteral("Layout"), s.layouts));
        m_default = Edit(grid, QStringLiteral("Default (smart):"), 221, s.defaultLayout);
        m_prefix = Edit(grid, QStringLiteral("Order &prefix:"), 224, s.orderPrefix);
        m_run = new QCheckBox(QStringLiteral("Automatically run &orders"));
        SetId(m_run, 222);
        m_run->setChecked(s.runOrder);
        grid->addWidget(m_run, grid->rowCount(), 0, 1, 3);
        AddButtons(content);
    }

protected:
    bool ReadControls() override
    {
        // The resolution is checked before anything is stored, so a refused value leaves the whole
        // record unchanged.
        const int dpi = ReadDpi(m_dpi);
        if (!CheckDpi(dpi))
            return false;
        m_s.dpi = dpi;
        m_s.pathBatch = m_batch->text();
        m_s.pathImages = m_images->text();
        m_s.imagesInFolder = m_folder->isChecked();
        m_s.imageFormat = ReadFormat(m_format);
        m_s.layouts = m_layouts->Table();
        m_s.defaultLayout = m_default->text();
        m_s.orderPrefix = m_prefix->text();
        m_s.runOrder = m_run->isChecked();
        return true;
    }

private:
    QLineEdit* Edit(QGridLayout* grid, const QString& label, int id, const QString& text)
    {
        // The row is taken once, before the label is added. Asking again afterwards would return
        // the next row and put the edit field below its label.
        const int row = grid->rowCount();
        auto* edit = new QLineEdit(text);
        // The limit also cuts a longer text already in the field, and ReadControls would then
        // store the shortened one.
        edit->setMaxLength(255);
        SetId(edit, id);
        auto* l = new QLabel(label);
        // The buddy lets the label's shortcut reach the edit field: Alt+P for "Order &prefix:".
        l->setBuddy(edit);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    }

    // This is a reference, so the record must outlive the dialog.
    BristanSettings& m_s;
    QLineEdit* m_batch;
    QLineEdit* m_images;
    QCheckBox* m_folder;
    QRadioButton* m_format[3];
    QComboBox* m_dpi;
    std::unique_ptr<PaperSizeEditor> m_layouts;
    QLineEdit* m_default;
    QLineEdit* m_prefix;
    QCheckBox* m_run;
};

} // namespace

DialogAnswer Bristan::RunSettingsDialog(BristanSettings& copy, unsigned long parent)
{
    return RunSetupDialog<BristanSettingsDlg>(parent, copy);
}
