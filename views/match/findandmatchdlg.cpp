// The Find & Match bar: the find half of the image find bar plus the match fields, the
// miscellaneous text commands and the scanned subjects.
#include "views/match/findandmatchdlg.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/objectselectevents.h"
#include "document/matchevents.h"
#include "document/thedocument.h"
#include "views/controls/menulist.h"
#include "views/match/matchcommandids.h"
#include "views/match/matchviewevents.h"
#include "views/match/matchwithmiscdlg.h"
#include "views/match/objectpicklist.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Adds to the find bar a match field per kind, with which the current image row is matched to a
// subject, folder or family. Matches start from a pick, a scan or a menu command, and each passes
// CanMatch and then asks by event which row is current before the document is changed. Subject
// matches are also announced with an ItemSelectEvent. Lock changes of the match table are handled
// here, and other events go to the base.
CFindAndMatchDlg::CFindAndMatchDlg(const DocumentPtr& document, QWidget* parent) : CObjectFindBar(document, parent)
{
    setObjectName(QStringLiteral("CFindAndMatchDlg"));
    setWindowTitle(QStringLiteral("Find & Match"));
    // Paired with m_kinds by position, so the order here must follow that of the kind indexes.
    const int match[3] = {3036, 3037, 3419};
    for (int k = 0; k < 3; ++k) {
        KindState& state = m_kinds[k];
        state.matchField = new QLineEdit(this);
        state.matchField->setObjectName(QString::number(match[k]));
        WatchField(state.matchField, &state);
    }
}

CFindAndMatchDlg::~CFindAndMatchDlg() = default;

void CFindAndMatchDlg::LayoutControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* via = new QGroupBox(QStringLiteral("Lookup-via Fields"), this);
    auto* viaForm = new QFormLayout(via);
    viaForm->addRow(QStringLiteral("for subjects"), m_kinds[Subject].viaList);
    viaForm->addRow(QStringLiteral("for folders"), m_kinds[Folder].viaList);
    viaForm->addRow(QStringLiteral("for families"), m_kinds[Family].viaList);
    auto* match = new QGroupBox(QStringLiteral("Match image with"), this);
    auto* matchForm = new QFormLayout(match);
    matchForm->addRow(QStringLiteral("subject"), m_kinds[Subject].matchField);
    matchForm->addRow(QStringLiteral("folder"), m_kinds[Folder].matchField);
    matchForm->addRow(QStringLiteral("family"), m_kinds[Family].matchField);
    auto* image = new QGroupBox(QStringLiteral("Find image"), this);
    auto* imageForm = new QFormLayout(image);
    auto* with = new QHBoxLayout;
    with->addWidget(m_byNumber);
    with->addWidget(m_byTag);
    imageForm->addRow(QStringLiteral("with"), with);
    imageForm->addRow(QStringLiteral("of"), m_numberOrTag);
    auto* object = new QGroupBox(QStringLiteral("Find object"), this);
    auto* objectForm = new QFormLayout(object);
    objectForm->addRow(QStringLiteral("subject"), m_kinds[Subject].findField);
    objectForm->addRow(QStringLiteral("folder"), m_kinds[Folder].findField);
    objectForm->addRow(QStringLiteral("family"), m_kinds[Family].findField);
    auto* steps = new QHBoxLayout;
    steps->addWidget(m_previous);
    steps->addWidget(m_next);
    objectForm->addRow(steps);
    outer->addWidget(via);
    outer->addWidget(match);
    outer->addWidget(image);
    outer->addWidget(object);
    outer->addStretch(1);
}

// The base knows nothing of this bar's use of the match fields beyond m_kinds, so they are
// disabled here.
void CFindAndMatchDlg::DisableForJob()
{
    CObjectFindBar::DisableForJob();
    for (KindState& state : m_kinds)
        state.matchField->setEnabled(false);
}

void CFindAndMatchDlg::EnableMatchField(KindState& state)
{
    state.matchField->setEnabled(CanMatch());
}

// m_jobOpen is tested first, so the document is not asked anything without an open job. A
// read-only document or a locked match table also rules out matching.
bool CFindAndMatchDlg::CanMatch() const
{
    return m_jobOpen && !m_document->IsReadOnly() && !m_document->IsMatchTableLocked();
}

// Asks the listeners for the current row; one must answer before FireEvent returns. False means
// that nobody answered. True does not promise a key that is not empty, which is why
// OnChangeMiscellaneousText tests that too.
bool CFindAndMatchDlg::RequestCurrentRow(CObjectID& key)
{
    MatchSelectionRequestEvent request;
    m_document->FireEvent(&request);
    key = request.key;
    return request.answered;
}

// One pick list serves both fields of a kind, so the focus decides whether the pick means a match
// or a find.
void CFindAndMatchDlg::OnPickListChosen(KindState& state)
{
    if (state.matchField->hasFocus())
        MatchWith(state);
    else if (state.findField->hasFocus())
        FindImages(state);
}

void CFindAndMatchDlg::MatchWith(KindState& state)
{
    const CObjectID id = ChosenId(state);
    if (id.IsEmpty()) {
        BeepLater();
        return;
    }
    // Closed before the checks, so the list goes away even if matching turns out not to be
    // possible.
    ShowObjectPickList(this, state.pickList, false, nullptr);
    CObjectID key;
    if (!CanMatch() || !RequestCurrentRow(key))
        return;
    switch (state.kind) {
    case FolderKind: m_document->MatchImagesToFolder(key, id); break;
    case FamilyKind: m_document->MatchImagesToFamily(key, id); break;
    default: m_document->MatchImagesToSubject(key, id); break;
    }
    SelectWholeText(state.matchField);
    // A list still waiting on its timer would otherwise open after the match is done.
    state.pickList->showTimer.stop();
    // Folder and family matches send no selection event from here.
    if (state.kind == SubjectKind) {
        ItemSelectEvent select(id, CObjectIDList(), 3);
        m_document->FireEvent(&select);
    }
}

// The scan's counterpart to MatchWith: the subject is already known, so no field or pick list is
// involved. It does nothing, without a beep, if matching is not possible or no row is answered.
void CFindAndMatchDlg::MatchCurrentImageWithSubject(const CObjectID& subject)
{
    CObjectID key;
    if (!CanMatch() || !RequestCurrentRow(key))
        return;
    m_document->MatchImagesToSubject(key, subject);
    ItemSelectEvent select(subject, CObjectIDList(), 3);
    m_document->FireEvent(&select);
}

bool CFindAndMatchDlg::PromptText(QString& text)
{
    // The dialog runs its own event loop, during which the widget could be destroyed; QPointer
    // then turns null and the focus is left alone.
    QPointer<QWidget> focus = QApplication::focusWidget();
    bool ok = false;
    // m_prompt, when set, takes the place of the dialog. With the dialog, text changes only on
    // acceptance.
    if (m_prompt) {
        ok = m_prompt(this, text);
    } else {
        CMatchWithMiscDlg dialog(text, this);
        ok = dialog.exec() == QDialog::Accepted;
        if (ok)
            text = dialog.Text();
    }
    if (focus)
        focus->setFocus();
    return ok;
}

// The row is requested after the prompt, so the text goes to the row that is current once the
// dialog has closed.
void CFindAndMatchDlg::OnMatchWithMiscellaneous()
{
    QString text;
    if (!CanMatch() || !PromptText(text))
        return;
    CObjectID key;
    if (RequestCurrentRow(key))
        m_document->MatchImagesToMiscellaneous(key, text);
}

// Here the row comes first, because its present text fills the prompt. It must already be matched
// to miscellaneous text, and a cancelled prompt changes nothing.
void CFindAndMatchDlg::OnChangeMiscellaneousText()
{
    CObjectID key;
    if (!CanMatch() || !RequestCurrentRow(key) || key.IsEmpty() || !m_document->IsMatchedToMiscellaneous(key))
        return;
    QString text = m_document->GetMatchMiscellaneous(key);
    if (PromptText(text))
        m_document->SetMatchMiscellaneous(key, text);
}

void CFindAndMatchDlg::OnScannedSubject(const CObjectID& subject) { MatchCurrentImageWithSubject(subject); }

// The cast is unchecked, so the caller must pass a BCKeyEvent.
void CFindAndMatchDlg::OnScannedKey(Event* event)
{
    auto* scan = static_cast<BCKeyEvent*>(event);
    // An inactive bar leaves the handled flag as it was.
    if (!m_active)
        return;
    if (m_jobOpen) {
        const CObjectID subject = m_document->FindSubjectByKey(scan->text);
        if (subject.IsEmpty())
            BeepLater();
        else
            MatchCurrentImageWithSubject(subject);
    }
    // Set even when no job is open or the key names no subject: the active bar has dealt with the
    // scan either way.
    scan->handled = true;
}

bool CFindAndMatchDlg::OnCommand(UINT id)
{
    switch (id) {
    case MatchCmd::MatchSubject:
    case MatchCmd::MatchFolder:
    case MatchCmd::MatchFamily: {
        // The three commands differ only in the kind they select; a fourth one added to the case
        // labels would fall through to Family.
        KindState& state = m_kinds[id == MatchCmd::MatchSubject ? Subject : id == MatchCmd::MatchFolder ? Folder : Family];
        StartFieldSearch(state, state.matchField);
        return true;
    }
    case MatchCmd::MatchMiscellaneous: OnMatchWithMiscellaneous(); return true;
    case MatchCmd::ChangeMiscellaneous: OnChangeMiscellaneousText(); return true;
    default: return CObjectFindBar::OnCommand(id);
    }
}

bool CFindAndMatchDlg::OnUpdateCommand(UINT id, QAction* action)
{
    switch (id) {
    case MatchCmd::MatchSubject: action->setEnabled(m_kinds[Subject].matchField->isEnabled()); return true;
    case MatchCmd::MatchFolder:
    case MatchCmd::MatchFamily:
        // An inactive bar still returns true but leaves the action's state as it is.
        if (m_active)
            action->setEnabled(m_kinds[id == MatchCmd::MatchFolder ? Folder : Family].matchField->isEnabled());
        return true;
    case MatchCmd::MatchMiscellaneous: action->setEnabled(CanMatch()); return true;
    case MatchCmd::ChangeMiscellaneous: {
        if (!CanMatch()) {
            action->setEnabled(false);
            return true;
        }
        CObjectID key;
        // Without an answer the action keeps its previous state.
        if (RequestCurrentRow(key))
            action->setEnabled(!key.IsEmpty() && m_document->IsMatchedToMiscellaneous(key));
        return true;
    }
    default: return CObjectFindBar::OnUpdateCommand(id, action);
    }
}

// A lock event sets all three match fields from CanMatch, so unlocking does not enable them in a
// read-only document. It is not passed on to the base.
void CFindAndMatchDlg::OnEvent(EventSource* source, Event* event)
{
    if (dynamic_cast<MatchTableLockEvent*>(event)) {
        const bool unlocked = CanMatch();
        for (KindState& state : m_kinds)
            state.matchField->setEnabled(unlocked);
        return;
    }
    CObjectFindBar::OnEvent(source, event);
}
