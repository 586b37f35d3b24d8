// The Find & Pack bar: the subject and family finds of the find bars, the pose and view lists, the
// "Add pack" fields that pass typed keys on to the queue make view, and the scans.
#include "views/match/findandaddpackdlg.h"

#include "core/errorreport.h"
#include "document/documentevents.h"
#include "document/documenttypes.h"
#include "document/packageproducts.h"
#include "document/queueevents.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/menulist.h"
#include "views/images/imagesviewevents.h"
#include "views/match/matchviewevents.h"
#include "views/match/objectpicklist.h"
#include "views/packs/packobjectevents.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The bar finds a subject or family, makes it the pack object, and moves the focus through the
// pose, layout and item fields so packs can be keyed in one after another. Enter in a field and
// choices in the lists act directly, while changes elsewhere in the program arrive through
// OnEvent. Typed layout and item keys go out as a queue keys event, and m_queueChanged, set by the
// queue events that come back, tells whether they were taken. The pose list follows the type of
// the selected pack object and remembers one pose per type. While the bar is inactive, refreshes
// only mark the lists stale, and SetActive catches up.
const StringTableRegistration kFindandaddpackdlgStrings{{1418, "[default]"}};

// The number a scanned text names, read as the C library reads one: leading digits, else 0.
int ScannedNumber(const QString& text)
{
    // Leading white space is skipped and reading stops at the first non-digit: " 12a" gives 12,
    // while "a12" and "-5" give 0.
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    qint64 value = 0;
    // The bound is tested before each digit, so value is at most 0x7FFFFFFE when multiplied by ten
    // and cannot overflow 64 bits. "99999999999" stops after ten digits at 9999999999, which the
    // return clamps to 2147483647.
    while (i < text.size() && text[i].isDigit() && value < 0x7FFFFFFF)
        value = value * 10 + text[i++].digitValue();
    return int(std::min<qint64>(value, 0x7FFFFFFF));
}

} // namespace

CFindAndAddPackDlg::CFindAndAddPackDlg(const DocumentPtr& document, QWidget* parent) : CObjectFindBar(document, parent)
{
    setObjectName(QStringLiteral("CFindAndAddPackDlg"));
    setWindowTitle(QStringLiteral("Find & Pack"));
    setProperty("controlId", int(IDD));
    // Returns the plain QWidget pointer, so each call below casts back to the class it has just
    // created.
    const auto named = [](QWidget* w, int id) {
        w->setObjectName(QString::number(id));
        return w;
    };
    m_addPack = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("Add pack"), this), IDC_ADD_PACK));
    m_addPack->setChecked(true);
    m_poseBox = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("pose"), this), IDC_POSE_CHECK));
    m_poseBox->setChecked(true);
    m_poseEdit = static_cast<QLineEdit*>(named(new QLineEdit(this), IDC_POSE));
    m_layoutLabel = static_cast<QLabel*>(named(new QLabel(QStringLiteral("layout"), this), IDC_LAYOUT_LABEL));
    m_layoutEdit = static_cast<QLineEdit*>(named(new QLineEdit(this), IDC_LAYOUT));
    m_itemBox = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("item"), this), IDC_ITEM_CHECK));
    m_itemEdit = static_cast<QLineEdit*>(named(new QLineEdit(this), IDC_ITEM));
    m_poses = static_cast<CButtonListCtl*>(named(new CButtonListCtl(this, this), IDC_POSES));
    m_views = static_cast<CButtonListCtl*>(named(new CButtonListCtl(this, this), IDC_VIEWS));
    // Without the filter, Enter and Escape in these three fields would not reach the handling in
    // eventFilter.
    for (QLineEdit* field : {m_poseEdit, m_layoutEdit, m_itemEdit})
        field->installEventFilter(this);
    // clicked comes only from the user: a setChecked call in code does not run these handlers, so
    // code that needs their effect must call them itself, as EnableForJob does.
    connect(m_addPack, &QCheckBox::clicked, this, [this] { OnAddPackClicked(); });
    connect(m_itemBox, &QCheckBox::clicked, this, [this] { OnItemClicked(); });
    connect(m_poseBox, &QCheckBox::clicked, this, [this] { OnPoseClicked(); });
    // The folder finds, the image number and the found images belong to the other find bars.
    for (QWidget* w : std::initializer_list<QWidget*>{m_kinds[Folder].viaList, m_kinds[Folder].findField, m_byNumber, m_byTag,
                                                      m_numberOrTag, m_next, m_previous})
        w->hide();
}

CFindAndAddPackDlg::~CFindAndAddPackDlg() = default;

// Only places controls that already exist: the constructor makes this bar's own, and the find
// fields and via lists come ready in m_kinds.
void CFindAndAddPackDlg::LayoutControls()
{
    auto* outer = new QVBoxLayout(this);
    // The menu lists take the height of an edit field.
    for (KindIndex k : {Subject, Family})
        m_kinds[k].viaList->setMinimumHeight(m_kinds[k].findField->sizeHint().height());
    auto* via = new QGroupBox(QStringLiteral("Lookup-via Fields"), this);
    auto* viaForm = new QVBoxLayout(via);
    viaForm->addWidget(new QLabel(QStringLiteral("for subjects"), via));
    viaForm->addWidget(m_kinds[Subject].viaList);
    viaForm->addWidget(new QLabel(QStringLiteral("for families"), via));
    viaForm->addWidget(m_kinds[Family].viaList);
    auto* get = new QGroupBox(QStringLiteral("Get"), this);
    auto* getForm = new QVBoxLayout(get);
    getForm->addWidget(new QLabel(QStringLiteral("subject"), get));
    getForm->addWidget(m_kinds[Subject].findField);
    getForm->addWidget(new QLabel(QStringLiteral("family"), get));
    getForm->addWidget(m_kinds[Family].findField);
    // The box is titled by its own check box.
    auto* pack = new QGroupBox(this);
    auto* packForm = new QFormLayout(pack);
    packForm->addRow(m_addPack);
    // The check box stands in the label column, so the tick and the field it governs share a row.
    packForm->addRow(m_poseBox, m_poseEdit);
    packForm->addRow(m_layoutLabel, m_layoutEdit);
    packForm->addRow(m_itemBox, m_itemEdit);
    auto* pose = new QGroupBox(QStringLiteral("Select this pose"), this);
    (new QVBoxLayout(pose))->addWidget(m_poses);
    auto* view = new QGroupBox(QStringLiteral("Select this view"), this);
    (new QVBoxLayout(view))->addWidget(m_views);
    outer->addWidget(via);
    outer->addWidget(get);
    outer->addWidget(pack);
    // The pose and view groups have equal stretch and the others none, so spare height is shared
    // between the two lists.
    outer->addWidget(pose, 1);
    outer->addWidget(view, 1);
    // The bar's form is 104 dialog units wide.
    setFixedWidth(DialogUnitsToPixelsX(104, GetDialogBaseUnits()));
}

bool CFindAndAddPackDlg::Create()
{
    if (!CObjectFindBar::Create())
        return false;
    // A document that is already open will not send its open event again, so the job's lists are
    // filled here.
    if (m_document && m_document->IsOpen())
        EnableForJob();
    return true;
}

// Work is done only on the step from inactive to active. The old state is read before the base
// call, and the refreshes come after it because they do nothing but set a flag while m_active is
// false.
void CFindAndAddPackDlg::SetActive(bool active)
{
    const bool was = m_active;
    CObjectFindBar::SetActive(active);
    if (!active || was)
        return;
    RunCommand([this] {
        if (m_posesStale)
            RefreshPoses();
        if (m_viewsStale)
            RefreshViews();
    });
}

void CFindAndAddPackDlg::EnableForJob()
{
    // The base refills the via lists, selects "[name]" in them and rebuilds the indexes.
    CObjectFindBar::EnableForJob();
    // On an inactive bar these two calls only mark the lists stale.
    RefreshPoses();
    RefreshViews();
    m_addPack->setEnabled(true);
    // Enables the six pack fields again after DisableForJob, but only if "Add pack" is still
    // ticked.
    OnAddPackClicked();
}

void CFindAndAddPackDlg::DisableForJob()
{
    CObjectFindBar::DisableForJob();
    // Emptying the lists must not count as a choice: SelectionChanged would announce an empty key
    // and overwrite the remembered pose and view.
    m_filling = true;
    m_poses->DeleteAllItems();
    m_views->DeleteAllItems();
    m_filling = false;
    for (QWidget* w : std::initializer_list<QWidget*>{m_addPack, m_layoutLabel, m_itemBox, m_layoutEdit, m_itemEdit, m_poseBox,
                                                      m_poseEdit, m_poses})
        w->setEnabled(false);
}

QString CFindAndAddPackDlg::SelectedKey(CButtonListCtl* list)
{
    // The first row is "[default]", keyed empty.
    return list->HasSelection() ? list->GetSelectedKey() : QString();
}

// Rebuilds the list silently under m_filling, so callers must announce the resulting selection
// themselves. A fallback to "[default]" is not written to the memory, so a remembered key that is
// missing now is selected again if a later refill brings it back.
void CFindAndAddPackDlg::FillKeys(CButtonListCtl* list, const QStringList& keys, const QString& remembered)
{
    m_filling = true;
    list->DeleteAllItems();
    list->AddItem(QString(), LoadString(1418));
    for (const QString& key : keys)
        list->AddItem(key, key);
    list->SelectKey(remembered, CButtonListCtl::Scroll::Yes);
    if (!list->HasSelection())
        list->SelectKey(QString(), CButtonListCtl::Scroll::Yes);
    m_filling = false;
    // With no keys only the "[default]" row is left, and there is nothing to choose.
    list->setEnabled(!keys.isEmpty());
}

// Refills the poses for the type in m_objectType, so that member must be set before the call. For
// OT_NONE no set is fetched and the list ends up disabled with just "[default]".
void CFindAndAddPackDlg::RefreshPoses()
{
    // The document is not asked for its poses while the bar is inactive; SetActive does the
    // refresh later.
    if (!m_active) {
        m_posesStale = true;
        return;
    }
    const QString remembered = m_posesByType[m_objectType];
    TextSet poses;
    if (m_objectType == OT_SUBJECT)
        poses = m_document->GetSubjectPoses();
    else if (m_objectType == OT_FAMILY)
        poses = m_document->GetFamilyPoses();
    else if (m_objectType == OT_FOLDER)
        poses = m_document->GetFolderPoses();
    QStringList keys;
    for (const QString& pose : poses)
        keys << pose;
    FillKeys(m_poses, keys, remembered);
    // Announced even if the same key is selected again, since the fill itself told nobody.
    AnnouncePose();
    m_posesStale = false;
}

// Works like RefreshPoses, but the views do not depend on the object type, so a single remembered
// key is enough. The keys of the view sets become the rows.
void CFindAndAddPackDlg::RefreshViews()
{
    if (!m_active) {
        m_viewsStale = true;
        return;
    }
    const QString remembered = m_currentView;
    const ImageViewSets sets = m_document->GetImageViewSets();
    QStringList keys;
    for (const auto& entry : sets)
        keys << entry.first;
    FillKeys(m_views, keys, remembered);
    AnnounceView();
    m_viewsStale = false;
}

void CFindAndAddPackDlg::AnnouncePose()
{
    PackPoseSelectEvent event(SelectedKey(m_poses));
    m_document->FireEvent(event);
}

void CFindAndAddPackDlg::AnnounceView()
{
    PackViewSelectEvent event(SelectedKey(m_views));
    m_document->FireEvent(event);
}

// Both lists report here. The pose is stored under the current object type, so a pose chosen for
// subjects does not replace the one chosen for families.
void CFindAndAddPackDlg::SelectionChanged(CButtonListCtl* list, const QString&)
{
    if (m_filling)
        return;
    if (list == m_poses) {
        AnnouncePose();
        m_posesByType[m_objectType] = SelectedKey(m_poses);
    } else if (list == m_views) {
        AnnounceView();
        m_currentView = SelectedKey(m_views);
    }
}

void CFindAndAddPackDlg::OnAddPackClicked()
{
    // The six go together; the "item" and "pose" ticks act when those boxes are clicked.
    const bool on = m_addPack->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_layoutLabel, m_itemBox, m_layoutEdit, m_itemEdit, m_poseBox, m_poseEdit})
        w->setEnabled(on);
}

void CFindAndAddPackDlg::OnItemClicked() { m_itemEdit->setEnabled(m_itemBox->isChecked()); }

void CFindAndAddPackDlg::OnPoseClicked() { m_poseEdit->setEnabled(m_poseBox->isChecked()); }

// Every kind other than the family is named as a subject.
QString CFindAndAddPackDlg::PickListText(const KindState& state, const CObjectID& id) const
{
    return state.kind == FamilyKind ? m_document->GetFamilyDisplayName(id) : m_document->GetSubjectDisplayName(id);
}

// With "Add pack" ticked, the focus goes to the pose field if "pose" is ticked and to the layout
// field if not. Without it no pack is keyed, and the focus goes to the field passed in.
void CFindAndAddPackDlg::FocusForPacks(QLineEdit* otherwise)
{
    if (m_addPack->isChecked())
        (m_poseBox->isChecked() ? m_poseEdit : m_layoutEdit)->setFocus();
    else
        otherwise->setFocus();
}

// The common end of Enter in a find field, a pick from the list and the two OnChosen methods. If
// no object can be settled on, it beeps and leaves list, text and focus as they are.
void CFindAndAddPackDlg::Choose(KindState& state)
{
    const CObjectID id = ChosenId(state);
    if (id.IsEmpty()) {
        Beep();
        return;
    }
    ShowObjectPickList(this, state.pickList, false, nullptr);
    PackObjectSelectEvent select(PackObjectSelectEvent::OneObject, state.kind == FamilyKind ? OT_FAMILY : OT_SUBJECT, id);
    m_document->FireEvent(select);
    // The text stays but is selected, so typing the next key replaces it.
    state.findField->selectAll();
    FocusForPacks(state.findField);
}

void CFindAndAddPackDlg::OnSubjectChosen() { Choose(m_kinds[Subject]); }

void CFindAndAddPackDlg::OnFamilyChosen() { Choose(m_kinds[Family]); }

// The pick counts only while the find field of that kind has the focus.
void CFindAndAddPackDlg::OnPickListChosen(KindState& state)
{
    if (state.findField->hasFocus())
        Choose(state);
}

// Sends the layout keys and then moves on to the item field, or back to the subject field when
// "item" is not ticked. An empty field is refused with a beep.
void CFindAndAddPackDlg::OnLayoutEnter(bool shift)
{
    const QString text = m_layoutEdit->text();
    if (text.isEmpty()) {
        Beep();
        return;
    }
    // Must be cleared before the keys go out, or an earlier queue event would pass for success.
    // OnEvent sets it on a QueueAddEvent or QueueChangeEvent, which has to arrive before
    // FireQueueKeysEvent returns.
    m_queueChanged = false;
    m_document->FireQueueKeysEvent(text, shift, 1);
    if (!m_queueChanged) {
        // The keys were not taken: the text stays for correction.
        Beep();
        return;
    }
    m_layoutEdit->clear();
    (m_itemBox->isChecked() ? m_itemEdit : m_kinds[Subject].findField)->setFocus();
}

// Unlike the layout, an empty item is accepted: nothing is sent and the focus returns to the
// subject field. Keys that were not taken stay in the field with the focus.
void CFindAndAddPackDlg::OnItemEnter(bool shift)
{
    const QString text = m_itemEdit->text();
    if (!text.isEmpty()) {
        m_queueChanged = false;
        m_document->FireQueueKeysEvent(text, shift, 1);
        if (!m_queueChanged) {
            Beep();
            return;
        }
        m_itemEdit->clear();
    }
    m_kinds[Subject].findField->setFocus();
}

void CFindAndAddPackDlg::OnPoseEnter()
{
    // An empty field names the "[default]" row, whose key is empty.
    const QString text = m_poseEdit->text();
    // A key that is not in the list is refused before the selection is touched, so the current
    // pose stays chosen.
    if (!m_poses->HasKey(text)) {
        Beep();
        return;
    }
    // A user's choice: announced and remembered like a click.
    m_poses->SelectKey(text, CButtonListCtl::Scroll::Yes);
    m_poseEdit->clear();
    m_layoutEdit->setFocus();
}

// Hides the pick list before clearing the field, then puts the focus where the next pack's keys
// are typed. Nothing is announced here, so the pack object is not changed by this method.
void CFindAndAddPackDlg::ClearForNextScan()
{
    KindState& subject = m_kinds[Subject];
    ShowObjectPickList(this, subject.pickList, false, nullptr);
    subject.findField->clear();
    FocusForPacks(subject.findField);
}

// The subject itself is not used: the scan only readies the bar for the next one.
void CFindAndAddPackDlg::OnScannedSubject(const CObjectID&) { ClearForNextScan(); }

// Acts only while the subject field has the focus. The first character, in either case, selects
// the lookup: "/" tries the name and then the number, "F" and "T" the name, "N" the number. So
// "n7" is the seventh image, and "/12" is the image named "12" or, failing that, the twelfth. Text
// with another first character finds nothing.
void CFindAndAddPackDlg::OnScannedImage(const QString& text)
{
    if (!m_kinds[Subject].findField->hasFocus())
        return;
    const auto withName = [this](const QString& name) {
        const CObjectIDList found = m_document->FindImageByName(name, ImageTypeIndividual);
        // A name shared by several images counts as not found, as it does not settle which one is
        // meant.
        return found.size() == 1 ? found.first() : CObjectID();
    };
    const auto atNumber = [this](const QString& number) {
        const int n = ScannedNumber(number);
        // Image numbers start at 1, so the 0 that ScannedNumber gives for text without digits is
        // rejected here, as is a number beyond the image count.
        return n >= 1 && n <= m_document->GetImageCount(ImageTypeIndividual) ? m_document->GetImageAt(ImageTypeIndividual, n)
                                                                                : CObjectID();
    };
    CObjectID image;
    if (!text.isEmpty()) {
        const QChar kind = text.at(0).toUpper();
        const QString rest = text.mid(1);
        if (kind == QLatin1Char('/')) {
            image = withName(rest);
            if (image.IsEmpty())
                image = atNumber(rest);
        } else if (kind == QLatin1Char('F') || kind == QLatin1Char('T')) {
            image = withName(rest);
        } else if (kind == QLatin1Char('N')) {
            image = atNumber(rest);
        }
    }
    if (image.IsEmpty()) {
        // The sleep holds up the calling thread, so the bar does not respond for these 200 ms.
        QThread::msleep(200);
        Beep();
    }
    const CObjectID entry = image.IsEmpty() ? CObjectID() : m_document->GetMatchTableKey(image);
    if (entry.IsEmpty())
        return;
    // The field is cleared only when the image's match table entry belongs to a subject; otherwise
    // the bar stays as it was.
    if (m_document->IsMatchedToSubject(entry))
        ClearForNextScan();
}

// Neither this nor OnUpdateCommand passes the command on to the base class, so the base's commands
// are not served through this bar.
bool CFindAndAddPackDlg::OnCommand(UINT) { return false; }

bool CFindAndAddPackDlg::OnUpdateCommand(UINT, QAction*) { return false; }

bool CFindAndAddPackDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        // In these three fields Enter and Escape are consumed here. Other key presses return
        // false, so the field gets them and the base filter does not see them.
        if (watched == m_layoutEdit || watched == m_itemEdit || watched == m_poseEdit) {
            if (enter) {
                // The lambda captures locals by reference, so it has to run before RunCommand
                // returns.
                RunCommand([&] {
                    if (watched == m_layoutEdit)
                        OnLayoutEnter(shift);
                    else if (watched == m_itemEdit)
                        OnItemEnter(shift);
                    else
                        OnPoseEnter();
                });
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                m_kinds[Subject].findField->setFocus();
                return true;
            }
            return false;
        }
        // Enter in a find field goes to Choose here instead of the base filter's own handling.
        if (enter && (watched == m_kinds[Subject].findField || watched == m_kinds[Family].findField)) {
            RunCommand([&] { Choose(watched == m_kinds[Subject].findField ? m_kinds[Subject] : m_kinds[Family]); });
            return true;
        }
    }
    return CObjectFindBar::eventFilter(watched, event);
}

void CFindAndAddPackDlg::OnEvent(EventSource*, Event* event)
{
    // The base's OnEvent is not called, so an event this bar needs must have a branch here.
    // Changes to subjects and families only mark the index stale, which keeps a long run of them
    // cheap.
    RunCommand([&] {
        if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event))
            EnableForJob();
        else if (dynamic_cast<FileCloseEvent*>(event))
            DisableForJob();
        else if (dynamic_cast<DetailItemsFieldsChangedEvent*>(event))
            RefillViaList(m_kinds[Subject]);
        else if (dynamic_cast<DetailFamiliesFieldsChangedEvent*>(event))
            RefillViaList(m_kinds[Family]);
        else if (dynamic_cast<AddItemEvent*>(event) || dynamic_cast<RemoveItemEvent*>(event) ||
                 dynamic_cast<ChangeItemEvent*>(event))
            m_kinds[Subject].indexStale = true;
        else if (dynamic_cast<AddFamilyEvent*>(event) || dynamic_cast<RemoveFamilyEvent*>(event) ||
                 dynamic_cast<RenameFamilyEvent*>(event))
            m_kinds[Family].indexStale = true;
        else if (dynamic_cast<QueueAddEvent*>(event) || dynamic_cast<QueueChangeEvent*>(event))
            m_queueChanged = true;
        else if (auto* scan = dynamic_cast<BCSubjectEvent*>(event)) {
            // The field is cleared only when the scanned value belongs to exactly one subject;
            // with none or several it keeps its text.
            if (m_jobOpen && m_kinds[Subject].findField->hasFocus() &&
                m_document->FindSubjectsByIdValue(scan->text).size() == 1)
                ClearForNextScan();
        } else if (auto* image = dynamic_cast<BCImageEvent*>(event)) {
            if (m_jobOpen)
                OnScannedImage(image->text);
        } else if (dynamic_cast<MatchMultipleBeginEvent*>(event)) {
            // Between the begin and end events each match change only marks the poses stale, so a
            // batch of 500 matches costs one refresh instead of 500.
            m_inMatchBatch = true;
        } else if (dynamic_cast<MatchMultipleEndEvent*>(event)) {
            m_inMatchBatch = false;
            // If the bar is inactive at this point, RefreshPoses leaves the flag set for
            // SetActive.
            if (m_posesStale)
                RefreshPoses();
        } else if (dynamic_cast<MatchChangedEvent*>(event)) {
            if (m_inMatchBatch)
                m_posesStale = true;
            else
                RefreshPoses();
        } else if (auto* pose = dynamic_cast<SelectPackPoseEvent*>(event)) {
            // Selected like a user's choice, announced and remembered.
            m_poses->SelectKey(pose->pose, CButtonListCtl::Scroll::No);
        } else if (dynamic_cast<ImageViewsChangeEvent*>(event)) {
            RefreshViews();
        } else if (dynamic_cast<PackObjectSelectionChangeEvent*>(event)) {
            // The change event is used only as a signal: the selection is fetched with a request
            // that a listener must fill in before FireEvent returns. One object gives its own type
            // and several give their list's type; no answer or any other count gives OT_NONE.
            PackObjectSelectionRequestEvent request;
            m_document->FireEvent(request);
            const int type = !request.answered ? OT_NONE
                             : request.count == PackObjectSelectionRequestEvent::One     ? request.object.type
                             : request.count == PackObjectSelectionRequestEvent::Several ? request.listType
                                                                                         : OT_NONE;
            // Going from one subject to another keeps the list as it is. Going from a subject to a
            // family stores the new type first, so RefreshPoses loads the family poses and the
            // pose last chosen for families.
            if (type != m_objectType) {
                m_objectType = type;
                RefreshPoses();
            }
        }
    });
}
