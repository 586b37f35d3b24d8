// The print set-up over the private spooler: its printer is listed among the system's, chosen in
// the dialog, and a queue printed from the print dialog, or item sheets from the sheet dialog,
// arrive there as one job.
#include "drivers/contract/rastrel.h"
#include "platform/com/categories.h"
#include "platform/com/guid.h"
#include "platform/registry/registry.h"
#include "tests/output/printing/testspooler.h"
#include "tests/views/printing/printjob.h"
#include "tests/views/printing/sheetjob.h"
#include "views/printing/printcommands.h"
#include "views/printing/printdlg.h"
#include "views/printing/printsetupdlg.h"
#include "views/printing/printsheetdlg.h"
#include "views/controls/gridctrl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>

using printjob::PrintJob;

namespace {

// The job takes a title no other run of the spooler used, so its print job is found by it.
class SpoolerJob : public PrintJob {
protected:
    QString JobName() const override { return title; }
    const QString title = spooler::UniqueTitle(QStringLiteral("Prints"));
};

// The same job with two item sheets of its own.
class SpoolerSheets : public SpoolerJob {
protected:
    void SetUp() override
    {
        sheets = {{CObjectID(QStringLiteral("1")), sheetjob::SheetPlan{QStringLiteral("Class B"), 2, 1, {}}},
                  {CObjectID(QStringLiteral("2")), sheetjob::SheetPlan{QStringLiteral("Class A"), 1, 3, {}}}};
        doc.InstallBackEnd(std::make_shared<sheetjob::SheetsJobFile>(&doc, &sheets));
        SpoolerJob::SetUp();
        const CObjectID entry = Queue(1);
        SetItemSheetPagesMaker([this, entry](const DocumentPtr& document, const CObjectID& sheet) {
            return std::make_unique<sheetjob::SheetPages>(document, entry, sheets.at(sheet));
        });
    }
    void TearDown() override
    {
        SetItemSheetPagesMaker(nullptr);
        SpoolerJob::TearDown();
    }
    std::map<CObjectID, sheetjob::SheetPlan> sheets;
};

} // namespace

TEST_F(SpoolerJob, TheSpoolersPrinterIsChosenInTheSetupAndPrintedTo)
{
    REQUIRE_TEST_SPOOLER(spool);
    const CObjectID a = Queue(1), b = Queue(2);
    // A plug-in class registered in the category, listed beside the spooler's printers.
    const CLSID plugin = MakeGuid("{5E1A7C40-2B9D-4F63-8A11-3C5D7E9F0A21}");
    const QString classKey = QStringLiteral("CLSID\\") + GuidToString(plugin);
    RegistryKey(HKEY_CLASSES_ROOT, classKey, RegistryKey::Mode::Create)
        .writeString(QString(), QStringLiteral("Spooler test plug-in"));
    ASSERT_EQ(RegisterClassInCategory(plugin, CATID_RastrelPlugins), S_OK);
    {
        CPrintSetupDlg setup;
        EXPECT_GE(setup.NameList()->findText(QStringLiteral("Spooler test plug-in")), 0)
            << "the category's plug-ins are listed";
        const int at = setup.NameList()->findText(spool.printer);
        ASSERT_GE(at, 0) << "the spooler's printer is listed";
        setup.TargetButtons()->button(CPrintSetupDlg::RadioPrinter)->click();
        setup.NameList()->setCurrentIndex(at);
        EXPECT_EQ(setup.TargetKind(), int(PrintToPrinter));
        setup.accept();
    }
    UnregisterClassFromCategory(plugin, CATID_RastrelPlugins);
    RegDeleteTree(HKEY_CLASSES_ROOT, classKey);
    CPrint& print = GetPrintSettings();
    ASSERT_EQ(print.Printer().Name(), spool.printer);
    ASSERT_EQ(print.ToScript, int(PrintToPrinter));
    OnDialog<CPrintDlg>([](CPrintDlg* dialog) {
        dialog->WhatButtons()->button(0)->click();
        dialog->accept();
    });
    PrintQueue(DocumentPtr(&doc), nullptr);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    const QStringList jobs = spooler::WaitForJobs(spool, title, 1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(spooler::PdfPageSizes(jobs.first()).size(), 3u) << "one page and two copies of another";
    EXPECT_TRUE(doc.IsPackPagePrinted(a));
    EXPECT_TRUE(doc.IsPackPagePrinted(b));
}

TEST_F(SpoolerSheets, ItemSheetsPrintedFromTheSheetDialogArriveAsOneJob)
{
    REQUIRE_TEST_SPOOLER(spool);
    CPrint& print = GetPrintSettings();
    print.SetPrinter(PrinterSelection(spool.printer));
    print.ToScript = PrintToPrinter;
    PrintEveryItemSheet();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    const QStringList jobs = spooler::WaitForJobs(spool, title, 1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(spooler::PdfPageSizes(jobs.first()).size(), 3u + 2u) << "three copies of one page, two pages once";
}
