// The application object: start-up, the event loop with its idle heartbeat, shut-down, and the
// error routing of the event loop.
#include "app/corvelapp.h"
#include "app/startercontent.h"

#include "app/appevents.h"
#include "app/databasejobs.h"
#include "app/firstrunprofile.h"
#include "app/jobtypesdlg.h"
#include "app/individualimagesframe.h"
#include "app/matchframe.h"
#include "app/posesframe.h"
#include "app/queueframe.h"
#include "views/queues/queuefiltervalues.h"
#include "app/ordersframe.h"
#include "app/sheetformframe.h"
#include "exchange/reports/reportsheetdlg.h"
#include "app/jobopening.h"
#include "app/apptitle.h"
#include "app/mainframe.h"
#include "app/programwindows.h"
#include "app/myrecentfilelist.h"
#include "app/options.h"
#include "app/optionsdlg.h"
#include "app/splashwnd.h"
#include "app/subsystemsettings.h"
#include "app/windowutils.h"
#include "core/caughtexception.h"
#include "core/errorreport.h"
#include "core/randomnumbers.h"
#include "core/windowstate.h"
#include "design/designs.h"
#include "document/createdocument.h"
#include "document/facesservice.h"
#include "document/imagebitmaps.h"
#include "document/imageedithandoff.h"
#include "document/jobfileoptions.h"
#include "document/hasordered.h"
#include "document/thedocument.h"
#include "faces/facesaccess.h"
#include "faces/knockoutmanager.h"
#include "output/packs/familypagecreator.h"
#include "output/pages/legacypagecreator.h"
#include "output/packs/queuedpagereader.h"
#include "output/pages/pageplacement.h"
#include "output/sheets/sheetpageitems.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/system/fileops.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "platform/widgets/themeicons.h"
#include "sql/connection.h"
#include "views/setup/aspectratiosdlg.h"
#include "views/controls/barcodeeventfilter.h"
#include "views/imagedialogs/editimage.h"
#include "views/imagedialogs/imagespurgedlg.h"
#include "views/setup/detailsfieldsdlg.h"
#include "views/setup/packsdlg.h"
#include "views/queues/queueseditdlg.h"
#include "views/queues/queuestatisticsdlg.h"
#include "views/jobs/sqlconnectdlg.h"
#include "views/controls/buttonlistctl.h"
#include "views/controls/menulist.h"
#include "views/controls/picklist.h"
#include "views/controls/ownercellctl.h"
#include "views/setup/viewoptions.h"
#include "zorimage/engine.h"
#include "views/identify/collectionidentifydlg.h"
#include "views/images/facedetectoptions.h"
#include "views/images/imagesoptions.h"
#include "views/details/detailsdatapage.h"
#include "views/details/detailsoptions.h"
#include "views/match/matchoptions.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/ordercodedlg.h"
#include "views/details/detailsorderentry.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkProxyFactory>
#include <QScreen>
#include <clocale>
#include <cstdio>

CCorvelApp theApp;

namespace {

const StringTableRegistration kCorvelappStrings{
    {512, "OLE initialization failed. Make sure that the OLE libraries are the correct version."},
    {1281, "Screen area must be at least 800x600 pixels for this application to run. You can adjust this under "
           "display properties in Control Panel."},
};

constexpr int kIdleInterval = 250;

// The connect dialog on the options' connection values, which are saved with the options at exit.
class OptionsConnectUi : public sql::ConnectUi {
public:
    explicit OptionsConnectUi(QWidget* parent) : m_parent(parent) {}
    bool EditSettings(sql::ConnectionSettings& settings) override
    {
        CSqlConnectDlg dialog(settings, m_parent);
        return dialog.exec() == QDialog::Accepted;
    }
    void ShowMessage(const QString& text, unsigned flags) override { AfxMessageBox(text, flags); }

private:
    QWidget* m_parent;
};

bool ConnectWithOptions(QWidget* parent)
{
    sql::ConnectionSettings settings = COptions::ConnectionSettings();
    OptionsConnectUi ui(parent);
    const bool connected = sql::ConnectDatabase(ui, settings);
    COptions::TakeConnectionSettings(settings);
    return connected;
}

// The images view's options, bound to the options object itself.
void BindImagesOptions()
{
    COptions& o = COptions::Get();
    ImagesOptions places{&o.ViewImageTags,
                         &o.ViewImageTagExt,
                         &o.ViewImageTagged,
                         &o.ImagesCorrectUseKbd,
                         o.ImagesCorrectKeys,
                         &o.ImagesCorrectUseDevice,
                         &o.ImagesCorrectDirectionKeys,
                         &o.ImagesCorrectUseFaceDetect,
                         &COptions::s_FaceLinesOn,
                         &COptions::s_FaceDetailsOn,
                         &COptions::s_FaceEyesClosed,
                         &COptions::s_ImagesViewAlpha,
                         &COptions::s_ImagesFilter,
                         &COptions::s_ImagesFilterNot,
                         &COptions::s_ImagesFilterUsingPrimary,
                         &COptions::s_ImagesFilterUsingPoses,
                         &COptions::s_ImagesFilterUsingPose,
                         &COptions::s_ImagesFilterDefault,
                         &COptions::s_ImagesFilterMatched,
                         &COptions::s_ImagesFilterKnockoutRequested,
                         &COptions::s_ImagesFilterKnockoutProcessed,
                         &COptions::s_ImagesFilterKnockoutFailed,
                         &o.ImagesCorrectSpins,
                         &COptions::s_PrimatteSpillSuppressColor,
                         &COptions::s_ImagesKnockoutKindAlpha};
    ImagesOptions::Bind(places);
    KnockoutServiceSettings::SetSource([] {
        KnockoutServiceSettings settings;
        settings.host = COptions::s_CloudAgentHost;
        settings.userName = COptions::s_CloudAgentUserName;
        settings.password = COptions::s_CloudAgentPassword;
        return settings;
    });
    FaceDetectOptions::Bind(FaceDetectOptions{&COptions::s_FaceDetectAlignOnX, &COptions::s_FaceDetectAlignDX,
                                              &COptions::s_FaceDetectAlignOnY, &COptions::s_FaceDetectAlignAtY,
                                              &COptions::s_FaceDetectAlignDY, &COptions::s_FaceDetectSizeOn,
                                              &COptions::s_FaceDetectSizeCY, &o.ImagesCorrectSpins});
    CollectionIdentifyOptions::Bind(
        CollectionIdentifyOptions{&COptions::s_CollectionIdentifyDetectFaces, &COptions::s_CollectionIdentifyDetectedFacesDiscard});
    QueueViewOptions::Bind(QueueViewOptions{&o.QueueViewPreview, &o.QueueViewOthers, &o.QueueFollowObject, &o.ViewSizeWidth,
                                            &o.ViewSizeHeight, nullptr, &o.QueueResetCopies});
    QueueFilterValues::BindDays(&COptions::s_QueueFilterDays);
    MatchOptions::Bind(MatchOptions{&COptions::s_MatchFilter, &COptions::s_CheckPreOrders});
    OrdersOptions::Bind(OrdersOptions{&COptions::s_OrdersFilter, &COptions::s_OrdersSort, &COptions::s_OrdersSortDescending,
                                      &COptions::s_OrdersShowCompleted, &COptions::s_OrdersQueue, &COptions::s_OrdersFilterSet,
                                      &COptions::s_CheckPreOrders});
    DetailsOptions::Bind(DetailsOptions{&COptions::s_OrdersOrdersOpenCustomerEdit, &COptions::s_OrdersFilter, &COptions::s_OrdersFilterSet});
    SetDetailsColumnLayoutProvider([] { return COptions::s_DetailsColumns; });
    SetDetailsColumnLayoutStore([](const DetailsColumnLayout& layout) { COptions::s_DetailsColumns = layout; });
}

// The options the document layer reads, handed to it after the settings are loaded.
void PublishDocumentOptions()
{
    DocumentJobTypesOption() = COptions::s_JobTypes;
    JobFileOptions& options = GetJobFileOptions();
    options.FileOnNew = COptions::s_FileOnNew;
    options.FilesPath = COptions::s_FilesPath;
    if (!options.FilesPath.isEmpty() && !options.FilesPath.endsWith(QLatin1Char('/')))
        options.FilesPath += QLatin1Char('/');
    options.DefaultDraftSize = COptions::s_DefaultDraftSize;
    options.PrimaryIsFirst = COptions::s_PrimaryIsFirst;
    options.MonitorMismatched = COptions::s_MonitorMismatched;
    options.ExportToQWFIncludeImages = COptions::s_ExportToQWFIncludeImages;
    options.ExportToQWFIncludeOrders = COptions::s_ExportToQWFIncludeOrders;
    options.ExportToQWFIncludeOffer = COptions::s_ExportToQWFIncludeOffer;
    options.JobIndependentFromFrom = COptions::s_JobIndependentFromFrom;
    ResizeDraftOnlyOption() = COptions::s_ResizeDraftOnly;
    DocumentImageEditorOption() = COptions::Get().EditImageEXE;
    SetHasOrderedSettingsProvider([] {
        HasOrderedSettings settings;
        settings.queue = COptions::s_HasOrderedQueue;
        settings.queueAny = COptions::s_HasOrderedQueueAny;
        settings.order = COptions::s_HasOrderedOrder;
        settings.orderPack = COptions::s_HasOrderedOrderPack;
        settings.orderPackIgnore = COptions::s_HasOrderedOrderPackIgnore;
        settings.orderComposite = COptions::s_HasOrderedOrderComposite;
        settings.orderGroup = COptions::s_HasOrderedOrderGroup;
        return settings;
    });
    // Read at each download, so a change in the options applies at once.
    SetPortalSettingsProvider([] {
        PortalSettings settings;
        settings.mode = COptions::s_PortalType;
        settings.host = COptions::s_SQLPortalHost;
        settings.userName = COptions::s_SQLPortalUsername;
        settings.password = COptions::s_SQLPortalPassword;
        return settings;
    });
    // The document's image commands reach the editor hand-off and the purge dialog through these.
    DocumentImageEditHandoffMaker() = [] { return std::make_unique<CEditImage>(theApp.GetMainFrame()); };
    DocumentImagesPurgeMode() = COptions::s_ImagesPurge;
    DocumentImagesPurgeChooser() = [](int& mode, QWidget* parent) {
        CImagesPurgeDlg dialog(mode, parent ? parent : theApp.GetMainFrame());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        COptions::s_ImagesPurge = mode;
        return true;
    };
    GetFaceCheckOptions().FaceTemplateSame = COptions::s_FaceTemplateSame;
    GetFaceCheckOptions().FaceEyesClosed = COptions::s_FaceEyesClosed;
    GetFaceCheckOptions().FaceCaptureIgnoreSmaller = COptions::s_FaceCaptureIgnoreSmaller;
    FacesAccess::InstallDocumentFacesService();
    // The views sit below the application: their option is bound to the options object itself,
    // and the document reaches their dialog through the runner installed here.
    BindSolidARLinesOption(&COptions::Get().SolidARLines);
    BindImagesOptions();
    InstallAspectRatiosDialog();
    InstallDetailsFieldsDialog();
    InstallDesignLibrary();
    InstallPacksDialog();
    InstallQueuesEditDialog();
    // The Details pages' Add order takes its code from the Orders mode's keyboard order entry.
    SetDetailsOrderEntryDialog([](CTheDocument& document, QWidget* parent, DetailsOrderEntry& entry) {
        QString code;
        CCustomer customer;
        if (!EnterOrderCode(document, parent, code, &customer))
            return false;
        entry.code = code;
        entry.code2.clear();
        entry.customer = customer;
        return true;
    });
    InstallFamilyPageMaker();
    InstallSubjectCollageMaker();
    InstallQueuedPageReader();
    BindQueueStatisticsMetricOption(&COptions::Get().UseMetricUnits);
    BindQueueStatisticsOptions(QueueStatisticsOptions{&COptions::s_QueueStatisticsGroupBy, &COptions::s_QueueStatisticsAll,
                                                      &COptions::s_QueueStatisticsExportPath});
}

// What the job-file dialogs changed (the remembered folder and their check boxes), back into the
// options before they are saved.
void TakeDocumentOptions()
{
    const JobFileOptions& options = GetJobFileOptions();
    COptions::s_FilesPath = options.FilesPath;
    COptions::s_ExportToQWFIncludeImages = options.ExportToQWFIncludeImages;
    COptions::s_ExportToQWFIncludeOrders = options.ExportToQWFIncludeOrders;
    COptions::s_ExportToQWFIncludeOffer = options.ExportToQWFIncludeOffer;
    COptions::s_JobIndependentFromFrom = options.JobIndependentFromFrom;
}

// Workspaces are enabled by the flag of their profile section.
bool WorkspacesEnabled() { return GetProfileInt(QStringLiteral("Workspaces"), QStringLiteral("Enabled"), 0) != 0; }

} // namespace

CCommandLineInfo ParseCommandLine(const QStringList& arguments)
{
    CCommandLineInfo info;
    for (const QString& argument : arguments) {
        // On this system "/" also starts absolute paths: one with a further "/" or naming an
        // existing file is a job, not a switch.
        const bool path = argument.startsWith(QLatin1Char('/'))
            && (argument.indexOf(QLatin1Char('/'), 1) >= 0 || QFileInfo::exists(argument));
        if (argument.size() > 1 && !path
            && (argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-')))) {
            const QString name = argument.mid(1);
            info.switches << name;
            if (name.compare(QLatin1String("Embedding"), Qt::CaseInsensitive) == 0
                || name.compare(QLatin1String("Automation"), Qt::CaseInsensitive) == 0)
                info.showSplash = false;
        } else if (info.fileName.isEmpty()) {
            info.fileName = argument;
        }
    }
    return info;
}

bool ScreenIsLargeEnough(const QSize& size) { return size.width() >= 800 && size.height() >= 600; }

CCorvelApp::CCorvelApp()
    : m_title(ApplicationTitle())
    , m_connector(&ConnectWithOptions)
    , m_jobTypesQuestion(&CJobTypesDlg::Ask)
{
    SetAppTitle(m_title);
    // Users see the product, not the name the settings are kept under.
    SetProductTitle(ProductName());
    SetProgramEventSource(&m_events);
    m_idleTimer.setSingleShot(true);
    m_wakeTimer.setSingleShot(true);
}

CCorvelApp::~CCorvelApp()
{
    if (m_barcodeFilter && qApp)
        qApp->removeEventFilter(m_barcodeFilter.get());
    m_barcodeFilter.reset();
    if (GetProgramEventSource() == &m_events)
        SetProgramEventSource(nullptr);
}

bool CCorvelApp::InitPlatform()
{
    // The imaging engine's classes, without which no picture of a job can be made.
    zorImage::RegisterEngineClasses();
    SetProfileApplicationName(m_title);
    // Settings of a build that kept them under its own name come along at the first start.
    AdoptEarlierProfile(EarlierProfileName());
    for (UINT id : StringTableConflicts())
        std::fprintf(stderr, "%s: string %u is registered with two different texts\n", qPrintable(m_title), id);
    RegistryKey root(HKEY_CURRENT_USER, ProfileRootKey(), RegistryKey::Mode::Create);
    if (!root.isValid()) {
        std::fprintf(stderr, "%s: cannot open the settings store %s\n", qPrintable(m_title),
                     qPrintable(RegistryFilePath()));
        return false;
    }
    return true;
}

bool CCorvelApp::ConfirmExit()
{
    ExitingEvent event;
    FireEvent(&event);
    return !event.veto;
}

void CCorvelApp::SetDatabaseConnector(DatabaseConnector connector)
{
    m_connector = connector ? std::move(connector) : DatabaseConnector(&ConnectWithOptions);
}

bool CCorvelApp::ConnectJobDatabase(QWidget* parent)
{
    const bool connected = m_connector(parent);
    // The starter set joins the job database once, so that its new jobs sell the starter
    // packages; a database that cannot take it goes on as it is.
    const std::shared_ptr<sql::Server>& server = sql::GetDatabaseServer();
    if (connected && server && server->IsConnected())
        RunCommand([&server] { InstallStarterContent(*server, StarterTemplatesFolder()); });
    return connected;
}

void CCorvelApp::SetJobTypesQuestion(JobTypesQuestion question)
{
    m_jobTypesQuestion = question ? std::move(question) : JobTypesQuestion(&CJobTypesDlg::Ask);
}

bool CCorvelApp::InitInstance(const QStringList& arguments)
{
    m_steps.clear();
    Step("collation locale");
    std::setlocale(LC_COLLATE, "");

    Step("screen size");
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !ScreenIsLargeEnough(screen->size())) {
        AfxMessageBox(1281, MB_OK);
        return false;
    }

    Step("command line");
    const CCommandLineInfo commandLine = ParseCommandLine(arguments);

    if (commandLine.showSplash) {
        Step("splash");
        ShowSplash(nullptr);
    }

    Step("registry key");
    if (!InitPlatform())
        return false;

    Step("Qt application");
    QCoreApplication::setOrganizationName(QStringLiteral("Quorbis"));
    QCoreApplication::setApplicationName(m_title);
    InstallIconThemes();
    if (!m_filterInstalled && qApp) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
    if (qApp) {
        // Scanners type into whatever has the focus; their codes become program events.
        if (m_barcodeFilter)
            qApp->removeEventFilter(m_barcodeFilter.get());
        m_barcodeFilter = std::make_unique<BarcodeEventFilter>(qApp, &m_events);
        qApp->installEventFilter(m_barcodeFilter.get());
    }

    Step("recent files");
    m_recentFiles = std::make_unique<CMyRecentFileList>(0, QStringLiteral("Recent File List"), QStringLiteral("File%d"), 4, 30);
    m_recentFiles->ReadList();

    Step("settings");
    // The starter set installed beside the program joins a profile once, before it is loaded.
    InstallStarterContent(StarterTemplatesFolder());
    LoadSubsystemSettings();
    PublishDocumentOptions();
    SetPagePreviewLimits(GetDialogBaseUnits().width);
    m_optionsPublished = true;

    Step("random numbers");
    InitRandomNumbers();

    Step("network proxy");
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    Step("database threading");
    sql::DatabaseLibraryInit();

    if (!JobTypesChosen()) {
        // Asked once: without an answer a workstation that never had a job database would be
        // offered the connection on every start.
        Step("job types question");
        KeepJobTypes(m_jobTypesQuestion(nullptr));
        PublishDocumentOptions();
    }

    Step("document");
    const int jobTypes = COptions::s_JobTypes;
    if (jobTypes < 0 || jobTypes > 3)
        return false;
    m_document = MakeDocument(jobTypes == 0 || jobTypes == 2 ? BackEndDatabase : BackEndJobFile);
    if (!m_document)
        return false;

    Step("window classes");
    // Dialogs place the owner-drawn controls by class name, so the names are known first.
    RegisterProgramWindowClasses();

    Step("main frame");
    InstallProgramModeFrames();
    m_mainFrame = std::make_unique<CMainFrame_Item>(m_document);
    if (!m_mainFrame->Create()) {
        m_mainFrame.reset();
        return false;
    }

    Step("splash wait");
    SplashMainFrameReady();
    WaitForSplash();

    if (jobTypes == 0 || jobTypes == 2) {
        Step("database connection");
        bool connected = ConnectJobDatabase(nullptr);
        if (!connected && jobTypes == 2) {
            // A lab that keeps database jobs only and has no job database yet would never reach
            // the options' set-up: it is offered before the start ends.
            if (AfxMessageBox(DatabaseOnlySetUpText(), MB_YESNO | MB_ICONQUESTION) == IDYES)
                connected = SetUpJobDatabase(nullptr, jobTypes);
            if (!connected) {
                AfxMessageBox(DatabaseOnlyEndsText(), MB_OK | MB_ICONSTOP);
                return false;
            }
        }
    }

    bool opened = false;
    if (!commandLine.fileName.isEmpty()) {
        Step("command-line job");
        // A job that cannot be opened (the job-file back end throws, a database job cannot be
        // reached) is reported and start-up goes on as if none had been named. An open that
        // answers false has told the user why and ends the start.
        bool refused = false;
        RunCommand([&] {
            const bool database = IsDatabaseJobPath(commandLine.fileName);
            if (!ReplaceOpenJob(m_document, commandLine.fileName)) {
                refused = !database;
                return;
            }
            opened = true;
            m_recentFiles->Add(commandLine.fileName);
            QDir::setCurrent(QFileInfo(commandLine.fileName).absolutePath());
            if (m_document->IsReadOnly())
                AfxMessageBox(564, MB_OK);
            ShowNotesOfConvertedJob(m_document, m_mainFrame.get());
            SetFrameTitle(m_mainFrame.get(), JobCaptionText(m_document));
        });
        if (refused)
            return false;
    }
    if (!opened && !COptions::s_FileOnNew && !WorkspacesEnabled()) {
        Step("new job");
        bool made = true;
        // A back end that throws is reported; the program goes on without a job, which File New
        // or Open can then make.
        RunCommand([&] {
            if (m_document->GetBackEndType() == BackEndDatabase && !DatabaseJobsAvailable()) {
                // Without the job database, job files stand in where they are allowed.
                const DatabaseJobsBlock why = WhyNoDatabaseJobs();
                if (jobTypes == 2) {
                    AfxMessageBox(NoDatabaseJobsText(why), MB_OK | MB_ICONEXCLAMATION);
                    return;
                }
                NoticeJobFilesInstead(why);
                if (!m_document->SetBackEnd(BackEndJobFile))
                    return;
            }
            made = m_document->NewDocument(QString(), 0, JobAttributes(), true);
            if (made)
                SetFrameTitle(m_mainFrame.get(), JobCaptionText(m_document));
        });
        if (!made)
            return false;
    }

    Step("show command");
    WindowPlacement placement;
    const bool maximized = GetSavedWindowPlacement(&placement) && placement.showCmd == 3;

    Step("command-line switches");
    for (const QString& name : commandLine.switches) {
        // Windows made during start-up first handle what is waiting for them.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        CmdLineParamEvent event(name);
        FireEvent(&event);
    }

    Step("show");
    if (maximized)
        m_mainFrame->showMaximized();
    else
        m_mainFrame->show();
    return true;
}

int CCorvelApp::Run()
{
    InstallIdleProcessing();
    const int code = QCoreApplication::exec();
    RemoveIdleProcessing();
    const int exitCode = ExitInstance();
    return code != 0 ? code : exitCode;
}

void CCorvelApp::InstallIdleProcessing()
{
    if (m_idleConnection)
        return;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        m_idleConnection = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CCorvelApp::IdleHook);
}

void CCorvelApp::RemoveIdleProcessing()
{
    disconnect(m_idleConnection);
    m_idleConnection = QMetaObject::Connection();
    m_idleTimer.stop();
    m_wakeTimer.stop();
}

void CCorvelApp::IdleHook()
{
    if (m_inIdle)
        return;
    m_inIdle = true;
    const bool more = CorvelAfxWndProc([this] { return OnIdle(m_idleCount); });
    m_inIdle = false;
    if (more) {
        ++m_idleCount;
        // Another pass as soon as the loop has looked at its queue again.
        m_wakeTimer.start(0);
    } else {
        m_idleCount = 0;
    }
}

bool CCorvelApp::OnIdle(long)
{
    IdleTimeEvent event;
    FireEvent(&event);
    // One timer, restarted each pass, wakes the loop at least every 250 ms.
    m_idleTimer.start(kIdleInterval);
    ++m_idleRearms;
    return event.more;
}

bool CCorvelApp::eventFilter(QObject* watched, QEvent* event)
{
    if (SplashFilterMessage(event))
        return true;
    return QObject::eventFilter(watched, event);
}

int CCorvelApp::ExitInstance()
{
    // The main window goes first, so its placement and mode are there to be saved.
    if (m_mainFrame) {
        m_mainFrame->StoreWindowState();
        m_mainFrame.reset();
    }
    m_document.reset();
    sql::DatabaseLibraryEnd();
    if (m_optionsPublished) {
        TakeDocumentOptions();
        m_optionsPublished = false;
    }
    SaveSubsystemSettings();
    if (m_recentFiles)
        m_recentFiles->WriteList();
    if (m_filterInstalled && qApp) {
        qApp->removeEventFilter(this);
        m_filterInstalled = false;
    }
    return 0;
}

DocumentPtr CCorvelApp::OpenDocumentFile(const QString& path)
{
    if (!m_document)
        return DocumentPtr();
    bool opened = false;
    RunCommand([&] {
        if (!COptions::s_FileOnNew && !m_document->SaveModified())
            return;
        const bool open = m_document->HasBackEnd() && m_document->IsOpen();
        if (open && SameFilePath(m_document->GetPathName(), path)) {
            opened = true;
            return;
        }
        if (!ReplaceOpenJob(m_document, path))
            return;
        opened = true;
        QDir::setCurrent(QFileInfo(path).absolutePath());
        if (m_document->IsReadOnly())
            AfxMessageBox(564, MB_OK);
        ShowNotesOfConvertedJob(m_document, m_mainFrame.get());
    });
    if (m_mainFrame)
        RunCommand([this] { SetFrameTitle(m_mainFrame.get(), JobCaptionText(m_document)); });
    return opened ? m_document : DocumentPtr();
}

bool CorvelAfxWndProc(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (...) {
        CaughtException caught;
        QString message;
        caught.GetMessage(message);
        AfxMessageBox(message, kErrorBoxFlags);
    }
    return false;
}

CCorvelQtApplication::CCorvelQtApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(theApp.Title());
    setOrganizationName(QStringLiteral("Quorbis"));
    UseScrollingMenus(*this);
}

bool CCorvelQtApplication::notify(QObject* receiver, QEvent* event)
{
    return CorvelAfxWndProc([&] { return QApplication::notify(receiver, event); });
}
