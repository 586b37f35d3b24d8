// Start-up and exit of the viewer.
#include "bmptool/compareapp.h"

#include "bmptool/aboutdlg.h"
#include "bmptool/mainframe.h"
#include "bmptool/viewersettings.h"
#include "platform/com/activation.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "zorimage/engine.h"

namespace diffel {

const char kApplicationName[] = "Diffel";

namespace {
// The application's name, which is also the frame's title.
constexpr UINT kAppNameString = 57344;
const StringTableRegistration kCompareappStrings{{kAppNameString, kApplicationName}};
} // namespace

CCompareApp::CCompareApp() = default;

CCompareApp::~CCompareApp() = default;

bool CCompareApp::InitInstance()
{
    const QString name = LoadString(kAppNameString);
    SetAppTitle(name);
    if (FAILED(CoInitialize(nullptr))) {
        AfxMessageBox(QStringLiteral("Ole initialization failed"), MB_OK);
        return false;
    }
    // The imaging engine's classes are built into the program.
    zorImage::RegisterEngineClasses();
    SetProfileApplicationName(name);
    LoadSettings(Settings());
    m_frame = std::make_unique<CMainFrame>();
    m_frame->SetAboutHandler([this] { OnAppAbout(); });
    if (!m_frame->OnCreate())
        return false;
    m_frame->show();
    return true;
}

void CCompareApp::ExitInstance()
{
    SaveSettings(Settings());
}

void CCompareApp::OnAppAbout()
{
    CAboutDlg dialog(m_frame.get());
    dialog.exec();
}

} // namespace diffel
