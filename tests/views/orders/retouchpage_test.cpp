// The retouch page over a real job file: the group without order, the refresh rules, completing
// and the command's state.
#include "views/orders/retouchpage.h"

#include "document/imageimport.h"
#include "document/thedocument.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/gridctrl.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersoptions.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kJobFile = 2;

struct RetouchJob {
    CTheDocument doc{kJobFile};
    std::unique_ptr<CRetouchPage> page;
    QWidget parent;
    CObjectID room, ann, bo;

    RetouchJob()
    {
        OrdersOptions::Unbind();
        const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/retouch.qwf");
        QFile::remove(path);
        page = std::make_unique<CRetouchPage>(DocumentPtr(&doc));
        EXPECT_TRUE(page->CreatePage(&parent, 3));
        page->resize(600, 400);
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        room = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString());
        ann = doc.CreateSubject(room, QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1"));
        bo = doc.CreateSubject(room, QStringLiteral("Bo"), CDetailsValues(), QStringLiteral("S2"));
    }
    ~RetouchJob()
    {
        page.reset();
        doc.CloseDocument();
        OrdersOptions::Unbind();
    }
    QStringList Rows() const
    {
        QStringList rows;
        CGridCtrl* grid = page->Grid();
        for (int row = 1; row < grid->GetRowCount(); ++row)
            rows << grid->GetItemText(row, 1) + QLatin1Char('|') + grid->GetItemText(row, 2);
        return rows;
    }
};

} // namespace

TEST(RetouchPage, PendingSubjectsFormTheGroupWithoutOrder)
{
    RetouchJob job;
    *OrdersOptions::Get().ordersFilter = 0;
    EXPECT_TRUE(job.Rows().isEmpty());
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.ann), true, 0);
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.bo), true, 0);
    const QString annName = job.doc.GetObjectDisplayName(CTypedObjectID(OT_SUBJECT, job.ann));
    const QString boName = job.doc.GetObjectDisplayName(CTypedObjectID(OT_SUBJECT, job.bo));
    // Each record of the job file gets a row of its own, under the one group.
    EXPECT_EQ(job.Rows(), (QStringList{QStringLiteral("/%R+|"), QStringLiteral("..|") + annName,
                                       QStringLiteral("..|") + boName}));
    ASSERT_EQ(job.page->GetGroups().size(), 1u);
    EXPECT_EQ(job.page->GetGroups().begin()->second.ids.size(), 2u);

    // Another filter hides the retouches without order.
    *OrdersOptions::Get().ordersFilter = 2;
    job.page->Refresh();
    EXPECT_TRUE(job.Rows().isEmpty());
    *OrdersOptions::Get().ordersFilter = 1;
    job.page->Refresh();
    EXPECT_EQ(job.Rows().size(), 3);
}

TEST(RetouchPage, ARefreshKeepsTheSelectionOfUnchangedRows)
{
    RetouchJob job;
    *OrdersOptions::Get().ordersFilter = 0;
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.ann), true, 0);
    job.page->Grid()->SelectRow(2, true);
    const QString selected = job.page->RowKey(2);
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.bo), true, 0);
    bool still = false;
    for (int row : job.page->Grid()->GetSelectedRows())
        still = still || job.page->RowKey(row) == selected;
    EXPECT_TRUE(still);
    QString order, id;
    CRetouchPage::SplitRowKey(QStringLiteral("O1:R:7"), order, id);
    EXPECT_EQ(order, QStringLiteral("O1"));
    EXPECT_EQ(id, QStringLiteral("R:7"));
}

TEST(RetouchPage, CompletingAnOrderRowCompletesItsRetouches)
{
    RetouchJob job;
    *OrdersOptions::Get().ordersFilter = 0;
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.ann), true, 0);
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.bo), true, 0);
    job.page->SetActive(true);
    QAction action;
    EXPECT_TRUE(job.page->OnUpdateCommand(OrdersCmd::RetouchingCompleted, &action));
    EXPECT_FALSE(action.isEnabled()) << "nothing selected";
    job.page->Grid()->SelectRow(1, true);
    job.page->OnUpdateCommand(OrdersCmd::RetouchingCompleted, &action);
    EXPECT_TRUE(action.isEnabled());
    EXPECT_TRUE(job.page->OnCommand(OrdersCmd::RetouchingCompleted));
    EXPECT_FALSE(job.doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, job.ann)));
    EXPECT_FALSE(job.doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, job.bo)));
    EXPECT_TRUE(job.Rows().isEmpty());
    EXPECT_TRUE(job.page->Grid()->GetSelectedRows().empty());
    job.page->SetActive(false);
    EXPECT_FALSE(job.page->OnUpdateCommand(OrdersCmd::RetouchingCompleted, &action));
}

TEST(RetouchPage, ClosingTheJobEmptiesTheList)
{
    RetouchJob job;
    *OrdersOptions::Get().ordersFilter = 0;
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.ann), true, 0);
    EXPECT_EQ(job.Rows().size(), 2);
    job.doc.CloseDocument();
    EXPECT_EQ(job.page->Grid()->GetRowCount(), 1) << "the header row stays";
    EXPECT_TRUE(job.page->GetGroups().empty());
}

TEST(RetouchPage, TheStripShowsTheImagesOfTheSelectedRetouchesAndKeepsClicks)
{
    zorImage::RegisterEngineClasses();
    RetouchJob job;
    *OrdersOptions::Get().ordersFilter = 0;
    const QString pictures = testenv::NewFolder(QStringLiteral("pictures-retouch"));
    QList<CObjectID> images;
    for (int n = 1; n <= 2; ++n) {
        const QString path = pictures + QStringLiteral("/img_%1.jpg").arg(n);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(n * 60, 200, 150));
        ASSERT_TRUE(picture.save(path, "JPG"));
        images << ImportImageFile(job.doc, path, true);
        job.doc.MatchImageToSubject(n, job.ann);
    }
    ASSERT_EQ(job.doc.GetObjectImages(CTypedObjectID(OT_SUBJECT, job.ann)).size(), 2);
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.ann), true, 0);
    // Without an order using them, the subject's first image is marked.
    EXPECT_EQ(job.page->MarkedImages().size(), 1u);
    job.page->SetActive(true);
    job.page->Grid()->SelectRow(2, true);
    job.page->OnRetouchSelChanged();
    COwnerCellCtl* strip = job.page->Strip();
    ASSERT_EQ(strip->GetCellCount(), 2);
    EXPECT_EQ(strip->GetSelectedCount(), 1);
    EXPECT_EQ(job.page->SelectedStripImages().size(), 1);

    // The edit and export commands wait for an editing program.
    const QString editor = DocumentImageEditorOption();
    DocumentImageEditorOption() = QString();
    QAction action;
    job.page->OnUpdateCommand(OrdersCmd::EditImage, &action);
    EXPECT_FALSE(action.isEnabled());
    DocumentImageEditorOption() = QStringLiteral("/bin/true");
    job.page->OnUpdateCommand(OrdersCmd::ExportImages, &action);
    EXPECT_TRUE(action.isEnabled());
    DocumentImageEditorOption() = editor;

    // A click off survives a refill of the strip.
    const int selected = strip->GetFirstSelected().index;
    job.page->OnCellClick(strip, 0, selected);
    EXPECT_EQ(strip->GetSelectedCount(), 0);
    job.page->OnRetouchSelChanged();
    EXPECT_EQ(strip->GetCellCount(), 2);
    EXPECT_EQ(strip->GetSelectedCount(), 0);
    job.page->SetActive(false);
}
