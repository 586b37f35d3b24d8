// The application object and the error routing of the event loop.
#include "app/corvelapp.h"

#include "core/caughtexception.h"
#include "core/errorreport.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <cstdio>

CCorvelApp theApp;

CCorvelApp::CCorvelApp()
    : m_title(QStringLiteral("Talbrix"))
{
    SetAppTitle(m_title);
}

bool CCorvelApp::InitPlatform()
{
    SetProfileApplicationName(m_title);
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
}

bool CCorvelQtApplication::notify(QObject* receiver, QEvent* event)
{
    return CorvelAfxWndProc([&] { return QApplication::notify(receiver, event); });
}
