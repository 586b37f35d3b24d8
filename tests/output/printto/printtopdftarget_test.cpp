// The PDF print target: a page with cut marks becomes a PDF page per piece, the counting pass
// counts the pieces and writes nothing, and a run into a folder that cannot be made fails.
#include "core/myexception.h"
#include "design/cutmarks.h"
#include "output/printing/print.h"
#include "output/printto/createprinttarget.h"
#include "output/printto/printcounts.h"
#include "output/printto/printtopdf.h"
#include "tests/output/printto/testpages.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Routes each test through the PDF target by way of the process-wide print settings. The settings
// are read when a target is created or run, so a test changes them before the step that depends on
// them.
class PdfTarget : public PrintTargetTest {
protected:
    void SetUp() override
    {
        // The base setup comes first, so whatever it puts into the settings is overridden here and
        // not the other way round.
        PrintTargetTest::SetUp();
        CPrint& print = GetPrintSettings();
        print.ToScript = PrintToPdf;
        print.IcmProfilePDF = print.IcmProfileBitmap;
        print.FilenamePathPDF = folder;
        // At 50 dpi an 8 x 10 inch page is only 400 x 500 pixels. The page size in points does not
        // depend on this, so the tests can still compare exact sizes.
        print.PDF_DPI = 50;
    }
};

TEST_F(PdfTarget, PiecesBecomePagesAndAreCountedFirst)
{
    TestPage page(8, 10, qRgb(200, 30, 30), QStringLiteral("cut"));
    page.cutMarks.direction = true;
    // The mark at 4 inches separates pieces, so the 8 inch width becomes two pieces of 4 x 10
    // inches.
    page.cutMarks.marks = {CutMark{4, true, false}};
    std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr());
    auto* pdf = dynamic_cast<CPrintToPdf*>(target.get());
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->JobPerCopy());
    CPrintItemCountsInfoSouce counts;
    ASSERT_TRUE(target->Start(nullptr, 1));
    // The counting pass uses the same target and the same run as the real one. Had it written
    // anything, the file would hold four pages and the page count below would fail.
    ASSERT_TRUE(target->Print(page, &counts, true, 1, -1));
    EXPECT_EQ(counts.sheetIndex, 2) << "two pieces counted";
    ASSERT_TRUE(target->Print(page, &counts, false, 1, -1));
    ASSERT_TRUE(target->Finish(true));
    // The range 1 to 9 makes pdfinfo list a size for each page; without it only the first page's
    // size is given.
    const QString info = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                             QStringLiteral("-l"), QStringLiteral("9"), pdf->LastFile()});
    // 4 x 72 = 288 and 10 x 72 = 720 points, once for each piece.
    EXPECT_EQ(info.count(QStringLiteral("288 x 720 pts")), 2) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           2"))) << info.toStdString();
    // Without "CutMarksOn" the page is one piece.
    GetPrintSettings().CutMarksOn = false;
    // A finished target can be started again; LastFile() then names the file of this second run.
    ASSERT_TRUE(target->Start(nullptr, 1));
    ASSERT_TRUE(target->Print(page, 1, -1));
    ASSERT_TRUE(target->Finish(true));
    // The marks are still on the page but ignored: 8 x 72 = 576 points, the full width.
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf->LastFile()}).contains(QStringLiteral("576 x 720 pts")));
}

// The prefix that Print setup keeps enabled for PDF takes effect: the numbered file starts with it.
TEST_F(PdfTarget, TheSetupsFileNamePrefixNamesTheFile)
{
    CPrint& print = GetPrintSettings();
    print.FilenamePre = QStringLiteral("Run-");
    print.FilenameUse = 2;
    print.FilenameNextNo = 41;
    TestPage page(8, 10, qRgb(20, 30, 130));
    std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr());
    auto* pdf = dynamic_cast<CPrintToPdf*>(target.get());
    ASSERT_TRUE(pdf);
    ASSERT_TRUE(target->Start(nullptr, 1));
    ASSERT_TRUE(target->Print(page, 1, -1));
    ASSERT_TRUE(target->Finish(true));
    EXPECT_EQ(QFileInfo(pdf->LastFile()).fileName(), QStringLiteral("Run-41.pdf"));
    // One file was written, so the counter moves on by one, from 41 to 42.
    EXPECT_EQ(print.FilenameNextNo, 42);
    QFile::remove(pdf->LastFile());
}

// The PDF file is written privately first and then becomes the user's: a new file's mode under the
// umask.
TEST_F(PdfTarget, TheFileTakesTheUsersUmask)
{
    for (const mode_t mask : {mode_t(022), mode_t(027)}) {
        SCOPED_TRACE(mask);
        // The umask belongs to the whole process. It stays changed until Finish has returned, so
        // that every step that creates or renames the file runs under it.
        const mode_t previous = ::umask(mask);
        TestPage page(8, 10, qRgb(20, 130, 30));
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr());
        auto* pdf = dynamic_cast<CPrintToPdf*>(target.get());
        ASSERT_TRUE(pdf);
        ASSERT_TRUE(target->Start(nullptr, 1));
        ASSERT_TRUE(target->Print(page, 1, -1));
        ASSERT_TRUE(target->Finish(true));
        ::umask(previous);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(pdf->LastFile()).constData(), &info), 0);
        // 0777 drops the file type bits. Mask 022 gives 0644 and mask 027 gives 0640.
        EXPECT_EQ(info.st_mode & 0777, 0666u & ~unsigned(mask));
        // Removed so that the next mask also meets a new file and not one that already has its
        // mode.
        QFile::remove(pdf->LastFile());
    }
}

TEST_F(PdfTarget, AFolderThatCannotBeMadeFailsTheJob)
{
    // A plain file stands where a folder is needed. Making a folder below it fails for any user,
    // root included, which missing permissions would not ensure.
    const QString blocker = QDir(folder).filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    GetPrintSettings().FilenamePathPDF = blocker + QStringLiteral("/pdf");
    CPrintToPdf target{DocumentPtr()};
    EXPECT_FALSE(target.Start(nullptr, 1));
    EXPECT_TRUE(target.HasError());
    EXPECT_TRUE(target.GetErrorText().startsWith(QStringLiteral("Unable to create directory"))) << target.GetErrorText().toStdString();
}

// A page that notes the run's sheet counter each time it is drawn.
class CountingPage final : public TestPage {
public:
    // Only a reference to the counts is kept, so they must outlive the page; the test declares
    // them first.
    CountingPage(const CPrintItemCountsInfoSouce& counts) : TestPage(8, 10, qRgb(30, 200, 30), QStringLiteral("seen")), m_counts(counts) {}
    void Render(RenderDevice& device, int part, RenderPageContext context) override
    {
        // Read before drawing, so it is the number the target had set for this very piece.
        seen.push_back(m_counts.sheetIndex);
        TestPage::Render(device, part, context);
    }
    std::vector<int> seen;

private:
    const CPrintItemCountsInfoSouce& m_counts;
};

TEST_F(PdfTarget, EachPieceIsDrawnWithItsOwnSheetNumber)
{
    for (const int kind : {int(PrintToPdf), int(PrintToBitmaps)}) {
        SCOPED_TRACE(kind);
        GetPrintSettings().ToScript = kind;
        CPrintItemCountsInfoSouce counts;
        CountingPage page(counts);
        page.cutMarks.direction = true;
        // Cuts at 3 and 6 inches divide the 8 inch width into pieces 3, 3 and 2 inches wide.
        page.cutMarks.marks = {CutMark{3, true, false}, CutMark{6, true, false}};
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr());
        ASSERT_TRUE(target->Start(nullptr, 1));
        // Set after Start, as if sheets had already gone before this page in the run.
        counts.sheetIndex = 5;
        ASSERT_TRUE(target->Print(page, &counts, false, 1, -1));
        ASSERT_TRUE(target->Finish(true));
        EXPECT_EQ(page.seen, (std::vector<int>{5, 6, 7})) << "the pieces are sheets 5, 6 and 7 of the run";
        // The counter ends one past the last sheet: 5 + 3 pieces = 8.
        EXPECT_EQ(counts.sheetIndex, 8);
        EXPECT_EQ(counts.sheetBase, 5) << "the page's first sheet";
    }
}

// A page whose cut marks cannot be read.
class BrokenMarksPage final : public TestPage {
public:
    BrokenMarksPage() : TestPage(2, 3, qRgb(0, 0, 0), QStringLiteral("broken")) {}
    CCutMarks GetCutMarks() override { throw CMyException(E_FAIL, "the cut marks cannot be read"); }
};

TEST_F(PdfTarget, APageWhoseCutMarksThrowIsThePagesErrorInBothPasses)
{
    for (const bool countOnly : {true, false}) {
        SCOPED_TRACE(countOnly);
        BrokenMarksPage page;
        CPrintItemCountsInfoSouce counts;
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr());
        ASSERT_TRUE(target->Start(nullptr, 1));
        // Starts as true, so the false expected below can only come from Print returning it, not
        // from an exception that skipped the assignment.
        bool printed = true;
        EXPECT_NO_THROW(printed = target->Print(page, &counts, countOnly, 1, -1));
        EXPECT_FALSE(printed);
        target->Finish(false);
    }
    // Looked at after both passes, so neither the counting run nor the abandoned real one may
    // leave a file.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "no file is left";
}

} // namespace
