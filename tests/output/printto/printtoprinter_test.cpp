// The system-printer targets on the private spooler's queue: one job for the run against a job
// per page, the papers chosen, custom sizes and copies, read back from the spooled files.
#include "core/myexception.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/page.h"
#include "output/pages/renderdevice.h"
#include "output/printing/print.h"
#include "output/printto/createprinttarget.h"
#include "output/printto/printtoprinter.h"
#include "design/cutmarks.h"
#include "output/printing/pgcontext.h"
#include "output/printing/printerescape.h"
#include "platform/gdi/gdi.h"
#include "tests/output/printing/testspooler.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"
#include "tests/output/printto/fillclipbox.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zorImage;

namespace {

// Tests below set only the print settings they need and count on the others having the values of a
// new CPrint.
const testenv::GlobalReset printReset([] { GetPrintSettings() = CPrint(); });

// A page of one flat colour with a size in inches. The size is what the tests recognise it by in
// the spooled PDF, at 72 points to the inch.
class ColourPage final : public CPage {
public:
    ColourPage(double w, double h, COLORREF colour, QString description = QString())
        : m_w(w), m_h(h), m_colour(colour), m_description(std::move(description))
    {
    }
    DesignSize GetPageSize() override { return DesignSize{Inches, m_w, m_h, 0.0}; }
    // The job of a page of its own is named after it.
    QString GetDescription() override { return m_description; }
    CCutMarks GetCutMarks() override { return marks; }
    // Public so that a test can fill it in before printing; left alone, the page has no cuts.
    CCutMarks marks;
    void Render(RenderDevice& device, int, RenderPageContext) override
    {
        FillClipBox(device, m_colour);
    }

private:
    double m_w, m_h;
    COLORREF m_colour;
    QString m_description;
};

// Gives each test its own folder, document and printer profile. Output is found again by title: a
// job for the whole run carries the document's title, while a job for a single page carries the
// page's description.
class PrinterTargets : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = testenv::NewFolder(QStringLiteral("printer"));
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        // The title must be unique because WaitForJobs picks the jobs out of the queue by it, and
        // jobs of other tests may be there too.
        m_title = spooler::UniqueTitle(QStringLiteral("Prints"));
        m_doc = std::make_unique<CTheDocument>(2);
        ASSERT_TRUE(m_doc->NewDocument(m_folder + QLatin1Char('/') + m_title + QStringLiteral(".qwf"), 0,
                                       JobAttributes(), false));
        const QString profile = QDir(m_folder).filePath(QStringLiteral("printer.icc"));
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testicc::PrinterProfile(2.2, 0.64));
        file.close();
        m_profile = profile;
    }

    // Makes the queue the current printer. pickBestSize decides the paper: one from the printer's
    // list, a custom size cut to the page, or the printer's own paper kept.
    void SelectQueue(const spooler::TestQueue& queue, int pickBestSize)
    {
        CPrint& print = GetPrintSettings();
        print.ToScript = PrintToPrinter;
        PrinterSelection printer(queue.printer);
        // The profile is put on the selection before that is handed to the settings, so printer
        // and profile arrive together.
        printer.SetIcmProfile(m_profile);
        print.SetPrinter(printer);
        print.PickBestSize = pickBestSize;
    }

    // A file per page in the test's folder, numbered on from "sheet7(1).prn".
    CPrint& FilePerPageFromSheet7()
    {
        CPrint& settings = GetPrintSettings();
        // 2 gives each page a file with a generated name; the tests that use 1 have the chooser
        // name the file.
        settings.ToFile = 2;
        settings.FilenamePathPrinter = m_folder;
        settings.FilenameUse = FilenameSequential;
        settings.FilenamePre = QStringLiteral("sheet");
        settings.FilenameExt = QStringLiteral("prn");
        settings.FilenameNextNo = 7;
        // This is the process-wide object itself, so a caller can watch FilenameNextNo advance
        // during the run.
        return settings;
    }
    // Prints the pages (size, copies) through the target in one job.
    void PrintRun(CPrintTo& target, std::vector<std::pair<ColourPage*, int>> pages)
    {
        // Start is told the number of pages, not of printed sheets: three pages of which one has
        // two copies still count as 3.
        ASSERT_TRUE(target.Start(nullptr, int(pages.size())));
        for (const auto& page : pages)
            ASSERT_TRUE(target.Print(*page.first, page.second, -1));
        ASSERT_TRUE(target.Finish(true));
    }

    QString m_folder, m_title, m_profile;
    std::unique_ptr<CTheDocument> m_doc;
};

TEST_F(PrinterTargets, OneJobForTheRunAgainstAJobPerPage)
{
    // Declares `queue`, which the rest of the test prints to.
    REQUIRE_TEST_SPOOLER(queue);
    SelectQueue(queue, PickPaperFromList);
    ColourPage red(4, 6, RGB(255, 0, 0)), blue(4, 6, RGB(0, 0, 255)), green(4, 6, RGB(0, 255, 0));
    {
        // The block ends the target's life before the spooled job is read.
        CPrintToPrinterOne one(DocumentPtr(m_doc.get()), false);
        PrintRun(one, {{&red, 1}, {&blue, 2}, {&green, 1}});
    }
    const QStringList jobs = spooler::WaitForJobs(queue, m_title, 1);
    ASSERT_EQ(jobs.size(), 1);
    const std::vector<QSizeF> pages = spooler::PdfPageSizes(jobs[0]);
    // Within a shared job the copies are pages of their own: 1 + 2 + 1 = 4.
    ASSERT_EQ(pages.size(), 4u) << "three pages, the second twice";
    for (const QSizeF& page : pages)
        EXPECT_EQ(page, QSizeF(288, 432)) << "4 x 6 inches";
}

TEST_F(PrinterTargets, AJobPerPageWithItsCopies)
{
    REQUIRE_TEST_SPOOLER(queue);
    SelectQueue(queue, PickPaperFromList);
    // Both pages carry the document's title as their description. Each becomes a job named after
    // its page, so one wait on m_title finds them both.
    ColourPage small(4, 6, RGB(255, 0, 0), m_title), large(8, 10, RGB(0, 0, 255), m_title);
    GetPrintSettings().SendSeparatePages = true;
    std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr(m_doc.get()));
    // SendSeparatePages is what makes the factory choose the target with a job per page.
    ASSERT_TRUE(dynamic_cast<CPrintToPrinterIndividual*>(target.get()));
    PrintRun(*target, {{&small, 1}, {&large, 3}});
    const QStringList jobs = spooler::WaitForJobs(queue, m_title, 2);
    ASSERT_EQ(jobs.size(), 2);
    const std::vector<QSizeF> first = spooler::PdfPageSizes(jobs[0]);
    const std::vector<QSizeF> second = spooler::PdfPageSizes(jobs[1]);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], QSizeF(288, 432));
    ASSERT_EQ(second.size(), 3u) << "the spooler made the three copies";
    EXPECT_EQ(second[0], QSizeF(576, 720));
    // Here the copies travel as a job option, unlike in the shared job, where the target repeats
    // the page itself.
    EXPECT_TRUE(spooler::JobDescription(jobs[1]).contains(QStringLiteral("copies=3")));
}

TEST_F(PrinterTargets, CustomSizesAreCutToThePageAndCapped)
{
    REQUIRE_TEST_SPOOLER(queue);
    SelectQueue(queue, PickCustomSize);
    GetPrintSettings().SendSeparatePages = true;
    // 7.5 x 11.25 inches are 540 x 810 points; 6 x 20 inches would be 432 x 1440, which is longer
    // than the queue allows.
    ColourPage odd(7.5, 11.25, RGB(255, 0, 0), m_title), huge(6, 20, RGB(0, 0, 255), m_title);
    std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr(m_doc.get()));
    PrintRun(*target, {{&odd, 1}, {&huge, 1}});
    const QStringList jobs = spooler::WaitForJobs(queue, m_title, 2);
    ASSERT_EQ(jobs.size(), 2);
    const std::vector<QSizeF> first = spooler::PdfPageSizes(jobs[0]);
    ASSERT_EQ(first.size(), 1u);
    // The queue is longer than wide: the shorter length wins, the paper leaves 11.25 wide.
    EXPECT_NEAR(first[0].width(), 810, 1);
    // The page lies on its side: 7.5 x 72 = 540 is now the height. The tolerance of one point
    // leaves room for rounding of custom sizes.
    EXPECT_NEAR(first[0].height(), 540, 1);
    const std::vector<QSizeF> second = spooler::PdfPageSizes(jobs[1]);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(second[0].width(), 432, 1);
    // 18 x 72 = 1296. Only the length is capped; the width keeps its 6 x 72 = 432.
    EXPECT_NEAR(second[0].height(), 1296, 1) << "20 inches capped at the queue's 18";
}

TEST_F(PrinterTargets, AFilePerPageLandsInTheFolderAndTakesTheNextNumber)
{
    REQUIRE_TEST_SPOOLER(queue);
    SelectQueue(queue, PickPaperFromList);
    CPrint& settings = FilePerPageFromSheet7();
    ColourPage red(4, 6, RGB(255, 0, 0)), blue(5, 7, RGB(0, 0, 255));
    {
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr(m_doc.get()));
        // This test leaves SendSeparatePages alone: a file per page is enough to get the target
        // with a job per page.
        ASSERT_TRUE(dynamic_cast<CPrintToPrinterIndividual*>(target.get()));
        PrintRun(*target, {{&red, 1}, {&blue, 1}});
    }
    // The number starts at 7 and moves once for each of the two pages.
    EXPECT_EQ(settings.FilenameNextNo, 9) << "once per page printed";
    const std::vector<QSizeF> first = spooler::PdfPageSizes(QDir(m_folder).filePath(QStringLiteral("sheet7(1).prn")));
    const std::vector<QSizeF> second = spooler::PdfPageSizes(QDir(m_folder).filePath(QStringLiteral("sheet8(1).prn")));
    ASSERT_EQ(first.size(), 1u) << "the file is inside the folder: " << QDir(m_folder).entryList().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(first[0], QSizeF(288, 432));
    ASSERT_EQ(second.size(), 1u);
    // 5 x 72 = 360 and 7 x 72 = 504, so the second file holds the second page and not the first
    // one again.
    EXPECT_EQ(second[0], QSizeF(360, 504));
    // QDir::Hidden is needed because names that begin with a dot are otherwise left out of the
    // listing, and the check would pass whatever was there.
    EXPECT_EQ(QDir(m_folder).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden), QStringList())
        << "no half-written file is left";
}

TEST_F(PrinterTargets, AFilePerPageThatFailsLeavesTheEarlierFileOfItsName)
{
    REQUIRE_TEST_SPOOLER(queue);
    SelectQueue(queue, PickPaperFromList);
    FilePerPageFromSheet7();
    // The very name that the first page of this run would take, since the numbering starts at 7.
    const QString earlier = QDir(m_folder).filePath(QStringLiteral("sheet7(1).prn"));
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an earlier run's sheet");
    }
    struct FailingPage final : CPage {
        DesignSize GetPageSize() override { return DesignSize{Inches, 4, 6, 0.0}; }
        // A std::runtime_error, not the program's own exception type: Print must turn this kind
        // into a plain false as well.
        void Render(RenderDevice&, int, RenderPageContext) override { throw std::runtime_error("the page cannot be drawn"); }
    } failing;
    {
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr(m_doc.get()));
        ASSERT_TRUE(target->Start(nullptr, 1));
        EXPECT_FALSE(target->Print(failing, 1, -1));
        // Ends the run as a failed one; after this the folder has to look as it did before Start.
        target->Finish(false);
    }
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the earlier file is still there";
    // The content is compared, not just the presence, since a file that was truncated or replaced
    // would still exist.
    EXPECT_EQ(file.readAll(), QByteArray("an earlier run's sheet"));
    // One listing covers both finished sheets and half-written hidden files, so the earlier file
    // must be the only match.
    EXPECT_EQ(QDir(m_folder).entryList({QStringLiteral("sheet*"), QStringLiteral(".~*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("sheet7(1).prn")})
        << "nothing half-written is left beside it";
}

// A page whose drawing fails half-way (a picture given up on) leaves nothing on the printer: in
// one job for the run the pages around it print alone, and a job of its own spools nothing.
TEST_F(PrinterTargets, APageThatFailsHalfWayReachesNoPrinter)
{
    REQUIRE_TEST_SPOOLER(queue);
    SelectQueue(queue, PickPaperFromList);
    // A second title keeps the two halves of the test apart: the shared run is found under
    // m_title, the separate jobs under this one.
    const QString alone = spooler::UniqueTitle(QStringLiteral("Failed"));
    // Its 5 x 7 inches differ from the 4 x 6 of the good pages, so a trace of it in a job would
    // show as a page of 360 x 504 points.
    struct HalfDrawnPage final : CPage {
        explicit HalfDrawnPage(QString title) : m_title(std::move(title)) {}
        QString m_title;
        QString GetDescription() override { return m_title; }
        DesignSize GetPageSize() override { return DesignSize{Inches, 5, 7, 0.0}; }
        void Render(RenderDevice& device, int, RenderPageContext) override
        {
            // Paints before it throws, so there is already output that must be thrown away; a page
            // that failed at once would not test that.
            FillClipBox(device, RGB(0, 255, 0));
            throw CMyException(E_CANNOT_FIND_IMAGE_FILE, QStringLiteral("Cannot find bitmap image file"));
        }
    } failing(alone);
    // A page of its own is a job named after it.
    ColourPage red(4, 6, RGB(255, 0, 0), alone), blue(4, 6, RGB(0, 0, 255), alone);
    {
        CPrintToPrinterOne one(DocumentPtr(m_doc.get()), false);
        ASSERT_TRUE(one.Start(nullptr, 3));
        ASSERT_TRUE(one.Print(red, 1, -1));
        EXPECT_FALSE(one.Print(failing, 1, -1));
        // The code of the page's exception comes through Print unchanged, so a caller can tell a
        // missing picture from other errors.
        EXPECT_EQ(one.GetErrorCode(), E_CANNOT_FIND_IMAGE_FILE);
        // The run goes on past the page, as the user may choose.
        one.ClearError();
        ASSERT_TRUE(one.Print(blue, 2, -1));
        ASSERT_TRUE(one.Finish(true));
    }
    const QStringList jobs = spooler::WaitForJobs(queue, m_title, 1);
    ASSERT_EQ(jobs.size(), 1);
    // 1 + 2 = 3 pages, each of 288 x 432 points.
    EXPECT_EQ(spooler::PdfPageSizes(jobs[0]), (std::vector<QSizeF>(3, QSizeF(288, 432))))
        << "red once, blue twice, no 5 x 7 page of the failed one";

    // The second half repeats the failure with a job per page, where the failing page comes first
    // and has no good page before it.
    GetPrintSettings().SendSeparatePages = true;
    {
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr(m_doc.get()));
        ASSERT_TRUE(target->Start(nullptr, 2));
        // The first page of the run fails, yet after ClearError the same target must still print
        // the next two.
        EXPECT_FALSE(target->Print(failing, 1, -1));
        target->ClearError();
        ASSERT_TRUE(target->Print(red, 1, -1));
        ASSERT_TRUE(target->Print(blue, 1, -1));
        ASSERT_TRUE(target->Finish(true));
    }
    // Jobs come oldest first: a job of the failed page would be the first of them.
    const QStringList separate = spooler::WaitForJobs(queue, alone, 2);
    ASSERT_EQ(separate.size(), 2);
    for (const QString& job : separate)
        EXPECT_EQ(spooler::PdfPageSizes(job), (std::vector<QSizeF>{QSizeF(288, 432)})) << "the failed page's job spools nothing";
}

TEST_F(PrinterTargets, EveryJobOfARunAsksForItsOwnFile)
{
    REQUIRE_TEST_SPOOLER(queue);
    SelectQueue(queue, PickPaperFromList);
    // With 1 the file name comes from the chooser set below.
    GetPrintSettings().ToFile = 1;
    int asked = 0;
    const QString folder = m_folder;
    // The chooser is held outside this test and refers to the local `asked`, so it has to be taken
    // out again before the test ends. It counts up on each call and answers batch1.prn, then
    // batch2.prn.
    SetPrintFileChooser([&asked, folder](const QString&, QString* chosen) {
        *chosen = QDir(folder).filePath(QStringLiteral("batch%1.prn").arg(++asked));
        return true;
    });
    ColourPage red(4, 6, RGB(255, 0, 0)), blue(4, 6, RGB(0, 0, 255));
    {
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr(m_doc.get()));
        ASSERT_TRUE(target->Start(nullptr, 3));
        ASSERT_TRUE(target->Print(red, 1, -1));
        // Closes the first job and opens the next within the same run, which asks for a file a
        // second time.
        ASSERT_TRUE(target->NewJob());
        ASSERT_TRUE(target->Print(blue, 2, -1));
        ASSERT_TRUE(target->Finish(true));
    }
    SetPrintFileChooser(nullptr);
    // Once per job, not per page or copy: the two copies of the blue page do not add a question.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(spooler::PdfPageSizes(QDir(m_folder).filePath(QStringLiteral("batch1.prn"))).size(), 1u)
        << "the first batch is not overwritten by the second";
    // The second file holds the two copies of the blue page, and the first just the red one.
    EXPECT_EQ(spooler::PdfPageSizes(QDir(m_folder).filePath(QStringLiteral("batch2.prn"))).size(), 2u);
}

TEST_F(PrinterTargets, PrintToFileWritesTheChosenFile)
{
    REQUIRE_TEST_SPOOLER(queue);
    SelectQueue(queue, PickPaperFromList);
    GetPrintSettings().ToFile = 1;
    const QString path = QDir(m_folder).filePath(QStringLiteral("run.prn"));
    SetPrintFileChooser([path](const QString&, QString* chosen) {
        *chosen = path;
        // true accepts the name; a chooser that returns false stands for a cancelled dialog.
        return true;
    });
    ColourPage red(5, 7, RGB(255, 0, 0));
    {
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr(m_doc.get()));
        PrintRun(*target, {{&red, 2}});
    }
    const std::vector<QSizeF> pages = spooler::PdfPageSizes(path);
    // Two copies of one page become two pages in the single chosen file.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], QSizeF(360, 504));
    // Cancelling the dialog ends the run before any page.
    SetPrintFileChooser([](const QString&, QString*) { return false; });
    std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr(m_doc.get()));
    // The question is asked in Start, so a cancelled run fails there and Print is never reached.
    EXPECT_FALSE(target->Start(nullptr, 1));
    SetPrintFileChooser(nullptr);
    // A new target, so that nothing of the cancelled run can be the cause of this failure.
    std::unique_ptr<CPrintTo> unasked = CreatePrintTarget(DocumentPtr(m_doc.get()));
    EXPECT_FALSE(unasked->Start(nullptr, 1)) << "without a dialog there is no file to print into";
}

// A driver of this system on the test queue whose cutter takes one cut position for cuts of
// direction 2 and none of direction 1; it keeps the cut positions it is sent.
class CuttingDriver {
public:
    // A driver that is not ours answers the handshake with another signature.
    explicit CuttingDriver(QString printer, bool ours = true)
    {
        SetPrinterEscapeHandler([this, printer, ours](const QString& name, int escape, const QByteArray& in,
                                                      QByteArray* out) {
            // 0 means the escape is not handled. Besides foreign printers and codes, it turns away
            // input below 20 bytes, the length of the header that precedes a command's data.
            if (name != printer || escape != kPrinterEscape || in.size() < 20)
                return 0;
            // The command is the first 32-bit value of the block, in little-endian order whatever
            // the host's.
            const std::int32_t command = qFromLittleEndian<std::int32_t>(in.constData());
            // Recorded before it is dispatched, so commands the driver does not know are noted as
            // well. The test of a foreign driver relies on seeing every one.
            commands.push_back(command);
            if (command == EscapeIdentify) {
                const auto& signature = PrinterDriverSignature();
                out->resize(16);
                for (int i = 0; i < 16; ++i)
                    (*out)[i] = char(ours ? signature[std::size_t(15 - i)] : i);
                return 1;
            }
            if (command == EscapeCutterQuery) {
                out->fill('\0', 16);
                // The answer is four 32-bit values, all zero but the last one at offset 12, which
                // allows a single cut.
                qToLittleEndian<std::int32_t>(1, out->data() + 12);
                return 1;
            }
            if (command == EscapeCutPositions) {
                // The whole block is kept, header included, because the test reads the counts and
                // positions at their offsets.
                cuts.push_back(in);
                return 1;
            }
            if (command == EscapeBackprintQuery)
                return 1;
            if (command == EscapeBackprintText) {
                // Drops the 20-byte header and keeps the text with its closing zero byte.
                backprints.push_back(in.mid(20));
                return 1;
            }
            return 0;
        });
    }
    // The handler holds `this`, so it must be gone before the driver is; an escape sent later
    // would otherwise reach a dead object.
    ~CuttingDriver() { SetPrinterEscapeHandler(nullptr); }
    std::vector<std::int32_t> commands;
    std::vector<QByteArray> cuts;
    std::vector<QByteArray> backprints;
};

TEST_F(PrinterTargets, PiecesPrintOnPagesOfTheirOwnWithTheirCutPositions)
{
    REQUIRE_TEST_SPOOLER(queue);
    // With the paper kept, a 4 x 5 inch piece lies on a larger sheet, and the cut positions must
    // count from the sheet's edge, not the piece's.
    SelectQueue(queue, PickKeepPaper);
    GetPrintSettings().Align = 3; // bottom: a piece lies at the end of the run
    CuttingDriver driver(queue.printer);
    // The letter outside ASCII shows which encoding the backprint text is sent in.
    ColourPage page(4, 10, RGB(255, 0, 0), QStringLiteral("M\u00FCller 3B"));
    // Two upright strips stacked, 4 x 5 inches each; one inner cut in the first, two in the second.
    page.marks.direction = false;
    // Of these marks just the one at 5 separates pieces. The cut at 2.5 falls in the first; those
    // at 7 and 8 lie 2 and 3 inches into the second.
    page.marks.marks = {CutMark{2.5, false, false}, CutMark{5, true, false}, CutMark{7, false, false},
                        CutMark{8, false, false}};
    {
        CPrintToPrinterOne one(DocumentPtr(m_doc.get()), false);
        PrintRun(one, {{&page, 1}});
    }
    const QStringList jobs = spooler::WaitForJobs(queue, m_title, 1);
    ASSERT_EQ(jobs.size(), 1);
    const std::vector<QSizeF> pages = spooler::PdfPageSizes(jobs[0]);
    ASSERT_EQ(pages.size(), 2u) << "one page per piece";
    EXPECT_EQ(pages[0], QSizeF(612, 792)) << "the printer's own paper";
    // The second piece has more cuts than the driver takes: it is sent none.
    ASSERT_EQ(driver.cuts.size(), 1u);
    const QByteArray& sent = driver.cuts[0];
    ASSERT_EQ(sent.size(), 36 + 4);
    // The two values ahead of the position are 0 and 1, in line with a cutter that takes no cut of
    // direction 1 and one of direction 2.
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(sent.constData() + 24), 0);
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(sent.constData() + 28), 1);
    // 2.5 inches into the piece, which sits 11 - 5 = 6 inches down the Letter sheet.
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(sent.constData() + 32), 215900);
    // Every piece is told the page's backprint text ("@page"), in the ANSI code page.
    ASSERT_EQ(driver.backprints.size(), 2u);
    // Nine bytes, one per character, with the umlaut as the single byte FC; in UTF-8 it would take
    // two. The closing zero byte is sent along.
    EXPECT_EQ(driver.backprints[0], QByteArray("M\xFCller 3B", 9) + '\0');
}

TEST_F(PrinterTargets, ADriverThatIsNotOursIsSentNothingButTheHandshake)
{
    REQUIRE_TEST_SPOOLER(queue);
    SelectQueue(queue, PickKeepPaper);
    CuttingDriver driver(queue.printer, false);
    ColourPage page(4, 10, RGB(255, 0, 0), QStringLiteral("Strips"));
    page.marks.direction = false;
    // The first piece has one inner cut, which a driver that passes the handshake would be sent,
    // and the page has a description to backprint. So the silence below comes from the failed
    // handshake alone.
    page.marks.marks = {CutMark{2.5, false, false}, CutMark{5, true, false}};
    {
        CPrintToPrinterOne one(DocumentPtr(m_doc.get()), false);
        PrintRun(one, {{&page, 1}});
    }
    ASSERT_EQ(spooler::WaitForJobs(queue, m_title, 1).size(), 1);
    // Without this the loop would also pass when the driver was never asked anything.
    ASSERT_FALSE(driver.commands.empty());
    for (std::int32_t command : driver.commands)
        EXPECT_EQ(command, EscapeIdentify);
    EXPECT_TRUE(driver.cuts.empty());
    EXPECT_TRUE(driver.backprints.empty());
}

// A page red on its left half and blue on its right, drawn as a renderer does: through a world
// transform it sets itself.
class HalvesPage final : public CPage {
public:
    DesignSize GetPageSize() override { return DesignSize{Inches, 4, 6, 0.0}; }
    void Render(RenderDevice& device, int, RenderPageContext) override
    {
        HDC dc = device.Dc();
        RECT box{};
        // The clip box gives the page's area on the device, so the drawing need not know the
        // resolution or where the page lies on the paper.
        GetClipBox(dc, &box);
        // SetWorldTransform fails unless the context is in GM_ADVANCED mode.
        const int previous = SetGraphicsMode(dc, GM_ADVANCED);
        const XFORM shift{1, 0, 0, 1, FLOAT(box.left), FLOAT(box.top)};
        // This replaces the current world transform and does not add to it. Mirroring therefore
        // has to survive a renderer that sets its own transform, which is what the page is here to
        // show.
        SetWorldTransform(dc, &shift);
        const LONG half = (box.right - box.left) / 2;
        // Both are in shifted coordinates that start at 0,0. The right half runs to the full
        // width, so an odd width leaves no uncovered column.
        const RECT left{0, 0, half, box.bottom - box.top}, right{half, 0, box.right - box.left, box.bottom - box.top};
        for (const auto& [rect, colour] : {std::pair{left, RGB(255, 0, 0)}, std::pair{right, RGB(0, 0, 255)}}) {
            HBRUSH brush = CreateSolidBrush(colour);
            FillRect(dc, &rect, brush);
            DeleteObject(brush);
        }
        // The transform goes back to identity first, because GDI refuses to leave GM_ADVANCED
        // while another one is set.
        ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
        SetGraphicsMode(dc, previous);
    }
};

TEST_F(PrinterTargets, MirrorFlipsThePrintedPageLeftToRight)
{
    REQUIRE_TEST_SPOOLER(queue);
    SelectQueue(queue, PickPaperFromList);
    // The unmirrored pass is the control: it shows that red really starts out on the left.
    for (const bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        // Each pass has its own title and document, so the second wait cannot pick up the job of
        // the first.
        const QString title = spooler::UniqueTitle(QStringLiteral("Mirror"));
        CTheDocument doc(2);
        ASSERT_TRUE(doc.NewDocument(m_folder + QLatin1Char('/') + title + QStringLiteral(".qwf"), 0, JobAttributes(), false));
        GetPrintSettings().Mirror = mirror;
        HalvesPage page;
        {
            CPrintToPrinterOne one(DocumentPtr(&doc), false);
            ASSERT_TRUE(one.Start(nullptr, 1));
            ASSERT_TRUE(one.Print(page, 1, -1));
            ASSERT_TRUE(one.Finish(true));
        }
        const QStringList jobs = spooler::WaitForJobs(queue, title, 1);
        ASSERT_EQ(jobs.size(), 1);
        const QString prefix = QDir(m_folder).filePath(QStringLiteral("mirror%1").arg(int(mirror)));
        QProcess render;
        // At 20 dpi the picture is small but exact enough for two flat halves. -singlefile makes
        // the output name the prefix plus ".png", without a page number.
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), jobs[0], prefix});
        ASSERT_TRUE(render.waitForFinished(60000));
        ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
        const QImage pixels(prefix + QStringLiteral(".png"));
        // 4 x 20 = 80 by 6 x 20 = 120 pixels. The size also proves that the file was read, since a
        // QImage that failed to load is empty.
        ASSERT_EQ(pixels.size(), QSize(80, 120)) << "4 x 6 inches at 20 dpi";
        // The halves meet at x = 40, so 20 and 60 are the middle of each half, far from blended
        // pixels at the seam.
        const QColor atLeft = pixels.pixelColor(20, 60), atRight = pixels.pixelColor(60, 60);
        const QColor red(255, 0, 0), blue(0, 0, 255);
        // Allows each channel to be off by less than 40, as the colours need not come through
        // printing exactly. Red and blue differ by 255 in two channels and cannot be confused.
        const auto near = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
        };
        EXPECT_TRUE(near(atLeft, mirror ? blue : red)) << atLeft.name().toStdString();
        EXPECT_TRUE(near(atRight, mirror ? red : blue)) << atRight.name().toStdString();
    }
}

} // namespace
