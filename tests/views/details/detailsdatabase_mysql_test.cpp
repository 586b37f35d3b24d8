// The Details mode's database-only commands and the other details view on a database job of the
// private test server: the raw-order commands' questions and the orders filter they follow, and
// edits of a folder's details, tags and online flags reaching the job's rows.
#include "tests/support/bothbackendstest.h"

#include "core/programevents.h"
#include "document/createdocument.h"
#include "document/fieldtexts.h"
#include "document/thedocument.h"
#include "model/folderslist.h"
#include "platform/ui/messagebox.h"
#include "views/controls/gridctrl.h"
#include "views/details/detailscommands.h"
#include "views/details/detailsdataview.h"
#include "views/details/detailsoptions.h"
#include "views/details/otherdetailsview.h"

#include <QAction>

namespace {

// Runs the details views against a job held in the database back end. The fixture makes the job,
// and a message box responder notes each box's text and returns the answer a test has chosen. The
// tests send commands and finished grid edits to the views, then read the noted questions or the
// document. The program event source is replaced before the document is made and put back after
// the document is released, so that order has to stay.
class DetailsOnADatabaseJob : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        previousProgramEvents = SetProgramEventSource(&programEvents);
        // Tells TearDown that the source was replaced; a skipped set-up returns before this, and a
        // null previous source could not show the difference.
        programEventsSet = true;
        document = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Details"), 0, {}, false));
        // The callback reads answer as each box comes up, so a test can change it between two
        // commands.
        responder = std::make_unique<ScopedMessageBoxResponder>([this](const QString&, const QString& text, UINT) {
            boxes << text;
            return answer;
        });
        DetailsOptions::Unbind();
    }
    void TearDown() override
    {
        responder.reset();
        // The raw-order test binds pointers to its own locals, which are gone by now.
        DetailsOptions::Unbind();
        document = DocumentPtr();
        if (programEventsSet)
            SetProgramEventSource(previousProgramEvents);
        DatabaseJobTest::TearDown();
    }

    EventSource programEvents;
    EventSource* previousProgramEvents = nullptr;
    bool programEventsSet = false;
    DocumentPtr document;
    std::unique_ptr<ScopedMessageBoxResponder> responder;
    QStringList boxes;
    // IDNO declines a question that a test did not prepare for.
    int answer = IDNO;
};

} // namespace

TEST_F(DetailsOnADatabaseJob, RawOrderCommandsAskFirstAndFollowTheOrdersFilter)
{
    CDetailsDataView view(document);
    ASSERT_TRUE(view.Create());
    // No orders filter is bound yet, and both commands must be enabled all the same.
    for (UINT id : {DetailsCmd::ProcessRawOrders, DetailsCmd::UnprocessRawOrders}) {
        QAction action(nullptr);
        ASSERT_TRUE(view.OnUpdateCommand(id, &action));
        EXPECT_TRUE(action.isEnabled()) << id;
    }
    answer = IDNO;
    ASSERT_TRUE(view.OnCmdMsg(DetailsCmd::ProcessRawOrders));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Do you want to build pack queues now?")});
    const struct {
        const char* name;
        int filter;
        int answer;
    } cases[] = {
        {"all orders, confirmed", 0, IDYES},
        {"paper orders, refused", 1, IDNO},
        {"an order set, confirmed", 2, IDYES},
        {"online orders: asked, then nothing", 3, IDYES},
    };
    // Bound by address: assigning to filter in the loop changes what the command sees without
    // binding again.
    int filter = 0;
    QString set;
    DetailsOptions::Bind(DetailsOptions{nullptr, &filter, &set});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        filter = c.filter;
        answer = c.answer;
        ASSERT_TRUE(view.OnCmdMsg(DetailsCmd::UnprocessRawOrders));
        // Only the question: a failure would have been reported in a box of its own.
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Are you really sure you want to unprocess raw orders?")});
    }
}

TEST_F(DetailsOnADatabaseJob, TheOtherDetailsViewEditsAFoldersRows)
{
    CDetailsFields fields;
    CDetailsField teacher;
    teacher.id = CObjectID("T");
    teacher.name = QStringLiteral("Teacher");
    fields.Add(teacher);
    document->SetFolderDetailFields(fields);
    const CObjectID room = document->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    document->SetFolderExcludeOnline(room, ExcludeOnlineEverything);
    COtherDetailsView view(document);
    view.ShowFolderDetails(room);
    // With the one Teacher field the online row is row 3; row 1 holds the folder's key.
    ASSERT_EQ(view.OnlineRow(), 3);
    EXPECT_EQ(view.Grid()->GetItemText(1, 2), document->GetFolderKey(room));
    EXPECT_EQ(view.Grid()->GetItemText(view.OnlineRow(), 2), QStringLiteral("-Everything "));
    // Hands the grid a finished edit of the value column, without opening an editor.
    const auto type = [&](int row, const QString& text) {
        GridItem result;
        result.row = row;
        result.col = 2;
        result.mask = GVIF_TEXT;
        result.strText = text;
        view.Grid()->OnEndInPlaceEdit(result);
    };
    type(view.FirstFieldRow(), QStringLiteral("Mrs Gray"));
    // The text is split at the semicolons into a set, so "b;a;a" comes back as a and b, the
    // repeated tag once.
    type(view.TagsRow(), QStringLiteral("b;a;a"));
    // The database gives the field its own id.
    ASSERT_EQ(document->GetFolderDetailFields().GetCount(), 1);
    const CObjectID field = document->GetFolderDetailFields().GetAt(0).id;
    EXPECT_EQ(VariantToText(document->GetFolderDetails(room).GetValue(field)), QStringLiteral("Mrs Gray"));
    EXPECT_EQ(document->GetFolderTags(room), (TextSet{QStringLiteral("a"), QStringLiteral("b")}));
    view.ShowJobDetails();
    EXPECT_EQ(view.Grid()->GetItemText(1, 2), document->GetJobKey());
    // The job's own details have no online row, which -1 stands for.
    EXPECT_EQ(view.OnlineRow(), -1);
}
