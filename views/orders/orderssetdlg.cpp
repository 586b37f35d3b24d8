// The order set of new pre-orders.
#include "views/orders/orderssetdlg.h"

#include "views/orders/ordersetlist.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

COrdersSetDlg::COrdersSetDlg(const DocumentPtr& document, const QString& newSetName, QWidget* parent)
    : QDialog(parent), m_document(document), m_newSetName(newSetName)
{
    setObjectName(QStringLiteral("COrdersSetDlg"));
    setWindowTitle(QStringLiteral("Order set"));
    auto* group = new QGroupBox(QStringLiteral("Put orders in"), this);
    const char* const texts[3] = {"&no set", "new &set", "&existing set"};
    const int ids[3] = {4093, 4094, 4102};
    m_group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_choices[i] = new QRadioButton(QString::fromLatin1(texts[i]), group);
        m_choices[i]->setProperty("controlId", ids[i]);
        // The group id is the loop index, which equals the button's Choice value, so checkedId()
        // can be stored as a Choice without translation: the second button gives 1, NewSet.
        m_group->addButton(m_choices[i], i);
        connect(m_choices[i], &QRadioButton::clicked, this, [this] { UpdateControls(); });
    }
    m_newSet = new QLineEdit(m_newSetName, group);
    m_newSet->setProperty("controlId", 4095);
    m_sets = new QComboBox(group);
    m_sets->setProperty("controlId", 4103);
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_choices[0], 0, 0);
    grid->addWidget(m_choices[1], 1, 0);
    grid->addWidget(m_newSet, 1, 1);
    grid->addWidget(m_choices[2], 2, 0);
    grid->addWidget(m_sets, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    // The list must be filled before UpdateControls() runs, because that method reads the list's
    // count to decide whether it can be enabled.
    FillOrderSetList(m_sets, m_document, m_setIds);
    m_choices[NoSet]->setChecked(true);
    // setChecked() does not emit clicked, so the enabled states for the initial choice have to be
    // set by this direct call.
    UpdateControls();
}

void COrdersSetDlg::UpdateControls()
{
    m_choice = m_group->checkedId();
    m_newSetName = m_newSet->text();
    m_newSet->setEnabled(m_choice == NewSet);
    // Picking ExistingSet is not enough to enable the list; with no entries it stays disabled.
    m_sets->setEnabled(m_choice == ExistingSet && m_sets->count() > 0);
}

// Reads the controls once more, since typing in the name field is not connected to
// UpdateControls() and m_newSetName would otherwise hold the text as it was at the last click.
void COrdersSetDlg::accept()
{
    m_choice = m_group->checkedId();
    m_newSetName = m_newSet->text();
    // An empty list has index -1, and m_chosenSet then keeps the value it was constructed with.
    // The set is stored whatever the choice, so callers need to look at GetChoice() first.
    if (m_sets->currentIndex() >= 0)
        m_chosenSet = ChosenOrderSet(m_sets, m_setIds);
    QDialog::accept();
}
