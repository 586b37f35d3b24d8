// CQueueMakeView's page making: plain pack pages (one per layout or combo component), collages of
// families and subjects, layout and item changes of queued pages, copies, and typed short codes.
#include "views/queues/queuemakeview.h"

#include "core/errorreport.h"
#include "design/designs.h"
#include "document/documentevents.h"
#include "document/packageproducts.h"
#include "document/queueevents.h"
#include "document/thedocument.h"
#include "output/packs/familypagecreator.h"
#include "output/pages/legacypagecreator.h"
#include "platform/ui/waitcursor.h"
#include "views/match/matchviewevents.h"
#include "document/jobfileevents.h"
#include "views/packs/packobjectevents.h"

#include "views/controls/updownctl.h"

#include <QLineEdit>
#include <typeinfo>

#include <QApplication>
#include <QThread>

#include <functional>
#include <algorithm>

// Turns clicks, typed short codes and order codes into page records in the selected queue, for one
// object or for several of one type. OnEvent is where document events come in: it keeps the queue,
// pose, view and selection current and hands keys and codes on. Layout and item choices meet in
// ApplyToPages, which either adds pages or changes existing ones, while multi layouts branch off
// to the collage methods. The mode set by the Select methods decides which of m_current or
// m_severalKeys counts. Work on several objects is bracketed by a begin and an end event, and the
// end event is sent on failure too.
CQueueMakeView::CQueueMakeView(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    if (m_document) {
        m_document->Advise(this);
        // A view made before any job is open learns its queue from the job that opens.
        if (m_document->IsOpen())
            m_queue = m_document->GetSelectedPackQueue();
    }
}

// Saving depends on the settings having been read, so a view that never got that far doesn't write
// its defaults over the stored ones.
CQueueMakeView::~CQueueMakeView()
{
    // The pane settings outlive the form.
    if (m_settingsRead)
        m_panes.Save();
}

// m_objectPages is not emptied here; setting m_currentPage to -1 is what stops the preview, the
// counter and a replacing click from using its entries.
void CQueueMakeView::ResetSelection()
{
    m_mode = NoSelection;
    m_current = CTypedObjectID();
    m_severalType = OT_NONE;
    m_severalKeys.clear();
    m_touched.clear();
    m_currentPage = -1;
}

void CQueueMakeView::SelectionChanged()
{
    // Either grid may not exist yet, so each is tested on its own.
    if (m_compositesGrid)
        UpdateCompositeIndicators();
    if (m_groupsGrid)
        UpdateGroupIndicators();
}

void CQueueMakeView::SelectNone()
{
    ResetSelection();
    SelectionChanged();
}

void CQueueMakeView::SelectObject(const CTypedObjectID& object)
{
    ResetSelection();
    m_mode = OneObject;
    m_current = object;
    SelectionChanged();
}

void CQueueMakeView::SelectObjects(std::int32_t type, const CObjectIDList& keys)
{
    // The reset also empties m_touched, so the first click on a new selection adds pages and
    // doesn't change those of the previous one.
    ResetSelection();
    m_mode = SeveralObjects;
    m_severalType = type;
    m_severalKeys = keys;
    SelectionChanged();
}

CDesignSet* CQueueMakeView::PackLayouts() const
{
    CDesigns* designs = m_document->GetDesigns();
    return designs ? &designs->GetPackLayoutSet() : nullptr;
}

// A true result also proves that PackLayouts() is not null, and callers rely on this when they go
// straight on to GetComboLayouts.
bool CQueueMakeView::IsCombo(const QString& layout) const
{
    CDesignSet* set = PackLayouts();
    return set && set->Contains(layout) && set->IsLayoutCombo(layout);
}

void CQueueMakeView::ResetTyped()
{
    m_typedCode.clear();
    m_typedAdd = false;
    m_typedCopies = 1;
}

void CQueueMakeView::Queue(const CPackPageRecord& record)
{
    m_document->AddToQueue(record);
}

void CQueueMakeView::FireMultipleBegin()
{
    QueueMultipleBeginEvent event;
    m_document->FireEvent(event);
}

void CQueueMakeView::FireMultipleEnd()
{
    QueueMultipleEndEvent event;
    m_document->FireEvent(event);
}

CPackPageRecord CQueueMakeView::MakePackPageRecord(const CObjectID& queue, const CTypedObjectID& object,
                                                   const CTypedObjectID& owner, const QString& pose, const QString& view,
                                                   const QString& layout, const QString& item, int copies) const
{
    CPackPageRecord record(CPackPageRecord::ObjectPack, queue, object, CTypedKeyList(), QList<CTypedObjectID>(), owner, copies);
    record.Pose = pose;
    record.View = view;
    record.Layout = layout;
    record.Item = item;
    return record;
}

// Queues one record for a plain layout and one for each component of a combo. A component that
// occurs 2 times in the combo, ordered with 3 copies, becomes one record with 6 copies. An image
// that is switched off gets no page.
void CQueueMakeView::AddPackPage(const CTypedObjectID& object, const QString& layout, const QString& item, int copies)
{
    if (object.type == OT_IMAGE && m_document->IsImageOff(object.key))
        return;
    if (IsCombo(layout)) {
        for (const auto& [component, count] : PackLayouts()->GetComboLayouts(layout))
            Queue(MakePackPageRecord(m_queue, object, CTypedObjectID(), m_pose, m_view, component, item, count * copies));
    } else {
        Queue(MakePackPageRecord(m_queue, object, CTypedObjectID(), m_pose, m_view, layout, item, copies));
    }
    // The typed state ends once pages are queued, so callers have to read the add flag and the
    // copies before they get here.
    ResetTyped();
}

void CQueueMakeView::AddFamilyCollage(const CObjectID& family, const QString& layout)
{
    // With no pose chosen the family's primary image stands for it, otherwise the image with that
    // pose.
    const CObjectID image =
        m_pose.isEmpty() ? m_document->GetFamilyPrimaryImage(family) : m_document->GetFamilyImageByPose(family, m_pose);
    CFamilyPageCreator creator(m_document, family, image, m_document->GetDesigns(), layout, QString());
    if (!creator.IsValid()) {
        Beep();
        return;
    }
    const CFamilyPageCreator::Result result = creator.GetResult();
    // A collage always prints once: the copies field is not for multi layouts.
    CPackPageRecord record(CPackPageRecord::Collage, m_queue, result.owner, result.members, QList<CTypedObjectID>(),
                           CTypedObjectID(OT_FAMILY, family), 1);
    record.Pose = m_pose;
    record.View = m_view;
    // Layout and plate come from the creator's result, not from the layout argument.
    record.Layout = result.layout;
    record.Item = result.plate;
    Queue(record);
}

void CQueueMakeView::AddSubjectCollage(const CObjectID& subject, const QString& layout)
{
    CLegacyPageCreator creator(m_document, CTypedObjectID(OT_SUBJECT, subject), CLegacyPageCreator::kDistance,
                               m_document->GetDesigns(), layout, QString());
    if (!creator.IsValid()) {
        Beep();
        return;
    }
    const LegacyPageSpec result = creator.GetResult();
    CPackPageRecord record(CPackPageRecord::Collage, m_queue, CTypedObjectID(result.objectType, CObjectID(result.objectKey)),
                           CTypedKeyList(), QList<CTypedObjectID>(), CTypedObjectID(OT_SUBJECT, subject), 1);
    // Each job entry goes into both lists in the same order: JobObjects keeps the job id with the
    // object, MemberList the object alone.
    for (const LegacyJobEntry& entry : result.jobs) {
        record.JobObjects.append(JobTypedObjectID{entry.jobId, entry.type, CObjectID(entry.key)});
        record.MemberList.append(CTypedObjectID(entry.type, CObjectID(entry.key)));
    }
    record.Pose = m_pose;
    record.View = m_view;
    record.Layout = result.layout;
    record.Item = result.item;
    Queue(record);
}

// Objects that are neither a family nor a subject get no collage, and there is no beep for them.
void CQueueMakeView::AddCollageOf(const CTypedObjectID& object, const QString& layout)
{
    if (object.type == OT_FAMILY)
        AddFamilyCollage(object.key, layout);
    else if (object.type == OT_SUBJECT)
        AddSubjectCollage(object.key, layout);
}

// The count is unnamed and has no effect, since each collage record is made with one copy.
void CQueueMakeView::AddCollagePages(const QString& layout, int)
{
    if (m_mode == OneObject) {
        AddCollageOf(m_current, layout);
    } else if (m_mode == SeveralObjects) {
        FireMultipleBegin();
        CWaitCursor wait;
        m_touched.clear();
        try {
            for (const CObjectID& key : m_severalKeys)
                AddCollageOf(CTypedObjectID(m_severalType, key), layout);
        } catch (...) {
            // The end event has to go out before the exception moves on, or listeners would be
            // left inside an open begin.
            FireMultipleEnd();
            m_itemFollowsLayout = false;
            throw;
        }
        FireMultipleEnd();
    }
    m_itemFollowsLayout = false;
}

// Applies a layout to the selection, along with an item the layout may name itself. Multi layouts
// and legacy packs become collages, for which replace and copies don't count: those pages are
// always added, with one copy each.
void CQueueMakeView::ApplyLayout(const QString& layout, bool replace, int copies)
{
    CDesignSet* layouts = PackLayouts();
    if (layouts && layouts->Contains(layout) && (layouts->IsMultiLayout(layout) || layouts->IsLegacyPack(layout))) {
        AddCollagePages(layout, 1);
        return;
    }
    // The item the layout names itself: a plate of that name, else the item of that short code.
    QString item;
    const QString entry = layouts && layouts->Contains(layout) ? layouts->GetEntryText(layout) : QString();
    CDesigns* designs = m_document->GetDesigns();
    if (!entry.isEmpty() && designs && designs->GetPlateSet().Contains(entry)) {
        // A plate name wins over a short code. The code is used only when exactly one item has it;
        // an ambiguous one falls through to the selected item.
        item = entry;
    } else if (!entry.isEmpty() && m_itemCodes.count(entry) == 1) {
        item = m_itemCodes.find(entry)->second;
    }
    if (item.isEmpty())
        item = m_selectedItem;
    else
        m_itemFollowsLayout = true;

    // The record is read afresh and only its layout is altered, so a changed page keeps its item,
    // pose and copies; the item found above reaches new pages only. Collages are passed over.
    const auto setLayout = [&](const CObjectID& page) {
        CPackPageRecord record;
        m_document->GetPackPage(page, record);
        if (record.PackType == CPackPageRecord::ObjectPack) {
            record.Layout = layout;
            m_document->SetPackPageLayout(page, record);
        }
    };
    try {
        ApplyToPages(layout, item, replace, copies, true, setLayout);
    } catch (...) {
        // The flag must not outlive the call, or SelectPage would go on leaving the selected item
        // unchanged for later pages.
        m_itemFollowsLayout = false;
        throw;
    }
    m_itemFollowsLayout = false;
}

void CQueueMakeView::ApplyItem(const QString& item, bool replace, int copies)
{
    // Copied because the selected layout may change as pages are added and selected.
    const QString layout = m_selectedLayout;
    const auto setItem = [&](const CObjectID& page) {
        CPackPageRecord record;
        m_document->GetPackPage(page, record);
        if (record.PackType == CPackPageRecord::ObjectPack) {
            record.Item = item;
            m_document->SetPackPageLayout(page, record);
        }
    };
    // Passing false for comboKeepsOne lets one object's current page take a new item even while
    // the selected layout is a combo.
    ApplyToPages(layout, item, replace, copies, false, setItem);
}

// A click adds pages of the layout and item for the object or objects shown, or, replacing,
// changes the pages the last click made; a combo's pages cannot be changed one by one.
void CQueueMakeView::ApplyToPages(const QString& layout, const QString& item, bool replace, int copies, bool comboKeepsOne,
                                  const std::function<void(const CObjectID&)>& change)
{
    if (m_mode == OneObject) {
        // Replacing needs a current page; without one the click adds a page after all.
        if (!replace || m_currentPage < 0 || m_currentPage >= m_objectPages.size())
            AddPackPage(m_current, layout, item, copies);
        else if (comboKeepsOne && IsCombo(layout))
            Beep();
        else
            change(m_objectPages.at(m_currentPage));
    } else if (m_mode == SeveralObjects) {
        FireMultipleBegin();
        CWaitCursor wait;
        try {
            if (!replace)
                m_touched.clear();
            // A replacing click with nothing in m_touched adds pages as well. Once m_touched names
            // pages, the next replacing click changes those and adds none.
            if (m_touched.isEmpty()) {
                for (const CObjectID& key : m_severalKeys)
                    AddPackPage(CTypedObjectID(m_severalType, key), layout, item, copies);
            } else if (IsCombo(layout)) {
                // A combo stands for several pages, so it can't be written into a single existing
                // one.
                Beep();
            } else {
                // The loop walks a copy, so it stays valid if m_touched changes while a page is
                // being written.
                for (const CObjectID& page : CObjectIDList(m_touched))
                    change(page);
            }
        } catch (...) {
            FireMultipleEnd();
            throw;
        }
        FireMultipleEnd();
    }
}

// Sets the copies of pages that have the selected layout and item; 0 deletes the page, and numbers
// below 0 or above kMaxCopies are ignored.
void CQueueMakeView::ChangeCopies(int copies)
{
    if (copies > kMaxCopies || copies < 0)
        return;
    const auto change = [&](const CTypedObjectID& object) {
        if (object.type == OT_IMAGE && m_document->IsImageOff(object.key))
            return;
        for (const CObjectID& page : GetObjectPages(object)) {
            CPackPageRecord record;
            m_document->GetPackPage(page, record);
            if (record.PackType != CPackPageRecord::ObjectPack || record.Layout != m_selectedLayout ||
                record.Item != m_selectedItem)
                continue;
            if (copies == 0)
                m_document->DeletePackPage(page);
            else
                m_document->SetPackPageCopies(page, copies);
            // Leaves the lambda after the first match, so at most one page per object is changed
            // even if several are alike.
            return;
        }
    };
    if (m_mode == OneObject) {
        change(m_current);
    } else if (m_mode == SeveralObjects) {
        for (const CObjectID& key : m_severalKeys)
            change(CTypedObjectID(m_severalType, key));
    }
}

// Lists the object's unprinted pages in this queue, in queue order. The records found are narrowed
// further to those whose own page object has the same type and key text.
CObjectIDList CQueueMakeView::GetObjectPages(const CTypedObjectID& object)
{
    CObjectIDList kept;
    for (const CObjectID& page : m_document->FindQueuePagesOfObject(m_queue, object, CTypedObjectID())) {
        CPackPageRecord record;
        m_document->GetPackPage(page, record);
        // Printed pages (printer state -1) are no longer the object's to change.
        if (record.PrinterState == 1 && !record.IsPrinted() && record.PageObject.type == object.type &&
            record.PageObject.key.Text() == object.key.Text())
            kept.append(page);
    }
    // The queue's order; equal pages keep the order the back end gave them.
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const CObjectID& a, const CObjectID& b) { return m_document->CompareQueuePages(a, b) < 0; });
    return kept;
}

bool CQueueMakeView::IsPageOfCurrentObject(const CObjectID& page)
{
    // With several objects selected no page counts as current, so changes to queued pages don't
    // redraw the preview.
    if (m_mode != OneObject)
        return false;
    CPackPageRecord record;
    m_document->GetPackPage(page, record);
    return record.PageObject.type == m_current.type && record.PageObject.key.Text() == m_current.key.Text();
}

// Looks for the typed code among the layouts and then among the items, so a code found in both
// applies the layout. With whole set, the token has to match as it stands or is dropped. Otherwise
// the oldest character is removed until something matches: if "AQ" has no entry, "Q" is tried
// next, and if that has none either, the state is reset.
void CQueueMakeView::ProcessTypedCode(bool whole)
{
    try {
        for (;;) {
            if (m_typedCode.isEmpty()) {
                m_typedAdd = false;
                m_typedCopies = 1;
                return;
            }
            const auto layouts = m_layoutCodes.equal_range(m_typedCode);
            const auto layoutCount = std::distance(layouts.first, layouts.second);
            // Only a code with exactly one entry and a non-empty name is applied. Other entries
            // still count as found further down.
            if (layoutCount == 1 && !layouts.first->second.isEmpty()) {
                const QString layout = layouts.first->second;
                m_selectedLayout = layout;
                // Flag and copies are read before the call because AddPackPage resets them on its
                // way.
                const bool replace = !m_typedAdd;
                const int copies = m_typedCopies;
                ApplyLayout(layout, replace, copies);
                // Still needed after ApplyLayout, because changing an existing page doesn't go
                // through AddPackPage and leaves the typed code standing.
                ResetTyped();
                return;
            }
            const auto items = m_itemCodes.equal_range(m_typedCode);
            const auto itemCount = std::distance(items.first, items.second);
            if (itemCount == 1 && !items.first->second.isEmpty()) {
                const QString item = items.first->second;
                m_selectedItem = item;
                const bool replace = !m_typedAdd;
                const int copies = m_typedCopies;
                ApplyItem(item, replace, copies);
                ResetTyped();
                return;
            }
            if (whole) {
                ResetTyped();
                return;
            }
            // The code has entries but none that can be applied, so it is kept and waits for the
            // next key. If "A" has an entry with an empty name and "AB" names a layout, "A" waits
            // here and "B" completes it.
            if (layoutCount > 0 || itemCount > 0)
                return;
            m_typedCode.remove(0, 1);
        }
    } catch (...) {
        // A typed code that fails is dropped without a report.
        ResetTyped();
    }
}

void CQueueMakeView::OnQueueKey(int character, bool shift, int copies)
{
    // A blank is not part of a code; it only makes the next code add pages, and characters already
    // typed stay.
    if (character == ' ') {
        m_typedAdd = true;
        return;
    }
    // Codes compare without regard to case; the upper-case letter is the one stored.
    m_typedCode += QChar(char16_t(character)).toUpper();
    // Shift held for one character counts for the whole code, as the flag stays set until the
    // typed state is reset.
    m_typedAdd = m_typedAdd || shift;
    m_typedCopies = copies;
    ProcessTypedCode(false);
}

void CQueueMakeView::OnQueueKeys(const QString& text, bool add, int copies)
{
    // Every blank ends a token, so after a leading or doubled blank the next code adds.
    const QStringList tokens = text.split(QLatin1Char(' '));
    // With add false, "AB CD" replaces with AB and then adds CD.
    for (int i = 0; i < tokens.size(); ++i) {
        m_typedCode = tokens.at(i).toUpper();
        m_typedAdd = i == 0 ? add : true;
        m_typedCopies = copies;
        ProcessTypedCode(true);
    }
}

// Lists the selection in one form for both modes; it is empty when nothing is selected.
std::vector<CTypedObjectID> CQueueMakeView::SelectedObjects() const
{
    std::vector<CTypedObjectID> objects;
    if (m_mode == OneObject)
        objects.push_back(m_current);
    else if (m_mode == SeveralObjects)
        for (const CObjectID& key : m_severalKeys)
            objects.emplace_back(m_severalType, key);
    return objects;
}

void CQueueMakeView::Beep()
{
    ++m_beeps;
    QApplication::beep();
}

void CQueueMakeView::ProcessOrderCode(const QString& text)
{
    if (!m_modeActive)
        return;
    // The pack pose is the settings codes' third field of portrait products.
    constexpr int kPoseField = 2;
    // A failure on the way is reported; the pages queued before it stay.
    RunCommand([&] {
        // The default pose is read before and after parsing, so that a code which changes it can
        // be told from one that doesn't.
        const QString pose = GetPreOrderDefault(PreOrderPortrait, kPoseField);
        CPreOrderItems entries;
        const bool accepted = ParsePreOrderCode(entries, text, PreOrderForm::Components);
        // A dollar code, or text the parser rejects, queues nothing. It ends here, with a pose
        // event only if the default has changed.
        if (IsPreOrderDollarCode(text) || !accepted) {
            const QString now = GetPreOrderDefault(PreOrderPortrait, kPoseField);
            if (now != pose) {
                SelectPackPoseEvent event(now);
                m_document->FireEvent(event);
            }
            return;
        }
        const std::vector<CTypedObjectID> objects = SelectedObjects();
        if (objects.empty())
            return;
        // An accepted code with no entries clears the order: the pages GetObjectPages finds for
        // each selected object are deleted, while printed ones stay.
        if (entries.isEmpty()) {
            for (const CTypedObjectID& object : objects)
                for (const CObjectID& page : GetObjectPages(object))
                    m_document->DeletePackPage(page);
            return;
        }
        entries = GetPackageProducts(*m_document, entries);
        for (const CPreOrderItem& entry : entries) {
            for (const CPreOrderComponent& product : entry.ComponentList) {
                if (product.Kind != PreOrderPortrait)
                    continue;
                const auto layouts = m_layoutCodes.equal_range(PreOrderCodeField(product, 0));
                // An unknown or ambiguous layout code ends the whole order, not just this product.
                // Pages queued for earlier products remain.
                if (std::distance(layouts.first, layouts.second) != 1) {
                    QThread::msleep(200);
                    Beep();
                    return;
                }
                const QString layout = layouts.first->second;
                const auto items = m_itemCodes.equal_range(PreOrderCodeField(product, 1));
                // An item code without a unique match is no error; the page is queued with an
                // empty item.
                const QString item = std::distance(items.first, items.second) == 1 ? items.first->second : QString();
                const QString productPose = PreOrderCodeField(product, kPoseField);
                for (const CTypedObjectID& object : objects) {
                    if (IsCombo(layout)) {
                        // The component's count is multiplied by the product's: 2 in the combo and
                        // 3 ordered give 6 copies. Pose comes from the product and the view is
                        // left empty, so m_pose and m_view play no part here.
                        for (const auto& [component, count] : PackLayouts()->GetComboLayouts(layout))
                            Queue(MakePackPageRecord(m_queue, object, CTypedObjectID(), productPose, QString(), component, item,
                                                     count * product.Count));
                    } else {
                        Queue(MakePackPageRecord(m_queue, object, CTypedObjectID(), productPose, QString(), layout, item,
                                                 product.Count));
                    }
                }
            }
        }
    });
}

namespace {

// The view answers events of exactly these types, not of types derived from them.
template <typename T> T* Exactly(Event* event)
{
    // The null test has to come first, since typeid on a dereferenced null pointer throws. The
    // exact type match is what makes the static_cast valid.
    return event && typeid(*event) == typeid(T) ? static_cast<T*>(event) : nullptr;
}

} // namespace

// Takes the first branch whose type matches and ignores events of other types. Queue events are
// compared with m_queue first, so changes in other queues leave this view alone.
void CQueueMakeView::OnEvent(EventSource*, Event* event)
{
    if (auto* order = Exactly<BCOrderEvent>(event)) {
        ProcessOrderCode(order->text);
    } else if (Exactly<FileNewEvent>(event) || Exactly<FileOpenEvent>(event)) {
        FillCompositeVersions();
        FillGroupVersions();
        FillComposites();
        FillGroups();
        // The job's queue is taken only while the view has none, so a queue chosen earlier is
        // kept.
        if (m_queue.IsEmpty() && m_document->IsOpen())
            m_queue = m_document->GetSelectedPackQueue();
    } else if (Exactly<FileCloseEvent>(event)) {
        ClearExtras();
        EnterNoQueueState();
    } else if (Exactly<PackObjectSelectionChangeEvent>(event)) {
        TakeObjectSelection();
    } else if (Exactly<PackFolderSelectionChangeEvent>(event)) {
        TakeFolderSelection();
    } else if (auto* added = Exactly<QueueAddEvent>(event)) {
        if (added->GetQueueID() == m_queue)
            OnPageAdded(added->GetPageID());
    } else if (auto* removed = Exactly<QueueRemoveEvent>(event)) {
        if (removed->GetQueueID() == m_queue)
            OnPageRemoved(removed->GetPageID());
    } else if (auto* changed = Exactly<QueueChangeEvent>(event)) {
        // A change to a page of some other object needs no repaint and no new count.
        if (changed->GetQueueID() == m_queue && IsPageOfCurrentObject(changed->GetPageID())) {
            Preview()->Redraw();
            UpdatePageCounter();
        }
    } else if (Exactly<ImageReplacedEvent>(event) || Exactly<ImageChangedEvent>(event) ||
               Exactly<ImageCropScaleChangeEvent>(event) || Exactly<ImageColorCorrectChangeEvent>(event) ||
               Exactly<ImageChromaKeyChangeEvent>(event) || Exactly<ImageRotationChangeEvent>(event)) {
        // The cast relies on all six event types above being ImageEvents; a type added to the
        // condition has to be one too.
        const auto* image = static_cast<ImageEvent*>(event);
        // Waits half a second, and each further event starts the wait again, so a run of
        // corrections costs one redraw of the page stack.
        if (m_mode == OneObject && m_current.type == OT_IMAGE && m_current.key == image->GetImage())
            Preview()->RedrawLater(500);
    } else if (Exactly<ImageRemovedEvent>(event)) {
        // The selection is cleared whichever image was removed, not only when it was the selected
        // one.
        ClearSelection();
        UpdatePageCounter();
    } else if (auto* selected = Exactly<QueuesSelectedEvent>(event)) {
        m_queue = selected->GetQueueID();
        ClearSelection();
        m_copies = 1;
        UpdatePageCounter();
        // Set a second time because UpdatePageCounter can load the copies of a page; WriteControls
        // then shows the 1.
        m_copies = 1;
        WriteControls();
        if (m_copiesEdit)
            m_copiesEdit->setEnabled(true);
        if (m_copiesStepper)
            m_copiesStepper->setEnabled(true);
    } else if (auto* gone = Exactly<QueuesRemovedEvent>(event)) {
        if (gone->GetQueueID() == m_queue)
            EnterNoQueueState();
    } else if (auto* key = Exactly<QueueKeyEvent>(event)) {
        OnQueueKey(key->character, key->shift, key->count);
    } else if (auto* keys = Exactly<QueueKeysEvent>(event)) {
        OnQueueKeys(keys->text, keys->shift, keys->count);
    } else if (Exactly<PacksChangeEvent>(event) || Exactly<PackSetSelectedEvent>(event)) {
        FillLists();
    } else if (Exactly<DesignsChange>(event) || Exactly<TemplateFolderEvent>(event)) {
        FillLists();
        // Queued pages are drawn from the designs, so the preview is repainted along with the
        // refilled lists.
        Preview()->Redraw();
    } else if (auto* pose = Exactly<PackPoseSelectEvent>(event)) {
        // Pose and view apply to pages made from now on; records already queued keep their own.
        m_pose = pose->pose;
    } else if (auto* view = Exactly<PackViewSelectEvent>(event)) {
        m_view = view->view;
    }
}
