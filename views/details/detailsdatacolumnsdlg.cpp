// The column layout dialog: moving keeps the selection one block in its former order.
#include "views/details/detailsdatacolumnsdlg.h"

#include "views/details/detailsdatapage.h"
#include "views/common/programresources.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Lets the user reorder and tick the columns of the details data pages. The constructor turns the
// stored layout into list rows, taking names, tool tips and fonts from a fixed table, and each row
// carries its column number as the item type. The up and down buttons rearrange the rows
// themselves, so the list is the only working copy of the layout. accept reads it back from top to
// bottom and stores it; Cancel leaves the stored layout alone. reset keeps the two buttons in step
// with the selection.
struct DetailsColumnInfo {
    int column;
    const char* name;
    const char* toolTip;
    bool bold;
    bool italic;
};

// The column number is the key shared with the stored layout, so it has to stay the same for a
// column. The order of this table does not set the order of the rows, which comes from the layout.
const DetailsColumnInfo kColumns[] = {
    {1, "Folder", "Forlder name", true, false},
    {2, "Image", "Matched primary image name; matched indicator", true, false},
    {3, "Key", "The key", true, false},
    {4, "Unique field", "The unique field", true, false},
    {5, "First name field", "The first name field", true, false},
    {6, "Last name field", "The last name field", true, false},
    {7, "Middle name field*", "The middle name field (if defined)", false, false},
    {8, "E-mail field*", "The e-mail field (if defined)", false, false},
    {9, "Height field*", "The height field (if defined)", false, false},
    {10, "Common fields", "The remaining common (global) fields (if any)", false, true},
    {11, "Job-specific fields", "The remaining job-specific fields (if any)", false, true},
    {12, "Label", "The label", true, false},
    {13, "Family sort order", "The family subject sort order", true, false},
    {14, "Paper orders", "The paper orders", true, false},
    {15, "Paper paid", "The paper order paid", true, false},
    {16, "Paper comment", "The paper order comment", true, false},
    {17, "Downloaded pre-orders", "The Zep downloaded pre-orders", true, false},
    {18, "Downloaded Zorediz orders", "The Zep downloaded Zorediz orders", true, false},
    {19, "Sort field*", "The sort field (if defined)", false, false},
    {20, "Tags", "Tags (folders/family only)", true, false},
    {21, "Created at", "When the entity was created", true, false},
    {22, "Created by", "Who/where created the entity", true, false},
};

// Returns null for a number that is not in the table, which the caller has to check.
const DetailsColumnInfo* FindColumn(int column)
{
    for (const DetailsColumnInfo& info : kColumns)
        if (info.column == column)
            return &info;
    return nullptr;
}

// selectedItems() promises no row order, while both moves depend on one, so the items are sorted
// by their present row.
QList<QListWidgetItem*> SortedByRow(QListWidget* list, QList<QListWidgetItem*> items, bool ascending)
{
    std::sort(items.begin(), items.end(), [list, ascending](QListWidgetItem* a, QListWidgetItem* b) {
        return ascending ? list->row(a) < list->row(b) : list->row(a) > list->row(b);
    });
    return items;
}

} // namespace

DetailsDataColumnsDlg::DetailsDataColumnsDlg(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("columns"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    row->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    m_up = new QPushButton(this);
    m_up->setObjectName(QStringLiteral("up"));
    m_up->setIcon(QIcon(LoadPngResource(QStringLiteral("ArrowUp"))));
    m_down = new QPushButton(this);
    m_down->setObjectName(QStringLiteral("down"));
    m_down->setIcon(QIcon(LoadPngResource(QStringLiteral("ArrowDown"))));
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    row->addLayout(buttons);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("* special field, if defined"), this));
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(box);

    for (const auto& entry : GetDetailsColumnLayout()) {
        const DetailsColumnInfo* info = FindColumn(entry.first);
        // A column number unknown to the table still gets a row, with an empty name, so accept
        // writes it back instead of dropping it from the layout.
        auto* item = new QListWidgetItem(info ? QString::fromUtf8(info->name) : QString(), nullptr, entry.first);
        if (info) {
            item->setToolTip(QString::fromUtf8(info->toolTip));
            QFont font = m_list->font();
            if (info->bold)
                font.setWeight(QFont::Bold);
            font.setItalic(info->italic);
            item->setFont(font);
        }
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.second ? Qt::Checked : Qt::Unchecked);
        m_list->addItem(item);
    }

    connect(m_list, &QListWidget::itemSelectionChanged, this, &DetailsDataColumnsDlg::reset);
    connect(m_up, &QPushButton::clicked, this, &DetailsDataColumnsDlg::moveUp);
    connect(m_down, &QPushButton::clicked, this, &DetailsDataColumnsDlg::moveDown);
    connect(box, &QDialogButtonBox::accepted, this, &DetailsDataColumnsDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    reset();
}

// Up needs a free row above the topmost selected one, and down a free row below the lowest. With
// rows 0 and 3 of 5 selected, up is disabled and down is enabled.
void DetailsDataColumnsDlg::reset()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        m_up->setEnabled(false);
        m_down->setEnabled(false);
        return;
    }
    int first = m_list->count(), last = -1;
    for (QListWidgetItem* item : selected) {
        first = std::min(first, m_list->row(item));
        last = std::max(last, m_list->row(item));
    }
    m_up->setEnabled(first > 0);
    m_down->setEnabled(last + 1 < m_list->count());
}

// Gathers the selected rows into one block that starts one row above the topmost. With C and E
// selected in A B C D E F, first is 2: C goes to row 1 and E to row 2, giving A C E B D F.
void DetailsDataColumnsDlg::moveUp()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* current = m_list->currentItem();
    const QList<QListWidgetItem*> sorted = SortedByRow(m_list, selected, true);
    const int first = m_list->row(sorted.first());
    if (first == 0)
        return;
    // Taking items out and selecting them again would emit itemSelectionChanged for half-finished
    // states; the signals are held back and reset is called once at the end.
    const QSignalBlocker quiet(m_list);
    for (int k = 0; k < sorted.size(); ++k) {
        // Working from the top down keeps the rows already placed where they are, as each further
        // item is taken from below them.
        m_list->takeItem(m_list->row(sorted[k]));
        m_list->insertItem(first - 1 + k, sorted[k]);
    }
    // Taking an item out loses its selection, and setCurrentItem can change the selection too, so
    // the current item is restored first and the block is selected after it.
    m_list->setCurrentItem(current);
    for (QListWidgetItem* item : sorted)
        item->setSelected(true);
    reset();
}

// Mirrors moveUp from the bottom, so the items are sorted in descending order and first() is the
// lowest one. With C and E selected in A B C D E F, last is 4: E goes to row 5, then C to row 4,
// giving A B D F C E.
void DetailsDataColumnsDlg::moveDown()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* current = m_list->currentItem();
    const QList<QListWidgetItem*> sorted = SortedByRow(m_list, selected, false);
    const int last = m_list->row(sorted.first());
    if (last + 1 >= m_list->count())
        return;
    const QSignalBlocker quiet(m_list);
    for (int k = 0; k < sorted.size(); ++k) {
        m_list->takeItem(m_list->row(sorted[k]));
        // The item has just been taken out, so the list is one shorter and last + 1 is at most its
        // end, which insertItem accepts.
        m_list->insertItem(last + 1 - k, sorted[k]);
    }
    m_list->setCurrentItem(current);
    for (QListWidgetItem* item : sorted)
        item->setSelected(true);
    reset();
}

// The layout is stored before the dialog closes, so that the opener finds the new one when exec
// returns. Unticked columns are stored as well, and so keep their place in the order.
void DetailsDataColumnsDlg::accept()
{
    DetailsColumnLayout layout;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        layout.emplace_back(item->type(), item->checkState() == Qt::Checked);
    }
    SetDetailsColumnLayout(layout);
    QDialog::accept();
}
