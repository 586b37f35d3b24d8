// The Paths page of the Options sheet: three folder lists, each in its own child with a grid.
#include "app/optionsdlg.h"

#include "core/pathssettings.h"
#include "core/shellhelpers.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Lets the user edit three ordered folder lists and writes them back to the settings on OK. The
// page gives each tab's child a list read through GetPathsList; after that the grid rows hold the
// working state, and the settings stay untouched until OnOK collects the rows. Within a child the
// focused row is what the buttons act on: handlers get it from FocusRow, change the grid and end
// with UpdateButtons, so the focus must be moved before that call.
const StringTableRegistration kOptionspathsppgStrings{
    {1396, "Image Files"},
    {1397, "Template Files"},
    {1398, "Use @+ to substitute job name, @<field> for a file field"},
    {1403, "Graphic Files"},
};
} // namespace

COptionsPathsPpgDlg::COptionsPathsPpgDlg(const QStringList& folders, const QString& hint, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("COptionsPathsPpgDlg"));
    m_grid = new CGridCtrl(this);
    m_grid->setProperty("controlId", 3070);
    m_grid->setObjectName(QStringLiteral("folders"));
    m_grid->SetListMode(true);
    m_grid->SetSingleSelection(true);
    m_grid->SetHeaderSort(false);
    m_grid->SetEditable(true);
    m_grid->SetEditOnKeystroke(true);
    m_grid->SetEditOnClick(true);
    m_grid->SetColumnCount(2);
    // Column 0 is the fixed one, so the folder text lives in column 1; the handlers and
    // ReadFolders rely on that index.
    m_grid->SetFixedColumnCount(1);
    // The width is 6.5 horizontal dialog units of a quarter base width: a base width of 8 gives 8
    // * 6.5 / 4 = 13 pixels.
    m_grid->SetColumnWidth(0, int(GetDialogBaseUnits().width * 6.5 / 4));
    m_grid->SetStretchColumn(1);
    // Each row: one folder in column 1, drawn while the rows are in.
    const bool redraw = m_grid->SetRedraw(false);
    for (const QString& folder : folders) {
        const int row = m_grid->InsertRow(QString());
        m_grid->SetItemText(row, 1, folder);
    }
    m_grid->SetRedraw(redraw, true);

    auto button = [this](int id, const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setProperty("controlId", id);
        b->setObjectName(QLatin1String(name));
        // Qt makes push buttons in a dialog auto-default, and Enter could then press one of these
        // instead of reaching the sheet's OK.
        b->setAutoDefault(false);
        return b;
    };
    m_up = button(3071, QString(), "up");
    m_up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_down = button(3072, QString(), "down");
    m_down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_new = button(3073, QStringLiteral("&New"), "new");
    m_remove = button(3074, QStringLiteral("&Remove"), "remove");
    m_browse = button(3173, QStringLiteral("..."), "browse");
    m_hint = new QLabel(hint, this);
    m_hint->setProperty("controlId", 3084);
    m_hint->setWordWrap(true);
    auto* note = new QLabel(QStringLiteral("Used with QWF files only"), this);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    buttons->addWidget(m_new);
    buttons->addWidget(m_remove);
    buttons->addWidget(m_browse);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top, 1);
    layout->addWidget(m_hint);
    layout->addWidget(note);

    connect(m_up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMove(1); });
    connect(m_new, &QPushButton::clicked, this, &COptionsPathsPpgDlg::OnNew);
    connect(m_remove, &QPushButton::clicked, this, &COptionsPathsPpgDlg::OnRemove);
    connect(m_browse, &QPushButton::clicked, this, &COptionsPathsPpgDlg::OnBrowse);
    connect(m_grid, &CGridCtrl::RowSelectionChanged, this, [this](GridNotify&) { UpdateButtons(); });
    UpdateButtons();
}

COptionsPathsPpgDlg::~COptionsPathsPpgDlg() = default;

// Reads from the first non-fixed row down, so the result keeps the order set with the Up and Down
// buttons. Blank rows come back as empty strings; nothing is filtered here.
QStringList COptionsPathsPpgDlg::ReadFolders() const
{
    QStringList folders;
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
        folders << m_grid->GetItemText(row, 1);
    return folders;
}

// Gives -1 when the focus is nowhere, in a fixed row or past the end, so callers must test for a
// negative row before touching the grid.
int COptionsPathsPpgDlg::FocusRow() const
{
    const int row = m_grid->GetFocusCell().row;
    return row >= m_grid->GetFixedRowCount() && row < m_grid->GetRowCount() ? row : -1;
}

void COptionsPathsPpgDlg::UpdateButtons()
{
    const int row = FocusRow();
    m_remove->setEnabled(row >= 0);
    m_browse->setEnabled(row >= 0);
    // With no fixed rows and three folders, row 0 can only go down, row 2 can only go up, and -1
    // enables neither button.
    m_up->setEnabled(row > m_grid->GetFixedRowCount());
    m_down->setEnabled(row >= 0 && row + 1 < m_grid->GetRowCount());
}

void COptionsPathsPpgDlg::OnMove(int by)
{
    const int row = FocusRow();
    const int other = row + by;
    // Without a focused row, a move by 1 makes other 0, which can pass for a real row; the test on
    // row itself stops that.
    if (row < 0 || other < m_grid->GetFixedRowCount() || other >= m_grid->GetRowCount())
        return;
    m_grid->SwapRows(row, other);
    // The focus follows the moved folder, so repeated clicks carry the same one along.
    m_grid->SetFocusCell(other, 1);
    m_grid->SelectRows(other, 1);
    m_grid->update();
    UpdateButtons();
}

void COptionsPathsPpgDlg::OnNew()
{
    const int row = m_grid->InsertRow(QString());
    m_grid->SetFocusCell(row, 1);
    m_grid->SelectRows(row, 1);
    m_grid->setFocus();
    m_grid->OnEditCell(row, 1, GVC_CLICK);
    UpdateButtons();
}

void COptionsPathsPpgDlg::OnRemove()
{
    const int row = FocusRow();
    if (row < 0)
        return;
    m_grid->DeleteRow(row);
    // The rows below have moved up by one, so the old focus index could now name a different
    // folder. Clearing it makes FocusRow return -1, which disables Remove until a row is picked
    // again.
    m_grid->SetFocusCell(-1, -1);
    m_grid->update();
    UpdateButtons();
}

void COptionsPathsPpgDlg::OnBrowse()
{
    const int row = FocusRow();
    if (row < 0)
        return;
    const QString chosen = BrowseForFolder(this, m_grid->GetItemText(row, 1), QString());
    if (!chosen.isEmpty()) {
        m_grid->SetItemText(row, 1, chosen);
        m_grid->update();
    }
    UpdateButtons();
}

void COptionsPathsPpgDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc press the sheet's OK and Cancel.
    auto* sheet = qobject_cast<COptionsDlg*>(window());
    // Key_Return is the main key and Key_Enter the keypad one. Outside a COptionsDlg the keys go
    // on to QWidget.
    if (sheet && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        sheet->OkButton()->click();
        return;
    }
    if (sheet && event->key() == Qt::Key_Escape) {
        sheet->CancelButton()->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

COptionsPathsPpg::COptionsPathsPpg(COptionsDlg* sheet) : CMyPropertyPage(sheet, 3, QStringLiteral("QWF Paths"), 571)
{
    setObjectName(QStringLiteral("COptionsPathsPpg"));
    m_tabs = new QTabWidget(this);
    m_tabs->setProperty("controlId", 3068);
    m_tabs->setObjectName(QStringLiteral("pathTabs"));
    const PathsList lists[3] = {PathsList::Images, PathsList::Graphics, PathsList::Designs};
    // The index ties list, title and child together: Images goes with 1396, Graphics with 1403,
    // and Designs with 1397, so its tab reads "Template Files".
    const UINT titles[3] = {1396, 1403, 1397};
    for (int i = 0; i < 3; ++i) {
        m_children[i] = new COptionsPathsPpgDlg(GetPathsList(lists[i]), LoadString(1398), m_tabs);
        m_tabs->addTab(m_children[i], LoadString(titles[i]));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
}

bool COptionsPathsPpg::OnOK()
{
    // Must keep the constructor's order, or the folders of one tab would be stored in another
    // tab's list.
    const PathsList lists[3] = {PathsList::Images, PathsList::Graphics, PathsList::Designs};
    for (int i = 0; i < 3; ++i)
        SetPathsList(lists[i], m_children[i]->ReadFolders());
    return true;
}
