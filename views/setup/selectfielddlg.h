// CSelectFieldDlg: picks one text detail field of the job (for backgrounds and masks taken from a
// field); the result is the field's name in upper case.
#pragma once

#include "model/detailsfields.h"

#include <QDialog>

class CMenuList;
class QGroupBox;
class QLabel;
class QPushButton;

class CSelectFieldDlg : public QDialog {
    Q_OBJECT
public:
    // An empty caption or label keeps the dialog's own.
    CSelectFieldDlg(const CDetailsFields& fields, const QString& caption, const QString& label,
                    const QString& fieldName, QWidget* parent = nullptr);

    // The chosen field's name in upper case, after OK.
    QString m_fieldName;

    CMenuList* FieldList() const { return m_list; }
    QLabel* TypeText() const { return m_typeText; }
    QPushButton* OkButton() const { return m_ok; }
    QGroupBox* GroupBox() const { return m_group; }

    void accept() override;

private:
    void OnSelChange();
    // The field of the selected entry; null for "[undefined]".
    const CDetailsField* SelectedField() const;

    CDetailsFields m_fields;
    CMenuList* m_list;
    QLabel* m_typeText;
    QPushButton* m_ok;
    QGroupBox* m_group;
};
