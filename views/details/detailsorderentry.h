// What the Add order command of the Details pages needs of the keyboard order entry: a dialog
// that shows the job's offer, lets the user type an order code and, optionally, a customer, and
// answers what was typed. The Orders mode provides it; the application installs it at start-up.
#pragma once

#include "model/customers.h"

#include <QString>
#include <functional>

class CTheDocument;
class QWidget;

struct DetailsOrderEntry {
    // The customer typed into the dialog; all empty for the page's current customer.
    CCustomer customer;
    // The order code, in the dialog's two parts, joined in this order.
    QString code;
    QString code2;
};

// Shows the order entry for the document over parent; true on OK with entry filled.
using DetailsOrderEntryDialog = std::function<bool(CTheDocument& document, QWidget* parent, DetailsOrderEntry& entry)>;

// Installs the order entry (an empty function takes it out; Add order is then disabled).
void SetDetailsOrderEntryDialog(DetailsOrderEntryDialog dialog);
const DetailsOrderEntryDialog& GetDetailsOrderEntryDialog();
