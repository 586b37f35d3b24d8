// The scanner recogniser on the Qt application: timed key sequences, sent through the window
// system to a focused widget, with the filter's 150 ms limit on a clock the test drives.
#include "views/controls/barcodeeventfilter.h"

#include "core/barcodeevents.h"
#include "core/events.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// The filter's time: nothing passes until the test says so.
class ScanClock : public BarcodeTimer {
public:
    void start(int milliseconds) override { m_left = milliseconds; }
    void stop() override { m_left = -1; }
    bool isActive() const override { return m_left >= 0; }
    void Advance(int milliseconds)
    {
        if (m_left < 0)
            return;
        if (milliseconds < m_left) {
            m_left -= milliseconds;
            return;
        }
        m_left = -1;
        if (timeout)
            timeout();
    }

private:
    int m_left = -1;
};

// Keeps the presses it is given as text ("<shift>", "<ret>" for the keys without one).
class ScanRecorder : public QWidget {
public:
    ScanRecorder() { setFocusPolicy(Qt::StrongFocus); }
    QString presses;
    int releases = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Shift)
            presses += QStringLiteral("<shift>");
        else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            presses += QStringLiteral("<ret>");
        else
            presses += e->text();
    }
    void keyReleaseEvent(QKeyEvent*) override { ++releases; }
};

class ScanSink : public EventSink {
public:
    QStringList fired;
    void OnEvent(EventSource*, Event* event) override
    {
        auto* code = dynamic_cast<BCEvent*>(event);
        if (!code)
            return;
        QString kind = QStringLiteral("?");
        if (dynamic_cast<BCSubjectEvent*>(event)) kind = QStringLiteral("S");
        else if (dynamic_cast<BCImageEvent*>(event)) kind = QStringLiteral("I");
        else if (dynamic_cast<BCOrderEvent*>(event)) kind = QStringLiteral("O");
        else if (dynamic_cast<BCRetouchEvent*>(event)) kind = QStringLiteral("R");
        else if (dynamic_cast<BCDetailsEvent*>(event)) kind = QStringLiteral("D");
        else if (dynamic_cast<BCPoseEvent*>(event)) kind = QStringLiteral("P");
        else if (dynamic_cast<BCCommandEvent*>(event)) kind = QStringLiteral("C");
        else if (dynamic_cast<BCTicketEvent*>(event)) kind = QStringLiteral("T");
        else if (auto* key = dynamic_cast<BCKeyEvent*>(event))
            kind = key->handled ? QStringLiteral("K!") : QStringLiteral("K");
        else if (dynamic_cast<BCHeightEvent*>(event)) kind = QStringLiteral("H");
        else if (dynamic_cast<BCCustomerEvent*>(event)) kind = QStringLiteral(".");
        fired << kind + QLatin1Char(':') + code->text;
    }
};

// keys: each character typed 100 ms after the one before; '%' and capitals come with a Shift
// press, '\n' is Return, '~' lets 150 ms pass without a key.
struct ScanCase {
    const char* name;
    const char* keys;
    QStringList fired;
    QString reached;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

const QString kShift = QStringLiteral("<shift>");

class BarcodeScans : public ::testing::TestWithParam<ScanCase> {
protected:
    void SetUp() override
    {
        auto clock = std::make_unique<ScanClock>();
        m_clock = clock.get();
        m_filter = std::make_unique<BarcodeEventFilter>(qApp, &m_source, std::move(clock));
        m_source.Advise(&m_sink);
        m_widget.resize(200, 100);
        m_widget.show();
        m_widget.activateWindow();
        m_widget.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_widget));
        ASSERT_EQ(QGuiApplication::focusWindow(), m_widget.windowHandle());
        qApp->installEventFilter(m_filter.get());
    }
    void TearDown() override { qApp->removeEventFilter(m_filter.get()); }

    void Send(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers)
    {
        QTest::sendKeyEvent(QTest::Press, m_widget.windowHandle(), key, text, modifiers);
        QTest::sendKeyEvent(QTest::Release, m_widget.windowHandle(), key, text, modifiers);
        ++m_sent;
    }
    void Type(const char* keys)
    {
        for (const char* p = keys; *p; ++p) {
            const char c = *p;
            if (c == '~') {
                m_clock->Advance(BarcodeEventFilter::kKeyInterval);
                continue;
            }
            m_clock->Advance(100);
            if (c == '\n') {
                Send(Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
                continue;
            }
            const bool shifted = c == '%' || (c >= 'A' && c <= 'Z');
            if (shifted) {
                Send(Qt::Key_Shift, QString(), Qt::NoModifier);
                m_clock->Advance(20);
            }
            const Qt::Key key = c >= 'a' && c <= 'z' ? Qt::Key(Qt::Key_A + (c - 'a')) : Qt::Key(QChar::fromLatin1(c).unicode());
            // The Shift press went ahead of it; the letter comes as the scanner types it.
            Send(key, QString(QChar::fromLatin1(c)), Qt::NoModifier);
        }
    }

    EventSource m_source;
    ScanSink m_sink;
    ScanRecorder m_widget;
    ScanClock* m_clock = nullptr;
    std::unique_ptr<BarcodeEventFilter> m_filter;
    int m_sent = 0;
};

TEST_P(BarcodeScans, CodesBecomeEventsAndTypingReachesTheWindowInOrder)
{
    const ScanCase& c = GetParam();
    Type(c.keys);
    EXPECT_EQ(m_sink.fired.join(QLatin1Char(' ')).toStdString(), c.fired.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(m_widget.presses.toStdString(), c.reached.toStdString());
    EXPECT_EQ(m_widget.releases, m_sent) << "releases are never held";
    EXPECT_EQ(m_filter->HeldCount(), 0);
}

const ScanCase kScanCases[] = {
    {"SubjectEndedByReturn", "/%S12345\n", {"S:12345"}, QString()},
    {"TwoCodesSplitByTheNextOpening", "/%S12/%I34\n", {"S:12", "I:34"}, QString()},
    {"KeyCodeWithoutPayload", "/%K\n", {"K:"}, QString()},
    {"EveryTypeLetter", "/%Sa/%Ib/%Oc/%Rd/%De/%Pf/%Cg/%Th/%Ki/%Hj/%.k\n",
     {"S:a", "I:b", "O:c", "R:d", "D:e", "P:f", "C:g", "T:h", "K:i", "H:j", ".:k"}, QString()},
    {"EmptyPayloadBeforeTheNextCode", "/%S/%O7\n", {"S:", "O:7"}, QString()},
    {"LowerCaseTypeLetter", "/%s9\n", {"S:9"}, QString()},
    {"SlashAloneAfterTheLimit", "/~", {}, "/"},
    {"SlashThenAnotherKey", "/a", {}, "/a"},
    {"LetterOutsideTheTable", "/%x", {}, "/" + kShift + "%x"},
    {"CodeWithoutEndGivenBackAfterTheLimit", "/%S12~", {}, "/" + kShift + "%" + kShift + "S12"},
    {"TooSlowInsideACode", "/%S1~2\n", {}, "/" + kShift + "%" + kShift + "S12<ret>"},
    {"PlainTyping", "ab/c\n", {}, "ab/c<ret>"},
    {"ReturnOutsideACode", "/%\n", {}, "/" + kShift + "%<ret>"},
    {"DoubleSlash", "//%S5\n", {"S:5"}, "/"},
};

INSTANTIATE_TEST_SUITE_P(Sequences, BarcodeScans, ::testing::ValuesIn(kScanCases),
                         [](const ::testing::TestParamInfo<ScanCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A handler that acts on a scanned key marks it; the filter hands the event out before it goes.
TEST(BarcodeKeyEvents, AKeyCodeIsFiredUnhandledAndAHandlerMayTakeIt)
{
    class Taker : public EventSink {
    public:
        bool seenUnhandled = false;
        void OnEvent(EventSource*, Event* event) override
        {
            if (auto* key = dynamic_cast<BCKeyEvent*>(event)) {
                seenUnhandled = !key->handled;
                key->handled = true;
            }
        }
    } taker;
    EventSource source;
    source.Advise(&taker);
    EXPECT_TRUE(FireBarcodeEvent(&source, QLatin1Char('K'), QStringLiteral("F5")));
    EXPECT_TRUE(taker.seenUnhandled);
    EXPECT_FALSE(FireBarcodeEvent(&source, QLatin1Char('Z'), QStringLiteral("x")));
}

} // namespace
