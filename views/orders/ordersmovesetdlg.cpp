// The order set choice of the order sets command.
#include "views/orders/ordersmovesetdlg.h"

#include "views/orders/ordersetlist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

COrdersMoveSetDlg::COrdersMoveSetDlg(const DocumentPtr& document, const QString& newSetName, const QString& renameText,
                                     QWidget* parent)
    : QDialog(parent), m_document(document), m_newSetName(newSetName), m_renameText(renameText)
{
    setObjectName(QStringLiteral("COrdersMoveSetDlg"));
    setWindowTitle(QStringLiteral("Order set"));
    m_moveBox = new QCheckBox(QStringLiteral("&Move filtered orders into selected set"), this);
    m_moveBox->setProperty("controlId", 4170);
    auto* group = new QGroupBox(QStringLiteral("Select set"), this);
    const char* const texts[3] = {"&create new", "&rename to", "into &existing"};
    const int ids[3] = {4094, 4168, 4102};
    m_group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_choices[i] = new QRadioButton(QString::fromLatin1(texts[i]), group);
        m_choices[i]->setProperty("controlId", ids[i]);
        m_group->addButton(m_choices[i], i);
        connect(m_choices[i], &QRadioButton::clicked, this, [this] { UpdateControls(); });
    }
    m_newSet = new QLineEdit(group);
    m_newSet->setProperty("controlId", 4095);
    m_rename = new QLineEdit(group);
    m_rename->setProperty("controlId", 4169);
    m_sets = new QComboBox(group);
    m_sets->setProperty("controlId", 4103);
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_choices[0], 0, 0);
    grid->addWidget(m_newSet, 0, 1);
    grid->addWidget(m_choices[1], 1, 0);
    grid->addWidget(m_rename, 1, 1);
    grid->addWidget(m_choices[2], 2, 0);
    grid->addWidget(m_sets, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_moveBox, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_moveBox);
    layout->addWidget(group);
    layout->addWidget(buttons);

    FillOrderSetList(m_sets, m_document, m_setIds);
    m_choice = CreateNew;
    m_choices[CreateNew]->setChecked(true);
    m_moveBox->setChecked(false);
    m_newSet->setText(m_newSetName);
    m_rename->setText(m_renameText);
    UpdateControls();
}

void COrdersMoveSetDlg::ReadControls()
{
    m_choice = m_group->checkedId();
    m_move = m_moveBox->isChecked();
    m_newSetName = m_newSet->text();
    m_renameText = m_rename->text();
}

void COrdersMoveSetDlg::UpdateControls()
{
    ReadControls();
    const bool haveSets = m_sets->count() > 0;
    m_newSet->setEnabled(m_choice == CreateNew);
    m_rename->setEnabled(m_choice == RenameTo);
    m_choices[IntoExisting]->setEnabled(m_move);
    m_sets->setEnabled(m_choice == IntoExisting && haveSets && m_move);
    m_ok->setEnabled(!(m_choice == IntoExisting && (!haveSets || !m_move)));
}

void COrdersMoveSetDlg::accept()
{
    ReadControls();
    if (m_sets->currentIndex() >= 0)
        m_chosenSet = ChosenOrderSet(m_sets, m_setIds);
    QDialog::accept();
}
