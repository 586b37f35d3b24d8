// COrdersQueueDlg: the placement of the packs made from orders, and the new queue's name.
#include "views/queues/ordersqueuedlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the form that asks where the packs go and answers with a choice number and a name. The
// ids of the radio buttons equal the Choice values, so the checked id is the answer without any
// translation. A click and a call of SetChoice both end in UpdateName, which opens the name field
// for a new queue and locks it for the other two choices.
COrdersQueueDlg::COrdersQueueDlg(int choice, const QString& name, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("COrdersQueueDlg"));
    setWindowTitle(QStringLiteral("Orders queue"));
    auto* group = new QGroupBox(QStringLiteral("Put packs in"), this);
    m_choices = new QButtonGroup(this);
    auto* inGroup = new QVBoxLayout(group);
    const char* texts[] = {"&default queue", "&printer queues", "new &queue"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(texts[i]), group);
        radio->setObjectName(QStringLiteral("choice%1").arg(i));
        m_choices->addButton(radio, i);
        inGroup->addWidget(radio);
    }
    m_name = new QLineEdit(name, group);
    m_name->setObjectName(QStringLiteral("name"));
    inGroup->addWidget(m_name);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(box);
    // idClicked comes from the user's clicks and not from setChecked, which is why SetChoice calls
    // UpdateName itself.
    connect(m_choices, &QButtonGroup::idClicked, this, [this](int) { UpdateName(); });
    SetChoice(choice);
}

int COrdersQueueDlg::GetChoice() const
{
    return m_choices->checkedId();
}

QString COrdersQueueDlg::GetName() const
{
    return m_name->text();
}

void COrdersQueueDlg::SetChoice(int choice)
{
    // button() gives null for an id outside the group, so the range check has to come first: 7 or
    // -1 becomes 0.
    if (choice < DefaultQueue || choice > NewQueue)
        choice = DefaultQueue;
    m_choices->button(choice)->setChecked(true);
    UpdateName();
}

void COrdersQueueDlg::UpdateName()
{
    const bool named = GetChoice() == NewQueue;
    m_name->setEnabled(named);
    if (named)
        m_name->setFocus();
}
