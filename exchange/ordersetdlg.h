// COrdersSetDlg ("Order set"): which pre-order set an import stores its orders in: none (the
// default set), a new set under a typed name, or one of the job's sets.
#pragma once

#include "model/objectid.h"

#include <QDialog>

class CTheDocument;
class QLineEdit;
class QListWidget;
class QRadioButton;

class COrdersSetDlg : public QDialog {
public:
    COrdersSetDlg(CTheDocument& document, const QString& defaultName, QWidget* parent = nullptr);

    QRadioButton* noSet() const { return m_none; }
    QRadioButton* newSet() const { return m_new; }
    QRadioButton* existingSet() const { return m_existing; }
    QLineEdit* name() const { return m_name; }
    QListWidget* sets() const { return m_sets; }

    // After OK: the chosen set; a new set is added to the job here. Empty for no set.
    CObjectID ChosenSet();

private:
    void UpdateControls();

    CTheDocument& m_document;
    QRadioButton* m_none = nullptr;
    QRadioButton* m_new = nullptr;
    QRadioButton* m_existing = nullptr;
    QLineEdit* m_name = nullptr;
    QListWidget* m_sets = nullptr;
};
