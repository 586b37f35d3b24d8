// Queue entry printing: the counting pass marks nothing, a run marks its entries printed only
// once its job is committed, and a failing entry leaves the run's entries unprinted.
#include "core/myexception.h"
#include "document/qwf/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/page.h"
#include "output/pages/renderdevice.h"
#include "output/printing/print.h"
#include "output/printto/printtopdf.h"
#include "output/printto/queueentryprinting.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/messagebox.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zorImage;

namespace {

const testenv::GlobalReset printResetQueueentryprinting([] { GetPrintSettings() = CPrint(); });

// A page that paints itself grey, or fails to render when asked to.
class EntryPage final : public CPage {
public:
    explicit EntryPage(bool fails) : m_fails(fails) {}
    DesignSize GetPageSize() override { return DesignSize{Inches, 2, 3, 0.0}; }
    bool IsValid() override { return true; }
    int GetCopies() override { return 1; }
    void Render(RenderDevice& device, int, RenderPageContext) override
    {
        if (m_fails)
            throw CMyException(E_FAIL, "the page cannot render");
        HDC dc = device.Dc();
        RECT box{};
        GetClipBox(dc, &box);
        HBRUSH brush = CreateSolidBrush(RGB(128, 128, 128));
        FillRect(dc, &box, brush);
        DeleteObject(brush);
    }

private:
    bool m_fails;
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

private:
    bool m_fails;
};

class QueueEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = testenv::NewFolder(QStringLiteral("queue"));
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        ASSERT_TRUE(m_doc.NewDocument(m_folder + QStringLiteral("/Queue.qwf"), 0, JobAttributes(), false));
        const CObjectID queue = m_doc.AddPackQueue(QStringLiteral("Prints"), QString());
        for (int i = 0; i < 3; ++i) {
            CPackPageRecord record(CPackPageRecord::ObjectPack, queue, CTypedObjectID(), CTypedKeyList(), {},
                                   CTypedObjectID(), 1 + i);
            m_entries.push_back(m_doc.AddToQueue(record));
        }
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

    // One batch of every entry through the PDF target: counted, then printed; the entry at
    // failing (-1: none) fails to render.
    bool Run(int failing, bool jobPerCopy = false, bool closeFails = false)
    {
        // A page that fails asks whether the run goes on: these runs stop there.
        ScopedMessageBoxResponder stop([](const QString&, const QString&, UINT) { return IDNO; });
        ClosingPdf target{DocumentPtr(&m_doc), closeFails};
        PrintRunContext context;
        context.jobPerCopy = jobPerCopy;
        context.document = DocumentPtr(&m_doc);
        context.target = &target;
        context.entries = m_entries;
        context.batchSize = int(m_entries.size());
        context.makePage = [this, failing](const PrintRunContext& run) {
            return std::make_shared<EntryPage>(m_printing && failing >= 0 && run.entryKey == m_entries[failing]);
        };
        if (!target.Start(nullptr, 6))
            return false;
        m_printing = false;
        PrintQueueEntries(context, true);
        EXPECT_FALSE(context.failed) << "the counting pass succeeds";
        for (const CObjectID& entry : m_entries)
            EXPECT_FALSE(m_doc.IsPackPagePrinted(entry)) << "counting marks nothing";
        EXPECT_TRUE(context.printedPending.isEmpty());
        // With a job per copy the job the command opened takes the first copy.
        m_printing = true;
        PrintQueueEntries(context, false);
        if (!jobPerCopy) {
            for (const CObjectID& entry : m_entries)
                EXPECT_FALSE(m_doc.IsPackPagePrinted(entry)) << "nothing is marked before the job is committed";
        }
        EXPECT_FALSE(m_doc.IsPackPagePrinted(m_entries.back())) << "the last entry's job is still open";
        const bool finished = target.Finish(!context.failed);
        if (finished && !context.failed)
            CommitPrintedEntries(context);
        m_file = target.LastFile();
        return finished && !context.failed;
    }

    QString m_folder, m_file;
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

} // namespace
