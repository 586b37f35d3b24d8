// The grid's editing: editors by cell kind and their results, sorting, exchanging rows and columns,
// and the clipboard commands.
#include "views/controls/gridctrl.h"

#include "views/controls/inplaceeditor.h"

#include "views/controls/cellkinds.h"
#include "views/controls/inplacecurrency.h"
#include "views/controls/inplacedate.h"
#include "views/controls/inplaceedit.h"
#include "views/controls/inplacelist.h"
#include "views/common/valuetexts.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCollator>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <numeric>

namespace {

constexpr UINT kEditorId = 8;

bool ReadBool(const VARIANT& value, bool* on)
{
    Variant b;
    if (FAILED(VariantChangeType(&b, &value, 0, VT_BOOL)))
        return false;
    *on = b.boolVal != VARIANT_FALSE;
    return true;
}

Variant MakeBool(bool on)
{
    Variant v;
    v.vt = VT_BOOL;
    v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

const QCollator& Collator()
{
    static thread_local QCollator collator;
    static thread_local QLocale locale;
    if (locale != QLocale()) {
        locale = QLocale();
        collator = QCollator(locale);
    }
    return collator;
}

} // namespace

// ---- editors ----

bool CGridCtrl::IsFocusWithin() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus != this && (isAncestorOf(focus) || (m_pEditor && focus == m_pEditor.data()));
}

void CGridCtrl::EndEditing()
{
    if (m_pEditor)
        if (auto* editor = dynamic_cast<CInPlaceEditor*>(m_pEditor.data()))
            editor->EndEdit();
}

void CGridCtrl::OpenEditor(QWidget* editor)
{
    auto* inPlace = dynamic_cast<CInPlaceEditor*>(editor);
    if (!inPlace || !inPlace->IsCreated()) {
        delete editor;
        return;
    }
    // An edit that ended as it started has reported already and is on its way out.
    if (inPlace->HasReported())
        return;
    m_pEditor = editor;
}

void CGridCtrl::ListenToEditor(CInPlaceEditor* editor)
{
    connect(editor->Signals(), &CInPlaceEditorSignals::EndEdit, this,
            [this, editor](const GridItem& result) { OnEndInPlaceEdit(result, editor->GetEndModifiers()); });
}

void CGridCtrl::OnEditCell(int row, int col, UINT character)
{
    EnsureVisible(row, col);
    if (!IsValid(row, col) || !IsCellEditable(row, col) || !IsCellVisible(row, col))
        return;
    QRect rect;
    GetCellRect(row, col, &rect);
    if (!(m_nGridLines & GVL_HORZ))
        rect.setBottom(rect.bottom() + 1);
    if (!(m_nGridLines & GVL_VERT))
        rect.setRight(rect.right() + 1);
    GridItem item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_EDIT;
    GetItem(&item, LineBreaks::Restored);
    const int kind = GetItemKind(row, col);
    const bool clickOrSpace = character == GVC_CLICK || character == GVC_SPACE;

    if (kind == GVK_OWNERDRAW) {
        if (clickOrSpace)
            SendNotify(GVN_BEGINLABELEDIT, row, col);
        return;
    }
    if ((kind == GVK_CHECKBOX || kind == GVK_EXPANDBOX) && item.value.vt != VT_EMPTY) {
        bool current = false;
        const bool readable = ReadBool(item.value, &current);
        bool wanted;
        if (clickOrSpace)
            wanted = readable ? !current : true;
        else if (kind == GVK_EXPANDBOX && character == '+')
            wanted = true;
        else if (kind == GVK_EXPANDBOX && character == '-')
            wanted = false;
        else
            return;
        // A value that cannot be read counts as collapsed.
        if (kind == GVK_EXPANDBOX && wanted == current)
            return;
        SendNotify(GVN_BEGINLABELEDIT, row, col);
        SetItemValue(row, col, MakeBool(wanted));
        SetModified(true, row, col);
        SendNotify(GVN_ENDLABELEDIT, row, col);
        RedrawCell(row, col);
        return;
    }
    if (kind == GVK_BUTTON && character == GVC_CLICK)
        return;
    // A choice list opens only by click or space; a typed character has nothing to start, so
    // no edit begins and nothing is reported.
    if (kind == GVK_CHOICE && !clickOrSpace)
        return;
    DWORD style = 0;
    if (item.nFormat & DT_RIGHT)
        style = ES_RIGHT;
    else if (item.nFormat & DT_CENTER)
        style = ES_CENTER;
    SendNotify(GVN_BEGINLABELEDIT, row, col);
    QWidget* editor = nullptr;
    if (kind == GVK_CHOICE) {
        editor = new CInPlaceList(this, rect, style, kEditorId, row, col, GetColumnChoices(col), item.value, character);
    } else if (kind == GVK_DATE) {
        COleDateTime date;
        date.SetStatus(COleDateTime::null);
        Variant d;
        if (item.value.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&d, &item.value, 0, VT_DATE)))
            date = COleDateTime(d.date);
        editor = new CInPlaceDate(this, rect, style, kEditorId, row, col, date, character);
    } else if (kind == GVK_CURRENCY) {
        COleCurrency amount(0, COleCurrency::null);
        Variant c;
        if (item.value.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&c, &item.value, 0, VT_CY)))
            amount = COleCurrency(c.cyVal);
        editor = new CInPlaceCurrency(this, rect, style, kEditorId, row, col, amount, character);
    } else {
        const VariantLabels choices = GetColumnChoices(col);
        if (clickOrSpace && (m_InputModifiers & Qt::ControlModifier) && !choices.empty()) {
            QStringList labels;
            for (const VariantLabel& choice : choices)
                labels << choice.label;
            editor = new CInPlaceList(this, rect, style, kEditorId, row, col, labels, item.strText, character);
        } else {
            const int mode = kind == GVK_INTEGER ? CInPlaceEdit::Integer
                             : kind == GVK_DECIMAL ? CInPlaceEdit::Decimal
                                                   : CInPlaceEdit::AnyText;
            const bool lineBreaks = kind == GVK_STRING || kind > GVK_EXPANDBOX;
            editor = new CInPlaceEdit(this, rect, style, kEditorId, row, col, item.strText, character, mode, lineBreaks);
        }
    }
    OpenEditor(editor);
}

void CGridCtrl::OnEndEditCell(int row, int col, const QString& text)
{
    if (GetItemText(row, col) != text) {
        SetModified(true, row, col);
        SetItemText(row, col, &text);
    }
}

void CGridCtrl::OnEndEditCellValue(int row, int col, const VARIANT& value)
{
    if (!SameVariant(GetItemValue(row, col), value)) {
        SetModified(true, row, col);
        SetItemValue(row, col, value);
    }
}

void CGridCtrl::OnEndInPlaceEdit(const GridItem& result, Qt::KeyboardModifiers endModifiers)
{
    const int row = result.row, col = result.col;
    if (!IsValid(row, col))
        return;
    bool changed = false;
    if (result.mask & GVIF_VALUE) {
        changed = !SameVariant(result.value, GetItemValue(row, col));
        OnEndEditCellValue(row, col, result.value);
    }
    if (result.mask & GVIF_TEXT) {
        changed = changed || result.strText != GetItemText(row, col);
        OnEndEditCell(row, col, result.strText);
    }
    RedrawCell(row, col);
    SendNotify(GVN_ENDLABELEDIT, row, col);
    if (changed && m_bNewEntryRow && row == m_nRows - 1)
        SetRowCount(GetRowCount(NewEntry::Included));
    OnEndEditSkip(result.lParam, endModifiers);
}

void CGridCtrl::OnEndEditSkip(UINT endKey, Qt::KeyboardModifiers endModifiers)
{
    const bool back = endKey == GVC_TAB && (endModifiers & Qt::ShiftModifier);
    int key = 0;
    switch (endKey) {
    case GVC_TAB: key = back ? Qt::Key_Backtab : Qt::Key_Tab; break;
    case GVC_LINEFEED: key = Qt::Key_Return; break;
    case GVC_PRIOR: key = Qt::Key_PageUp; break;
    case GVC_NEXT: key = Qt::Key_PageDown; break;
    case GVC_END: key = Qt::Key_End; break;
    case GVC_HOME: key = Qt::Key_Home; break;
    case GVC_LEFT: key = Qt::Key_Left; break;
    case GVC_UP: key = Qt::Key_Up; break;
    case GVC_RIGHT: key = Qt::Key_Right; break;
    case GVC_DOWN: key = Qt::Key_Down; break;
    default: return;
    }
    const Qt::KeyboardModifiers mods = endKey == GVC_LINEFEED ? Qt::ControlModifier
                                       : back                   ? Qt::ShiftModifier
                                                                : Qt::NoModifier;
    HandleKeyDown(key, mods);
    int skip = 0;
    if (endKey == GVC_TAB)
        skip = key;
    else if (endKey == GVC_LEFT || endKey == GVC_HOME)
        skip = Qt::Key_Left;
    else if (endKey == GVC_RIGHT || endKey == GVC_END || endKey == GVC_LINEFEED)
        skip = Qt::Key_Right;
    if (skip) {
        for (int guard = 0; guard < m_nRows * std::max(1, m_nCols) + 1; ++guard) {
            if (!IsValid(m_idCurrentCell) || !IsItemReadOnly(m_idCurrentCell.row, m_idCurrentCell.col))
                break;
            const CCellID before = m_idCurrentCell;
            HandleKeyDown(skip, back ? Qt::ShiftModifier : Qt::NoModifier);
            if (m_idCurrentCell == before)
                break;
        }
    }
    if (IsValid(m_idCurrentCell) && !IsItemReadOnly(m_idCurrentCell.row, m_idCurrentCell.col))
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, endKey);
}

// ---- sorting ----

QString CGridCtrl::NumericSortKey(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("_");
    static const QRegularExpression leading(QStringLiteral("^(\\d+)"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return QStringLiteral("?");
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    return QString::number(ok ? n : 0).rightJustified(10, QLatin1Char(' '));
}

int CGridCtrl::CompareTexts(const QString& a, const QString& b, bool numericPrefix)
{
    const int r = numericPrefix ? Collator().compare(NumericSortKey(a) + a, NumericSortKey(b) + b)
                                : Collator().compare(a, b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CGridCtrl::CompareCells(int col, int row1, int row2)
{
    const GridItem& def = m_Cols[col].defaultItem;
    const int kind = (def.mask & GVIF_KIND) ? def.kind : GVK_TEXT;
    const bool numeric = (m_Cols[col].flags & GVCF_NUMERICPREFIX) != 0;
    switch (kind) {
    case GVK_TEXT:
    case GVK_STRING:
        return CompareTexts(GetItemTextUpper(row1, col), GetItemTextUpper(row2, col), numeric);
    case GVK_CHOICE:
        return CompareTexts(GetChoiceLabel(col, GetItemValue(row1, col)), GetChoiceLabel(col, GetItemValue(row2, col)),
                            numeric);
    case GVK_INTEGER:
    case GVK_DECIMAL:
    case GVK_DATE:
    case GVK_CURRENCY: {
        const Variant a = gridkinds::ValueFromText(kind, GetItemText(row1, col));
        const Variant b = gridkinds::ValueFromText(kind, GetItemText(row2, col));
        if (a.vt == VT_EMPTY || b.vt == VT_EMPTY)
            return a.vt == b.vt ? 0 : a.vt == VT_EMPTY ? -1 : 1;
        const auto sign = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
        if (kind == GVK_INTEGER)
            return sign(a.lVal, b.lVal);
        if (kind == GVK_CURRENCY)
            return sign(a.cyVal.int64, b.cyVal.int64);
        return sign(kind == GVK_DATE ? a.date : a.dblVal, kind == GVK_DATE ? b.date : b.dblVal);
    }
    default:
        return 0;
    }
}

long CGridCtrl::SortByColumn(int col, bool ascending)
{
    m_SortKeys = {GridSortKey{col, ascending}};
    return SortByCurrentKeys();
}

long CGridCtrl::SortByCurrentKeys() { return SortByKeys(m_SortKeys); }

long CGridCtrl::SortByKeys(const GridSortKeys& keys, int firstRow, int endRow)
{
    SendNotify(GVN_SORTBEGIN);
    if (firstRow < 0)
        firstRow = m_nFixedRows;
    if (endRow < 0)
        endRow = GetRowCount();
    endRow = std::min(endRow, m_nRows);
    const int n = endRow - firstRow;
    // Rows equal by every column keep the order they had: the tie-break is the position before
    // the sort, which the exchanges carry along.
    std::vector<int> position(std::max(n, 0));
    std::iota(position.begin(), position.end(), 0);
    const auto compare = [&](int i, int j) {
        const int r1 = firstRow + i, r2 = firstRow + j;
        for (const GridSortKey& key : keys) {
            if (key.column < 0 || key.column >= m_nCols)
                continue;
            const int r = CompareCells(key.column, r1, r2);
            if (r)
                return key.ascending ? r : -r;
        }
        for (int col = m_nFixedCols; col < m_nCols; ++col)
            if (!(m_Cols[col].flags & GVCF_NOTIEBREAK))
                if (const int r = CompareCells(col, r1, r2))
                    return r;
        for (int col = 0; col < m_nFixedCols; ++col)
            if (!(m_Cols[col].flags & GVCF_NOTIEBREAK))
                if (const int r = CompareCells(col, r1, r2))
                    return r;
        return position[i] < position[j] ? -1 : position[i] > position[j] ? 1 : 0;
    };
    const bool draw = m_bAllowDraw;
    m_bAllowDraw = false;
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; ++i)
            for (int j = i - gap; j >= 0 && compare(j, j + gap) > 0; j -= gap) {
                SwapRows(firstRow + j, firstRow + j + gap);
                std::swap(position[j], position[j + gap]);
            }
    m_bAllowDraw = draw;
    if (draw)
        viewport()->update();
    return SendNotify(GVN_SORTEND);
}

void CGridCtrl::SortRows(RowCompare compare, bool ascending, qintptr user)
{
    const int first = m_nFixedRows;
    const int n = GetRowCount() - first;
    const bool draw = m_bAllowDraw;
    m_bAllowDraw = false;
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; ++i)
            for (int j = i - gap; j >= 0; j -= gap) {
                const int r = compare(this, first + j, first + j + gap, user);
                if (ascending ? r <= 0 : r >= 0)
                    break;
                SwapRows(first + j, first + j + gap);
            }
    m_bAllowDraw = draw;
    if (draw)
        viewport()->update();
}

void CGridCtrl::HandleHeaderSort(const CCellID& cell, Qt::KeyboardModifiers mods)
{
    if (!m_bHeaderSort || cell.col < m_nFixedCols || cell.col >= m_nCols || (m_Cols[cell.col].flags & GVCF_NOSORT))
        return;
    // Scoped, so that a sort the owner's notification aborts leaves no wait cursor behind.
    CWaitCursor wait;
    const bool ascending = !(mods & Qt::ShiftModifier);
    const int col = cell.col;
    if (mods & Qt::ControlModifier) {
        if (m_SortKeys.empty()) {
            m_SortKeys = {GridSortKey{col, ascending}};
        } else if (m_SortKeys.back().column == col) {
            m_SortKeys.back().ascending = !m_SortKeys.back().ascending;
        } else {
            const auto it = std::find_if(m_SortKeys.begin(), m_SortKeys.end(),
                                         [col](const GridSortKey& k) { return k.column == col; });
            m_SortKeys.erase(it, m_SortKeys.end());
            m_SortKeys.push_back(GridSortKey{col, ascending});
        }
    } else if (m_SortKeys.size() == 1 && m_SortKeys.front().column == col) {
        m_SortKeys.front().ascending = !m_SortKeys.front().ascending;
    } else {
        m_SortKeys = {GridSortKey{col, ascending}};
    }
    SortByCurrentKeys();
    viewport()->update();
}

// ---- exchanging ----

bool CGridCtrl::SwapRows(int row1, int row2)
{
    if (row1 < 0 || row2 < 0 || row1 >= m_nRows || row2 >= m_nRows)
        return false;
    if (row1 == row2)
        return true;
    std::swap(m_RowData[row1], m_RowData[row2]);
    std::swap(m_Rows[row1], m_Rows[row2]);
    RowChanged(std::min(row1, row2));
    if (m_idCurrentCell.row == row1)
        m_idCurrentCell.row = row2;
    else if (m_idCurrentCell.row == row2)
        m_idCurrentCell.row = row1;
    const auto swapCells = [row1, row2](std::set<std::pair<int, int>>& cells) {
        if (cells.empty())
            return;
        std::vector<std::pair<int, int>> moved;
        for (auto it = cells.begin(); it != cells.end();) {
            if (it->first == row1 || it->first == row2) {
                moved.push_back({it->first == row1 ? row2 : row1, it->second});
                it = cells.erase(it);
            } else {
                ++it;
            }
        }
        cells.insert(moved.begin(), moved.end());
    };
    swapCells(m_SelectedCells);
    swapCells(m_PrevSelectedCells);
    for (auto* rows : {&m_SelectedRows, &m_PrevSelectedRows}) {
        const bool in1 = rows->count(row1) != 0, in2 = rows->count(row2) != 0;
        if (in1 != in2) {
            rows->erase(in1 ? row1 : row2);
            rows->insert(in1 ? row2 : row1);
        }
    }
    if (m_bAllowDraw)
        viewport()->update();
    return true;
}

bool CGridCtrl::SwapColumns(int col1, int col2)
{
    if (col1 < 0 || col2 < 0 || col1 >= m_nCols || col2 >= m_nCols)
        return false;
    if (col1 == col2)
        return true;
    const int rows = GetRowCount();
    for (int row = 0; row < rows; ++row)
        std::swap(m_RowData[row][col1], m_RowData[row][col2]);
    if (m_idCurrentCell.row < rows) {
        if (m_idCurrentCell.col == col1)
            m_idCurrentCell.col = col2;
        else if (m_idCurrentCell.col == col2)
            m_idCurrentCell.col = col1;
    }
    for (auto* cells : {&m_SelectedCells, &m_PrevSelectedCells}) {
        std::set<std::pair<int, int>> out;
        for (const auto& c : *cells) {
            const int col = c.first < rows ? (c.second == col1 ? col2 : c.second == col2 ? col1 : c.second) : c.second;
            out.insert({c.first, col});
        }
        cells->swap(out);
    }
    std::swap(m_Cols[col1], m_Cols[col2]);
    if (m_bAllowDraw)
        viewport()->update();
    return true;
}

// ---- clipboard ----

QString CGridCtrl::CopiedText() const
{
    CCellRange range = GetSelectedCellRange();
    if (!IsValid(range))
        range = CCellRange(m_idCurrentCell.row, m_idCurrentCell.col, m_idCurrentCell.row, m_idCurrentCell.col);
    if (!IsValid(range))
        return QString();
    const bool single = range.minRow == range.maxRow && range.minCol == range.maxCol;
    QString text;
    for (int row = range.minRow; row <= range.maxRow; ++row) {
        if (row > range.minRow)
            text += QLatin1Char('\n');
        for (int col = range.minCol; col <= range.maxCol; ++col) {
            if (col > range.minCol)
                text += QLatin1Char('\t');
            if (single || (GetItemState(row, col) & GVIS_SELECTED))
                text += GetStoredText(row, col);
        }
    }
    return text;
}

QMimeData* CGridCtrl::CopyTextFromGrid()
{
    CCellRange range = GetSelectedCellRange();
    if (!IsValid(range) && !IsValid(m_idCurrentCell))
        return nullptr;
    auto* mime = new QMimeData;
    mime->setText(CopiedText());
    return mime;
}

void CGridCtrl::CutSelectedText()
{
    if (!m_bEditable)
        return;
    std::vector<std::pair<int, int>> cells(m_SelectedCells.begin(), m_SelectedCells.end());
    if (cells.empty() && IsValid(m_idCurrentCell))
        cells.push_back({m_idCurrentCell.row, m_idCurrentCell.col});
    for (const auto& c : cells) {
        if (!IsCellEditable(c.first, c.second))
            continue;
        SendNotify(GVN_BEGINLABELEDIT, c.first, c.second);
        EmptyCell(GetCell(c.first, c.second), c.first, c.second);
        SetModified(true, c.first, c.second);
        SendNotify(GVN_ENDLABELEDIT, c.first, c.second);
    }
    viewport()->update();
}

bool CGridCtrl::PasteText(int row, int col, const QString& text)
{
    if (!IsValid(row, col) || !IsCellEditable(row, col))
        return false;
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line end closes the last line; it opens no further one.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    for (int j = 0; j < lines.size(); ++j) {
        QString line = lines[j];
        if (line.isEmpty() && j + 1 < lines.size())
            line = QStringLiteral(" ");
        const QStringList fields = line.split(QLatin1Char('\t'));
        for (int k = 0; k < fields.size(); ++k) {
            const int r = row + j, c = col + k;
            if (!IsValid(r, c))
                continue;
            const QString value = fields[k].trimmed();
            SendNotify(GVN_BEGINLABELEDIT, r, c);
            SetItemText(r, c, &value);
            SetModified(true, r, c);
            SendNotify(GVN_ENDLABELEDIT, r, c);
            SetItemState(r, c, GetItemState(r, c) & ~DWORD(GVIS_SELECTED));
        }
    }
    viewport()->update();
    return true;
}

bool CGridCtrl::PasteTextToGrid(int row, int col, const QMimeData* mime)
{
    if (!IsValid(row, col) || !IsCellEditable(row, col) || !mime || !mime->hasText())
        return false;
    return PasteText(row, col, mime->text());
}

void CGridCtrl::OnEditCopy()
{
    if (m_pClipboardOps) {
        m_pClipboardOps->Copy(this);
        return;
    }
    if (QMimeData* mime = CopyTextFromGrid())
        QApplication::clipboard()->setMimeData(mime);
}

void CGridCtrl::OnEditCut()
{
    if (m_pClipboardOps) {
        m_pClipboardOps->Cut(this);
        return;
    }
    if (!m_bEditable)
        return;
    if (QMimeData* mime = CopyTextFromGrid())
        QApplication::clipboard()->setMimeData(mime);
    CutSelectedText();
}

void CGridCtrl::OnEditPaste()
{
    if (m_pClipboardOps) {
        m_pClipboardOps->Paste(this);
        return;
    }
    if (!m_bEditable)
        return;
    const CCellRange range = GetSelectedCellRange();
    CCellID target(range.minRow, range.minCol);
    if (!IsValid(target))
        target = m_idCurrentCell;
    if (!IsValid(target)) {
        const CCellRange visible = GetVisibleNonFixedCellRange();
        target = CCellID(visible.minRow, visible.minCol);
    }
    if (IsValid(target))
        PasteTextToGrid(target.row, target.col, QApplication::clipboard()->mimeData());
}

void CGridCtrl::AddEditCommands(QMenu* menu)
{
    menu->addAction(tr("Cu&t"), this, [this] { OnEditCut(); })->setEnabled(OnUpdateEditCut());
    menu->addAction(tr("&Copy"), this, [this] { OnEditCopy(); })->setEnabled(OnUpdateEditCopy());
    menu->addAction(tr("&Paste"), this, [this] { OnEditPaste(); })->setEnabled(OnUpdateEditPaste());
}

void CGridCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    AddEditCommands(&menu);
    menu.exec(event->globalPos());
}

bool CGridCtrl::OnUpdateEditCopy()
{
    if (m_pClipboardOps)
        return m_pClipboardOps->UpdateCopy(this);
    return !m_SelectedCells.empty();
}

bool CGridCtrl::OnUpdateEditCut()
{
    if (m_pClipboardOps)
        return m_pClipboardOps->UpdateCut(this);
    return m_bEditable && !m_SelectedCells.empty();
}

bool CGridCtrl::OnUpdateEditPaste()
{
    if (m_pClipboardOps)
        return m_pClipboardOps->UpdatePaste(this);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    return IsCellEditable(m_idCurrentCell) && mime && mime->hasText();
}
