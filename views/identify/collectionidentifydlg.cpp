// The options dialog of the collection identification and the command that runs it.
#include "views/identify/collectionidentifydlg.h"

#include "document/thedocument.h"
#include "faces/collectionidentifymanager.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Lets the user set two yes/no options and then runs a face identification over the earlier jobs
// of a document. The options are pointers to bools: Bind points them at the caller's storage, and
// until then they refer to the static values here. The dialog reads them through Get when it is
// built and writes them on OK. RunCollectionIdentify checks the document, runs the dialog modally
// and after OK reads the same places again for the manager's run.
bool& CollectionIdentifyOwnDetect()
{
    static bool value = true;
    return value;
}

bool& CollectionIdentifyOwnDiscard()
{
    static bool value = false;
    return value;
}

} // namespace

CollectionIdentifyOptions& CollectionIdentifyOptions::Get()
{
    static CollectionIdentifyOptions bound{&CollectionIdentifyOwnDetect(), &CollectionIdentifyOwnDiscard()};
    return bound;
}

// A null pointer in places puts that option back on its own static value, so Bind leaves both
// pointers usable without a check. Just the addresses are kept, so the bound bools must outlive
// their use here.
void CollectionIdentifyOptions::Bind(const CollectionIdentifyOptions& places)
{
    Get().detectFaces = places.detectFaces ? places.detectFaces : &CollectionIdentifyOwnDetect();
    Get().discardDetected = places.discardDetected ? places.discardDetected : &CollectionIdentifyOwnDiscard();
}

CollectionIdentifyDlg::CollectionIdentifyDlg(QWidget* parent) : QDialog(parent), m_caller(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_detect = new QCheckBox(QStringLiteral("Detect faces as required"));
    m_group = new QGroupBox(tr("For detected faces"));
    m_retain = new QRadioButton(QStringLiteral("Retain the face data"));
    m_discard = new QRadioButton(QStringLiteral("Discard the face data when done"));
    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->addWidget(m_retain);
    groupLayout->addWidget(m_discard);
    auto* okButton = new QPushButton(tr("OK"));
    auto* cancelButton = new QPushButton(tr("Cancel"));
    okButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_detect);
    layout->addWidget(m_group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    const CollectionIdentifyOptions& o = CollectionIdentifyOptions::Get();
    m_detect->setChecked(*o.detectFaces);
    m_discard->setChecked(*o.discardDetected);
    m_retain->setChecked(!*o.discardDetected);
    // Set by hand, because setChecked does not emit clicked, the signal that calls resetState.
    m_group->setEnabled(m_detect->isChecked());
    connect(m_detect, &QCheckBox::clicked, this, &CollectionIdentifyDlg::resetState);
    connect(okButton, &QPushButton::clicked, this, &CollectionIdentifyDlg::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CollectionIdentifyDlg::resetState() { m_group->setEnabled(m_detect->isChecked()); }

void CollectionIdentifyDlg::ok()
{
    const CollectionIdentifyOptions& o = CollectionIdentifyOptions::Get();
    *o.detectFaces = m_detect->isChecked();
    *o.discardDetected = m_discard->isChecked();
    accept();
}

bool CollectionIdentifyDlg::execModal()
{
    QWidget* caller = m_caller ? m_caller->window() : nullptr;
    // A window that was already disabled is neither disabled nor enabled here, so it is left as it
    // was found.
    const bool wasEnabled = caller && caller->isEnabled();
    if (wasEnabled)
        caller->setEnabled(false);
    // Disabling the window disables its children too, this dialog included.
    setEnabled(true);
    if (caller)
        move(caller->frameGeometry().center() - rect().center());
    const int result = exec();
    if (wasEnabled)
        caller->setEnabled(true);
    return result == QDialog::Accepted;
}

void RunCollectionIdentify(const DocumentPtr& document, QWidget* mainWindow)
{
    // Collections are the database's: a job file has none.
    if (!document || !document->OnUpdateDatabaseJobOpen())
        return;
    CollectionIdentifyDlg dialog(mainWindow);
    if (!dialog.execModal())
        return;
    CollectionIdentifyManager manager(document, mainWindow);
    QList<DocumentPtr> jobs = document->GetHistoricalDocuments(16);
    // Reversed in place so that the manager gets the oldest job first.
    std::reverse(jobs.begin(), jobs.end());
    manager.addJobs(jobs);
    QObject::connect(&manager, &CollectionIdentifyManager::identifiedGroup, &manager,
                     [](const QList<ObjectWithFacesPtr>& objects) { LinkIdentifiedObjects(objects); });
    const CollectionIdentifyOptions& o = CollectionIdentifyOptions::Get();
    manager.Run(*o.detectFaces, *o.discardDetected);
}
