// The program's title and the settings key of earlier builds.
#include "app/apptitle.h"

#include "platform/ui/stringtable.h"

QString ApplicationTitle()
{
    // Registered on first use: the application object asks during static initialisation, when
    // registrations at namespace scope may not have run yet.
    static const bool registered = [] {
        RegisterStrings({{AFX_IDS_APP_TITLE, "OrvantaProfessional"}});
        return true;
    }();
    (void)registered;
    return LoadString(AFX_IDS_APP_TITLE);
}

QString ProductName()
{
    static const bool registered = [] {
        RegisterStrings({{101, "Talbrix Professional"}});
        return true;
    }();
    (void)registered;
    return LoadString(101);
}

QString EarlierProfileName() { return QStringLiteral("Talbrix"); }
