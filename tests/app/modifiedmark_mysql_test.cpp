// The caption's unsaved-changes mark after each kind of edit, on a job file (the next save writes
// the edit) and on a database job (every edit is stored as it is made, so there is never a mark).
#include "tests/app/appfixture.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/bothbackendstest.h"
#include "tests/support/testenv.h"

#include "app/corvelapp.h"
#include "app/mainframe.h"
#include "app/options.h"
#include "document/createdocument.h"
#include "document/imageimport.h"
#include "document/packages.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/preorderitem.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "zorimage/engine.h"

#include <QImage>
#include <functional>
#include <memory>

namespace {

// The job's one picture, imported by the fixture.
CObjectID g_image;

// One kind of edit. The make function applies it, and made reads the result back through the
// document instead of remembering anything, so the same check serves right after the edit and
// again once the job file has been reopened.
struct Edit {
    const char* name;
    std::function<void(CTheDocument&, const CObjectID& subject)> make;
    std::function<bool(CTheDocument&, const CObjectID& subject)> made;
};

// The edits run in this order on one document and pile up. The order entry names package P9, which
// the entry before it adds, so keep those two in sequence. The lambdas read g_image when they are
// called, which is after the fixture has set it.
const Edit kEdits[] = {
    {"job tags", [](CTheDocument& doc, const CObjectID&) { doc.SetJobTags(TextSet{QStringLiteral("tagged")}); },
     [](CTheDocument& doc, const CObjectID&) { return doc.GetJobTags() == TextSet{QStringLiteral("tagged")}; }},
    {"match",
     [](CTheDocument& doc, const CObjectID& subject) { doc.MatchImagesToSubject(doc.GetMatchTableKey(g_image), subject); },
     [](CTheDocument& doc, const CObjectID& subject) {
         const CObjectID entry = doc.GetMatchTableKey(g_image);
         return doc.IsMatchedToSubject(entry) && doc.GetMatchSubject(entry) == subject;
     }},
    {"new package",
     [](CTheDocument& doc, const CObjectID&) {
         // The current list is read, extended and handed back whole, so the packages already in
         // the job stay in it.
         CPackages packages;
         doc.GetPackages(packages);
         packages.AddPackage(QStringLiteral("P9"), QStringLiteral("Pack nine"), COleCurrency());
         doc.ResetPackages(packages);
     },
     [](CTheDocument& doc, const CObjectID&) {
         CPackages packages;
         doc.GetPackages(packages);
         return packages.HasCode(QStringLiteral("P9"));
     }},
    {"order entry",
     [](CTheDocument& doc, const CObjectID& subject) {
         doc.AddPreOrder(CTypedObjectID(OT_SUBJECT, subject), CPreOrderItems{CPreOrderItem(QString(), QStringLiteral("P9"), QString(), 2)},
                         CObjectID(), CObjectID());
     },
     [](CTheDocument& doc, const CObjectID& subject) {
         CPreOrderEntries entries;
         doc.GetPreOrderItems(CTypedObjectID(OT_SUBJECT, subject), entries);
         return !entries.empty();
     }},
};

// Gives the test instances readable suffixes. They must differ from each other and hold only
// characters GoogleTest accepts in a name.
std::string EditName(const testing::TestParamInfo<testenv::BackEnd>& info)
{
    return info.param.type == BackEndJobFile ? "JobFile" : "DatabaseJob";
}

// Prepares one job with a subject S1 and an imported picture, saved and shown in a main frame, for
// whichever back end the parameter selects. Message boxes are answered No and their texts
// collected, so a test can require that none came up.
class ModifiedMark : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        // A skip or fatal failure in the base class returns only from the base's SetUp, so it has
        // to be asked for here before its document and folder are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        folder = m_dir.path();
        responder = std::make_unique<ScopedMessageBoxResponder>([this](const QString&, const QString& text, UINT) {
            boxes << text;
            return IDNO;
        });
        // The option is set before the document is made: 0 for a database job, 1 for a job file.
        DocumentJobTypesOption() = Database() ? 0 : 1;
        m_document = MakeDocument(GetParam());
        if (Database()) {
            ASSERT_TRUE(m_document->NewDocument(QStringLiteral("SQL:Marks"), 0, {}, false));
        } else {
            ASSERT_TRUE(apptest_MakeJob(folder + QStringLiteral("/Marks.qwf")));
        }
        subject = m_document->CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S1"));
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = folder + QStringLiteral("/pic_0001.jpg");
        ASSERT_TRUE(picture.save(path, "JPG"));
        const CObjectIDList images = ImportImageFiles(*m_document, {path}, false);
        ASSERT_EQ(images.size(), 1);
        g_image = images.front();
        // The subject and the picture are edits too. Saving them here lets a job file start each
        // test without a mark.
        Save();
        frame = std::make_unique<CMainFrame_Item>(m_document);
        ASSERT_TRUE(frame->Create());
        frame->show();
    }
    void TearDown() override
    {
        // The frame goes first, while the document it shows is still open. After a skipped SetUp
        // the pointer is null and the reset does nothing.
        frame.reset();
        // A job closes while its questions are still answered.
        BothBackEndsTest::TearDown();
        responder.reset();
    }
    bool apptest_MakeJob(const QString& path)
    {
        // The document starts without a name. SaveDocumentAs then asks for one, and the modal
        // answer supplies the path, so the answer must exist before that call.
        if (!m_document->NewDocument(QString(), 0, JobAttributes(), false))
            return false;
        jobfiletest::ModalAnswer answer(path);
        return m_document->SaveDocumentAs();
    }
    // Does nothing for a database job, whose edits are already stored. A failed save is reported
    // as fatal, but the ASSERT leaves only this method and the calling test runs on.
    void Save()
    {
        if (GetParam() == BackEndJobFile) {
            ASSERT_TRUE(m_document->SaveDocument());
        }
    }
    // Runs one idle pass before reading the title, so that a caption refreshed in idle time is
    // current when it is compared.
    QString Caption()
    {
        theApp.OnIdle(0);
        return frame->windowTitle();
    }

    QString folder;
    CObjectID subject;
    std::unique_ptr<CMainFrame_Item> frame;
    // Declared before the responder, whose callback appends to it, so the list outlives the
    // callback when the members are destroyed in reverse order.
    QStringList boxes;
    std::unique_ptr<ScopedMessageBoxResponder> responder;
};

// For a job file a caption X must become X * after the edit and X again after the save; for a
// database job it stays X throughout. The caption taken at the start is the reference for every
// edit.
TEST_P(ModifiedMark, FollowsEachKindOfEdit)
{
    const bool jobFile = GetParam() == BackEndJobFile;
    const QString saved = Caption();
    ASSERT_FALSE(saved.endsWith(QLatin1String(" *"))) << saved.toStdString();
    for (const Edit& edit : kEdits) {
        SCOPED_TRACE(edit.name);
        EXPECT_EQ(Caption(), saved);
        // An exception fails this edit alone, and the loop goes on with the next one.
        try {
            edit.make(*m_document, subject);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the edit throws: " << e.what();
            continue;
        }
        EXPECT_TRUE(edit.made(*m_document, subject));
        EXPECT_EQ(m_document->IsModified(), jobFile);
        EXPECT_EQ(Caption(), jobFile ? saved + QStringLiteral(" *") : saved);
        Save();
        EXPECT_EQ(Caption(), saved);
        if (jobFile) {
            // What the mark promised is in the file.
            ASSERT_TRUE(m_document->ReopenDocument(OpenToWork));
            // The document has just been read again from its file, so this finds the edit only if
            // the save wrote it.
            EXPECT_TRUE(edit.made(*m_document, subject));
            EXPECT_FALSE(m_document->IsModified());
        }
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
}

// Entering a mode keeps the mark the job has, and an edit made there raises it again after a save.
TEST_P(ModifiedMark, SurvivesEachModeSwitch)
{
    const bool jobFile = GetParam() == BackEndJobFile;
    const QString saved = Caption();
    const QString marked = jobFile ? saved + QStringLiteral(" *") : saved;
    // Every mode but the designer, whose caption names the design it shows.
    const int modes[] = {2, 3, 4, 5, 6, 7, 9, 1, 3};
    // The counter makes each tag new, from tag 1 to tag 18 with two edits in each of nine passes.
    // Repeating a tag would leave the job tags as they were, and there would be nothing to mark.
    int edits = 0;
    const auto edit = [&] { m_document->SetJobTags(TextSet{QStringLiteral("tag %1").arg(++edits)}); };
    // A known starting mode makes the first pass a real switch, from 1 to 2.
    ASSERT_TRUE(frame->SetMode(1));
    for (const int mode : modes) {
        SCOPED_TRACE(mode);
        // Each pass makes an edit before the switch, to see the mark carried over, and another
        // after the save, to see it raised from within the new mode. The closing save gives the
        // next pass an unmarked caption.
        edit();
        ASSERT_EQ(Caption(), marked);
        ASSERT_TRUE(frame->SetMode(mode));
        EXPECT_EQ(Caption(), marked);
        Save();
        EXPECT_EQ(Caption(), saved);
        edit();
        EXPECT_EQ(Caption(), marked);
        Save();
        EXPECT_EQ(Caption(), saved);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, ModifiedMark, testenv::BothBackEndsTest::BackEnds(testenv::BothBackEndsTest::Printed::Numbers),
                         EditName);

} // namespace
