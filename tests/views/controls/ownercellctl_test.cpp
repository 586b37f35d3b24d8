// The owner-drawn control base and the cell list: notifications, keys, the ordered selection,
// navigation and the top-index limit, the wheel, and drawing postponed to idle passes.
#include "views/controls/ownercellctl.h"
#include "core/myexception.h"
#include "core/programevents.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace {

using Ref = COwnerCellCtl::CellRef;

// The tag and the member must agree: tests read cell values back through intVal and check vt
// against VT_INT or VT_EMPTY.
Variant Int(int v)
{
    Variant out;
    out.vt = VT_INT;
    out.intVal = v;
    return out;
}

// The program-wide event source the controls join, installed for each test.
class ProgramEvents {
public:
    // Tests declare this object before their controls. Locals go in reverse order, so the controls
    // are destroyed while this source is still installed and alive.
    ProgramEvents() : m_previous(SetProgramEventSource(&m_source)) {}
    ~ProgramEvents() { SetProgramEventSource(m_previous); }
    // One idle pass; true when a listener asked for another.
    bool Idle()
    {
        // The pass fires synchronously, so a listener that wants another pass has set more by the
        // time it is read here.
        IdleTimeEvent idle;
        m_source.FireEvent(&idle);
        return idle.more;
    }

private:
    // Must stay a member declared before m_previous: members are built in declaration order, and
    // the initializer of m_previous already hands out this object's address.
    EventSource m_source;
    EventSource* m_previous;
};

// An owner that records what the list asks of it.
struct RecordingOwner : COwnerCellCtlOwner {
    bool OnDrawCell(COwnerCellCtl*, QPainter&, int index, const QRect&, const QRect&, int mode) override
    {
        // Recorded before the answer is decided, so an offer that is declined shows up in draws as
        // well. A position without a cell is recorded as index -1.
        draws.push_back({index, mode});
        // Refuses only the listed cells and only in mode 1. The same cell offered again in mode 2
        // is accepted, which lets the postponed work come to an end.
        return !(declineInMode1 && mode == 1 && declined.count(index));
    }
    void OnCellSelChanged(COwnerCellCtl*, int index) override { selChanges.push_back(index); }
    int OnCompareCells(COwnerCellCtl* ctl, int i1, void* d1, int i2, void* d2) override
    {
        // By default the base comparison decides, which goes by index. With byData the data
        // pointers are compared as plain integers, so a test can switch the sort order on the same
        // list halfway through.
        if (!byData)
            return COwnerCellCtlOwner::OnCompareCells(ctl, i1, d1, i2, d2);
        const auto a = reinterpret_cast<std::intptr_t>(d1);
        const auto b = reinterpret_cast<std::intptr_t>(d2);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    // Keeps the order in which cells are handed back, which a test compares with the order of
    // insertion.
    void OnCellDeleted(COwnerCellCtl*, void* data) override { deleted.push_back(data); }

    std::vector<std::pair<int, int>> draws;
    std::vector<int> selChanges;
    std::vector<void*> deleted;
    std::set<int> declined;
    bool declineInMode1 = false;
    bool byData = false;
};

// Appends: each cell goes in at the current count. Data and value both number from 0 on every
// call, even when the list already holds cells, so the first cell added carries a null data
// pointer.
void Fill(COwnerCellCtl& list, int count)
{
    for (int i = 0; i < count; ++i)
        list.InsertCell(Ref::Index(list.GetCellCount()), reinterpret_cast<void*>(std::intptr_t(i)), Int(i));
}

// The list at the size with count cells, shown and painted once.
void ShowFilled(COwnerCellCtl& list, QSize size, int count)
{
    // A fatal assertion in a helper only returns from the helper. Callers therefore wrap the call
    // in ASSERT_NO_FATAL_FAILURE, or they would carry on with a window that never appeared.
    list.resize(size);
    Fill(list, count);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Runs the paints that showing caused, so that draws recorded later belong to the test's own
    // steps.
    QApplication::processEvents();
}

// Restarts the search one past the last hit until a negative index comes back, giving the cells in
// ascending index order. IsSelected returns the order number rather than a plain yes. The numbers
// are appended to orders, so a caller that reuses the vector must clear it first.
std::vector<int> SelectedWithOrders(const COwnerCellCtl& list, std::vector<int>* orders)
{
    std::vector<int> cells;
    for (auto pos = list.GetFirstSelected(); pos.index >= 0; pos = list.GetNextSelected(Ref::Index(pos.index + 1))) {
        cells.push_back(pos.index);
        if (orders)
            orders->push_back(list.IsSelected(Ref::Index(pos.index)));
    }
    return cells;
}

void Click(QWidget* w, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseClick(w, Qt::LeftButton, modifiers, at);
}

} // namespace

TEST(OwnerCtlTest, ButtonsNotifyTheParentOnPressAndRelease)
{
    ProgramEvents events;
    QWidget parent;
    // Declared after the parent so that it is destroyed first. A Qt parent deletes the children it
    // still has, and this one lives on the stack.
    COwnerCtl ctl(nullptr);
    ASSERT_TRUE(ctl.Create(0, QRect(0, 0, 50, 50), &parent, 77));
    std::vector<int> codes;
    QObject::connect(&ctl, &COwnerCtl::Notify, [&](const NMHDR& h) {
        EXPECT_EQ(h.idFrom, 77u);
        EXPECT_EQ(h.hwndFrom, &ctl);
        codes.push_back(h.code);
    });
    parent.show();
    QTest::mouseClick(&ctl, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // A single click already yields both codes: NM_CLICK comes with the press and NM_DBLCLK with
    // the release.
    EXPECT_EQ(codes, (std::vector<int>{NM_CLICK, NM_DBLCLK}));
    codes.clear();
    QTest::mouseClick(&ctl, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(codes, (std::vector<int>{NM_RCLICK, NM_RDBLCLK}));
    codes.clear();
    // A double click: press, release, the double-click message (no code of its own), release.
    const QEvent::Type sequence[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                     QEvent::MouseButtonRelease};
    for (QEvent::Type type : sequence) {
        // The buttons argument is the state after the event, so a release of the only held button
        // carries NoButton while the other types carry LeftButton.
        QMouseEvent event(type, QPointF(5, 5), ctl.mapToGlobal(QPoint(5, 5)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&ctl, &event);
    }
    // Traced through the four events: press gives NM_CLICK, release NM_DBLCLK, the double-click
    // message nothing, and the last release NM_DBLCLK again.
    EXPECT_EQ(codes, (std::vector<int>{NM_CLICK, NM_DBLCLK, NM_DBLCLK}));
}

TEST(OwnerCtlTest, AnOwnerThatOverridesNothingBehavesLikeNoOwner)
{
    struct Control : COwnerCtl {
        using COwnerCtl::COwnerCtl;
        void OnLButtonDown(UINT flags, int x, int y) override { presses.push_back({int(flags), x, y}); }
        void OnChar(UINT c, UINT, UINT) override { chars.push_back(int(c)); }
        std::vector<std::vector<int>> presses;
        std::vector<int> chars;
    };
    ProgramEvents events;
    COwnerCtlOwner plain;
    // The cast gives both list elements the same type. A bare nullptr beside a pointer would leave
    // the element type of the braced list undeducible.
    for (COwnerCtlOwner* owner : {static_cast<COwnerCtlOwner*>(nullptr), &plain}) {
        SCOPED_TRACE(owner ? "default owner" : "no owner");
        Control ctl(owner);
        ctl.resize(40, 40);
        ctl.show();
        QTest::mousePress(&ctl, Qt::LeftButton, Qt::ControlModifier, QPoint(3, 4));
        QTest::keyClick(&ctl, Qt::Key_A);
        ASSERT_EQ(ctl.presses.size(), 1u);
        // The key state arrives as Windows flags: the pressed button itself is included next to
        // Ctrl, and the position is in the control's own coordinates.
        EXPECT_EQ(ctl.presses[0], (std::vector<int>{int(MK_LBUTTON | MK_CONTROL), 3, 4}));
        EXPECT_EQ(ctl.chars, (std::vector<int>{'a'}));
        QTest::mouseRelease(&ctl, Qt::LeftButton, Qt::ControlModifier, QPoint(3, 4));
    }
}

TEST(OwnerCtlTest, APaintCancelsThePendingDelayedRedrawAndCoversTheWholeControl)
{
    struct Control : COwnerCtl {
        using COwnerCtl::COwnerCtl;
        // Stores whether the update rectangle equals the client rectangle, which is how the test
        // sees a small paint being widened.
        void OnPaint(QPainter&, const QRect& client, const QRect& update) override { updates.push_back(update == client); }
        void OnTimer(int id) override { others.push_back(id); }
        std::vector<bool> updates;
        std::vector<int> others;
    };
    ProgramEvents events;
    Control ctl(nullptr);
    ctl.resize(60, 40);
    ctl.show();
    QApplication::processEvents();
    // Drops the paints caused by showing, so front() below is the paint the test asks for.
    ctl.updates.clear();
    // Only the last call counts.
    EXPECT_NE(ctl.SetTimer(500000), 0u);
    // The delay is long enough not to run out during the test, so only the paint below can disarm
    // the redraw.
    EXPECT_NE(ctl.SetTimer(100000), 0u);
    EXPECT_TRUE(ctl.IsDelayedRedrawArmed());
    ctl.update(QRect(0, 0, 5, 5));
    // Unlike update(), repaint() paints before it returns, so the checks can follow at once.
    ctl.repaint(QRect(0, 0, 5, 5));
    EXPECT_FALSE(ctl.IsDelayedRedrawArmed());
    ASSERT_FALSE(ctl.updates.empty());
    EXPECT_TRUE(ctl.updates.front()) << "the paint widens to the whole control";
    // Another timer of the window reaches OnTimer and leaves the delayed redraw alone (once the
    // rest of the widened paint has reached the screen).
    QApplication::processEvents();
    // Armed again only after the events have been drained. A paint that arrived later would cancel
    // it and the last check would fail.
    ctl.SetTimer(100000);
    // This timer belongs to the widget but not to the delayed redraw. Its id must reach OnTimer,
    // and its firing must not be taken for the redraw's.
    const int other = ctl.startTimer(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ctl.others.empty(); }, 5000));
    ctl.killTimer(other);
    EXPECT_EQ(ctl.others.front(), other);
    EXPECT_TRUE(ctl.IsDelayedRedrawArmed());
}

namespace {
// Paints the whole client area in one colour and records what reached the screen.
struct ColourControl : COwnerCtl {
    using COwnerCtl::COwnerCtl;
    using COwnerCtl::InvalidateRect;
    // Fills the whole client area whatever the update rectangle says. A pixel that keeps its old
    // colour therefore proves that the base class confined the painting.
    void OnPaint(QPainter& dc, const QRect& client, const QRect&) override { dc.fillRect(client, colour); }
    void paintEvent(QPaintEvent* event) override
    {
        // Collects the region of every paint event until a test resets it, so a control that is
        // shown in several pieces can still be found fully covered.
        shown += event->region();
        COwnerCtl::paintEvent(event);
    }
    QColor colour = Qt::red;
    QRegion shown;
};
// An outline holds the pixels the painter's one-pixel rectangle draws, under a move (one that puts
// it partly outside the picture too), a scale, with and without smoothing, for cells and for
// slivers one and two pixels thin.
TEST(OwnerCellOutline, OutlineHoldsThePaintersRectangle)
{
    // The move by -37 takes the outline at x 5 to 44 to x -32 to 7, so the left edge of the
    // picture cuts it and its left side must not appear.
    struct OutlineCase {
        QTransform transform;
        bool smooth;
    } cases[] = {{QTransform(), false}, {QTransform::fromTranslate(7, 12), false}, {QTransform::fromTranslate(-37, 12), false},
                 {QTransform::fromScale(1.5, 1.5), false}, {QTransform::fromTranslate(3, 4), true}};
    const QRect outlines[] = {QRect(5, 6, 40, 30), QRect(50, 2, 1, 20), QRect(2, 50, 30, 2), QRect(60, 60, 2, 2),
                              QRect(70, 10, 3, 5)};
    for (const OutlineCase& c : cases) {
        for (const QRect& outline : outlines) {
            SCOPED_TRACE(std::to_string(outline.x()) + "," + std::to_string(outline.y()) + " " + std::to_string(outline.width())
                         + "x" + std::to_string(outline.height()) + (c.smooth ? " smooth" : ""));
            QImage expected(120, 100, QImage::Format_RGB32), drawn(120, 100, QImage::Format_RGB32);
            expected.fill(Qt::white);
            drawn.fill(Qt::white);
            const QColor color(0xA0, 0x30, 0x60);
            {
                // The block ends the painter before the pixels are read, so the drawing is
                // complete and the image is no longer being painted on.
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing, c.smooth);
                painter.setTransform(c.transform);
                painter.setPen(QPen(color, 1));
                painter.setBrush(Qt::NoBrush);
                // A one-pixel pen makes drawRect cover one pixel more in each direction than the
                // rectangle's size, hence the adjustment. The 40x30 outline at 5,6 is passed as
                // 39x29 and paints x 5 to 44 and y 6 to 35. The one-pixel-wide sliver is passed
                // with width 0.
                painter.drawRect(outline.adjusted(0, 0, -1, -1));
            }
            {
                QPainter painter(&drawn);
                painter.setRenderHint(QPainter::Antialiasing, c.smooth);
                painter.setTransform(c.transform);
                // DrawOutline takes the outer rectangle unadjusted: the outline has to lie inside
                // it.
                COwnerCellCtl::DrawOutline(painter, outline, color);
            }
            // Every differing pixel is counted, but the position is stored only while the count is
            // still 0, so the message names the topmost one, and the leftmost in that row.
            int differing = 0;
            QPoint first(-1, -1);
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    if (drawn.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                        first = QPoint(x, y);
            EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
        }
    }
}

} // namespace

TEST(OwnerCtlTest, APaintRedrawsOnlyTheInvalidPartsAndKeepsTheRestOfThePicture)
{
    ProgramEvents events;
    ColourControl ctl(nullptr);
    ctl.resize(100, 20);
    ctl.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ctl));
    QApplication::processEvents();
    ctl.colour = Qt::blue;
    // The strips cover x 0 to 9 and 90 to 99. Their bounding rectangle is the whole control, so
    // the red pixel at x 50 shows that the invalid area is kept as separate parts and not merged
    // into one rectangle.
    ctl.InvalidateRect(QRect(0, 0, 10, 20));
    ctl.InvalidateRect(QRect(90, 0, 10, 20));
    ctl.repaint();
    // A later paint comes from the picture alone.
    const QImage picture = ctl.grab().toImage();
    EXPECT_EQ(picture.pixelColor(5, 10), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(95, 10), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(50, 10), QColor(Qt::red)) << "the valid part between kept its pixels";
}

TEST(OwnerCtlTest, APaintThatCancelsTheDelayedRedrawShowsTheWholeControl)
{
    ProgramEvents events;
    ColourControl ctl(nullptr);
    ctl.resize(60, 40);
    ctl.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ctl));
    QApplication::processEvents();
    ctl.colour = Qt::blue;
    ctl.SetTimer(100000);
    // Reset after the first paints and before the one under test, otherwise the region from
    // showing the control would already cover everything.
    ctl.shown = QRegion();
    ctl.repaint(QRect(0, 0, 5, 5));
    ASSERT_FALSE(ctl.IsDelayedRedrawArmed());
    // The repaint asked for 5x5 pixels only, and the rest may reach the screen in later paint
    // events, so this runs the event loop until the regions add up to the whole control.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (QRegion(ctl.rect()) - ctl.shown).isEmpty(); }, 2000))
        << "only " << ctl.shown.boundingRect().width() << "x" << ctl.shown.boundingRect().height() << " was shown";
    EXPECT_EQ(ctl.grab().toImage().pixelColor(50, 30), QColor(Qt::blue));
}

TEST(OwnerCtlTest, SubclassingAMissingItemFailsWithoutInitialize)
{
    struct Control : COwnerCtl {
        using COwnerCtl::COwnerCtl;
        void Initialize() override { ++initialized; }
        int initialized = 0;
    };
    ProgramEvents events;
    QWidget dialog;
    auto* item = new QWidget(&dialog);
    // SubclassControl finds the child by this property, so 1234 matches and 999 finds nothing.
    item->setProperty("controlId", 1234);
    item->setGeometry(7, 8, 30, 20);
    // Declared after the dialog, which becomes its parent below, so that it is destroyed first and
    // the dialog does not try to delete a stack object.
    Control ctl(nullptr);
    EXPECT_FALSE(ctl.SubclassControl(999, &dialog));
    EXPECT_EQ(ctl.initialized, 0);
    EXPECT_TRUE(ctl.SubclassControl(1234, &dialog));
    EXPECT_EQ(ctl.initialized, 1);
    // The control takes over the place and the parent of the item it stands in for.
    EXPECT_EQ(ctl.geometry(), QRect(7, 8, 30, 20));
    EXPECT_EQ(ctl.parentWidget(), &dialog);
    EXPECT_TRUE(COwnerCtl::RegisterWindowClass());
    EXPECT_TRUE(COwnerCtl::IsWindowClassRegistered(QStringLiteral("zorOwnerCtl")));
}

TEST(OwnerCellCtlTest, KeysCountOnAcrossDeletionAndFocusIsAPlainIndex)
{
    ProgramEvents events;
    RecordingOwner owner;
    COwnerCellCtl list(3, 2, 0, &owner);
    const auto first = list.InsertCell(Ref::Index(0), nullptr, Int(0));
    EXPECT_EQ(first.key, 1);
    Fill(list, 4);
    list.SetCurSel(Ref::Index(3), false);
    // Keys so far are 1 for the first cell and 2 to 5 for the four appended ones, so index 3 holds
    // key 4. The insertion at index 1 takes key 6 and moves key 4 to index 4, while the focus
    // stays at 3.
    const int focusedKey = list.GetCellKey(3);
    // Inserting before the focus keeps the index: it then names the cell that moved in.
    list.InsertCell(Ref::Index(1), nullptr, Int(9));
    EXPECT_EQ(list.GetFocus(), 3);
    EXPECT_EQ(list.GetCellIndex(focusedKey), 4);
    EXPECT_EQ(list.IsSelected(Ref::Key(focusedKey)), 1) << "the selection stays with its cell";
    list.DeleteCell(Ref::Index(2));
    // Deleting cell 2, which lies before the focus at 3, clears focus and anchor instead of
    // shifting them down.
    EXPECT_EQ(list.GetFocus(), -1);
    EXPECT_EQ(list.GetAnchor(), -1);
    const int before = list.GetCellCount();
    // An unknown key is ignored: nothing is deleted and nothing is thrown.
    list.DeleteCell(Ref::Key(12345));
    EXPECT_EQ(list.GetCellCount(), before);
    list.DeleteAllCells();
    // The one extra is the cell deleted singly above: five go back now, six in all.
    EXPECT_EQ(owner.deleted.size(), size_t(before) + 1);
    // Six keys were given out, and emptying the list does not restart the count, so an old key
    // cannot come to name a new cell.
    EXPECT_EQ(list.InsertCell(Ref::Index(0), nullptr, Int(0)).key, 7);
    // The list has one cell, so index 5 is out of range. Writing there throws, while the reads
    // below answer with null, 0 or an empty value.
    EXPECT_THROW(list.SetCellData(Ref::Index(5), nullptr), CMyException);
    EXPECT_EQ(list.GetCellData(Ref::Index(5)), nullptr);
    EXPECT_EQ(list.GetCellKey(5), 0);
    EXPECT_EQ(list.GetCellValue(Ref::Key(999)).vt, VT_EMPTY);
}

TEST(OwnerCellCtlTest, SelectionOrderNumbersFollowTheUsersClicks)
{
    ProgramEvents events;
    RecordingOwner owner;
    COwnerCellCtl list(10, 1, COwnerCellCtl::MultipleSelection, &owner);
    list.resize(500, 50);
    list.show();
    Fill(list, 10);
    // GetCellRect takes a position in the view, not a cell index, so the top index is subtracted.
    auto centre = [&](int index) { return list.GetCellRect(index - list.GetTopIndex()).center(); };
    for (int index : {5, 2, 7})
        Click(&list, centre(index), Qt::ControlModifier);
    std::vector<int> orders;
    EXPECT_EQ(SelectedWithOrders(list, &orders), (std::vector<int>{2, 5, 7}));
    // Clicked in the order 5, 2, 7, the cells get numbers 1, 2, 3. Listed by index as 2, 5, 7 they
    // read 2, 1, 3.
    EXPECT_EQ(orders, (std::vector<int>{2, 1, 3}));
    Click(&list, centre(2), Qt::ControlModifier);
    Click(&list, centre(2), Qt::ControlModifier);
    // The first click deselects cell 2 and gives up its number 2. The second selects it afresh
    // with the next number, 4, and the gap is not filled.
    EXPECT_EQ(list.IsSelected(Ref::Index(2)), 4);

    // Shift extends from the anchor in its direction; cells already selected keep their number.
    Click(&list, centre(3));
    // Read from the list rather than assumed, as the later expectations only depend on the
    // distance from this number.
    const int three = list.IsSelected(Ref::Index(3));
    Click(&list, centre(7), Qt::ShiftModifier);
    orders.clear();
    EXPECT_EQ(SelectedWithOrders(list, &orders), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(orders, (std::vector<int>{three, three + 1, three + 2, three + 3, three + 4}));
    Click(&list, centre(1), Qt::ShiftModifier);
    orders.clear();
    EXPECT_EQ(SelectedWithOrders(list, &orders), (std::vector<int>{1, 2, 3}));
    // The anchor is still 3, so the range turns round and 4 to 7 drop out. Cell 3 keeps its
    // number, and counting goes on after three + 4 away from the anchor: cell 2 gets three + 5 and
    // cell 1 three + 6.
    EXPECT_EQ(orders, (std::vector<int>{three + 6, three + 5, three}));
    EXPECT_EQ(list.GetFocus(), 1);
    EXPECT_EQ(list.GetAnchor(), 3);
}

TEST(OwnerCellCtlTest, ClearingTheSelectionNotifiesOnlyWithItsStyle)
{
    ProgramEvents events;
    for (UINT style : {0u, UINT(COwnerCellCtl::NotifyEmptySelection)}) {
        SCOPED_TRACE(style);
        RecordingOwner owner;
        COwnerCellCtl list(3, 3, style, &owner);
        Fill(list, 5);
        list.SetCurSel(Ref::Index(4), false);
        // Drops the notification from selecting cell 4, so only the clearing is measured.
        owner.selChanges.clear();
        list.SetCurSel(Ref::Index(-1), false);
        EXPECT_EQ(list.GetSelectedCount(), 0);
        EXPECT_EQ(owner.selChanges, style ? std::vector<int>{-1} : std::vector<int>{});
        // Clearing the selection leaves focus and anchor where they were, whatever the style.
        EXPECT_EQ(list.GetFocus(), 4);
        EXPECT_EQ(list.GetAnchor(), 4);
    }
}

TEST(OwnerCellCtlTest, TheTopIndexStopsWithTheLastRowAboveAnEmptyOne)
{
    ProgramEvents events;
    // With 3 columns and 2 rows, top 6 shows cells 6 to 8 above an empty row when there are 9
    // cells, and above cell 9 when there are 10. The horizontal case counts columns instead: top 7
    // shows 7, 8, 9 and one empty column. An index within the limit is taken as it is, so 4 is not
    // rounded to a multiple of 3.
    const struct {
        const char* name;
        int cells;
        int columns;
        int rows;
        UINT style;
        int asked;
        int top;
    } cases[] = {
        {"9 cells, full last row", 9, 3, 2, 0, 100, 6},
        {"10 cells", 10, 3, 2, 0, 100, 6},
        {"10 cells, a row start", 10, 3, 2, 0, 4, 4},
        {"fits", 5, 3, 2, 0, 3, 0},
        {"negative", 9, 3, 2, 0, -5, 0},
        {"horizontal", 10, 4, 1, WS_HSCROLL, 100, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COwnerCellCtl list(c.columns, c.rows, 0, nullptr);
        // Set before the top index, because the scroll direction decides whether the limit is
        // counted in rows or columns.
        list.SetStyle(c.style);
        Fill(list, c.cells);
        list.SetTopIndex(Ref::Index(c.asked));
        EXPECT_EQ(list.GetTopIndex(), c.top);
    }
}

TEST(OwnerCellCtlTest, KeysMoveTheFocusAndScroll)
{
    ProgramEvents events;
    RecordingOwner owner;
    COwnerCellCtl list(3, 2, COwnerCellCtl::MultipleSelection, &owner);
    list.SetStyle(WS_VSCROLL);
    list.resize(300, 200);
    list.show();
    Fill(list, 20);
    // Each step starts from the state the one before left, so the rows cannot be reordered or
    // removed singly. The first relies on no cell having the focus yet.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int focus;
        int top;
        std::vector<int> selected;
    } steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 2, 0, {2}}, // no focus: -1 + 3
        {Qt::Key_Home, Qt::NoModifier, 0, 0, {0}},
        {Qt::Key_Right, Qt::ShiftModifier, 1, 0, {0, 1}},
        {Qt::Key_Down, Qt::NoModifier, 4, 0, {4}},
        {Qt::Key_Down, Qt::NoModifier, 7, 6, {7}},
        {Qt::Key_End, Qt::NoModifier, 19, 15, {19}},
        {Qt::Key_Right, Qt::NoModifier, 19, 15, {19}}, // past the end: nothing selected, still at the end
        {Qt::Key_PageUp, Qt::NoModifier, 13, 9, {13}},
        {Qt::Key_Up, Qt::NoModifier, 10, 9, {10}},
        {Qt::Key_Left, Qt::NoModifier, 9, 9, {9}},
        {Qt::Key_Left, Qt::NoModifier, 8, 6, {8}},
    };
    int i = 0;
    // Six cells are in view. Going to 4 needs no scroll, but 7 lies below 0 to 5, so its row start
    // 6 becomes the top. End goes to 19, whose row starts at 18, but the limit holds the top at
    // 15. PageUp takes 6 from both, giving 13 and 9. Cells 10 and 9 are still in view, and 8
    // brings its row start 6 to the top.
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        QTest::keyClick(&list, s.key, s.modifiers);
        EXPECT_EQ(list.GetFocus(), s.focus);
        EXPECT_EQ(list.GetTopIndex(), s.top);
        EXPECT_EQ(SelectedWithOrders(list, nullptr), s.selected);
    }
}

TEST(OwnerCellCtlTest, WheelScrollsWholeNotchesOnly)
{
    ProgramEvents events;
    for (bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        COwnerCellCtl list(horizontal ? 4 : 3, horizontal ? 1 : 2, 0, nullptr);
        list.SetStyle(horizontal ? WS_HSCROLL : WS_VSCROLL);
        list.resize(300, 200);
        Fill(list, 30);
        list.SetTopIndex(Ref::Index(12));
        const QPoint global = list.mapToGlobal(QPoint(10, 10));
        list.OnMouseWheel(0, 240, global.x(), global.y());
        // 240 is two notches of 120. A notch moves one row of 3 cells, 12 to 6, or one column in
        // the horizontal list, 12 to 10.
        EXPECT_EQ(list.GetTopIndex(), horizontal ? 10 : 6);
        list.OnMouseWheel(0, 100, global.x(), global.y());
        EXPECT_EQ(list.GetTopIndex(), horizontal ? 10 : 6);
        list.OnMouseWheel(0, -120, global.x(), global.y());
        // The 100 from before is not carried over: added to -120 it would leave -20, less than a
        // notch, and the list would not move.
        EXPECT_EQ(list.GetTopIndex(), horizontal ? 11 : 9);
    }
}

TEST(OwnerCellCtlTest, DeclinedCellsAreDrawnOnePerIdlePassLowestFirst)
{
    ProgramEvents events;
    RecordingOwner owner;
    owner.declineInMode1 = true;
    owner.declined = {4, 1};
    COwnerCellCtl list(3, 2, COwnerCellCtl::PostponedDrawing, &owner);
    ASSERT_NO_FATAL_FAILURE(ShowFilled(list, QSize(300, 200), 5));
    owner.draws.clear();
    list.Redraw();
    list.repaint();
    // Fatal because the iterators below step back six places and would leave the vector if there
    // were fewer draws.
    ASSERT_EQ(owner.draws.size(), 6u);
    // Every position was offered once: the five cells in mode 1, the empty one in mode 0.
    std::vector<std::pair<int, int>> painted(owner.draws.end() - 6, owner.draws.end());
    EXPECT_EQ(painted, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {-1, 0}}));
    EXPECT_EQ(list.PendingDrawCount(), 2);
    owner.draws.clear();
    // A pass draws one cell and reports more work, even the second pass, which empties the queue.
    // Only the third finds nothing and answers false.
    EXPECT_TRUE(events.Idle());
    EXPECT_EQ(owner.draws, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_TRUE(events.Idle());
    EXPECT_EQ(owner.draws, (std::vector<std::pair<int, int>>{{1, 2}, {4, 2}}));
    EXPECT_FALSE(events.Idle()) << "no work left";
    EXPECT_EQ(owner.draws.size(), 2u);
    // The drawn cells did not ask for another paint.
    QApplication::processEvents();
    EXPECT_EQ(owner.draws.size(), 2u);

    // A resize drops what is still waiting.
    list.Redraw();
    list.repaint();
    EXPECT_EQ(list.PendingDrawCount(), 2);
    list.resize(310, 200);
    QApplication::processEvents();
    list.resize(320, 200);
    // Checked without running events after the last resize, since another paint could offer cells
    // 1 and 4 in mode 1 and have them declined again.
    EXPECT_EQ(list.PendingDrawCount(), 0);
}

TEST(OwnerCellCtlTest, BurstsOfSingleCellRedrawsDrainLowestFirst)
{
    ProgramEvents events;
    RecordingOwner owner;
    COwnerCellCtl list(4, 3, 0, &owner);
    ASSERT_NO_FATAL_FAILURE(ShowFilled(list, QSize(400, 300), 12));
    owner.draws.clear();
    for (int index : {9, 4, 6})
        list.RedrawCellLater(Ref::Index(index), 250);
    EXPECT_EQ(list.PendingRedrawCount(), 3);
    // Waits for the timer as well as the queue, so a timer left running after the last cell would
    // fail the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.PendingRedrawCount() == 0 && !list.IsCellTimerArmed(); }, 10000));
    EXPECT_EQ(owner.draws, (std::vector<std::pair<int, int>>{{4, 0}, {6, 0}, {9, 0}}));
}

TEST(OwnerCellCtlTest, TheDelayedRedrawKeepsTheCellRedrawsWaiting)
{
    ProgramEvents events;
    RecordingOwner owner;
    COwnerCellCtl list(4, 3, 0, &owner);
    ASSERT_NO_FATAL_FAILURE(ShowFilled(list, QSize(400, 300), 12));
    list.SetTimer(1);
    // The whole-control redraw comes due almost at once while this one stays far off. Both must be
    // tracked apart: when the first fires, cell 5 must still be queued with its timer armed.
    list.RedrawCellLater(Ref::Index(5), 100000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.IsDelayedRedrawArmed(); }, 5000));
    EXPECT_EQ(list.PendingRedrawCount(), 1);
    EXPECT_TRUE(list.IsCellTimerArmed());
}

TEST(OwnerCellCtlTest, GridSizeKeepsThePageOfTheFocus)
{
    ProgramEvents events;
    COwnerCellCtl list(4, 3, 0, nullptr);
    Fill(list, 20);
    list.SetCurSel(Ref::Index(13), false);
    list.SetGridSize(2, 2);
    // A page of the new grid holds 2 x 2 = 4 cells, so the focus at 13 lies on the page of 12 to
    // 15, and its first cell becomes the top.
    EXPECT_EQ(list.GetTopIndex(), 12);
}

TEST(OwnerCellCtlTest, SortedInsertionAndSortingKeepSelectionsWithTheirCells)
{
    ProgramEvents events;
    RecordingOwner owner;
    COwnerCellCtl list(3, 3, COwnerCellCtl::MultipleSelection, &owner);
    // The default comparison (by index) appends, and sorting changes nothing.
    auto add = [&list](int v) { return list.FindSortedPosition(reinterpret_cast<void*>(std::intptr_t(v)), Int(v)).index; };
    auto values = [&list] {
        std::vector<int> out;
        for (int i = 0; i < list.GetCellCount(); ++i)
            out.push_back(list.GetCellValue(Ref::Index(i)).intVal);
        return out;
    };
    for (int v : {30, 10, 20}) {
        // Taken before add, because FindSortedPosition also inserts the cell and so raises the
        // count.
        const int count = list.GetCellCount();
        EXPECT_EQ(add(v), count);
    }
    list.SortCells();
    EXPECT_EQ(values(), (std::vector<int>{30, 10, 20}));
    // The data pointers equal the values, so from here on the owner orders the cells by value, and
    // 15 finds its place at index 1 between 10 and 20.
    owner.byData = true;
    list.SortCells();
    EXPECT_EQ(values(), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(add(15), 1);
    // Out of order again, with two cells selected: the numbers go with their cells.
    owner.byData = false;
    // Compared by index again, 5 is appended and the list reads 10, 15, 20, 30, 5, deliberately
    // unsorted for the next sort.
    EXPECT_EQ(add(5), 4);
    list.SetSelected(Ref::Index(1), true); // 15
    list.SetSelected(Ref::Index(4), true); // 5
    const int order15 = list.IsSelected(Ref::Index(1));
    const int order5 = list.IsSelected(Ref::Index(4));
    owner.byData = true;
    list.SortCells();
    EXPECT_EQ(values(), (std::vector<int>{5, 10, 15, 20, 30}));
    // Cell 5 moves from index 4 to 0 and cell 15 from 1 to 2, each with its selection and order
    // number.
    EXPECT_EQ(SelectedWithOrders(list, nullptr), (std::vector<int>{0, 2}));
    EXPECT_EQ(list.IsSelected(Ref::Index(0)), order5);
    EXPECT_EQ(list.IsSelected(Ref::Index(2)), order15);
    // Sorting moves cells without changing their keys, so the lookup from key to index must have
    // been brought up to date for each one.
    for (int i = 0; i < list.GetCellCount(); ++i)
        EXPECT_EQ(list.GetCellIndex(list.GetCellKey(i)), i);
}

TEST(OwnerCellCtlTest, SetCellsReplacesEveryCell)
{
    ProgramEvents events;
    RecordingOwner owner;
    COwnerCellCtl list(2, 2, 0, &owner);
    Fill(list, 3);
    void* data[] = {reinterpret_cast<void*>(1), reinterpret_cast<void*>(2)};
    EXPECT_EQ(list.SetCells(2, data, nullptr), 2);
    // The three old cells go back to the owner before the call returns.
    EXPECT_EQ(owner.deleted.size(), 3u);
    EXPECT_EQ(list.GetCellCount(), 2);
    // Without an array of values the new cells still get an integer value rather than an empty
    // one.
    EXPECT_EQ(list.GetCellValue(Ref::Index(1)).vt, VT_INT);
    EXPECT_EQ(list.GetCellData(Ref::Index(1)), data[1]);
    EXPECT_TRUE(list.IsRedrawEnabled());
}

TEST(OwnerCellCtlTest, AListThatGoesHandsEveryCellBackToItsOwner)
{
    ProgramEvents events;
    RecordingOwner owner;
    {
        // The inner scope ends the list while the owner still exists, as the list's destructor
        // calls OnCellDeleted on it.
        COwnerCellCtl list(2, 2, 0, &owner);
        Fill(list, 3);
        list.DeleteCell(Ref::Index(0));
        ASSERT_EQ(owner.deleted.size(), 1u);
    }
    const std::vector<void*> expected{reinterpret_cast<void*>(0), reinterpret_cast<void*>(1), reinterpret_cast<void*>(2)};
    EXPECT_EQ(owner.deleted, expected) << "the two cells left go back when the list goes";
}

TEST(OwnerCellCtlTest, MakingOneOfSeveralSelectedCellsCurrentKeepsItsOrderNumber)
{
    ProgramEvents events;
    RecordingOwner owner;
    COwnerCellCtl list(4, 1, COwnerCellCtl::MultipleSelection, &owner);
    Fill(list, 4);
    list.SetSelected(Ref::Index(1), true);
    list.SetSelected(Ref::Index(3), true);
    const int order = list.IsSelected(Ref::Index(3));
    // 0 would mean the cell is not selected, and comparing numbers below would prove nothing.
    ASSERT_GT(order, 0);
    list.SetCurSel(Ref::Index(3), false);
    std::vector<int> orders;
    EXPECT_EQ(SelectedWithOrders(list, &orders), std::vector<int>{3});
    // Making cell 3 current drops cell 1 from the selection but does not select cell 3 afresh, so
    // it gets no new number.
    EXPECT_EQ(orders, std::vector<int>{order});
    EXPECT_EQ(list.GetFocus(), 3);
}
