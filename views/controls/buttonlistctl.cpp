// CButtonListCtl: set-up, entries, the key map and the notifications routed to the owner.
#include "views/controls/buttonlistctl.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/windowclass.h"

int CButtonListCtl::EntryFontHeight() { return int(GetDialogBaseUnits().height * 7.5 / 8); }
int CButtonListCtl::EntryRowHeight() { return GetDialogBaseUnits().height * 11 / 8; }

CButtonListCtl::CButtonListCtl(CButtonListCtlOwner* owner, QWidget* parent) : CGridCtrl(parent), m_owner(owner)
{
    SetEditable(false);
    SetListMode(true);
    SetSingleSelection(true);
    SetGridLines(GVL_HORZ);
    SetNoFocusFrame(true);
    SetHeaderSort(false);
    SetFixedRowCount(0);
    SetFixedColumnCount(0);
    SetColumnCount(1);
    GridItem item = GetColumnItem(0);
    QFont font = GetGridFont();
    font.setWeight(QFont::Bold);
    font.setPixelSize(EntryFontHeight());
    item.mask |= GVIF_FONT | GVIF_FORMAT;
    item.font = font;
    item.nFormat = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    SetColumnItem(0, item);
    SetStretchColumn(0);
    SetDefaultRowHeight(EntryRowHeight());
}

bool CButtonListCtl::RegisterClass()
{
    if (IsWindowClassNameRegistered(QStringLiteral("zorButtonListCtl")))
        return true;
    if (!IsWindowClassNameRegistered(QStringLiteral("plenthGridCtl")))
        return false;
    return RegisterWindowClassName(QStringLiteral("zorButtonListCtl"));
}

bool CButtonListCtl::SubclassDlgItem(UINT id, QWidget* parent)
{
    return TakeDlgItemPlace(this, id, parent);
}

QString CButtonListCtl::RowKey(int row) const
{
    const Variant value = GetRowData(row);
    if (value.vt == VT_BSTR)
        return BstrToQString(value.bstrVal);
    Variant text;
    if (value.vt == VT_EMPTY || FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        return QString();
    return BstrToQString(text.bstrVal);
}

int CButtonListCtl::AddItem(const QString& key, const QString& text, Select select)
{
    const int row = InsertRow(text);
    if (row < 0)
        return row;
    SetRowData(row, Variant(key));
    SetItemEllipsis(row, 0, m_ellipsis);
    if (select == Select::Yes) {
        SelectRow(row, true);
        SetFocusRow(row);
    }
    if (!m_keysStale)
        m_keys[CObjectID(key)] = row;
    return row;
}

int CButtonListCtl::AddItemStyled(const QString& key, const QString& text, DWORD fontMask, DWORD fontBits, Select select)
{
    const int row = AddItem(key, text, select);
    if (row < 0 || fontMask == 0)
        return row;
    QFont font = GetItemFont(row, 0);
    if (fontMask & Bold)
        font.setWeight(fontBits & Bold ? QFont::Bold : QFont::Normal);
    if (fontMask & Italic)
        font.setItalic(fontBits & Italic);
    if (fontMask & Underline)
        font.setUnderline(fontBits & Underline);
    if (fontMask & StrikeOut)
        font.setStrikeOut(fontBits & StrikeOut);
    SetItemFont(row, 0, font);
    return row;
}

void CButtonListCtl::DeleteAllItems()
{
    m_keys.clear();
    m_keysStale = false;
    DeleteNonFixedRows();
}

void CButtonListCtl::RebuildKeyMap()
{
    m_keys.clear();
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        m_keys[CObjectID(RowKey(row))] = row;
    m_keysStale = false;
}

bool CButtonListCtl::HasKey(const QString& key)
{
    if (m_keysStale)
        RebuildKeyMap();
    return m_keys.count(CObjectID(key)) != 0;
}

bool CButtonListCtl::HasSelection() const
{
    const int row = GetFocusCell().row;
    return row >= GetFixedRowCount() && row < GetRowCount();
}

QString CButtonListCtl::GetSelectedKey() const { return HasSelection() ? RowKey(GetFocusCell().row) : QString(); }

void CButtonListCtl::SelectKey(const QString& key, Scroll scroll)
{
    if (m_keysStale)
        RebuildKeyMap();
    const auto it = m_keys.find(CObjectID(key));
    if (it == m_keys.end()) {
        ClearSelection();
        return;
    }
    SelectRow(it->second, true);
    SetFocusRow(it->second);
    if (scroll == Scroll::Yes)
        EnsureVisible(it->second, 0);
}

void CButtonListCtl::ClearSelection() { SelectAll(false); }

void CButtonListCtl::SortByText()
{
    m_keys.clear();
    m_keysStale = true;
    SortByColumn(0, true);
}

bool CButtonListCtl::PreNotify(GridNotify& notify, long* result)
{
    switch (notify.code) {
    case GVN_ROWSELCHANGED:
        if (m_owner)
            m_owner->SelectionChanged(this, notify.iRow < 0 ? QString() : RowKey(notify.iRow));
        break;
    case GVN_LBUTTONDOWN:
        if (m_owner)
            m_owner->Clicked(this);
        break;
    case GVN_DBLCLK:
        if (m_owner)
            m_owner->DoubleClicked(this);
        break;
    default:
        return CGridCtrl::PreNotify(notify, result);
    }
    *result = 0;
    return false;
}
