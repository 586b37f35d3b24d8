// The XML order-file driver's "Setup" dialog.
#include "drivers/olvane/olvane.h"
#include "drivers/skeleton/settingsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Shows the order-file settings in a single grid and copies the controls back into the same
// record. The constructor fills the grid from top to bottom, with Row and List building the
// labelled drop-down lists, and ReadControls does the reverse. Material and manufacturer are
// stored as the text shown, profiling as the position in its list. RunSettingsDialog hands the
// class and the record to RunSetupDialog.
class OlvaneSettingsDlg : public CSettingsDlg {
public:
    OlvaneSettingsDlg(unsigned long parent, OlvaneSettings& s) : CSettingsDlg(parent), m_s(s)
    {
        auto* content = new QWidget;
        auto* grid = new QGridLayout(content);
        AddJobFolders(grid, QStringLiteral("&WorkStream folder:"), QStringLiteral("&Images folder:"),
                      s.pathBatch, s.pathImages, m_batch, m_images);
        // Read after the folder fields are in place, so the format row starts below them.
        int row = grid->rowCount();
        grid->addWidget(new QLabel(QStringLiteral("Bitmap format:")), row, 0);
        AddJpegOrTiff(grid, row, 1, 205, 206, s.imageFormat, m_jpeg, m_tiff);
        m_customer = new QLineEdit(s.customer);
        // Also cuts text already in the field: a stored customer of 70 characters shows as 63, and
        // ReadControls then saves the shorter one.
        m_customer->setMaxLength(63);
        SetId(m_customer, 211);
        Row(grid, QStringLiteral("&Customer:"), m_customer);
        m_material = List(208, Olvane::Materials(), s.material);
        Row(grid, QStringLiteral("&Material:"), m_material);
        m_manufacturer = List(209, Olvane::Manufacturers(), s.manufacturer);
        Row(grid, QStringLiteral("Manu&facturer:"), m_manufacturer);
        // Profiling is stored as a number, so no text is passed to match and the next statement
        // makes the real selection.
        m_profiling = List(210, {"Default profiling", "No profiling", "Apply profile"}, QString());
        // A stored value outside 0 to 2 shows the first entry: 2 selects "Apply profile", while 5
        // selects "Default profiling".
        m_profiling->setCurrentIndex(s.profiling >= 0 && s.profiling <= 2 ? s.profiling : 0);
        Row(grid, QStringLiteral("P&rofiling:"), m_profiling);
        m_hold = new QCheckBox(QStringLiteral("Submit on hold"));
        m_print = new QCheckBox(QStringLiteral("&Print jobs"));
        SetId(m_hold, 212);
        SetId(m_print, 213);
        m_hold->setChecked(s.submitOnHold);
        m_print->setChecked(s.printJobs);
        grid->addWidget(m_hold, grid->rowCount(), 0, 1, 3);
        grid->addWidget(m_print, grid->rowCount(), 0, 1, 3);
        AddButtons(content);
    }

protected:
    bool ReadControls() override
    {
        m_s.pathBatch = m_batch->text();
        m_s.pathImages = m_images->text();
        // TIFF is stored as 1, JPEG as 0; these are the numbers by which the driver picks the
        // bitmap's extension.
        m_s.imageFormat = m_tiff->isChecked() ? 1 : 0;
        m_s.customer = m_customer->text();
        m_s.material = m_material->currentText();
        m_s.manufacturer = m_manufacturer->currentText();
        // currentIndex is -1 when nothing is selected; that is saved as 0, the default profiling.
        m_s.profiling = std::max(0, m_profiling->currentIndex());
        m_s.submitOnHold = m_hold->isChecked();
        m_s.printJobs = m_print->isChecked();
        return true;
    }

private:
    void Row(QGridLayout* grid, const QString& label, QWidget* w)
    {
        // Taken once, before the label is added, because adding a widget to a new row raises the
        // count and would put the field one row lower.
        const int row = grid->rowCount();
        auto* l = new QLabel(label);
        // Makes the label's "&" shortcut move the focus to the field.
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1, 1, 2);
    }
    QComboBox* List(int id, const QStringList& items, const QString& stored)
    {
        auto* box = new QComboBox;
        SetId(box, id);
        box->addItems(items);
        // indexOf gives -1 for text that isn't in the list, which becomes entry 0. Among the
        // manufacturers, "Fuji" selects entry 2 and an unknown name selects "Any".
        box->setCurrentIndex(std::max(0, int(items.indexOf(stored))));
        return box;
    }

    // The caller's record, written by ReadControls; it must outlive the dialog.
    OlvaneSettings& m_s;
    QLineEdit* m_batch;
    QLineEdit* m_images;
    QRadioButton* m_jpeg;
    QRadioButton* m_tiff;
    QLineEdit* m_customer;
    QComboBox* m_material;
    QComboBox* m_manufacturer;
    QComboBox* m_profiling;
    QCheckBox* m_hold;
    QCheckBox* m_print;
};

} // namespace

DialogAnswer Olvane::RunSettingsDialog(OlvaneSettings& copy, unsigned long parent)
{
    return RunSetupDialog<OlvaneSettingsDlg>(parent, copy);
}
