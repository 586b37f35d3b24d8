// The customer dialog: nine edits in the order of the form, OK takes them all, Cancel none.
#include "views/setup/customerdlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Builds a form from one table of edits and carries the texts between the edits and the dialog's
// own copy of the customer. The constructor fills each edit from that copy and files it under its
// field index, where Edit() finds it. On OK the same table is walked again to read the texts back,
// so cancelling leaves the copy as it was passed in.
struct EditSpec {
    int controlId;
    const char* label;
    int field;
    const char* name;
};

// In the form's order; the control ids are those the program's other windows name.
const EditSpec kEdits[] = {
    {4300, "&Last name", CCustomer::FieldLastname, "Lastname"},
    {4299, "&First name", CCustomer::FieldFirstname, "Firstname"},
    {4301, "&E-mail", CCustomer::FieldEmail, "Email"},
    {4307, "&Phone", CCustomer::FieldPhone, "Phone"},
    {4302, "&Address", CCustomer::FieldAddress, "Address"},
    {4303, "&City", CCustomer::FieldCity, "City"},
    {4304, "&State", CCustomer::FieldState, "State"},
    {4305, "&ZIP/Postal Code", CCustomer::FieldPostal, "Postal"},
    {4306, "&Country", CCustomer::FieldCountry, "Country"},
};

} // namespace

CCustomerDlg::CCustomerDlg(const CCustomer& customer, QWidget* parent) : QDialog(parent), m_customer(customer)
{
    setObjectName(QStringLiteral("CCustomerDlg"));
    setWindowTitle(QStringLiteral("Customer"));
    auto* form = new QFormLayout;
    for (const EditSpec& spec : kEdits) {
        auto* edit = new QLineEdit(m_customer[spec.field], this);
        edit->setObjectName(QLatin1String(spec.name));
        edit->setProperty("controlId", spec.controlId);
        auto* label = new QLabel(QString::fromUtf8(spec.label), this);
        label->setBuddy(edit);
        form->addRow(label, edit);
        // Filed by field index, not by form position; a field without a row in the table keeps its
        // null slot.
        m_edits[spec.field] = edit;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCustomerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCustomerDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QLineEdit* CCustomerDlg::Edit(int field) const
{
    // The range check guards the array; an index in range can still give null when the form has no
    // edit for it.
    return (field >= 0 && field < CCustomer::FieldCount) ? m_edits[field] : nullptr;
}

void CCustomerDlg::accept()
{
    // Goes by the table rather than by field index, so the null slots are never dereferenced.
    for (const EditSpec& spec : kEdits)
        m_customer[spec.field] = m_edits[spec.field]->text();
    QDialog::accept();
}
