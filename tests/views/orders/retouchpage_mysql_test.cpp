// The retouch page on a database job of the private test server, beside a second workstation: a
// retouch that workstation holds is listed and is completed over its lock only once the user agrees.
#include "tests/sql/mysqltestenv.h"

#include "core/shellhelpers.h"
#include "document/createdocument.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "sql/mysql.h"
#include "views/controls/gridctrl.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/retouchpage.h"

#include <QAction>

namespace {

class RetouchPageOnADatabaseJob : public sqltest::SchemaTest {
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ConnectShared());
        OrdersOptions::Unbind();
        *OrdersOptions::Get().ordersFilter = 0;
        document = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Retouching"), 0, {}, false));
        job = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(document->Impl())->GetOpenJobID());
        responder = std::make_unique<ScopedMessageBoxResponder>([this](const QString&, const QString& text, UINT) {
            boxes << text;
            return answer;
        });
        ann = Retouch("ANN");
        bo = Retouch("BO");
        other = std::make_shared<sql::MySql>();
        ASSERT_TRUE(other->Connect(m_settings.host, m_settings.port, m_settings.user, m_settings.password, m_database));
        second = std::make_unique<CTheDocumentSQL>(nullptr, other);
        ASSERT_TRUE(second->OpenDocument(document->GetPathName(), 0));
        page = std::make_unique<CRetouchPage>(document);
        ASSERT_TRUE(page->CreatePage(&parent, 3));
        page->resize(600, 400);
        page->Refresh();
        page->SetActive(true);
    }
    void TearDown() override
    {
        page.reset();
        second.reset();
        responder.reset();
        document = DocumentPtr();
        OrdersOptions::Unbind();
        SchemaTest::TearDown();
    }
    // A subject flagged for retouching, without order: its retouch row's id.
    QByteArray Retouch(const char* key)
    {
        m_db->Query("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + job + ",'" + key + "')");
        const QByteArray subject = m_db->Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToQString().toLatin1();
        m_db->Query("INSERT INTO Retouches (SubjectID,IsPending,RetouchDate) VALUES (" + subject + ",1,NOW())");
        return m_db->Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToQString().toLatin1();
    }
    QString Column(const QByteArray& row, const char* column)
    {
        return m_db->Query(QByteArray("SELECT ") + column + " FROM Retouches WHERE RetouchID=" + row)->GetSingleValue().ToQString();
    }
    int RetouchRows() const { return page->Grid()->GetRowCount() - 2; }
    void CompleteEverything()
    {
        page->Grid()->SelectRow(1, true);
        ASSERT_TRUE(page->OnCommand(OrdersCmd::RetouchingCompleted));
    }

    DocumentPtr document;
    QByteArray job, ann, bo;
    std::shared_ptr<sql::MySql> other;
    std::unique_ptr<CTheDocumentSQL> second;
    QWidget parent;
    std::unique_ptr<CRetouchPage> page;
    std::unique_ptr<ScopedMessageBoxResponder> responder;
    QStringList boxes;
    int answer = IDNO;
};

} // namespace

TEST_F(RetouchPageOnADatabaseJob, AnotherWorkstationsLockIsForcedOnlyWhenTheUserAgrees)
{
    const QString code = second->LockRetouch(CObjectID(QString::fromLatin1(bo)), QStringLiteral("bob@two"), false);
    ASSERT_EQ(code.size(), 8);
    page->Refresh();
    EXPECT_EQ(RetouchRows(), 2) << "the locked retouch is listed";

    answer = IDNO;
    CompleteEverything();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("bob@two"))) << qPrintable(boxes[0]);
    const QString me = GetUserAtComputer();
    EXPECT_EQ(Column(ann, "Status"), QStringLiteral("-1")) << "the open retouch is completed at once";
    EXPECT_EQ(Column(ann, "CompletedBy"), me);
    EXPECT_EQ(Column(bo, "Status"), QStringLiteral("1")) << "refused: the lock stays";
    EXPECT_EQ(Column(bo, "LockedBy"), QStringLiteral("bob@two"));
    EXPECT_EQ(RetouchRows(), 1) << "the completed one leaves the list";

    answer = IDYES;
    CompleteEverything();
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(Column(bo, "Status"), QStringLiteral("-1"));
    EXPECT_EQ(Column(bo, "CompletedBy"), me + QStringLiteral(" (forced over bob@two)")) << "the forcing is kept";
    EXPECT_FALSE(second->ReleaseRetouch(CObjectID(QString::fromLatin1(bo)), code, false)) << "the old code is void";
    EXPECT_EQ(page->Grid()->GetRowCount(), 1) << "nothing left to list";

    // Shown with the completed ones, both come back in grey.
    *OrdersOptions::Get().ordersShowCompleted = true;
    page->Refresh();
    ASSERT_EQ(RetouchRows(), 2);
    for (int row = 2; row < page->Grid()->GetRowCount(); ++row)
        EXPECT_EQ(page->Grid()->GetItemFgColour(row, 1), COLORREF(0x00808080));
    QAction action;
    page->Grid()->SelectAll(false);
    page->OnUpdateCommand(OrdersCmd::RetouchingCompleted, &action);
    EXPECT_FALSE(action.isEnabled());
}
