// The job file import's questions and the imported offer's scopes.
#include "views/jobs/importqwfdlg.h"

#include "core/errorreport.h"
#include "document/mergecontext.h"
#include "sql/connection.h"
#include "sql/server.h"
#include "sql/value.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// Fill reads Code and Description through this. The result of GetValue is not looked at, so
// neither a failed read nor a NULL gets a path of its own here, in contrast to OfferSetupFlag.
QString OfferSetupText(sql::Result& row, int column)
{
    sql::Value value;
    row.GetValue(column, &value);
    return value.ToQString();
}

// Reads an ID and narrows it from 64 to 32 bits, because IDs go into the combo box data and the
// key maps as int. IDs of the scope tables must therefore fit in 32 bits.
qint32 OfferSetupInt(sql::Result& row, int column)
{
    sql::Value value;
    row.GetValue(column, &value);
    return qint32(value.ToInt64());
}

// A failed read and a NULL both count as "not set", so a row without an IsDefault value is never
// taken for a default.
bool OfferSetupFlag(sql::Result& row, int column)
{
    sql::Value value;
    return row.GetValue(column, &value) && !value.IsNull() && value.ToInt64() != 0;
}

} // namespace

// Builds the part both import questions share. The derived constructors pass in their choices and
// then only enable or disable what is already here, so every member widget has to exist when this
// constructor returns.
CImportQWFDlg::CImportQWFDlg(const QString& text, std::initializer_list<Button> buttons, const QString& setupText,
                             QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Import QWF File"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto* question = new QLabel(text, this);
    question->setWordWrap(true);
    layout->addWidget(question);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        auto* meaning = new QLabel(QString::fromUtf8(b.meaning), this);
        meaning->setWordWrap(true);
        // Wide enough that the longest meaning wraps to two lines the grid row can hold.
        meaning->setMinimumWidth(420);
        grid->addWidget(button, row, 0);
        grid->addWidget(meaning, row, 1);
        ++row;
        // Keyed by ID for Choice() and for the derived constructors, which use at() and so throw
        // if they name an ID missing from their own button list. Two buttons with one ID would
        // leave only the later one reachable.
        m_choices[b.id] = button;
        // The slot runs long after the loop and the initializer list are gone, so it captures a
        // copy of the ID and not the reference b. done(id) makes the ID the result of exec(); the
        // values from 900 up cannot be confused with Rejected (0) or Accepted (1).
        const int id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
    }
    layout->addLayout(grid);

    // The boxes start from the shared merge settings, the same object OnOptionClicked writes to.
    const FileMergeSettings& settings = GetFileMergeSettings();
    m_importOffer = new QCheckBox(QStringLiteral("Import the &offer from the QWF file"), this);
    m_importOffer->setChecked(settings.importOffer);
    m_offerSetup = new QPushButton(QStringLiteral("Setup"), this);
    auto* offerRow = new QHBoxLayout;
    offerRow->addWidget(m_importOffer);
    offerRow->addWidget(m_offerSetup);
    offerRow->addStretch();
    layout->addLayout(offerRow);
    m_importAspectRatios = new QCheckBox(QStringLiteral("Import the &aspect ratios from the QWF file"), this);
    m_importAspectRatios->setChecked(settings.importAspectRatios);
    layout->addWidget(m_importAspectRatios);
    m_matchImageKeys = new QCheckBox(QStringLiteral("Match &image keys"), this);
    m_matchImageKeys->setChecked(settings.matchImageKeys);
    layout->addWidget(m_matchImageKeys);

    auto* bottom = new QHBoxLayout;
    m_mergeSetup = new QPushButton(setupText, this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(m_mergeSetup);
    bottom->addStretch();
    bottom->addWidget(m_cancel);
    layout->addLayout(bottom);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Merge setup only emits a signal. The question stays open with no result set, and whoever is
    // connected shows the setup.
    connect(m_mergeSetup, &QPushButton::clicked, this, &CImportQWFDlg::mergeSetupRequested);
    // clicked comes from the user and not from setChecked(), so filling a box from code never
    // writes back to the settings.
    for (QCheckBox* box : {m_importOffer, m_importAspectRatios, m_matchImageKeys})
        connect(box, &QCheckBox::clicked, this, [this, box] { OnOptionClicked(box); });
    // Runs modally above the question. The result of exec() is not needed, because the setup
    // dialog stores its keys itself on OK.
    connect(m_offerSetup, &QPushButton::clicked, this, [this] {
        CImportQWFOfferSetupDlg setup(sql::GetDatabaseServer(), this);
        setup.exec();
    });
}

// Returns null for an ID this dialog does not offer, for example ImportNewJob on
// CImportQWFNotExistsDlg.
QPushButton* CImportQWFDlg::Choice(int id) const
{
    const auto found = m_choices.find(id);
    return found == m_choices.end() ? nullptr : found->second;
}

// Finds the setting by comparing pointers. A further option needs a branch here as well as a place
// in the constructor's connect loop; an unknown box changes nothing.
void CImportQWFDlg::OnOptionClicked(QCheckBox* box)
{
    FileMergeSettings& settings = GetFileMergeSettings();
    if (box == m_importOffer)
        settings.importOffer = box->isChecked();
    else if (box == m_importAspectRatios)
        settings.importAspectRatios = box->isChecked();
    else if (box == m_matchImageKeys)
        settings.matchImageKeys = box->isChecked();
}

CImportQWFExistsDlg::CImportQWFExistsDlg(bool otherJobOpen, bool hasOffer, QWidget* parent)
    : CImportQWFDlg(QStringLiteral("This QWF file is associated with an existing SQL job in the database.\n\nWhat would you like to do?"),
                    {{ImportMergeAssociated, "&Merge - associated job", "Merge data into the existing associated job."},
                     {ImportMergeCurrent, "Merge - &current job",
                      "Merge data into the currently open job. (Note that this will allocate new keys to subjects, folders etc.)"},
                     {ImportNewJob, "&New Job",
                      "Create a new independent job. (Note that this will allocate new keys to subjects, folders etc.)"}},
                    QStringLiteral("Merge &Setup"), parent)
{
    // Merging into the associated job and creating a new one stay available in any case; only the
    // merge into the open job depends on there being a different one.
    m_choices.at(ImportMergeCurrent)->setEnabled(otherJobOpen);
    m_importOffer->setEnabled(hasOffer);
}

CImportQWFNotExistsDlg::CImportQWFNotExistsDlg(bool jobOpen, bool hasOffer, QWidget* parent)
    : CImportQWFDlg(QStringLiteral("What would you like to do with the QWF and incoming keys (for subjects, folders etc.) from this QWF file?"),
                    {{ImportMergeCurrent, "&Merge", "Merge data into the current job."},
                     {ImportNewPreserveKeys, "New Job - &Preserve keys",
                      "Create an independent job and preserve the keys from the incoming job."},
                     {ImportNewReallocateKeys, "New Job - &Reallocate keys",
                      "Create an independent job and allocate all new keys."}},
                    QStringLiteral("&Setup"), parent)
{
    // Without an open job just the two "New Job" answers remain. Merge setup goes with the merge,
    // whereas CImportQWFExistsDlg leaves it enabled because a merge is always on offer there.
    m_choices.at(ImportMergeCurrent)->setEnabled(jobOpen);
    m_mergeSetup->setEnabled(jobOpen);
    m_importOffer->setEnabled(hasOffer);
}

// The boxes must exist before Fill runs, and each box gets its own key map. A null or disconnected
// server still gives a working dialog, whose lists hold just "*".
CImportQWFOfferSetupDlg::CImportQWFOfferSetupDlg(std::shared_ptr<sql::Server> server, QWidget* parent)
    : QDialog(parent), m_server(std::move(server))
{
    setWindowTitle(QStringLiteral("Import offer setup"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Create new offer in the following:"), this));
    auto* form = new QFormLayout;
    // The control ID becomes part of the object name, so the season box is found as "ctl4002".
    const auto makeBox = [this](int id) {
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("ctl%1").arg(id));
        box->setEditable(false);
        return box;
    };
    m_season = makeBox(IDC_SEASON);
    m_workspace = makeBox(IDC_WORKSPACE);
    m_account = makeBox(IDC_ACCOUNT);
    form->addRow(QStringLiteral("&Season"), m_season);
    form->addRow(QStringLiteral("&Workspace"), m_workspace);
    form->addRow(QStringLiteral("&Account"), m_account);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CImportQWFOfferSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const FileMergeSettings& settings = GetFileMergeSettings();
    // The scope tables key their rows by Code.
    Fill(m_season, "SELECT SeasonID,Code,Description,IsDefault FROM Seasons WHERE IsActive=TRUE ORDER BY Description,SeasonID",
         settings.importOfferSeason, m_seasonKeys);
    Fill(m_workspace,
         "SELECT WorkspaceID,Code,Description,IsDefault FROM Workspaces WHERE IsActive=TRUE ORDER BY Description,WorkspaceID",
         settings.importOfferWorkspace, m_workspaceKeys);
    Fill(m_account, "SELECT AccountID,Code,Description,IsDefault FROM Accounts WHERE IsActive=TRUE ORDER BY Description,AccountID",
         settings.importOfferAccount, m_accountKeys);
}

// A remembered key wins over a default wherever it comes in the rows. With rows 7 (key A, default)
// and 9 (key B) and B remembered, selected is first 7 and then 9. In the reverse order 9 is set
// first and the default no longer replaces it, since selected already has a value.
void CImportQWFOfferSetupDlg::Fill(QComboBox* box, const char* statement, const QString& remembered,
                                   std::map<int, QString>& keys)
{
    box->clear();
    std::optional<int> selected;
    if (m_server && m_server->IsConnected()) {
        RunCommand([&] {
            auto rows = m_server->Query(statement);
            while (rows->Next()) {
                const int id = OfferSetupInt(*rows, 0);
                const QString key = OfferSetupText(*rows, 1);
                const QString description = OfferSetupText(*rows, 2);
                // The list keeps its entries sorted, as a sorting drop-down list does.
                int at = 0;
                // Compares without regard to case, whatever order the database's collation gave.
                // The "<=" puts an equal text behind the ones already there: with "alpha" and
                // "Beta" in the list, "Alpha" goes to index 1.
                while (at < box->count() && QString::compare(box->itemText(at), description, Qt::CaseInsensitive) <= 0)
                    ++at;
                box->insertItem(at, description, id);
                keys[id] = key;
                if (key == remembered)
                    selected = id;
                else if (!selected && OfferSetupFlag(*rows, 3))
                    selected = id;
            }
        });
    }
    // Added after the sorting, as a description such as "#1" would otherwise sort above "*". KeyOf
    // relies on index 0 being "*".
    box->insertItem(0, QStringLiteral("*"), 0);
    // The row is looked up by ID only now, because inserting "*" moved each entry down by one. If
    // findData gives -1, max turns it into 0, the "*" entry.
    box->setCurrentIndex(selected ? std::max(0, box->findData(*selected)) : 0);
    // A box holding nothing but "*" offers no choice.
    box->setEnabled(box->count() > 1);
}

// Index 0 ("*") and -1 (no current entry) both give an empty key. Otherwise the entry's ID leads
// to the Code that Fill stored under it.
QString CImportQWFOfferSetupDlg::KeyOf(const QComboBox* box, const std::map<int, QString>& keys)
{
    if (box->currentIndex() <= 0)
        return QString();
    const auto found = keys.find(box->currentData().toInt());
    return found == keys.end() ? QString() : found->second;
}

// The key members are filled only here, so SeasonKey(), WorkspaceKey() and AccountKey() stay empty
// until OK. Settings and members are written before the base class closes the dialog, so a caller
// returning from exec() finds both up to date.
void CImportQWFOfferSetupDlg::accept()
{
    m_seasonKey = KeyOf(m_season, m_seasonKeys);
    m_workspaceKey = KeyOf(m_workspace, m_workspaceKeys);
    m_accountKey = KeyOf(m_account, m_accountKeys);
    FileMergeSettings& settings = GetFileMergeSettings();
    settings.importOfferSeason = m_seasonKey;
    settings.importOfferWorkspace = m_workspaceKey;
    settings.importOfferAccount = m_accountKey;
    QDialog::accept();
}
