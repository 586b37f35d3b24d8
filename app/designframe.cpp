// The Template designer mode frame: its bars, the File and Versions commands and Close & compact.
#include "app/designframe.h"

#include "app/appevents.h"
#include "app/commandpictures.h"
#include "app/corvelapp.h"
#include "app/mainframe.h"
#include "app/windowutils.h"
#include "core/errorreport.h"
#include "core/myexception.h"
#include "core/progress.h"
#include "design/designfile.h"
#include "design/designtemplate.h"
#include "platform/com/errorinfo.h"
#include "platform/registry/profile.h"
#include "platform/storage/compactfile.h"
#include "platform/storage/storage.h"
#include "platform/system/messageinserts.h"
#include "platform/system/messagetext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"
#include "views/controls/alphatoolbar.h"
#include "views/controls/flowlayout.h"
#include "views/design/designimageview.h"
#include "views/design/designnewdlg.h"
#include "views/design/designpropertiesdlg.h"
#include "views/design/designtoolsdlg.h"

#include <QAction>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Runs the Template designer mode: it builds the bars and canvas, opens, saves and compacts
// designs, and switches between a design's versions. OnCreate must follow the constructor, since
// it makes the widgets and signs up for the program's events. SetDesign gives the frame, the tools
// bar and the canvas one shared proxy, so they work on the same design. Commands come in through
// OnCmdMsg, which tries the file commands, then the version commands, then the canvas;
// OnUpdateCommand asks in the same order for their state. QuerySaveTemplate stands before the
// steps that replace or close a design.
const QString kDesignBarState = QStringLiteral("Design Frame\\Bars\\");

// Texts by number. For a command the part before the line break is the status text and the part
// after it the tip; OnCreate splits them there. 899 and 1072 are plain messages, for compacting
// and for QuerySaveTemplate.
const StringTableRegistration kDesignFrameStrings{
    {899, "Compacting file ... please wait."},
    {1072, "Template design has not been saved. Save?"},
    {33605, "Create new file\nNew File"},
    {33606, "Open existing file\nOpen File"},
    {33607, "Save file\nSave File"},
    {33608, "Save file as\nSave File As"},
    {33661, "Close the current file and compact it\nClose/Compact"},
    {33623, "Edit file properties\nFile Properties"},
    {33612, "Add a hole object\nAdd Hole"},
    {33609, "Add a graphic object\nAdd Graphic"},
    {33633, "Set mask for selected object\nSet Mask"},
    {33660, "Add an area for another page\nAdd Page"},
    {33611, "Add a barcode object\nAdd Barcode"},
    {33610, "Add a text object\nAdd Text"},
    {33613, "Add a labeled image object\nAdd Labeled Image"},
    {33652, "Add a curved text object\nAdd Curved Text"},
    {33650, "Add an item grid\nAdd Grid"},
    {33653, "Add a fill object\nAdd Fill"},
    {33657, "Add a 2D barcode object\nAdd 2D Barcode"},
    {33645, "Setup designer options\nDesigner Options"},
    {33658, "Open the normal version used for printing\nPrintable Version"},
    {34907, "Open the version displayed to customers\nCustomer Version"},
    {34903, "Open the version displayed in print queue\nPrintable Version"},
    {34911, "Open the version displayed to customers when customizing\nCustomize Version"},
    {33621, "Open the version used for horizontal source images\nHorizontal Version"},
    {33622, "Open the version used for vertical source images\nVertical Version"},
    {34905, "Make a version for displaying to customers\nMake Customer Version"},
    {34906, "Discard version displayed to customers\nDiscard Customer Version"},
    {34901, "Make a version for displaying in print queue\nMake Preview Version"},
    {34902, "Discard version displayed in print queue\nDiscard Preview Version"},
    {34909, "Make a version for displaying to customers when customizing\nMake Customize Version"},
    {34910, "Discard version displayed to customers when customizing\nDiscard Customize Version"},
    {33619, "Set different versions depending on the orientation of the source image\nDifferent Orientation Versions"},
    {33620, "Discard the different versions depending on the orientation of the source image\nSame Orientation Version"},
};

// One tool bar of the designer, as data: RegisterDesignBars turns it into a bar resource and
// OnCreate makes the bar from that.
struct DesignBarEntry {
    // The id the bar is registered and loaded under, and the one Bar() looks for.
    UINT resource;
    // Serves as window title and object name, and through the title as part of the profile key, so
    // a new name loses the visibility saved under the old one.
    const char* name;
    // Command ids from left to right; 0 stands for a gap between groups, not for a command.
    std::vector<UINT> items;
    // Button letters for the ids other than 0, in the same order. Main has three ids and three
    // letters; Components has twelve items, two of them 0, and so ten letters. A button added to
    // items needs its letter at the matching place here.
    std::vector<const char*> letters;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its order fixes the places in m_bars: Main is 0, Orientation is 4. A sixth entry
// would need a larger m_bars and a higher loop limit in the destructor.
const std::vector<DesignBarEntry>& DesignBarEntries()
{
    static const std::vector<DesignBarEntry> entries = {
        {CDesignFrame::kMainBar, "Main", {33605, 33606, 33607}, {"N", "O", "S"}},
        {CDesignFrame::kComponentsBar,
         "Components",
         {33612, 33650, 0, 33609, 33653, 33610, 33652, 33611, 33657, 0, 33613, 33660},
         {"H", "#", "G", "F", "T", "C", "B", "2", "L", "P"}},
        {CDesignFrame::kToolsBar,
         "Tools",
         {33643, 33644, 33641, 33642, 0, 33617, 33616, 33615, 33614, 0, 33664, 33668, 33665, 0, 33666, 33669, 33667, 0,
          33670, 33671, 33672, 33673},
         {"R", "M", "G", "S", "^", "v", "T", "B", "L", "V", "R", "T", "H", "B", "W", "H", "Z", "A"}},
        {CDesignFrame::kLayoutBar, "Layout", {33633, 0, 33628, 33629, 33630}, {"M", "F", "T", "S"}},
        {CDesignFrame::kOrientationBar, "Orientation", {33619, 0, 33621, 33622}, {"D", "H", "V"}},
    };
    return entries;
}

void RegisterDesignBars()
{
    // The flag is shared by all frames: a designer opened again finds the bars registered and does
    // not draw their bitmaps a second time.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const DesignBarEntry& entry : DesignBarEntries()) {
        ToolBarResource resource;
        resource.items = entry.items;
        resource.bitmap = ModeButtonsBitmap(entry.items, entry.letters);
        RegisterToolBarResource(entry.resource, resource);
    }
}

} // namespace

// Stores its arguments and names the window; the bars and the canvas stay null until OnCreate, so
// the other methods test them before use.
CDesignFrame::CDesignFrame(const DocumentPtr& document, int kindFilter, QWidget* parent)
    : CChildFrame(document, parent), m_document(document), m_kindFilter(kindFilter)
{
    setObjectName(QStringLiteral("CDesignFrame"));
    setWindowTitle(QStringLiteral("Template designer"));
}

CDesignFrame::~CDesignFrame()
{
    // The cast names the same CDesignUser part that OnCreate passed to Advise. Detaching comes
    // first, so that no exit event reaches a frame that is being taken down.
    static_cast<CDesignUser*>(this)->Detach(&theApp.Events());
    // The design has to be fetched and closed while the frame still holds its proxy, which is
    // dropped further down.
    if (CDesignTemplate* design = GetDesign())
        design->Close();
    // The null test covers a frame whose OnCreate failed or did not run. isVisibleTo tells whether
    // the bar would show if the frame did, so closing a hidden frame does not record its bars as
    // switched off. The Main bar is saved as "VisibleMain".
    for (int i = 0; i < 5; ++i)
        if (m_bars[i])
            WriteProfileInt(kDesignBarState, QStringLiteral("Visible%1").arg(m_bars[i]->windowTitle()),
                            m_bars[i]->isVisibleTo(this) ? 1 : 0);
    // The canvas and the tools bar are child widgets, deleted by the QWidget base after this body
    // has run, so they must let go of the design here.
    if (m_view)
        m_view->SetDesignProxy(nullptr);
    if (m_tools)
        m_tools->SetDesignProxy(nullptr);
    SetDesignProxy(nullptr);
    m_view = nullptr;
}

// Bars are registered before any is loaded, because LoadToolBar finds them by the registered id. A
// bar that fails to load ends the build with -1, before the tools bar, canvas, event sign-up and
// timer exist.
int CDesignFrame::OnCreate()
{
    RegisterDesignBars();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_rebar = new QWidget(this);
    m_rebar->setObjectName(QStringLiteral("rebar"));
    // Bands that do not fit beside each other go on to a new row, as a rebar wraps them, so no
    // button hides behind an overflow arrow.
    auto* bands = new CFlowLayout(m_rebar, 2, 0);
    bands->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    for (const DesignBarEntry& entry : DesignBarEntries()) {
        auto* bar = new CAlphaToolBar(m_rebar);
        if (!bar->LoadToolBar(entry.resource, CAlphaToolBar::AlphaMode::On))
            return -1;
        bar->setWindowTitle(QString::fromLatin1(entry.name));
        bar->setObjectName(QString::fromLatin1(entry.name));
        for (QAction* action : bar->actions()) {
            const UINT id = action->data().toUInt();
            if (!id)
                continue;
            // The button's tip and status text are its menu command's prompt.
            const QString prompt = LoadString(id);
            // "Create new file\nNew File" breaks at 15: the first 15 characters become the status
            // text, the rest after the break the tip. A text without a break leaves the action's
            // own tips alone.
            const int lineBreak = prompt.indexOf(QLatin1Char('\n'));
            if (lineBreak >= 0) {
                action->setStatusTip(prompt.left(lineBreak));
                action->setToolTip(prompt.mid(lineBreak + 1));
            }
            // The id is captured by value, since the variable ends with this turn of the loop
            // while the connection lasts as long as the frame and the action.
            connect(action, &QAction::triggered, this, [this, id] { RunModeCommand(id); });
        }
        // Must build the same key as the destructor writes. With nothing saved the default 1 shows
        // the bar.
        bar->setVisible(GetProfileInt(kDesignBarState, QStringLiteral("Visible%1").arg(bar->windowTitle()), 1) != 0);
        bands->addWidget(bar);
        // Filled in table order, which Bar() relies on when it uses a table index for m_bars.
        m_bars[index++] = bar;
    }
    m_tools = new CDesignToolsDlg(m_rebar);
    bands->addWidget(m_tools);
    layout->addWidget(m_rebar);
    m_view = new CDesignImageView(this);
    layout->addWidget(m_view, 1);
    // The program's exit asks to save the design first.
    theApp.Events().Advise(static_cast<CDesignUser*>(this));
    m_barTimer = new QTimer(this);
    connect(m_barTimer, &QTimer::timeout, this, [this] { UpdateToolBar(); });
    // Button states are polled every 300 milliseconds, so code that changes the design need not
    // tell the bars.
    m_barTimer->start(300);
    return 0;
}

// Null for an id that is not in the table, and also for a known bar before OnCreate has made it.
CAlphaToolBar* CDesignFrame::Bar(UINT resource) const
{
    const auto& entries = DesignBarEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].resource == resource)
            return m_bars[i];
    return nullptr;
}

void CDesignFrame::UpdateToolBar()
{
    // The timer goes on running while another mode hides this frame; the ticks then cost no more
    // than this test.
    if (!isVisible())
        return;
    for (CAlphaToolBar* bar : m_bars)
        if (bar)
            UpdateBarActions(bar);
}

void CDesignFrame::SetDesign(std::shared_ptr<CDesignTemplate> design)
{
    // The test of design comes before the move, so the pointer is still whole when it is read. A
    // null design gives a null proxy, which empties the frame, the tools bar and the canvas alike.
    std::shared_ptr<CDesignProxy> proxy = design ? MakeDesignProxy(std::move(design)) : nullptr;
    SetDesignProxy(proxy);
    if (m_tools)
        m_tools->SetDesignProxy(proxy);
    if (m_view)
        m_view->SetDesignProxy(proxy);
}

void CDesignFrame::RefreshTitle()
{
    // Without a design the title gets an empty path, which clears the file name of the one before.
    CDesignTemplate* design = GetDesign();
    SetFrameTitle(MainFrame(), design ? design->GetSource().path : QString());
}

void CDesignFrame::OnActivate()
{
    RefreshTitle();
    if (m_view)
        m_view->setFocus();
}

// Common wrapper for commands that may change which file is open: the command runs inside
// RunCommand, and the title is set afterwards even when the command returned early, as after
// Cancel.
template <typename F> void CDesignFrame::FileCommand(F&& command)
{
    RunCommand(std::forward<F>(command));
    RefreshTitle();
}

// No design or an unmodified one answers true without a question. No also answers true and leaves
// the changes unsaved, Cancel answers false, and Yes answers with the result of Save.
bool CDesignFrame::QuerySaveTemplate()
{
    CDesignTemplate* design = GetDesign();
    if (!design || !design->IsDirty())
        return true;
    const int answer = AfxMessageBox(LoadString(1072), MB_YESNOCANCEL);
    if (answer == IDNO)
        return true;
    if (answer != IDYES)
        return false;
    // Starts as false and changes only through Save's own result, so a save that does not finish
    // keeps the caller from going on.
    bool saved = false;
    RunCommand([&] { saved = design->Save(); });
    return saved;
}

void CDesignFrame::OnFileNew()
{
    FileCommand([this] {
        if (!QuerySaveTemplate())
            return;
        // With a fixed kind there is no dialog: the filter is the kind and the flag stays false.
        // Only -1 asks the user for both.
        int kind = m_kindFilter;
        bool flag = false;
        if (m_kindFilter == -1) {
            CDesignNewDlg dialog(this);
            if (dialog.exec() != QDialog::Accepted)
                return;
            kind = dialog.Kind();
            flag = dialog.Flag();
        }
        std::shared_ptr<CDesignTemplate> design = NewTemplate(kind, flag);
        // A null result leaves the present design in place, as does cancelling the dialog.
        if (design)
            SetDesign(design);
    });
}

void CDesignFrame::OnFileOpen()
{
    FileCommand([this] {
        if (!QuerySaveTemplate())
            return;
        std::shared_ptr<CDesignTemplate> design;
        try {
            design = m_kindFilter == -1 ? OpenTemplateWithDialog(this, true)
                                        : OpenTemplateOfKindWithDialog(m_kindFilter, this, true);
        } catch (const CMyException& e) {
            // An invalid file gets a plain message here; any other error goes on to RunCommand.
            if (e.Error() != E_FILE_INVALID)
                throw;
            AfxMessageBox(QStringLiteral("Cannot open template file!"), MB_ICONERROR);
            return;
        }
        if (design)
            SetDesign(design);
    });
}

// Opens without a dialog and does not test the path against the kind filter. The present design is
// replaced only once the new one has been opened, so a false result leaves it in the frame.
bool CDesignFrame::OpenTemplateFile(const QString& path)
{
    if (!QuerySaveTemplate())
        return false;
    std::shared_ptr<CDesignTemplate> design;
    bool invalid = false;
    RunCommand([&] {
        try {
            design = OpenTemplate(DesignSource::File(path), true, true);
        } catch (const CMyException& e) {
            if (e.Error() != E_FILE_INVALID)
                throw;
            // Noted here and reported after RunCommand has returned, so the message box does not
            // open inside the exception handler.
            invalid = true;
        }
    });
    if (invalid)
        AfxMessageBox(QStringLiteral("Cannot open template file!"), MB_ICONERROR);
    if (!design)
        return false;
    SetDesign(design);
    RefreshTitle();
    return true;
}

void CDesignFrame::OnFileSave()
{
    FileCommand([this] {
        if (CDesignTemplate* design = GetDesign())
            design->Save();
    });
}

void CDesignFrame::OnFileSaveAs()
{
    FileCommand([this] {
        if (CDesignTemplate* design = GetDesign())
            design->SaveAs(this);
    });
}

void CDesignFrame::OnFileProperties()
{
    FileCommand([this] {
        if (CDesignTemplate* design = GetDesign()) {
            // The dialog works on the design by reference, so the design must stay in the frame
            // until exec returns.
            CDesignPropertiesDlg dialog(*design, this);
            dialog.exec();
        }
    });
}

void CDesignFrame::OnFileCloseCompact()
{
    FileCommand([this] {
        if (!QuerySaveTemplate())
            return;
        CDesignTemplate* design = GetDesign();
        if (!design)
            return;
        // Copied before SetDesign(nullptr), which may drop the last holder and leave the design
        // pointer dangling.
        const QString path = design->GetSource().path;
        // Close comes before compacting, as the file must be let go before a copy can take its
        // place.
        design->Close();
        SetDesign(nullptr);
        // FileCommand sets the title only after the whole command, so it is cleared here to keep
        // the closed file's name from standing there during the compacting.
        SetFrameTitle(MainFrame(), QString());
        if (path.isEmpty())
            return;
        // The wait cursor and the progress text last until the end of this block, and so through
        // the compacting and the building of an error text.
        CWaitCursor wait;
        CBusyApp busy(ProgressText(UINT(899)));
        // The copy replaces the design only when all of it reached the disk.
        const HRESULT hr = CompactCompoundFile(path);
        // At this point the design is already closed and the frame empty. The path goes in twice:
        // once into this sentence and once as an insert for the system's own message.
        if (FAILED(hr))
            throw CMyException(hr, QStringLiteral("The design %1 could not be compacted: %2")
                                       .arg(QDir::toNativeSeparators(path),
                                            FormatMessageInserts(FormatHResultText(hr), {QDir::toNativeSeparators(path)})));
    });
}

// Version numbers are 0 normal, 1 preview, 2 customer and 3 customize, as in RunVersionCommand.
// Both results are cleared first, so without a design a version command is known but disabled and
// unchecked.
bool CDesignFrame::VersionCommandState(UINT id, bool* enabled, bool* checked) const
{
    using namespace DesignFrameCmd;
    CDesignTemplate* design = GetDesign();
    const int version = GetVersion();
    *enabled = false;
    *checked = false;
    switch (id) {
    case NormalVersion:
        *enabled = design != nullptr;
        *checked = design && version == 0;
        return true;
    case PreviewVersion:
    case CustomerVersion:
    case CustomizeVersion: {
        // For CustomerVersion n is 2: the command is enabled when the design has version 2, and
        // checked when the frame also shows version 2.
        const int n = id == PreviewVersion ? 1 : id == CustomerVersion ? 2 : 3;
        *enabled = design && design->HasVersion(n);
        *checked = *enabled && version == n;
        return true;
    }
    // The Make and Discard commands of a version exclude each other: where the design can have the
    // version, exactly one of the two is enabled, depending on HasVersion.
    case MakeCustomer:
        *enabled = design && design->CanHaveCustomerVersion() && !design->HasVersion(2);
        return true;
    case DiscardCustomer:
        *enabled = design && design->CanHaveCustomerVersion() && design->HasVersion(2);
        return true;
    case MakePreview:
        *enabled = design && design->CanHavePreviewVersion() && !design->HasVersion(1);
        return true;
    case DiscardPreview:
        *enabled = design && design->CanHavePreviewVersion() && design->HasVersion(1);
        return true;
    case MakeCustomize:
        *enabled = design && design->CanHaveCustomizeVersion() && !design->HasVersion(3);
        return true;
    case DiscardCustomize:
        *enabled = design && design->CanHaveCustomizeVersion() && design->HasVersion(3);
        return true;
    case DifferentOrientationVersions:
        *enabled = design && AllowsOrientationVersions() && !HasOrientationVersions();
        return true;
    case SameOrientationVersion:
        *enabled = design && AllowsOrientationVersions() && HasOrientationVersions();
        return true;
    case HorizontalVersion:
    case VerticalVersion: {
        // The check mark follows the current orientation even while both orientations share one
        // version; enabling the command also needs separate versions.
        const int o = id == HorizontalVersion ? OrientationHorizontal : OrientationVertical;
        *enabled = design && AllowsOrientationVersions() && HasOrientationVersions();
        *checked = design && AllowsOrientationVersions() && GetOrientation() == o;
        return true;
    }
    default: return false;
    }
}

// True means the id belongs here, even if nothing was done, so OnCmdMsg does not pass it on to the
// canvas.
bool CDesignFrame::RunVersionCommand(UINT id)
{
    using namespace DesignFrameCmd;
    CDesignTemplate* design = GetDesign();
    switch (id) {
    case NormalVersion: SelectVersion(0); break;
    case PreviewVersion: SelectVersion(1); break;
    case CustomerVersion: SelectVersion(2); break;
    case CustomizeVersion: SelectVersion(3); break;
    case MakeCustomer: CDesignUser::MakeCustomerVersion(); break;
    case DiscardCustomer:
        // Asked again at run time, because the enabled state seen by the user may be up to one
        // timer tick old.
        if (design && design->HasVersion(2))
            CDesignUser::DiscardCustomerVersion();
        break;
    case MakePreview: CDesignUser::MakePreviewVersion(); break;
    case DiscardPreview:
        if (design && design->HasVersion(1))
            CDesignUser::DiscardPreviewVersion();
        break;
    case MakeCustomize: CDesignUser::MakeCustomizeVersion(); break;
    case DiscardCustomize:
        if (design && design->HasVersion(3))
            CDesignUser::DiscardCustomizeVersion();
        break;
    case DifferentOrientationVersions: SetOrientationVersions(); break;
    case SameOrientationVersion:
        // The orientation being shown picks the call: horizontal takes SetSameVersionHorizontal,
        // anything else SetSameVersion.
        if (GetOrientation() == OrientationHorizontal)
            SetSameVersionHorizontal();
        else
            SetSameVersion();
        break;
    case HorizontalVersion: SelectOrientation(OrientationHorizontal); break;
    case VerticalVersion: SelectOrientation(OrientationVertical); break;
    default: return false;
    }
    return true;
}

bool CDesignFrame::OnCmdMsg(UINT id)
{
    using namespace DesignFrameCmd;
    // These six return at once because their handlers already go through FileCommand.
    switch (id) {
    case New: OnFileNew(); return true;
    case Open: OnFileOpen(); return true;
    case Save: OnFileSave(); return true;
    case SaveAs: OnFileSaveAs(); return true;
    case CloseCompact: OnFileCloseCompact(); return true;
    case Properties: OnFileProperties(); return true;
    default: break;
    }
    // Stays false for an id that is no version command, and the canvas is then asked. False from
    // both tells the caller that nobody here took the command.
    bool handled = false;
    FileCommand([&] { handled = RunVersionCommand(id); });
    if (handled)
        return true;
    return m_view && m_view->OnCommand(id);
}

bool CDesignFrame::OnUpdateCommand(UINT id, QAction* action)
{
    using namespace DesignFrameCmd;
    CDesignTemplate* design = GetDesign();
    bool enabled = false;
    bool checked = false;
    bool known = true;
    switch (id) {
    case New:
    case Open: enabled = true; break;
    case Save:
    case SaveAs: enabled = design && design->IsOpen(); break;
    // A design that is still new is left out, since compacting works on a file at a path.
    case CloseCompact: enabled = design && design->IsOpen() && !design->IsNewDesign(); break;
    case Properties: enabled = design != nullptr; break;
    default: known = VersionCommandState(id, &enabled, &checked); break;
    }
    // The canvas is asked only for ids unknown above. If it does not know the id either, the
    // action is left untouched.
    if (!known && !(m_view && m_view->OnUpdateCommand(id, &enabled, &checked)))
        return false;
    action->setEnabled(enabled);
    // An action becomes checkable the first time it has to show a mark. From then on isCheckable
    // is true, so later calls can take the mark away again, while plain buttons are not made
    // checkable.
    if (action->isCheckable() || checked) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
    return true;
}

// Events other than the exit are ignored. The veto is only ever set, not cleared, so one given by
// another listener stands.
void CDesignFrame::OnEvent(EventSource*, Event* event)
{
    if (auto* exiting = dynamic_cast<ExitingEvent*>(event)) {
        if (!QuerySaveTemplate())
            exiting->veto = true;
    }
}
