// Busy scopes without a user interface (a tool or a test without one): nothing shows, nothing
// crashes, nothing is cancelled; with one, the scopes share one window and one lock.
#include "core/progress.h"
#include "platform/ui/userinterface.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(BusyWithoutInterface, ScopesRunAndNeverCancel)
{
    ASSERT_EQ(SetUserInterface(nullptr), nullptr);
    CBusyApp outer("Printing", 0);
    outer.SetTotal(40);
    outer.SetPosition(10);
    {
        CBusyApp inner(0xE7F1u, 5);
        inner.SetPercent(70);
        inner.SetText("Saving page 3");
        inner.PopText();
        EXPECT_FALSE(inner.IsCancelled());
    }
    CMainWndDisabler disabler;
    EXPECT_FALSE(outer.IsCancelled());
}

// Records what the busy scopes ask of their window and lock.
struct BusyLog {
    std::vector<QString> labels;
    int windows = 0;
    int locks = 0;
    int released = 0;
    bool cancel = false;
};

class LoggingWindow : public ProgressWindow {
public:
    explicit LoggingWindow(BusyLog& log) : m_log(log) { ++m_log.windows; }
    ~LoggingWindow() override { --m_log.windows; }
    void SetLabel(const QString& text) override { m_log.labels.push_back(text); }
    void SetRange(int minimum, int maximum) override
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void SetValue(int value) override { m_value = value; }
    int Minimum() const override { return m_minimum; }
    int Maximum() const override { return m_maximum; }
    int Value() const override { return m_value; }
    bool WasCancelled() const override { return m_log.cancel; }

private:
    BusyLog& m_log;
    int m_minimum = 0, m_maximum = 0, m_value = 0;
};

class LoggingLock : public WindowLock {
public:
    explicit LoggingLock(BusyLog& log) : m_log(log) { ++m_log.locks; }
    ~LoggingLock() override
    {
        Release();
        --m_log.locks;
    }
    void Release() override
    {
        if (!m_released)
            ++m_log.released;
        m_released = true;
    }
    void Repaint() override {}

private:
    BusyLog& m_log;
    bool m_released = false;
};

class LoggingInterface : public UserInterface {
public:
    std::unique_ptr<WindowLock> DisableMainWindow() override { return std::make_unique<LoggingLock>(log); }
    std::unique_ptr<ProgressWindow> OpenProgressWindow(int) override { return std::make_unique<LoggingWindow>(log); }
    BusyLog log;
};

TEST(BusyWithInterface, NestedScopesShareOneWindowAndOneLock)
{
    LoggingInterface ui;
    ScopedUserInterface installed(&ui);
    {
        CBusyApp outer("Printing", 0);
        EXPECT_EQ(ui.log.windows, 1);
        EXPECT_EQ(ui.log.locks, 1);
        {
            CBusyApp inner("Saving", 0);
            EXPECT_EQ(ui.log.windows, 1);
            EXPECT_EQ(ui.log.locks, 1);
            EXPECT_EQ(ui.log.labels.back(), QStringLiteral("Printing\nSaving"));
        }
        EXPECT_EQ(ui.log.labels.back(), QStringLiteral("Printing"));
        EXPECT_FALSE(outer.IsCancelled());
        ui.log.cancel = true;
        EXPECT_TRUE(outer.IsCancelled());
    }
    EXPECT_EQ(ui.log.windows, 0);
    EXPECT_EQ(ui.log.locks, 0);
    EXPECT_EQ(ui.log.released, 1);
    {
        CMainWndDisabler disabler;
        EXPECT_EQ(ui.log.locks, 1);
    }
    EXPECT_EQ(ui.log.locks, 0);
}

} // namespace
