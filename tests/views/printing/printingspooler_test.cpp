// The print set-up over the private spooler: its printer is listed among the system's, chosen in
// the dialog, and a queue printed from the print dialog arrives there as one job.
#include "tests/output/printing/testspooler.h"
#include "tests/views/printing/printjob.h"
#include "views/printing/printcommands.h"
#include "views/printing/printdlg.h"
#include "views/printing/printsetupdlg.h"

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

} // namespace

TEST_F(SpoolerJob, TheSpoolersPrinterIsChosenInTheSetupAndPrintedTo)
{
    REQUIRE_TEST_SPOOLER(spool);
    const CObjectID a = Queue(1), b = Queue(2);
    {
        CPrintSetupDlg setup;
        const int at = setup.NameList()->findText(spool.printer);
        ASSERT_GE(at, 0) << "the spooler's printer is listed";
        setup.TargetButtons()->button(CPrintSetupDlg::RadioPrinter)->click();
        setup.NameList()->setCurrentIndex(at);
        EXPECT_EQ(setup.TargetKind(), int(PrintToPrinter));
        setup.accept();
    }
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
