// The two folder pages of the pack object selection: "All" over the folder hierarchy, each level
// sorted by name; the folder subjects page adds the filter boxes its requests answer with.
#include "views/packs/packobjectselectfolders.h"

#include "document/documentevents.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/packs/packobjectevents.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>

namespace {

// Shows the document's folders as a checkable tree and reports what is checked. The first page
// answers the general selection request while it is active. The second reuses its tree and
// document handling through OnTreeEvent, but adds three filter boxes below the tree and answers
// the folder request instead. A click on a box raises the change event, after which listeners can
// ask for the new state.
const StringTableRegistration kPackobjectselectfoldersStrings{{1426, "Include unmatched"}, {1427, "Has ordered"}, {1428, "Has not ordered"}};

} // namespace

// ---- folders ----

CPackObjectSelectFoldersPage::CPackObjectSelectFoldersPage(const DocumentPtr& document)
    : CPackObjectSelectTreePage(document)
{
    setObjectName(QStringLiteral("CPackObjectSelectFoldersPage"));
}

CPackObjectSelectFoldersPage::~CPackObjectSelectFoldersPage() = default;

// Walks the hierarchy depth first, one call per folder; an empty folder id stands for the top
// level. The recursion ends at folders without children.
void CPackObjectSelectFoldersPage::AddChildFolders(QTreeWidgetItem* parent, const CObjectID& folder)
{
    for (const CObjectID& child : m_document->GetChildFolders(folder)) {
        QTreeWidgetItem* item = AddItem(parent, m_document->GetFolderName(child), false);
        SetKey(item, Key{CObjectID(), child});
        // Sorting moves items within the parent but leaves their pointers valid, so item can still
        // be used for the recursion.
        parent->sortChildren(0, Qt::AscendingOrder);
        AddChildFolders(item, child);
    }
}

void CPackObjectSelectFoldersPage::FillTree()
{
    if (!m_document || !m_document->IsOpen())
        return;
    // The root has the empty key, whereas folders have their id in its second part; the folder
    // subjects page tests for this key to recognise "All".
    QTreeWidgetItem* root = AddRoot(Key{});
    AddChildFolders(root, CObjectID());
    root->setExpanded(true);
}

// Returns true when the event was one of the document's and has been dealt with, so that the
// OnEvent of either page can stop there.
bool CPackObjectSelectFoldersPage::OnTreeEvent(Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        ClearTree();
        FillTree();
    } else if (dynamic_cast<FileClosingEvent*>(event)) {
        ClearTree();
    } else if (dynamic_cast<AddFolderEvent*>(event) || dynamic_cast<RemoveFolderEvent*>(event)
               || dynamic_cast<RenameFolderEvent*>(event) || dynamic_cast<MoveFolderEvent*>(event)) {
        RequestRebuild();
    } else {
        return false;
    }
    return true;
}

void CPackObjectSelectFoldersPage::OnEvent(EventSource*, Event* event)
{
    if (OnTreeEvent(event))
        return;
    if (dynamic_cast<PackObjectSelectionRequestEvent*>(event)) {
        if (IsActive())
            AnswerSelection(event, OT_FOLDER);
    } else if (auto* select = dynamic_cast<PackObjectSelectEvent*>(event)) {
        if (select->kind == PackObjectSelectEvent::OneObject && select->objectType == OT_FOLDER)
            SelectOnly(ItemOf(Key{CObjectID(), select->objectId}));
    }
}

// ---- folder subjects ----

CPackObjectSelectFolderItemsPage::CPackObjectSelectFolderItemsPage(const DocumentPtr& document)
    : CPackObjectSelectFoldersPage(document)
{
    setObjectName(QStringLiteral("CPackObjectSelectFolderItemsPage"));
}

CPackObjectSelectFolderItemsPage::~CPackObjectSelectFolderItemsPage() = default;

bool CPackObjectSelectFolderItemsPage::Create(CPackObjectSelectView* view, int id)
{
    const struct {
        int id;
        UINT text;
        const char* name;
        QCheckBox** box;
    } boxes[] = {
        {IDC_INCLUDE_UNMATCHED, IDS_INCLUDE_UNMATCHED, "includeUnmatched", &m_includeUnmatched},
        {IDC_HAS_ORDERED, IDS_HAS_ORDERED, "hasOrdered", &m_hasOrdered},
        {IDC_HAS_NOT_ORDERED, IDS_HAS_NOT_ORDERED, "hasNotOrdered", &m_hasNotOrdered},
    };
    // The boxes are created before the base class's Create runs, so the members already point to
    // them during that call.
    for (const auto& b : boxes) {
        auto* box = new QCheckBox(LoadString(b.text), this);
        box->setObjectName(QString::fromLatin1(b.name));
        box->setProperty("controlId", b.id);
        box->setFont(m_font);
        // The id is copied because the handler outlives the local table.
        const int boxId = b.id;
        // The clicked signal comes from the user and not from setChecked, so clearing the opposite
        // box in OnBoxClicked doesn't call it again, and one click raises one change event.
        connect(box, &QCheckBox::clicked, this, [this, boxId] { OnBoxClicked(boxId); });
        *b.box = box;
    }
    return CPackObjectSelectFoldersPage::Create(view, id);
}

QCheckBox* CPackObjectSelectFolderItemsPage::Box(int id) const
{
    switch (id) {
    case IDC_INCLUDE_UNMATCHED:
        return m_includeUnmatched;
    case IDC_HAS_ORDERED:
        return m_hasOrdered;
    case IDC_HAS_NOT_ORDERED:
        return m_hasNotOrdered;
    default:
        return nullptr;
    }
}

void CPackObjectSelectFolderItemsPage::OnBoxClicked(int id)
{
    // Has ordered and has not ordered exclude each other.
    if (m_hasOrdered->isChecked() && m_hasNotOrdered->isChecked()) {
        // The box clicked last wins and the other is cleared. Both may be off, which means no
        // order filter.
        if (id == IDC_HAS_ORDERED)
            m_hasNotOrdered->setChecked(false);
        else if (id == IDC_HAS_NOT_ORDERED)
            m_hasOrdered->setChecked(false);
    }
    PackFolderSelectionChangeEvent changed;
    Raise(changed);
}

void CPackObjectSelectFolderItemsPage::RaiseChange()
{
    PackFolderSelectionChangeEvent changed;
    Raise(changed);
}

int CPackObjectSelectFolderItemsPage::GetCheckBoxWidth(QCheckBox* box) const
{
    const QFontMetrics metrics(m_font);
    // The two extra spaces leave room between indicator and text: 90 pixels of text and a 13 pixel
    // indicator give 103.
    return metrics.horizontalAdvance(box->text() + QStringLiteral("  "))
           + box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
}

void CPackObjectSelectFolderItemsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize can arrive before the tree and the boxes have been created.
    if (!m_tree || !m_includeUnmatched || !m_hasOrdered || !m_hasNotOrdered)
        return;
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int gap = DialogUnitsToPixelsY(2, base);
    const int row = DialogUnitsToPixelsY(10, base);
    // The tree gets the height left above the row of boxes, never less than 0. At a base height of
    // 16 the gap is 4 and the row 20 pixels, so a page 300 high leaves 276.
    m_tree->setGeometry(0, 0, width(), std::max(0, height() - gap - row));
    int x = 0;
    for (QCheckBox* box : {m_includeUnmatched, m_hasOrdered, m_hasNotOrdered}) {
        const int w = GetCheckBoxWidth(box);
        box->setGeometry(x, height() - row, w, row);
        // The boxes stand side by side, each as wide as its own text needs, with 5 dialog units
        // between them.
        x += w + DialogUnitsToPixelsX(5, base);
    }
}

void CPackObjectSelectFolderItemsPage::OnEvent(EventSource*, Event* event)
{
    if (OnTreeEvent(event))
        return;
    auto* request = dynamic_cast<PackFolderSelectionRequestEvent*>(event);
    if (!request)
        return;
    request->answered = 1;
    // With "All" checked the folder list is left unfilled, so a receiver must look at allFolders
    // first. Without a root, as after the tree is cleared, the checked ids are used.
    if (QTreeWidgetItem* root = Root(); root && CheckedKeys().count(Key{})) {
        request->allFolders = 1;
    } else {
        request->allFolders = 0;
        request->folders = CheckedIds();
    }
    request->includeUnmatched = m_includeUnmatched->isChecked();
    // The hasOrdered value means something only while orderFilterOn is set: "Has not ordered"
    // alone gives true and false, no box gives false and false.
    request->orderFilterOn = m_hasOrdered->isChecked() || m_hasNotOrdered->isChecked();
    request->hasOrdered = m_hasOrdered->isChecked();
}
