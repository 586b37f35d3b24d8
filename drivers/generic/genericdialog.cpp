// The generic driver's "Setup" dialog.
#include "drivers/generic/generic.h"
#include "drivers/skeleton/settingsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class GenericSettingsDlg : public CSettingsDlg {
public:
    GenericSettingsDlg(unsigned long parent, GenericSettings& settings) : CSettingsDlg(parent), m_settings(settings)
    {
        auto* content = new QWidget;
        auto* grid = new QGridLayout(content);
        grid->addWidget(new QLabel(QStringLiteral("Path and filename is formed by combining:")), 0, 0, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("{Folder 1}{Folder 2}{Folder 3}{Format}{Filename}.ext")), 1, 0, 1, 3);
        m_path = AddFolderField(grid, QStringLiteral("Path:"), 201, 202);
        auto* tree = new QGroupBox(QStringLiteral("Folder tree name"));
        auto* treeGrid = new QGridLayout(tree);
        const int ids[3] = {206, 207, 208};
        const std::int32_t values[3] = {settings.folder1, settings.folder2, settings.folder3};
        for (int i = 0; i < 3; ++i) {
            m_folders[i] = List(ids[i], {{"[none]", 0}, {"random number", 1}, {"job name", 2}, {"order name", 3}, {"page size", 4}},
                                values[i]);
            treeGrid->addWidget(new QLabel(QStringLiteral("Folder %1:").arg(i + 1)), i, 0);
            treeGrid->addWidget(m_folders[i], i, 1);
        }
        grid->addWidget(tree, grid->rowCount(), 0, 1, 3);
        const int row = grid->rowCount();
        m_format = new QLineEdit(settings.format);
        m_format->setMaxLength(255);
        SetId(m_format, 211);
        grid->addWidget(new QLabel(QStringLiteral("Format:")), row, 0);
        grid->addWidget(m_format, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("(can contain @codes and slashes)")), row, 2);
        m_fileName = List(210, {{"[blank]", -1}, {"random number", 0}, {"page description", 1}, {"page number", 2}},
                          settings.fileName);
        grid->addWidget(new QLabel(QStringLiteral("Filename:")), row + 1, 0);
        grid->addWidget(m_fileName, row + 1, 1);
        AddJpegOrTiff(grid, row + 2, 0, 203, 204, settings.imageFormat, m_jpeg, m_tiff);
        m_dpi = AddDpiField(grid, QStringLiteral("&DPI:"), 205, {"150", "200", "300", "400"});
        m_dpi->setEditText(QString::number(settings.dpi));
        m_copies = new QCheckBox(QStringLiteral("Make copies of file for multiple copies"));
        m_omit = new QCheckBox(QStringLiteral("&Omit unnecessary (copies) from filenames"));
        SetId(m_copies, 221);
        SetId(m_omit, 222);
        m_copies->setChecked(settings.fileCopies);
        m_omit->setChecked(settings.omitCopies);
        grid->addWidget(m_copies, grid->rowCount(), 0, 1, 3);
        grid->addWidget(m_omit, grid->rowCount(), 0, 1, 3);
        m_path->setText(settings.path);
        AddButtons(content);
    }

protected:
    bool ReadControls() override
    {
        const int dpi = ReadDpi(m_dpi);
        if (!CheckDpi(dpi))
            return false;
        m_settings.path = m_path->text();
        std::int32_t* folders[3] = {&m_settings.folder1, &m_settings.folder2, &m_settings.folder3};
        for (int i = 0; i < 3; ++i)
            *folders[i] = m_folders[i]->currentIndex() >= 0 ? m_folders[i]->currentData().toInt() : 0;
        m_settings.format = m_format->text();
        m_settings.fileName = m_fileName->currentIndex() >= 0 ? m_fileName->currentData().toInt() : 0;
        m_settings.imageFormat = m_tiff->isChecked() ? 1 : 0;
        m_settings.dpi = dpi;
        m_settings.fileCopies = m_copies->isChecked();
        m_settings.omitCopies = m_omit->isChecked();
        return true;
    }

private:
    QComboBox* List(int id, std::initializer_list<std::pair<const char*, int>> entries, int value)
    {
        auto* box = new QComboBox;
        SetId(box, id);
        for (const auto& e : entries)
            box->addItem(QString::fromLatin1(e.first), e.second);
        box->setCurrentIndex(box->findData(value));
        return box;
    }

    GenericSettings& m_settings;
    QLineEdit* m_path;
    QComboBox* m_folders[3];
    QLineEdit* m_format;
    QComboBox* m_fileName;
    QRadioButton* m_jpeg;
    QRadioButton* m_tiff;
    QComboBox* m_dpi;
    QCheckBox* m_copies;
    QCheckBox* m_omit;
};

} // namespace

DialogAnswer Generic::RunSettingsDialog(GenericSettings& copy, unsigned long parent)
{
    return RunSetupDialog<GenericSettingsDlg>(parent, copy);
}
