// The small shared controls: the sepia hue swatch, the select-field dialog and the line splitter.
#include "views/controls/sepiahueswatchctl.h"
#include "views/controls/splitter.h"
#include "views/controls/menulist.h"
#include "views/setup/selectfielddlg.h"
#include "core/programevents.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Delivers one mouse event directly to w, so handlers have run when it returns. Notices that a
// handler posts still need processEvents.
void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // Follows Qt's conventions: a release reports no button still held, and a move reports its
    // button as held but not as the cause. Passing Qt::NoButton gives plain hovering.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A window that hands its events to a splitter first, as the pages do, and keeps its notices.
class SplitWindow : public QWidget {
public:
    // The splitter is not owned. The tests declare it before the window, so it is still there for
    // events sent while the window is destroyed.
    explicit SplitWindow(CSplitter* splitter) : m_splitter(splitter) {}
    std::vector<std::pair<std::uintptr_t, std::intptr_t>> notices;

protected:
    bool event(QEvent* e) override
    {
        // Notices come back to this window as posted events carrying the message number given to
        // the splitter's constructor. They are taken out before the filter and kept in order of
        // arrival.
        if (e->type() == SplitterNotifyEvent::EventType()) {
            auto* n = static_cast<SplitterNotifyEvent*>(e);
            EXPECT_EQ(n->message, 0x0400u + 100);
            notices.push_back({n->wParam, n->lParam});
            return true;
        }
        // True means that the splitter has used the event; the rest gets the normal widget
        // handling.
        if (m_splitter->FilterMessage(this, e))
            return true;
        return QWidget::event(e);
    }

private:
    CSplitter* m_splitter;
};

CDetailsFields FieldsSmallcontrols()
{
    CDetailsFields fields;
    const struct {
        const char* name;
        DetailsFieldType type;
    } defs[] = {{"Grade", DFT_TEXT}, {"Birthday", DFT_DATE}, {"Teacher", DFT_TEXT}};
    // The order matters: the dialog's menu values are one-based positions in this list, so 3
    // chooses "Teacher". "Birthday" is the one field that is not text.
    for (const auto& d : defs) {
        CDetailsField f;
        f.name = QString::fromLatin1(d.name);
        f.type = d.type;
        fields.Add(f);
    }
    return fields;
}

Variant IntSmallcontrols(int v)
{
    Variant out;
    out.vt = VT_INT;
    out.intVal = v;
    return out;
}

} // namespace

TEST(SepiaHueSwatchTest, PixelsFollowTheHueSectors)
{
    // Top row of ten: saturation 0.1, value 0.9.
    const struct {
        const char* name;
        // A negative hue is not wrapped to its positive equal. For -20 the first sector runs with
        // the fraction -20 / 60, which puts green at 0.9 * (1 - 0.1 * 4 / 3) = 0.78, or 198 of
        // 255. As 340 it would be in the last sector, with green at 206.
        int hue;
        bool disabled;
        QRgb colour;
    } cases[] = {
        {"-20: the first sector's formulas", -20, false, qRgb(229, 198, 206)},
        {"0", 0, false, qRgb(229, 206, 206)},
        {"380 is coloured as 20", 380, false, qRgb(229, 214, 206)},
        {"0 disabled is grey", 0, true, qRgb(212, 212, 212)},
        {"120", 120, false, qRgb(206, 229, 206)},
        {"240", 240, false, qRgb(206, 206, 229)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CSepiaHueSwatchCtl::SwatchPixel(c.hue, 0, 10, c.disabled), c.colour);
    }
    // The columns run from -20 to 379, the remainder keeping its sign.
    EXPECT_EQ(CSepiaHueSwatchCtl::ColumnHue(0, 400), -20);
    // At a width of 400 there is one column per degree, starting at -20: column 20 is hue 0, and
    // column 399 is 379, which wraps to 19.
    EXPECT_EQ(CSepiaHueSwatchCtl::ColumnHue(20, 400), 0);
    EXPECT_EQ(CSepiaHueSwatchCtl::ColumnHue(399, 400), 19) << "past 359 the column hue wraps";
    EXPECT_EQ(CSepiaHueSwatchCtl::ColumnHue(390, 400), 10);
    EXPECT_EQ(CSepiaHueSwatchCtl::SwatchPixel(CSepiaHueSwatchCtl::ColumnHue(390, 400), 0, 10, false),
              CSepiaHueSwatchCtl::SwatchPixel(10, 0, 10, false));
}

TEST(SepiaHueSwatchTest, DraggingStopsAtTheEndsAndNotifiesEachChangeOnce)
{
    EventSource events;
    // The test's own event source is installed for the life of the swatch. The inner block
    // destroys the swatch first; then the previous source is put back, before events goes out of
    // scope.
    EventSource* previous = SetProgramEventSource(&events);
    {
        QWidget parent;
        CSepiaHueSwatchCtl swatch(nullptr);
        swatch.Create(0, QRect(0, 0, 204, 20), &parent, 55);
        int changes = 0;
        QObject::connect(&swatch, &COwnerCtl::Command, [&](int id, int code) {
            EXPECT_EQ(id, 55);
            EXPECT_EQ(code, kSwatchChangeCode);
            ++changes;
        });
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        // The press already sets the hue: 102 is the middle of the 204 pixel width, which gives
        // 180.
        Send(&swatch, QEvent::MouseButtonPress, QPoint(102, 5));
        EXPECT_EQ(swatch.m_hue, 180);
        EXPECT_EQ(changes, 1);
        // Positions outside the control are held to the ends, here 0 and below 359. The three
        // notices are for 180, 0 and 359; the move to -60 finds the hue at 0 already and sends
        // none.
        Send(&swatch, QEvent::MouseMove, QPoint(-50, 5));
        EXPECT_EQ(swatch.m_hue, 0);
        Send(&swatch, QEvent::MouseMove, QPoint(-60, 5));
        EXPECT_EQ(changes, 2) << "no change, no notice";
        Send(&swatch, QEvent::MouseMove, QPoint(500, 5));
        EXPECT_EQ(swatch.m_hue, 359);
        Send(&swatch, QEvent::MouseButtonRelease, QPoint(500, 5));
        EXPECT_EQ(changes, 3);
        // Without the capture a move changes nothing.
        Send(&swatch, QEvent::MouseMove, QPoint(50, 5));
        EXPECT_EQ(swatch.m_hue, 359);

        // The grey picture is computed once and reused.
        swatch.setEnabled(false);
        swatch.repaint();
        swatch.Redraw();
        swatch.repaint();
        // The argument picks the disabled picture. Two repaints with a Redraw between them still
        // leave one computation, so Redraw must not discard the cached picture.
        EXPECT_EQ(swatch.PictureComputations(true), 1);
        const QImage shown = swatch.grab().toImage();
        const QRgb pixel = shown.pixel(60, 10);
        EXPECT_EQ(qRed(pixel), qGreen(pixel));
        EXPECT_EQ(qGreen(pixel), qBlue(pixel));
    }
    SetProgramEventSource(previous);
}

TEST(SelectFieldDlgTest, OnlyTextFieldsCanBeChosen)
{
    const CDetailsFields fields = FieldsSmallcontrols();
    {
        // "nothing" names no field, so the list shows its placeholder and OK is off. The two null
        // strings bring up the default window title and group title.
        CSelectFieldDlg dlg(fields, QString(), QString(), QStringLiteral("nothing"));
        EXPECT_EQ(dlg.FieldList()->SelectedText(), QStringLiteral("[undefined]"));
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select field"));
        EXPECT_EQ(dlg.GroupBox()->title(), QStringLiteral("Field to use"));
    }
    // The name is found regardless of case. A date field is still shown as selected, with its
    // type, but OK stays disabled because only text fields can be accepted.
    CSelectFieldDlg dlg(fields, QStringLiteral("Background"), QStringLiteral("Field"), QStringLiteral("birthday"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Background"));
    EXPECT_EQ(dlg.GroupBox()->title(), QStringLiteral("Field"));
    EXPECT_EQ(dlg.FieldList()->SelectedText(), QStringLiteral("Birthday"));
    EXPECT_EQ(dlg.TypeText()->text(), QStringLiteral("date"));
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.FieldList()->SetValue(IntSmallcontrols(3));
    // SetValue sends no signal, so the choice is announced by hand; the dialog updates the type
    // text and the OK button in response.
    emit dlg.FieldList()->ItemChosen();
    EXPECT_EQ(dlg.TypeText()->text(), QStringLiteral("text"));
    ASSERT_TRUE(dlg.OkButton()->isEnabled());
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The accepted name is stored in upper case, not as the field list spells it.
    EXPECT_EQ(dlg.m_fieldName, QStringLiteral("TEACHER"));
}

TEST(SplitterTest, CloseLinesMoveByDirectionAndStayBetweenTheirNeighbours)
{
    CSplitter splitter(0x0400 + 100);
    SplitWindow window(&splitter);
    window.resize(300, 200);
    window.show();
    // Lines may be given in any order; the splitter keeps them sorted, and that order is what
    // limits a line to the space between its neighbours.
    splitter.SetColumnLines({200, 100, 102});
    std::vector<int> lines;
    splitter.GetColumnLines(lines);
    EXPECT_EQ(lines, (std::vector<int>{100, 102, 200}));

    // Dragging left moves the left one of the close pair, as far as the window edge.
    Send(&window, QEvent::MouseButtonPress, QPoint(101, 50));
    EXPECT_TRUE(splitter.IsDragging());
    Send(&window, QEvent::MouseMove, QPoint(-40, 50));
    // The line stops at 0 although the pointer is at -40; the feedback rectangle begins one pixel
    // to the left of the line.
    EXPECT_EQ(splitter.ColumnFeedback().left(), -1);
    Send(&window, QEvent::MouseButtonRelease, QPoint(-40, 50));
    splitter.GetColumnLines(lines);
    EXPECT_EQ(lines, (std::vector<int>{0, 102, 200}));
    // The notice is posted, not sent, so it reaches the window only when events are processed.
    QApplication::processEvents();
    ASSERT_EQ(window.notices.size(), 1u);
    EXPECT_EQ(window.notices[0], (std::pair<std::uintptr_t, std::intptr_t>{0, 0}));

    // Dragging right moves the right one, which cannot pass the next line.
    splitter.SetColumnLines({100, 102, 200});
    Send(&window, QEvent::MouseButtonPress, QPoint(101, 50));
    // The line at 102 follows the pointer until it meets 200. Two lines may share a position but
    // not change order.
    Send(&window, QEvent::MouseMove, QPoint(260, 50));
    Send(&window, QEvent::MouseButtonRelease, QPoint(260, 50));
    splitter.GetColumnLines(lines);
    EXPECT_EQ(lines, (std::vector<int>{100, 200, 200}));

    // A press and release without a move changes nothing and posts nothing.
    QApplication::processEvents();
    EXPECT_EQ(window.notices.size(), 2u);
    window.notices.clear();
    Send(&window, QEvent::MouseButtonPress, QPoint(200, 50));
    Send(&window, QEvent::MouseButtonRelease, QPoint(200, 50));
    QApplication::processEvents();
    EXPECT_TRUE(window.notices.empty());

    // A resize during a drag cancels it.
    Send(&window, QEvent::MouseButtonPress, QPoint(100, 50));
    Send(&window, QEvent::MouseMove, QPoint(150, 50));
    // The dragged line has not been committed yet, so the cancel leaves it at 100 and the release
    // that follows moves nothing.
    window.resize(310, 200);
    EXPECT_FALSE(splitter.IsDragging());
    Send(&window, QEvent::MouseButtonRelease, QPoint(150, 50));
    splitter.GetColumnLines(lines);
    EXPECT_EQ(lines.front(), 100);
}

TEST(SplitterTest, TheCursorChangesOverTheLinesWithoutAButtonHeld)
{
    CSplitter splitter(0x0400 + 100);
    SplitWindow window(&splitter);
    window.resize(300, 200);
    splitter.SetColumnLines({100});
    splitter.SetRowLines({50});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The points lie up to two pixels off a line, so they also test the reach around it. The
    // second case needs the resource to go back to 0 after the first has set one.
    const struct {
        const char* name;
        QPoint at;
        UINT cursor;
    } cases[] = {
        {"column line", QPoint(101, 120), UINT(CSplitter::AFX_IDC_HSPLITBAR)},
        {"away from the lines", QPoint(200, 150), 0u},
        {"crossing", QPoint(100, 50), UINT(CSplitter::AFX_IDC_SMALLARROWS)},
        {"row line", QPoint(250, 52), UINT(CSplitter::AFX_IDC_VSPLITBAR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent to the window itself: QTest's moves go through the platform's pointer, which an
        // earlier test of the program may have left over another window or with a button held.
        Send(&window, QEvent::MouseMove, c.at, Qt::NoButton);
        QApplication::processEvents();
        EXPECT_EQ(splitter.CursorResource(), c.cursor);
    }
    // Depends on the row line being the last case.
    EXPECT_EQ(window.cursor().shape(), Qt::SplitVCursor);
}

TEST(SplitterTest, DoubleClicksPostTheOneBasedIndexes)
{
    CSplitter splitter(0x0400 + 100);
    SplitWindow window(&splitter);
    window.resize(300, 200);
    window.show();
    splitter.SetColumnLines({100});
    splitter.SetRowLines({50, 150});
    Send(&window, QEvent::MouseButtonDblClick, QPoint(100, 151));
    Send(&window, QEvent::MouseButtonDblClick, QPoint(99, 10));
    Send(&window, QEvent::MouseButtonDblClick, QPoint(30, 10));
    QApplication::processEvents();
    ASSERT_EQ(window.notices.size(), 2u);
    EXPECT_EQ(window.notices[0], (std::pair<std::uintptr_t, std::intptr_t>{1, (2 << 16) | 1}));
    EXPECT_EQ(window.notices[1], (std::pair<std::uintptr_t, std::intptr_t>{1, 1}));
    // Over a crossing both lines are taken.
    Send(&window, QEvent::MouseMove, QPoint(100, 50));
    EXPECT_EQ(splitter.CursorResource(), UINT(CSplitter::AFX_IDC_SMALLARROWS));
    Send(&window, QEvent::MouseMove, QPoint(100, 90));
    EXPECT_EQ(splitter.CursorResource(), UINT(CSplitter::AFX_IDC_HSPLITBAR));
}
