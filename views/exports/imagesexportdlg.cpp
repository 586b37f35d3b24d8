// The images export dialog and its run: copying original files, or writing every named image
// through the imaging engine with the options' size, resolution, sharpening, depth and format.
#include "views/exports/imagesexportdlg.h"
#include "views/exports/imagesexportsetupdlg.h"

#include "core/filenameparts.h"
#include "core/rectfit.h"
#include "core/myexception.h"
#include "core/qx/quitcatcher.h"
#include "core/shellhelpers.h"
#include "document/chromakeycache.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/thedocument.h"
#include "model/cropscale.h"
#include "model/imagesexportoptions.h"
#include "output/pages/onerrorabortretryignore.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// Lets the user choose images, a path and rendering settings and then exports the images. The
// constructors give three forms: the job's images, folders, or a given list whose original files
// are copied. Load fills the controls from the shared CImagesExportOptions, and done stores them
// back. OnStart runs the export inside the click handler with m_busy set, so buttons react during
// a run just where the code processes events. Because of that, m_stopRequested is checked again
// after such points, and the counts of finished images travel back up to the result line.
const StringTableRegistration kImagesexportdlgStrings{
    {597, "Image %1!d! of %2!d!"},
    {631, "Path to export images to"},
    {632, "Finished, %1!d! exported"},
    {633, "Stopped, %1!d! exported"},
    {912, "Cannot find bitmap image file %1!s!"},
    {913, "Cannot open bitmap image file %1!s!"},
};

// CMyException carries these codes when an image's file is missing or cannot be opened.
// WriteExportImage turns them into strings 912 and 913 with a question to the user and lets other
// errors pass on.
constexpr HRESULT kCannotFindImageFile = HRESULT(0x80040202);
constexpr HRESULT kCannotOpenImageFile = HRESULT(0x80040203);

// Fills the numbered inserts of a string table text: string 597 with 3 and 10 reads "Image 3 of
// 10".
QString Formatted(UINT id, const QVariantList& args)
{
    return FormatMessageInserts(LoadString(id), args);
}

QCheckBox* Box(const QString& text, int id, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    // A Qt widget has no numeric control id, so it is kept as a dynamic property.
    box->setProperty("controlId", id);
    return box;
}

QImage ScaledToFit(const QImage& picture, const QSize& size)
{
    // A null picture or a size without area gives a null image. Otherwise the aspect is kept: a
    // 4000 x 3000 picture in 120 x 120 becomes 120 x 90.
    if (picture.isNull() || size.isEmpty())
        return QImage();
    return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The picture as the crop shows it in the image's own frame: shifted by its offsets, enlarged
// about its centre by its scale, trimmed to the crop's aspect when a trim is on. What the picture
// no longer covers is white for an opaque picture, else transparent.
QImage CroppedPicture(const QImage& picture, const CropScale& crop, bool opaque)
{
    if (crop.IsNeutral())
        return picture;
    const int w = picture.width(), h = picture.height();
    QRect frame(0, 0, w, h);
    // The trim shrinks the output frame alone; the placing below still reckons with the full width
    // and height.
    if (crop.trimOn)
        frame = FitAspectRect(frame, crop.trimX, crop.trimY);
    // The offsets are fractions of the picture's size. With w = 1000, scale 2 and x 0.1 the left
    // edge is 100 - 500 = -400 and the width 2000, so the centre lands at 600, a tenth of the
    // width right of the middle.
    const QRectF placed(w * crop.x - w * (crop.scale - 1) / 2, h * crop.y - h * (crop.scale - 1) / 2, w * crop.scale,
                        h * crop.scale);
    QImage out(frame.size(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    out.fill(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // placed is in the coordinates of the untrimmed picture, so the trimmed frame's corner has to
    // be moved to the output's origin.
    painter.translate(-frame.topLeft());
    painter.drawImage(placed, picture);
    return out;
}

// Copies in blocks into a temporary file beside the target, renamed over it at the end: a failed
// or stopped copy leaves the file that was there. progress hears the per cent copied after each
// block and answers false to stop.
bool CopyFileReplacing(const QString& source, const QString& target, const std::function<bool(int)>& progress)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const qint64 total = in.size();
    qint64 done = 0;
    // An empty source skips the loop: the target is committed as an empty file and progress is not
    // called.
    while (!in.atEnd()) {
        // Blocks are 1 MiB, so for a 5 MiB file progress hears 20, 40, 60, 80 and 100, and a stop
        // takes effect after the block in hand.
        const QByteArray block = in.read(qint64(1) << 20);
        // An empty block before the end is a read error, and a short write is a failure too; both
        // leave the target untouched.
        if (block.isEmpty() || out.write(block) != block.size()) {
            out.cancelWriting();
            return false;
        }
        done += block.size();
        // done is 64 bits wide; in 32 bits the product would overflow from about 21 MB on. The
        // test of total avoids dividing by a size reported as 0.
        if (!progress(total > 0 ? int(done * 100 / total) : 100)) {
            out.cancelWriting();
            return false;
        }
    }
    // The rename happens here, and a write error noted earlier makes it answer false as well.
    return out.commit();
}

// Abort, Retry or Ignore on a file that failed: true for Retry; otherwise goOn is false after
// Abort, which stops the run, and true after Ignore.
bool AnsweredRetry(const QString& text, bool& stopRequested, bool& goOn)
{
    const int answer = AfxMessageBox(text, MB_ABORTRETRYIGNORE | MB_ICONWARNING);
    if (answer == IDRETRY)
        return true;
    // goOn is written only for Abort and Ignore; after Retry it keeps the caller's value.
    goOn = answer != IDABORT;
    if (!goOn)
        stopRequested = true;
    return false;
}

} // namespace

CImagesExportDlg::CImagesExportDlg(const DocumentPtr& document, QWidget* parent)
    : CImagesExportDlg(document, ImagesExportMode::Images, parent)
{
}

// The mode is set in the initialiser list because Build and Load both branch on it, the first to
// create the controls and the second to fill them.
CImagesExportDlg::CImagesExportDlg(const DocumentPtr& document, ImagesExportMode mode, QWidget* parent)
    : QDialog(parent), m_document(document), m_folderMode(mode == ImagesExportMode::Folders)
{
    setProperty("dialogResource", m_folderMode ? 196 : 172);
    Build();
    Load();
}

// Exports a fixed list of images. The form has the same controls as the images form, but Load
// disables the choices and checks the copying of originals.
CImagesExportDlg::CImagesExportDlg(const DocumentPtr& document, const CObjectIDList& images, QWidget* parent)
    : QDialog(parent), m_document(document), m_givenListMode(true), m_givenImages(images)
{
    setProperty("dialogResource", 172);
    Build();
    Load();
}

CImagesExportDlg::~CImagesExportDlg() = default;

// Creates the controls shared by the forms and, through one of the two Build...Choice methods,
// those of the form in use. The other form's controls are not created, so code that touches them
// must look at m_folderMode first.
void CImagesExportDlg::Build()
{
    setObjectName(QStringLiteral("CImagesExportDlg"));
    setWindowTitle(m_folderMode ? QStringLiteral("Export Folder/Legacy Images") : QStringLiteral("Export images"));
    auto* layout = new QVBoxLayout(this);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("Path"), this));
    m_pathEdit = new QLineEdit(this);
    m_pathEdit->setProperty("controlId", 1911);
    pathRow->addWidget(m_pathEdit, 1);
    m_browse = new QPushButton(QStringLiteral("B&rowse..."), this);
    m_browse->setProperty("controlId", 1912);
    pathRow->addWidget(m_browse);
    // The naming, size, format and colour settings: the setup dialog on the options.
    m_setup = new QPushButton(QStringLiteral("Set&up..."), this);
    m_setup->setProperty("controlId", 1913);
    pathRow->addWidget(m_setup);
    layout->addLayout(pathRow);
    if (m_folderMode)
        BuildFoldersChoice(layout);
    else
        BuildImagesChoice(layout);

    m_useInternalBox = Box(QStringLiteral("Use &internal (thumbnail) images"), 3816, this);
    layout->addWidget(m_useInternalBox);
    auto* withRow = new QHBoxLayout;
    m_withLabel = new QLabel(QStringLiteral("With"), this);
    m_withLabel->setProperty("controlId", 4243);
    m_maskBox = Box(QStringLiteral("&Mask"), 4244, this);
    m_backgroundBox = Box(QStringLiteral("&Background"), 4245, this);
    withRow->addWidget(m_withLabel);
    withRow->addWidget(m_maskBox);
    withRow->addWidget(m_backgroundBox);
    withRow->addStretch(1);
    layout->addLayout(withRow);

    auto* progress = new QGridLayout;
    progress->addWidget(new QLabel(QStringLiteral("File"), this), 0, 0);
    m_currentFile = new QLabel(this);
    m_currentFile->setProperty("controlId", 1914);
    progress->addWidget(m_currentFile, 0, 1);
    m_file = new QProgressBar(this);
    m_file->setProperty("controlId", 1915);
    // Both bars run in per cent, so the code that sets them works out a value from 0 to 100.
    m_file->setRange(0, 100);
    progress->addWidget(m_file, 1, 1);
    m_status = new QLabel(this);
    m_status->setProperty("controlId", 1916);
    progress->addWidget(m_status, 2, 1);
    m_overall = new QProgressBar(this);
    m_overall->setProperty("controlId", 1917);
    m_overall->setRange(0, 100);
    progress->addWidget(m_overall, 3, 1);
    progress->addWidget(new QLabel(QStringLiteral("Previous"), this), 4, 0);
    m_result = new QLabel(this);
    m_result->setProperty("controlId", 1918);
    progress->addWidget(m_result, 4, 1);
    layout->addLayout(progress);

    auto* last = new QGroupBox(QStringLiteral("Last Image"), this);
    auto* lastLayout = new QVBoxLayout(last);
    m_preview = new QLabel(last);
    m_preview->setProperty("controlId", 1919);
    m_preview->setMinimumSize(120, 120);
    m_preview->setAlignment(Qt::AlignCenter);
    lastLayout->addWidget(m_preview);
    layout->addWidget(last);

    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("&Start"), this);
    m_start->setProperty("controlId", 1920);
    m_stop = new QPushButton(QStringLiteral("S&top"), this);
    m_stop->setProperty("controlId", 1921);
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    m_exit->setProperty("controlId", 2);
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);

    connect(m_browse, &QPushButton::clicked, this, &CImagesExportDlg::OnBrowse);
    connect(m_setup, &QPushButton::clicked, this, &CImagesExportDlg::OnSetup);
    connect(m_start, &QPushButton::clicked, this, &CImagesExportDlg::OnStart);
    connect(m_stop, &QPushButton::clicked, this, &CImagesExportDlg::OnStop);
    // Goes through the overridden reject, which does nothing while an export is running.
    connect(m_exit, &QPushButton::clicked, this, &CImagesExportDlg::reject);
}

void CImagesExportDlg::BuildImagesChoice(QVBoxLayout* layout)
{
    auto* which = new QGroupBox(QStringLiteral("Images"), this);
    auto* whichLayout = new QVBoxLayout(which);
    m_all = new QRadioButton(QStringLiteral("&All"), which);
    m_all->setProperty("controlId", 1922);
    // The template's caption holds two texts; this form shows the first.
    m_selected = new QRadioButton(QStringLiteral("S&elected|&Primary").section(QLatin1Char('|'), 0, 0), which);
    m_selected->setProperty("controlId", 1923);
    m_filtered = new QRadioButton(QStringLiteral("&Filtered"), which);
    m_filtered->setProperty("controlId", 1828);
    whichLayout->addWidget(m_all);
    whichLayout->addWidget(m_selected);
    whichLayout->addWidget(m_filtered);
    layout->addWidget(which);
    m_copyOriginalsBox = Box(QStringLiteral("Copy &original image files (unadorned, same filename)"), 4242, this);
    layout->addWidget(m_copyOriginalsBox);
    // Copied files use none of the rendering settings, so a change of this box in either direction
    // enables or disables them anew.
    connect(m_copyOriginalsBox, &QCheckBox::toggled, this, &CImagesExportDlg::OnUpdateControls);
}

void CImagesExportDlg::BuildFoldersChoice(QVBoxLayout* layout)
{
    m_tree = new QTreeWidget(this);
    m_tree->setProperty("controlId", 3016);
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree, 1);
    auto* choice = new QHBoxLayout;
    m_allImagesBox = Box(QStringLiteral("&All"), 4363, this);
    m_primaryBox = Box(QStringLiteral("Primar&y"), 4364, this);
    m_posesBox = Box(QStringLiteral("Pos&e(s)"), 4365, this);
    m_posesEdit = new QLineEdit(this);
    m_posesEdit->setProperty("controlId", 4266);
    choice->addWidget(m_allImagesBox);
    choice->addWidget(m_primaryBox);
    choice->addWidget(m_posesBox);
    choice->addWidget(m_posesEdit, 1);
    layout->addLayout(choice);
    auto* legacy = new QHBoxLayout;
    m_legacyBox = Box(QStringLiteral("Export &legacy images"), 4367, this);
    m_onePerYearBox = Box(QStringLiteral("single image per year"), 4368, this);
    legacy->addWidget(m_legacyBox);
    legacy->addWidget(m_onePerYearBox);
    legacy->addStretch(1);
    layout->addLayout(legacy);
    // These three use clicked, which setChecked does not emit, so filling the boxes in Load does
    // not set off the handlers.
    connect(m_allImagesBox, &QCheckBox::clicked, this, &CImagesExportDlg::OnAllImages);
    connect(m_primaryBox, &QCheckBox::clicked, this, &CImagesExportDlg::OnPrimaryOrPoses);
    connect(m_posesBox, &QCheckBox::clicked, this, &CImagesExportDlg::OnPrimaryOrPoses);
    connect(m_legacyBox, &QCheckBox::toggled, this, &CImagesExportDlg::OnUpdateControls);
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // Only the user's click on a box is a click; the dialog's own changes are not.
        if (!m_updatingTree && item)
            OnFolderTreeClick(item);
    });
}

void CImagesExportDlg::Load()
{
    const CImagesExportOptions& o = CImagesExportOptions::Get();
    // The given-list form remembers a path of its own, so that it does not replace the path of the
    // other forms; Store makes the same distinction.
    m_pathEdit->setText(m_givenListMode ? o.editedPath : o.path);
    if (m_folderMode) {
        // The filter is a set of bits: 1 for primary, 2 for the listed poses, 3 for both. Zero
        // means all images.
        m_allImagesBox->setChecked(o.folderFilter == 0);
        m_primaryBox->setChecked((o.folderFilter & 1) != 0);
        m_posesBox->setChecked((o.folderFilter & 2) != 0);
        m_posesEdit->setText(o.folderPoses);
        m_legacyBox->setChecked(o.legacyImages);
        m_onePerYearBox->setChecked(o.legacyImagesOneOnly);
    } else {
        int which = 0;
        // The given list settles what is exported and how, so of the settings just the path and
        // its browse button stay usable.
        if (m_givenListMode) {
            for (QWidget* w :
                 {static_cast<QWidget*>(m_all), static_cast<QWidget*>(m_selected), static_cast<QWidget*>(m_filtered),
                  static_cast<QWidget*>(m_copyOriginalsBox), static_cast<QWidget*>(m_useInternalBox),
                  static_cast<QWidget*>(m_withLabel), static_cast<QWidget*>(m_maskBox), static_cast<QWidget*>(m_backgroundBox),
                  static_cast<QWidget*>(m_setup)})
                w->setEnabled(false);
            // Shown as Selected, although RunImagesExport takes m_givenImages for this form and
            // not the view's selection.
            which = 1;
            m_copyOriginalsBox->setChecked(true);
        } else {
            AskImagesView();
            // Filtered goes before Selected, and a remembered Selected falls back to All when the
            // images view reported no selection.
            which = o.doFiltered ? 2 : (!m_selectedImages.isEmpty() && o.doSelected ? 1 : 0);
            m_copyOriginalsBox->setChecked(o.copyOriginals);
        }
        (which == 2 ? m_filtered : which == 1 ? m_selected : m_all)->setChecked(true);
    }
    // This option has no box in the dialog. RunImagesExport filters by it and the images form
    // writes it back in Store.
    m_includeOff = o.doOff;
    m_useInternalBox->setChecked(o.useDrafts);
    m_maskBox->setChecked(o.withMask);
    m_backgroundBox->setChecked(o.withBackground);
    if (m_folderMode)
        BuildFolderTree();
    // Has to come last, as it reads the check states set above and the folders checked in the
    // tree.
    OnUpdateControls();
}

// Asks for the selection, the filtered set and the view's name with three events. FireEvent
// returns after the sinks have run, so the answer is read from the local event object straight
// away.
void CImagesExportDlg::AskImagesView()

{
    if (!m_document)
        return;
    // Without an images view nothing answers: no selection, no filtered set, the images' own crops.
    ImageSelectionRequestEvent selection;
    m_document->FireEvent(selection);
    if (selection.IsAnswered()) {
        // Kind 1 carries a single image and kind 2 a list; with any other kind the selection stays
        // empty and Selected cannot be chosen.
        if (selection.GetKind() == 1)
            m_selectedImages << selection.GetImage();
        else if (selection.GetKind() == 2)
            m_selectedImages << selection.GetImages();
    }
    ImageSetRequestEvent set(0);
    m_document->FireEvent(set);
    if (set.IsAnswered())
        m_filteredImages = set.GetImages();
    ImageViewRequestEvent view;
    m_document->FireEvent(view);
    if (view.IsAnswered())
        m_viewName = view.GetViewSet();
}

void CImagesExportDlg::Store() const
{
    CImagesExportOptions& o = CImagesExportOptions::Get();
    // Just the path is kept, because Load forced the other controls of this form and storing them
    // would overwrite the user's own choices.
    if (m_givenListMode) {
        o.editedPath = m_pathEdit->text();
        return;
    }
    o.path = m_pathEdit->text();
    if (m_folderMode) {
        // The folder form chooses no selection and no filtered set: both are left off.
        o.doSelected = false;
        o.doFiltered = false;
        // All has no bit of its own: with neither box checked the sum is 0, which Load reads as
        // All.
        o.folderFilter = (m_primaryBox->isChecked() ? 1 : 0) + (m_posesBox->isChecked() ? 2 : 0);
        o.folderPoses = m_posesEdit->text();
        o.legacyImages = m_legacyBox->isChecked();
        o.legacyImagesOneOnly = m_onePerYearBox->isChecked();
    } else {
        o.doSelected = m_selected->isChecked();
        o.doFiltered = m_filtered->isChecked();
        o.doOff = m_includeOff;
        o.copyOriginals = m_copyOriginalsBox->isChecked();
    }
    o.useDrafts = m_useInternalBox->isChecked();
    o.withMask = m_maskBox->isChecked();
    o.withBackground = m_backgroundBox->isChecked();
}

// Escape and the window's close button arrive here as well as Exit. During a run the dialog has to
// stay, since the run is still using its controls.
void CImagesExportDlg::reject()
{
    if (!m_busy)
        QDialog::reject();
}

// Accepting and rejecting both end in done, so the options are stored whichever way the dialog
// closes.
void CImagesExportDlg::done(int result)
{
    Store();
    QDialog::done(result);
}

void CImagesExportDlg::OnBrowse()
{
    m_pathEdit->setText(BrowseForFolder(this, m_pathEdit->text(), LoadString(631)));
}

void CImagesExportDlg::OnSetup()
{
    // The export reads what the setup stored from the options; its answer is not needed. Legacy
    // images are named by the legacy templates, which the setup's legacy form edits.
    CImagesExportSetupDlg setup(m_document, m_folderMode && m_legacyBox->isChecked(), this);
    setup.exec();
}

// Sets the enabled state of the controls from m_busy, the boxes and the lists. It is called at the
// end of Load, on both sides of a run and when a box that others depend on is toggled.
void CImagesExportDlg::OnUpdateControls()
{
    const bool idle = !m_busy;
    // The folder form has no such box, hence the test for null.
    const bool copying = m_copyOriginalsBox && m_copyOriginalsBox->isChecked();
    // In the given-list form these controls keep the state that Load gave them.
    if (!m_givenListMode) {
        m_pathEdit->setEnabled(idle);
        m_browse->setEnabled(idle);
        m_setup->setEnabled(idle && !copying);
        m_useInternalBox->setEnabled(idle && !copying);
        m_withLabel->setEnabled(idle && !copying);
        m_maskBox->setEnabled(idle && !copying);
        m_backgroundBox->setEnabled(idle && !copying);
    }
    if (m_folderMode) {
        m_legacyBox->setEnabled(idle);
        m_allImagesBox->setEnabled(idle);
        m_primaryBox->setEnabled(idle);
        m_posesBox->setEnabled(idle);
        m_onePerYearBox->setEnabled(idle && m_legacyBox->isChecked());
        m_posesEdit->setEnabled(idle && m_posesBox->isChecked());
        m_tree->setEnabled(idle);
    } else if (!m_givenListMode) {
        m_all->setEnabled(idle);
        m_filtered->setEnabled(idle);
        m_copyOriginalsBox->setEnabled(idle);
        // Depends on the selection found when the dialog was loaded.
        m_selected->setEnabled(idle && !m_selectedImages.isEmpty());
    }
    // The folder form has nothing to export until a folder is checked; OnStart makes the same
    // test.
    m_start->setEnabled(idle && (!m_folderMode || !m_checkedFolders.empty()));
    m_exit->setEnabled(idle);
    m_stop->setEnabled(m_busy);
}

void CImagesExportDlg::OnStart()
{
    if (m_busy || (m_folderMode && m_checkedFolders.empty()))
        return;
    CImagesExportOptions& o = CImagesExportOptions::Get();
    // The run reads this choice and the one for internal images from the options and not from the
    // boxes, so both must be stored before it begins. Mask and background are read from their
    // boxes.
    if (!m_folderMode)
        o.copyOriginals = m_copyOriginalsBox->isChecked();
    o.useDrafts = m_useInternalBox->isChecked();
    CWaitCursor wait;
    // Set before any event is processed, so that a second Start during the run returns at the top.
    m_busy = true;
    OnUpdateControls();
    m_stopRequested = false;
    m_quitRequested = false;
    QCoreApplication* application = QCoreApplication::instance();
    // Events are processed in the middle of the run, and a quit may be among them. The filter
    // notes it in m_quitRequested, and PumpMessages turns that into a stop, so the run can unwind
    // first.
    QuitCatcher quit(&m_quitRequested);
    application->installEventFilter(&quit);
    try {
        if (m_folderMode)
            RunFolderExport();
        else
            RunImagesExport();
    } catch (...) {
        // The same tidying as after a normal end. Without it an error would leave m_busy set, and
        // reject would then refuse to close the dialog.
        application->removeEventFilter(&quit);
        m_busy = false;
        OnUpdateControls();
        throw;
    }
    application->removeEventFilter(&quit);
    m_busy = false;
    OnUpdateControls();
    if (m_quitRequested) {
        // The quit held back during the run is passed on now: the dialog closes and stores its
        // options, then a new Quit event is posted, which the event queue owns.
        done(QDialog::Rejected);
        QCoreApplication::postEvent(application, new QEvent(QEvent::Quit));
    }
}

// The file name is appended directly to this, so it must end in a separator: "out" becomes "out/",
// while "out/" and a path ending in a backslash stay as they are.
QString CImagesExportDlg::ExportFolder() const
{
    QString folder = m_pathEdit->text();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

// Clicks are handled inside this call, so a stop may have been asked for by the time it returns.
// The loops test m_stopRequested again before the next image is written.
void CImagesExportDlg::PumpMessages()
{
    QCoreApplication::processEvents();
    // A quit asked for meanwhile ends the run here.
    if (m_quitRequested)
        m_stopRequested = true;
}

// A null bitmap clears the preview, which is how PrepareRun removes the picture of the last run.
void CImagesExportDlg::ShowPreview(zorImage::IBitmap* bitmap)
{
    if (!bitmap) {
        m_preview->clear();
        return;
    }
    m_preview->setPixmap(QPixmap::fromImage(ScaledToFit(BitmapToQImage(bitmap), m_preview->size())));
}

void CImagesExportDlg::PrepareRun()
{
    if (CreateFolderPath(m_pathEdit->text())) {
        ShowPreview(nullptr);
        m_currentFile->clear();
        m_result->clear();
        m_overall->setValue(0);
    } else {
        AfxMessageBox(QStringLiteral("Unable to create directory %1").arg(m_pathEdit->text()), MB_OK);
    }
}

// Picks the list of images by the form and the radio buttons, drops those that are switched off,
// then copies or renders what remains and reports the count.
void CImagesExportDlg::RunImagesExport()
{
    PrepareRun();
    CTheDocument* document = m_document.get();
    CObjectIDList images;
    if (m_givenListMode || m_selected->isChecked())
        images = m_givenListMode ? m_givenImages : m_selectedImages;
    else if (m_filtered->isChecked())
        images = m_filteredImages;
    else
        images = document->GetImages(ImageTypeIndividual);
    // A given list has its switched-off images dropped whatever the option says; for the other
    // choices the option decides.
    if (!m_includeOff || m_givenListMode) {
        CObjectIDList on;
        for (const CObjectID& image : images)
            if (!document->IsImageOff(image))
                on << image;
        images = on;
    }
    // Draws the cleared fields at once, before the run's work holds up the event loop.
    repaint();
    m_stopRequested = false;
    int written = 0;
    if (m_givenListMode) {
        written = CopyOriginalFiles(document, images);
        // True when each image that is switched on was copied. One that was passed over, ignored
        // or not reached makes it false; an empty list counts as all copied.
        m_allCopied = written == images.size();
    } else if (CImagesExportOptions::Get().copyOriginals) {
        written = CopyOriginalFiles(document, images);
    } else {
        ExportNameTable table;
        // The names of all images are worked out before the first is written, because the
        // numbering of equal names depends on how many share one. The count returned is the total
        // for the progress.
        const int placed = BuildExportNames(document, images, table);
        written = placed > 0 ? ExportNamedImages(table, placed) : 0;
    }
    ReportRunEnd(written);
}

// Copies the original files into the export folder under their own names and returns the number
// copied. An image that fails is asked about and can be retried, ignored or made to end the run.
int CImagesExportDlg::CopyOriginalFiles(CTheDocument* document, const CObjectIDList& images)
{
    const QString folder = ExportFolder();
    int copied = 0;
    for (int i = 0; i < images.size() && !m_stopRequested; ++i) {
        const CObjectID& image = images.at(i);
        if (!document->IsImageThumbnailMissing(image, 0)) {
            const QString text = QStringLiteral("Image file %1 is not referenced. Continue?").arg(document->GetImageFile(image));
            if (AfxMessageBox(text, MB_YESNO | MB_ICONWARNING) == IDNO)
                m_stopRequested = true;
            continue;
        }
        const QString source = document->GetImageFullPath(image, ImageKindOriginal);
        const QString name = GetFileNamePart(source);
        m_currentFile->setText(name);
        ShowPreview(document->GetImageObject(image, 0, ImageObjectRenderDraft).Get());
        bool counted = false;
        // One pass for each attempt: Retry is the only answer that comes round again, while
        // success, Ignore, Abort and a stop leave the loop.
        for (;;) {
            QString failure;
            if (source.isEmpty()) {
                failure = Formatted(912, {document->GetImageFile(image)});
            } else {
                const QString target = folder + name;
                if (CopyFileReplacing(source, target, [this](int percent) {
                               m_file->setValue(percent);
                               if (m_duringSave)
                                   m_duringSave(percent);
                               // Lets a click on Stop through after each block, so that a large
                               // file can be given up in the middle; the answer below then makes
                               // the copy discard its temporary file.
                               QCoreApplication::processEvents(QEventLoop::AllEvents);
                               return !m_stopRequested;
                           })) {
                    ++copied;
                    counted = true;
                    break;
                } else if (m_stopRequested) {
                    // Stop pressed during the copy: the target keeps what it held.
                    break;
                } else {
                    failure = QStringLiteral("Unable to copy image file %1.").arg(document->GetImageFile(image));
                }
            }
            const int answer = AfxMessageBox(failure, MB_ABORTRETRYIGNORE | MB_ICONWARNING);
            if (answer == IDRETRY)
                continue;
            if (answer == IDABORT)
                m_stopRequested = true;
            break;
        }
        // counted tells a finished copy from one given up. A stop that arrives with the last block
        // still has the finished file shown in the progress, and the outer loop then ends.
        if (m_stopRequested && !counted)
            break;
        m_status->setText(Formatted(597, {i + 1, images.size()}));
        // For the third of eight images this is 300 / 8 = 37.
        m_overall->setValue((i + 1) * 100 / images.size());
        if (m_afterImage)
            m_afterImage(copied);
        PumpMessages();
    }
    return copied;
}

// Goes through the table folder by folder and name by name, creating each folder before its images
// are written. n counts the images reached, blank ones too, and drives the progress; written
// counts those for which WriteExportImage answered true, and is returned also when the run ends
// early.
int CImagesExportDlg::ExportNamedImages(const ExportNameTable& table, int total)
{
    const CImagesExportOptions& o = CImagesExportOptions::Get();
    Variant curve;
    // Looked up once for the whole run. Without a chosen table the curve stays an empty variant.
    if (!o.lutName.isEmpty())
        o.luts.GetTable(o.lutName, &curve);
    int written = 0;
    int n = 0;
    for (const auto& folder : table) {
        if (!CreateFolderPath(folder.first)) {
            AfxMessageBox(QStringLiteral("Unable to create directory %1").arg(folder.first), MB_OK);
            return written;
        }
        for (const auto& name : folder.second) {
            const QList<ExportNameEntry>& entries = name.second;
            for (int e = 0; e < entries.size(); ++e) {
                ++n;
                // A name used by one image loses its placeholder, while two images sharing
                // Ann@{index} become Ann(1) and Ann(2). Without the number the second would be
                // written over the first.
                const QString index = entries.size() == 1 ? QString() : QString::asprintf("(%d)", e + 1);
                QString fileName = entries.at(e).fileName;
                fileName.replace(QStringLiteral("@{index}"), index);
                m_currentFile->setText(fileName);
                m_status->setText(Formatted(597, {n, total}));
                // A blank image has no picture to write: it is passed over and the run goes on
                // (Stop pressed before it ends the run, as before a picture).
                if (entries.at(e).document->IsImageWithoutThumbnail(entries.at(e).imageId)) {
                    if (m_stopRequested)
                        return written;
                    m_overall->setValue(n * 100 / total);
                    PumpMessages();
                    continue;
                }
                // False ends the whole run with the count so far, not just this image.
                if (!WriteExportImage(entries.at(e).document, entries.at(e).imageId, o.fileType, o.bits, curve,
                                      folder.first + fileName))
                    return written;
                ++written;
                if (m_afterImage)
                    m_afterImage(written);
                // Leaves just the innermost loop. If another name follows, its first image is
                // turned away by the stop test in the blank-image branch or in WriteExportImage,
                // before anything is saved.
                if (m_stopRequested)
                    break;
                m_overall->setValue(n * 100 / total);
                PumpMessages();
            }
        }
    }
    return written;
}

// Renders one image and saves it to path. True lets the run go on, which includes Ignore after a
// failed read or write; false ends it.
bool CImagesExportDlg::WriteExportImage(CTheDocument* document, const CObjectID& image, int type, int bits, const VARIANT& curve,
                                        const QString& path)
{
    const CImagesExportOptions& o = CImagesExportOptions::Get();
    ComPtr<zorImage::IBitmap> mask = m_maskBox->isChecked() ? document->GetImageMaskBitmap(image, 1) : nullptr;
    ComPtr<zorImage::IBitmap> background;
    if (m_backgroundBox->isChecked()) {
        // A background that cannot be read is asked about; Abort stops the run.
        OnErrorAbortRetryIgnore handler(&m_stopRequested);
        background = document->GetImageBackgroundBitmap(image, &handler);
    }
    // The handler above was given the address of m_stopRequested, so an Abort over the background
    // shows up here and not in a return value.
    if (m_stopRequested)
        return false;
    const CropScale crop = document->GetImageViewCombined(image, m_viewName);
    // A profile key gives the keyer's backdrop colour; other images go on white.
    const DWORD keyColour = KeyerBackgroundColour(document->GetImageChromaKey(image), KeyerMissing::Raise);
    ComPtr<zorImage::IBitmap> object = document->GetImageObject(image, 0, ImageObjectRenderDraft);
    // The preview takes no tone curve and no sharpening; with internal images it is what is written.
    const Variant noCurve;
    // Made from the draft picture, but cropped and sized like the export, so its framing matches
    // the file. The background is the default bitmap here. Without a draft object there is no
    // preview.
    ComPtr<zorImage::IBitmap> preview =
        object ? RenderImagesExportBitmap(object.Get(), mask.Get(), document->GetImageBackgroundDefaultBitmap(image).Get(), crop,
                                          o.sameSize, o.width, o.height, o.resolution, noCurve, false, 3, 100, keyColour)
               : nullptr;
    ShowPreview(preview.Get());
    ComPtr<zorImage::IBitmap> result;
    if (o.useDrafts) {
        result = preview;
    } else {
        ComPtr<zorImage::IBitmap> full;
        // Retry reads the file again, for instance after it has been put back in its place. The
        // loop is left by success, by another answer or by an error of a different kind.
        for (;;) {
            try {
                full = document->GetImageFullObject(image, 0);
                break;
            } catch (const CMyException& e) {
                UINT id = 0;
                if (e.Error() == kCannotFindImageFile)
                    id = 912;
                else if (e.Error() == kCannotOpenImageFile)
                    id = 913;
                else
                    throw;
                bool goOn = true;
                if (AnsweredRetry(Formatted(id, {document->GetImageFile(image)}), m_stopRequested, goOn))
                    continue;
                return goOn;
            }
        }
        if (full)
            result = RenderImagesExportBitmap(full.Get(), mask.Get(), background.Get(), crop, o.sameSize, o.width, o.height, o.resolution,
                                              curve, o.sharpen.on, o.sharpen.kernel, o.sharpen.strength, keyColour);
    }
    // There was no object to render, or its bitmap could not be converted.
    if (!result)
        return false;
    // Retry repeats the save alone; the rendered bitmap is used again.
    for (;;) {
        if (SaveImagesExportBitmap(path, result.Get(), type, bits))
            return true;
        // Stop pressed during the save: the engine left no file, and the run ends without asking.
        if (m_stopRequested)
            return false;
        bool goOn = true;
        if (AnsweredRetry(QStringLiteral("Unable to write file %1").arg(path), m_stopRequested, goOn))
            continue;
        return goOn;
    }
}

// Builds the bitmap to be written in a fixed order: crop, ground or mask, tone curve, sharpening,
// final size, resolution. Null is returned when a conversion to or from QImage gives nothing, and
// a failing engine call throws.
ComPtr<zorImage::IBitmap> CImagesExportDlg::RenderImagesExportBitmap(zorImage::IBitmap* image, zorImage::IBitmap* mask,
                                                                    zorImage::IBitmap* background, const CropScale& crop,
                                                                    bool sameSize, int width, int height, int resolution,
                                                                    const VARIANT& curve, bool sharpen, int kernel, int strength,
                                                                    DWORD keyColour)
{
    const CImagesExportOptions& o = CImagesExportOptions::Get();
    const QImage source = BitmapToQImage(image);
    if (source.isNull())
        return nullptr;
    const QImage picture = CroppedPicture(source, crop, !source.hasAlphaChannel());
    // The mask's grey level is the picture's coverage; it is cropped with the picture.
    QImage cover;
    if (mask) {
        // Brought to the size of the source before cropping, so that mask and picture match pixel
        // for pixel; the loop below reads both with the same x and y.
        const QImage grey = BitmapToQImage(mask).convertToFormat(QImage::Format_Grayscale8).scaled(source.size());
        // Cropped as not opaque, so the parts the picture has moved away from become transparent
        // black. As grey that is level 0, meaning not covered.
        cover = crop.IsNeutral() ? grey
                                 : CroppedPicture(grey.convertToFormat(QImage::Format_RGB32), crop, false)
                                       .convertToFormat(QImage::Format_Grayscale8);
    }
    // Multiplies the picture's own alpha by the mask's level: alpha 255 with level 128 gives 128,
    // and alpha 128 with level 128 gives 64. Without a mask the alpha stays as it was.
    auto masked = [&picture, &cover] {
        QImage out = picture.convertToFormat(QImage::Format_ARGB32);
        if (cover.isNull())
            return out;
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            const uchar* level = cover.constScanLine(y);
            for (int x = 0; x < out.width(); ++x)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) * level[x] / 255);
        }
        return out;
    };
    // Draws an image over a plain ground of the picture's size; the result has no alpha left.
    auto onto = [&picture](const QColor& fill, const QImage& drawn) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(fill);
        QPainter painter(&flat);
        painter.drawImage(0, 0, drawn);
        return flat;
    };
    ComPtr<zorImage::IBitmap> result;
    // The order of the cases is the rule: a background goes before the transparency colour, and
    // that before keeping the mask apart from the pixels.
    if (background) {
        // The key colour is the ground wherever the background leaves it showing.
        QImage flat(picture.size(), QImage::Format_RGB32);
        // A COLORREF has red in its low byte, the reverse of QRgb, so the parts are taken out one
        // by one: 0x000080FF gives red 255, green 128 and blue 0.
        flat.fill(QColor(qRgb(keyColour & 0xFF, (keyColour >> 8) & 0xFF, (keyColour >> 16) & 0xFF)));
        QPainter painter(&flat);
        // Stretched to the whole picture area whatever its own proportions are.
        painter.drawImage(flat.rect(), BitmapToQImage(background));
        painter.drawImage(0, 0, masked());
        // Ended by hand, because flat is read in the next statement while the painter is still in
        // scope.
        painter.end();
        result = BitmapFromQImage(flat);
    } else if (o.useTransparency) {
        const QColor fill(qRgb(o.transparencyColour & 0xFF, (o.transparencyColour >> 8) & 0xFF, (o.transparencyColour >> 16) & 0xFF));
        result = BitmapFromQImage(onto(fill, masked()));
    } else if (mask) {
        // The cut-out travels as the bitmap's mask, not in its pixels.
        result = BitmapFromQImage(onto(Qt::white, picture));
        if (result) {
            // An uncropped picture takes the mask as it came. After a crop the cropped cover is
            // used, so that mask and picture share one frame.
            ComPtr<zorImage::IBitmap> attached = crop.IsNeutral() ? ComPtr<zorImage::IBitmap>(mask) : BitmapFromQImage(cover);
            ThrowIfFailed(result->SetMask(attached.Get()));
        }
    } else {
        // Nothing to put it on: the drawing is written as it is, its alpha with it.
        result = BitmapFromQImage(picture);
    }
    if (!result)
        return nullptr;
    // The tone curve, then sharpening, as the image's own processing orders them.
    ApplyLUT(curve, result.Get());
    if (sharpen) {
        // Sharpening depends on the bitmap offering IBitmap2; without that interface the picture
        // goes on unsharpened.
        if (auto sharpener = result.As<zorImage::IBitmap2>())
            ThrowIfFailed(sharpener->Sharpen(kernel, strength));
    }
    // A width or height of 0 leaves the size alone, as sameSize does.
    if (!sameSize && width > 0 && height > 0) {
        const QImage whole = BitmapToQImage(result.Get());
        const QRect fitted = FitAspectRect(whole.rect(), width, height);
        // The picture is cut to the target's proportions first, which is why the scaling may
        // ignore the aspect without distorting it.
        result = BitmapFromQImage(whole.copy(fitted).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                      .convertToFormat(QImage::Format_RGB888));
        if (!result)
            return nullptr;
    }
    // Set last, because the resizing above replaces the bitmap and a resolution put on the earlier
    // one would be lost with it.
    if (auto dpi = result.As<zorImage::IBitmapResolution>())
        ThrowIfFailed(dpi->put_Resolution(resolution, resolution));
    return result;
}

bool CImagesExportDlg::SaveImagesExportBitmap(const QString& path, zorImage::IBitmap* bitmap, int type, int bits)
{
    m_file->setValue(0);
    // Made at the first save and kept for later ones. Both callbacks capture the dialog, so the
    // sink must not be called once the dialog is gone. The second one lets the engine see a stop
    // during a save.
    if (!m_saveSink)
        m_saveSink = MakeCom<SaveProgressSink>(
            [this](int percent) {
                m_file->setValue(percent);
                if (m_duringSave)
                    m_duringSave(percent);
            },
            [this] { return m_stopRequested; });
    // The engine's events move the file progress in ten steps; the dialog is their context value.
    const SaveProgressConnection connection(bitmap, m_saveSink.Get(), 10, LONG_PTR(this));
    const HRESULT hr = bitmap->SaveFile(BStr(path).Get(), type, bits, type == zorImage::FormatJpeg ? 2 : 0);
    // A failure is returned and not thrown, so that WriteExportImage can offer Retry.
    return SUCCEEDED(hr);
}

void CImagesExportDlg::ReportRunEnd(int written)
{
    m_currentFile->clear();
    m_file->setValue(100);
    // Abort in a question sets the same flag as a stop, so it also reads "Stopped", followed by
    // the number that was finished.
    m_result->setText(Formatted(m_stopRequested ? 633 : 632, {written}));
}
