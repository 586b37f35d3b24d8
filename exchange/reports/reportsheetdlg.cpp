// CReportSheetDlg: the folder sheets preview, its layout timer, the folder and design steps, and
// printing all sheets or the sheet on show straight to the chosen printer.
#include "exchange/reports/reportsheetdlg.h"

#include "core/filenameparts.h"
#include "core/myexception.h"
#include "core/errorreport.h"
#include "document/thedocument.h"
#include "exchange/reports/reportsettings.h"
#include "model/sheetsettings.h"
#include "output/pages/displaydevice.h"
#include "output/pages/finalimages.h"
#include "output/pages/pageplacement.h"
#include "output/pages/printerdevice.h"
#include "output/pages/renderpagecontext.h"
#include "output/printing/devmode.h"
#include "output/printing/printercaps.h"
#include "output/printing/printprogress.h"
#include "output/printto/printto.h"
#include "output/sheets/sheetpagefolders.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printerdc.h"
#include "platform/system/lasterror.h"
#include "platform/system/messagetext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/files/foldersheetsselectdlg.h"
#include "views/printing/printcommands.h"
#include "views/printing/printingdlg.h"
#include "views/printing/printsetupdlg.h"
#include "views/sheets/sheetdesignsdlg.h"
#include "views/sheets/sheetformimagesview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

// Previews folder sheets, one cell per page, and prints all of them or the one on show. Rebuild
// makes a new page object from the chosen folders and design; drawing a cell moves that object to
// the cell's page and starts a timer, which processes one item per tick and has the cell drawn
// over until none is left. Both print commands end in PrintSheets, which opens the chosen printer,
// sends the pages as one job and shows the first failure. Replaceable functions can stand in for
// the system's printer list and the selection dialogs.
const StringTableRegistration kReportSheetStrings{{1348, "Page"}};

// The function-local static is built on first use, so a lister can be set from other start-up code
// whatever the order of initialisation. An empty function means the system's printers.
CReportSheetDlg::PrinterLister& SheetPrinterLister()
{
    static CReportSheetDlg::PrinterLister lister;
    return lister;
}

// The chooser edits the folder set it is given and returns true to accept it. While it is empty,
// CFolderSheetsSelectDlg is shown.
CReportSheetDlg::FolderChooser& SheetFolderChooser()
{
    static CReportSheetDlg::FolderChooser chooser;
    return chooser;
}

// The chooser edits the design it is given and returns a dialog result, of which only IDCANCEL
// discards the edit. While it is empty, CSheetDesignsDlg is shown.
CReportSheetDlg::DesignChooser& SheetDesignChooser()
{
    static CReportSheetDlg::DesignChooser chooser;
    return chooser;
}

// Returns the widget it was given, so that a control is created, tagged and stored in one
// expression. The id is kept both as the object name, in decimal, and as the number property
// "controlId".
template <typename W> W* SheetDlgTagged(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    widget->setProperty("controlId", id);
    return widget;
}

// The system's text of the last spooler failure; empty without one.
QString LastSpoolerErrorText()
{
    // The error code belongs to the thread and later system calls can overwrite it, so this
    // function has to be called directly after the call that failed.
    const DWORD error = GetLastError();
    return error == 0 ? QString() : SystemMessageTextFor(HRESULT(error));
}

} // namespace

void CReportSheetDlg::SetPrinterLister(PrinterLister lister) { SheetPrinterLister() = std::move(lister); }

void CReportSheetDlg::SetChoosers(FolderChooser folders, DesignChooser design)
{
    SheetFolderChooser() = std::move(folders);
    SheetDesignChooser() = std::move(design);
}

CReportSheetDlg::CReportSheetDlg(const DocumentPtr& document, const QString& caption,
                                 const std::set<CObjectID>& folders, const CSheetDesign& design, const CItemsSort&,
                                 QWidget* parent)
    : QDialog(parent), m_document(document), m_caption(caption), m_folders(folders), m_design(design)
{
    setObjectName(QStringLiteral("CReportSheetDlg"));
    setWindowTitle(QStringLiteral("Print sheet"));
    m_printerList = SheetDlgTagged(new QComboBox(this), IDC_PRINTER);
    m_printerList->setMinimumContentsLength(24);
    m_properties = SheetDlgTagged(new QPushButton(QStringLiteral("P&roperties"), this), IDC_PROPERTIES);
    // Position 0 is the text for subjects and position 1 the one for folders, picked by the
    // selection kind.
    const QStringList selectTexts = QStringLiteral("&Subjects|&Folders").split(QLatin1Char('|'));
    m_select = SheetDlgTagged(new QPushButton(selectTexts.value(m_selectionKind == SelectFolders ? 1 : 0), this), IDC_SELECT);
    m_template = SheetDlgTagged(new QPushButton(QStringLiteral("&Template"), this), IDC_TEMPLATE);
    m_settings = SheetDlgTagged(new QPushButton(QStringLiteral("S&ettings"), this), IDC_SETTINGS);
    // The folder sheets have no settings of their own.
    m_settings->setEnabled(false);
    m_preview = SheetDlgTagged(new CSheetFormImagesView::CSheetsCtl(this, this), IDC_PREVIEW);
    m_preview->Create(WS_HSCROLL, QRect(0, 0, 360, 300), this, IDC_PREVIEW);
    m_preview->setMinimumSize(360, 300);
    m_pageText = SheetDlgTagged(new QLabel(this), IDC_PAGE_TEXT);
    m_useDrafts = SheetDlgTagged(new QCheckBox(QStringLiteral("Use internal (thumbnail) images"), this), IDC_USE_DRAFTS);
    m_printAll = SheetDlgTagged(new QPushButton(QStringLiteral("&All pages"), this), IDC_PRINT_ALL);
    m_copies = SheetDlgTagged(new QLineEdit(this), IDC_COPIES);
    m_copies->setAlignment(Qt::AlignRight);
    // The upper limit of 9999 also fits the 16-bit dmCopies field that PrintSheets fills from this
    // box.
    m_copies->setValidator(new QIntValidator(0, 9999, m_copies));
    m_printCurrent = SheetDlgTagged(new QPushButton(QStringLiteral("&Current page"), this), IDC_PRINT_CURRENT);
    auto* done = SheetDlgTagged(new QPushButton(QStringLiteral("Done"), this), 2);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* printerBox = new QGroupBox(QStringLiteral("&Printer"), this);
    auto* printerRow = new QHBoxLayout(printerBox);
    printerRow->addWidget(m_printerList, 1);
    printerRow->addWidget(m_properties);
    top->addWidget(printerBox, 1);
    auto* resetBox = new QGroupBox(QStringLiteral("Reset"), this);
    auto* resetRow = new QHBoxLayout(resetBox);
    resetRow->addWidget(m_select);
    resetRow->addWidget(m_template);
    resetRow->addWidget(m_settings);
    top->addWidget(resetBox);
    layout->addLayout(top);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_pageText);
    layout->addWidget(m_useDrafts);
    auto* printBox = new QGroupBox(QStringLiteral("Print"), this);
    auto* printRow = new QHBoxLayout(printBox);
    printRow->addWidget(m_printAll);
    printRow->addWidget(m_copies);
    auto* copiesLabel = new QLabel(QStringLiteral("copies &of"), printBox);
    copiesLabel->setBuddy(m_copies);
    printRow->addWidget(copiesLabel);
    printRow->addWidget(m_printCurrent);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(printBox, 1);
    bottom->addWidget(done);
    layout->addLayout(bottom);

    connect(m_properties, &QPushButton::clicked, this, &CReportSheetDlg::OnProperties);
    connect(m_select, &QPushButton::clicked, this, &CReportSheetDlg::OnSelectFolders);
    connect(m_template, &QPushButton::clicked, this, &CReportSheetDlg::OnTemplate);
    connect(m_printAll, &QPushButton::clicked, this, &CReportSheetDlg::OnPrintAllPages);
    connect(m_printCurrent, &QPushButton::clicked, this, &CReportSheetDlg::OnPrintCurrentPage);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps m_printerName equal to the list's selection, and empty when nothing is selected;
    // OnProperties and PrintSheets go by that name and not by the list.
    connect(m_printerList, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        m_printerName = index >= 0 ? m_printerList->itemText(index) : QString();
    });

    // Start: the printers with the report settings' one chosen, the drafts box, the sheets.
    QStringList printers = SheetPrinterLister() ? SheetPrinterLister()() : QPrinterInfo::availablePrinterNames();
    printers.sort(Qt::CaseInsensitive);
    const PrinterSelection& reportPrinter = GetReportSettings().Printer();
    {
        // The change handler is already connected, and a combo box selects its first item when
        // items are added to an empty list. Signals are held back until the report printer is
        // selected, and m_printerName is then read once below.
        const QSignalBlocker block(m_printerList);
        m_printerList->addItems(printers);
        // A report printer that is not in the list gives -1, which leaves the list without a
        // selection. Printing and properties then do nothing until a printer is picked.
        m_printerList->setCurrentIndex(printers.indexOf(reportPrinter.Name()));
    }
    m_printerName = m_printerList->currentIndex() >= 0 ? m_printerList->currentText() : QString();
    // Takes over the report printer together with its stored device settings, so that printing to
    // it uses them without a visit to the properties first.
    if (!reportPrinter.Name().isEmpty())
        m_printers[reportPrinter.Name()] = reportPrinter;
    m_useDrafts->setChecked(GetPrintSettings().UseDraftsSheets);
    // Comes last because it fills the preview, the page text and the copies box, which all have to
    // exist by now.
    Rebuild();
}

CReportSheetDlg::~CReportSheetDlg()
{
    // A timer id of 0 means that no timer runs; RestartTimer and OnTimer rely on the same rule.
    if (m_timer)
        killTimer(m_timer);
    // The preview hands its cells back to this dialog as it goes: it goes while the dialog is whole.
    delete m_preview;
    // Deleting the preview has also taken it out of this dialog's children, so the QDialog
    // destructor does not delete it a second time.
    m_preview = nullptr;
}

int CReportSheetDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// Builds a fresh page object from the folders and design chosen at this moment. It returns null
// for a selection kind other than folders, so callers have to test the result.
std::unique_ptr<CSheetPageFolders> CReportSheetDlg::MakePage() const
{
    if (m_selectionKind != SelectFolders)
        return nullptr;
    return std::make_unique<CSheetPageFolders>(m_document, m_caption, m_folders, m_design, CSheetSettings());
}

void CReportSheetDlg::Rebuild()
{
    std::unique_ptr<CSheetPageFolders> page = MakePage();
    // The new page is complete before the old one goes, so a failure in MakePage leaves the
    // present preview standing. It also has to be in place before SetCells, since drawing a cell
    // reads m_page.
    m_page = std::move(page);
    const int count = m_page ? m_page->GetPageCount() : 0;
    m_preview->SetCells(count, nullptr, nullptr);
    // OnDrawCell writes the text again when it moves the new page object to the cell being drawn.
    m_pageText->clear();
    // The page's own number of copies replaces what the user typed; without a page the box shows
    // 1.
    m_copies->setText(QString::number(m_page ? m_page->GetCopies() : 1));
}

void CReportSheetDlg::RestartTimer()
{
    if (m_timer)
        killTimer(m_timer);
    // The old timer is stopped first, so at most one runs and m_timer names it. The interval of 10
    // milliseconds leaves room for input and painting between two items.
    m_timer = startTimer(10);
}

void CReportSheetDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        OnTimer();
    else
        QDialog::timerEvent(event);
}

// Does one step of the page's loading. While ProcessNextItem returns true, the top cell is drawn
// over and the timer goes on; when it returns false, or there is no page, the timer stops.
void CReportSheetDlg::OnTimer()
{
    m_progress = 0;
    if (m_page && m_page->ProcessNextItem(&m_progress)) {
        m_preview->DrawCellOver(m_preview->GetTopIndex());
        // m_progress is non-zero only during the draw above. Left set, it would make the next
        // ordinary repaint skip the background and frame.
        m_progress = 0;
        return;
    }
    m_progress = 0;
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
}

// Draws one preview cell, and moves the shared page object to that cell's page first if it stands
// on another. A zero m_progress means a full repaint, a non-zero one a draw over the existing
// picture from OnTimer. Exceptions end here and become false, as they must not pass through Qt's
// event handling.
bool CReportSheetDlg::OnDrawCell(COwnerCellCtl*, QPainter& dc, int index, const QRect& cell, const QRect&, int)
{
    try {
        const bool whole = m_progress == 0;
        // The whole cell is drawn off-screen in its own coordinates and copied at once; a cell
        // loaded since goes straight to the screen over what is there.
        QImage memory;
        std::unique_ptr<QPainter> memoryPainter;
        QPainter* target = &dc;
        QRect area = cell;
        if (whole) {
            memory = QImage(cell.size(), QImage::Format_RGB32);
            memoryPainter = std::make_unique<QPainter>(&memory);
            target = memoryPainter.get();
            area = QRect(QPoint(0, 0), cell.size());
            target->fillRect(area, QColor(192, 192, 192));
            const QRect frame = area;
            target->setPen(QColor(255, 255, 255));
            target->drawLine(frame.topLeft(), frame.topRight());
            target->drawLine(frame.topLeft(), frame.bottomLeft());
            target->setPen(QColor(64, 64, 64));
            target->drawLine(frame.bottomLeft(), frame.bottomRight());
            target->drawLine(frame.topRight(), frame.bottomRight());
        }
        if (index != -1 && m_page) {
            const DialogBaseUnits base = GetDialogBaseUnits();
            // The margins follow the dialog font and are worked out in whole numbers: base units
            // of 8 by 16 give 8 * 5 / 4 = 10 across and 16 * 5 / 8 = 10 down.
            const int dx = base.width * 5 / 4, dy = base.height * 5 / 8;
            const QRect inner = area.adjusted(dx, dy, -dx, -dy);
            // Only a change of page prepares the image and restarts the timer. Without this test
            // each draw asked for by OnTimer would start the loading again.
            if (m_page->GetCurrentPage() != index) {
                m_page->SetCurrentPage(index);
                m_pageText->setText(LoadString(1348) + QString::number(index + 1) + QStringLiteral(": ")
                                    + m_page->GetDescription());
                m_page->PrepareImage();
                RestartTimer();
            }
            HDC hdc = CreatePainterDC(target);
            try {
                DisplayDevice device(hdc);
                // QRect's right and bottom are the last pixels inside, while a RECT ends one past
                // them: a left of 10 and a width of 100 give right() 109 and a RECT right of 110.
                const RECT rect{inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1};
                DrawPagePreview(device, rect, *m_page, m_page->GetPageSize(), QString(), PreviewPlain, !whole,
                                LONG(m_progress));
            } catch (...) {
                // The DC has to be released on this path as well, before the outer handler turns
                // the exception into false.
                DeleteDC(hdc);
                throw;
            }
            DeleteDC(hdc);
        }
        if (memoryPainter) {
            // The painter has to finish with the image before the image is copied to the screen.
            memoryPainter.reset();
            dc.drawImage(cell.topLeft(), memory);
        }
        return true;
    } catch (...) {
        return false;
    }
}

void CReportSheetDlg::OnCellLButtonDown(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y)
{
    ctl->OnCellLButtonDown(index, cell, flags, x, y);
    ctl->setFocus();
}

void CReportSheetDlg::OnSelectFolders()
{
    RunCommand([this] {
        // The chooser works on a copy, so cancelling leaves both the selection and the preview as
        // they were.
        std::set<CObjectID> chosen = m_folders;
        bool ok = false;
        if (SheetFolderChooser()) {
            ok = SheetFolderChooser()(m_document, chosen, this);
        } else {
            CFolderSheetsSelectDlg dialog(m_document, chosen, this);
            ok = dialog.DoModal() == IDOK;
            if (ok)
                chosen = dialog.Selected();
        }
        if (!ok)
            return;
        m_folders = chosen;
        Rebuild();
    });
}

void CReportSheetDlg::OnTemplate()
{
    RunCommand([this] {
        CSheetDesign design = m_design;
        int result = IDCANCEL;
        if (SheetDesignChooser()) {
            result = SheetDesignChooser()(m_document, design, this);
        } else {
            CSheetDesignsDlg dialog(m_document, design, false, this);
            result = dialog.DoModal();
            design = dialog.Design();
        }
        // Results other than IDCANCEL take over the design and rebuild the preview.
        if (result == IDCANCEL)
            return;
        m_design = design;
        Rebuild();
    });
}

void CReportSheetDlg::OnProperties()
{
    RunCommand([this] {
        if (m_printerName.isEmpty())
            return;
        const auto found = m_printers.find(m_printerName);
        // Starts from the settings edited earlier for this printer, or from a bare selection of
        // that name. The edited copy is stored by name only on acceptance, so each printer keeps
        // its own settings while the dialog lives.
        PrinterSelection printer = found != m_printers.end() ? found->second : PrinterSelection(m_printerName);
        if (EditPrinterProperties(printer, this))
            m_printers[m_printerName] = printer;
    });
}

void CReportSheetDlg::OnPrintAllPages()
{
    RunCommand([this] {
        // Printing all pages uses a page object of its own, so walking through the sheets does not
        // move the one behind the preview.
        std::unique_ptr<CSheetPageFolders> page = MakePage();
        if (!page || !page->BuildSheets())
            return;
        PrintSheets(*page, page->GetCopies(), true);
    });
}

void CReportSheetDlg::OnPrintCurrentPage()
{
    RunCommand([this] {
        if (!m_page)
            return;
        // Uses the preview's own page object, which already stands on the sheet last drawn, and
        // takes the number of copies from the box.
        PrintSheets(*m_page, m_copies->text().trimmed().toInt(), false);
    });
}

// Prints one job from the given page object: its whole range of pages when all is true, otherwise
// only its current page. The dialog is disabled for the length of the run, and a failure ends the
// job and is shown once at the end.
void CReportSheetDlg::PrintSheets(CSheetPageFolders& page, int copies, bool all)
{
    if (m_printerName.isEmpty())
        return;
    const auto found = m_printers.find(m_printerName);
    const PrinterSelection printer = found != m_printers.end() ? found->second : PrinterSelection(m_printerName);
    DevMode mode = printer.HasDevMode() ? ReadDevMode(printer.Name(), printer.DevMode()) : DefaultDevMode(printer.Name());
    // A printer that gives no settings prints nothing.
    if (mode.dmFields == 0 && !printer.HasDevMode())
        return;
    // The dmFields bits tell the driver which members count, so the copies and orientation set
    // below need theirs.
    mode.dmFields |= DM_COPIES | DM_ORIENTATION;
    mode.dmCopies = std::int16_t(copies);
    const DesignSize size = page.GetPageSize();
    // The sheet decides the orientation over the printer's own setting: 11 by 8.5 gives landscape,
    // 8.5 by 11 portrait, and a square sheet portrait too.
    mode.dmOrientation = size.width > size.height ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    m_printedMode = mode;
    std::unique_ptr<QPrinter> device = CreatePrinterFor(printer.Name(), mode);
    // The DC is made from the QPrinter, so device has to outlive it; DeleteDC below runs before
    // device goes out of scope.
    HDC dc = device ? CreatePrinterDC(device.get()) : nullptr;
    if (!dc) {
        AfxMessageBox(QStringLiteral("Cannot open printer"), MB_OK);
        return;
    }
    // The scope object has to live until the pages are drawn, so it is a named local and not a
    // temporary.
    const FinalImageModeScope modes = FinalImageModeScope::Make(m_document, m_useDrafts->isChecked() ? 1 : 2);
    const bool wasEnabled = isEnabled();
    setEnabled(false);
    auto* progress = new CPrintingDlg(CPrintingDlg::PrintRun, this);
    // The progress window is a child of the dialog just disabled, so it is enabled on its own to
    // take input.
    progress->setEnabled(true);
    progress->show();
    progress->repaint();
    const QString name = GetFileTitlePart(m_document->GetTitle()) + QStringLiteral(" - ") + LoadString(57344);
    QString error;
    const auto render = [&]() {
        const int width = GetDeviceCaps(dc, PHYSICALWIDTH), height = GetDeviceCaps(dc, PHYSICALHEIGHT);
        // A resolution of at least 1 keeps the divisions below valid. A physical width of 4960
        // dots at 600 dots per inch gives a paper width of about 8.27 inches.
        const int dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
        ThePrinterDevice printerDevice(dc, AlignCentre);
        const DesignSize paper{zorImage::Inches, double(width) / dpiX, double(height) / dpiY, 0};
        RenderPageContext context =
            RenderPageContext::OfFrame(paper.PageFrame(), RECT{0, 0, width, height}, RenderPageDraw | RenderPageFinalOutput);
        page.Render(printerDevice, RenderFinal, context);
    };
    if (StartDocW(dc, name, QString()) <= 0) {
        error = LastSpoolerErrorText();
    } else {
        bool aborted = false;
        // For a single sheet the range holds just the current page: on page 3 it runs from 3 up to
        // but not including 4. The cancel flag is tested before each page, so a page already begun
        // is finished.
        const int first = all ? 0 : page.GetCurrentPage();
        const int last = all ? page.GetPageCount() : first + 1;
        for (int index = first; index < last && !PrintCancelFlag && !aborted; ++index) {
            if (all) {
                // Nothing has been loaded by the timer for this page object, so each page's items
                // are processed in full before it is drawn.
                page.SetCurrentPage(index);
                page.ProcessAllItems();
            }
            progress->SetPageText(page.GetDescription());
            progress->ShowPage(page, page.GetPageSize());
            progress->repaint();
            if (StartPage(dc) <= 0) {
                error = LastSpoolerErrorText();
                AbortDoc(dc);
                // Set apart from the error text, because the spooler's text can be empty and the
                // run has to end all the same.
                aborted = true;
                break;
            }
            try {
                render();
            } catch (const CMyException& e) {
                error = e.Message();
            } catch (const std::exception& e) {
                error = QString::fromLocal8Bit(e.what());
            } catch (...) {
                error = QStringLiteral("The sheet could not be drawn.");
            }
            if (!error.isEmpty()) {
                AbortDoc(dc);
                aborted = true;
                break;
            }
            if (EndPage(dc) <= 0) {
                error = LastSpoolerErrorText();
                AbortDoc(dc);
                aborted = true;
                break;
            }
            // Messages are handled between pages so that a cancel can reach the flag the loop
            // tests; a single sheet has no next page to hold back.
            if (all)
                PumpPrintMessages();
        }
        // The document is ended after an abort too; the first failure is the one shown.
        if (EndDoc(dc) <= 0 && error.isEmpty())
            error = LastSpoolerErrorText();
    }
    DeleteDC(dc);
    if (!error.isEmpty())
        AfxMessageBox(error, MB_OK | MB_ICONWARNING);
    delete progress;
    // Enables the dialog again only if it was enabled when the run began.
    if (wasEnabled)
        setEnabled(true);
}

// Registers the two dialogs as steps of the folder sheets command: choosing the design, then
// previewing and printing the sheets.
void InstallFolderSheetsSteps()
{
    FolderSheetsSteps steps;
    steps.chooseDesign = [](const DocumentPtr& document, CSheetDesign& design, QWidget* parent) {
        CSheetDesignsDlg dialog(document, design, true, parent);
        const int result = dialog.DoModal();
        // Going back keeps the edited design too, as only IDCANCEL drops it. The dialog's own back
        // code is then translated into FolderSheetsBack for the caller.
        if (result != IDCANCEL)
            design = dialog.Design();
        return result == CSheetDesignsDlg::IDC_BACK ? FolderSheetsBack : result;
    };
    steps.reportSheets = [](const DocumentPtr& document, const std::set<CObjectID>& folders, const CSheetDesign& design,
                            const CItemsSort& sort, QWidget* parent) {
        CReportSheetDlg dialog(document, QString(), folders, design, sort, parent);
        dialog.DoModal();
    };
    SetFolderSheetsSteps(std::move(steps));
}
