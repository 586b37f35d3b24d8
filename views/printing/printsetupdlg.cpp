// CPrintSetupDlg: choosing the print target and its options.
#include "views/printing/printsetupdlg.h"

#include "document/colormanagement.h"
#include "output/printing/cutter.h"
#include "output/printing/devmode.h"
#include "output/printing/printercaps.h"
#include "output/printing/rastrelinterfaces.h"
#include "platform/com/variant.h"
#include "platform/ui/stringtable.h"
#include "platform/com/guid.h"
#include "platform/ui/messagebox.h"
#include "views/setup/colormanagementpages.h"
#include "views/controls/menulist.h"
#include "views/printing/indexlinesetupdlg.h"
#include "views/printing/printbitmapsetupdlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Lets the user choose where print runs go (script file, printer or plug-in, bitmap, PDF) and how
// paper, colour profile and file names are handled. The constructor builds and connects the
// controls, then OnInitDialog() loads the shared settings into them and into m_entries, a working
// copy of the printers and plug-ins in the order of the name box. Changing the target or the name
// refreshes the shown profile and what is enabled, both worked out from the controls. accept()
// checks the profile and writes the controls and the selected entry back. Plug-in settings and
// profiles and the bitmap format are stored outside accept(), so Cancel does not undo them.
const StringTableRegistration kPrintsetupdlgStrings{{1602, "Color Management"},
                                       {1603, "Color Management is not enabled"},
                                       {1604, "Color management is currently enabled, which requires that a color "
                                              "profile be selected."}};

// The position is the stored Align less one: "centered" at index 0 is 1 and "bottom centered" at
// index 8 is 9. OnInitDialog() and accept() have the limits 9 and 8 written out, so a new entry
// needs both changed, and reordering would change what stored settings mean.
const char* const kAlignments[] = {"centered",      "top/left",       "bottom/left",   "top/right",      "bottom/right",
                                   "left centered", "right centered", "top centered",  "bottom centered"};

// A variant is read by its type tag, so vt and the member that goes with it must be set together.
Variant IntValue(int v)
{
    Variant value;
    value.vt = VT_INT;
    value.intVal = v;
    return value;
}

// A static inside the function is created at the first call, so a lister may be set from another
// file's start-up code whatever the order of initialisation. The reference lets the setter replace
// it; while it is empty, FillNameList() asks Qt for the printers.
CPrintSetupDlg::PrinterLister& Lister()
{
    static CPrintSetupDlg::PrinterLister lister;
    return lister;
}

// Stays empty until one is set; OnProperties() then uses EditPrinterProperties(). The result tells
// whether the printer was changed.
CPrintSetupDlg::PrinterPropertiesEditor& PropertiesEditor()
{
    static CPrintSetupDlg::PrinterPropertiesEditor editor;
    return editor;
}

// Stays empty until one is set; OnChooseProfile() then opens the sheet below. The profile goes in
// as the current choice and comes back as the new one when the result is true.
CPrintSetupDlg::ProfileChooser& Chooser()
{
    static CPrintSetupDlg::ProfileChooser chooser;
    return chooser;
}

// The "Color Management" sheet with its one printer page.
bool ChooseProfileInSheet(int kind, const QString& device, const QByteArray* devMode, QString& profile,
                          QWidget* parent)
{
    QDialog sheet(parent);
    sheet.setObjectName(QStringLiteral("ColorManagementSheet"));
    sheet.setWindowTitle(LoadString(1602));
    auto* tabs = new QTabWidget(&sheet);
    auto* page = new CColorManagementPrinterPpg(tabs);
    // The page starts from the caller's profile, so it has to be given its target before the sheet
    // is shown.
    page->SetTarget(kind, device, devMode, profile);
    tabs->addTab(page, QStringLiteral("Printer"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &sheet);
    auto* layout = new QVBoxLayout(&sheet);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    // OK goes through OnApply() first, and a refusal there keeps the sheet open. Capturing by
    // reference works because exec() below does not return before the sheet is closed, while all
    // the locals still exist.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &sheet, [&] {
        if (page->OnApply())
            sheet.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // The caller's profile changes only after OK, and it must be read before the function ends,
    // since the page is destroyed together with the sheet.
    profile = page->Profile();
    return true;
}

} // namespace

// The printer's document properties: its paper and orientation in the toolkit's page set-up,
// taken back as the fields our settings block keeps.
bool EditPrinterProperties(PrinterSelection& printer, QWidget* parent)
{
    // The printer's stored block is the starting point, so fields that the page set-up does not
    // offer keep their values.
    DevMode mode = ReadDevMode(printer.Name(), printer.DevMode());
    std::unique_ptr<QPrinter> device = CreatePrinterFor(printer.Name(), mode);
    if (!device)
        return false;
    QPageSetupDialog dialog(device.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // dmFields tells which members of the block count, so each value written needs its flag set as
    // well.
    mode.dmFields |= DM_ORIENTATION;
    mode.dmOrientation =
        device->pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    const QPageSize chosen = device->pageLayout().pageSize();
    // The toolkit's size is translated into the printer's own paper number; the first equivalent
    // paper wins. If none matches, the block keeps its former paper and only the orientation is
    // new.
    for (const PaperEntry& paper : PrinterPapers(printer.Name())) {
        if (paper.size.isEquivalentTo(chosen)) {
            mode.dmFields |= DM_PAPERSIZE;
            // An explicit length or width would override dmPaperSize, so a custom size left over
            // from before must lose its flags.
            mode.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
            mode.dmPaperSize = std::int16_t(paper.number);
            break;
        }
    }
    return printer.EditProperties(mode);
}

// Passing an empty function to any of these three setters brings the built-in behaviour back. The
// lister is used while a dialog is being constructed, so it must be set before that.
void CPrintSetupDlg::SetPrinterLister(PrinterLister lister) { Lister() = std::move(lister); }
void CPrintSetupDlg::SetPrinterPropertiesEditor(PrinterPropertiesEditor editor) { PropertiesEditor() = std::move(editor); }
void CPrintSetupDlg::SetProfileChooser(ProfileChooser chooser) { Chooser() = std::move(chooser); }

CPrintSetupDlg::CPrintSetupDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CPrintSetupDlg"));
    setWindowTitle(QStringLiteral("Print setup"));
    auto tag = [](QWidget* widget, int id, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        widget->setProperty("controlId", id);
    };
    auto check = [&](int id, const char* text, const char* name) {
        auto* box = new QCheckBox(QString::fromUtf8(text), this);
        tag(box, id, name);
        return box;
    };
    auto button = [&](int id, const char* text, const char* name) {
        auto* push = new QPushButton(QString::fromUtf8(text), this);
        tag(push, id, name);
        // Push buttons in a dialog are auto-default, so one of these could otherwise take the
        // Enter key from OK.
        push->setAutoDefault(false);
        return push;
    };
    auto edit = [&](int id, const char* name) {
        auto* line = new QLineEdit(this);
        tag(line, id, name);
        return line;
    };

    m_target = new QButtonGroup(this);
    // The row number becomes the group id that is compared with RadioScript, RadioPrinter,
    // RadioBitmap and RadioPdf elsewhere, so the rows and those constants must keep the same
    // order.
    const struct {
        int id;
        const char* text;
        const char* name;
    } radios[] = {{IDC_SCRIPT, "Quorbis Print &Job file", "scriptRadio"},
                  {IDC_PRINTER, "&Printer", "printerRadio"},
                  {IDC_BITMAP, "&Bitmap file", "bitmapRadio"},
                  {IDC_PDF, "&PDF file", "pdfRadio"}};
    QRadioButton* radioWidgets[4];
    for (int i = 0; i < 4; ++i) {
        radioWidgets[i] = new QRadioButton(QString::fromLatin1(radios[i].text), this);
        tag(radioWidgets[i], radios[i].id, radios[i].name);
        m_target->addButton(radioWidgets[i], i);
    }
    m_name = new QComboBox(this);
    tag(m_name, IDC_NAME, "name");
    m_name->setMinimumWidth(260);
    m_properties = button(IDC_PROPERTIES, "Pr&operties", "properties");
    m_bitmapSetup = button(IDC_BITMAP_SETUP, "Set&up", "bitmapSetup");
    m_dpi = new QComboBox(this);
    tag(m_dpi, IDC_DPI, "pdfDpi");
    // The listed values are suggestions only; whole numbers of up to five digits can be typed. An
    // emptied box is read as 0 in accept().
    m_dpi->setEditable(true);
    for (const char* dpi : {"75", "100", "150", "200", "300", "600"})
        m_dpi->addItem(QString::fromLatin1(dpi));
    m_dpi->setValidator(new QIntValidator(0, 99999, m_dpi));
    m_profile = edit(IDC_PROFILE, "profile");
    // The profile changes only through the chooser, which also stores it for the target in
    // question; typed text would never reach those copies.
    m_profile->setReadOnly(true);
    m_profileChoose = button(IDC_PROFILE_CHOOSE, "...", "profileChoose");
    m_toFile = check(IDC_TO_FILE, "Print to &file", "toFile");
    m_filePerPage = check(IDC_FILE_PER_PAGE, "&Individual file for each page", "filePerPage");
    m_separate = check(IDC_SEPARATE, "S&eparate pages (don't batch)", "separate");
    m_paper = new QButtonGroup(this);
    // The row number is the stored PickBestSize, and UpdateCustomOnly() tests for row 1, "Pick the
    // best from defined si&zes".
    const struct {
        int id;
        const char* text;
        const char* name;
    } papers[] = {{IDC_DEFAULT_SIZE, "Use &default size", "defaultSize"},
                  {IDC_PICK_BEST, "Pick the best from defined si&zes", "pickBest"},
                  {IDC_CUT_TO_SIZE, "Cut to &size", "cutToSize"}};
    QRadioButton* paperWidgets[3];
    for (int i = 0; i < 3; ++i) {
        paperWidgets[i] = new QRadioButton(QString::fromLatin1(papers[i].text), this);
        tag(paperWidgets[i], papers[i].id, papers[i].name);
        m_paper->addButton(paperWidgets[i], i);
    }
    m_customOnly = check(IDC_CUSTOM_ONLY, "Use custom paper sizes onl&y", "customOnly");
    m_align = new QComboBox(this);
    tag(m_align, IDC_ALIGN, "align");
    for (const char* text : kAlignments)
        m_align->addItem(QString::fromLatin1(text));
    m_mirror = check(IDC_MIRROR, "Mirror", "mirror");
    m_cutMarks = check(IDC_CUT_MARKS, "Honor cut &marks (if defined)", "cutMarks");
    m_backprint = edit(IDC_BACKPRINT, "backprint");
    m_cutter = check(IDC_CUTTER, "Output cutter information (SCR cutter)", "cutter");
    m_cutterSetup = button(IDC_CUTTER_SETUP, "Setup", "cutterSetup");
    m_indexLine = check(IDC_INDEX_LINE, "Print inde&x line", "indexLine");
    m_indexLineSetup = button(IDC_INDEX_LINE_SETUP, "Index &line ...", "indexLineSetup");
    m_format = new QLabel(QStringLiteral("Format: prefix#(copies).ext"), this);
    tag(m_format, IDC_FORMAT, "format");
    m_fileCopies = check(IDC_FILE_COPIES, "Make copies of file for multiple copies", "fileCopies");
    m_prefix = edit(IDC_PREFIX, "prefix");
    m_ext = edit(IDC_EXT, "ext");
    m_filenameUse = new CMenuList(this);
    tag(m_filenameUse, IDC_FILENAME_USE, "filenameUse");
    // Each row carries its FilenameUse value, so loading and saving go by that value and not by
    // the row's position.
    m_filenameUse->AddItem(IntValue(FilenameSequential), QStringLiteral("Sequential number"));
    m_filenameUse->AddItem(IntValue(FilenameName), QStringLiteral("Name"));

    // Layout: the target on top, then paper and placement, then file naming.
    auto* targetBox = new QGroupBox(QStringLiteral("Print to"), this);
    auto* targetGrid = new QGridLayout(targetBox);
    targetGrid->addWidget(radioWidgets[0], 0, 0, 1, 3);
    targetGrid->addWidget(radioWidgets[1], 1, 0);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    nameLabel->setBuddy(m_name);
    targetGrid->addWidget(nameLabel, 1, 1);
    targetGrid->addWidget(m_name, 1, 2);
    targetGrid->addWidget(m_properties, 1, 3);
    targetGrid->addWidget(radioWidgets[2], 2, 0);
    targetGrid->addWidget(m_bitmapSetup, 2, 3);
    targetGrid->addWidget(radioWidgets[3], 3, 0);
    targetGrid->addWidget(new QLabel(QStringLiteral("DPI"), this), 3, 1);
    targetGrid->addWidget(m_dpi, 3, 2);
    auto* profileLabel = new QLabel(QStringLiteral("&Color Profile:"), this);
    // The profile box takes no typing, so the label's shortcut leads to the button that changes
    // it.
    profileLabel->setBuddy(m_profileChoose);
    targetGrid->addWidget(profileLabel, 4, 0);
    targetGrid->addWidget(m_profile, 4, 1, 1, 2);
    targetGrid->addWidget(m_profileChoose, 4, 3);
    targetGrid->addWidget(m_toFile, 5, 0);
    targetGrid->addWidget(m_filePerPage, 5, 1, 1, 2);
    targetGrid->addWidget(m_separate, 6, 0, 1, 3);

    auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
    auto* paperGrid = new QGridLayout(paperBox);
    for (int i = 0; i < 3; ++i)
        paperGrid->addWidget(paperWidgets[i], i, 0);
    paperGrid->addWidget(m_customOnly, 3, 0);
    auto* alignLabel = new QLabel(QStringLiteral("&Align"), this);
    alignLabel->setBuddy(m_align);
    paperGrid->addWidget(alignLabel, 0, 1);
    paperGrid->addWidget(m_align, 0, 2);
    paperGrid->addWidget(m_mirror, 1, 1, 1, 2);
    paperGrid->addWidget(m_cutMarks, 2, 1, 1, 2);
    paperGrid->addWidget(new QLabel(QStringLiteral("Backprint text"), this), 4, 0);
    paperGrid->addWidget(m_backprint, 4, 1, 1, 2);
    paperGrid->addWidget(new QLabel(QStringLiteral("Use @page to include page description"), this), 5, 1, 1, 2);
    paperGrid->addWidget(m_cutter, 6, 0, 1, 2);
    paperGrid->addWidget(m_cutterSetup, 6, 2);
    paperGrid->addWidget(m_indexLine, 7, 0, 1, 2);
    paperGrid->addWidget(m_indexLineSetup, 7, 2);

    auto* fileBox = new QGroupBox(QStringLiteral("File names"), this);
    auto* fileGrid = new QGridLayout(fileBox);
    fileGrid->addWidget(m_format, 0, 0, 1, 4);
    fileGrid->addWidget(m_fileCopies, 1, 0, 1, 4);
    auto* prefixLabel = new QLabel(QStringLiteral("p&refix:"), this);
    prefixLabel->setBuddy(m_prefix);
    auto* extLabel = new QLabel(QStringLiteral("e&xt:"), this);
    extLabel->setBuddy(m_ext);
    fileGrid->addWidget(prefixLabel, 2, 0);
    fileGrid->addWidget(m_prefix, 2, 1);
    fileGrid->addWidget(extLabel, 2, 2);
    fileGrid->addWidget(m_ext, 2, 3);
    fileGrid->addWidget(new QLabel(QStringLiteral("for # use:"), this), 3, 0);
    fileGrid->addWidget(m_filenameUse, 3, 1, 1, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(targetBox);
    layout->addWidget(paperBox);
    layout->addWidget(fileBox);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintSetupDlg::reject);

    // idClicked comes from clicks and not from setChecked(), which is why OnInitDialog() makes
    // these three calls itself after checking the stored target.
    connect(m_target, &QButtonGroup::idClicked, this, [this](int) {
        FitExtensionToTarget();
        RefreshProfile();
        UpdateEnabling();
    });
    // Unlike the click signals, this one also fires when code changes the index, so FillNameList()
    // has to block it while it fills the box.
    connect(m_name, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) {
        RefreshProfile();
        UpdateEnabling();
    });
    // The choice of paper affects no other control than m_customOnly, so the full refresh is not
    // needed.
    connect(m_paper, &QButtonGroup::idClicked, this, [this](int) { UpdateCustomOnly(); });
    connect(m_toFile, &QCheckBox::clicked, this, [this] { OnFileCheck(m_toFile); });
    connect(m_filePerPage, &QCheckBox::clicked, this, [this] { OnFileCheck(m_filePerPage); });
    connect(m_properties, &QPushButton::clicked, this, &CPrintSetupDlg::OnProperties);
    connect(m_bitmapSetup, &QPushButton::clicked, this, &CPrintSetupDlg::OnBitmapSetup);
    connect(m_cutterSetup, &QPushButton::clicked, this, &CPrintSetupDlg::OnCutterSetup);
    connect(m_indexLineSetup, &QPushButton::clicked, this, &CPrintSetupDlg::OnIndexLineSetup);
    connect(m_profileChoose, &QPushButton::clicked, this, &CPrintSetupDlg::OnChooseProfile);

    OnInitDialog();
}

CPrintSetupDlg::~CPrintSetupDlg() = default;

int CPrintSetupDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// An unknown format gives an empty string, and the callers put the result straight into the
// extension box.
QString CPrintSetupDlg::ExtensionOf(int bitmapFormat)
{
    switch (bitmapFormat) {
    case BitmapTiff: return QStringLiteral("tif");
    case BitmapTarga: return QStringLiteral("tga");
    case BitmapBmp: return QStringLiteral("bmp");
    case BitmapJpeg: return QStringLiteral("jpg");
    case BitmapPng: return QStringLiteral("png");
    default: return QString();
    }
}

// With "tif" in the box, choosing PDF puts "pdf" there; going back to bitmaps while the stored
// format is BitmapJpeg puts "jpg". An extension such as "prn" survives both steps, and the script
// and printer targets change nothing.
void CPrintSetupDlg::FitExtensionToTarget()
{
    // The one extension field serves bitmaps and PDF files: a PDF file is not offered a picture's
    // extension, nor a bitmap the PDF one. An extension of the user's own stays.
    const QString ext = m_ext->text().trimmed().toLower();
    const int radio = m_target->checkedId();
    // The comparison ignores case and surrounding blanks, so " TIF " counts as a picture's
    // extension. "jpeg" and "tiff" are not in the list and are kept as the user's own.
    const bool bitmapExt = ext.isEmpty() || ext == QLatin1String("tif") || ext == QLatin1String("tga") ||
                           ext == QLatin1String("bmp") || ext == QLatin1String("jpg") || ext == QLatin1String("png");
    if (radio == RadioPdf && bitmapExt)
        m_ext->setText(QStringLiteral("pdf"));
    else if (radio == RadioBitmap && (ext.isEmpty() || ext == QLatin1String("pdf")))
        m_ext->setText(ExtensionOf(GetPrintSettings().BitmapFormat));
}

// Appends to m_entries without clearing it and so is meant to run once, from OnInitDialog(). If
// neither loop finds the stored choice, for example because that printer is gone, the box stays
// without a selection.
void CPrintSetupDlg::FillNameList()
{
    const CPrint& print = GetPrintSettings();
    QStringList printers;
    if (Lister()) {
        printers = Lister()();
    } else {
        printers = QPrinterInfo::availablePrinterNames();
    }
    // A plain pointer is enough to remember the choice: the entries are held by unique_ptr, so
    // growing and sorting the vector moves the owners but not the entries.
    const Entry* chosen = nullptr;
    for (const QString& name : qAsConst(printers)) {
        auto entry = std::make_unique<Entry>();
        entry->kind = 0;
        entry->label = name;
        if (name == print.Printer().Name()) {
            // The chosen printer keeps its settings block and profile.
            entry->printer = print.Printer();
            // While the target is a plug-in, the stored printer must not be preselected, as the
            // "&Printer" radio then stands for the plug-in.
            if (print.ToScript != PrintToPlugin)
                chosen = entry.get();
        } else {
            entry->printer = PrinterSelection(name);
        }
        m_entries.push_back(std::move(entry));
    }
    for (const RastrelPluginInfo& plugin : DiscoverRastrelPlugins(print.PluginInfo())) {
        auto entry = std::make_unique<Entry>();
        entry->kind = 1;
        entry->plugin = plugin;
        entry->label = plugin.Label();
        // A stored plug-in is also preselected while the target is a script, bitmap or PDF file,
        // so the name is still there when the user returns to the "&Printer" radio. The class id
        // decides, not the label.
        if (print.ToScript != PrintToPrinter && print.PluginInfo().IsValid() &&
            IsEqualGUID(plugin.Clsid(), print.PluginInfo().Clsid()))
            chosen = entry.get();
        m_entries.push_back(std::move(entry));
    }
    // Printers and plug-ins mixed, by label.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b) {
        return QString::localeAwareCompare(a->label, b->label) < 0;
    });
    // Without this, adding the first item would already run the profile and enabling handlers,
    // before OnInitDialog() has checked a target or loaded the profiles.
    const QSignalBlocker block(m_name);
    m_name->clear();
    int selection = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        m_name->addItem(m_entries[i]->label);
        if (m_entries[i].get() == chosen)
            selection = int(i);
    }
    // Adding an item to an empty combo box selects it, so -1 has to be set explicitly to show that
    // nothing is chosen.
    m_name->setCurrentIndex(selection);
}

// The order matters: the names come first, since the target kind and the profile depend on the
// selected entry, then the radio, and the refresh calls last, when every control has its value.
void CPrintSetupDlg::OnInitDialog()
{
    const CPrint& print = GetPrintSettings();
    FillNameList();
    m_target->button(RadioScript)->setEnabled(true);
    // A printer and a plug-in share this radio; which of them is meant follows from the kind of
    // the selected entry.
    int radio = RadioPrinter;
    switch (print.ToScript) {
    case PrintToScript: radio = RadioScript; break;
    case PrintToBitmaps: radio = RadioBitmap; break;
    case PrintToPdf: radio = RadioPdf; break;
    default: break;
    }
    m_target->button(radio)->setChecked(true);
    // Read once when the dialog opens. When it is off, the notice stays in the profile box,
    // RefreshProfile() does nothing, and accept() neither asks for a profile nor stores the three
    // file profiles.
    m_colorManaged = GetColorManagementSettings().enabled;
    if (m_colorManaged) {
        m_profileScript = print.IcmProfileQWZ;
        m_profileBitmap = print.IcmProfileBitmap;
        m_profilePdf = print.IcmProfilePDF;
    } else {
        m_profile->setText(LoadString(1603));
        m_profile->setEnabled(false);
        m_profileChoose->setEnabled(false);
    }
    m_dpi->setEditText(QString::number(print.PDF_DPI));
    // ToFile packs two boxes into one number: 1 is m_toFile, 2 is m_filePerPage, and 0 leaves both
    // clear.
    m_toFile->setChecked(print.ToFile == 1);
    m_filePerPage->setChecked(print.ToFile == 2);
    m_separate->setChecked(print.SendSeparatePages);
    if (QAbstractButton* paper = m_paper->button(print.PickBestSize))
        paper->setChecked(true);
    m_customOnly->setChecked(print.UseCustomSizesOnly);
    // Stored values count from 1 and rows from 0: 3 selects row 2, "bottom/left". A value outside
    // 1 to 9 shows "centered".
    m_align->setCurrentIndex(print.Align >= 1 && print.Align <= 9 ? print.Align - 1 : 0);
    m_mirror->setChecked(print.Mirror);
    m_cutMarks->setChecked(print.CutMarksOn);
    m_backprint->setText(print.BackprintText);
    m_cutter->setChecked(print.PrintCutter);
    m_indexLine->setChecked(print.IndexLine);
    m_fileCopies->setChecked(print.ToFileCopies && !print.ToFileRerender);
    m_prefix->setText(print.FilenamePre);
    m_ext->setText(print.FilenameExt);
    // Needs both the checked radio and the stored extension, so it has to follow the two lines
    // that set them.
    FitExtensionToTarget();
    m_filenameUse->SetIntValue(print.FilenameUse);
    RefreshProfile();
    UpdateEnabling();
}

// The row doubles as the index into m_entries. The result is null when nothing is selected, and
// the entry stays owned by the dialog.
CPrintSetupDlg::Entry* CPrintSetupDlg::Selected()
{
    const int index = m_name->currentIndex();
    return index >= 0 && index < int(m_entries.size()) ? m_entries[std::size_t(index)].get() : nullptr;
}

const CPrintSetupDlg::Entry* CPrintSetupDlg::SelectedEntry() const
{
    const int index = m_name->currentIndex();
    return index >= 0 && index < int(m_entries.size()) ? m_entries[std::size_t(index)].get() : nullptr;
}

// Tells the target the controls describe now, which may differ from the stored ToScript until OK.
// Under the "&Printer" radio the selected entry decides between PrintToPlugin and PrintToPrinter;
// -1 means there is no usable choice. A printer or plug-in result therefore guarantees a selected
// entry.
int CPrintSetupDlg::TargetKind() const
{
    switch (m_target->checkedId()) {
    case RadioScript: return PrintToScript;
    case RadioBitmap: return PrintToBitmaps;
    case RadioPdf: return PrintToPdf;
    case RadioPrinter: {
        const Entry* entry = SelectedEntry();
        if (!entry)
            return -1;
        return entry->kind == 1 ? PrintToPlugin : PrintToPrinter;
    }
    default: return -1;
    }
}

// Works out each state from the controls alone and keeps nothing from the last call, so it can run
// after any change. With the "&Printer" radio and no entry the kind is -1: tests for a certain
// target fail, while tests for "not a script" still pass.
void CPrintSetupDlg::UpdateEnabling()
{
    const int k = TargetKind();
    const int radio = m_target->checkedId();
    const Entry* entry = SelectedEntry();
    const bool printerRadio = radio == RadioPrinter;
    const bool systemPrinter = printerRadio && entry && entry->kind == 0;
    m_name->setEnabled(printerRadio);
    m_properties->setEnabled(printerRadio && entry);
    m_bitmapSetup->setEnabled(k == PrintToBitmaps);
    m_dpi->setEnabled(k == PrintToPdf);
    for (QAbstractButton* paper : m_paper->buttons())
        paper->setEnabled(k == PrintToPrinter);
    m_toFile->setEnabled(k == PrintToPrinter);
    m_filePerPage->setEnabled(k == PrintToPrinter);
    m_cutMarks->setEnabled(k != PrintToScript);
    m_format->setEnabled(k != PrintToScript);
    m_mirror->setEnabled(k != PrintToScript);
    m_align->setEnabled(k == PrintToPrinter || k == PrintToScript || k == PrintToPlugin);
    // Tests the radio and not the kind, so a plug-in, or no selection at all, enables it as well.
    m_fileCopies->setEnabled(printerRadio || radio == RadioBitmap || radio == RadioPdf);
    // Names are built for bitmap and PDF files, and for a system printer only with one file per
    // page. With plain "Print to &file" ticked the three naming controls stay disabled.
    const bool naming = radio == RadioBitmap || radio == RadioPdf || (systemPrinter && m_filePerPage->isChecked());
    m_prefix->setEnabled(naming);
    m_ext->setEnabled(naming);
    m_filenameUse->setEnabled(naming);
    // Separate pages concern jobs sent to a real printer, so either of the two file boxes rules
    // them out.
    m_separate->setEnabled(systemPrinter && !m_toFile->isChecked() && !m_filePerPage->isChecked());
    UpdateCustomOnly();
}

// Custom sizes matter only when the best size is picked (paper radio 1) on a system printer. The
// tick itself is kept while the box is disabled.
void CPrintSetupDlg::UpdateCustomOnly()
{
    m_customOnly->setEnabled(TargetKind() == PrintToPrinter && m_paper->checkedId() == 1);
}

// The two boxes exclude each other but may both be off, which is ToFile 0. The refresh is needed
// in every case, as the naming fields and m_separate depend on both.
void CPrintSetupDlg::OnFileCheck(QCheckBox* checked)
{
    if (checked->isChecked())
        (checked == m_toFile ? m_filePerPage : m_toFile)->setChecked(false);
    UpdateEnabling();
}

// Each target has its own profile: the three file targets use the dialog's members, and printers
// and plug-ins use their entry. Returning early without colour management keeps the notice that
// OnInitDialog() put into the box.
void CPrintSetupDlg::RefreshProfile()
{
    if (!m_colorManaged)
        return;
    switch (m_target->checkedId()) {
    case RadioScript: m_profile->setText(m_profileScript); break;
    case RadioBitmap: m_profile->setText(m_profileBitmap); break;
    case RadioPdf: m_profile->setText(m_profilePdf); break;
    default: {
        const Entry* entry = SelectedEntry();
        if (!entry)
            m_profile->clear();
        else if (entry->kind == 1)
            m_profile->setText(entry->plugin.GetIcmProfile());
        else
            m_profile->setText(entry->printer.GetIcmProfile());
        break;
    }
    }
}

void CPrintSetupDlg::OnChooseProfile()
{
    const int k = TargetKind();
    // Past this point a printer or plug-in target surely has a selected entry, so the uses of it
    // below need no further test.
    if (k < 0)
        return;
    Entry* entry = Selected();
    QString device;
    if (k == PrintToPrinter || k == PrintToPlugin)
        device = entry->label;
    // Only a printer has a settings block; the page asks the printer with it.
    const QByteArray* devMode = k == PrintToPrinter && entry->printer.HasDevMode() ? &entry->printer.DevMode() : nullptr;
    QString profile = m_profile->text();
    const bool chosen = Chooser() ? Chooser()(k, device, devMode, profile, this)
                                  : ChooseProfileInSheet(k, device, devMode, profile, this);
    if (!chosen)
        return;
    m_profile->setText(profile);
    // Puts the choice where RefreshProfile() reads it, so it returns when the user switches
    // targets and back. The profiles of the file targets and of a printer reach the settings only
    // in accept().
    switch (k) {
    case PrintToScript: m_profileScript = profile; break;
    case PrintToBitmaps: m_profileBitmap = profile; break;
    case PrintToPdf: m_profilePdf = profile; break;
    // A plug-in keeps its profile in its own settings, stored at once.
    case PrintToPlugin: entry->plugin.SetIcmProfile(profile); break;
    default: entry->printer.SetIcmProfile(profile); break;
    }
}

void CPrintSetupDlg::OnProperties()
{
    Entry* entry = Selected();
    if (!entry)
        return;
    // A printer is edited in its working copy, which Cancel throws away; a plug-in takes the path
    // further down, where changes are saved at once.
    if (entry->kind == 0) {
        const bool edited = PropertiesEditor() ? PropertiesEditor()(entry->printer, this)
                                               : EditPrinterProperties(entry->printer, this);
        if (edited) {
            // The profile then follows what the driver reports.
            entry->printer.SetIcmProfile(QString());
            RefreshProfile();
        }
        return;
    }
    ComPtr<IRastrel> plugin = CreateRastrelPlugin(entry->plugin.Clsid());
    if (!plugin) {
        AfxMessageBox(QStringLiteral("Cannot create printer plug-in."), MB_OK);
        return;
    }
    // The new plug-in object must get its saved settings before its dialog opens; otherwise the
    // dialog would not start from them, and saving would replace them.
    LoadDriverSettings(RastrelSection(), plugin.Get());
    ComPtr<IRastrelSettings> settings = QueryDriverSettings(plugin.Get());
    // A plug-in that offers no settings interface has nothing to show, and the button then does
    // nothing.
    if (!settings)
        return;
    // Only S_OK counts as confirmed; with any other result the saved settings remain as they were.
    if (settings->DoSettingsDialog((unsigned long)winId()) == S_OK)
        SaveDriverSettings(RastrelSection(), plugin.Get());
}

// The dialog changes the stored format directly, so the old one is remembered for comparison.
// Going from BitmapTiff to BitmapPng puts "png" into the box, even over an extension of the user's
// own; confirming the same format leaves the box alone.
void CPrintSetupDlg::OnBitmapSetup()
{
    CPrint& print = GetPrintSettings();
    const int format = print.BitmapFormat;
    CPrintBitmapSetupDlg dialog(this);
    if (dialog.DoModal() == IDOK && print.BitmapFormat != format)
        m_ext->setText(ExtensionOf(print.BitmapFormat));
}

void CPrintSetupDlg::OnCutterSetup()
{
    // There may be no cutter object, in which case the button does nothing.
    if (CPrint::CCutter* cutter = GetPrintSettings().GetCutter())
        cutter->DoSetupDialog(this);
}

void CPrintSetupDlg::OnIndexLineSetup()
{
    CIndexLineSetupDlg dialog(this);
    dialog.exec();
}

void CPrintSetupDlg::accept()
{
    const int radio = m_target->checkedId();
    // This check comes before the first write, so a refusal leaves the settings untouched and the
    // dialog open. A PDF target may go without a profile.
    if (m_colorManaged && radio != RadioPdf && m_profile->text().isEmpty()) {
        AfxMessageBox(1604, MB_ICONWARNING);
        return;
    }
    CPrint& print = GetPrintSettings();
    const Entry* entry = SelectedEntry();
    switch (radio) {
    case RadioScript: print.ToScript = PrintToScript; break;
    case RadioBitmap: print.ToScript = PrintToBitmaps; break;
    case RadioPdf: print.ToScript = PrintToPdf; break;
    // With the "&Printer" radio and no selected entry the stored target stays as it was.
    default:
        if (entry)
            print.ToScript = entry->kind == 1 ? PrintToPlugin : PrintToPrinter;
        break;
    }
    // The entry is stored whatever the target, so a PDF user's printer is remembered too. Storing
    // one kind resets the other, and FillNameList() relies on that to tell which of them was
    // chosen last. Without an entry both stay as they are.
    if (entry) {
        if (entry->kind == 1) {
            print.SetPluginInfo(entry->plugin);
            print.SetPrinter(PrinterSelection());
        } else {
            print.SetPrinter(entry->printer);
            print.SetPluginInfo(RastrelPluginInfo());
        }
    }
    // While colour management is off the three members were never loaded, and copying them would
    // wipe the stored profiles.
    if (m_colorManaged) {
        print.IcmProfileQWZ = m_profileScript;
        print.IcmProfileBitmap = m_profileBitmap;
        print.IcmProfilePDF = m_profilePdf;
    }
    // checkedId() is -1 when no paper radio is checked, and that is stored as 0, the default size.
    print.PickBestSize = std::max(0, m_paper->checkedId());
    print.UseCustomSizesOnly = m_customOnly->isChecked();
    print.SendSeparatePages = m_separate->isChecked();
    const int align = m_align->currentIndex();
    // Turns the row back into a value from 1 to 9: row 2 becomes 3, and no selection (-1) becomes
    // 1.
    print.Align = align >= 0 && align <= 8 ? align + 1 : 1;
    print.CutMarksOn = m_cutMarks->isChecked();
    print.ToFile = m_toFile->isChecked() ? 1 : m_filePerPage->isChecked() ? 2 : 0;
    print.ToFileCopies = m_fileCopies->isChecked();
    print.FilenamePre = m_prefix->text();
    print.FilenameExt = m_ext->text();
    // Without a selection the value is -1, which fails the range test and so falls back to
    // FilenameSequential.
    const int use = m_filenameUse->HasSelection() ? m_filenameUse->GetIntValue() : -1;
    print.FilenameUse = use >= 0 && use <= 4 ? use : FilenameSequential;
    print.Mirror = m_mirror->isChecked();
    print.BackprintText = m_backprint->text();
    print.PDF_DPI = m_dpi->currentText().toInt();
    print.PrintCutter = m_cutter->isChecked();
    print.IndexLine = m_indexLine->isChecked();
    // Closes the dialog only after everything is stored, so a caller that reads the settings once
    // DoModal() returns sees the new ones.
    QDialog::accept();
    // The main window shows what prints where; a dialog above it may have been the parent.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top))
            top->update();
}
