// The export text file: written under a partial name and put in place whole, so a run killed in
// flight leaves no cut text file, and the next run of the same export clears what it left.
#include "exchange/export/exporttextwriter.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lines past the writer's buffer, so that some of them are on disk before the end.
QString ManyLines(char letter)
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("%1%2,\"quoted\"\r\n").arg(QLatin1Char(letter)).arg(i);
    return text;
}

} // namespace

TEST(ExportTextWriter, AKilledRunLeavesTheOldFileAndTheNextRunClearsWhatItLeft)
{
    const QString folder = testenv::NewFolder(QStringLiteral("textwriter"));
    const QString target = folder + QStringLiteral("/export.txt");
    const QString partial = ExportTextWriter::PartialPath(target);
    EXPECT_EQ(QFileInfo(partial).absolutePath(), folder) << "the partial file stays beside its target";
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the last finished export\r\n");
    }
    const QString first = ManyLines('a');
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        ExportTextWriter writer;
        if (!writer.Open(target, true))
            _exit(2);
        writer.WriteText(first);
        // Half the lines are out; the parent kills the run here.
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1)
            _exit(3);
        for (;;)
            pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child wrote nothing";
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(ReadAll(target), "the last finished export\r\n") << "the killed run cut the text file";
    ASSERT_TRUE(QFileInfo::exists(partial)) << "the killed run wrote under its partial name";
    EXPECT_GT(QFileInfo(partial).size(), 0);

    // The next run of the same export starts afresh over what the killed one left.
    const QString second = QStringLiteral("b1,\"quoted\"\r\n");
    {
        ExportTextWriter writer;
        ASSERT_TRUE(writer.Open(target, false));
        writer.WriteText(second);
        writer.Close();
        EXPECT_FALSE(writer.Failed());
    }
    EXPECT_EQ(ReadAll(target), second.toLatin1());
    EXPECT_FALSE(QFileInfo::exists(partial));

    // A writer dropped without Close (an export that threw) leaves the finished file as it was.
    {
        ExportTextWriter writer;
        ASSERT_TRUE(writer.Open(target, true));
        writer.WriteText(first);
    }
    EXPECT_EQ(ReadAll(target), second.toLatin1());
    EXPECT_FALSE(QFileInfo::exists(partial));
}
