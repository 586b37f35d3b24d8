// CDesignPropertiesDlg: "Design Properties", the descriptive properties of a design template,
// written back on OK only.
#pragma once

#include <QDialog>

class CDesignTemplate;
class QCheckBox;
class QLineEdit;

class CDesignPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    CDesignPropertiesDlg(CDesignTemplate& design, QWidget* parent = nullptr);
    void accept() override;

    QLineEdit* Edit(int id) const;
    QCheckBox* Component() const { return m_component; }

private:
    CDesignTemplate& m_design;
    QCheckBox* m_component;
};
