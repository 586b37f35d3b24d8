// CPackObjectSelectFamiliesPage: "All", then the default family set and every other set by name,
// each with its families sorted by name.
#include "views/packs/packobjectselectfamilies.h"

#include "document/documentevents.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "views/packs/packobjectevents.h"

#include <algorithm>
#include <vector>

namespace {

// Builds a checkable tree of family sets with their families and keeps it in step with the
// document's events. Opening a job fills the tree and closing it clears it, while changes to
// families ask the base page for a rebuild. Items are found again by a key of set and family,
// which both selection requests and outside calls to show a family rely on.
const StringTableRegistration kPackobjectselectfamiliesStrings{{1376, "All"}, {1937, "Families"}};

} // namespace

CPackObjectSelectFamiliesPage::CPackObjectSelectFamiliesPage(const DocumentPtr& document)
    : CPackObjectSelectTreePage(document)
{
    setObjectName(QStringLiteral("CPackObjectSelectFamiliesPage"));
}

CPackObjectSelectFamiliesPage::~CPackObjectSelectFamiliesPage() = default;

void CPackObjectSelectFamiliesPage::AddFamilySet(const CObjectID& set, const QString& name)
{
    // The set's node gets no key; the families below it carry the pair of set and family. Root()
    // must exist, so AddRoot has to run first.
    QTreeWidgetItem* node = AddItem(Root(), name, true);
    for (const CObjectID& family : m_document->GetFamiliesInSet(set)) {
        QTreeWidgetItem* item = AddItem(node, m_document->GetFamilyName(family), false);
        SetKey(item, Key{set, family});
    }
    node->sortChildren(0, Qt::AscendingOrder);
}

void CPackObjectSelectFamiliesPage::FillTree()
{
    if (!m_document || !m_document->IsOpen())
        return;
    // The root's key uses "*" as its set, which keeps it apart from the default set, whose id is
    // empty.
    AddRoot(Key{CObjectID(QStringLiteral("*")), CObjectID()});
    AddFamilySet(CObjectID(), LoadString(IDS_DEFAULT_SET));
    Root()->setExpanded(true);
    struct Named {
        CObjectID set;
        QString name;
    };
    std::vector<Named> sets;
    for (const CObjectID& set : m_document->GetFamilySets()) {
        // The empty id is the default set, already added above; without this test it could appear
        // twice.
        if (!set.IsEmpty())
            sets.push_back({set, m_document->GetFamilySetName(set)});
    }
    // Sets of equal names all appear, in the job's order.
    std::stable_sort(sets.begin(), sets.end(), [](const Named& a, const Named& b) { return a.name < b.name; });
    for (const Named& set : sets)
        AddFamilySet(set.set, set.name);
    Root()->setExpanded(true);
}

void CPackObjectSelectFamiliesPage::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        ClearTree();
        FillTree();
    } else if (dynamic_cast<FileClosingEvent*>(event)) {
        ClearTree();
    } else if (dynamic_cast<AddFamilyEvent*>(event) || dynamic_cast<RemoveFamilyEvent*>(event)
               || dynamic_cast<RenameFamilyEvent*>(event) || dynamic_cast<MoveFamilyEvent*>(event)) {
        RequestRebuild();
    } else if (dynamic_cast<PackObjectSelectionRequestEvent*>(event)) {
        // Several pages may receive the request, so a page that isn't active stays silent.
        if (IsActive())
            AnswerSelection(event, OT_FAMILY);
    } else if (auto* select = dynamic_cast<PackObjectSelectEvent*>(event)) {
        // Keys include the set, so the family's set is looked up before its item can be found.
        if (select->kind == PackObjectSelectEvent::OneObject && select->objectType == OT_FAMILY)
            SelectOnly(ItemOf(Key{m_document->GetFamilySetOfFamily(select->objectId), select->objectId}));
    }
}
