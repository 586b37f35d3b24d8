// CPackObjectSelectView: four pages under tabs, laid out on the form they were designed for, with
// a hint in place of the controls when the view is too small for them.
#include "views/packs/packobjectselectview.h"

#include "core/programevents.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/packs/packobjectevents.h"
#include "views/packs/packobjectselectfamilies.h"
#include "views/packs/packobjectselectfolders.h"
#include "views/packs/packobjectselectitems.h"

#include <QPainter>
#include <QTabBar>
#include <algorithm>

namespace {

// The ids must equal the IDS_ enumerators of the class, because Create and paintEvent load their
// texts by those numbers; 1280, for example, is IDS_ENLARGE.
const StringTableRegistration kPackobjectselectviewStrings{
    {1030, "Subjects"}, {1032, "Folders"}, {1036, "Families"}, {1037, "Folder subjects"}, {1280, "Enlarge to view contents."}};

// The form's rectangles in dialog units: the tab control and the place of the pages.
constexpr int kTemplateWidth = 167, kTemplateHeight = 161;
constexpr int kTabsLeft = 3, kTabsTop = 3, kTabsWidth = 160, kTabsHeight = 155;
// The page area lies inside the tab control: it spans 8 to 158 across and 21 to 153 down, within
// the control's 3 to 163 and 3 to 158. A change to one rectangle has to keep this nesting.
constexpr int kAreaLeft = 8, kAreaTop = 21, kAreaWidth = 150, kAreaHeight = 132;

// Converts the edges rather than the width and height, so rectangles that share an edge in dialog
// units share it in pixels whatever the rounding. The 1 is taken off because QRect's two-corner
// constructor counts the right and bottom corner as part of the rectangle.
QRect DialogRect(int left, int top, int width, int height)
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int l = DialogUnitsToPixelsX(left, base);
    const int t = DialogUnitsToPixelsY(top, base);
    return QRect(QPoint(l, t), QPoint(DialogUnitsToPixelsX(left + width, base) - 1, DialogUnitsToPixelsY(top + height, base) - 1));
}

// A rectangle of the form whose right and bottom edges follow the view's growth.
QRect Grown(QRect r, const QSize& growth)
{
    // The growth is negative when the view is smaller than the form, and the rectangle then
    // shrinks; left and top stay put.
    r.setRight(r.right() + growth.width());
    r.setBottom(r.bottom() + growth.height());
    return r;
}

} // namespace

// ---- page base ----

CPackObjectSelectView::CPage::CPage(const DocumentPtr& document)
    : m_document(document), m_font(QStringLiteral("MS Shell Dlg 2"), 8)
{
    m_font.setWeight(QFont::Normal);
}

CPackObjectSelectView::CPage::~CPage() = default;

// The base part of making a page. It stores the view, becomes its child and only then joins the
// event sources, so an event handler can already rely on m_view.
bool CPackObjectSelectView::CPage::Create(CPackObjectSelectView* view, int id)
{
    m_view = view;
    // The page was constructed without a parent; from here the view owns it and deletes it.
    // Changing the parent also hides a widget, so the page stays unseen until ShowCurrentPage
    // shows it.
    setParent(view);
    setProperty("controlId", id);
    setFont(m_font);
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    return true;
}

// False lets the view offer the command to the next page, so a page overrides this only for
// commands it handles.
bool CPackObjectSelectView::CPage::OnCmdMsg(UINT) { return false; }

bool CPackObjectSelectView::CPage::OnUpdateCommand(UINT, QAction*) { return false; }

// Without a document there is no one to hear the event, and it is dropped.
void CPackObjectSelectView::CPage::Raise(Event& event)
{
    if (m_document)
        m_document->FireEvent(event);
}

// ---- view ----

CPackObjectSelectView::CPackObjectSelectView(const DocumentPtr& document, QWidget* parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("CPackObjectSelectView"));
}

CPackObjectSelectView::~CPackObjectSelectView()
{
    // The pages are children and leave their event sources when they go.
}

bool CPackObjectSelectView::Create()
{
    if (m_document)
        m_document->Advise(this);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setProperty("controlId", int(IDC_TABS));
    // The order must follow the Tab enumerators, since the index of a tab is used directly as the
    // index into m_pages.
    for (UINT text : {IDS_SUBJECTS, IDS_FOLDER_SUBJECTS, IDS_FOLDERS, IDS_FAMILIES})
        m_tabs->addTab(QLatin1Char(' ') + LoadString(text) + QLatin1Char(' '));
    m_pages[SubjectsTab] = new CPackObjectSelectItemsPage(m_document);
    m_pages[FolderSubjectsTab] = new CPackObjectSelectFolderItemsPage(m_document);
    m_pages[FoldersTab] = new CPackObjectSelectFoldersPage(m_document);
    m_pages[FamiliesTab] = new CPackObjectSelectFamiliesPage(m_document);
    // The pages get control ids 1 to 4, one above their tab index.
    for (int i = 0; i < kTabCount; ++i) {
        if (!m_pages[std::size_t(i)]->Create(this, i + 1))
            return false;
    }
    m_tabs->setCurrentIndex(SubjectsTab);
    // Connected only after the tabs are filled and the first one is selected, so making the view
    // does not run OnTabChanged and activates no page.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int) { OnTabChanged(); });
    m_pageArea = DialogRect(kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight);
    // m_tooSmall starts out true but counts only together with m_laidOut, which is still false
    // here, so the subjects page is shown.
    ShowCurrentPage();
    return true;
}

QSize CPackObjectSelectView::TemplateSize() const
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    return QSize(DialogUnitsToPixelsX(kTemplateWidth, base), DialogUnitsToPixelsY(kTemplateHeight, base));
}

// Null before Create, when CurrentTab answers -1, so callers have to test the result.
CPackObjectSelectView::CPage* CPackObjectSelectView::CurrentPage() const
{
    const int tab = CurrentTab();
    return tab >= 0 && tab < kTabCount ? m_pages[std::size_t(tab)] : nullptr;
}

int CPackObjectSelectView::CurrentTab() const { return m_tabs ? m_tabs->currentIndex() : -1; }

void CPackObjectSelectView::SelectTab(int tab)
{
    if (m_tabs && tab >= 0 && tab < kTabCount && tab != m_tabs->currentIndex())
        m_tabs->setCurrentIndex(tab); // the tab bar's signal runs the tab change
}

// The old page is deactivated before the new one is activated, so two pages are never active at
// once during the change.
void CPackObjectSelectView::OnTabChanged()
{
    // The signal tells only the new index, so the page being left is found by its active state.
    for (CPage* page : m_pages) {
        if (page && page->IsActive())
            page->SetActive(false);
    }
    if (CPage* current = CurrentPage())
        current->SetActive(true);
    ShowCurrentPage();
}

void CPackObjectSelectView::ShowCurrentPage()
{
    CPage* current = CurrentPage();
    for (CPage* page : m_pages) {
        if (page)
            page->setVisible(page == current && !(m_tooSmall && m_laidOut));
    }
}

// Only the page under the current tab follows the view's state; the pages behind the other tabs
// are left alone.
void CPackObjectSelectView::OnActiveChanged(bool active)
{
    if (CPage* current = CurrentPage())
        current->SetActive(active);
}

// Pages behind other tabs are asked too, not just the visible one. The first page that answers
// true ends the search, so the order decides when two pages know the same command.
bool CPackObjectSelectView::OnCmdMsg(UINT id)
{
    for (Tab tab : {SubjectsTab, FolderSubjectsTab, FoldersTab, FamiliesTab}) {
        if (CPage* page = GetPage(tab); page && page->OnCmdMsg(id))
            return true;
    }
    return false;
}

// Asks in the same order as OnCmdMsg, so the state comes from the page that would be offered the
// command first.
bool CPackObjectSelectView::OnUpdateCommand(UINT id, QAction* action)
{
    for (Tab tab : {SubjectsTab, FolderSubjectsTab, FoldersTab, FamiliesTab}) {
        if (CPage* page = GetPage(tab); page && page->OnUpdateCommand(id, action))
            return true;
    }
    return false;
}

// Brings the tab that fits the type of the selected objects to the front, but only while the view
// is active. A selection of folders, for instance, goes through SelectTab(FoldersTab) to the tab
// bar's signal and on to OnTabChanged.
void CPackObjectSelectView::OnEvent(EventSource*, Event* event)
{
    auto* select = dynamic_cast<PackObjectSelectEvent*>(event);
    if (!select || !IsActive())
        return;
    // Any other kind of selection keeps OT_NONE, which falls to the default case and leaves the
    // tab as it is.
    std::int32_t type = OT_NONE;
    if (select->kind == PackObjectSelectEvent::OneObject)
        type = select->objectType;
    else if (select->kind == PackObjectSelectEvent::SeveralObjects)
        type = select->listType;
    switch (type) {
    case OT_FOLDER:
        SelectTab(FoldersTab);
        break;
    case OT_SUBJECT:
        SelectTab(SubjectsTab);
        break;
    case OT_FAMILY:
        SelectTab(FamiliesTab);
        break;
    default:
        break;
    }
}

void CPackObjectSelectView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ApplyLayout();
}

void CPackObjectSelectView::ApplyLayout()
{
    // A resize can come before Create, when m_pages still holds null pointers that the loops below
    // would use unchecked.
    if (!m_tabs)
        return;
    const QSize form = TemplateSize();
    const QSize growth(width() - form.width(), height() - form.height());
    const QRect tabs = Grown(DialogRect(kTabsLeft, kTabsTop, kTabsWidth, kTabsHeight), growth);
    if (!m_laidOut) {
        // The first resize records the form; the controls stand where it puts them.
        m_laidOut = true;
        m_pageArea = DialogRect(kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight);
        // The bar leaves the same margin right as left, and its height comes from its own size
        // hint, not from the form's rectangle.
        m_tabs->setGeometry(tabs.left(), tabs.top(), std::max(0, form.width() - 2 * tabs.left()), m_tabs->sizeHint().height());
    } else {
        // The width may not fall below the form's, but the height may lose a quarter: with a form
        // 260 pixels high, 195 is still enough and 194 is too small.
        m_tooSmall = width() < form.width() || height() < form.height() * 3 / 4;
        if (m_tooSmall) {
            if (m_tabs->isEnabled())
                m_tabs->hide();
            for (CPage* page : m_pages)
                page->hide();
        } else {
            if (m_tabs->isEnabled())
                m_tabs->show();
            m_tabs->setGeometry(tabs.left(), tabs.top(), tabs.width(), m_tabs->sizeHint().height());
            m_pageArea = Grown(DialogRect(kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight), growth);
            ShowCurrentPage();
        }
    }
    // Hidden pages are placed as well, so a tab change only has to switch visibility.
    for (CPage* page : m_pages)
        page->setGeometry(m_pageArea);
    // The hint appears or goes with m_tooSmall, so the view itself must be painted again.
    update();
}

void CPackObjectSelectView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_tooSmall || !m_laidOut)
        return;
    QPainter painter(this);
    QFont hint(QStringLiteral("MS Shell Dlg 2"));
    hint.setWeight(QFont::Normal);
    // The height follows the dialog font's base units; the lower bound keeps it above zero, which
    // setPixelSize does not accept.
    hint.setPixelSize(std::max(1, DialogUnitsToPixelsY(7, GetDialogBaseUnits())));
    painter.setFont(hint);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, LoadString(IDS_ENLARGE));
}
