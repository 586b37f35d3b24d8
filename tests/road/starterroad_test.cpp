// The road of a new user: a fresh profile takes the starter templates, a new job file gets its
// subjects, pictures from disk, matches and orders, Build from order makes the queue with the
// starter layouts, and the queue prints to every target with every page there.
#include "app/startercontent.h"
#include "core/pathssettings.h"
#include "design/designs.h"
#include "design/startertemplates.h"
#include "document/imageimport.h"
#include "document/ordersfilter.h"
#include "document/packages.h"
#include "document/qwf/jobfileoptions.h"
#include "document/thedocument.h"
#include "drivers/contract/driverclasses.h"
#include "output/printing/print.h"
#include "output/printing/printprogress.h"
#include "output/printing/rastrelplugininfo.h"
#include "output/printto/createprinttarget.h"
#include "output/printto/pagecache.h"
#include "output/printto/printcounts.h"
#include "output/printto/printto.h"
#include "output/printto/queueentryprinting.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "tests/output/printing/testspooler.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

enum class Target { Pdf, Bitmaps, Plugin, Printer };

QString TargetName(Target target)
{
    switch (target) {
    case Target::Pdf: return QStringLiteral("Pdf");
    case Target::Bitmaps: return QStringLiteral("BitmapFiles");
    case Target::Plugin: return QStringLiteral("GenericPlugin");
    default: return QStringLiteral("CupsPrinter");
    }
}

QString RunProgram(const QString& program, const QStringList& arguments, int* code = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    if (code)
        *code = process.exitCode();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QStringList FilesBelow(const QString& folder, const QString& pattern)
{
    QStringList files;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QStringList EmptyFoldersBelow(const QString& folder)
{
    QStringList empty;
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString dir = it.next();
        if (QDir(dir).isEmpty())
            empty << dir;
    }
    return empty;
}

class StarterRoad : public ::testing::TestWithParam<Target> {
protected:
    static constexpr int kSubjects = 4;

    void SetUp() override
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
        CDesigns::StartWatching();
        GetPrintSettings() = CPrint();
        FreePageCache();
        PrintCancelFlag = false;
        m_root = testenv::NewFolder(QStringLiteral("road-") + TargetName(GetParam()));
        m_templates = m_root + QStringLiteral("/Templates");
        GetJobFileOptions().FilesPath = m_root + QLatin1Char('/');
    }
    void TearDown() override
    {
        m_doc.reset();
        CDesigns::StopWatching();
        ResetPathSettings();
    }

    // The starter set as scripts/run installs it, taken into the fresh profile at the start.
    void InstallStarterSet()
    {
        QStringList written;
        QString error;
        ASSERT_TRUE(WriteStarterTemplates(m_templates, &written, &error)) << error.toStdString();
        EXPECT_EQ(written.size(), int(StarterDesigns().size()) + 1);
        ASSERT_TRUE(InstallStarterContent(m_templates));
        EXPECT_FALSE(InstallStarterContent(m_templates)) << "once per profile";
        LoadPathSettings();
        EXPECT_TRUE(GetPathsList(PathsList::Designs).contains(m_templates));
        CPackages defaults;
        ASSERT_TRUE(defaults.ReadProfile());
        EXPECT_EQ(defaults, StarterPriceList()) << "the price list read back is the one written";
    }

    // A new job, subjects, a picture each from disk matched to it, and an order of the starter
    // layouts each.
    void MakeJob()
    {
        m_doc = std::make_unique<CTheDocument>(2);
        ASSERT_TRUE(m_doc->NewDocument(m_root + QStringLiteral("/Road.qwf"), 0, JobAttributes(), true));
        CDesigns* designs = m_doc->GetDesigns();
        ASSERT_NE(designs, nullptr);
        for (const StarterDesign& design : StarterDesigns()) {
            const bool filed = design.kind == DesignKindPackLayout          ? designs->GetPackLayoutSet().Contains(design.name)
                               : design.kind == DesignKindCompositePage    ? designs->GetCompositePageSet().Contains(design.name)
                               : design.kind == DesignKindOrderHeader      ? designs->GetOrderHeaderSet().Contains(design.name)
                                                                           : designs->GetOrderItemStripSet().Contains(design.name);
            EXPECT_TRUE(filed) << design.name.toStdString();
        }
        const QString pictures = testenv::NewFolder(QStringLiteral("pictures-") + TargetName(GetParam()));
        for (int n = 1; n <= kSubjects; ++n) {
            const CObjectID subject = m_doc->CreateSubject(CObjectID(), QStringLiteral("Pupil %1").arg(n), CDetailsValues(),
                                                           QStringLiteral("S%1").arg(n));
            ASSERT_FALSE(subject.IsEmpty());
            QImage picture(400, 500, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(n * 60, 180, 200));
            const QString path = pictures + QStringLiteral("/IMG_%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
            ASSERT_TRUE(picture.save(path, "JPG"));
            ASSERT_FALSE(ImportImageFile(*m_doc, path, true, n).IsEmpty());
            m_doc->MatchImageToSubject(n, subject);
            // The second subject's order names a code no starter layout has: it is left out.
            for (const char* code : {"/P810", "/P57", "/P46", "/PWAL"})
                ASSERT_FALSE(m_doc->EnterPreOrder(CTypedObjectID(OT_SUBJECT, subject), QString::fromLatin1(code), CObjectID(),
                                                  CObjectID())
                                 .IsEmpty())
                    << code;
        }
    }

    void BuildQueue()
    {
        // Queue > Build from order, its dialog answered with the default queue.
        m_doc->LoadPackQueues(nullptr, OrdersFilter(), true);
        m_entries = m_doc->GetQueuePages(m_doc->GetSelectedPackQueue());
        ASSERT_EQ(m_entries.size(), kSubjects * 4) << "a page per starter layout and subject";
    }

    // The run as File > Print makes it: counted, then printed, batch by batch.
    bool PrintQueue()
    {
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr(m_doc.get()));
        PrintRunContext context;
        context.document = DocumentPtr(m_doc.get());
        context.target = target.get();
        context.entries = m_entries;
        context.batchStart = 0;
        context.batchSize = m_entries.size();
        context.counts = std::make_shared<CPrintItemCountsInfoSouce>();
        if (!target->Prepare(nullptr, m_entries.size()) || !target->NewJob(context.counts.get()))
            return false;
        PrintQueueEntries(context, true);
        PrintQueueEntries(context, false);
        const bool finished = target->Finish(!context.failed);
        if (finished && !context.failed)
            CommitPrintedEntries(context);
        m_error = target->ErrorMessage();
        return finished && !context.failed;
    }

    void UseTarget(Target target, const spooler::TestQueue* queue)
    {
        CPrint& print = GetPrintSettings();
        print.FilenameUse = FilenameSequential;
        print.FilenameNextNo = 1;
        switch (target) {
        case Target::Pdf:
            print.ToScript = PrintToPdf;
            print.FilenamePathPDF = m_root + QStringLiteral("/pdf");
            print.PDF_DPI = 30;
            break;
        case Target::Bitmaps:
            print.ToScript = PrintToBitmaps;
            print.FilenamePathBitmap = m_root + QStringLiteral("/bitmaps");
            print.BitmapFormat = BitmapTiff;
            print.FilenameExt = QStringLiteral("tif");
            print.BitmapDPI = 30;
            break;
        case Target::Plugin: {
            int code = -1;
            RunProgram(QStringLiteral(REGSVR_PATH), {QStringLiteral(SERVERS_DIR "/generic.so")}, &code);
            ASSERT_EQ(code, 0);
            const QString key = ProfileRootKey() + QStringLiteral("\\Print\\Rastrel\\") + GuidToString(CLSID_RastrelGeneric);
            RegistryKey bag(HKEY_CURRENT_USER, key, RegistryKey::Mode::Create);
            bag.writeString(QStringLiteral("Path"), m_root + QStringLiteral("/plugin"));
            bag.writeDword(QStringLiteral("DPI"), 30);
            bag.writeDword(QStringLiteral("Image Format"), 1);
            print.ToScript = PrintToPlugin;
            print.SetPluginInfo(RastrelPluginInfo(CLSID_RastrelGeneric));
            break;
        }
        case Target::Printer: {
            print.ToScript = PrintToPrinter;
            print.SetPrinter(PrinterSelection(queue->printer));
            break;
        }
        }
    }

    QString m_root, m_templates, m_error;
    std::unique_ptr<CTheDocument> m_doc;
    CObjectIDList m_entries;
};

TEST_P(StarterRoad, ANewUsersQueueFromOrdersPrintsEveryPage)
{
    const Target target = GetParam();
    spooler::TestQueue queue;
    if (target == Target::Printer) {
        queue = spooler::FindTestQueue();
        if (!queue.Valid()) {
            if (spooler::UnderCi())
                FAIL() << queue.reason.toStdString();
            GTEST_SKIP() << queue.reason.toStdString();
        }
    }
    ASSERT_NO_FATAL_FAILURE(InstallStarterSet());
    ASSERT_NO_FATAL_FAILURE(MakeJob());
    ASSERT_NO_FATAL_FAILURE(BuildQueue());
    const QString title = m_doc->GetTitle();
    ASSERT_NO_FATAL_FAILURE(UseTarget(target, &queue));
    int asked = 0;
    ScopedMessageBoxResponder answers([&asked](const QString&, const QString&, UINT) {
        ++asked;
        return IDNO;
    });
    ASSERT_TRUE(PrintQueue()) << m_error.toStdString();
    EXPECT_EQ(asked, 0) << "no page of the starter layouts is refused";
    for (const CObjectID& entry : m_entries)
        EXPECT_TRUE(m_doc->IsPackPagePrinted(entry));

    const int pages = m_entries.size();
    switch (target) {
    case Target::Pdf: {
        const QStringList files = FilesBelow(m_root + QStringLiteral("/pdf"), QStringLiteral("*.pdf"));
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(spooler::PdfPageSizes(files[0]).size(), size_t(pages));
        break;
    }
    case Target::Bitmaps:
    case Target::Plugin: {
        const QString folder = m_root + (target == Target::Bitmaps ? QStringLiteral("/bitmaps") : QStringLiteral("/plugin"));
        const QStringList files = FilesBelow(folder, QStringLiteral("*.tif"));
        ASSERT_EQ(files.size(), pages);
        for (const QString& file : files) {
            int code = -1;
            const QString info = RunProgram(QStringLiteral("tiffinfo"), {file}, &code);
            EXPECT_EQ(code, 0) << file.toStdString();
            EXPECT_TRUE(info.contains(QStringLiteral("Image Width"))) << file.toStdString();
        }
        EXPECT_TRUE(EmptyFoldersBelow(folder).isEmpty());
        break;
    }
    case Target::Printer: {
        const QStringList jobs = spooler::WaitForJobs(queue, title, 1);
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_EQ(spooler::PdfPageSizes(jobs[0]).size(), size_t(pages));
        break;
    }
    }
}

// A page whose layout is not in the template folders is reported with its entry, object and
// reason on every target; going on prints the rest, stopping prints nothing after it.
TEST_P(StarterRoad, APageWithoutItsLayoutIsReportedAndTheRunGoesOnOrStops)
{
    const Target target = GetParam();
    if (target == Target::Printer)
        GTEST_SKIP() << "the spooler's queue is checked by the road above";
    ASSERT_NO_FATAL_FAILURE(InstallStarterSet());
    ASSERT_NO_FATAL_FAILURE(MakeJob());
    ASSERT_NO_FATAL_FAILURE(BuildQueue());
    CPackPageRecord record;
    m_doc->GetPackPage(m_entries[1], record);
    record.Layout = QStringLiteral("Gone");
    m_doc->SetPackPageLayout(m_entries[1], record);
    ASSERT_NO_FATAL_FAILURE(UseTarget(target, nullptr));
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "go on" : "stop");
        for (const CObjectID& entry : m_entries)
            m_doc->SetPackPagePrinted(entry, false);
        QStringList texts;
        ScopedMessageBoxResponder answers([&](const QString&, const QString& text, UINT flags) {
            texts << text;
            EXPECT_EQ(flags & MB_TYPEMASK, MB_YESNO);
            return answer;
        });
        const bool printed = PrintQueue();
        ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
        const CTypedObjectID object(OT_SUBJECT, record.PageObject.key);
        const QString name = m_doc->GetObjectDisplayName(object);
        EXPECT_TRUE(texts[0].contains(name.isEmpty() ? object.key.Text() : name)) << texts[0].toStdString();
        EXPECT_FALSE(texts[0].contains(QStringLiteral("\": \""))) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(QStringLiteral("entry 2 of 16"))) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(QStringLiteral("its pack layout Gone is not in the template folders")))
            << texts[0].toStdString();
        EXPECT_FALSE(m_doc->IsPackPagePrinted(m_entries[1]));
        EXPECT_EQ(printed, answer == IDYES);
        EXPECT_EQ(m_doc->IsPackPagePrinted(m_entries.last()), answer == IDYES);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, StarterRoad, ::testing::Values(Target::Pdf, Target::Bitmaps, Target::Plugin, Target::Printer),
                         [](const ::testing::TestParamInfo<Target>& param) { return TargetName(param.param).toStdString(); });

} // namespace
