// CQueuesEditDlg: the job's queue list, edited in a grid and stored back only on OK.
#include "views/queues/queueseditdlg.h"

#include "core/base64.h"
#include "core/errorreport.h"
#include "core/myexception.h"
#include "design/packs.h"
#include "document/queues.h"
#include "document/queueseditor.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/variant.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/common/griddialogparts.h"
#include "views/controls/gridctrl.h"
#include "views/jobs/templatepathsdlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const StringTableRegistration kQueueseditdlgStrings{{1360, "[none]"}};

// Column 0 is the fixed column, so the editable cells start at 1.
constexpr int kDescriptionColumn = 1;
constexpr int kPackSetColumn = 2;

// A cell or row value as text; a value that does not convert is a COM error.
QString ValueText(const VARIANT& value)
{
    if (value.vt == VT_BSTR)
        return BstrToQString(value.bstrVal);
    // A cell without a value reads as empty text, which accept stores as an empty key, so it never
    // reaches the conversion below.
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return QString();
    Variant text;
    // The conversion writes to a separate variant and leaves the cell's own value alone; a VT_I4
    // of 12, for instance, comes back as the text 12.
    const HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR);
    if (FAILED(hr))
        throw CMyException(hr, QStringLiteral("A queue cell holds a value that is not text."));
    return BstrToQString(text.bstrVal);
}

// Gives a new row its identity. A failed GUID creation throws rather than returning an empty key,
// because rows with an empty key are loaded read-only.
QString NewQueueKey()
{
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        THROW_MYEXCEPTION(E_FAIL);
    return QString::fromLatin1(GuidToKeyText(&guid));
}

} // namespace

// The caller's queues must outlive the dialog, since accept writes to them. packSets may be null,
// which leaves only the empty choice in the pack set column.
CQueuesEditDlg::CQueuesEditDlg(CQueues& queues, const CPacks* packSets, QWidget* parent)
    : QDialog(parent), m_queues(queues), m_packSets(packSets)
{
    setObjectName(QStringLiteral("CQueuesEditDlg"));
    setWindowTitle(QStringLiteral("Queue list"));
    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("queues"));
    m_grid->setProperty("controlId", int(IDC_QUEUES));
    // The title carries the column headers; OnInitDialog splits it at the bar, so the order here
    // must follow the column order.
    m_grid->setWindowTitle(QStringLiteral("Description|Default Pack Set"));
    const struct {
        int id;
        const char* text;
        const char* name;
    } buttons[] = {
        {IDC_NEW, "&New", "newQueue"}, {IDC_REMOVE, "&Remove", "removeQueue"}, {IDC_UP, "", "up"}, {IDC_DOWN, "", "down"}};
    auto* column = new QVBoxLayout;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setProperty("controlId", b.id);
        // Push buttons in a QDialog are auto-default, so without this Enter could trigger one of
        // them instead of OK.
        button->setAutoDefault(false);
        m_buttons[b.id] = button;
        column->addWidget(button);
    }
    column->addStretch();
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(box, &QDialogButtonBox::accepted, this, &CQueuesEditDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CQueuesEditDlg::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_grid, 0, 0);
    layout->addLayout(column, 0, 1);
    layout->addWidget(box, 1, 0, 1, 2);

    connect(m_buttons[IDC_NEW], &QPushButton::clicked, this, &CQueuesEditDlg::OnNew);
    connect(m_buttons[IDC_REMOVE], &QPushButton::clicked, this, &CQueuesEditDlg::OnRemove);
    connect(m_buttons[IDC_UP], &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_buttons[IDC_DOWN], &QPushButton::clicked, this, [this] { OnMove(1); });
    for (auto signal : {&CGridCtrl::RowSelectionChanged, &CGridCtrl::FocusArrived})
        connect(m_grid, signal, this, [this](GridNotify&) { UpdateButtons(); });
    resize(420, 300);
    // Runs last because it fills the grid and ends in UpdateButtons, which dereferences entries of
    // m_buttons.
    OnInitDialog();
}

CQueuesEditDlg::~CQueuesEditDlg() = default;

QPushButton* CQueuesEditDlg::Button(int id) const
{
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CQueuesEditDlg::OnInitDialog()
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    SetUpEditableList(m_grid);
    m_grid->SetColumnCount(3);
    // Row 0 holds the headers, so queue i starts out in row i + 1.
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    const QStringList headers = m_grid->windowTitle().split(QLatin1Char('|'));
    m_grid->SetItemText(0, kDescriptionColumn, headers.value(0));
    m_grid->SetItemText(0, kPackSetColumn, headers.value(1));
    // Sizes are in dialog units, an eighth of the base height and a quarter of the base width: a
    // base of 8 by 16 gives a header row of 18 pixels and a fixed column of 13.
    m_grid->SetRowHeight(0, int(base.height * 9 * 0.125));
    m_grid->SetColumnWidth(0, int(base.width * 6.5 * 0.25));
    m_grid->SetStretchColumn(kDescriptionColumn);
    // The column's item is read first and then changed, so its other settings go back as they
    // were.
    GridItem packSet = m_grid->GetColumnItem(kPackSetColumn);
    packSet.mask |= GVIF_KIND;
    packSet.kind = GVK_CHOICE;
    m_grid->SetColumnItem(kPackSetColumn, packSet);
    VariantLabels choices;
    // Each choice pairs a stored key with a shown label; the empty key comes first, so a queue
    // without a pack set has a matching entry.
    choices.emplace_back(Variant(QString()), LoadString(IDS_NONE));
    if (m_packSets) {
        for (int i = 0; i < m_packSets->GetSetCount(); ++i) {
            const CPacks::CSet& set = m_packSets->GetSet(i);
            choices.emplace_back(Variant(set.key), set.description);
        }
    }
    m_grid->SetColumnChoices(kPackSetColumn, choices);
    m_grid->SetRedraw(false);
    for (unsigned i = 0; i < m_queues.GetCount(); ++i) {
        const CQueues::Queue& queue = m_queues.GetAt(i);
        const int row = m_grid->InsertRow(QString());
        // The key is not shown in a column; it travels as row data, and accept reads it back so
        // that an edited queue keeps its identity.
        m_grid->SetRowData(row, Variant(queue.key.Text()));
        m_grid->SetItemText(row, kDescriptionColumn, queue.description);
        m_grid->SetItemValue(row, kPackSetColumn, Variant(queue.packSet.Text()));
        if (queue.key.IsEmpty()) {
            m_grid->SetItemReadOnly(row, kDescriptionColumn, true);
            m_grid->SetItemReadOnly(row, kPackSetColumn, true);
        }
    }
    // With no focus cell the row is -1, so UpdateButtons starts with Remove, Up and Down disabled.
    m_grid->SetFocusCell(-1, -1);
    m_grid->SetRedraw(true, true);
    m_buttons[IDC_UP]->setIcon(CTemplatePathsDlg::ArrowIcon(true));
    m_buttons[IDC_DOWN]->setIcon(CTemplatePathsDlg::ArrowIcon(false));
    UpdateButtons();
}

void CQueuesEditDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The pack set column takes half of what the fixed column leaves; the description the rest.
    const int width = m_grid->viewport()->width();
    // Done on showing, when the layout has given the viewport its real width. With 413 pixels and
    // a fixed column of 13, the pack set column gets 200.
    m_grid->SetColumnWidth(kPackSetColumn, (width - m_grid->GetColumnWidth(0)) / 2);
    m_grid->StretchColumns();
}

void CQueuesEditDlg::UpdateButtons()
{
    // With three queues the row count is 4: row 1 can only move down, row 3 only up, and the
    // header or no focus disables all three buttons.
    const int row = m_grid->GetFocusCell().row;
    m_buttons[IDC_REMOVE]->setEnabled(row > 0);
    m_buttons[IDC_UP]->setEnabled(row > 1);
    m_buttons[IDC_DOWN]->setEnabled(row > 0 && row + 1 < m_grid->GetRowCount());
}

void CQueuesEditDlg::OnNew()
{
    RunCommand([this] {
        // The key is made before the row is inserted, so a failure here adds no row.
        const QString key = NewQueueKey();
        const int row = m_grid->InsertRow(QString());
        m_grid->SetItemValue(row, kPackSetColumn, Variant(QString()));
        m_grid->SetRowData(row, Variant(key));
        m_grid->SetFocusRow(row);
        // The focus has to be on the description before EditFocusCell, which opens the editor on
        // the focus cell.
        m_grid->SetFocusCell(row, kDescriptionColumn);
        m_grid->EnsureVisible(row, kDescriptionColumn);
        m_grid->setFocus();
        m_grid->EditFocusCell();
        UpdateButtons();
    });
}

void CQueuesEditDlg::OnRemove()
{
    const int row = m_grid->GetFocusCell().row;
    // Rejects the header row and the missing focus, as the button state alone does not guard a
    // direct call.
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    // Editing ends while the row still exists, so no editor is left open on a deleted row.
    m_grid->EndEditing();
    m_grid->DeleteRow(row);
    UpdateButtons();
}

void CQueuesEditDlg::OnMove(int step)
{
    const int row = m_grid->GetFocusCell().row;
    const int other = row + step;
    // Both rows must be data rows: moving row 1 up would target the header, and moving the last
    // row down would leave the grid.
    if (row < 1 || other < 1 || other >= m_grid->GetRowCount())
        return;
    m_grid->EndEditing();
    m_grid->SwapRows(row, other);
    m_grid->SetFocusRow(other);
    // The focus follows the moved queue, so repeated clicks carry it further. Its column is kept
    // unless it is the fixed one or none.
    m_grid->SetFocusCell(other, m_grid->GetFocusCell().col > 0 ? m_grid->GetFocusCell().col : kDescriptionColumn);
    UpdateButtons();
}

void CQueuesEditDlg::accept()
{
    const bool stored = RunCommand([this] {
        // An edit still open is finished before the cells are read.
        m_grid->EndEditing();
        // Built aside and swapped in: a value that does not convert leaves the list as it was.
        CQueues edited;
        // Grid order from row 1 on becomes the queue order, which is how moves and removals take
        // effect.
        for (int row = 1; row < m_grid->GetRowCount(); ++row) {
            const Variant key = m_grid->GetRowData(row);
            edited.Add(CQueues::Queue{CObjectID(ValueText(key)), m_grid->GetItemText(row, kDescriptionColumn),
                                      CObjectID(ValueText(m_grid->GetItemValue(row, kPackSetColumn)))});
        }
        m_queues = edited;
    });
    // When storing fails the dialog stays open with the grid's rows intact.
    if (stored)
        QDialog::accept();
}

void InstallQueuesEditDialog()
{
    // The runner shows the dialog modally and returns true only when accept has stored the list;
    // Cancel leaves the caller's queues untouched.
    SetQueuesEditorRunner([](CQueues& queues, const CPacks* packSets, QWidget* parent) {
        CQueuesEditDlg dialog(queues, packSets, parent);
        return dialog.exec() == QDialog::Accepted;
    });
}
