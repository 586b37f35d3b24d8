// COrdersMoveSetDlg: the order sets command's choice: create a new set, rename the current one or
// pick an existing one, and whether the orders the filter shows move into the chosen set.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class COrdersMoveSetDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 833 };
    enum Choice { CreateNew = 0, RenameTo = 1, IntoExisting = 2 };

    COrdersMoveSetDlg(const DocumentPtr& document, const QString& newSetName, const QString& renameText,
                      QWidget* parent = nullptr);

    int GetChoice() const { return m_choice; }
    QString GetNewSetName() const { return m_newSetName; }
    QString GetRenameText() const { return m_renameText; }
    bool GetMove() const { return m_move; }
    const CObjectID& GetChosenSet() const { return m_chosenSet; }

    QRadioButton* ChoiceButton(int choice) const { return m_choices[choice]; }
    QCheckBox* MoveBox() const { return m_moveBox; }
    QLineEdit* NewSetEdit() const { return m_newSet; }
    QLineEdit* RenameEdit() const { return m_rename; }
    QComboBox* SetList() const { return m_sets; }
    QPushButton* OkButton() const { return m_ok; }

    void accept() override;

private:
    void UpdateControls();
    void ReadControls();

    DocumentPtr m_document;
    QRadioButton* m_choices[3] = {};
    QButtonGroup* m_group = nullptr;
    QCheckBox* m_moveBox = nullptr;
    QLineEdit* m_newSet = nullptr;
    QLineEdit* m_rename = nullptr;
    QComboBox* m_sets = nullptr;
    QPushButton* m_ok = nullptr;
    int m_choice = -1;
    bool m_move = false;
    QString m_newSetName;
    QString m_renameText;
    CObjectID m_chosenSet;
    CObjectIDList m_setIds;
};
