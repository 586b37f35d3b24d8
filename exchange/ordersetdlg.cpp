// The order set choice of an import.
#include "exchange/ordersetdlg.h"

#include "document/thedocument.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Asks where the orders of an import go and turns the answer into a set id. The constructor lists
// the document's sets and preselects a new set under the given name; the radio buttons and the
// name field then drive UpdateControls, which decides whether OK can be pressed. ChosenSet reads
// the final state. The document is held by reference and must outlive the dialog.
COrdersSetDlg::COrdersSetDlg(CTheDocument& document, const QString& defaultName, QWidget* parent)
    : QDialog(parent), m_document(document)
{
    setWindowTitle(QStringLiteral("Order set"));
    auto* layout = new QVBoxLayout(this);
    m_none = new QRadioButton(QStringLiteral("&no set"), this);
    m_new = new QRadioButton(QStringLiteral("new &set"), this);
    m_name = new QLineEdit(defaultName, this);
    m_existing = new QRadioButton(QStringLiteral("&existing set"), this);
    m_sets = new QListWidget(this);
    for (const CObjectID& set : document.GetPreOrderSets()) {
        auto* item = new QListWidgetItem(document.GetPreOrderSetName(set), m_sets);
        // The id travels as text in the item, and ChosenSet builds the id again from it, so sets
        // of equal name stay distinct.
        item->setData(Qt::UserRole, set.Text());
    }
    if (m_sets->count() > 0)
        m_sets->setCurrentRow(0);
    // Without sets there is no row to choose, so this option cannot be selected.
    m_existing->setEnabled(m_sets->count() > 0);
    m_new->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(m_none), static_cast<QWidget*>(m_new), static_cast<QWidget*>(m_name),
                       static_cast<QWidget*>(m_existing), static_cast<QWidget*>(m_sets)})
        layout->addWidget(w);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QRadioButton* r : {m_none, m_new, m_existing})
        connect(r, &QRadioButton::toggled, this, [this] { UpdateControls(); });
    connect(m_name, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    // The radio button was checked before the signals were connected, so the first state has to be
    // set by hand.
    UpdateControls();
}

void COrdersSetDlg::UpdateControls()
{
    m_name->setEnabled(m_new->isChecked());
    m_sets->setEnabled(m_existing->isChecked());
    // A new set needs a name, an existing one a choice.
    auto* ok = findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ok->setEnabled(!(m_new->isChecked() && m_name->text().trimmed().isEmpty())
                   && !(m_existing->isChecked() && !m_sets->currentItem()));
}

// Changes the document when a new set is chosen: each call asks it to add a set, so call this
// once, after OK, and keep the result.
CObjectID COrdersSetDlg::ChosenSet()
{
    if (m_new->isChecked())
        return m_document.AddPreOrderSet(m_name->text().trimmed());
    if (m_existing->isChecked() && m_sets->currentItem())
        return CObjectID(m_sets->currentItem()->data(Qt::UserRole).toString());
    return CObjectID();
}
