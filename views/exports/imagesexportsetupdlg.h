// CImagesExportSetupDlg: edits the images export options: per kind of object (subjects, families,
// folders) how exported files are named, or in the legacy form the file-name and folder templates;
// and the file type, depth, size, resolution, tone curve, sharpening and transparency.
#pragma once

#include "document/documentptr.h"
#include "model/detailsfields.h"
#include "platform/com/variant.h"

#include <QDialog>
#include <map>

class CMenuList;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;

class CImagesExportSetupDlg : public QDialog {
    Q_OBJECT
public:
    CImagesExportSetupDlg(const DocumentPtr& document, bool legacy, QWidget* parent = nullptr);
    ~CImagesExportSetupDlg() override;

    bool IsLegacy() const { return m_legacy; }
    QTabBar* Tabs() const { return m_tabs; }
    QButtonGroup* UseGroup() const { return m_use; }
    CMenuList* FieldList() const { return m_fieldList; }
    QLineEdit* PrefixEdit() const { return m_prefix; }
    QLineEdit* PostfixEdit() const { return m_postfix; }
    QLineEdit* TextEdit() const { return m_text; }
    QLineEdit* FolderTextEdit() const { return m_folderText; }
    QLineEdit* ExtensionEdit() const { return m_extension; }
    QComboBox* TypeBox() const { return m_type; }
    QButtonGroup* DepthGroup() const { return m_depth; }
    QButtonGroup* SizeGroup() const { return m_size; }
    QLineEdit* WidthEdit() const { return m_width; }
    QLineEdit* HeightEdit() const { return m_height; }
    QLineEdit* DpiEdit() const { return m_dpi; }
    QComboBox* LutBox() const { return m_lut; }
    // The picture beside the LUT list that opens the LUT editor.
    QToolButton* EditLutsButton() const { return m_editLuts; }
    QCheckBox* SharpenBox() const { return m_sharpen; }
    CMenuList* KernelList() const { return m_kernel; }
    QLineEdit* StrengthEdit() const { return m_strength; }
    QCheckBox* TransparencyBox() const { return m_transparency; }
    QPushButton* ColourButton() const { return m_colourButton; }
    QButtonGroup* HomeFolderGroup() const { return m_homeFolder; }
    // The kind code the shown tab stands for.
    int CurrentKind() const;

    // Opens the LUT editor on the options' own list with the chosen entry current; after its OK
    // the list shows the editor's answer.
    void OnEditLUTs();
    void accept() override;

private:
    struct KindValues {
        int use = -1;
        QString prefix, postfix, text, folderText;
        Variant field;
        CDetailsFields fields;
    };
    void Build();
    void Initialise();
    // False at the first whole-number box that does not hold one (focus put there).
    bool ReadControls();
    void WriteControls();
    void FillFieldList(int kind);
    // "[none]", then the options' tone curves; the last entry with the id is chosen, else "[none]".
    void FillLUTList(const QString& name);
    void UpdateNamingStates();
    void UpdateOtherStates();
    void OnTabChanged(int tab);
    void PaintColour();

    bool m_legacy;
    DocumentPtr m_document;
    int m_currentTab = -1;
    std::map<int, KindValues> m_kinds;
    QString m_extensionValue;
    int m_homeFolderValue = -1, m_depthValue = -1, m_sizeValue = -1, m_kernelValue = -1;
    int m_widthValue = 0, m_heightValue = 0, m_dpiValue = 0, m_strengthValue = 0;
    int m_sharpenOn = 0, m_transparencyOn = 0;
    DWORD m_colour = 0;
    bool m_writing = false;

    QTabBar* m_tabs = nullptr;
    QButtonGroup* m_use = nullptr;
    CMenuList* m_fieldList = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_postfix = nullptr;
    QLineEdit* m_text = nullptr;
    QLineEdit* m_folderText = nullptr;
    QLineEdit* m_extension = nullptr;
    QComboBox* m_type = nullptr;
    QButtonGroup* m_depth = nullptr;
    QButtonGroup* m_size = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_dpi = nullptr;
    QComboBox* m_lut = nullptr;
    QToolButton* m_editLuts = nullptr;
    QCheckBox* m_sharpen = nullptr;
    CMenuList* m_kernel = nullptr;
    QLineEdit* m_strength = nullptr;
    QCheckBox* m_transparency = nullptr;
    QPushButton* m_colourButton = nullptr;
    QButtonGroup* m_homeFolder = nullptr;
};
