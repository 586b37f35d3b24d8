// CDesignsReportDlg: filling from the library's folder index, duplicates, the queued filter and
// the export.
#include "views/design/designsreportdlg.h"

#include "core/filenameparts.h"
#include "core/myexception.h"
#include "design/designs.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

namespace {
// Lists the templates of the library by folder, marks those that share an id or a key, and lets
// the user filter, export or pick one. Fill runs once, from the constructor, and builds the grid
// and m_rows side by side: entry r describes grid row r, with row 0 for the headings. Filtering
// never removes rows; it sets their height to zero, so this match holds for the dialog's life.
// Searches and toggles run as a chain of queued calls, one row each, and a generation number ends
// a chain that has been overtaken.
constexpr COLORREF kFolderBack = RGB(230, 230, 230);
constexpr COLORREF kIssueBack = RGB(255, 230, 230);
// Grid column positions. kCount is the fixed column with the running number; the filter and the
// export start at kName.
enum Column { kCount = 0, kName = 1, kType = 2, kKey = 3, kIssue = 4 };
} // namespace

// The bound of 12 goes with the 13 labels, so change both together. An unknown kind gives a null
// string, by which Fill skips the template. Labels are not unique: kinds 1 and 2 both read P/item.
QString CDesignsReportDlg::TypeLabel(int kind)
{
    static const char* const labels[] = {"P/layout", "P/item", "P/item", "dummy", "G/page", "C/Page", "C/block",
                                         "C/board", "S/strip", "F/header", "S/layout", "O/item", "O/header"};
    if (kind < 0 || kind > 12)
        return {};
    return QString::fromLatin1(labels[kind]);
}

// The order matters towards the end: the grid's columns and heading row, the default row height
// and the summary label must be in place before Fill uses them.
CDesignsReportDlg::CDesignsReportDlg(CDesignSets& designs, QString& reportFolder, QWidget* parent)
    : QDialog(parent), m_designs(designs), m_reportFolder(reportFolder)
{
    setWindowTitle(QStringLiteral("Template Report"));
    auto* searchLabel = new QLabel(QStringLiteral("&Search:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    searchLabel->setBuddy(m_search);
    m_foldersOnly = new QCheckBox(QStringLiteral("Show &folders only"), this);
    m_issuesOnly = new QCheckBox(QStringLiteral("Show &issues only"), this);
    m_grid = new CGridCtrl(this);
    m_grid->setWindowTitle(QStringLiteral("Folder/Filename (description)|Type|Key|Issue"));
    m_summary = new QLabel(this);
    auto* note = new QLabel(QStringLiteral("Note: The ID of a template is its filename - they should be unique."), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    m_export = new QPushButton(QStringLiteral("&Export ..."), this);
    // An auto-default button takes over Enter when it gets the focus; switching that off leaves
    // Enter to OK.
    m_export->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(searchLabel);
    top->addWidget(m_search, 1);
    top->addWidget(m_foldersOnly);
    top->addWidget(m_issuesOnly);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_summary, 1);
    bottom->addWidget(m_export);
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(note);
    layout->addLayout(bottom);
    const DialogBaseUnits base = GetDialogBaseUnits();
    resize(DialogUnitsToPixelsX(497, base), DialogUnitsToPixelsY(330, base));

    // The list: one fixed row and column, five columns, widths 6:1:2:2 stretched to fit.
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleSelection(true);
    m_grid->SetHeaderSort(false);
    m_grid->SetColumnCount(5);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetRowHeight(0, DialogUnitsToPixelsY(9, base));
    m_grid->SetColumnWidth(0, DialogUnitsToPixelsX(6.5, base));
    // The grid's window title serves as the carrier of the headings. Its four parts go to columns
    // 1 to 4, so column 0 stays without one.
    const QStringList headers = m_grid->windowTitle().split(QLatin1Char('|'));
    // Starting widths of 240, 40, 80 and 80.
    const int widths[] = {6, 1, 2, 2};
    for (int c = 1; c <= 4; ++c) {
        m_grid->SetItemText(0, c, headers.value(c - 1));
        m_grid->SetColumnWidth(c, widths[c - 1] * 40);
    }
    m_grid->SetStretchAllColumns();
    // Taken while no row is hidden; ApplyFilter gives this height back to rows that are shown
    // again.
    m_defaultRowHeight = m_grid->GetDefaultRowHeight();

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_search, &QLineEdit::textChanged, this, &CDesignsReportDlg::OnSearchChanged);
    connect(m_foldersOnly, &QCheckBox::clicked, this, [this] {
        // The flag is what IsRowShown reads, and the box is set to match it. setChecked does not
        // emit clicked, so this does not call itself again.
        m_foldersOnlyFlag = !m_foldersOnlyFlag;
        m_foldersOnly->setChecked(m_foldersOnlyFlag);
        OnToggle();
    });
    connect(m_issuesOnly, &QCheckBox::clicked, this, [this] {
        m_issuesOnlyFlag = !m_issuesOnlyFlag;
        m_issuesOnly->setChecked(m_issuesOnlyFlag);
        OnToggle();
    });
    connect(m_export, &QPushButton::clicked, this, &CDesignsReportDlg::OnExport);
    connect(m_grid, &CGridCtrl::DblClickNotify, this, [this](GridNotify& n) { OnDoubleClick(n.iRow); });

    Fill();
    m_search->setFocus();
}

CDesignsReportDlg::~CDesignsReportDlg() = default;

// Works in two passes: the first inserts the rows and groups them by id and by key, the second
// marks the groups with more than one member. A duplicate can sit in a later folder, so marking
// has to wait until all rows are in. The grid must hold just its heading row on entry.
void CDesignsReportDlg::Fill()
{
    // One blank entry for the heading row keeps vector indexes equal to grid rows.
    m_rows.assign(1, RowInfo());
    using Group = std::map<std::pair<int, QString>, std::vector<int>, bool (*)(const std::pair<int, QString>&, const std::pair<int, QString>&)>;
    // Orders by kind, then by text without regard to case: Page1 and PAGE1 of one kind are the
    // same entry, while Page1 of two kinds makes two.
    auto less = [](const std::pair<int, QString>& a, const std::pair<int, QString>& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.compare(b.second, Qt::CaseInsensitive) < 0;
    };
    // The map's comparator type is a function pointer, so it must be passed in; a
    // default-constructed Group would hold a null one.
    Group ids(less), keys(less);
    const QStringList folders = m_designs.GetFolders();
    int templates = 0;
    int number = 0;
    QFont bold = m_grid->font();
    bold.setBold(true);
    for (int f = 0; f < folders.size(); ++f) {
        const int folderRow = m_grid->InsertRow(QString());
        // A folder row names itself as its folder row and has an empty path.
        m_rows.push_back({true, folderRow, QString(), 0, false});
        m_grid->SetItemText(folderRow, kName, folders[f]);
        m_grid->SetItemFont(folderRow, kName, bold);
        for (int c = kName; c <= kIssue; ++c)
            m_grid->SetItemBkColour(folderRow, c, kFolderBack);
        m_grid->SetItemData(folderRow, kCount, 0);
        const int count = m_designs.GetFolderDesignCount(f);
        for (int n = 0; n < count; ++n) {
            // Counted before the label test, so the summary includes templates of unknown kind.
            // The running number below counts listed rows only.
            ++templates;
            const QString path = m_designs.GetFolderDesignPath(f, n);
            const DesignHeader header = m_designs.GetFolderDesignHeader(f, n);
            const QString label = TypeLabel(header.kind);
            if (label.isEmpty())
                continue;
            const int row = m_grid->InsertRow(QString());
            m_rows.push_back({false, folderRow, path, 0, false});
            m_grid->SetItemValue(row, kCount, Variant(std::int32_t(++number)));
            QString name = GetFileNamePart(path);
            if (!header.Description.isEmpty())
                name += QStringLiteral(" (") + header.Description + QLatin1Char(')');
            m_grid->SetItemText(row, kName, name);
            m_grid->SetItemText(row, kType, label);
            m_grid->SetItemText(row, kKey, header.Key);
            m_grid->SetItemData(row, kCount, 1);
            m_grid->SetRowData(row, Variant(path));
            // Grouped by kind and file title without the folder, so equal titles in two folders
            // count as a duplicate.
            ids[{header.kind, GetFileTitlePart(path)}].push_back(row);
            // Templates without a key are left out; otherwise all keyless ones of a kind would
            // form one large duplicate.
            if (!header.Key.isEmpty())
                keys[{header.kind, header.Key}].push_back(row);
        }
    }
    m_grid->AutoSizeColumn(kCount);
    int duplicateIds = 0, duplicateKeys = 0;
    // The counter counts groups, not rows: three templates with one title add 1. Bits are
    // combined, so a row can be a duplicate by id and by key. The folder row is flagged too, which
    // keeps it visible when only issues are shown.
    auto mark = [this](const Group& groups, int bit, int& counter) {
        for (const auto& g : groups) {
            if (g.second.size() < 2)
                continue;
            ++counter;
            for (int row : g.second) {
                m_rows[size_t(row)].issues |= bit;
                m_rows[size_t(row)].issueData = true;
                m_rows[size_t(m_rows[size_t(row)].folderRow)].issueData = true;
            }
        }
    };
    mark(ids, 1, duplicateIds);
    mark(keys, 2, duplicateKeys);
    for (size_t r = 1; r < m_rows.size(); ++r) {
        const RowInfo& info = m_rows[r];
        m_grid->SetItemData(int(r), kIssue, info.issueData ? 1 : 0);
        // A folder row can have issueData set while its issues stay 0, so it gets no text or
        // colour here.
        if (!info.issues)
            continue;
        // Ends as dup/id, dup/key or dup/id/key.
        QString text = QStringLiteral("dup");
        if (info.issues & 1) {
            text += QStringLiteral("/id");
            m_grid->SetItemBkColour(int(r), kName, kIssueBack);
        }
        if (info.issues & 2) {
            text += QStringLiteral("/key");
            m_grid->SetItemBkColour(int(r), kKey, kIssueBack);
        }
        m_grid->SetItemText(int(r), kIssue, text);
    }
    QString summary = QStringLiteral("Summary: %1 folders, %2 templates").arg(folders.size()).arg(templates);
    if (duplicateIds)
        summary += QStringLiteral(", %1 duplicate ids").arg(duplicateIds);
    if (duplicateKeys)
        summary += QStringLiteral(", %1 duplicate keys").arg(duplicateKeys);
    m_summary->setText(summary);
}

// The conditions add up: with both boxes checked, only folders containing a duplicate remain. The
// search text does not apply to folder rows, so a folder stays visible even when none of its
// templates match.
bool CDesignsReportDlg::IsRowShown(int row) const
{
    if (row < 1 || size_t(row) >= m_rows.size())
        return false;
    const RowInfo& info = m_rows[size_t(row)];
    if (m_foldersOnlyFlag && !info.folder)
        return false;
    if (m_issuesOnlyFlag && !info.issueData)
        return false;
    if (!m_filter.isEmpty() && !info.folder) {
        // Cell text is raised to upper case here, so m_filter must be upper case already, as
        // OnSearchChanged leaves it. The issue column is searched too: typing dup finds the marked
        // templates.
        for (int c = kName; c <= kIssue; ++c)
            if (m_grid->GetItemText(row, c).toUpper().contains(m_filter))
                return true;
        return false;
    }
    return true;
}

void CDesignsReportDlg::ApplyFilter(int row) { m_grid->SetRowHeight(row, IsRowShown(row) ? m_defaultRowHeight : 0); }

// Handles one row and queues the next, so typing and painting get their turn between rows in a
// long list.
void CDesignsReportDlg::FilterRow(int row, unsigned generation)
{
    // A newer search or toggle has dropped this pass.
    if (generation != m_generation || row < 1 || size_t(row) >= m_rows.size())
        return;
    ApplyFilter(row);
    // With this as the context object, Qt drops the pending call if the dialog is destroyed first.
    if (size_t(row) + 1 < m_rows.size())
        QMetaObject::invokeMethod(this, [this, row, generation] { FilterRow(row + 1, generation); }, Qt::QueuedConnection);
}

void CDesignsReportDlg::FilterAllNow()
{
    // Makes any queued pass stale, so it cannot go on after this full one.
    ++m_generation;
    for (size_t r = 1; r < m_rows.size(); ++r)
        ApplyFilter(int(r));
}

void CDesignsReportDlg::OnSearchChanged()
{
    ++m_generation;
    m_filter = m_search->text();
    // An empty search is applied in one go rather than queued. The generation then rises twice,
    // which does no harm, since only a difference matters.
    if (m_filter.isEmpty()) {
        FilterAllNow();
        return;
    }
    m_filter = m_filter.toUpper();
    // The lambda keeps the number of its own search; a further key press raises m_generation and
    // the older chain stops at its next row.
    const unsigned generation = m_generation;
    QMetaObject::invokeMethod(this, [this, generation] { FilterRow(1, generation); }, Qt::QueuedConnection);
}

// Restarts from row 1 under a new generation, because rows already passed were judged by the old
// flags.
void CDesignsReportDlg::OnToggle()
{
    const unsigned generation = ++m_generation;
    QMetaObject::invokeMethod(this, [this, generation] { FilterRow(1, generation); }, Qt::QueuedConnection);
}

// Heading and folder rows only beep and leave the dialog open. The path is stored before accept.
// The OK button accepts as well but sets no path, so the result code alone does not tell whether a
// template was picked.
void CDesignsReportDlg::OnDoubleClick(int row)
{
    if (row < 1 || size_t(row) >= m_rows.size() || m_rows[size_t(row)].folder) {
        QApplication::beep();
        return;
    }
    m_chosen = m_rows[size_t(row)].path;
    accept();
}

namespace {
// A CSV field: quotes inside are doubled, so the line reads back as written.
QByteArray Quoted(const QString& text)
{
    QString t = text;
    // For example, 6" print becomes "6"" print".
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + t.toUtf8() + '"';
}
} // namespace

// Asks IsRowShown and not the row heights, so the export follows the current filter even while a
// queued pass is still running. An existing file is emptied on opening.
bool CDesignsReportDlg::ExportTo(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The UTF-8 byte order mark, which tells readers the encoding.
    QByteArray text("\xEF\xBB\xBF");
    for (size_t r = 1; r < m_rows.size(); ++r) {
        if (!IsRowShown(int(r)))
            continue;
        const int row = int(r);
        // The issue text needs no quoting: Fill writes only words and slashes there, never a comma
        // or a quote.
        text += Quoted(m_grid->GetItemText(row, kName)) + ',' + Quoted(m_grid->GetItemText(row, kType)) + ','
                + Quoted(m_grid->GetItemText(row, kKey)) + ',' + m_grid->GetItemText(row, kIssue).toUtf8() + "\r\n";
    }
    // write gives the number of bytes taken, or -1 on error, so a short write counts as a failure
    // too.
    return file.write(text) == text.size();
}

void CDesignsReportDlg::OnExport()
{
    FileChoice choice;
    choice.mode = FileChoiceMode::Save;
    choice.title = QStringLiteral("Text file to export designs report");
    choice.nameFilters = QStringList{QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")};
    choice.defaultSuffix = QStringLiteral("txt");
    choice.folder = m_reportFolder;
    const QStringList chosen = GetUserInterface().ChooseFiles(choice, this);
    // Cancelling ends here, with the remembered folder unchanged.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString path = chosen.first();
    // Remembered before the write, so the next export starts in this folder even if this one
    // fails.
    m_reportFolder = QFileInfo(path).absolutePath();
    if (!ExportTo(path))
        AfxMessageBox(QStringLiteral("The file %1 could not be written.").arg(path), MB_OK | MB_ICONEXCLAMATION);
}
