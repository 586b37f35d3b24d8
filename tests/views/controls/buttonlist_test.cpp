// The button list and the cell size popup driven through their operations, keys and mouse.
#include "views/controls/buttonlistctl.h"
#include "views/controls/cellsizectl.h"
#include "views/controls/windowclass.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class Owner : public CButtonListCtlOwner {
public:
    QStringList calls;
    void SelectionChanged(CButtonListCtl*, const QString& key) override { calls << QStringLiteral("sel ") + key; }
    void Clicked(CButtonListCtl*) override { calls << QStringLiteral("click"); }
    void DoubleClicked(CButtonListCtl*) override { calls << QStringLiteral("double"); }
};

TEST(ButtonListCtl, KeysSelectRowsAlsoAfterSorting)
{
    Owner owner;
    CButtonListCtl list(&owner);
    list.resize(200, 200);
    list.AddItem(QStringLiteral("K3"), QStringLiteral("Poses"));
    list.AddItem(QStringLiteral("K1"), QStringLiteral("Layouts"), CButtonListCtl::Select::Yes);
    list.AddItemStyled(QStringLiteral("K2"), QStringLiteral("Items"), CButtonListCtl::Bold | CButtonListCtl::Italic,
                       CButtonListCtl::Italic);
    EXPECT_EQ(list.GetSelectedKey(), QStringLiteral("K1"));
    EXPECT_TRUE(list.GetItemFont(0, 0).bold()) << "entries are bold";
    EXPECT_FALSE(list.GetItemFont(2, 0).bold());
    EXPECT_TRUE(list.GetItemFont(2, 0).italic());
    EXPECT_EQ(list.GetDefaultRowHeight(), CButtonListCtl::EntryRowHeight());

    list.SelectKey(QStringLiteral("nope"));
    EXPECT_FALSE(list.HasSelection());
    EXPECT_TRUE(list.GetSelectedKey().isEmpty());

    list.SortByText();
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("Items"));
    for (const char* key : {"K1", "K2", "K3"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(list.HasKey(QString::fromLatin1(key)));
        list.SelectKey(QString::fromLatin1(key));
        EXPECT_EQ(list.GetSelectedKey(), QString::fromLatin1(key));
    }
    list.DeleteAllItems();
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_FALSE(list.HasKey(QStringLiteral("K1")));
}

TEST(ButtonListCtl, NumericKeysOfOneValueAreOneKey)
{
    CButtonListCtl list(nullptr);
    list.resize(200, 200);
    list.AddItem(QStringLiteral("01"), QStringLiteral("first"));
    list.AddItem(QStringLiteral("1"), QStringLiteral("second"));
    list.SelectKey(QStringLiteral("01"));
    EXPECT_EQ(list.GetFocusCell().row, 1) << "the row mapped last";
    list.SortByText();
    list.SelectKey(QStringLiteral("1"));
    EXPECT_EQ(list.GetItemText(list.GetFocusCell().row, 0), QStringLiteral("second"));
}

TEST(ButtonListCtl, NotificationsGoToTheOwner)
{
    Owner owner;
    CButtonListCtl list(&owner);
    QSignalSpy toParent(&list, &CGridCtrl::RowSelectionChanged);
    list.resize(200, 200);
    list.show();
    list.AddItem(QStringLiteral("A"), QStringLiteral("Alpha"));
    list.AddItem(QStringLiteral("B"), QStringLiteral("Beta"));
    QRect cell;
    ASSERT_TRUE(list.GetCellRect(1, 0, &cell));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_TRUE(owner.calls.contains(QStringLiteral("sel B")));
    EXPECT_TRUE(owner.calls.contains(QStringLiteral("click")));
    EXPECT_TRUE(owner.calls.contains(QStringLiteral("double")));
    EXPECT_TRUE(toParent.isEmpty()) << "the parent does not see them";
}

TEST(ButtonListCtl, RegistersItsClassAndTakesADialogItemsPlace)
{
    EXPECT_TRUE(CGridCtrl::RegisterWindowClass());
    EXPECT_TRUE(CButtonListCtl::RegisterClass());
    EXPECT_TRUE(IsWindowClassNameRegistered(QStringLiteral("zorButtonListCtl")));
    EXPECT_TRUE(CButtonListCtl::RegisterClass()) << "a second call finds it registered";

    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* item = new QWidget(&dialog);
    item->setObjectName(QStringLiteral("layouts"));
    item->setProperty("controlId", 1201);
    layout->addWidget(item);
    Owner owner;
    CButtonListCtl list(&owner);
    EXPECT_FALSE(list.SubclassDlgItem(1299, &dialog));
    ASSERT_TRUE(list.SubclassDlgItem(1201, &dialog));
    EXPECT_EQ(list.parentWidget(), &dialog);
    EXPECT_EQ(list.objectName(), QStringLiteral("layouts"));
    EXPECT_EQ(list.property("controlId").toInt(), 1201);
    EXPECT_EQ(layout->indexOf(&list), 0);
    EXPECT_EQ(layout->indexOf(item), -1);
    // Set up as a list of entries: one stretched column, not editable.
    list.AddItem(QStringLiteral("A"), QStringLiteral("Layouts"), CButtonListCtl::Select::Yes);
    EXPECT_EQ(list.GetColumnCount(), 1);
    EXPECT_EQ(list.GetSelectedKey(), QStringLiteral("A"));
    list.setParent(nullptr);
}

QRect Work() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A move of the cursor to a point of the popup.
void MoveTo(CCellSizeCtl& popup, QPoint local)
{
    QMouseEvent move(QEvent::MouseMove, local, popup.mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&popup, &move);
}

TEST(CellSizeCtl, TheMouseGrowsTheSelectionAndShrinksItOnlyOnceArmed)
{
    CCellSizeCtl popup;
    ASSERT_TRUE(popup.Open(Work().topLeft() + QPoint(10, 10), nullptr));
    ASSERT_EQ(popup.Direction(), 0);
    const int step = popup.CellWidth() + popup.GapWidth();
    const QRect block = popup.SelectedBlock();
    // Inside the first column: not armed, so moving about there shrinks nothing.
    MoveTo(popup, block.topLeft() + QPoint(1, 1));
    MoveTo(popup, block.topLeft() + QPoint(2, 1));
    EXPECT_EQ(popup.Columns(), 2);
    EXPECT_EQ(popup.Rows(), 2);
    // Past the right edge: one more column, and the column is armed.
    MoveTo(popup, QPoint(block.right() + 2, block.top() + 2));
    EXPECT_EQ(popup.Columns(), 3);
    EXPECT_EQ(popup.Rows(), 2);
    EXPECT_EQ(popup.ShownColumns(), 3);
    // Back over the first column: shrinks by the whole steps between the cursor and the edge.
    const QRect grown = popup.SelectedBlock();
    const QPoint back = grown.topLeft() + QPoint(1, 3);
    MoveTo(popup, back);
    EXPECT_EQ(popup.Columns(), 3 - (grown.right() + 1 - back.x()) / step);
    EXPECT_EQ(popup.Columns(), 1);
    EXPECT_EQ(popup.ShownColumns(), 2) << "the shown grid keeps the opening counts";
    EXPECT_EQ(popup.Rows(), 2) << "the row was never armed";
    // Further left still: never below one column.
    MoveTo(popup, QPoint(0, back.y()));
    EXPECT_EQ(popup.Columns(), 1);
    // The same point again is no move.
    const int columns = popup.Columns();
    MoveTo(popup, QPoint(0, back.y()));
    EXPECT_EQ(popup.Columns(), columns);
    QTest::keyClick(&popup, Qt::Key_Return);
}

TEST(CellSizeCtl, EscRestoresTheOpeningCountsAndArrowsResize)
{
    CCellSizeCtl popup;
    popup.SetColumns(3);
    popup.SetRows(2);
    ASSERT_TRUE(popup.Open(Work().topLeft() + QPoint(10, 10), nullptr));
    EXPECT_EQ(popup.Direction(), 0) << "upper left quarter: grows right and down";
    QTest::keyClick(&popup, Qt::Key_Right);
    QTest::keyClick(&popup, Qt::Key_Down);
    QTest::keyClick(&popup, Qt::Key_Down);
    EXPECT_EQ(popup.Columns(), 4);
    EXPECT_EQ(popup.Rows(), 4);
    EXPECT_EQ(popup.ShownColumns(), 4);
    QTest::keyClick(&popup, Qt::Key_Escape);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(popup.Columns(), 3);
    EXPECT_EQ(popup.Rows(), 2);
}

TEST(CellSizeCtl, NeverBelowOneByOneNorTheShownGridBelowTheOpeningCounts)
{
    CCellSizeCtl popup;
    ASSERT_TRUE(popup.Open(Work().topLeft() + QPoint(10, 10), nullptr));
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(&popup, Qt::Key_Left);
        QTest::keyClick(&popup, Qt::Key_Up);
    }
    EXPECT_EQ(popup.Columns(), 1);
    EXPECT_EQ(popup.Rows(), 1);
    EXPECT_EQ(popup.ShownColumns(), 2);
    EXPECT_EQ(popup.ShownRows(), 2);
    QTest::keyClick(&popup, Qt::Key_Return);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(popup.Columns(), 1);
}

TEST(CellSizeCtl, LowerRightQuarterGrowsUpAndLeftWithTheBlockBottomRight)
{
    CCellSizeCtl popup;
    const QRect work = Work();
    ASSERT_TRUE(popup.Open(work.bottomRight() - QPoint(20, 20), nullptr));
    EXPECT_EQ(popup.Direction(), 3);
    const QRect frame = popup.geometry();
    QTest::keyClick(&popup, Qt::Key_Left);
    QTest::keyClick(&popup, Qt::Key_Up);
    EXPECT_EQ(popup.Columns(), 3);
    EXPECT_EQ(popup.geometry().bottomRight(), frame.bottomRight()) << "the anchored corner stays";
    const QRect block = popup.SelectedBlock();
    EXPECT_EQ(block.right() + popup.GapWidth(), popup.width() - 1);
    EXPECT_EQ(block.left(), popup.GapWidth()) << "three of three shown columns";
    QTest::keyClick(&popup, Qt::Key_Right);
    EXPECT_EQ(popup.Columns(), 2);
    EXPECT_EQ(popup.ShownColumns(), 2) << "the shown grid shrinks back to the opening counts";
    EXPECT_EQ(popup.geometry().bottomRight(), frame.bottomRight());
}

TEST(CellSizeCtl, TrackReturnsWhenThePopupCloses)
{
    CCellSizeCtl popup;
    QTimer::singleShot(0, &popup, [&] {
        QTest::keyClick(&popup, Qt::Key_Right);
        QTest::keyClick(&popup, Qt::Key_Return);
    });
    EXPECT_TRUE(popup.Track(Work().topLeft() + QPoint(10, 10), nullptr));
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(popup.Columns(), 3);
}

TEST(CellSizeCtl, TheReleaseOfTheOpeningClickKeepsItOpen)
{
    CCellSizeCtl popup;
    ASSERT_TRUE(popup.Open(Work().topLeft() + QPoint(10, 10), nullptr));
    QTest::mouseRelease(&popup, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(popup.IsOpen());
    QTest::keyClick(&popup, Qt::Key_Right);
    QTest::mouseRelease(&popup, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(popup.IsOpen());
}

} // namespace
