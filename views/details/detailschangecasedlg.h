// CDetailsChangeCaseDlg: which text field of the subjects, families or folders is to be written
// in upper, lower or name case, and for which of them; OK stores the kind's change case options.
#pragma once

#include "document/documentptr.h"
#include "model/detailsfields.h"
#include "model/objectid.h"

#include <QDialog>

class CMenuList;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CDetailsChangeCaseDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 771 };
    CDetailsChangeCaseDlg(const DocumentPtr& document, int kind, const CObjectID& folder, QWidget* parent);

    // The folder the options refer to; read back by the opener after OK.
    const CObjectID& FolderId() const { return m_folderId; }
    CMenuList* FieldChooser() const { return m_chooser; }
    QRadioButton* CaseButton(int mode) const { return m_case[mode]; }
    QCheckBox* FolderOnlyBox() const { return m_folderOnly; }
    QCheckBox* SelectedOnlyBox() const { return m_selectedOnly; }
    QLabel* TypeText() const { return m_typeText; }
    QLabel* FolderText() const { return m_folderText; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* SelectButton() const { return m_select; }

    void accept() override;

private:
    int SelectedFieldIndex() const;
    bool NameChosen() const;
    void OnChangeCaseFieldChanged();
    void UpdateChangeCaseOk();
    void OnSelectFolder();
    void ShowFolder();

    DocumentPtr m_document;
    int m_kind;
    CObjectID m_folderId;
    CDetailsFields m_fields;
    bool m_hasNameItem;
    CMenuList* m_chooser = nullptr;
    QLabel* m_typeText = nullptr;
    QRadioButton* m_case[3] = {};
    QCheckBox* m_folderOnly = nullptr;
    QLabel* m_folderText = nullptr;
    QCheckBox* m_selectedOnly = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_select = nullptr;
};
