// The import-from-disk window: its controls, the file list and the runs of its loader.
#include "views/import/imagesfromdiskdlg.h"

#include "core/errorreport.h"
#include "core/filenameparts.h"
#include "core/shellhelpers.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "platform/system/messageinserts.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"
#include "platform/ui/waitcursor.h"
#include "views/import/detailsfromimagessetupdlg.h"
#include "views/import/imagecodes.h"
#include "views/import/imagesfromdisksettings.h"
#include "views/import/imagesfromdisksetupdlg.h"
#include "views/import/imagesfromdiskthread.h"
#include "views/import/imagesimportsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// The reason of a failed file reads from its start; the paths give up theirs instead.
class ReasonDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The list's own mode, which cuts the start of a text, arrives through option, so it is
    // replaced after the base class has done its part. Only column 2 has this delegate; the paths
    // keep the list's mode.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideRight;
    }
};

// The inserts are filled by position through FormatMessageInserts: the counts are integers (!d!)
// and the paths strings (!s!), so a changed text must keep the numbers and types its callers pass.
const StringTableRegistration kImagesfromdiskdlgStrings{
    {168, "Images From Disk"},
    {596, "File %1!d! of %2!d!"},
    {625, "Path to import images from"},
    {626, "Images From Disk Selected"},
    {628, "Invalid image number for %1!s!"},
    {629, "Finished, %1!d! imported"},
    {630, "Stopped, %1!d! imported"},
};

// Gives each control a name that can be looked up from its id: id 12 becomes "ctl12".
QString ObjectName(int id) { return QStringLiteral("ctl%1").arg(id); }

QCheckBox* Box(QWidget* parent, const QString& text) { return new QCheckBox(text, parent); }

} // namespace

// Callers join folder and file name by plain concatenation, so the folder must end in a separator.
// The separator follows the folder's own style: "C:\pics" gets a backslash, "C:/pics" and "pics"
// get a slash. An empty folder stays empty, as a lone slash would turn a relative name into one at
// the root.
QString WithSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder.contains(QLatin1Char('\\')) && !folder.contains(QLatin1Char('/')) ? AddTrailingBackslash(folder)
                                                                                        : folder + QLatin1Char('/');
}

// A row is black on white while it waits, white on black while its file loads, and red on white
// once it has failed. The colours are fixed and do not follow the palette.
const QColor CImagesFromDiskDlg::kListedText(Qt::black);
const QColor CImagesFromDiskDlg::kListedBack(Qt::white);
const QColor CImagesFromDiskDlg::kLoadingText(Qt::white);
const QColor CImagesFromDiskDlg::kLoadingBack(Qt::black);
const QColor CImagesFromDiskDlg::kFailedText(255, 64, 64);

// The order matters: the controls must exist before WriteOptions and UpdateControls look them up
// by id, and the members must hold the program's settings before WriteOptions copies them into the
// controls.
CImagesFromDiskDlg::CImagesFromDiskDlg(const DocumentPtr& document, QWidget* parent)
    : QDialog(parent), m_document(document), m_sync(std::make_shared<LoaderSync>())
{
    setObjectName(QStringLiteral("CImagesFromDiskDlg"));
    setWindowTitle(LoadString(IDD));
    setModal(false);
    BuildControls();
    if (m_document)
        m_document->Advise(this);
    // The options as the program holds them.
    m_order = GetImagesFromDiskSettings().Order == CImagesFromDiskSettings::Alphabetic ? 1 : 0;
    // The tick is the inverse of the program-wide importing flag. OnPauseImporting flips that
    // flag, so the two must agree from the start.
    m_pause = !GetImagesImportState().importing;
    const ImagesImportSettings& options = GetImagesImportSettings();
    m_createSubjects = options.createSubject;
    m_useExif = options.useExif;
    m_useBarcode = options.useBarcode;
    m_useMasks = options.useMasks;
    m_barcodeMode = options.barcodeMode;
    m_importLead = options.barcodeLeadImport != 0;
    m_dontMatchLead = options.barcodeLeadImportOff != 0;
    m_matchNaming = options.matchNaming;
    WriteOptions();
    UpdateControls();
}

// StopLoader returns when the loader has signalled idle, which happens shortly before its thread
// really ends. The wait covers that gap, so that the thread object is not destroyed while its
// thread still runs.
CImagesFromDiskDlg::~CImagesFromDiskDlg()
{
    StopLoader();
    if (m_thread)
        m_thread->wait();
}

// Creates the widgets and enters those with an id in m_controls. ReadOptions, WriteOptions and
// UpdateControls use what ControlOf returns without a null test, so an id they name must be added
// here, and the ones they read or tick must be buttons.
void CImagesFromDiskDlg::BuildControls()
{
    // Returns the plain QWidget, so callers cast back to the type they have just created.
    const auto add = [this](int id, QWidget* widget) {
        widget->setObjectName(ObjectName(id));
        m_controls.insert(id, widget);
        return widget;
    };
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top, 1);

    auto* files = new QVBoxLayout;
    top->addLayout(files, 3);
    // Tick, path, and why a file failed.
    m_list = new QTableWidget(0, 3, this);
    add(IDC_FILE_LIST, m_list);
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setShowGrid(false);
    // A long path loses its start: the file name at its end, where the code is, stays whole
    // (the full path is the row's tooltip).
    m_list->setTextElideMode(Qt::ElideLeft);
    // A wrapped path would show its first line only, where the folders are.
    m_list->setWordWrap(false);
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // Just room for the tick: with characters 7 pixels wide on average, 2 * 7 + 12 = 26 pixels.
    m_list->setColumnWidth(0, 2 * fontMetrics().averageCharWidth() + 12);
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The reasons of failed files are sized by FitReasonColumn, so the paths keep most of the width.
    m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Interactive);
    // The column takes no width until a file has failed.
    m_list->setColumnWidth(2, 0);
    m_list->setItemDelegateForColumn(2, new ReasonDelegate(m_list));
    m_list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    connect(m_list, &QTableWidget::cellClicked, this, &CImagesFromDiskDlg::OnListClick);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &CImagesFromDiskDlg::OnListDblClk);
    files->addWidget(m_list, 1);
    // Two rows of buttons, so that the dialog fits a screen 1024 pixels wide.
    auto* listButtons = new QGridLayout;
    listButtons->addWidget(new QLabel(QStringLiteral("Add files:"), this), 0, 0);
    const auto button = [this, &add](int id, const QString& text, void (CImagesFromDiskDlg::*slot)()) {
        auto* b = static_cast<QPushButton*>(add(id, new QPushButton(text, this)));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    listButtons->addWidget(button(IDC_ADD_DIRECTORY, QStringLiteral("&directory ..."), &CImagesFromDiskDlg::OnFilesAddDirectory), 0, 1);
    listButtons->addWidget(button(IDC_ADD_MASKED, QStringLiteral("using &mask ..."), &CImagesFromDiskDlg::OnFilesAddMasked), 0, 2);
    listButtons->addWidget(button(IDC_ADD_SELECTED, QStringLiteral("se&lected ..."), &CImagesFromDiskDlg::OnFilesAddSelected), 1, 1);
    listButtons->addWidget(button(IDC_EMPTY_LIST, QStringLiteral("&Empty list"), &CImagesFromDiskDlg::OnFilesEmpty), 1, 2);
    listButtons->setColumnStretch(3, 1);
    files->addLayout(listButtons);
    auto* order = new QHBoxLayout;
    auto* numeric = static_cast<QRadioButton*>(add(IDC_ORDER_NUMERIC, new QRadioButton(QStringLiteral("&numeric order"), this)));
    auto* alphabetic =
        static_cast<QRadioButton*>(add(IDC_ORDER_ALPHABETIC, new QRadioButton(QStringLiteral("&alphabetic order"), this)));
    connect(numeric, &QRadioButton::clicked, this, &CImagesFromDiskDlg::OnOrderChange);
    connect(alphabetic, &QRadioButton::clicked, this, &CImagesFromDiskDlg::OnOrderChange);
    order->addWidget(numeric);
    order->addWidget(alphabetic);
    order->addStretch(1);
    files->addLayout(order);

    auto* side = new QVBoxLayout;
    top->addLayout(side, 2);
    m_preview = static_cast<QLabel*>(add(IDC_PREVIEW, new QLabel(this)));
    m_preview->setMinimumSize(160, 120);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    side->addWidget(m_preview, 1);
    const auto check = [this, &add](int id, const QString& text, void (CImagesFromDiskDlg::*slot)()) {
        auto* b = static_cast<QCheckBox*>(add(id, Box(this, text)));
        // The signal is clicked, not toggled: setChecked in WriteOptions emits toggled but not
        // clicked, so copying the options into the controls does not run the handlers, which store
        // settings and flip the importing flag.
        connect(b, &QCheckBox::clicked, this, slot);
        return b;
    };
    side->addWidget(check(IDC_PAUSE, QStringLiteral("Pause &importing"), &CImagesFromDiskDlg::OnPauseImporting));
    auto* create = new QHBoxLayout;
    create->addWidget(check(IDC_CREATE_SUBJECTS, QStringLiteral("Automatically &create subjects for imported images"),
                            &CImagesFromDiskDlg::OnCreateSubjects));
    create->addWidget(button(IDC_CREATE_SUBJECTS_SETUP, QStringLiteral("Setu&p ..."), &CImagesFromDiskDlg::OnCreateSubjectsSetup));
    side->addLayout(create);
    side->addWidget(check(IDC_USE_EXIF, QStringLiteral("Use E&XIF information (if available)"), &CImagesFromDiskDlg::OnUseExif));
    side->addWidget(check(IDC_USE_MASKS, QStringLiteral("Use mask files"), &CImagesFromDiskDlg::OnUseMasks));
    side->addWidget(check(IDC_MATCH_NAMING, QStringLiteral("Match to subjects as per Dunmerra naming - xxx(subject-id).ext"),
                          &CImagesFromDiskDlg::OnMatchNaming));
    // Adding a widget to the box's layout makes the box its parent. Radio buttons exclude one
    // another among the children of one parent, so the three barcode modes form one group and the
    // two order buttons, which stay children of the dialog, another.
    auto* barcode = new QGroupBox(this);
    auto* barcodeLayout = new QGridLayout(barcode);
    barcodeLayout->addWidget(check(IDC_USE_BARCODE, QStringLiteral("Use image &barcode information"), &CImagesFromDiskDlg::OnBarcodeOptions),
                             0, 0, 1, 2);
    const auto radio = [this, &add](int id, const QString& text) {
        auto* r = static_cast<QRadioButton*>(add(id, new QRadioButton(text, this)));
        connect(r, &QRadioButton::clicked, this, &CImagesFromDiskDlg::OnBarcodeOptions);
        return r;
    };
    barcodeLayout->addWidget(radio(IDC_BARCODE_LEAD, QStringLiteral("Only lead image has barcode")), 1, 0);
    barcodeLayout->addWidget(check(IDC_IMPORT_LEAD, QStringLiteral("Import lead image"), &CImagesFromDiskDlg::OnBarcodeOptions), 1, 1);
    barcodeLayout->addWidget(check(IDC_DONT_MATCH_LEAD, QStringLiteral("don't match it"), &CImagesFromDiskDlg::OnBarcodeOptions), 2, 1);
    barcodeLayout->addWidget(radio(IDC_BARCODE_ALL, QStringLiteral("All images have barcode")), 2, 0);
    barcodeLayout->addWidget(radio(IDC_BARCODE_TO_MATCH, QStringLiteral("Only images to be matched have barcode")), 3, 0);
    side->addWidget(barcode);

    m_currentFile = static_cast<QLabel*>(add(IDC_CURRENT_FILE, new QLabel(this)));
    m_status = static_cast<QLabel*>(add(IDC_STATUS, new QLabel(this)));
    m_result = static_cast<QLabel*>(add(IDC_RESULT, new QLabel(this)));
    m_matchSummary = static_cast<QLabel*>(add(IDC_MATCH_SUMMARY, new QLabel(this)));
    m_matchSummary->setWordWrap(true);
    m_matchSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fileProgress = static_cast<QProgressBar*>(add(IDC_FILE_PROGRESS, new QProgressBar(this)));
    m_progress = static_cast<QProgressBar*>(add(IDC_PROGRESS, new QProgressBar(this)));
    // Both bars count in percent: the upper one within the current file, the lower one over the
    // files of the run.
    for (QProgressBar* bar : {m_fileProgress, m_progress}) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
    }
    layout->addWidget(m_currentFile);
    layout->addWidget(m_fileProgress);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(m_result);
    layout->addWidget(m_matchSummary);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button(IDC_SETUP, QStringLiteral("Set&up ..."), &CImagesFromDiskDlg::OnSetup));
    buttons->addStretch(1);
    buttons->addWidget(button(IDC_START, QStringLiteral("&Start"), &CImagesFromDiskDlg::OnStart));
    buttons->addWidget(button(IDC_STOP, QStringLiteral("S&top"), &CImagesFromDiskDlg::OnStop));
    buttons->addWidget(button(IDC_HIDE, QStringLiteral("Hide"), &CImagesFromDiskDlg::OnHide));
    layout->addLayout(buttons);
    // As wide as a screen 1024 pixels wide allows: the widening goes to the file list.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A screen 1024 pixels wide leaves 1000, which is also the most the dialog takes. A narrower
    // one gives less, but not under 760: 800 pixels leave 776, and 640 leave 616, which is raised
    // to 760.
    const int room = screen ? screen->availableGeometry().width() - 24 : 1000;
    resize(qMax(760, qMin(1000, room)), 560);
}

// Null for an id that BuildControls did not add.
QWidget* CImagesFromDiskDlg::ControlOf(int id) const { return m_controls.value(id); }

// Tells only that the loader has signalled idle. Its end message may still be queued, so code that
// must know whether the run is closed tests m_runOpen as well.
bool CImagesFromDiskDlg::IsIdle() const { return m_sync->Test(LoaderSync::Idle); }

QString CImagesFromDiskDlg::StatusText() const { return m_status->text(); }

QString CImagesFromDiskDlg::ResultText() const { return m_result->text(); }

QString CImagesFromDiskDlg::MatchSummaryText() const { return m_matchSummary->text(); }

// Copies the state of the controls into the members, the reverse of WriteOptions. Handlers call it
// first and then store the members they are concerned with, so the members match the screen
// whichever control was clicked.
void CImagesFromDiskDlg::ReadOptions()
{
    const auto ticked = [this](int id) { return static_cast<QAbstractButton*>(ControlOf(id))->isChecked(); };
    m_pause = ticked(IDC_PAUSE);
    m_order = ticked(IDC_ORDER_ALPHABETIC) ? 1 : 0;
    m_createSubjects = ticked(IDC_CREATE_SUBJECTS);
    m_useExif = ticked(IDC_USE_EXIF);
    m_useBarcode = ticked(IDC_USE_BARCODE);
    m_useMasks = ticked(IDC_USE_MASKS);
    // 0 is "only lead image", 1 is "all images", 2 is "only images to be matched"; WriteOptions
    // and UpdateControls use the same numbers.
    m_barcodeMode = ticked(IDC_BARCODE_TO_MATCH) ? 2 : ticked(IDC_BARCODE_ALL) ? 1 : 0;
    m_importLead = ticked(IDC_IMPORT_LEAD);
    m_dontMatchLead = ticked(IDC_DONT_MATCH_LEAD);
    m_matchNaming = ticked(IDC_MATCH_NAMING);
}

void CImagesFromDiskDlg::WriteOptions()
{
    const auto tick = [this](int id, bool on) { static_cast<QAbstractButton*>(ControlOf(id))->setChecked(on); };
    tick(IDC_PAUSE, m_pause);
    // Only the chosen radio button is set: ticking it unticks the others of its group.
    tick(m_order == 1 ? IDC_ORDER_ALPHABETIC : IDC_ORDER_NUMERIC, true);
    tick(IDC_CREATE_SUBJECTS, m_createSubjects);
    tick(IDC_USE_EXIF, m_useExif);
    tick(IDC_USE_BARCODE, m_useBarcode);
    tick(IDC_USE_MASKS, m_useMasks);
    tick(m_barcodeMode == 2 ? IDC_BARCODE_TO_MATCH : m_barcodeMode == 1 ? IDC_BARCODE_ALL : IDC_BARCODE_LEAD, true);
    tick(IDC_IMPORT_LEAD, m_importLead);
    tick(IDC_DONT_MATCH_LEAD, m_dontMatchLead);
    tick(IDC_MATCH_NAMING, m_matchNaming);
}

// Must run after each change to the run state, the document state or an option that others depend
// on, since the enabled states are worked out afresh here and nowhere else.
void CImagesFromDiskDlg::UpdateControls()
{
    // Both are needed: between the loader's idle signal and OnLoaderEnd the run still counts as
    // busy, so that no second run starts before the first is closed.
    const bool idle = IsIdle() && !m_runOpen;
    const bool canImport = m_document && m_document->IsOpen() && !m_document->IsReadOnly();
    // Pause is not in this list, because it has to work while a run goes.
    for (int id : {IDC_SETUP, IDC_EMPTY_LIST, IDC_ADD_DIRECTORY, IDC_ADD_MASKED, IDC_ADD_SELECTED, IDC_CREATE_SUBJECTS,
                   IDC_USE_EXIF, IDC_USE_BARCODE})
        ControlOf(id)->setEnabled(idle);
    ControlOf(IDC_CREATE_SUBJECTS_SETUP)->setEnabled(idle && m_createSubjects);
    for (int id : {IDC_BARCODE_LEAD, IDC_BARCODE_ALL, IDC_BARCODE_TO_MATCH})
        ControlOf(id)->setEnabled(idle && m_useBarcode);
    ControlOf(IDC_IMPORT_LEAD)->setEnabled(idle && m_useBarcode && m_barcodeMode == 0);
    // The barcode options hang on one another: "don't match it" needs barcodes in use, the lead
    // mode, and the lead image imported at all.
    ControlOf(IDC_DONT_MATCH_LEAD)->setEnabled(idle && m_useBarcode && m_barcodeMode == 0 && m_importLead);
    ControlOf(IDC_START)->setEnabled(idle && canImport);
    ControlOf(IDC_STOP)->setEnabled(!idle);
}

// Commands.

void CImagesFromDiskDlg::OnPauseImporting()
{
    // The flag is flipped before the event is fired, because receivers read it. This dialog is one
    // of them: OnEvent brings the tick into line and imports a record that waited during the
    // pause.
    ReadOptions();
    ImagesImportState& state = GetImagesImportState();
    state.importing = !state.importing;
    if (m_document) {
        ImageImportGoEvent go(m_pause);
        m_document->FireEvent(go);
    }
}

void CImagesFromDiskDlg::OnHide() { hide(); }

void CImagesFromDiskDlg::closeEvent(QCloseEvent* event)
{
    // Closing the window hides it: the list and a run in progress stay.
    event->ignore();
    hide();
}

void CImagesFromDiskDlg::OnSetup()
{
    // Without a document the setup is told there is no database.
    CImagesFromDiskSetupDlg setup(m_document && m_document->HasDatabaseBackEnd(), this);
    setup.exec();
    UpdateControls();
}

void CImagesFromDiskDlg::OnFilesEmpty()
{
    // Rows and m_paths must be emptied together. A path left in the map would make FindFileRow
    // return a row that is gone, and AddFileRow would then use its missing items.
    m_list->setRowCount(0);
    m_paths.clear();
}

void CImagesFromDiskDlg::OnOrderChange()
{
    ReadOptions();
    // The order applies to files added from now on; rows already listed keep their places.
    GetImagesFromDiskSettings().Order = m_order;
}

void CImagesFromDiskDlg::OnCreateSubjects()
{
    ReadOptions();
    GetImagesImportSettings().createSubject = m_createSubjects;
    // The setup button beside this box is enabled only while it is ticked.
    UpdateControls();
}

void CImagesFromDiskDlg::OnCreateSubjectsSetup()
{
    CDetailsFromImagesSetupDlg setup(m_document, OT_SUBJECT, this);
    setup.exec();
}

void CImagesFromDiskDlg::OnUseExif()
{
    ReadOptions();
    GetImagesImportSettings().useExif = m_useExif;
}

void CImagesFromDiskDlg::OnUseMasks()
{
    ReadOptions();
    GetImagesImportSettings().useMasks = m_useMasks;
}

void CImagesFromDiskDlg::OnMatchNaming()
{
    ReadOptions();
    GetImagesImportSettings().matchNaming = m_matchNaming;
    UpdateControls();
}

// Shared by all the barcode controls, so whichever was clicked, the four settings are stored
// together and the dependent controls are enabled afresh.
void CImagesFromDiskDlg::OnBarcodeOptions()
{
    ReadOptions();
    ImagesImportSettings& options = GetImagesImportSettings();
    options.useBarcode = m_useBarcode;
    options.barcodeMode = m_barcodeMode;
    options.barcodeLeadImport = m_importLead ? 1 : 0;
    options.barcodeLeadImportOff = m_dontMatchLead ? 1 : 0;
    UpdateControls();
}

void CImagesFromDiskDlg::OnListClick(int row, int column)
{
    // One click toggles in the tick column, while on the path it takes a double click, so that a
    // single click there can select the row.
    if (row >= 0 && column == 0 && IsIdle())
        ToggleRowCheck(row);
}

void CImagesFromDiskDlg::OnListDblClk(int row, int column)
{
    if (row >= 0 && column == 1 && IsIdle())
        ToggleRowCheck(row);
}

// The file list.

int CImagesFromDiskDlg::FindFileRow(const QString& path) const { return m_paths.value(path.toUpper(), -1); }

// Adds a row, or renews the one that already has this path: adding "A.jpg" after "a.jpg" makes no
// second row but ticks the first again and replaces its text and number. The number is kept in the
// tick item's user data, where RowNumber finds it for StartLoader.
void CImagesFromDiskDlg::AddFileRow(const QString& path, int number)
{
    int row = FindFileRow(path);
    if (row < 0) {
        row = m_list->rowCount();
        m_list->insertRow(row);
        // The tick changes only through the list's click handlers, which refuse while a run goes.
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* text = new QTableWidgetItem;
        text->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_list->setItem(row, 0, tick);
        m_list->setItem(row, 1, text);
        // The key is upper case because FindFileRow looks it up that way; the row shows the path
        // as it was given.
        m_paths.insert(path.toUpper(), row);
        SetRowColours(row, kListedBack, kListedText);
    }
    m_list->item(row, 1)->setText(path);
    m_list->item(row, 1)->setToolTip(QDir::toNativeSeparators(path));
    m_list->item(row, 0)->setCheckState(Qt::Checked);
    m_list->item(row, 0)->setData(Qt::UserRole, number);
}

// A path that is not listed is ignored, which happens when a mask was found by the loader but
// never added to the list.
void CImagesFromDiskDlg::RemoveFileRow(const QString& path)
{
    const int row = FindFileRow(path);
    if (row < 0)
        return;
    m_list->removeRow(row);
    m_paths.remove(path.toUpper());
    // The rows below have moved up by one, so their entries must follow: with A, B and C in rows
    // 0, 1 and 2, removing B turns C's 2 into 1. Without this, later colours and ticks would land
    // on the wrong files.
    for (auto it = m_paths.begin(); it != m_paths.end(); ++it) {
        if (it.value() >= row)
            --it.value();
    }
}

void CImagesFromDiskDlg::ToggleRowCheck(int row)
{
    if (QTableWidgetItem* item = m_list->item(row, 0))
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Cells without an item are passed over. Column 2 has one only after a failure, so MarkRowFailed
// puts the reason in before it colours the row.
void CImagesFromDiskDlg::SetRowColours(int row, const QColor& background, const QColor& text)
{
    for (int column = 0; column < m_list->columnCount(); ++column) {
        if (QTableWidgetItem* item = m_list->item(row, column)) {
            item->setBackground(background);
            item->setForeground(text);
        }
    }
}

void CImagesFromDiskDlg::MarkRowFailed(int row, const QString& reason)
{
    if (row < 0 || row >= m_list->rowCount())
        return;
    auto* why = new QTableWidgetItem(reason);
    why->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The table takes ownership of the item and deletes the one an earlier failure left in this
    // cell.
    m_list->setItem(row, 2, why);
    // The tooltips name the file whole, then why it failed.
    if (QTableWidgetItem* path = m_list->item(row, 1)) {
        const QString tip = QDir::toNativeSeparators(path->text()) + QLatin1Char('\n') + reason;
        path->setToolTip(tip);
        why->setToolTip(tip);
    }
    SetRowColours(row, kListedBack, kFailedText);
    FitReasonColumn();
}

// Fits the column to its longest reason plus 12 pixels, up to the cap. In a list 480 pixels wide a
// reason of 150 pixels asks for 162 but gets 120, and its end is cut. With no reasons left the
// width is 0 and the column disappears.
void CImagesFromDiskDlg::FitReasonColumn()
{
    int widest = 0;
    for (int row = 0; row < m_list->rowCount(); ++row)
        if (const QTableWidgetItem* why = m_list->item(row, 2))
            widest = qMax(widest, m_list->fontMetrics().horizontalAdvance(why->text()) + 12);
    // At most a quarter of the list: the rest is the paths'.
    m_list->setColumnWidth(2, qMin(widest, m_list->viewport()->width() / 4));
}

void CImagesFromDiskDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The cap depends on the width of the list, so it is worked out again.
    FitReasonColumn();
}

// Empty for a row that has not failed.
QString CImagesFromDiskDlg::FailureReason(int row) const
{
    const QTableWidgetItem* item = m_list->item(row, 2);
    return item ? item->text() : QString();
}

// A row without a tick item counts as unticked, and RowNumber gives 0 for it.
bool CImagesFromDiskDlg::IsRowChecked(int row) const
{
    const QTableWidgetItem* item = m_list->item(row, 0);
    return item && item->checkState() == Qt::Checked;
}

int CImagesFromDiskDlg::RowNumber(int row) const
{
    const QTableWidgetItem* item = m_list->item(row, 0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// Sorts by folder, then in numeric order by the first number in the name, then by the name, all
// without case. Numeric order puts "img2.jpg" before "img10.jpg"; alphabetic order puts it after,
// because '1' comes before '2'. Files with equal numbers fall back to their names.
void CImagesFromDiskDlg::SortFileEntries(std::vector<FileEntry>& entries, int order)
{
    const auto greater = [order](const FileEntry& a, const FileEntry& b) {
        const int folders = a.folder.compare(b.folder, Qt::CaseInsensitive);
        if (folders != 0)
            return folders > 0;
        if (order == CImagesFromDiskSettings::Numeric) {
            const int na = FileEntryNumber(a.name), nb = FileEntryNumber(b.name);
            if (na != nb)
                return na > nb;
        }
        return a.name.compare(b.name, Qt::CaseInsensitive) > 0;
    };
    const int count = int(entries.size());
    // A Shell sort: with 10 entries the gaps are 5, 2 and 1, and the last pass leaves the whole in
    // order. No entry or a single one gives a gap of 0 and no pass. The indices are signed because
    // j goes below zero to end the inner loop, and that test must come before the entries are
    // compared.
    for (int gap = count / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < count; ++i) {
            for (int j = i - gap; j >= 0 && greater(entries[size_t(j)], entries[size_t(j + gap)]); j -= gap)
                std::swap(entries[size_t(j)], entries[size_t(j + gap)]);
        }
    }
}

// Walks the folder and its subfolders and appends what it finds. Each entry's folder ends in a
// separator, so folder + name is the full path. Files are not filtered by type: one that is no
// picture shows up as a failed row during the run.
void CImagesFromDiskDlg::CollectFolderFiles(const QString& folder, std::vector<FileEntry>& entries)
{
    const QString base = WithSeparator(folder);
    // Only the walk uses the local form of the path; the entries keep the spelling the caller
    // gave.
    QDir dir(ToLocalPath(base));
    const QFileInfoList found =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : found) {
        // isDir follows links, so a link to a folder lands here and is passed over, while a link
        // to a file is listed like any other file.
        if (info.isDir()) {
            // A link back up the tree would never end the walk.
            if (!info.isSymLink())
                CollectFolderFiles(base + info.fileName(), entries);
        } else {
            entries.push_back({info.fileName(), base});
        }
    }
}

void CImagesFromDiskDlg::AddFolderFiles(const QString& folder)
{
    CWaitCursor wait;
    std::vector<FileEntry> entries;
    CollectFolderFiles(folder, entries);
    // The whole tree is sorted at once, then appended below the rows already there, so each
    // addition is in order by itself but the list as a whole need not be.
    SortFileEntries(entries, GetImagesFromDiskSettings().Order);
    // Stops the list from repainting for each of what may be thousands of new rows.
    m_list->setUpdatesEnabled(false);
    for (const FileEntry& e : entries)
        AddFileRow(e.folder + e.name, FileEntryNumber(e.name));
    m_list->setUpdatesEnabled(true);
    UpdateControls();
}

void CImagesFromDiskDlg::AddChosenFiles(const QStringList& paths)
{
    // An empty choice leaves the remembered folder as it was.
    if (paths.isEmpty())
        return;
    CWaitCursor wait;
    std::vector<FileEntry> entries;
    for (const QString& path : paths)
        entries.push_back({GetFileNamePart(path), WithSeparator(GetFolderPart(path))});
    // Taken before sorting, so the folder remembered for next time is that of the first file as
    // chosen, not of the first in sorted order.
    GetImagesFromDiskSettings().Path = entries.front().folder;
    SortFileEntries(entries, GetImagesFromDiskSettings().Order);
    m_list->setUpdatesEnabled(false);
    for (const FileEntry& e : entries)
        AddFileRow(e.folder + e.name, FileEntryNumber(e.name));
    m_list->setUpdatesEnabled(true);
    UpdateControls();
}

void CImagesFromDiskDlg::OnFilesAddDirectory()
{
    QString folder;
    if (!PickFolder(this, &folder, GetImagesFromDiskSettings().Path, LoadString(625)) || folder.isEmpty())
        return;
    // Paints at once, because the walk that follows handles no events and would leave the area the
    // folder chooser covered undrawn.
    repaint();
    GetImagesFromDiskSettings().Path = folder;
    AddFolderFiles(folder);
}

void CImagesFromDiskDlg::OnFilesAddSelected()
{
    FileChoice choice;
    choice.mode = FileChoiceMode::OpenMany;
    choice.title = LoadString(626);
    choice.folder = ToLocalPath(GetImagesFromDiskSettings().Path);
    choice.nameFilters << LoadString(580) + QStringLiteral(" (*.bmp *.png *.jpg *.tif)")
                       << LoadString(576) + QStringLiteral(" (*)");
    const QStringList chosen = GetUserInterface().ChooseFiles(choice, this);
    AddChosenFiles(chosen);
}

// Runs.

void CImagesFromDiskDlg::SetListBusy(bool busy)
{
    m_listBusy = busy;
    // NoSelection keeps the user from selecting anything new but leaves an existing selection in
    // place, hence the clearing below.
    m_list->setSelectionMode(busy ? QAbstractItemView::NoSelection : QAbstractItemView::ExtendedSelection);
    if (busy)
        m_list->clearSelection();
    m_list->viewport()->update();
}

// Used at the start of a run and by StopLoader. The current file's name is not among the cleared
// texts: OnStart and OnLoaderEnd see to that themselves.
void CImagesFromDiskDlg::ClearRunTexts()
{
    m_preview->clear();
    m_status->clear();
    m_result->clear();
    m_matchSummary->clear();
    m_matchSummary->setToolTip(QString());
    m_tally.Clear();
    m_progress->setValue(0);
}

void CImagesFromDiskDlg::OnStart()
{
    // A run is open until its end message is handled, though its loader is already idle.
    if (!IsIdle() || m_runOpen || !m_document || !m_document->IsOpen() || m_document->IsReadOnly())
        return;
    SetListBusy(true);
    ClearRunTexts();
    m_currentFile->clear();
    // The document may have changed since the last run, so what was looked up then must not be
    // used again.
    m_subjectCache.clear();
    m_familyCache.clear();
    m_folderCache.clear();
    if (!RunCommand([this] {
            PrepareImport();
            StartLoader();
        })) {
        // No loader runs: the dialog is idle again and the run ends as stopped.
        m_sync->Set(LoaderSync::Idle);
        // StartLoader may have reset both flags before it failed. Idle must be set again, or
        // StopLoader would wait for a loader that does not exist. m_run is passed because
        // OnLoaderEnd ignores any other run number.
        m_sync->Set(LoaderSync::Stop);
        OnLoaderEnd(m_run, false, 0);
    }
    UpdateControls();
}

void CImagesFromDiskDlg::StartLoader()
{
    ImageImportStartEvent start;
    m_document->FireEvent(start);
    if (m_thread) {
        // The previous run signalled idle as its last step; its thread ends at once.
        m_thread->wait();
        m_thread.reset();
    }
    // Stop may still be set from the last run and would make the new loader give up at once. Both
    // flags are reset after the old thread has ended, so it cannot set idle again, and before the
    // new one starts, so its own idle signal cannot be wiped out.
    m_sync->Reset(LoaderSync::Stop);
    m_sync->Reset(LoaderSync::Idle);
    const bool indexed = m_document->IsImageTypeIndexed(ImageTypeIndividual);
    // With a database the pictures are referenced whatever the setting says.
    const bool reference = m_document->HasDatabaseBackEnd() || GetImagesFromDiskSettings().Reference;
    std::vector<CThread::File> files;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        // The loader gets its own list of the files ticked now. Rows vanish from the table as
        // pictures are imported, and that must not shift what the loader works through.
        if (IsRowChecked(row))
            files.push_back({m_list->item(row, 1)->text(), RowNumber(row)});
    }
    // Each run gets a new number, which its messages carry. Messages still queued from an earlier
    // run then fail the comparison with m_run in the handlers and are dropped.
    m_thread = std::make_unique<CThread>(this, ++m_run, indexed, reference, GetImagesFromDiskSettings().KeepPath,
                                         std::move(files));
    m_thread->start();
    // A thread the system refuses neither runs nor finishes: the run ends as stopped.
    if (!m_thread->isRunning() && !m_thread->isFinished())
        throw std::runtime_error("The import could not start its loader thread.");
    // Set only once the thread has started, which is still in time: the end message is queued to
    // this thread and cannot be handled before this call returns.
    m_runOpen = true;
}

void CImagesFromDiskDlg::OnStop()
{
    StopLoader();
    // The end message may still be due here; OnLoaderEnd then updates the controls once more.
    UpdateControls();
}

// Returns only when the loader is idle. With no run in progress it returns almost at once, but
// still clears the texts of the last run and leaves the stop set, which StartLoader resets.
void CImagesFromDiskDlg::StopLoader()
{
    m_sync->Set(LoaderSync::Stop);
    // Cleared first, so the end message (which may arrive while waiting) keeps its text.
    ClearRunTexts();
    // The record is usable only while the loader waits for it to be taken. The stop ends that
    // wait, so a later go event must not find it here.
    m_pending = nullptr;
    // Queued questions and hand-overs of the run are dropped unanswered when they arrive (the
    // stop is set); the loader leaves its waits through the stop.
    while (!m_sync->WaitIdle(20))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CImagesFromDiskDlg::OnLoaderFileBegin(int run, const QString& path, int index, int count)
{
    if (run != m_run || m_sync->Test(LoaderSync::Stop))
        return;
    // A path that is no longer listed gives -1; the file is then still named below, only without a
    // coloured row.
    const int row = FindFileRow(path);
    if (row >= 0)
        SetRowColours(row, kLoadingBack, kLoadingText);
    m_currentFile->setText(path);
    // index counts from 0, the text from 1: index 0 of 5 reads "File 1 of 5".
    m_status->setText(FormatMessageInserts(LoadString(596), {index + 1, count}));
}

void CImagesFromDiskDlg::OnLoaderFileProgress(int run, int percent)
{
    if (run != m_run || m_sync->Test(LoaderSync::Stop))
        return;
    m_fileProgress->setValue(percent);
}

void CImagesFromDiskDlg::OnLoaderFileDone(int run, int index, int count)
{
    if (run != m_run || m_sync->Test(LoaderSync::Stop))
        return;
    // In whole percent: after the third of 8 files (index 2) it is 300 / 8 = 37, and the last file
    // gives 100. The test for count keeps a zero out of the division.
    m_progress->setValue(count > 0 ? (index + 1) * 100 / count : 0);
}

// The loader waits until an answer is stored and Taken is set. Kind 0 is a file that cannot be
// read and kind 2 an invalid image number, and both ask the user. Kind 1, a file that is no
// picture, shows no box and is answered with ignore.
void CImagesFromDiskDlg::OnLoaderQuestion(int run, int kind, const QString& path)
{
    // A question of a stopped run is never answered: the loader has left its wait.
    if (run != m_run || m_sync->Test(LoaderSync::Stop))
        return;
    int answer = IDIGNORE;
    if (kind == 0)
        answer = AfxMessageBox(FormatMessageInserts(QStringLiteral("Unable to read file %1!s!"), {path}),
                               MB_ABORTRETRYIGNORE | MB_ICONWARNING);
    else if (kind == 2)
        answer = AfxMessageBox(FormatMessageInserts(LoadString(628), {path}), MB_OKCANCEL | MB_ICONWARNING);
    // The message box runs an event loop of its own, so the run may have been stopped while it was
    // open. For the same reason the row is looked up only afterwards.
    if (m_sync->Test(LoaderSync::Stop))
        return;
    // Every answer but retry, abort and cancel included, marks the file as failed and unticks it,
    // so the next run leaves it out unless the user ticks it again.
    if (answer != IDRETRY) {
        const int row = FindFileRow(path);
        if (row >= 0) {
            // The red row says why, after the run as well.
            MarkRowFailed(row, kind == 0   ? QStringLiteral("Cannot read the file")
                               : kind == 1 ? QStringLiteral("Not a picture the program can read")
                                           : QStringLiteral("Invalid image number"));
            m_list->item(row, 0)->setCheckState(Qt::Unchecked);
        }
    }
    {
        // The loader reads the answer on its own thread, hence the lock. The answer must be stored
        // before Taken is set, because Taken is what ends the loader's wait.
        std::lock_guard<std::mutex> lock(m_sync->mutex);
        m_sync->answer = answer;
    }
    SignalTaken();
}

void CImagesFromDiskDlg::OnLoaderImageReady(int run, LoadedImageRecord* record)
{
    // Only the GUI thread sets stop, so a record of a run not stopped is still waited for.
    if (run != m_run || m_sync->Test(LoaderSync::Stop))
        return;
    m_preview->setPixmap(QPixmap::fromImage(BitmapToQImage(record->preview.Get()))
                             .scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // What was loaded leaves the list, so the rows that remain are the files still to come and
    // those that failed or were not ticked. The mask goes with its picture.
    RemoveFileRow(record->imagePath);
    if (!record->maskPath.isEmpty())
        RemoveFileRow(record->maskPath);
    // While importing is paused the record is parked and Taken is not set here, so the loader goes
    // on waiting until the go event makes OnEvent import it. As the loader hands over one record
    // at a time, a single pointer is enough.
    if (GetImagesImportState().importing)
        ImportLoadedImage(record);
    else
        m_pending = record;
}

// An exception cannot cross threads by itself, so the loader sends it as a pointer and it is
// thrown again here, inside RunCommand, which handles it like the failure of any other command.
// The stop is not tested: an error that arrives after it is still reported. The pointer must not
// be null.
void CImagesFromDiskDlg::OnLoaderError(int run, std::exception_ptr error)
{
    if (run != m_run)
        return;
    RunCommand([error] { std::rethrow_exception(error); });
}

void CImagesFromDiskDlg::OnLoaderEnd(int run, bool finished, int imported)
{
    // Unlike the progress handlers this one does not test the stop, because a stopped run has to
    // be closed too.
    if (run != m_run)
        return;
    // Must come before UpdateControls, which keeps Start disabled for as long as the run is open.
    m_runOpen = false;
    m_fileProgress->setValue(0);
    ReadOptions();
    m_currentFile->clear();
    m_result->setText(FormatMessageInserts(LoadString(finished ? 629 : 630), {imported}));
    ShowMatchSummary();
    SetListBusy(false);
    UpdateControls();
    if (m_document) {
        // Fired after the dialog has settled, so that receivers find it idle. The argument is 1
        // for a finished run and 0 for a stopped one.
        ImageImportStopEvent stop(finished ? 1 : 0);
        m_document->FireEvent(stop);
    }
    // A finished run hides the window; its result reads there when it is shown again. A stopped
    // run keeps it in view.
    if (finished)
        hide();
}

void CImagesFromDiskDlg::SignalTaken() { m_sync->Set(LoaderSync::Taken); }

// Events of other types are ignored.
void CImagesFromDiskDlg::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        // Whether Start is enabled depends on the document being open and writable.
        UpdateControls();
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        // Returns only once the loader is idle, so the loader does not go on working while the
        // document closes.
        StopLoader();
        UpdateControls();
    } else if (dynamic_cast<ImageImportGoEvent*>(event)) {
        // WriteOptions sets every control, so the members are read from the screen first to keep
        // the other options as they are. The pause alone then comes from the program-wide flag,
        // which may have been changed elsewhere than in this dialog.
        ReadOptions();
        m_pause = !GetImagesImportState().importing;
        WriteOptions();
        if (GetImagesImportState().importing && m_pending) {
            LoadedImageRecord* record = m_pending;
            // Cleared before the import, so that another go event raised while it runs cannot
            // import the same record twice.
            m_pending = nullptr;
            ImportLoadedImage(record);
        }
    } else if (auto* added = dynamic_cast<ImageAddedEvent*>(event)) {
        // The document's dispatch swallows what a receiver throws: a failed match is reported
        // here, and the run goes on.
        if (m_current) {
            // With no record in hand, an image added to the document passes by unmatched.
            const LoadedImageRecord& record = *m_current;
            RunCommand([this, added, &record] { OnImageAdded(added->GetImage(), record); });
        }
    }
}
