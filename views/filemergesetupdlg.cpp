// The merge setup dialog over the "File Merge" settings.
#include "views/filemergesetupdlg.h"

#include "document/mergecontext.h"
#include "document/thedocument.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Builds a titled group of radio buttons whose ids are their positions in the list, so checkedId()
// gives back the number to store. A chosen value outside the list checks no button, and
// checkedId() is then -1.
QButtonGroup* AddChoices(QWidget* owner, QVBoxLayout* layout, const QString& title, const QStringList& texts, int chosen)
{
    auto* box = new QGroupBox(title, owner);
    auto* inner = new QVBoxLayout(box);
    auto* group = new QButtonGroup(owner);
    for (int i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(texts[i], box);
        group->addButton(button, i);
        inner->addWidget(button);
        button->setChecked(i == chosen);
    }
    layout->addWidget(box);
    return group;
}

} // namespace

// Fills the controls from the stored settings. The order of the texts in each list fixes the
// meaning of the stored numbers: an order setting of 2 selects "Add to existing orders", so moving
// an entry would change what saved settings mean.
CFileMergeSetupDlg::CFileMergeSetupDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CFileMergeSetupDlg"));
    setProperty("dialogResource", 782);
    setWindowTitle(QStringLiteral("Merge setup"));
    const MergeSettings settings = MergeSettings::Read();
    auto* layout = new QVBoxLayout(this);
    m_details = AddChoices(this, layout, QStringLiteral("Details"),
                           {QStringLiteral("&Leave existing details"), QStringLiteral("&Replace all existing details"),
                            QStringLiteral("Only replace existing fields if &blank"), QStringLiteral("&Update existing fields")},
                           settings.different);
    m_primary = AddChoices(this, layout, QStringLiteral("Primary image"),
                           {QStringLiteral("&Set the primary image to that from incoming file"),
                            QStringLiteral("&Don't change the current primary image"),
                            QStringLiteral("Reset to &no primary image")},
                           settings.primaryImage);
    // A stored 3 is not offered: no choice shows and the value stays unless one is made.
    m_orders = AddChoices(this, layout, QStringLiteral("Orders"),
                          {QStringLiteral("Update only if there is no existing order"),
                           QStringLiteral("Replace &existing orders (use with care)"),
                           QStringLiteral("&Add to existing orders (use with care)")},
                          settings.order);

    auto* setBox = new QGroupBox(QStringLiteral("Orders without a set"), this);
    auto* setLayout = new QVBoxLayout(setBox);
    // These two need no button group: radio buttons with the same parent widget exclude each other
    // by default.
    m_defaultSet = new QRadioButton(QStringLiteral("To default set"), setBox);
    m_thisSet = new QRadioButton(QStringLiteral("&To this set:"), setBox);
    m_setName = new QLineEdit(setBox);
    setLayout->addWidget(m_defaultSet);
    setLayout->addWidget(m_thisSet);
    setLayout->addWidget(m_setName);
    layout->addWidget(setBox);
    (settings.useOrderSet ? m_thisSet : m_defaultSet)->setChecked(true);
    // The name last accepted in this run is offered again; if there is none, the current time to
    // the second serves as a ready-made name.
    QString name = MergeOrderSetName();
    if (name.isEmpty())
        name = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_setName->setText(name);
    // Set by hand because the radio button was checked before the connection below existed, so its
    // signal reached nobody.
    m_setName->setEnabled(settings.useOrderSet);
    // The signal carries the new state, so choosing the default set greys the name out again.
    connect(m_thisSet, &QRadioButton::toggled, m_setName, &QLineEdit::setEnabled);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFileMergeSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFileMergeSetupDlg::reject);
}

// Reads the settings afresh and overwrites just what the dialog edits, so whatever else they hold
// is written back as it was read. A group without a selection returns -1 and leaves its stored
// value alone.
void CFileMergeSetupDlg::accept()
{
    MergeSettings settings = MergeSettings::Read();
    if (m_details->checkedId() >= 0)
        settings.different = m_details->checkedId();
    if (m_primary->checkedId() >= 0)
        settings.primaryImage = m_primary->checkedId();
    if (m_orders->checkedId() >= 0)
        settings.order = m_orders->checkedId();
    settings.useOrderSet = m_thisSet->isChecked();
    settings.Write();
    // Stored even when the default set is chosen; an empty name makes the next dialog propose the
    // time again.
    MergeOrderSetName() = m_setName->text();
    QDialog::accept();
}
