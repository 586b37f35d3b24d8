// CSheetSettingsDlg: the settings of one or more item sheets at once: three sort keys, unmatched
// subjects, which images, the page break and the filter on having ordered; a control shows a value
// only where every record agrees, and a control left undetermined changes nothing.
#pragma once

#include "document/documentptr.h"
#include "model/detailsfields.h"
#include "model/sheetsettings.h"

#include <QDialog>
#include <vector>

class CMenuList;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CSheetSettingsDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 684,
        IDC_TYPE0 = 3219,
        IDC_FIELD0 = 3220,
        IDC_ASCENDING0 = 3221,
        IDC_DESCENDING0 = 3222,
        IDC_INCLUDE = 3373,
        IDC_IGNORE = 3374,
        IDC_NO_BREAK = 3470,
        IDC_BREAK_FOLDER = 3471,
        IDC_BREAK_SUBJECT = 3472,
        IDC_MAIN_IMAGE = 3534,
        IDC_ALL_IMAGES = 3535,
        IDC_POSED_IMAGES = 3550,
        IDC_ORDERED = 3381,
        IDC_NOT_ORDERED = 3382,
        IDC_ORDER_SET_LABEL = 4203,
        IDC_ORDER_SET = 4204,
        IDC_DEFAULT_SET = 4205,
        IDC_SAVE_DEFAULT = 3264,
        IDC_BACK = 100,
    };
    static constexpr int Levels = 3;

    // The records are changed in place on OK and Back.
    CSheetSettingsDlg(const DocumentPtr& document, std::vector<CSheetSettings>& records, bool wizard,
                      QWidget* parent = nullptr);
    ~CSheetSettingsDlg() override;

    // IDOK, IDC_BACK (wizard only) or IDCANCEL.
    int DoModal();

    void OnTypeChanged(int level);
    void OnOrderedClicked(QCheckBox* clicked);
    void UpdateEnabling();
    void OnOK();
    void OnBack();
    void OnSaveDefault();
    // Writes what the controls determine into the record.
    void Apply(CSheetSettings& record) const;

    CMenuList* TypeList(int level) const { return m_levels[level].type; }
    CMenuList* FieldList(int level) const { return m_levels[level].field; }
    QRadioButton* AscendingButton(int level) const { return m_levels[level].ascending; }
    QRadioButton* DescendingButton(int level) const { return m_levels[level].descending; }
    QRadioButton* Button(int id) const;
    QCheckBox* OrderedBox() const { return m_ordered; }
    QCheckBox* NotOrderedBox() const { return m_notOrdered; }
    QCheckBox* DefaultSetBox() const { return m_defaultSet; }
    QComboBox* OrderSetBox() const { return m_orderSet; }
    QLabel* OrderSetLabel() const { return m_orderSetLabel; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* BackButton() const { return m_back; }
    QPushButton* SaveDefaultButton() const { return m_saveDefault; }

private:
    struct Level {
        CMenuList* type = nullptr;
        CMenuList* field = nullptr;
        QRadioButton* ascending = nullptr;
        QRadioButton* descending = nullptr;
    };
    void FillFields(int level, int type);
    void SelectField(int level, const QString& field);
    void ShowRecords();
    void SetLevelEnabled(int level, bool type, bool rest);
    void EndWith(int code);

    DocumentPtr m_document;
    std::vector<CSheetSettings>& m_records;
    bool m_wizard;
    int m_result = 0;
    CDetailsFields m_subjectFields;
    CDetailsFields m_folderFields;
    Level m_levels[Levels];
    std::vector<QRadioButton*> m_buttons;
    QCheckBox* m_ordered;
    QCheckBox* m_notOrdered;
    QCheckBox* m_defaultSet;
    QComboBox* m_orderSet;
    QLabel* m_orderSetLabel;
    QPushButton* m_ok;
    QPushButton* m_back;
    QPushButton* m_saveDefault;
};
