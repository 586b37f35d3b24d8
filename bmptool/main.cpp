// The diffel program: the bitmap proof viewer on the Qt application's event loop.
#include "bmptool/compareapp.h"
#include "bmptool/mainframe.h"
#include "platform/widgets/widgetinterface.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    WidgetUserInterface ui;
    ScopedUserInterface installed(&ui);
    diffel::CCompareApp compare;
    if (!compare.InitInstance())
        return 1;
    const int result = app.exec();
    compare.ExitInstance();
    return result;
}
