// The tree property sheet: a tree of page captions, the chosen page with its heading, OK and
// Cancel.
#include "views/controls/treepropsheet.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace TreePropSheet {

CPropertyPage::CPropertyPage(int templateId, const QString& caption, QWidget* parent)
    : QWidget(parent), m_templateId(templateId), m_caption(caption)
{
    setObjectName(QString::number(templateId));
}

void CPropertyPage::EnsureInitialised()
{
    if (m_initialised)
        return;
    // Set before the call, so an OnInitDialog that leads back here doesn't run a second time.
    m_initialised = true;
    OnInitDialog();
}

CTreePropSheet::CTreePropSheet(const QString& caption, QWidget* parent)
    : QDialog(parent), m_tree(new QTreeWidget(this)), m_heading(new QLabel(this)), m_stack(new QStackedWidget(this))
{
    setWindowTitle(caption);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setFixedWidth(140);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    auto* pageSide = new QVBoxLayout;
    pageSide->addWidget(m_heading);
    pageSide->addWidget(m_stack, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addLayout(pageSide, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    // Choosing an item turns the page. The item's top-level index serves as the page index because
    // AddPage appends to the tree and to m_pages together; the item is null when the tree loses
    // its current one.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            SetActivePage(m_tree->indexOfTopLevelItem(item));
    });
}

void CTreePropSheet::SetTreeViewMode(int flags)
{
    m_flags = flags;
    m_heading->setVisible(flags & PageCaption);
    m_tree->setIconSize(flags & TreeImages ? QSize(16, 16) : QSize(0, 0));
}

void CTreePropSheet::AddPage(CPropertyPage* page)
{
    // The stack becomes the parent and so deletes the page with itself. The page is in the stack
    // and in m_pages before its tree item exists, so a selection of that item finds it.
    page->setParent(m_stack);
    m_stack->addWidget(page);
    m_pages.push_back(page);
    m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{page->Caption()}));
}

CPropertyPage* CTreePropSheet::GetPage(int index) const
{
    // An index out of range, including the -1 of an item not found, gives null, which
    // SetActivePage ignores.
    return index >= 0 && index < GetPageCount() ? m_pages[std::size_t(index)] : nullptr;
}

void CTreePropSheet::SetActivePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page || index == m_active)
        return;
    // The page fills its controls before the stack makes it visible.
    page->EnsureInitialised();
    // m_active has to change before the tree does: setCurrentItem signals back into SetActivePage,
    // which then sees the same index and returns.
    m_active = index;
    m_stack->setCurrentWidget(page);
    m_heading->setText(page->Caption());
    QTreeWidgetItem* item = m_tree->topLevelItem(index);
    if (m_tree->currentItem() != item)
        m_tree->setCurrentItem(item);
}

int CTreePropSheet::DoModal()
{
    // A page chosen before the call is kept. In a sheet without pages SetActivePage(0) does
    // nothing and the dialog runs empty.
    if (m_active < 0)
        SetActivePage(0);
    return exec();
}

} // namespace TreePropSheet
