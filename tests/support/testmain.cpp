// GoogleTest main: every test process gets its own HOME, config folder and registry file,
// and a headless QApplication so widgets and event loops work.
#include "tests/support/testenv.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {
// No test sees the program-wide settings another test left behind.
class GlobalResetListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { testenv::ResetGlobals(); }
};
} // namespace

int main(int argc, char** argv)
{
    const QString root = testenv::Root();
    QDir().mkpath(root + "/home/Desktop");
    QDir().mkpath(root + "/config");
    qputenv("HOME", (root + "/home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
    qputenv("ORVANTA_REGISTRY", (root + "/registry.db").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("XDG_DESKTOP_DIR");

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new GlobalResetListener);
    return RUN_ALL_TESTS();
}
