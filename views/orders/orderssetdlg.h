// COrdersSetDlg: into which order set new pre-orders go: no set, a new set, or an existing one.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

class COrdersSetDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 824 };
    // The values double as indexes into m_choices and as ids in the button group, so they must
    // stay 0 to 2 in the order in which the buttons are created.
    enum Choice { NoSet = 0, NewSet = 1, ExistingSet = 2 };

    COrdersSetDlg(const DocumentPtr& document, const QString& newSetName, QWidget* parent = nullptr);

    int GetChoice() const { return m_choice; }
    QString GetNewSetName() const { return m_newSetName; }
    const CObjectID& GetChosenSet() const { return m_chosenSet; }

    // The argument indexes m_choices unchecked, so it must be one of the Choice values.
    QRadioButton* ChoiceButton(int choice) const { return m_choices[choice]; }
    QLineEdit* NewSetEdit() const { return m_newSet; }
    QComboBox* SetList() const { return m_sets; }

    void accept() override;

private:
    void UpdateControls();

    DocumentPtr m_document;
    QRadioButton* m_choices[3] = {};
    QButtonGroup* m_group = nullptr;
    QLineEdit* m_newSet = nullptr;
    QComboBox* m_sets = nullptr;
    int m_choice = -1;
    QString m_newSetName;
    CObjectID m_chosenSet;
    // Filled together with m_sets and passed along with it to turn the selected entry into an id;
    // changing one without the other would break that lookup.
    CObjectIDList m_setIds;
};
