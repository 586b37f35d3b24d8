// The find half shared by the image find bar and the Find & Match bar.
#include "views/match/objectfindbar.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/documenttypes.h"
#include "model/imagesrecord.h"
#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/ui/stringtable.h"
#include "views/controls/menulist.h"
#include "views/match/matchcommandids.h"
#include "views/match/matchviewevents.h"
#include "views/match/objectpicklist.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Turns what the operator types or picks into rows of the match view, fired on the document as
// MatchSelectEvent. Typing runs Search, which refreshes a stale index and fills the kind's pick
// list; Enter or a click then takes the selected id through FindImages to the found images, which
// Next and Previous step through. The three kinds run through the same code, each with its own
// KindState, whose indexStale flag is set by document events and cleared by RebuildIndex. Create
// must follow construction, as it places the controls, subscribes to events and enables the bar if
// a job is already open.
const StringTableRegistration kObjectfindbarStrings{{1361, "[name]"}};

// The C library's reading of a number: blanks, a sign, then the leading digits; 0 without any.
int LeadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    qint64 value = 0;
    // Stopping once the value reaches the int maximum keeps the qint64 from overflowing however
    // many digits follow: "99999999999" stops at 9999999999 and is then clamped to 2147483647.
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9') && value < 0x7FFFFFFF)
        value = value * 10 + (text[i++].unicode() - '0');
    value = qMin<qint64>(value, 0x7FFFFFFF);
    // "  12b" gives 12, and "abc" gives 0, which FindImageByNumberOrTag turns down because image
    // numbers start at 1.
    return int(negative ? -value : value);
}

} // namespace

// The value 0 stands for the object's name, so a field's value is its position plus one: the field
// at position 2 gets 3. RebuildIndex and RefillViaList subtract the one again and must change
// together with this.
void FillDetailsFieldsMenuList(const CDetailsFields& fields, CMenuList* menuList)
{
    menuList->ResetContent();
    menuList->AddItem(MenuIntValue(0), LoadString(1361));
    for (int i = 0; i < fields.GetCount(); ++i)
        menuList->AddItem(MenuIntValue(i + 1), fields.GetAt(i).name);
}

// Makes and connects the controls but neither places nor subscribes anything; placing them is a
// pure virtual call, which has to wait for Create, when the derived bar is fully constructed.
CObjectFindBar::CObjectFindBar(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    // The three arrays run in KindIndex order (folder, subject, family), because k also indexes
    // m_kinds, which other methods address through Folder, Subject and Family.
    const int kinds[3] = {FolderKind, SubjectKind, FamilyKind};
    const int via[3] = {3038, 3039, 3420};
    const int find[3] = {3034, 3035, 3418};
    for (int k = 0; k < 3; ++k) {
        KindState& state = m_kinds[k];
        state.kind = kinds[k];
        state.viaList = new CMenuList(this);
        // The object name is the control's id in decimal; Control() finds the control by it.
        state.viaList->setObjectName(QString::number(via[k]));
        connect(state.viaList, &CMenuList::ItemChosen, this, [this, k] { RunCommand([&] { OnViaChanged(m_kinds[k]); }); });
        state.findField = new QLineEdit(this);
        state.findField->setObjectName(QString::number(find[k]));
        WatchField(state.findField, &state);
    }
    m_byNumber = new QRadioButton(QStringLiteral("number"), this);
    m_byNumber->setObjectName(QStringLiteral("1201"));
    // Both radio buttons have the bar as parent, so Qt makes them exclusive and checking one
    // clears the other. FindImageByNumberOrTag therefore needs to ask only m_byTag.
    m_byNumber->setChecked(true);
    m_byTag = new QRadioButton(QStringLiteral("tag"), this);
    m_byTag->setObjectName(QStringLiteral("1202"));
    m_numberOrTag = new QLineEdit(this);
    m_numberOrTag->setObjectName(QStringLiteral("3033"));
    // This field gets the event filter for its Enter key but not WatchField, since it has no index
    // or pick list to search while typing.
    m_numberOrTag->installEventFilter(this);
    m_next = new QPushButton(QStringLiteral(">"), this);
    m_next->setObjectName(QStringLiteral("3237"));
    m_next->setToolTip(QStringLiteral("Next"));
    m_previous = new QPushButton(QStringLiteral("<"), this);
    m_previous->setObjectName(QStringLiteral("3238"));
    m_previous->setToolTip(QStringLiteral("Previous"));
    connect(m_next, &QPushButton::clicked, this, [this] { OnCommand(MatchCmd::FindNext); });
    connect(m_previous, &QPushButton::clicked, this, [this] { OnCommand(MatchCmd::FindPrevious); });
}

CObjectFindBar::~CObjectFindBar()
{
    // The pick lists are windows of their own: they go before the bar.
    for (KindState& state : m_kinds) {
        delete state.pickList;
        state.pickList = nullptr;
    }
}

// Starts from the disabled state and then enables the bar if the document is already open, because
// a bar created after the opening gets no open event for it.
bool CObjectFindBar::Create()
{
    LayoutControls();
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    DisableForJob();
    if (m_document && m_document->IsOpen())
        EnableForJob();
    return true;
}

QWidget* CObjectFindBar::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

// The handlers keep the state pointer, so it must point into m_kinds, which lives as long as the
// bar. textEdited comes only from the user's editing; text set by the program starts no search.
void CObjectFindBar::WatchField(QLineEdit* field, KindState* state)
{
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, this, [this, field, state] {
        RunCommand([&] { Search(*state, field->text(), field); });
    });
    connect(field, &QLineEdit::editingFinished, this, [this, field, state] {
        // Losing the focus hides the kind's list; Enter is taken by the filter first.
        if (!field->hasFocus())
            ShowObjectPickList(this, state->pickList, false, nullptr);
    });
}

void CObjectFindBar::Beep()
{
    ++m_beeps;
    QApplication::beep();
}

void CObjectFindBar::BeepLater()
{
    // Passing this as the context drops the beep if the bar is destroyed within the 200 ms.
    QTimer::singleShot(200, this, [this] { Beep(); });
}

// Makes the upper-case key under which an object is indexed: its name while via is empty, else the
// detail that via identifies. Search upper-cases the typed text with the same function, so the two
// sides must stay alike.
QString CObjectFindBar::KeyOf(const KindState& state, const CObjectID& id) const
{
    CTheDocument* doc = m_document.get();
    QString key;
    if (state.via.IsEmpty()) {
        switch (state.kind) {
        case FolderKind: key = doc->GetFolderName(id); break;
        case FamilyKind: key = doc->GetFamilyName(id); break;
        default:
            // The last name comes first, so that typing starts with it: Ann Doe without a middle
            // name gives "Doe Ann " before the upper-casing.
            key = doc->GetSubjectLastName(id) + QLatin1Char(' ') + doc->GetSubjectFirstName(id) + QLatin1Char(' ') +
                  doc->GetSubjectMiddleName(id);
            break;
        }
    } else {
        Variant value;
        switch (state.kind) {
        case FolderKind: value = doc->GetFolderDetail(id, state.via); break;
        case FamilyKind: value = doc->GetFamilyDetail(id, state.via); break;
        default: value = doc->GetSubjectDetail(id, state.via); break;
        }
        Variant text;
        // Details may hold other types than text, so they are converted first. A value that cannot
        // be converted throws, and RebuildIndex then leaves out that one object.
        const HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR);
        if (FAILED(hr))
            throw ComError(hr);
        key = BstrToQString(text.bstrVal);
    }
    return CObjectSearchIndex::Upper(key);
}

// Does nothing while the index is current, so callers may call it before each search. It uses
// m_document unchecked; callers make sure first that a job is open.
void CObjectFindBar::RebuildIndex(KindState& state)
{
    if (!state.indexStale)
        return;
    const int v = state.viaList->GetIntValue();
    // The list's value 2 selects the field at position 1; 0 or a value beyond the fields gives an
    // empty id, which makes KeyOf use the name.
    state.via = v >= 1 && v <= state.fields.GetCount() ? state.fields.GetAt(v - 1).id : CObjectID();
    state.index.Clear();
    CObjectIDList ids;
    switch (state.kind) {
    case FolderKind: ids = m_document->GetFolders(); break;
    case FamilyKind: ids = m_document->GetFamilies(); break;
    default: ids = m_document->GetSubjects(); break;
    }
    for (const CObjectID& id : ids) {
        // An object whose key cannot be made is left out; the others still go in.
        try {
            state.index.Insert(KeyOf(state, id), id);
        } catch (...) {
        }
    }
    // Cleared last: if reading the ids throws, the index stays stale and the next search builds it
    // again.
    state.indexStale = false;
}

// Finds the objects for the text and lists them under the given field, which may be the kind's
// find field or its match field; both use the same pick list and index.
void CObjectFindBar::Search(KindState& state, const QString& text, QWidget* under)
{
    if (!state.pickList) {
        // Capturing the state by reference holds because it is an element of m_kinds, and the
        // destructor deletes the list before that array goes.
        state.pickList = new CObjectPickList(this, state.kind);
        state.pickList->onChosen = [this, &state](CObjectPickList*) { RunCommand([&] { OnPickListChosen(state); }); };
    }
    CObjectPickList* list = state.pickList;
    auto* field = qobject_cast<QLineEdit*>(under);
    const QString kindName = state.kind == FolderKind ? QStringLiteral("folder")
                             : state.kind == FamilyKind ? QStringLiteral("family")
                                                        : QStringLiteral("subject");
    // With an empty text the old hits are dropped as well as hidden; otherwise a following Enter
    // would still take one of them through ChosenId.
    if (text.isEmpty()) {
        MarkNoMatch(field, kindName, false);
        ShowObjectPickList(this, list, false, nullptr);
        list->ResetContent();
        list->ids.clear();
        return;
    }
    const QString upper = CObjectSearchIndex::Upper(text);
    if (m_document && m_document->IsOpen())
        RebuildIndex(state);
    // Each edit comes through here and starts the show delay again, so the list appears only when
    // typing pauses.
    ShowObjectPickList(this, list, true, under);
    list->SetRedraw(false);
    list->ResetContent();
    list->ids.clear();
    // A subject's name typed as its pick-list text shows it, with commas, finds it as well.
    const QString spaced = state.kind == SubjectKind && state.via.IsEmpty() ? CObjectSearchIndex::CommasAsBlanks(upper) : upper;
    // The second lookup is made only when replacing the commas changed the text; otherwise both
    // spellings are the same and one Find is enough.
    for (const CObjectID& id : spaced == upper ? state.index.Find(upper) : state.index.FindEither(upper, spaced)) {
        list->AddItem(PickListText(state, id));
        // ids runs parallel to the list's items, and ChosenId reads it by the selected position,
        // so the two must be filled and emptied together.
        list->ids.append(id);
    }
    // A single hit is selected at once, so Enter takes it without an arrow key.
    if (list->GetCount() == 1)
        list->SetCurSel(0);
    list->SetRedraw(true);
    MarkNoMatch(field, kindName, list->GetCount() == 0);
    // Shown now, or hidden when the new text finds nothing; else the timer shows it.
    if (ShowsPickListAtOnce() || list->GetCount() == 0)
        RevealObjectPickList(this, list);
}

void CObjectFindBar::MarkNoMatch(QLineEdit* field, const QString& kind, bool none)
{
    // Leaves early when there is no mark to set or to remove, so ordinary typing does not reset
    // the palette. A field already marked goes on, because its tip quotes the text and must follow
    // it.
    if (!field || (!none && !IsMarkedNoMatch(field)))
        return;
    const bool wasMarked = IsMarkedNoMatch(field);
    field->setProperty("noMatch", none);
    if (none) {
        QPalette tinted = wasMarked ? field->palette() : QPalette(field->palette());
        tinted.setColor(QPalette::Base, QColor(255, 214, 214));
        field->setPalette(tinted);
        field->setToolTip(QStringLiteral("No %1 matches \"%2\": Enter chooses nothing, and the one chosen before "
                                         "stays chosen.")
                              .arg(kind, field->text()));
    } else {
        // A default palette takes back the tint and lets the field follow its inherited colors
        // again.
        field->setPalette(QPalette());
        field->setToolTip(QString());
    }
}

bool CObjectFindBar::IsMarkedNoMatch(const QLineEdit* field) { return field && field->property("noMatch").toBool(); }

QString CObjectFindBar::PickListText(const KindState& state, const CObjectID& id) const
{
    switch (state.kind) {
    case FolderKind: return m_document->GetFolderCaption(id, QString());
    case FamilyKind: return m_document->GetFamilyCaption(id, QString());
    default: return m_document->GetSubjectCaption(id, QString());
    }
}

void CObjectFindBar::OnViaChanged(KindState& state)
{
    // Marked stale even if no job is open, so that the first search in an open job builds the
    // index for the new choice.
    state.indexStale = true;
    if (m_document && m_document->IsOpen())
        RebuildIndex(state);
    state.findField->setEnabled(true);
    EnableMatchField(state);
}

// Refills the list after the detail fields changed and keeps the choice by id, not by position: if
// B was at value 2 and a new field comes before it, B is chosen again at value 3.
void CObjectFindBar::RefillViaList(KindState& state)
{
    const int v = state.viaList->GetIntValue();
    CObjectID remembered;
    if (v >= 1 && v <= state.fields.GetCount())
        remembered = state.fields.GetAt(v - 1).id;
    switch (state.kind) {
    case FolderKind: state.fields = m_document->GetFolderDetailFields(); break;
    case FamilyKind: state.fields = m_document->GetFamilyDetailFields(); break;
    default: state.fields = m_document->GetItemDetailFields(); break;
    }
    FillDetailsFieldsMenuList(state.fields, state.viaList);
    // The name was chosen and stays chosen, so the index does not depend on the changed fields and
    // is left as it is.
    if (v < 1) {
        state.viaList->SetIntValue(0);
        return;
    }
    for (int i = 0; i < state.fields.GetCount(); ++i) {
        if (state.fields.GetAt(i).id == remembered) {
            state.viaList->SetIntValue(i + 1);
            return;
        }
    }
    // The chosen field no longer exists, so the lookup falls back to the name, and the index, made
    // from the lost field, has to be built again.
    state.viaList->SetIntValue(0);
    OnViaChanged(state);
}

CObjectID CObjectFindBar::ChosenId(const KindState& state) const
{
    if (!state.pickList)
        return CObjectID();
    const int selection = state.pickList->GetCurSel();
    // The range check also covers no selection, for which the position is negative.
    return selection >= 0 && selection < state.pickList->ids.size() ? state.pickList->ids.at(selection) : CObjectID();
}

void CObjectFindBar::EnableForJob()
{
    // Set first: the fields enabled below ask whether a job is open.
    m_jobOpen = true;
    for (KindState& state : m_kinds)
        RefillViaList(state);
    for (KindState& state : m_kinds)
        state.viaList->setEnabled(true);
    m_byNumber->setEnabled(true);
    m_byTag->setEnabled(true);
    m_numberOrTag->setEnabled(true);
    // The refill keeps an earlier choice where it can, but a newly opened job starts with the
    // name. The values are set before OnViaChanged, whose RebuildIndex reads them.
    for (KindState& state : m_kinds)
        state.viaList->SetIntValue(0);
    for (KindState& state : m_kinds)
        OnViaChanged(state);
}

void CObjectFindBar::DisableForJob()
{
    m_jobOpen = false;
    // The found keys belong to the job that was open. With an empty list and index -1, Next and
    // Previous have no position to go to.
    m_foundImages.clear();
    m_foundIndex = -1;
    for (KindState& state : m_kinds) {
        state.viaList->ResetContent();
        state.viaList->setEnabled(false);
        state.findField->setEnabled(false);
        if (state.matchField)
            state.matchField->setEnabled(false);
    }
    m_byNumber->setEnabled(false);
    m_byTag->setEnabled(false);
    m_numberOrTag->setEnabled(false);
}

void CObjectFindBar::SelectWholeText(QLineEdit* field)
{
    field->selectAll();
    field->setFocus();
}

// Takes the selected object of the kind's pick list and makes its images the found ones. Without a
// selection it beeps and keeps the images found before.
void CObjectFindBar::FindImages(KindState& state)
{
    const CObjectID id = ChosenId(state);
    if (id.IsEmpty()) {
        Beep();
        return;
    }
    // The list exists here, since ChosenId gives an empty id without one.
    ShowObjectPickList(this, state.pickList, false, nullptr);
    switch (state.kind) {
    case FolderKind: SetFoundImages(m_document->GetFolderMatchImages(id)); break;
    case FamilyKind: SetFoundImages(m_document->GetFamilyMatchImages(id)); break;
    default: SetFoundImages(m_document->GetSubjectMatchImages(id)); break;
    }
    SelectWholeText(state.findField);
    state.pickList->showTimer.stop();
}

// Replaces the found images and goes to the first. An empty result also replaces the earlier one,
// so Next cannot step through images of another object.
void CObjectFindBar::SetFoundImages(const CObjectIDList& keys)
{
    m_foundImages = keys;
    if (keys.isEmpty()) {
        Beep();
        m_foundIndex = -1;
        return;
    }
    SelectFoundImage(0);
}

void CObjectFindBar::SelectFoundImage(int position)
{
    // Stepping past either end is ignored and does not wrap: with three images and index 2, Next
    // asks for position 3 and nothing changes.
    if (position < 0 || position >= m_foundImages.size())
        return;
    // Set before the event is fired, so that a receiver asking FoundIndex gets the new position.
    m_foundIndex = position;
    MatchSelectEvent select(m_foundImages.at(position));
    m_document->FireEvent(&select);
}

void CObjectFindBar::FindImageByNumberOrTag()
{
    const QString text = m_numberOrTag->text();
    if (text.isEmpty()) {
        Beep();
        return;
    }
    CObjectID image;
    if (m_byTag->isChecked()) {
        // If several images carry the tag, the first one is taken.
        const CObjectIDList found = m_document->FindImageByName(text, ImageTypeIndividual);
        if (!found.isEmpty())
            image = found.first();
    } else {
        const int number = LeadingNumber(text);
        // Image numbers run from 1 to the count, inclusive, and are passed on without subtracting
        // one.
        if (number >= 1 && number <= m_document->GetImageCount(ImageTypeIndividual))
            image = m_document->GetImageAt(ImageTypeIndividual, number);
    }
    if (image.IsEmpty()) {
        Beep();
        return;
    }
    // The match view knows its rows by match-table keys, so the image id is translated first. The
    // found images are not touched, and Next goes on from where it stood.
    MatchSelectEvent select(m_document->GetMatchTableKey(image));
    m_document->FireEvent(&select);
    SelectWholeText(m_numberOrTag);
}

// Searches again with the text already in the field, which brings its pick list back without
// typing.
void CObjectFindBar::StartFieldSearch(KindState& state, QLineEdit* field)
{
    if (!field->isEnabled())
        return;
    field->setFocus();
    Search(state, field->text(), field);
}

bool CObjectFindBar::OnCommand(UINT id)
{
    switch (id) {
    case MatchCmd::FindSubject:
    case MatchCmd::FindFolder:
    case MatchCmd::FindFamily: {
        KindState& state = m_kinds[id == MatchCmd::FindSubject ? Subject : id == MatchCmd::FindFolder ? Folder : Family];
        if (m_active)
            StartFieldSearch(state, state.findField);
        // The command counts as handled even when the bar is inactive and does nothing.
        return true;
    }
    case MatchCmd::FindNext:
        if (m_active)
            SelectFoundImage(m_foundIndex + 1);
        return true;
    case MatchCmd::FindPrevious:
        if (m_active)
            SelectFoundImage(m_foundIndex - 1);
        return true;
    default: return false;
    }
}

bool CObjectFindBar::OnUpdateCommand(UINT id, QAction* action)
{
    switch (id) {
    case MatchCmd::FindSubject:
    case MatchCmd::FindFolder:
    case MatchCmd::FindFamily:
        // An inactive bar leaves the action's state as it is.
        if (m_active) {
            const KindState& state = m_kinds[id == MatchCmd::FindSubject ? Subject : id == MatchCmd::FindFolder ? Folder : Family];
            action->setEnabled(state.findField->isEnabled());
        }
        return true;
    case MatchCmd::FindNext:
        if (m_active) {
            // With three found images, index 1 enables Next (2 < 3) and index 2 disables it; with
            // none found, 0 < 0 disables it too. The button copies the action so that both show
            // the same state.
            action->setEnabled(m_foundIndex + 1 < m_foundImages.size());
            m_next->setEnabled(action->isEnabled());
        }
        return true;
    case MatchCmd::FindPrevious:
        if (m_active) {
            action->setEnabled(m_foundIndex > 0);
            m_previous->setEnabled(action->isEnabled());
        }
        return true;
    default: return false;
    }
}

CObjectFindBar::KindState* CObjectFindBar::KindOfField(QObject* field)
{
    // matchField is null in a bar without match fields, hence the test before comparing.
    for (KindState& state : m_kinds)
        if (field == state.findField || (state.matchField && field == state.matchField))
            return &state;
    return nullptr;
}

void CObjectFindBar::HideAllPickLists()
{
    for (KindState& state : m_kinds)
        if (state.pickList)
            ShowObjectPickList(this, state.pickList, false, nullptr);
}

void CObjectFindBar::OnPickListChosen(KindState& state)
{
    // The list never takes the focus, so the focused field tells whose action a click means. A bar
    // with match fields has to override this to serve them.
    if (state.findField->hasFocus())
        FindImages(state);
}

bool CObjectFindBar::eventFilter(QObject* watched, QEvent* event)
{
    // The list is a window of its own and would stay on screen after its field is left. The event
    // itself is passed on, because the field still has to handle the loss of focus.
    if (event->type() == QEvent::FocusOut) {
        if (KindState* state = KindOfField(watched))
            ShowObjectPickList(this, state->pickList, false, nullptr);
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_numberOrTag) {
        if (enter && key->modifiers() == Qt::NoModifier) {
            RunCommand([this] { FindImageByNumberOrTag(); });
            return true;
        }
        return false;
    }
    KindState* state = KindOfField(watched);
    // Ctrl and Alt combinations are left to the field and the shortcuts.
    if (!state || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        RunCommand([&] {
            if (watched == state->matchField)
                MatchWith(*state);
            else
                FindImages(*state);
        });
        // Enter is consumed, so the line edit does not also emit editingFinished for it.
        return true;
    case Qt::Key_Escape:
        ShowObjectPickList(this, state->pickList, false, nullptr);
        return true;
    // The arrow keys move the selection in the list while the focus and the caret stay in the
    // field.
    case Qt::Key_Up:
        if (state->pickList)
            state->pickList->SelectPrevious();
        return true;
    case Qt::Key_Down:
        if (state->pickList)
            state->pickList->SelectNext();
        return true;
    default: return false;
    }
}

void CObjectFindBar::moveEvent(QMoveEvent* event)
{
    // The list was placed in screen coordinates and does not move with the bar, so it is hidden.
    HideAllPickLists();
    QWidget::moveEvent(event);
}

void CObjectFindBar::resizeEvent(QResizeEvent* event)
{
    HideAllPickLists();
    QWidget::resizeEvent(event);
}

// Receives the events of both the program and the document and tells them apart by type. Changes
// to objects only mark the index stale; the rebuild waits for the next search, so a long run of
// additions costs one rebuild.
void CObjectFindBar::OnEvent(EventSource*, Event* event)
{
    RunCommand([&] {
        if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event))
            EnableForJob();
        else if (dynamic_cast<FileCloseEvent*>(event))
            DisableForJob();
        else if (dynamic_cast<DetailFoldersFieldsChangedEvent*>(event))
            RefillViaList(m_kinds[Folder]);
        else if (dynamic_cast<DetailItemsFieldsChangedEvent*>(event))
            RefillViaList(m_kinds[Subject]);
        else if (dynamic_cast<DetailFamiliesFieldsChangedEvent*>(event))
            RefillViaList(m_kinds[Family]);
        else if (dynamic_cast<AddFolderEvent*>(event) || dynamic_cast<RemoveFolderEvent*>(event) ||
                 dynamic_cast<RenameFolderEvent*>(event))
            m_kinds[Folder].indexStale = true;
        else if (dynamic_cast<AddItemEvent*>(event) || dynamic_cast<RemoveItemEvent*>(event) ||
                 dynamic_cast<ChangeItemEvent*>(event))
            m_kinds[Subject].indexStale = true;
        // A family's name may change through either event, so both make the index stale.
        else if (dynamic_cast<AddFamilyEvent*>(event) || dynamic_cast<RemoveFamilyEvent*>(event) ||
                 dynamic_cast<RenameFamilyEvent*>(event) || dynamic_cast<ChangeFamilyEvent*>(event))
            m_kinds[Family].indexStale = true;
        else if (auto* scan = dynamic_cast<BCSubjectEvent*>(event)) {
            if (m_active && m_jobOpen) {
                // An identifier shared by several subjects is treated like an unknown one: only a
                // single hit is passed on.
                const CObjectIDList subjects = m_document->FindSubjectsByIdValue(scan->text);
                if (subjects.size() == 1)
                    OnScannedSubject(subjects.first());
                else
                    BeepLater();
            }
        } else if (dynamic_cast<BCKeyEvent*>(event))
            OnScannedKey(event);
    });
}
