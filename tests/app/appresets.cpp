// The program's own settings, put back after every test of the program's tests.
#include "app/databasejobs.h"
#include "app/options.h"
#include "output/printing/indexlinesettings.h"
#include "core/pathssettings.h"
#include "output/printing/print.h"
#include "tests/support/testenv.h"

namespace {
const testenv::GlobalReset programSettings([] {
    COptions::RestoreBuiltInValues();
    GetIndexLineSettings() = IndexLineSettings();
    ResetJobFilesNotice();
    ResetPathSettings();
    GetPrintSettings() = CPrint();
});
} // namespace
