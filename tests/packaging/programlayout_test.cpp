// The installed and the build-folder layout found from the program's folder.
#include "core/programlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ProgramLayout, FolderKinds)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString r = root.path();
    ASSERT_TRUE(QDir().mkpath(r + "/usr/bin"));
    // This data folder is what makes /usr/bin count as installed. /opt/bin has the same folder
    // name but no share/orvanta beside it, so it is treated like a build folder.
    ASSERT_TRUE(QDir().mkpath(r + "/usr/share/orvanta"));
    ASSERT_TRUE(QDir().mkpath(r + "/opt/bin"));
    ASSERT_TRUE(QDir().mkpath(r + "/build/app"));
    struct Case {
        const char* name;
        QString program;
        bool installed;
        // For installed rows the servers path is not compared whole: the checks below look at its
        // start and end, so the x86_64-linux-gnu part may differ between machines.
        QString data, servers, docs;
    } cases[] = {
        {"installed under a prefix", r + "/usr/bin", true, r + "/usr/share/orvanta",
         r + "/usr/lib/x86_64-linux-gnu/orvanta/servers", r + "/usr/share/doc/orvanta"},
        {"installed, trailing slash", r + "/usr/bin/", true, r + "/usr/share/orvanta",
         r + "/usr/lib/x86_64-linux-gnu/orvanta/servers", r + "/usr/share/doc/orvanta"},
        {"a bin folder without the data folder", r + "/opt/bin", false, r + "/opt", r + "/opt/servers", r + "/opt/bin"},
        {"a build folder", r + "/build/app", false, r + "/build", r + "/build/servers", r + "/build/app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramLayout layout = GetProgramLayout(c.program);
        EXPECT_EQ(layout.installed, c.installed);
        EXPECT_EQ(layout.data, c.data);
        if (c.installed) {
            // The library folder follows the build's install rules; the architecture part is the build's.
            EXPECT_TRUE(layout.servers.startsWith(r + "/usr/lib/")) << layout.servers.toStdString();
            EXPECT_TRUE(layout.servers.endsWith("/orvanta/servers")) << layout.servers.toStdString();
        } else {
            EXPECT_EQ(layout.servers, c.servers);
        }
        // When not installed, the documents are expected in the program's own folder, while data
        // and servers hang from its parent: /build/app gives /build and /build/servers.
        EXPECT_EQ(layout.docs, c.docs);
    }
}

TEST(ProgramLayout, RunningTestIsABuildFolder)
{
    const ProgramLayout layout = GetProgramLayout();
    EXPECT_FALSE(layout.installed);
    EXPECT_EQ(layout.docs, QCoreApplication::applicationDirPath());
    // The layout holds a path without "..", so the expected one is cleaned first: a program in
    // /x/tests gives /x, not /x/tests/.. as text.
    EXPECT_EQ(layout.data, QDir::cleanPath(QCoreApplication::applicationDirPath() + "/.."));
}

} // namespace
