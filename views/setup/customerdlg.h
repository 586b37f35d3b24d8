// CCustomerDlg: the modal dialog that edits a customer's name, contact and address fields.
#pragma once

#include "model/customers.h"

#include <QDialog>

class QLineEdit;

class CCustomerDlg : public QDialog {
    Q_OBJECT
public:
    // Copies the customer; after OK, Customer() holds the edited fields.
    explicit CCustomerDlg(const CCustomer& customer, QWidget* parent = nullptr);

    const CCustomer& Customer() const { return m_customer; }
    // The edit control of a field (CCustomer::Field), or null for a field the dialog does not edit.
    QLineEdit* Edit(int field) const;

    void accept() override;

private:
    CCustomer m_customer;
    QLineEdit* m_edits[CCustomer::FieldCount] = {};
};
