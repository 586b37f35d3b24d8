// Queue entry printing: the counting pass marks nothing, a run marks its entries printed only
// once its job is committed, and a failing entry leaves the run's entries unprinted.
#include "core/myexception.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/page.h"
#include "output/pages/pageoptions.h"
#include "output/pages/renderdevice.h"
#include "output/printing/print.h"
#include "output/printing/printprogress.h"
#include "output/printto/printtopdf.h"
#include "output/printto/queueentryprinting.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/messagebox.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"
#include "tests/output/printto/fillclipbox.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zorImage;

namespace {

const testenv::GlobalReset printResetQueueentryprinting([] { GetPrintSettings() = CPrint(); });

// A page that paints itself grey, or fails to render when asked to, or cannot be made at all.
class EntryPage final : public CPage {
public:
    explicit EntryPage(bool fails, bool valid = true) : m_fails(fails), m_valid(valid) {}
    DesignSize GetPageSize() override { return DesignSize{Inches, 2, 3, 0.0}; }
    bool IsValid() override { return m_valid; }
    int GetCopies() override { return 1; }
    void Render(RenderDevice& device, int, RenderPageContext) override
    {
        if (m_fails)
            throw CMyException(E_FAIL, "the page cannot render");
        FillClipBox(device, RGB(128, 128, 128));
    }

private:
    bool m_fails;
    bool m_valid;
};

// The PDF target whose output, when told to, cannot be closed: the file is given up.
class ClosingPdf final : public CPrintToPdf {
public:
    ClosingPdf(const DocumentPtr& document, bool fails) : CPrintToPdf(document), m_fails(fails) {}
    bool CloseOutput(PrintProgress* progress, bool success) override
    {
        if (!m_fails)
            return CPrintToPdf::CloseOutput(progress, success);
        CPrintToPdf::CloseOutput(progress, false);
        return false;
    }
    bool BeginEntry(CInfoSource* source) override
    {
        ++beginEntries;
        return CPrintToPdf::BeginEntry(source);
    }
    bool PrintPage(PrintProgress* progress, CPage& page, CPrintToCounts* counter, bool countOnly, int copies,
                   int index) override
    {
        if (!countOnly)
            indexes.push_back(index);
        return CPrintToPdf::PrintPage(progress, page, counter, countOnly, copies, index);
    }
    int beginEntries = 0;
    std::vector<int> indexes;

private:
    bool m_fails;
};

// Notes the size of every preview the run asks for.
class PreviewSizes final : public PrintProgress {
public:
    void SetPageText(const QString&) override {}
    void SetFileText(const QString&) override {}
    void SetProgress(int) override {}
    void ShowPage(CPage&, const DesignSize& size) override { sizes.push_back(size); }
    std::vector<DesignSize> sizes;
};

class QueueEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = testenv::NewFolder(QStringLiteral("queue"));
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        ASSERT_TRUE(m_doc.NewDocument(m_folder + QStringLiteral("/Queue.qwf"), 0, JobAttributes(), false));
        m_queue = m_doc.AddPackQueue(QStringLiteral("Prints"), QString());
        AddEntries(CTypedObjectID());
        const QString profile = QDir(m_folder).filePath(QStringLiteral("pdf.icc"));
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testicc::PrinterProfile(2.2, 0.64));
        file.close();
        CPrint& print = GetPrintSettings();
        print.ToScript = PrintToPdf;
        print.IcmProfilePDF = profile;
        print.FilenamePathPDF = QDir(m_folder).filePath(QStringLiteral("pdf"));
        print.PDF_DPI = 50;
    }

    // Three entries of the object with 1, 2 and 3 copies: the run's entries from now on.
    void AddEntries(const CTypedObjectID& object)
    {
        m_entries.clear();
        for (int i = 0; i < 3; ++i) {
            CPackPageRecord record(CPackPageRecord::ObjectPack, m_queue, object, CTypedKeyList(), {}, object, 1 + i);
            m_entries.push_back(m_doc.AddToQueue(record));
        }
    }

    // One batch of every entry through the PDF target: counted, then printed; the entry at
    // failing (-1: none) fails to render.
    bool Run(int failing, bool jobPerCopy = false, bool closeFails = false,
             const std::function<void(PrintRunContext&)>& setup = nullptr)
    {
        // Every box is noted and answered with m_answer.
        ScopedMessageBoxResponder answer([this](const QString&, const QString& text, UINT) {
            m_asked << text;
            return m_answer;
        });
        ClosingPdf target{DocumentPtr(&m_doc), closeFails};
        PrintRunContext context;
        context.jobPerCopy = jobPerCopy;
        context.document = DocumentPtr(&m_doc);
        context.target = &target;
        context.entries = m_entries;
        context.batchSize = int(m_entries.size());
        context.makePage = [this, failing](const PrintRunContext& run) {
            return std::make_shared<EntryPage>(m_printing && failing >= 0 && run.entryKey == m_entries[failing],
                                               m_refused < 0 || run.entryKey != m_entries[m_refused]);
        };
        if (setup)
            setup(context);
        if (!target.Start(nullptr, 6))
            return false;
        m_printing = false;
        // As the print command does, the printing pass starts from where the counting pass did.
        const auto setBreaks = context.setBreaks;
        const CObjectID lastEntryKey = context.lastEntryKey;
        const CTypedObjectID lastObject = context.lastObject;
        PrintQueueEntries(context, true);
        context.setBreaks = setBreaks;
        context.lastEntryKey = lastEntryKey;
        context.lastObject = lastObject;
        EXPECT_FALSE(context.failed) << "the counting pass succeeds";
        for (const CObjectID& entry : m_entries)
            EXPECT_FALSE(m_doc.IsPackPagePrinted(entry)) << "counting marks nothing";
        EXPECT_TRUE(context.printedPending.isEmpty());
        // With a job per copy the job the command opened takes the first copy.
        m_printing = true;
        target.indexes.clear();
        target.beginEntries = 0;
        PrintQueueEntries(context, false);
        m_indexes = target.indexes;
        m_beginEntries = target.beginEntries;
        if (!jobPerCopy) {
            for (const CObjectID& entry : m_entries)
                EXPECT_FALSE(m_doc.IsPackPagePrinted(entry)) << "nothing is marked before the job is committed";
        }
        EXPECT_FALSE(m_doc.IsPackPagePrinted(m_entries.back())) << "the last entry's job is still open";
        const bool finished = target.Finish(!context.failed);
        if (finished && !context.failed)
            CommitPrintedEntries(context);
        m_file = target.LastFile();
        m_errorRecorded = target.HasError();
        m_errorCode = target.GetErrorCode();
        return finished && !context.failed;
    }

    QString m_folder, m_file;
    CObjectID m_queue;
    // The answer to every box, the texts shown, and what the target saw and kept.
    int m_answer = IDNO;
    QStringList m_asked;
    int m_refused = -1;
    std::vector<int> m_indexes;
    int m_beginEntries = 0;
    bool m_errorRecorded = false;
    HRESULT m_errorCode = S_OK;
    bool m_printing = false;
    CTheDocument m_doc{2};
    QList<CObjectID> m_entries;
};

TEST_F(QueueEntries, ARunMarksItsEntriesOnceTheFileIsWritten)
{
    ASSERT_TRUE(Run(-1));
    for (const CObjectID& entry : m_entries)
        EXPECT_TRUE(m_doc.IsPackPagePrinted(entry));
    EXPECT_TRUE(QFile::exists(m_file));
}

TEST_F(QueueEntries, AFailingEntryLeavesTheRunUnprinted)
{
    EXPECT_FALSE(Run(1));
    for (const CObjectID& entry : m_entries)
        EXPECT_FALSE(m_doc.IsPackPagePrinted(entry)) << "the PDF was removed: no entry printed";
    EXPECT_TRUE(QDir(QDir(m_folder).filePath(QStringLiteral("pdf"))).entryList(QDir::Files).isEmpty());
}

TEST_F(QueueEntries, AJobPerCopyMarksTheEntriesOfEveryJobThatClosed)
{
    // Entry copies 1, 2 and 3: a file per copy; the third entry fails in its first copy.
    EXPECT_FALSE(Run(2, true));
    EXPECT_TRUE(m_doc.IsPackPagePrinted(m_entries[0]));
    EXPECT_TRUE(m_doc.IsPackPagePrinted(m_entries[1]));
    EXPECT_FALSE(m_doc.IsPackPagePrinted(m_entries[2]));
    const QStringList files = QDir(QDir(m_folder).filePath(QStringLiteral("pdf"))).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 3) << "one copy of the first entry, two of the second: " << files.join(' ').toStdString();
}

TEST_F(QueueEntries, AJobWhoseOutputCannotBeClosedMarksNothing)
{
    EXPECT_FALSE(Run(-1, false, true));
    for (const CObjectID& entry : m_entries)
        EXPECT_FALSE(m_doc.IsPackPagePrinted(entry));
    EXPECT_TRUE(QDir(QDir(m_folder).filePath(QStringLiteral("pdf"))).entryList(QDir::Files).isEmpty());
}

// A target that fails a page fails the run: nobody is asked whether it goes on, the entries after
// it do not print, and the first error stays for the error box at the end.
TEST_F(QueueEntries, AFailingTargetFailsTheRunWithoutAskingAndKeepsItsError)
{
    m_answer = IDYES;
    EXPECT_FALSE(Run(0));
    EXPECT_TRUE(m_asked.isEmpty()) << m_asked.join('|').toStdString();
    EXPECT_EQ(m_indexes.size(), 1u) << "nothing prints after the failing page";
    EXPECT_TRUE(m_errorRecorded);
    EXPECT_EQ(m_errorCode, E_FAIL);
}

// A page that cannot be made is asked about once per entry, also when every copy is rendered on
// its own; the entries after it print when the user goes on.
TEST_F(QueueEntries, ARefusedPageIsAskedAboutOncePerEntry)
{
    m_answer = IDYES;
    m_refused = 2; // three copies
    GetPrintSettings().ToFileRerender = true;
    EXPECT_TRUE(Run(-1));
    EXPECT_EQ(m_asked.size(), 1) << m_asked.join('|').toStdString();
    EXPECT_TRUE(m_doc.IsPackPagePrinted(m_entries[0]));
    EXPECT_TRUE(m_doc.IsPackPagePrinted(m_entries[1]));
    EXPECT_FALSE(m_doc.IsPackPagePrinted(m_entries[2]));
    EXPECT_EQ(m_indexes.size(), 3u) << "one copy of the first entry, two of the second";
}

// A refused page still takes its place in its subject's set: the pages after it are numbered as
// if it had printed, and the set it begins is begun.
TEST_F(QueueEntries, ARefusedPageKeepsTheSetNumbering)
{
    m_answer = IDYES;
    m_refused = 0;
    GetPrintSettings().SetPrintPreak = 2;
    const CTypedObjectID subject(OT_SUBJECT, CObjectID(QStringLiteral("S1")));
    AddEntries(subject);
    EXPECT_TRUE(Run(-1, false, false, [&](PrintRunContext& context) {
        context.setBreaks[ComparePrintObjectKeys::Key(subject.type, subject.key, QString())] = 3;
    }));
    EXPECT_EQ(m_asked.size(), 1);
    EXPECT_EQ(m_indexes, (std::vector<int>{1, -1})) << "the refused first page took the index 2";
    EXPECT_EQ(m_beginEntries, 1) << "the set begins at the refused page";
}

// The preview of every pack page is drawn at the options' view size in inches, whatever the
// page's own size (the pages here are 2 by 3 inches).
TEST_F(QueueEntries, ThePreviewIsDrawnAtTheViewSize)
{
    const PageOptions saved = GetPageOptions();
    const struct {
        float width, height;
        double shownWidth, shownHeight;
    } cases[] = {{4, 5, 4, 5}, {11, 8.5f, 11, 8.5}, {0, -1, 11, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        GetPageOptions().viewSizeWidth = c.width;
        GetPageOptions().viewSizeHeight = c.height;
        AddEntries(CTypedObjectID());
        PreviewSizes progress;
        ASSERT_TRUE(Run(-1, false, false, [&](PrintRunContext& context) { context.progress = &progress; }));
        ASSERT_EQ(progress.sizes.size(), 3u) << "one preview per entry, none while counting";
        for (const DesignSize& size : progress.sizes) {
            EXPECT_EQ(size.units, int(Inches));
            EXPECT_DOUBLE_EQ(size.width, c.shownWidth);
            EXPECT_DOUBLE_EQ(size.height, c.shownHeight);
            EXPECT_EQ(size.rotation, 0.0);
        }
    }
    GetPageOptions() = saved;
}

} // namespace
