// CDetailsFromImagesSetupDlg: which details the objects created for unmatched images take from
// their image (its number, tag or file name, each into a chosen details field).
#pragma once

#include "document/documentptr.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

class CDetailsFromImagesSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 673 };
    CDetailsFromImagesSetupDlg(const DocumentPtr& document, int kind, QWidget* parent);

    QCheckBox* TargetBox(int target) const { return m_on[target]; }
    QComboBox* TargetField(int target) const { return m_field[target]; }
    void accept() override;

private:
    int m_kind;
    QCheckBox* m_on[3] = {};
    QComboBox* m_field[3] = {};
};
