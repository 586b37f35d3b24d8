// The Noritsu hot-folder driver's "Setup" dialog.
#include "drivers/skeleton/settingsdialog.h"
#include "drivers/wessit/wessit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

// Fills its controls from the settings record it is given and writes them back into the same
// record in ReadControls. The record is held by reference and must outlive the dialog.
class WessitSettingsDlg : public CSettingsDlg {
public:
    WessitSettingsDlg(unsigned long parent, WessitSettings& s) : CSettingsDlg(parent), m_s(s)
    {
        auto* content = new QWidget;
        auto* grid = new QGridLayout(content);
        m_path = AddFolderField(grid, QStringLiteral("&Hot folder:"), 201, 202);
        m_path->setText(s.path);
        int row = grid->rowCount();
        AddJpegOrTiff(grid, row, 1, 204, 205, s.imageFormat, m_jpeg, m_tiff);
        m_dpi = AddDpiField(grid, QStringLiteral("&DPI:"), 206, {QStringLiteral("300"), QStringLiteral("320")});
        m_dpi->setEditText(QString::number(s.dpi));
        // The row is read from the grid again because the fields added above have taken rows of
        // their own.
        row = grid->rowCount();
        m_surface = Edit(grid, row, QStringLiteral("&Surface:"), 207, QString::number(s.surface));
        m_widths = Edit(grid, row + 1, QStringLiteral("Paper &widths (mm):"), 203, Wessit::WidthsToText(s.paperWidths));
        m_cms = new QCheckBox(QStringLiteral("Apply &CMS"));
        m_crop = new QCheckBox(QStringLiteral("Paper &fitting is crop"));
        SetId(m_cms, 209);
        SetId(m_crop, 210);
        m_cms->setChecked(s.cms);
        m_crop->setChecked(s.paperFittingCrop);
        grid->addWidget(m_cms, row + 2, 1, 1, 2);
        grid->addWidget(m_crop, row + 3, 1, 1, 2);
        AddButtons(content);
    }

protected:
    // Refuses nothing: a surface that does not read becomes 0, and widths that do not read are
    // left out.
    bool ReadControls() override
    {
        m_s.path = m_path->text();
        m_s.imageFormat = m_tiff->isChecked() ? 1 : 0;
        m_s.dpi = ReadDpi(m_dpi);
        m_s.surface = LeadingInt(m_surface->text());
        m_s.paperWidths.clear();
        // Any other character separates two widths, so "102, 152mm" gives 102 and 152, and a
        // decimal needs a point. Unlike Wessit::WidthsFromText, a run such as "1-2" that is no
        // number is skipped and the search goes on.
        const QRegularExpression number(QStringLiteral("[-+0-9.]+"));
        auto it = number.globalMatch(m_widths->text());
        while (it.hasNext()) {
            bool ok = false;
            const double w = it.next().captured().toDouble(&ok);
            if (ok)
                m_s.paperWidths.push_back(w);
        }
        m_s.cms = m_cms->isChecked();
        m_s.paperFittingCrop = m_crop->isChecked();
        return true;
    }

private:
    // Takes the whole number at the start of the text: "12abc" gives 12, "abc" gives 0, and so
    // does a number too large for an int.
    static int LeadingInt(const QString& text)
    {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*[-+]?\\d+")).match(text);
        return m.hasMatch() ? m.captured().trimmed().toInt() : 0;
    }
    QLineEdit* Edit(QGridLayout* grid, int row, const QString& label, int id, const QString& text)
    {
        auto* l = new QLabel(label);
        auto* e = new QLineEdit(text);
        SetId(e, id);
        // The buddy lets the label's "&" shortcut move the focus to the field.
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1, 1, 2);
        return e;
    }

    WessitSettings& m_s;
    QLineEdit* m_path;
    QRadioButton* m_jpeg;
    QRadioButton* m_tiff;
    QComboBox* m_dpi;
    QLineEdit* m_surface;
    QLineEdit* m_widths;
    QCheckBox* m_cms;
    QCheckBox* m_crop;
};

} // namespace

DialogAnswer Wessit::RunSettingsDialog(WessitSettings& copy, unsigned long parent)
{
    return RunSetupDialog<WessitSettingsDlg>(parent, copy);
}
