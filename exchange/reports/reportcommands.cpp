// The report commands: the dialog, a copy of the report printer in the report's orientation, the
// report object for the job's kind, and the print.
#include "exchange/reports/reportcommands.h"

#include "document/thedocument.h"
#include "exchange/reports/commentsunpaidreport.h"
#include "exchange/reports/folderordersreport.h"
#include "exchange/reports/groupcountreport.h"
#include "exchange/reports/orderstatisticsreport.h"
#include "exchange/reports/reportorderdlg.h"
#include "exchange/reports/reportsettings.h"
#include "exchange/reports/unphotographedreport.h"
#include "output/printing/devmode.h"
#include "output/printing/printercaps.h"
#include "output/printing/printersettings.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"

#include <QPrinter>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

// Runs each report command through the same steps in RunReport; the commands differ only in report
// number, dialog options, orientation, title and the function that builds the generator. The
// dialog comes first, then the printer is prepared, and only then is the generator built, because
// the generators shown here do their counting in the constructor. A cancelled dialog or an
// unusable printer thus ends the command before that work starts. The order statistics and folder
// orders commands choose between two generators by whether the job is a database.
const StringTableRegistration kReportcommandsStrings{
    {1680, "Order Statistics Report"}, {1681, "Comments & Unpaid Report"}, {1682, "Checked & Delivered Report"},
    {1683, "Group Count Report"},      {1684, "Unphotographed Report"},    {1685, "Folder Orders Report"},
};

using ReportBuilder = std::function<std::unique_ptr<CReportGenerator>(const QString& folderFieldId)>;

// The settings' printer with the orientation set in its settings block; false when the printer
// has no settings to take (the command then ends without a message).
bool PrepareReportPrinter(PrinterSelection& printer, DevModeOrientation orientation)
{
    // Settings already held are used as they are; UpdateDevMode is tried only when there are none.
    if (!printer.HasDevMode() && !printer.UpdateDevMode())
        return false;
    DevMode mode = ReadDevMode(printer.Name(), printer.DevMode());
    // The flag tells the driver that dmOrientation is set; without it the new value may be
    // ignored.
    mode.dmFields |= DM_ORIENTATION;
    mode.dmOrientation = orientation;
    // The changed mode goes through a real printer object, and what that object holds is written
    // back to the selection. If it cannot be created, printer keeps its earlier settings.
    std::unique_ptr<QPrinter> device = CreatePrinterFor(printer.Name(), mode);
    if (!device)
        return false;
    printer.SetDevMode(SerializePrinterSettings(*device));
    return true;
}

void RunReport(const DocumentPtr& document, int report, int options, DevModeOrientation orientation, UINT nameId,
               QWidget* mainWindow, const ReportBuilder& build)
{
    // Fired before the dialog opens, so it has happened even when the user cancels.
    document->FirePrePrintEvent();
    CReportOrderDlg dialog(document, report, options, mainWindow);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // Redraws the window area the dialog covered now, since the work below keeps the event loop
    // from doing it.
    if (mainWindow)
        mainWindow->repaint();
    CWaitCursor wait;
    // The stored printer keeps its own orientation.
    PrinterSelection printer = GetReportSettings().Printer();
    if (!PrepareReportPrinter(printer, orientation))
        return;
    // Read only after the dialog has been accepted, and handed to build so that the generator
    // groups by that field.
    const QString folderFieldId = GetReportFolderFieldId(*document, report);
    const QString name = document->GetTitle() + QStringLiteral(" - ") + LoadString(nameId);
    // The builders capture the caller's variables by reference, which holds because build is
    // called here, before RunReport returns; it must not be stored for later.
    std::unique_ptr<CReportGenerator> generator = build(folderFieldId);
    // The generator reports a printer it cannot open itself.
    generator->Print(printer, name);
}

DevModeOrientation FolderOrdersOrientation(const DocumentPtr& document)
{
    return document->IsDatabase() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

} // namespace

void OnReportOrdersPackage(const DocumentPtr& document, QWidget* mainWindow)
{
    RunReport(document, ReportOrdersPackage, 0, DMORIENT_PORTRAIT, 1680, mainWindow,
              [&](const QString& field) -> std::unique_ptr<CReportGenerator> {
                  // The lambda names its return type because the two branches return pointers to
                  // different classes, from which no common type could be deduced.
                  if (document->IsDatabase())
                      return std::make_unique<OrderStatisticsReport::CReportOrders>(document, field);
                  return std::make_unique<OrderStatisticsReport::CReportPreOrders>(document, field);
              });
}

void OnReportFolderOrders(const DocumentPtr& document, QWidget* mainWindow)
{
    OnReportFolderOrdersType(document, ReportFolderOrders, mainWindow);
}

void OnReportCheckedDelivered(const DocumentPtr& document, QWidget* mainWindow)
{
    OnReportFolderOrdersType(document, ReportCheckedDelivered, mainWindow);
}

void OnReportFolderOrdersType(const DocumentPtr& document, int report, QWidget* mainWindow)
{
    // Both reports offer extra text and page breaks; the checked and delivered one adds the choice
    // to include comments.
    const int options = report == ReportCheckedDelivered
                            ? ReportOptionExtraText | ReportOptionPageBreak | ReportOptionIncludeComments
                            : ReportOptionExtraText | ReportOptionPageBreak;
    const UINT nameId = report == ReportCheckedDelivered ? 1682 : 1685;
    RunReport(document, report, options, FolderOrdersOrientation(document), nameId, mainWindow,
              [&](const QString& field) -> std::unique_ptr<CReportGenerator> {
                  if (document->IsDatabase())
                      return std::make_unique<FolderOrdersReport::CReportOrders>(document, report, field);
                  return std::make_unique<FolderOrdersReport::CReportPreOrders>(document, report, field);
              });
}

void OnReportCommentsUnpaid(const DocumentPtr& document, QWidget* mainWindow)
{
    RunReport(document, ReportComments, ReportOptionExtraText, DMORIENT_LANDSCAPE, 1681, mainWindow,
              [&](const QString& field) { return std::make_unique<CommentsUnpaidReport::CTheReport>(document, field); });
}

void OnReportGroupCount(const DocumentPtr& document, QWidget* mainWindow)
{
    // Done before the dialog, so it takes effect even if the command is then cancelled, and before
    // the generator reads the pre-orders in its constructor.
    document->ProcessPreOrders(false);
    RunReport(document, ReportGroupCount, 0, DMORIENT_PORTRAIT, 1683, mainWindow,
              [&](const QString& field) { return std::make_unique<GroupCountReport::CTheReport>(document, field); });
}

void OnReportUnphotographed(const DocumentPtr& document, QWidget* mainWindow)
{
    RunReport(document, ReportUnphotographed, 0, DMORIENT_PORTRAIT, 1684, mainWindow,
              [&](const QString& field) { return std::make_unique<UnphotographedReport::CReport>(document, field); });
}

bool OnUpdateReportFolderOrders(const DocumentPtr& document)
{
    // The pointer is tested first, so a missing document gives false and is not dereferenced; an
    // open job file gives false too.
    return document && document->IsOpen() && document->IsDatabase();
}
