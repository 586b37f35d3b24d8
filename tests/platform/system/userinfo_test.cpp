// User and computer names against independent sources, random bytes and the tick count.
#include "platform/system/clock.h"
#include "platform/system/random.h"
#include "platform/system/userinfo.h"

#include <QProcess>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

// Checks system queries against a second source or a property that must hold: the user name
// against the id command, the computer name against Qt, random bytes by their spread and the tick
// count by its order.
TEST(UserInfo, NamesMatchTheSystem)
{
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    ASSERT_TRUE(id.waitForFinished(10000));
    const QString expected = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
    // Where id cannot name the user, only the check for a non-empty name remains.
    if (id.exitCode() == 0) {
        EXPECT_EQ(SystemUserName(), expected);
    }
    EXPECT_FALSE(SystemUserName().isEmpty());

    const QString host = QSysInfo::machineHostName();
    EXPECT_FALSE(SystemComputerName().isEmpty());
    // Only the part before the first dot is expected: pc1 for a host called pc1.lab.
    EXPECT_FALSE(SystemComputerName().contains(QLatin1Char('.')));
    EXPECT_TRUE(host.startsWith(SystemComputerName()));
}

TEST(Random, FillsEveryByte)
{
    // 4096 bytes that stay zero in any one position across 8 draws would be a 2^-64 event.
    unsigned char seen[4096] = {};
    for (int round = 0; round < 8; ++round) {
        unsigned char buffer[4096] = {};
        ASSERT_TRUE(GetRandomBytes(buffer, sizeof buffer));
        for (std::size_t i = 0; i < sizeof buffer; ++i)
            seen[i] |= buffer[i];
    }
    for (unsigned char b : seen)
        ASSERT_NE(b, 0);
    // A request for no bytes succeeds even without a buffer.
    EXPECT_TRUE(GetRandomBytes(nullptr, 0));
}

TEST(Clock, NeverGoesBack)
{
    ULONGLONG last = GetTickCount64();
    for (int i = 0; i < 1000; ++i) {
        const ULONGLONG now = GetTickCount64();
        // Equal values pass, as many reads fall within one tick.
        ASSERT_GE(now, last);
        last = now;
    }
}

} // namespace
