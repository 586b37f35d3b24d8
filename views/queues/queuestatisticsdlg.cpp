// CQueueStatisticsDlg: print counts of the queued pages per layout group, and their export.
#include "views/queues/queuestatisticsdlg.h"

#include "core/errorreport.h"
#include "core/myexception.h"
#include "core/zorframe.h"
#include "design/cutmarks.h"
#include "document/packpagerecord.h"
#include "document/queuecommands.h"
#include "document/thedocument.h"
#include "output/packs/packpage.h"
#include "platform/com/hresult.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"
#include "platform/ui/waitcursor.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"
#include "views/controls/griditem.h"
#include "zorimage/imageinterfaces.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Counts the copies of queued pages per group, shows them in a grid and writes the same table as
// comma-separated text. The radio buttons, or the stored options while none is checked, pick the
// queues and the grouping; Recalculate turns them into m_table and fills the grid from it, and
// Rows and ExportTo read that table without counting again. The options live outside the dialog,
// bound to the program's variables or held in a fallback here, so a choice outlasts the dialog.
// InstallQueueStatisticsDialog makes the dialog available to the queue commands.
const StringTableRegistration kQueuestatisticsdlgStrings{
    {1360, "[none]"}, {659, "Text file to export queue statistics"}, {577, "Text Files"}, {576, "All Files"}};

// Returns a reference to the stored pointer, so the same function serves for binding and for
// reading. While it is null, Recalculate works in inches.
const bool*& MetricOption()
{
    static const bool* option = nullptr;
    return option;
}

// %g as the C library writes it: at most six significant digits, no trailing zeros.
QString ShortNumber(double value)
{
    return QString::asprintf("%g", value);
}

// The choices are options: read at start and written at exit with the program's other options,
// never by the dialog itself. Without the program's binding they last for the run.
struct UnboundOptions {
    int groupBy = 0;
    bool all = false;
    QString exportPath;
};

UnboundOptions& Unbound()
{
    static UnboundOptions options;
    return options;
}

// The pointers are null until BindQueueStatisticsOptions runs, and each accessor below checks its
// own, so some options may be bound while others use the fallback. The bound variables must
// outlive every use of the dialog.
QueueStatisticsOptions& BoundOptions()
{
    static QueueStatisticsOptions options;
    return options;
}

// Hands out a reference, so an assignment to the result lands directly in the program's variable
// or in the fallback.
int& GroupByOption()
{
    int* bound = BoundOptions().groupBy;
    return bound ? *bound : Unbound().groupBy;
}

bool& AllOption()
{
    bool* bound = BoundOptions().all;
    return bound ? *bound : Unbound().all;
}

QString& ExportPathOption()
{
    QString* bound = BoundOptions().exportPath;
    return bound ? *bound : Unbound().exportPath;
}

} // namespace

void BindQueueStatisticsOptions(const QueueStatisticsOptions& options)
{
    BoundOptions() = options;
}

// Resets only the fallback values; variables bound by the program keep theirs.
void ResetUnboundQueueStatisticsOptions()
{
    Unbound() = UnboundOptions();
}

QString CsvTextField(const QString& text)
{
    QString field = text;
    // A spreadsheet would run a text that starts like a formula; an apostrophe keeps it text.
    if (!field.isEmpty() && QStringLiteral("=+-@").contains(field.at(0)))
        field.prepend(QLatin1Char('\''));
    // Quotes are doubled before the outer pair is added, or that pair would be doubled too. The
    // text -5" x gets its apostrophe first and ends as "'-5"" x".
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

void BindQueueStatisticsMetricOption(const bool* metric)
{
    MetricOption() = metric;
}

CQueueStatisticsDlg::CQueueStatisticsDlg(const DocumentPtr& document, const CObjectID& queue, QWidget* parent)
    : QDialog(parent), m_document(document), m_queue(queue)
{
    setObjectName(QStringLiteral("CQueueStatisticsDlg"));
    setWindowTitle(QStringLiteral("Queue Statistics"));
    auto radio = [this](QButtonGroup* group, int id, const char* text, const char* name) {
        auto* button = new QRadioButton(QString::fromLatin1(text), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty("controlId", id);
        group->addButton(button, id);
        return button;
    };
    m_queuesChoice = new QButtonGroup(this);
    m_groupBy = new QButtonGroup(this);
    auto* choices = new QGridLayout;
    choices->addWidget(new QLabel(QStringLiteral("Queues:"), this), 0, 0);
    choices->addWidget(radio(m_queuesChoice, IDC_SELECTED_QUEUE, "se&lected queue", "selectedQueue"), 0, 1);
    choices->addWidget(radio(m_queuesChoice, IDC_ALL_QUEUES, "&all queues", "allQueues"), 0, 2);
    choices->addWidget(new QLabel(QStringLiteral("Group by:"), this), 1, 0);
    choices->addWidget(radio(m_groupBy, IDC_DESCRIPTION, "&description", "byDescription"), 1, 1);
    choices->addWidget(radio(m_groupBy, IDC_PRICE_CODE, "&price code", "byPriceCode"), 1, 2);
    choices->addWidget(radio(m_groupBy, IDC_SIZE_CODE, "&size code", "bySizeCode"), 1, 3);
    choices->addWidget(radio(m_groupBy, IDC_UNIT, "&unit", "byUnit"), 1, 4);
    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("statistics"));
    m_grid->setProperty("controlId", int(IDC_GRID));
    // The title serves as the list of column headings: SetUpGrid splits it at the bars and puts
    // the four parts into columns 1 to 4.
    m_grid->setWindowTitle(QStringLiteral("Packs|Total|Unprinted|Held"));
    auto* exportButton = new QPushButton(QStringLiteral("&Export ..."), this);
    exportButton->setObjectName(QStringLiteral("export"));
    // Keeps Enter from triggering the export when the button has the focus.
    exportButton->setAutoDefault(false);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(exportButton);
    bottom->addStretch();
    bottom->addWidget(box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(m_grid);
    layout->addLayout(bottom);
    resize(480, 360);
    // idClicked comes only from a user's click, so the setChecked calls in OnInitDialog start no
    // second calculation.
    connect(m_groupBy, &QButtonGroup::idClicked, this, [this](int) { OnGroupBy(); });
    connect(m_queuesChoice, &QButtonGroup::idClicked, this, [this](int) { OnQueuesChoice(); });
    connect(exportButton, &QPushButton::clicked, this, &CQueueStatisticsDlg::OnExport);
    // Has to come last, as it uses the grid and both button groups.
    OnInitDialog();
}

CQueueStatisticsDlg::~CQueueStatisticsDlg() = default;

void CQueueStatisticsDlg::OnInitDialog()
{
    SetUpGrid();
    // A first calculation that fails is reported and leaves the grid empty and the choices unset.
    if (!RunCommand([this] { Recalculate(); }))
        return;
    // The first calculation used these same stored values, so the radios set here match the table
    // already shown. A grouping outside 0 to 3 checks no radio.
    const int groupBy = GroupByOption();
    // The position in this list is the stored value, so it must keep the same order as the list in
    // ReadControls.
    const int ids[] = {IDC_DESCRIPTION, IDC_PRICE_CODE, IDC_SIZE_CODE, IDC_UNIT};
    if (groupBy >= 0 && groupBy < 4)
        m_groupBy->button(ids[groupBy])->setChecked(true);
    const bool all = AllOption();
    m_queuesChoice->button(all ? IDC_ALL_QUEUES : IDC_SELECTED_QUEUE)->setChecked(true);
}

void CQueueStatisticsDlg::SetUpGrid()
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetHeaderSort(false);
    m_grid->SetColumnCount(5);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    // The sizes scale with the dialog's base units: a base height of 16 gives a heading row of 18,
    // and a base width of 8 gives a first column of 13.
    m_grid->SetRowHeight(0, int(base.height * 9 * 0.125));
    m_grid->SetColumnWidth(0, int(base.width * 6.5 * 0.25));
    const QStringList headers = m_grid->windowTitle().split(QLatin1Char('|'));
    for (int col = 1; col <= 4; ++col) {
        m_grid->SetItemText(0, col, headers.value(col - 1));
        m_grid->SetItemFormat(0, col, (col == 1 ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE);
    }
    for (int col = 2; col <= 4; ++col) {
        GridItem item = m_grid->GetColumnItem(col);
        item.mask |= GVIF_KIND;
        item.kind = GVK_INTEGER;
        m_grid->SetColumnItem(col, item);
    }
    m_grid->SetColumnWidth(1, 3);
    for (int col = 2; col <= 4; ++col)
        m_grid->SetColumnWidth(col, 1);
    m_grid->SetStretchAllColumns();
}

void CQueueStatisticsDlg::ReadControls()
{
    // The stored choices rule until the user picks: the radios are unset before the first run.
    const int ids[] = {IDC_DESCRIPTION, IDC_PRICE_CODE, IDC_SIZE_CODE, IDC_UNIT};
    const int checked = m_groupBy->checkedId();
    // Turns the checked button into its position in the list: IDC_SIZE_CODE gives 2. With nothing
    // checked the id is -1, find stops at the end, and the resulting 4 selects the stored option.
    m_groupByIndex = int(std::find(std::begin(ids), std::end(ids), checked) - std::begin(ids));
    if (m_groupByIndex >= 4)
        m_groupByIndex = GroupByOption();
    const int queues = m_queuesChoice->checkedId();
    m_queuesIndex = queues == IDC_ALL_QUEUES ? 1
                    : queues == IDC_SELECTED_QUEUE ? 0
                                                   : (AllOption() ? 1 : 0);
}

// Lists the sizes of the pieces cut from one page, each with its number, in the order they first
// occur. A page without an image gives an empty list and so adds to no row; a missing frame
// throws, which ends the calculation.
std::vector<std::pair<QString, int>> CQueueStatisticsDlg::PageUnits(CPage& page, bool metric)
{
    std::vector<std::pair<QString, int>> units;
    const int unit = metric ? zorImage::Millimetres : zorImage::Inches;
    const ComPtr<zorImage::IImage> image = page.GetImage(1);
    if (!image)
        return units;
    zorImage::TZorFrameSize frame;
    const HRESULT hr = image->get_Frame(&frame);
    if (FAILED(hr))
        throw CMyException(hr, QStringLiteral("The page's composition has no frame."));
    // The frame comes in its own units, while the cut positions and the texts below need the
    // chosen one.
    const double width = ConvertUnits(frame.width, frame.units, unit);
    const double height = ConvertUnits(frame.height, frame.units, unit);
    std::map<QString, int> counts;
    std::vector<QString> order;
    for (const CutStrip& strip : page.GetCutMarks().GetPositions(unit, float(width), float(height))) {
        // The shorter side goes first, so pieces of 4x6 and 6x4 fall into the same group.
        const double a = std::min(strip.frame.width, strip.frame.height);
        const double b = std::max(strip.frame.width, strip.frame.height);
        // Millimetres are rounded to whole numbers: 101.6 by 152.4 becomes 102x152. Inches keep
        // their fraction, as in 3.5x5.
        const QString text = metric ? QStringLiteral("%1x%2").arg(int(a + 0.5)).arg(int(b + 0.5))
                                    : ShortNumber(a) + QLatin1Char('x') + ShortNumber(b);
        // The map alone would return the sizes in text order; the list remembers which came first.
        if (counts[text]++ == 0)
            order.push_back(text);
    }
    for (const QString& text : order)
        units.emplace_back(text, counts[text]);
    return units;
}

// Rebuilds m_table and the grid from the document. It may throw, so callers run it through
// RunCommand.
void CQueueStatisticsDlg::Recalculate()
{
    ReadControls();
    m_grid->SetRedraw(false);
    m_grid->DeleteNonFixedRows();
    // Switches drawing back on when the function is left, also by an exception; otherwise the grid
    // would stay frozen.
    struct Redraw {
        CGridCtrl* grid;
        ~Redraw() { grid->SetRedraw(true, true); }
    } redraw{m_grid};
    CObjectIDList pages;
    if (m_queuesIndex == 1) {
        for (const CObjectID& queue : m_document->GetPackQueues())
            pages += m_document->GetQueuePages(queue);
    } else {
        pages = m_document->GetQueuePages(m_queue);
    }
    m_table.clear();
    // Pages with the same design name share one list of groups, worked out from the first such
    // page. The cache lasts for one run only, because its content depends on the chosen grouping
    // and unit.
    std::map<QString, std::vector<std::pair<QString, int>>> cache;
    const bool metric = MetricOption() && *MetricOption();
    for (const CObjectID& key : pages) {
        CPackPageRecord record;
        m_document->GetPackPage(key, record);
        // Pages with no copies add nothing, so they are skipped before the costlier page object is
        // made.
        if (record.Copies == 0)
            continue;
        CPackPage page(m_document, key, 0);
        if (!page.IsValid())
            continue;
        const QString layout = page.GetDesignName();
        auto found = cache.find(layout);
        if (found == cache.end()) {
            std::vector<std::pair<QString, int>> pairs;
            switch (m_groupByIndex) {
            case ByPriceCode: pairs.emplace_back(page.GetPriceCode(), 1); break;
            case BySizeCode: pairs.emplace_back(page.GetSizeCode(), 1); break;
            // Only this grouping can give a page several groups, or a factor above 1; the others
            // give one pair with the factor 1.
            case ByUnit: pairs = PageUnits(page, metric); break;
            default: pairs.emplace_back(page.GetDesignDescription(), 1); break;
            }
            found = cache.emplace(layout, std::move(pairs)).first;
        }
        const int copies = record.Copies;
        const bool held = m_document->IsPackPageHeld(key);
        const bool printed = m_document->IsPackPagePrinted(key);
        // The columns overlap: an unprinted page that is held counts in all three. With 3 copies
        // and a pair of 4x6 and 2, each column concerned grows by 6.
        for (const auto& pair : found->second) {
            QueueStatisticsRow& row = m_table[pair.first];
            row.group = pair.first;
            row.total += pair.second * copies;
            if (!printed)
                row.unprinted += pair.second * copies;
            if (held)
                row.held += pair.second * copies;
        }
    }
    // The map is ordered by group text, and that is the order of the grid's rows, of Rows() and of
    // the export.
    for (const auto& entry : m_table) {
        const QueueStatisticsRow& row = entry.second;
        const int r = m_grid->InsertRow(QString());
        // The placeholder is for display only; the table keeps the empty text, which the export
        // writes as an empty quoted field.
        m_grid->SetItemText(r, 1, row.group.isEmpty() ? LoadString(1360) : row.group);
        m_grid->SetItemText(r, 2, QString::number(row.total));
        m_grid->SetItemText(r, 3, QString::number(row.unprinted));
        m_grid->SetItemText(r, 4, QString::number(row.held));
    }
}

std::vector<QueueStatisticsRow> CQueueStatisticsDlg::Rows() const
{
    std::vector<QueueStatisticsRow> rows;
    for (const auto& entry : m_table)
        rows.push_back(entry.second);
    return rows;
}

void CQueueStatisticsDlg::OnGroupBy()
{
    ReadControls();
    // Stored before the calculation, so the choice is kept even if that fails.
    GroupByOption() = m_groupByIndex;
    RunCommand([this] { Recalculate(); });
}

void CQueueStatisticsDlg::OnQueuesChoice()
{
    ReadControls();
    AllOption() = m_queuesIndex == 1;
    RunCommand([this] { Recalculate(); });
}

void CQueueStatisticsDlg::OnExport()
{
    FileChoice choice;
    choice.mode = FileChoiceMode::Save;
    choice.title = LoadString(659);
    choice.defaultSuffix = QStringLiteral("txt");
    choice.nameFilters = QStringList{LoadString(577) + QStringLiteral(" (*.txt)"), LoadString(576) + QStringLiteral(" (*.*)")};
    choice.folder = ExportPathOption();
    const QStringList chosen = GetUserInterface().ChooseFiles(choice, this);
    // An empty list means that no file was chosen; the stored folder then stays as it was.
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first();
    // Only the folder is remembered, as the starting point of the next export, and this happens
    // whether or not the writing succeeds.
    ExportPathOption() = QFileInfo(path).absolutePath() + QLatin1Char('/');
    bool written = false;
    {
        CWaitCursor wait;
        // The inner block ends the wait cursor before a message box can appear.
        written = ExportTo(path);
    }
    if (!written)
        AfxMessageBox(QStringLiteral("The queue statistics could not be written to %1.").arg(QDir::toNativeSeparators(path)),
                      MB_ICONERROR);
}

// Writes one line per group without a heading line, for example "4x6",6,6,0 for group, total,
// unprinted and held. An existing file is replaced.
bool CQueueStatisticsDlg::ExportTo(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    // Must be set before the first output. The mark lets programs that read the file recognise
    // UTF-8.
    out.setGenerateByteOrderMark(true);
    for (const auto& entry : m_table) {
        const QueueStatisticsRow& row = entry.second;
        // The file is not opened in text mode, so the line ends are written out in full here.
        out << CsvTextField(row.group) << QLatin1Char(',') << row.total << QLatin1Char(',')
            << row.unprinted << QLatin1Char(',') << row.held << QStringLiteral("\r\n");
    }
    // Pushes the buffered text out first; otherwise the check below could pass before anything had
    // reached the disk.
    out.flush();
    // A write that failed (a full disk) is no export.
    const bool written = out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
    file.close();
    // Closing can fail as well, so the file's error is looked at once more.
    return written && file.error() == QFileDevice::NoError;
}

void InstallQueueStatisticsDialog(QWidget* parent)
{
    // The runner keeps parent as a plain pointer, so that widget has to exist whenever the
    // statistics are called up. Each call makes a new dialog and returns when it is closed.
    SetQueueStatisticsRunner([parent](CTheDocument& document, const CObjectID& queue) {
        CQueueStatisticsDlg dialog(DocumentPtr(&document), queue, parent);
        dialog.exec();
    });
}
