// The job selection dialog of the job database.
#include "views/jobs/sqljobselectdlg.h"

#include "document/scopefilter.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"
#include "platform/widgets/dialogunits.h"
#include "sql/server.h"
#include "views/controls/picklist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Runs the dialog that names a new job, finds an existing one or changes an open job's data. The
// constructor builds the widgets and calls Initialise, which fills the boxes from the database and
// starts a search. Search keeps its rows in m_result, and FetchNext moves them into the list one
// per turn of the event loop. A new name or scope searches again, and UpdateOk decides whether OK
// can be pressed. accept turns the boxes into the outcome members, which ReadJobChoice copies out.
// In OpenJob mode the offer, sub-sample and auxiliary widgets are not created and their pointers
// stay null.
const StringTableRegistration kSqljobselectdlgStrings{{1360, "[none]"}};

// The image type code of individual images.
constexpr std::int16_t kIndividualImageType = -2;

// The scope the last OpenJob dialog ended with, for the next one of this run.
struct LastScope {
    // 0 stands for no remembered choice; FillLookup then looks for a row marked as default
    // instead.
    qint32 season = 0;
    qint32 workspace = 0;
    qint32 account = 0;
};
// The static is made on first use and lives until the program ends, so the scope outlasts the
// single dialog. Only accept in OpenJob mode and ResetLastScope write it.
LastScope& Last()
{
    static LastScope scope;
    return scope;
}

QString Text(sql::Result& row, int column)
{
    sql::Value value;
    row.GetValue(column, &value);
    return value.ToQString();
}

// Narrows to 32 bits. An unsigned id above the signed range survives because FetchNext casts it
// back: 3000000000 becomes -1294967296 here and 3000000000 again there.
qint32 Int(sql::Result& row, int column)
{
    sql::Value value;
    row.GetValue(column, &value);
    return qint32(value.ToInt64());
}

// A failed read and a NULL both count as not set.
bool Flag(sql::Result& row, int column)
{
    sql::Value value;
    return row.GetValue(column, &value) && !value.IsNull() && value.ToInt64() != 0;
}

// FillPaths shows this text in the path box and AuxiliaryValid recognises it by comparison, so
// both must take it from here.
QString NoPathsText()
{
    return QStringLiteral("No paths defined. Cannot create job.");
}

} // namespace

CSqlJobSelectDlg::CSqlJobSelectDlg(QWidget* parent, const QString& caption, const QString& jobName,
                                   std::shared_ptr<sql::Server> server, JobSelectMode mode, unsigned flags, quint32 jobId,
                                   qint32 season, qint32 workspace, qint32 account, qint32 offer,
                                   const QString& auxiliaryName, const QString& auxiliaryPath)
    : QDialog(parent),
      m_caption(caption),
      m_initialName(jobName),
      m_server(std::move(server)),
      m_mode(mode),
      m_flags(flags),
      m_givenAuxiliaryName(auxiliaryName),
      m_givenAuxiliaryPath(auxiliaryPath),
      m_jobId(jobId),
      m_season(season),
      m_workspace(workspace),
      m_account(account),
      m_offer(offer)
{
    setObjectName(QStringLiteral("CSqlJobSelectDlg"));
    setWindowTitle(QStringLiteral("Open file"));
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setText(jobName);
    // Lets eventFilter see the arrow and page keys first, so that the list can be moved through
    // while the focus stays in the name box.
    m_name->installEventFilter(this);
    m_list = new CPickList(this);
    m_list->setMinimumSize(360, 180);
    m_seasons = new QComboBox(this);
    m_workspaces = new QComboBox(this);
    m_accounts = new QComboBox(this);
    form->addRow(QStringLiteral("&Job"), m_name);
    form->addRow(m_list);
    form->addRow(QStringLiteral("&Season"), m_seasons);
    form->addRow(QStringLiteral("&Workspace"), m_workspaces);
    form->addRow(QStringLiteral("&Account"), m_accounts);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // An OpenJob dialog skips this block. Code that touches these widgets must test the mode or
    // the pointer first.
    if (mode != OpenJob) {
        m_subSamples = new QComboBox(this);
        m_offers = new QComboBox(this);
        form->addRow(QStringLiteral("Change subsample"), m_subSamples);
        form->addRow(QStringLiteral("&Offer"), m_offers);
        auto* frame = new QGroupBox(this);
        auto* frameForm = new QFormLayout(frame);
        m_auxiliary = new QCheckBox(QStringLiteral("Auxiliary file"), frame);
        m_auxiliary->setChecked(!auxiliaryName.isEmpty());
        m_fileName = new QLineEdit(frame);
        m_fileName->setText(auxiliaryName);
        m_paths = new QComboBox(frame);
        m_paths->setEditable(true);
        m_paths->setEditText(auxiliaryPath);
        frameForm->addRow(m_auxiliary);
        frameForm->addRow(QStringLiteral("&Filename"), m_fileName);
        frameForm->addRow(QStringLiteral("&Path"), m_paths);
        layout->addWidget(frame);
    }
    auto* setupRow = new QHBoxLayout;
    m_setup = new QPushButton(QStringLiteral("Setup"), this);
    m_setupText = new QLabel(this);
    setupRow->addWidget(m_setup);
    setupRow->addWidget(m_setupText, 1);
    layout->addLayout(setupRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CSqlJobSelectDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSqlJobSelectDlg::reject);
    // The action is looked up at the click, not now, because SetSetupCallback can only supply it
    // after construction.
    connect(m_setup, &QPushButton::clicked, this, [this] {
        if (m_setupAction)
            m_setupAction(this);
    });
    connect(m_list, &CPickList::SelChange, this, &CSqlJobSelectDlg::ListSelection);
    connect(m_list, &CPickList::ItemDoubleClicked, this, &CSqlJobSelectDlg::accept);
    Initialise();
    // Connected after the boxes are filled: filling them is not a user's change.
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        AuxiliaryNameRule();
        Search();
    });
    // activated comes only from the user's choice, not from setCurrentIndex, so refilling a box in
    // code does not start ScopeChanged.
    for (QComboBox* box : {m_seasons, m_workspaces, m_accounts})
        connect(box, QOverload<int>::of(&QComboBox::activated), this, &CSqlJobSelectDlg::ScopeChanged);
    if (m_mode != OpenJob) {
        // clicked, unlike toggled, is not sent when code sets the check mark.
        connect(m_auxiliary, &QCheckBox::clicked, this, [this] {
            AuxiliaryNameRule();
            UpdateOk();
        });
        connect(m_fileName, &QLineEdit::textChanged, this, &CSqlJobSelectDlg::UpdateOk);
        connect(m_paths, &QComboBox::currentTextChanged, this, &CSqlJobSelectDlg::UpdateOk);
    }
}

// Defined here because m_result is a unique_ptr to sql::Result, which the header only declares;
// deleting it needs the complete type.
CSqlJobSelectDlg::~CSqlJobSelectDlg() = default;

void CSqlJobSelectDlg::ResetLastScope()
{
    Last() = LastScope();
}

// Initialise has already hidden the button and its text, as no action was set by then. This call
// shows them, or hides them again if the action is empty.
void CSqlJobSelectDlg::SetSetupCallback(std::function<void(QWidget*)> action, const QString& label)
{
    m_setupAction = std::move(action);
    m_setupLabel = label;
    m_setupText->setText(label);
    m_setup->setVisible(bool(m_setupAction));
    m_setupText->setVisible(bool(m_setupAction));
}

void CSqlJobSelectDlg::Initialise()
{
    if (!m_caption.isEmpty())
        setWindowTitle(m_caption);
    m_setup->setVisible(bool(m_setupAction));
    m_setupText->setVisible(bool(m_setupAction));
    // A new job keeps these zeros, so its scope starts from the default rows and not from the ids
    // given to the constructor.
    qint32 season = 0, workspace = 0, account = 0;
    if (m_mode == Properties) {
        season = m_season;
        workspace = m_workspace;
        account = m_account;
    } else if (m_mode == OpenJob) {
        season = Last().season;
        workspace = Last().workspace;
        account = Last().account;
    }
    // The three scope boxes come first: FillOffers, FillPaths and Search all filter by what is
    // selected in them.
    FillLookup(m_seasons, "SELECT SeasonID,Description,IsDefault FROM Seasons WHERE IsActive=TRUE ORDER BY Description,SeasonID",
               season);
    FillLookup(m_workspaces,
               "SELECT WorkspaceID,Description,IsDefault FROM Workspaces WHERE IsActive=TRUE ORDER BY Description,WorkspaceID",
               workspace);
    FillLookup(m_accounts, "SELECT AccountID,Description,IsDefault FROM Accounts WHERE IsActive=TRUE ORDER BY Description,AccountID",
               account);
    if (m_mode != OpenJob) {
        FillSubSamples();
        FillOffers();
        FillPaths();
    }
    m_name->setFocus();
    // Nine eighths of the dialog font's line.
    m_list->SetLineHeight(int(GetDialogBaseUnits().height * 9 * 0.125));
    Search();
    // The name was set before textChanged was connected, so the rule for the auxiliary name has to
    // be run by hand. The state of OK needs no call here, since the FetchNext queued by Search
    // ends in UpdateOk.
    if (!m_initialName.isEmpty()) {
        AuxiliaryNameRule();
        Search();
    }
}

// Fills a scope box with its active rows and picks one. The initial id wins over a default row
// wherever the two stand in the order; without a match the first default is taken, except in
// Properties, where defaults are ignored.
void CSqlJobSelectDlg::FillLookup(QComboBox* box, const char* statement, qint32 initial)
{
    box->clear();
    int chosen = -1;
    auto rows = m_server->Query(statement);
    while (rows->Next()) {
        const qint32 id = Int(*rows, 0);
        box->addItem(Text(*rows, 1), id);
        if (initial != 0 && id == initial)
            chosen = box->count() - 1;
        else if (m_mode != Properties && chosen < 0 && Flag(*rows, 2))
            chosen = box->count() - 1;
    }
    // The entry for "no choice" carries id 0 and goes in front after the loop, which moves the
    // rows down by one. With rows 3 (default) and 7 and an initial id of 7, chosen goes from 0 to
    // 1 and the selected index is 2.
    box->insertItem(0, m_mode == OpenJob ? QStringLiteral("*") : LoadString(1360), 0);
    if (chosen >= 0)
        box->setCurrentIndex(chosen + 1);
    else if (m_mode != Properties)
        box->setCurrentIndex(0);
    else
        box->setCurrentIndex(-1);
    // With nothing but the added entry there is no choice to make.
    box->setEnabled(box->count() > 1);
}

// Lists the sub-samples of the individual image type. A new job gets the last row marked as
// default, or the first row if none is marked. In Properties nothing is preselected, so accept
// stores -1 unless the user picks a row.
void CSqlJobSelectDlg::FillSubSamples()
{
    m_subSamples->clear();
    auto statement = m_server->Prepare(
        "SELECT SubSampleID,Description,IsDefault FROM SubSamples WHERE Type=? ORDER BY Description,SubSampleID", 1);
    statement->BindValue(0, sql::Value(kIndividualImageType));
    auto rows = statement->Execute();
    int chosen = -1;
    while (rows->Next()) {
        m_subSamples->addItem(Text(*rows, 1), Int(*rows, 0));
        if (m_mode == NewJob && Flag(*rows, 2))
            chosen = m_subSamples->count() - 1;
    }
    if (m_mode == NewJob && chosen < 0 && m_subSamples->count() > 0)
        chosen = 0;
    m_subSamples->setCurrentIndex(chosen);
    m_subSamples->setEnabled(m_subSamples->count() != 1);
}

void CSqlJobSelectDlg::FillOffers()
{
    // With no current row in the box, accept stores 0 as the offer of a new job and -1 in
    // Properties.
    if (m_flags & OfferFixed) {
        m_offers->clear();
        m_offers->setEnabled(false);
        return;
    }
    // On the first call the box is empty and the offer given to the constructor is used. Later
    // calls, after a change of scope, try to keep the offer selected at that moment. It must be
    // read before clear.
    const qint32 remembered = m_offers->currentIndex() >= 0 ? m_offers->currentData().toInt() : m_offer;
    m_offers->setUpdatesEnabled(false);
    m_offers->clear();
    m_offers->addItem(LoadString(1360), 0);
    auto statement = m_server->Prepare("SELECT OfferID,Description,IsDefault FROM Offers WHERE "
                                           + BuildScopeFilter(SelectedId(m_seasons), SelectedId(m_workspaces),
                                                              SelectedId(m_accounts), 0)
                                           + " AND IsActive!=0 ORDER BY Description,OfferID",
                                       0);
    auto rows = statement->Execute();
    int chosen = -1;
    int firstDefault = -1;
    while (rows->Next()) {
        const qint32 id = Int(*rows, 0);
        m_offers->addItem(Text(*rows, 1), id);
        if (chosen < 0 && remembered != 0 && id == remembered)
            chosen = m_offers->count() - 1;
        if (firstDefault < 0 && Flag(*rows, 2))
            firstDefault = m_offers->count() - 1;
    }
    // The kept offer comes first, then the first default, then the "none" entry at index 0.
    m_offers->setCurrentIndex(chosen >= 0 ? chosen : firstDefault >= 0 ? firstDefault : 0);
    m_offers->setEnabled(m_offers->count() > 1);
    m_offers->setUpdatesEnabled(true);
}

void CSqlJobSelectDlg::FillPaths()
{
    // Read before clear, which also empties the edit text. On the first call this is the path
    // given to the constructor.
    const QString current = m_paths->currentText();
    // Keeps UpdateOk from judging a half-filled box. With the signals blocked, the caller has to
    // see to the state of OK, as ScopeChanged does.
    m_paths->blockSignals(true);
    m_paths->clear();
    // The order matters beyond display: row 0 is what a new job gets when its current text is not
    // among the rows.
    auto statement = m_server->Prepare("SELECT Path FROM Paths WHERE Type=0 AND ("
                                           + BuildScopeFilter(SelectedId(m_seasons), SelectedId(m_workspaces),
                                                              SelectedId(m_accounts), 0)
                                           + ") ORDER BY AccountID DESC,SeasonID DESC,Sequence",
                                       -1);
    auto rows = statement->Execute();
    while (rows->Next())
        m_paths->addItem(Text(*rows, 0));
    if (m_mode == NewJob) {
        if (m_paths->count() == 0) {
            m_paths->setEditText(NoPathsText());
        } else {
            // A new job keeps its path if the new scope still lists it, in upper or lower case;
            // any other text gives way to the first row.
            int chosen = 0;
            for (int i = 0; i < m_paths->count(); ++i)
                if (QString::compare(m_paths->itemText(i), current, Qt::CaseInsensitive) == 0) {
                    chosen = i;
                    break;
                }
            m_paths->setCurrentIndex(chosen);
        }
    } else {
        // The caller's path stays.
        m_paths->setCurrentIndex(-1);
        m_paths->setEditText(current);
    }
    m_paths->blockSignals(false);
}

// A blank box counts as 0, like the "none" and "*" entries, so queries treat both as no
// restriction. accept does not use this, as it has to tell a blank box apart in Properties.
qint32 CSqlJobSelectDlg::SelectedId(const QComboBox* box) const
{
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

void CSqlJobSelectDlg::ScopeChanged()
{
    Search();
    if (m_mode != OpenJob) {
        FillOffers();
        FillPaths();
    }
    UpdateOk();
}

// Starts the search for active jobs whose name begins with the typed text; an empty name becomes
// "%" and so finds the whole scope. Nothing is read here: rows arrive through FetchNext once
// control is back in the event loop.
void CSqlJobSelectDlg::Search()
{
    // The ids are typed integers: no outside text reaches the statement but the bound name.
    QByteArray scope;
    const std::pair<const char*, QComboBox*> parts[] = {
        {" SeasonID=", m_seasons}, {" WorkspaceID=", m_workspaces}, {" AccountID=", m_accounts}};
    for (const auto& part : parts) {
        const qint32 id = SelectedId(part.second);
        if (id == 0)
            continue;
        // Season 5 and account 9 with no workspace give " SeasonID=5 AND AccountID=9". With no ids
        // at all the scope stays empty and adds no condition.
        if (!scope.isEmpty())
            scope += " AND";
        scope += part.first + QByteArray::number(quint32(id));
    }
    m_list->ResetContent();
    // A typed "%" or "_" is the wildcard it is (still a bound parameter).
    QByteArray text = "SELECT Name,JobID,JobKey FROM Jobs WHERE Name LIKE ?";
    if (!scope.isEmpty())
        text += " AND" + scope;
    text += " AND IsActive!=0 ORDER BY Name,JobID";
    auto statement = m_server->Prepare(text, 1);
    statement->BindValue(0, sql::Value(m_name->text() + QLatin1Char('%')));
    // Replacing the result drops the rest of a search still being read, so its remaining rows
    // cannot land in the new list.
    m_result = statement->Execute();
    QTimer::singleShot(0, this, &CSqlJobSelectDlg::FetchNext);
}

void CSqlJobSelectDlg::FetchNext()
{
    // Searches in quick succession leave more than one timer pending. They all read the current
    // result, and those that fire after it has been used up end here.
    if (!m_result) {
        UpdateOk();
        return;
    }
    // One row per timer call keeps the dialog responsive during a long result, so the user can
    // type on and replace the search.
    if (m_result->Next()) {
        const quint32 id = quint32(Int(*m_result, 1));
        const QString name = Text(*m_result, 0);
        const int index = m_list->AddItem(name, m_mode != OpenJob);
        Variant value;
        // The list item carries the job id, because names may repeat; accept reads the id back and
        // finds the name and key in m_jobs.
        value.vt = VT_UINT;
        value.uintVal = id;
        m_list->SetItemValue(index, value);
        m_jobs[id] = qMakePair(name, Text(*m_result, 2));
        QTimer::singleShot(0, this, &CSqlJobSelectDlg::FetchNext);
        return;
    }
    m_result.reset();
    // A single hit is selected for the user. The flag keeps ListSelection from writing it into the
    // name box: typing "ab" with the one hit "abc" would otherwise complete the text under the
    // user's hands and search again.
    if (m_mode == OpenJob && m_list->GetCount() == 1) {
        m_selfSelecting = true;
        m_list->SetCurSel(0);
        m_selfSelecting = false;
    }
    UpdateOk();
}

void CSqlJobSelectDlg::ListSelection()
{
    if (m_selfSelecting)
        return;
    const int selection = m_list->GetCurSel();
    if (selection >= 0) {
        // This change starts a new search for the chosen name.
        m_name->setText(m_list->GetItemText(selection));
        m_name->setCursorPosition(m_name->text().size());
    }
    UpdateOk();
}

// Turns four keys typed in the name box into moves in the list. Returning true keeps them from the
// box; other keys go on to normal editing.
bool CSqlJobSelectDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_name && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_PageUp:
            m_list->PageUp();
            break;
        case Qt::Key_PageDown:
            m_list->PageDown();
            break;
        case Qt::Key_Up:
            m_list->SelectPrevious();
            break;
        case Qt::Key_Down:
            m_list->SelectNext();
            break;
        default:
            return QDialog::eventFilter(watched, event);
        }
        ListSelection();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// For a new job the file name follows the job name at each change, replacing what was typed there.
// In Properties the job name only fills an empty file name, so renaming a job leaves its existing
// file name alone.
void CSqlJobSelectDlg::AuxiliaryNameRule()
{
    if (m_mode == OpenJob || !m_auxiliary->isChecked())
        return;
    if (m_mode == NewJob || m_fileName->text().isEmpty())
        m_fileName->setText(m_name->text());
}

// For a new job the file counts as changed even if the texts are as given. In Properties the
// comparison is exact, including case.
bool CSqlJobSelectDlg::AuxiliaryChanged() const
{
    return m_mode == NewJob || m_fileName->text() != m_givenAuxiliaryName || m_paths->currentText() != m_givenAuxiliaryPath;
}

bool CSqlJobSelectDlg::AuxiliaryValid() const
{
    if (!m_auxiliary->isChecked())
        return true;
    if (m_fileName->text().isEmpty())
        return false;
    // The notice in an empty path box is not a folder to make the file in.
    if (m_paths->count() == 0 && m_paths->currentText() == NoPathsText())
        return false;
    // An empty path is refused only if the name or path was changed and the job came without a
    // path. A file left as it was given passes even with an empty path.
    return !(AuxiliaryChanged() && m_paths->currentText().isEmpty() && m_givenAuxiliaryPath.isEmpty());
}

void CSqlJobSelectDlg::UpdateOk()
{
    // Returns early because m_fileName, m_paths and m_auxiliary are null in this mode.
    if (m_mode == OpenJob) {
        m_ok->setEnabled(m_list->GetCurSel() >= 0);
        return;
    }
    m_fileName->setEnabled(m_auxiliary->isChecked());
    m_paths->setEnabled(m_auxiliary->isChecked());
    m_ok->setEnabled(!m_name->text().isEmpty() && AuxiliaryValid());
}

// This and the next two getters also work in OpenJob mode, where the widgets are missing: the
// answer is then false or an empty string.
bool CSqlJobSelectDlg::AuxiliaryChosen() const
{
    return m_auxiliary && m_auxiliary->isChecked();
}

QString CSqlJobSelectDlg::AuxiliaryName() const
{
    return m_fileName ? m_fileName->text() : QString();
}

QString CSqlJobSelectDlg::AuxiliaryPath() const
{
    return m_paths ? m_paths->currentText() : QString();
}

// The numbers are those of IDOK and IDCANCEL.
int CSqlJobSelectDlg::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CSqlJobSelectDlg::accept()
{
    // What a blank box is stored as. Properties uses -1 to keep it apart from 0, the chosen
    // "none".
    const qint32 none = m_mode == Properties ? -1 : 0;
    auto outcome = [none](const QComboBox* box) { return box->currentIndex() >= 0 ? box->currentData().toInt() : none; };
    // The scope is stored before the checks below, which may still leave the dialog open, so it
    // counts as the outcome only once DoModal has returned 1.
    m_season = outcome(m_seasons);
    m_workspace = outcome(m_workspaces);
    m_account = outcome(m_accounts);
    if (m_mode == OpenJob) {
        const int selection = m_list->GetCurSel();
        // A double click calls accept without going through the OK button, so the selection is
        // tested again.
        if (selection < 0) {
            reject();
            return;
        }
        Variant value;
        const HRESULT hr = VariantChangeType(&value, &m_list->GetItemValue(selection), 0, VT_UINT);
        if (FAILED(hr))
            throw ComError(hr);
        m_jobId = value.uintVal;
        m_jobNameOut = m_jobs.value(m_jobId).first;
        m_jobKey = m_jobs.value(m_jobId).second;
        Last() = LastScope{m_season, m_workspace, m_account};
        QDialog::accept();
        return;
    }
    if (!AuxiliaryValid())
        return;
    if (m_mode == NewJob) {
        // Unlike the search, this compares the whole name and counts inactive jobs too. Duplicates
        // are allowed if the user agrees.
        auto count = m_server->Prepare("SELECT COUNT(*) FROM Jobs WHERE Name=?", 1);
        count->BindValue(0, sql::Value(m_name->text()));
        if (count->Execute()->GetSingleValue().ToInt64() > 0
            && AfxMessageBox(QStringLiteral("A job with this name already exists. Are you sure want to create a new job with this name?"),
                             MB_YESNO | MB_ICONQUESTION)
                   != IDYES)
            return;
    }
    // Consent belongs to one file, so an answer from an earlier pass must not carry over.
    m_agreedReplacement.clear();
    if (m_auxiliary->isChecked() && AuxiliaryChanged()) {
        QString file = m_paths->currentText();
        // "C:/aux" and "A12" give "C:/aux/A12.auxiliary". An empty path gets no slash, since that
        // would turn a relative name into one at the root.
        if (!file.isEmpty() && !file.endsWith(QLatin1Char('/')) && !file.endsWith(QLatin1Char('\\')))
            file += QLatin1Char('/');
        file += m_fileName->text() + QStringLiteral(".auxiliary");
        if (QFileInfo::exists(file)
            && AfxMessageBox(QStringLiteral("An auxiliary file with this path/name already exists. This file may belong to "
                                            "another job. If you continue, you will overwrite this file. You should answer "
                                            "No now and set another auxiliary name. \n\nAre you sure want to create a new "
                                            "job with this auxiliary name?"),
                             MB_YESNO | MB_ICONQUESTION)
                   != IDYES)
            return;
        // Asked again because the file may have gone while the question was open; only a file
        // still there is reported as one to replace.
        if (QFileInfo::exists(file))
            m_agreedReplacement = file;
    }
    // The job id stays as given to the constructor and the key stays empty; only OpenJob sets
    // them.
    m_jobNameOut = m_name->text();
    m_subSample = outcome(m_subSamples);
    m_offer = outcome(m_offers);
    QDialog::accept();
}

// Call it while the dialog still exists and after OK: the auxiliary values come straight from the
// widgets, the rest from the members set by accept.
void ReadJobChoice(const CSqlJobSelectDlg& dialog, DatabaseJobChoice& choice)
{
    choice.jobId = dialog.JobId();
    choice.jobName = dialog.JobName();
    choice.jobKey = dialog.JobKey();
    choice.season = dialog.SeasonId();
    choice.workspace = dialog.WorkspaceId();
    choice.account = dialog.AccountId();
    choice.offer = dialog.OfferId();
    choice.subSample = dialog.SubSampleId();
    choice.auxiliary = dialog.AuxiliaryChosen();
    choice.auxiliaryName = dialog.AuxiliaryName();
    choice.auxiliaryPath = dialog.AuxiliaryPath();
    choice.agreedReplacement = dialog.AgreedReplacement();
}
