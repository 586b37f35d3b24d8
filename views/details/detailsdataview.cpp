// The tabbed data view of the Details mode.
#include "views/details/detailsdataview.h"

#include "core/textconv.h"
#include "document/thedocument.h"
#include "views/details/detailsdatafamiliespage.h"
#include "views/details/detailsdatafolderspage.h"
#include "views/details/detailsdataitemspage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

TextSet ParseTagList(const QString& text)
{
    TextSet tags;
    QString line = text;
    while (!line.isEmpty()) {
        const QString tag = SplitDelimitedField(&line, QLatin1Char(';'));
        if (!tag.isEmpty())
            tags.insert(tag);
    }
    return tags;
}

QString JoinTagList(const TextSet& tags)
{
    QStringList parts;
    for (const QString& tag : tags)
        parts << tag;
    return parts.join(QLatin1Char(';'));
}

CDetailsDataView::CDetailsDataView(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("CDetailsDataView"));
}

CDetailsDataView::~CDetailsDataView()
{
    // The pages are children; they leave their sources themselves.
}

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
    m_pageArea = new QWidget(this);
    auto* pages = new QVBoxLayout(m_pageArea);
    pages->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pageArea, 1);

    CPage* created[] = {new CDetailsDataItemsPage(this, m_document), new CDetailsDataFamiliesPage(this, m_document),
                        new CDetailsDataFoldersPage(this, m_document)};
    int id = 1;
    for (CPage* page : created) {
        if (!page->CreatePage(m_pageArea, id++))
            return false;
        pages->addWidget(page);
        page->hide();
        m_pages.push_back(page);
    }
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { OnSearchChanged(text); });
    connect(m_clearSearch, &QToolButton::clicked, this, [this] { ClearSearch(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int) { OnTabChanged(); });
    m_tabs->setCurrentIndex(0);
    OnTabChanged();
    return true;
}

CDetailsDataView::CPage* CDetailsDataView::CurrentPage() const
{
    const int index = m_tabs ? m_tabs->currentIndex() : -1;
    return index >= 0 && index < int(m_pages.size()) ? m_pages[std::size_t(index)] : nullptr;
}

void CDetailsDataView::OnTabChanged()
{
    CPage* current = CurrentPage();
    for (CPage* page : m_pages) {
        if (auto* active = dynamic_cast<CActive*>(page); active && page != current)
            active->SetActive(false);
    }
    if (auto* active = dynamic_cast<CActive*>(current); active && IsActive()) {
        active->SetActive(true);
        current->OnPageActivated();
    }
    for (CPage* page : m_pages)
        page->setVisible(page == current);
}

void CDetailsDataView::OnActiveChanged(bool active)
{
    if (active) {
        if (auto* page = dynamic_cast<CActive*>(CurrentPage()); page && !page->IsActive()) {
            page->SetActive(true);
            CurrentPage()->OnPageActivated();
        }
        return;
    }
    for (CPage* page : m_pages) {
        if (auto* a = dynamic_cast<CActive*>(page))
            a->SetActive(false);
    }
    if (m_document && m_document->IsOpen())
        m_document->ProcessPreOrders(false);
}

void CDetailsDataView::OnSearchChanged(const QString& text)
{
    for (CPage* page : m_pages)
        page->SetFilterText(text);
}

void CDetailsDataView::ClearSearch()
{
    m_search->clear();
    for (CPage* page : m_pages)
        page->SetFilterText(QString());
}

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

bool CDetailsDataView::OnCmdMsg(UINT id)
{
    CPage* current = CurrentPage();
    if (current && current->OnCmdMsg(id))
        return true;
    for (CPage* page : m_pages) {
        if (page != current && page->OnCmdMsg(id))
            return true;
    }
    return false;
}

bool CDetailsDataView::OnUpdateCommand(UINT id, QAction* action)
{
    CPage* current = CurrentPage();
    if (current && current->OnUpdateCommand(id, action))
        return true;
    for (CPage* page : m_pages) {
        if (page != current && page->OnUpdateCommand(id, action))
            return true;
    }
    return false;
}
