// CSheetsListCtl: the grid of sheet descriptions, its refresh by sheet id and its notifications.
#include "views/sheets/sheetslistctl.h"

#include "document/thedocument.h"
#include "platform/com/variant.h"

#include <QResizeEvent>
#include <set>

// Sits between the grid and its list: every grid notification passes through PreNotify, which
// turns row selection and double clicks into calls on the list and its owner.
class CSheetsListCtl::CListGrid : public CGridCtrl {
public:
    CListGrid(CSheetsListCtl* list) : CGridCtrl(list), m_list(list) {}

protected:
    bool PreNotify(GridNotify& notify, long* result) override
    {
        switch (notify.code) {
        case GVN_ROWSELCHANGED:
            m_list->OnSelectionChanged(notify.iRow);
            break;
        case GVN_DBLCLK:
            if (m_list->m_owner)
                m_list->m_owner->OnSheetDoubleClicked();
            break;
        default:
            break;
        }
        // The base class gets each notification too, so its own handling goes on whatever was
        // forwarded above.
        return CGridCtrl::PreNotify(notify, result);
    }

private:
    CSheetsListCtl* m_list;
};

CSheetsListCtl::CSheetsListCtl(CSheetsListCtlOwner* owner, bool multiple, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_multiple(multiple), m_grid(new CListGrid(this))
{
    setObjectName(QStringLiteral("CSheetsListCtl"));
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_grid->setProperty("controlId", int(IDC_GRID));
    m_grid->SetRedraw(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleSelection(!multiple);
    m_grid->SetEditable(false);
    m_grid->SetGridLines(1);
    m_grid->SetColumnCount(1);
    // With no fixed rows the sheet rows start at 0; the loops still ask GetFixedRowCount for their
    // first row.
    m_grid->SetFixedRowCount(0);
    m_grid->SetRedraw(true);
}

CSheetsListCtl::~CSheetsListCtl() = default;

CGridCtrl* CSheetsListCtl::Grid() const { return m_grid; }

// The grid is placed by hand, without a layout, so the column width is worked out again on each
// resize. A width of 200 gives a column of 198, and a width of 2 or less gives 1.
void CSheetsListCtl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_grid->setGeometry(0, 0, width(), height());
    // The one column takes the whole width.
    m_grid->SetColumnWidth(0, std::max(1, width() - 2));
}

CObjectID CSheetsListCtl::RowSheet(int row) const
{
    // Refresh stores the id's text as a string variant; a row holding another variant type yields
    // an empty id.
    const Variant value = m_grid->GetRowData(row);
    return value.vt == VT_BSTR ? CObjectID(BstrToQString(value.bstrVal)) : CObjectID();
}

int CSheetsListCtl::RowOf(const CObjectID& sheet) const
{
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
        if (RowSheet(row).Text() == sheet.Text())
            return row;
    return -1;
}

void CSheetsListCtl::Refresh(const DocumentPtr& document)
{
    if (!document)
        return;
    // The set is a work list: ids found in the grid are taken out, so what remains after the loop
    // needs a new row. An id listed twice still gets one row.
    std::set<CObjectID> ids;
    for (const CObjectID& id : document->GetItemSheets())
        ids.insert(id);
    m_grid->SetRedraw(false);
    // The grid tells nobody when a selected row goes; the owner hears it as a selection change.
    bool lostSelected = false;
    // The index moves on only past a kept row, because deleting one brings the next into its
    // place. With rows A, B, C and sheets A, C, D, B goes at index 1, C is then met at index 1,
    // and D is left to insert.
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount();) {
        const CObjectID id = RowSheet(row);
        const auto found = ids.find(id);
        if (found != ids.end()) {
            m_grid->SetItemText(row, 0, document->GetItemSheetDescription(id).Description);
            ids.erase(found);
            ++row;
        } else {
            // The selection has to be read before the row is deleted.
            lostSelected = lostSelected || m_grid->IsRowSelected(row);
            m_grid->DeleteRow(row);
        }
    }
    for (const CObjectID& id : ids) {
        const int row = m_grid->InsertRow(document->GetItemSheetDescription(id).Description);
        m_grid->SetRowData(row, Variant(id.Text()));
    }
    // Sorting comes last because kept rows may have new descriptions as well as new rows having
    // arrived.
    m_grid->SortByColumn(0, true);
    m_grid->SetRedraw(true);
    m_grid->update();
    if (lostSelected)
        OnSelectionChanged(m_grid->GetSelectedRows().empty() ? -1 : *m_grid->GetSelectedRows().begin());
}

bool CSheetsListCtl::Select(const CObjectID& sheet)
{
    const int row = RowOf(sheet);
    if (row < 0)
        return false;
    // The grid reports selection changes through PreNotify, and OnSelectionChanged drops them
    // while this flag is set.
    m_suppress = true;
    m_grid->SetFocusRow(row);
    m_grid->SelectRow(row, true);
    m_suppress = false;
    return true;
}

// Only Select keeps the owner uninformed; rows going away here are news to it.
void CSheetsListCtl::Clear() { m_grid->DeleteNonFixedRows(); }

void CSheetsListCtl::OnSelectionChanged(int row)
{
    // A list made without an owner stays silent.
    if (m_suppress || !m_owner)
        return;
    if (m_multiple) {
        CObjectIDList sheets;
        for (int selected : m_grid->GetSelectedRows())
            sheets.push_back(RowSheet(selected));
        m_owner->OnSheetsSelected(sheets);
    } else {
        m_owner->OnSheetSelected(row >= 0 ? RowSheet(row) : CObjectID());
    }
}
