// CQueueImportSetupDlg: the layout of a queue text file: fixed columns or delimited fields, the
// delimiter, where each field is, whether copies are read, and the subject field to match on.
// OK stores the values into the import settings; Cancel stores nothing.
#pragma once

#include "document/documentptr.h"

#include <QDialog>
#include <map>

class CMenuList;
class QCheckBox;
class QLineEdit;
class QRadioButton;
struct QueueImportSettings;

class CQueueImportSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 186,
        IDC_FIXED = 2001,
        IDC_DELIMITED = 2002,
        IDC_DELIMITER = 2003,
        IDC_BY_TAB = 2004,
        IDC_BY_CHAR = 2005,
        IDC_COPIES_ON = 2029,
        IDC_UNIQUE_FIELD = 3150,
    };
    enum { IDS_UNKNOWN = 1363 };

    // The edits' ids of each row (first column, last column, field number), in the order of
    // the settings' columns: subject, pack layout, pack design, copies, pose, view, customer.
    static const int kRowIds[7][3];

    CQueueImportSetupDlg(const DocumentPtr& document, QueueImportSettings& settings, QWidget* parent = nullptr);

    QWidget* Control(int id) const;
    CMenuList* UniqueField() const { return m_unique; }
    void UpdateEnabling();
    void accept() override;

private:
    QueueImportSettings& m_settings;
    std::map<int, QWidget*> m_controls;
    CMenuList* m_unique = nullptr;
};
