// The merge setup dialog over the program's file-merge settings.
#include "views/files/filemergesetupdlg.h"

#include "document/mergecontext.h"
#include "views/common/oledatetime.h"
#include "views/common/valuetexts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shows the merge settings as radio groups and writes them back when the dialog is accepted.
// AddMergeChoices gives a group's buttons the ids 0, 1, 2 and so on in list order, and these ids
// are the stored mode values, so reordering a list changes what a stored setting means. The
// constructor checks the button whose index equals the stored mode, and accept reads the group's
// checkedId, which is -1 while no button is checked. Cancel ends in reject and leaves the settings
// as they were.
QButtonGroup* AddMergeChoices(QWidget* owner, QVBoxLayout* layout, const QString& title,
                              std::initializer_list<std::pair<int, const char*>> choices, int chosen)
{
    auto* box = new QGroupBox(title, owner);
    auto* inner = new QVBoxLayout(box);
    auto* group = new QButtonGroup(owner);
    int index = 0;
    for (const auto& choice : choices) {
        auto* button = new QRadioButton(QString::fromUtf8(choice.second), box);
        button->setObjectName(QStringLiteral("ctl%1").arg(choice.first));
        group->addButton(button, index);
        inner->addWidget(button);
        button->setChecked(index == chosen);
        ++index;
    }
    layout->addWidget(box);
    return group;
}

} // namespace

CFileMergeSetupDlg::CFileMergeSetupDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CFileMergeSetupDlg"));
    setProperty("dialogResource", int(IDD));
    setWindowTitle(QStringLiteral("Merge setup"));
    const FileMergeSettings& settings = GetFileMergeSettings();
    auto* layout = new QVBoxLayout(this);
    m_details = AddMergeChoices(this, layout, QStringLiteral("When merging details"),
                                {{IDC_LEAVE_DETAILS, "&Leave existing details"},
                                 {IDC_REPLACE_DETAILS, "&Replace all existing details"},
                                 {IDC_BLANK_FIELDS, "Only replace existing fields if &blank"},
                                 {IDC_UPDATE_FIELDS, "&Update existing fields"}},
                                settings.detailsMode);
    m_primary = AddMergeChoices(this, layout, QStringLiteral("When merging more images for a subject"),
                                {{IDC_PRIMARY_INCOMING, "&Set the primary image to that from incoming file"},
                                 {IDC_PRIMARY_KEEP, "&Don't change the current primary image"},
                                 {IDC_PRIMARY_NONE, "Reset to &no primary image"}},
                                settings.primaryImageMode);
    // A stored 3 is not offered: no choice shows and the value stays unless one is made.
    m_orders = AddMergeChoices(this, layout, QStringLiteral("When merging orders"),
                               {{IDC_ORDERS_UPDATE, "Update only if there is no existing order"},
                                {IDC_ORDERS_REPLACE, "Replace &existing orders (use with care)"},
                                {IDC_ORDERS_ADD, "&Add to existing orders (use with care)"}},
                               settings.ordersMode);

    m_defaultSet = new QRadioButton(QStringLiteral("To default set"), this);
    m_thisSet = new QRadioButton(QStringLiteral("&To this set:"), this);
    m_setName = new QLineEdit(this);
    m_defaultSet->setObjectName(QStringLiteral("ctl%1").arg(IDC_DEFAULT_SET));
    m_thisSet->setObjectName(QStringLiteral("ctl%1").arg(IDC_THIS_SET));
    m_setName->setObjectName(QStringLiteral("ctl%1").arg(IDC_SET_NAME));
    // The group makes the two buttons exclude each other. It needs no member, because accept and
    // OnSetChanged read m_thisSet directly and the dialog owns the group.
    auto* sets = new QButtonGroup(this);
    sets->addButton(m_defaultSet, 0);
    sets->addButton(m_thisSet, 1);
    auto* setRow = new QHBoxLayout;
    setRow->addWidget(m_defaultSet);
    setRow->addWidget(m_thisSet);
    setRow->addWidget(m_setName, 1);
    layout->addLayout(setRow);
    (settings.useOrderSet ? m_thisSet : m_defaultSet)->setChecked(true);
    // Without a stored name, today's date in short form is proposed. It is only text in the box
    // until OK, when accept stores it like a typed name, and the next opening then shows that
    // stored date instead of a new one.
    QString name = settings.orderSetName;
    if (name.isEmpty())
        name = FormatShortDate(COleDateTime::GetCurrentTime());
    m_setName->setText(name);
    for (QAbstractButton* button : m_orders->buttons())
        connect(button, &QAbstractButton::clicked, this, &CFileMergeSetupDlg::OnSetChanged);
    connect(m_defaultSet, &QAbstractButton::clicked, this, &CFileMergeSetupDlg::OnSetChanged);
    connect(m_thisSet, &QAbstractButton::clicked, this, &CFileMergeSetupDlg::OnSetChanged);
    // The initial setChecked calls do not emit clicked, so the enabled state of the name box has
    // to be worked out once here, after the stored choice has been checked.
    OnSetChanged();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFileMergeSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFileMergeSetupDlg::reject);
}

void CFileMergeSetupDlg::OnSetChanged()
{
    m_setName->setEnabled(m_thisSet->isChecked());
}

// Copies the controls into the shared settings before QDialog::accept, because that call ends the
// dialog's exec loop and a caller may read the settings straight afterwards.
void CFileMergeSetupDlg::accept()
{
    FileMergeSettings& settings = GetFileMergeSettings();
    const int details = m_details->checkedId();
    // Details always end up as 0 to 3. With no button checked, checkedId is -1 and the mode
    // becomes 0, "Leave existing details": a stored 7 checks nothing when the dialog opens, and OK
    // without a choice replaces it with 0.
    settings.detailsMode = details >= 0 && details <= 3 ? details : 0;
    // Unlike the details, an unmatched image mode is kept: with no button checked the id is -1 and
    // the stored value is not touched.
    if (m_primary->checkedId() >= 0)
        settings.primaryImageMode = m_primary->checkedId();
    // No choice shown (a stored 3) keeps the stored mode.
    if (m_orders->checkedId() >= 0)
        settings.ordersMode = m_orders->checkedId();
    settings.useOrderSet = m_thisSet->isChecked();
    // The name is stored even when the default set is chosen and the box is disabled, so it is
    // shown again next time. useOrderSet alone tells which of the two sets was picked.
    settings.orderSetName = m_setName->text();
    QDialog::accept();
}
