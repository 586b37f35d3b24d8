// CDetailsPopulateDlg: which field of the subjects, families or folders is to be filled with
// sequential numbers, random values or a fixed text, and for which of them; OK stores the kind's
// populate options.
#pragma once

#include "document/documentptr.h"
#include "model/detailsfields.h"
#include "model/objectid.h"

#include <QDialog>
#include <QList>

class CMenuList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CDetailsPopulateDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 757 };
    CDetailsPopulateDlg(const DocumentPtr& document, int kind, const CObjectID& folder, QWidget* parent);

    // The folder the options refer to; read back by the opener after OK.
    const CObjectID& FolderId() const { return m_folderId; }
    CMenuList* FieldChooser() const { return m_chooser; }
    QLabel* TypeText() const { return m_typeText; }
    QRadioButton* TypeButton(int type) const { return m_type[type]; }
    QRadioButton* RandomButton(int random) const { return m_random[random]; }
    QLineEdit* StartEdit() const { return m_start; }
    QCheckBox* LeadingZerosBox() const { return m_leadingZeros; }
    QCheckBox* MixedCaseBox() const { return m_mixedCase; }
    QLineEdit* LengthEdit() const { return m_length; }
    QLineEdit* PrefixEdit() const { return m_prefix; }
    QLineEdit* FixedEdit() const { return m_fixed; }
    QCheckBox* OverwriteBox() const { return m_overwrite; }
    QCheckBox* FolderOnlyBox() const { return m_folderOnly; }
    QCheckBox* SelectedOnlyBox() const { return m_selectedOnly; }
    QLabel* FolderText() const { return m_folderText; }
    QPushButton* SelectButton() const { return m_select; }
    QPushButton* OkButton() const { return m_ok; }

    // The length limits for the current choices and the number of objects of the kind.
    int MinimumLength() const;
    int MaximumLength() const;

    void accept() override;

private:
    struct Entry {
        QString text;
        QString key;
        int type;
    };
    // The chosen field's type, -1 for "[undefined]".
    int ChosenType() const;
    int CheckedType() const;
    int CheckedRandom() const;
    void OnFieldChanged();
    void UpdateControls();
    void OnSelectFolder();
    void ShowFolder();

    DocumentPtr m_document;
    int m_kind;
    CObjectID m_folderId;
    int m_objects = 0;
    QList<Entry> m_entries;
    CMenuList* m_chooser = nullptr;
    QLabel* m_typeText = nullptr;
    QRadioButton* m_type[3] = {};
    QLabel* m_startLabel = nullptr;
    QLineEdit* m_start = nullptr;
    QCheckBox* m_leadingZeros = nullptr;
    QRadioButton* m_random[3] = {};
    QCheckBox* m_mixedCase = nullptr;
    QLabel* m_lengthLabels[2] = {};
    QLineEdit* m_length = nullptr;
    QLabel* m_prefixLabel = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_fixed = nullptr;
    QCheckBox* m_overwrite = nullptr;
    QCheckBox* m_folderOnly = nullptr;
    QLabel* m_folderText = nullptr;
    QPushButton* m_select = nullptr;
    QCheckBox* m_selectedOnly = nullptr;
    QPushButton* m_ok = nullptr;
};
