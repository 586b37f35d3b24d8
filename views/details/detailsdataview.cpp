// The tabbed data view of the Details mode.
#include "views/details/detailsdataview.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "core/randomkey.h"
#include "core/textconv.h"
#include "document/documentevents.h"
#include "document/ordersfilter.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "platform/ui/userinterface.h"
#include "views/details/detailscommands.h"
#include "views/details/detailscustomerctl.h"
#include "views/details/detailsoptions.h"
#include "views/match/matchviewevents.h"
#include "views/details/detailsdatafamiliespage.h"
#include "views/details/detailsdatafolderspage.h"
#include "views/details/detailsdataitemspage.h"

#include <QAction>
#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

// Builds a pane with a search box, a tab bar, three pages and a customer row, and passes calls
// from outside on to the pages. Create makes the controls and pages and has to succeed before the
// pane is used. The tab index picks the current page from the page list, and activation,
// visibility and command routing all start from that page. The chosen customer is held once in
// m_customer and copied to the pages and the customer box, so each change has to reach all three.
// Events from the program and the document arrive in OnEvent.
TextSet ParseTagList(const QString& text)
{
    TextSet tags;
    QString line = text;
    while (!line.isEmpty()) {
        // The call takes the piece off the front of line, which is what ends the loop. Empty
        // pieces are dropped and the set merges repeats, so "a;;b;a" gives the two tags a and b.
        const QString tag = SplitDelimitedField(&line, QLatin1Char(';'));
        if (!tag.isEmpty())
            tags.insert(tag);
    }
    return tags;
}

// The pieces come out in the set's order, not in the order they were typed. An empty set gives an
// empty text.
QString JoinTagList(const TextSet& tags)
{
    QStringList parts;
    for (const QString& tag : tags)
        parts << tag;
    return parts.join(QLatin1Char(';'));
}

namespace {

const StringTableRegistration kDetailsdataviewStrings{
    {1280, "Enlarge to view contents."},
};

// A button's failure is reported; the view stays as it was.
template <typename F>
void RunCustomerCommand(F&& work)
{
    // Qt does not support exceptions thrown out of a slot into its event loop, so they have to
    // stop here. Anything not derived from std::exception still passes through.
    try {
        work();
    } catch (const std::exception& e) {
        ReportStdException(e);
    }
}

} // namespace

// Makes no controls. Until Create runs, the control pointers are null and the page list is empty,
// which CurrentPage, ApplyLayout and UpdateCustomerButtons check for.
CDetailsDataView::CDetailsDataView(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("CDetailsDataView"));
}

CDetailsDataView::~CDetailsDataView()
{
    // The pages are children; they leave their sources themselves.
}

// Meant to run once. When a page cannot be made it returns false before any signal is connected
// and before the view is advised of events.
bool CDetailsDataView::Create()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Search:"), this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    searchRow->addWidget(m_search, 1);
    m_clearSearch = new QToolButton(this);
    m_clearSearch->setObjectName(QStringLiteral("clearSearch"));
    m_clearSearch->setText(QStringLiteral("x"));
    searchRow->addWidget(m_clearSearch);
    layout->addLayout(searchRow);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(QStringLiteral(" Subjects "));
    m_tabs->addTab(QStringLiteral(" Families "));
    m_tabs->addTab(QStringLiteral(" Folders "));
    layout->addWidget(m_tabs);
    // A QTabBar draws tabs but holds no pages. The pages share this one area, and since a layout
    // gives hidden widgets no room, the visible page fills it.
    m_pageArea = new QWidget(this);
    auto* pages = new QVBoxLayout(m_pageArea);
    pages->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pageArea, 1);
    auto* customerGroup = new QGroupBox(QStringLiteral("Customer (for subsequent orders)"), this);
    auto* customerRow = new QHBoxLayout(customerGroup);
    m_newCustomer = new QPushButton(QStringLiteral("New"), customerGroup);
    m_newCustomer->setObjectName(QStringLiteral("newCustomer"));
    m_customerCtl = new CCustomerCtl(customerGroup);
    m_editCustomer = new QPushButton(QStringLiteral("Edit"), customerGroup);
    m_editCustomer->setObjectName(QStringLiteral("editCustomer"));
    m_clearCustomer = new QPushButton(QStringLiteral("Clear"), customerGroup);
    m_clearCustomer->setObjectName(QStringLiteral("clearCustomer"));
    customerRow->addWidget(m_newCustomer);
    customerRow->addWidget(m_customerCtl, 1);
    customerRow->addWidget(m_editCustomer);
    customerRow->addWidget(m_clearCustomer);
    layout->addWidget(customerGroup);

    // The order has to match the tabs added above, because CurrentPage uses the tab index as an
    // index into m_pages: tab 1, " Families ", is m_pages[1].
    CPage* created[] = {new CDetailsDataItemsPage(this, m_document), new CDetailsDataFamiliesPage(this, m_document),
                        new CDetailsDataFoldersPage(this, m_document)};
    int id = 1;
    for (CPage* page : created) {
        if (!page->CreatePage(m_pageArea, id++))
            return false;
        // Adding the page to the layout also makes it a child of m_pageArea. It stays hidden until
        // OnTabChanged picks the page to show.
        pages->addWidget(page);
        page->hide();
        m_pages.push_back(page);
    }
    // Connected after the pages exist. The tab bar already reported a current tab when its first
    // tab was added, at a time when there was no page to switch to.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { OnSearchChanged(text); });
    connect(m_clearSearch, &QToolButton::clicked, this, [this] { ClearSearch(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int) { OnTabChanged(); });
    connect(m_newCustomer, &QPushButton::clicked, this, [this] { RunCustomerCommand([this] { NewCustomer(); }); });
    connect(m_editCustomer, &QPushButton::clicked, this, [this] { RunCustomerCommand([this] { EditCustomer(); }); });
    connect(m_clearCustomer, &QPushButton::clicked, this, [this] { ClearCustomer(); });
    // The program and the document both report to the same OnEvent, which tells events apart by
    // type and not by source.
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    // The view may be made smaller than its controls need: it then shows a hint instead.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // Measured while all the controls are visible, as a layout leaves hidden widgets out of its
    // minimum. Measured after ApplyLayout had hidden them, the limit would come out too small.
    m_contentSize = layout->minimumSize();
    // Direct children only: the pages now belong to m_pageArea, and ApplyLayout sets their
    // visibility by a rule of their own.
    m_controls = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    m_tabs->setCurrentIndex(0);
    // Called by hand because tab 0 is already current, so setting it again sends no signal and no
    // page would be shown.
    OnTabChanged();
    UpdateCustomerButtons();
    return true;
}

// The full width is required but only three quarters of the height. Controls that need 300 by 200
// give a limit of 300 by 150.
QSize CDetailsDataView::MinimumContentSize() const
{
    return QSize(m_contentSize.width(), m_contentSize.height() * 3 / 4);
}

// Lets the surrounding layout shrink the view below what its controls need; ApplyLayout then
// switches to the hint.
QSize CDetailsDataView::minimumSizeHint() const
{
    return QSize(0, 0);
}

void CDetailsDataView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ApplyLayout();
}

// Switches between the controls and the hint. With a limit of 300 by 150, a view 299 wide or 149
// high is too small, while one of exactly 300 by 150 is not. Before Create has collected the
// controls it does nothing.
void CDetailsDataView::ApplyLayout()
{
    if (m_controls.isEmpty())
        return;
    const QSize least = MinimumContentSize();
    const bool tooSmall = width() < least.width() || height() < least.height();
    // Resize events come in quick succession, and visibility needs work only when the limit is
    // crossed.
    if (tooSmall == m_tooSmall)
        return;
    m_tooSmall = tooSmall;
    // Disabled controls keep their state, as the pages other than the current one stay hidden.
    for (QWidget* control : m_controls) {
        if (control->isEnabled())
            control->setVisible(!tooSmall);
    }
    // The same rule as in OnTabChanged: a page shows when it is current and the view is large
    // enough. Change both together.
    CPage* current = CurrentPage();
    for (CPage* page : m_pages)
        page->setVisible(!tooSmall && page == current);
    // The hint is painted by the view itself, so it needs a repaint to appear or to go away.
    update();
}

void CDetailsDataView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_tooSmall)
        return;
    QPainter painter(this);
    QFont hint = font();
    hint.setWeight(QFont::Normal);
    // Seven vertical dialog units turned into pixels, with at least 1 because QFont does not
    // accept a pixel size of zero.
    hint.setPixelSize(std::max(1, DialogUnitsToPixelsY(7, GetDialogBaseUnits())));
    painter.setFont(hint);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, LoadString(1280));
}

// Null before Create, when no tab is current (index -1), and when the index lies beyond the pages
// made so far. Callers have to check for it.
CDetailsDataView::CPage* CDetailsDataView::CurrentPage() const
{
    const int index = m_tabs ? m_tabs->currentIndex() : -1;
    return index >= 0 && index < int(m_pages.size()) ? m_pages[std::size_t(index)] : nullptr;
}

// Deactivates the other pages before it activates the current one, so that two pages are not
// active at once, and changes visibility last.
void CDetailsDataView::OnTabChanged()
{
    CPage* current = CurrentPage();
    for (CPage* page : m_pages) {
        if (auto* active = dynamic_cast<CActive*>(page); active && page != current)
            active->SetActive(false);
    }
    // In an inactive view the page is shown but not activated; OnActiveChanged does that once the
    // view becomes active. OnPageActivated follows SetActive here and there, and is skipped for a
    // page that is not a CActive.
    if (auto* active = dynamic_cast<CActive*>(current); active && IsActive()) {
        active->SetActive(true);
        current->OnPageActivated();
    }
    for (CPage* page : m_pages)
        page->setVisible(page == current && !m_tooSmall);
}

void CDetailsDataView::OnActiveChanged(bool active)
{
    if (active) {
        // A page that is already active is left alone, so OnPageActivated does not run a second
        // time for the same activation.
        if (auto* page = dynamic_cast<CActive*>(CurrentPage()); page && !page->IsActive()) {
            page->SetActive(true);
            CurrentPage()->OnPageActivated();
        }
        return;
    }
    // On leaving, the pages are deactivated first; then an open document is told to process its
    // pre-orders.
    for (CPage* page : m_pages) {
        if (auto* a = dynamic_cast<CActive*>(page))
            a->SetActive(false);
    }
    if (m_document && m_document->IsOpen())
        m_document->ProcessPreOrders(false);
}

// Hidden pages get the filter too, so it already applies when the user changes tabs.
void CDetailsDataView::OnSearchChanged(const QString& text)
{
    for (CPage* page : m_pages)
        page->SetFilterText(text);
}

void CDetailsDataView::ClearSearch()
{
    // Clearing a box that holds text sends textChanged and so reaches the pages through
    // OnSearchChanged. An empty box sends nothing, which is why the loop below resets the filters
    // in any case.
    m_search->clear();
    for (CPage* page : m_pages)
        page->SetFilterText(QString());
}

// This and the similar calls down to SelectFolder reach hidden pages as well. OnTabChanged replays
// none of them, so a page left out here would show old contents when its tab is chosen. With no
// pages made they do nothing.
void CDetailsDataView::ShowAll()
{
    for (CPage* page : m_pages)
        page->ShowAll();
}

void CDetailsDataView::ShowNothing()
{
    for (CPage* page : m_pages)
        page->ShowNothing();
}

void CDetailsDataView::ShowWithoutFolder()
{
    for (CPage* page : m_pages)
        page->ShowWithoutFolder();
}

void CDetailsDataView::ShowFolder(const CObjectID& folder)
{
    for (CPage* page : m_pages)
        page->ShowFolder(folder);
}

void CDetailsDataView::ShowSingle(const CObjectID& key)
{
    for (CPage* page : m_pages)
        page->ShowSingle(key);
}

void CDetailsDataView::AssociateFoldersWithFaces()
{
    for (CPage* page : m_pages)
        page->AssociateFoldersWithFaces();
}

void CDetailsDataView::AssociateFamiliesWithFaces()
{
    for (CPage* page : m_pages)
        page->AssociateFamiliesWithFaces();
}

void CDetailsDataView::SelectObject(const CObjectID& key)
{
    for (CPage* page : m_pages)
        page->SelectObject(key);
}

void CDetailsDataView::SelectFamily(const CObjectID& family)
{
    for (CPage* page : m_pages)
        page->SelectFamily(family);
}

void CDetailsDataView::SelectFolder(const CObjectID& folder)
{
    for (CPage* page : m_pages)
        page->SelectFolder(folder);
}

// The first taker ends the search, so a page can take over a command the view also knows. False
// means that nobody took it or that it cannot run now, for example Edit with no customer chosen.
bool CDetailsDataView::OnCmdMsg(UINT id)
{
    CPage* current = CurrentPage();
    if (current && current->OnCmdMsg(id))
        return true;
    // The current page has already declined and is passed over, so it is not offered the command
    // twice.
    for (CPage* page : m_pages) {
        if (page != current && page->OnCmdMsg(id))
            return true;
    }
    const bool open = m_document && m_document->IsOpen();
    switch (id) {
    case DetailsCmd::NewCustomer:
        if (!open)
            return false;
        NewCustomer();
        return true;
    case DetailsCmd::EditCustomer:
        if (!open || m_customer.IsEmpty())
            return false;
        EditCustomer();
        return true;
    case DetailsCmd::ClearCustomer:
        if (!open || m_customer.IsEmpty())
            return false;
        ClearCustomer();
        return true;
    // Needs no open document, since it flips an option. CreateCustomerForOrder reads that option
    // to decide whether to open the edit dialog.
    case DetailsCmd::OpenCustomerWindow:
        *DetailsOptions::Get().openCustomerEdit = !*DetailsOptions::Get().openCustomerEdit;
        UpdateCustomerButtons();
        return true;
    case DetailsCmd::ProcessRawOrders:
        if (!open || !m_document->IsDatabase())
            return false;
        // The true that follows means the command was taken, not that pack queues were built: the
        // user can still answer No inside.
        RunCommand([this] { ProcessRawOrders(); });
        return true;
    case DetailsCmd::UnprocessRawOrders:
        if (!open || !m_document->IsDatabase())
            return false;
        RunCommand([this] { UnprocessRawOrders(); });
        return true;
    default:
        return false;
    }
}

// Asks in the same order as OnCmdMsg, so the one that sets the action's state is the one expected
// to run the command. Here true means the command is known, even when the action ends up disabled.
// Keep the conditions in step with OnCmdMsg.
bool CDetailsDataView::OnUpdateCommand(UINT id, QAction* action)
{
    CPage* current = CurrentPage();
    if (current && current->OnUpdateCommand(id, action))
        return true;
    for (CPage* page : m_pages) {
        if (page != current && page->OnUpdateCommand(id, action))
            return true;
    }
    const bool open = m_document && m_document->IsOpen();
    switch (id) {
    case DetailsCmd::NewCustomer:
        action->setEnabled(open);
        return true;
    case DetailsCmd::EditCustomer:
    case DetailsCmd::ClearCustomer:
        action->setEnabled(open && !m_customer.IsEmpty());
        return true;
    case DetailsCmd::OpenCustomerWindow:
        action->setEnabled(true);
        // Has to be made checkable first, as an action that is not checkable cannot show a check
        // mark.
        action->setCheckable(true);
        action->setChecked(*DetailsOptions::Get().openCustomerEdit);
        return true;
    case DetailsCmd::ProcessRawOrders:
    case DetailsCmd::UnprocessRawOrders:
        // The test of open comes first because it also covers a null document, which must not be
        // asked whether it is a database.
        action->setEnabled(open && m_document->IsDatabase());
        return true;
    default:
        return false;
    }
}

void CDetailsDataView::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        UpdateCustomerButtons();
    } else if (dynamic_cast<FileClosingEvent*>(event)) {
        // The customer id belongs to the document being closed, so it must not stay in the view or
        // on the pages.
        ClearCustomer();
    } else if (auto* scan = dynamic_cast<BCCustomerEvent*>(event)) {
        // A scan is ignored while another view is in use. The command runs at once, and an
        // exception from it is reported here rather than thrown back to the event's sender.
        if (IsActive())
            RunCustomerCommand([this, text = scan->text] { EnterCustomerOrderNumber(text); });
    }
}

// Has to follow each change of m_customer, or the pages keep working with the previous customer.
// An empty id means no customer.
void CDetailsDataView::SetCustomerOnPages(const CObjectID& customer)
{
    for (CPage* page : m_pages)
        page->SetCurrentCustomer(customer);
}

void CDetailsDataView::UpdateCustomerButtons()
{
    // The three buttons are made together in Create, so testing one is enough.
    if (!m_newCustomer)
        return;
    const bool open = m_document && m_document->IsOpen();
    m_newCustomer->setEnabled(open);
    m_editCustomer->setEnabled(open && !m_customer.IsEmpty());
    m_clearCustomer->setEnabled(open && !m_customer.IsEmpty());
}

// Finds the customer for a scanned number, or creates one when there is none. An invalid number or
// one with several matches gives a message and leaves the current customer as it was.
void CDetailsDataView::EnterCustomerOrderNumber(const QString& text)
{
    if (!m_document || !m_document->IsOpen())
        return;
    // An empty text resets the search instead and keeps the current customer.
    if (text.isEmpty()) {
        ClearSearch();
        return;
    }
    // "AB12CD34" passes; "ab12cd34" fails on its small letters and "AB12CD3" on its length. The
    // ranges are plain ASCII, so accented capitals fail too.
    bool valid = text.size() == 8;
    for (QChar c : text)
        valid = valid && ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')));
    if (!valid) {
        AfxMessageBox(QStringLiteral("Invalid customer order number: ") + text +
                          QStringLiteral("\n\nIt must be 8 characters long, capital letters or numbers only."),
                      MB_OK);
        return;
    }
    // Every customer of that user name is looked at: more than one is an error the user must see.
    const QString username = QStringLiteral("Order#") + text;
    CObjectIDList found;
    for (const CObjectID& id : m_document->GetCustomers()) {
        if (m_document->GetCustomer(id).Username == username)
            found.append(id);
    }
    if (found.size() > 1) {
        AfxMessageBox(QStringLiteral("Customer order number ") + text + QStringLiteral(" exists for multiple customers!"), MB_OK);
    } else if (found.size() == 1) {
        m_customer = found.first();
        const CCustomer record = m_document->GetCustomer(m_customer);
        SetCustomerOnPages(m_customer);
        // "Order#AB12CD34" has its "#" at index 5, so the text from index 6, "AB12CD34", is shown.
        // When the type test fails or there is no "#", the box gets an empty number.
        const int hash = record.Username.indexOf(QLatin1Char('#'));
        m_customerCtl->SetCustomer(record.ObjectTypeFromKey(true) == 9 && hash >= 0 ? record.Username.mid(hash + 1) : QString(), record);
    } else {
        CreateCustomerForOrder(text);
    }
    UpdateCustomerButtons();
}

// Uses the document without a check, so it has to be open; EnterCustomerOrderNumber and
// NewCustomer test that first. They also refresh the buttons afterwards, which this method does
// not do.
void CDetailsDataView::CreateCustomerForOrder(const QString& orderNumber)
{
    CCustomer record;
    // With the option off, the customer is added without asking and holds just the key and user
    // name set below. Cancelling the dialog adds nothing and keeps the current customer.
    if (*DetailsOptions::Get().openCustomerEdit) {
        if (!GetUserInterface().EditCustomer(record, this))
            return;
        // An e-mail address or a phone number alone makes no customer.
        bool any = false;
        for (int field : {CCustomer::FieldCustomerKey, CCustomer::FieldUsername, CCustomer::FieldLastname,
                          CCustomer::FieldFirstname, CCustomer::FieldAddress, CCustomer::FieldCity, CCustomer::FieldState,
                          CCustomer::FieldPostal, CCustomer::FieldCountry, CCustomer::FieldCountryCode, CCustomer::FieldNotes})
            any = any || !record[field].isEmpty();
        if (!any)
            return;
    }
    // Set after the dialog, so these replace whatever was entered there. The "Order#" prefix has
    // to match the one EnterCustomerOrderNumber searches for, or the next scan of this number
    // would not find the customer.
    record.CustomerKey = MakeRandomKey();
    record.Username = QStringLiteral("Order#") + orderNumber;
    m_customer = m_document->AddCustomer(record);
    SetCustomerOnPages(m_customer);
    m_customerCtl->SetCustomer(orderNumber, record);
}

// Takes a fresh random key as the order number, then follows the same path as a scanned number
// that matches no customer.
void CDetailsDataView::NewCustomer()
{
    if (!m_document || !m_document->IsOpen())
        return;
    CreateCustomerForOrder(MakeRandomKey());
    UpdateCustomerButtons();
}

void CDetailsDataView::EditCustomer()
{
    if (!m_document || !m_document->IsOpen() || m_customer.IsEmpty())
        return;
    // The dialog edits a copy, so cancelling leaves the document unchanged.
    CCustomer record = m_document->GetCustomer(m_customer);
    if (!GetUserInterface().EditCustomer(record, this))
        return;
    m_document->UpdateCustomer(m_customer, record);
    // The number already in the box is passed back, so editing the record does not change the
    // order number shown.
    m_customerCtl->SetCustomer(m_customerCtl->OrderNumber(), record);
    UpdateCustomerButtons();
}

// Drops the choice only; the customer record stays in the document. m_customer is emptied before
// the buttons are updated, since Edit and Clear are enabled by it.
void CDetailsDataView::ClearCustomer()
{
    if (m_customerCtl)
        m_customerCtl->SetCustomer(QString(), CCustomer());
    m_customer = CObjectID();
    SetCustomerOnPages(CObjectID());
    UpdateCustomerButtons();
}

void CDetailsDataView::ProcessRawOrders()
{
    if (!m_document || !m_document->IsOpen() || !m_document->IsDatabase())
        return;
    // The details view builds the default set's pre-orders only.
    m_document->BuildOrdersFromPreOrders(CObjectID());
    // The orders are already built at this point. Answering No skips the pack queues and undoes
    // nothing.
    if (AfxMessageBox(QStringLiteral("Do you want to build pack queues now?"), MB_YESNO) != IDYES)
        return;
    // The pack queues of the orders: of the order set the orders filter chose, else of every set.
    const DetailsOptions& options = DetailsOptions::Get();
    // Any other filter value, paper orders included, takes the second branch and loads the queues
    // for every set.
    if (*options.ordersFilter == OrdersFilter::OfPreOrderSet)
        m_document->LoadPackQueues(nullptr,
                                   OrdersFilter(OrdersFilter::OfPreOrderSet, CObjectID(*options.ordersFilterSet),
                                                OrdersFilter::DefaultQueue, QString()),
                                   true);
    else
        m_document->LoadPackQueues(nullptr,
                                   OrdersFilter(OrdersFilter::EveryOrder, CObjectID(QStringLiteral("*")),
                                                OrdersFilter::DefaultQueue, QString()),
                                   true);
}

// The orders filter decides what is undone: values 0 and 1 give the set id "*", value 2 gives the
// one set chosen in the filter, and any other value ends the method with nothing changed.
void CDetailsDataView::UnprocessRawOrders()
{
    if (!m_document || !m_document->IsOpen() || !m_document->IsDatabase())
        return;
    if (AfxMessageBox(QStringLiteral("Are you really sure you want to unprocess raw orders?"), MB_YESNO) != IDYES)
        return;
    const DetailsOptions& options = DetailsOptions::Get();
    CObjectID set;
    switch (*options.ordersFilter) {
    case 0: // all orders
    case 1: // paper orders
        set = CObjectID(QStringLiteral("*"));
        break;
    case 2: // from an order set
        set = CObjectID(*options.ordersFilterSet);
        break;
    default:
        // Online orders and those of the front end were never built from raw orders here.
        return;
    }
    m_document->UnprocessPreOrders(set);
}
