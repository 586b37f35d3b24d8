// The design library on real template folders: filing by kind, duplicates, the folder index,
// the one reload after a burst of changes, unchanged files, deleted files.
#include "core/pathssettings.h"
#include "core/programevents.h"
#include "design/designevents.h"
#include "design/designfile.h"
#include "design/designkinds.h"
#include "design/designs.h"
#include "tests/design/designtestutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace designtest;

namespace {

// DesignsChange is the only event that raises the count. For other events the dynamic_cast gives
// null and they are passed over, so tests can compare exact totals.
class ChangeCounter : public EventSink {
public:
    int changes = 0;
    void OnEvent(EventSource*, Event* event) override
    {
        if (dynamic_cast<DesignsChange*>(event))
            ++changes;
    }
};

// The tests watch CDesigns from outside: they change real files and read the counter. The event
// source is shared by the whole program, so each test swaps in its own and puts the old one back.
class DesignLibrary : public ::testing::Test {
protected:
    // The counter is attached to the new source before watching starts, so a change reported from
    // then on is counted.
    void SetUp() override
    {
        RegisterEngine();
        m_folder = testenv::NewFolder(QStringLiteral("library"));
        m_previous = SetProgramEventSource(&m_events);
        m_events.Advise(&m_counter);
        CDesigns::StartWatching();
    }
    // Undoes SetUp backwards. The program must stop pointing at m_events before the fixture, and
    // m_events with it, is destroyed.
    void TearDown() override
    {
        CDesigns::StopWatching();
        m_events.Unadvise(&m_counter);
        SetProgramEventSource(m_previous);
        ResetPathSettings();
    }
    // Creates missing sub-folders first, so "one/Pack.plt" works in an empty folder. The kind
    // comes from the argument, not from the file extension. A failed save is recorded as a test
    // failure, but the path is still returned.
    QString Save(const QString& relative, int kind, const QString& description, const QString& key = QString())
    {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, false);
        t->Description = description;
        t->Key = key;
        const QString path = m_folder + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        return path;
    }
    // Runs the event loop until the count of changes reaches n or a generous bound passes.
    void WaitForChanges(int n)
    {
        // n is the total since SetUp, not the number of further changes. Reaching the 20 second
        // bound is not reported, so callers must check the count afterwards.
        QElapsedTimer t;
        t.start();
        while (m_counter.changes < n && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Runs the loop for the whole time whatever arrives, which gives an unwanted extra change the
    // chance to show up.
    void Settle(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QString m_folder;
    EventSource m_events;
    EventSource* m_previous = nullptr;
    ChangeCounter m_counter;
};

TEST_F(DesignLibrary, FilesDesignsByKindIntoSetsAndPacks)
{
    // These two names differ only in case and sit in different sub-folders, so they compete for
    // one entry.
    Save(QStringLiteral("one/Pack.plt"), 0, QStringLiteral("Pack one"), QStringLiteral("P1"));
    const QString later = Save(QStringLiteral("two/pack.plt"), 0, QStringLiteral("Pack two"));
    Save(QStringLiteral("Plate.ppt"), 2, QString());
    Save(QStringLiteral("Group.pgt"), 4, QStringLiteral("Group"));
    std::unique_ptr<CDesigns> lib = CDesigns::Create();
    lib->UseFolder(m_folder);
    // No event loop has run yet, so the first load and its event happen inside UseFolder.
    EXPECT_EQ(m_counter.changes, 1);
    // Two files of one name: one entry; the last file gives description and the packs' path.
    EXPECT_EQ(lib->GetPackLayoutSet().GetCount(), 1);
    EXPECT_EQ(lib->GetPacks().GetLayoutCount(), 1);
    const CPacks::Layout& layout = lib->GetPacks().GetLayout(CPacks::Key(QStringLiteral("PACK")));
    // The last file scanned gives the entry's description and the packs' path.
    const QString description = lib->GetPackLayoutSet().GetDescription(QStringLiteral("pack"));
    EXPECT_EQ(layout.description, description);
    // The scan order is not assumed. Either both sides are true because two/pack.plt came last, or
    // both are false because one/Pack.plt did.
    EXPECT_EQ(layout.file == later, description == QStringLiteral("Pack two"));
    EXPECT_TRUE(lib->GetPlateSet().Contains(QStringLiteral("Plate")));
    EXPECT_TRUE(lib->GetPlateKindSet(true).Contains(QStringLiteral("Plate")));
    EXPECT_FALSE(lib->GetPlateKindSet(false).Contains(QStringLiteral("Plate")));
    // The plate was saved with an empty description, so its name stands in, spelled as in the file
    // and not as in the query.
    EXPECT_EQ(lib->GetPlateSet().GetDescription(QStringLiteral("plate")), QStringLiteral("Plate"));
    EXPECT_TRUE(lib->GetGroupSet().Contains(QStringLiteral("group")));
    EXPECT_EQ(lib->GetPacks().GetPlateCount(), 1);
    // The folder index: the template folder and its two sub-folders.
    EXPECT_EQ(lib->GetFolders().size(), 3);
    int files = 0;
    for (int f = 0; f < lib->GetFolders().size(); ++f)
        files += lib->GetFolderDesignCount(f);
    // The index counts files, not entries: two in the top folder and one in each sub-folder make
    // 4, though the two packs share one entry.
    EXPECT_EQ(files, 4);
    // Index 99 is past the three folders; the answer is a header of kind -1.
    EXPECT_EQ(lib->GetFolderDesignHeader(99, 0).kind, -1);
    // The same folder again reloads nothing.
    lib->UseFolder(m_folder);
    EXPECT_EQ(m_counter.changes, 1);
}

TEST_F(DesignLibrary, OneChangeAfterABurstAndUnchangedFilesStay)
{
    Save(QStringLiteral("a.plt"), 0, QStringLiteral("A"));
    std::unique_ptr<CDesigns> lib = CDesigns::Create();
    lib->UseFolder(m_folder);
    ASSERT_EQ(m_counter.changes, 1);
    const int reads = lib->HeaderReads();
    Save(QStringLiteral("b.plt"), 0, QStringLiteral("B"));
    // Kind 4 under a .plt name lands in the group set, so the stored kind decides the filing. The
    // pack layouts are then a, b and d.
    Save(QStringLiteral("c.plt"), 4, QStringLiteral("C"));
    Save(QStringLiteral("d.plt"), 0, QStringLiteral("D"));
    WaitForChanges(2);
    ASSERT_EQ(m_counter.changes, 2);
    // Waiting ends as soon as the second change arrives. Only this extra time would reveal a third
    // one caused by the same burst.
    Settle(1500);
    EXPECT_EQ(m_counter.changes, 2);
    EXPECT_EQ(lib->GetPackLayoutSet().GetCount(), 3);
    EXPECT_TRUE(lib->GetGroupSet().Contains(QStringLiteral("c")));
    // a.plt was not read again: only the three new files were.
    EXPECT_EQ(lib->HeaderReads(), reads + 3);

    // A deletion must also lead to a reload, and the name must leave both the layout set and the
    // packs, while d stays.
    QFile::remove(m_folder + QStringLiteral("/b.plt"));
    WaitForChanges(3);
    EXPECT_EQ(m_counter.changes, 3);
    EXPECT_FALSE(lib->GetPackLayoutSet().Contains(QStringLiteral("b")));
    EXPECT_FALSE(lib->GetPacks().HasLayout(CPacks::Key(QStringLiteral("b"))));
    EXPECT_TRUE(lib->GetPacks().HasLayout(CPacks::Key(QStringLiteral("d"))));
}

TEST_F(DesignLibrary, NothingLoadsWithoutWatchingAndSymbolicLinksAreNotFollowed)
{
    Save(QStringLiteral("real/a.plt"), 0, QStringLiteral("A"));
    const QString other = testenv::NewFolder(QStringLiteral("elsewhere"));
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(other + QStringLiteral("/outside.plt"))));
    // The link's target holds a real template, so "outside" would appear in the set if the scan
    // went through the link.
    ASSERT_TRUE(QFile::link(other, m_folder + QStringLiteral("/link")));
    // Ends the watching that SetUp began, so UseFolder below finds it off and loads nothing.
    CDesigns::StopWatching();
    std::unique_ptr<CDesigns> lib = CDesigns::Create();
    lib->UseFolder(m_folder);
    EXPECT_EQ(lib->GetPackLayoutSet().GetCount(), 0);
    CDesigns::StartWatching();
    // The folder is not given again: Reload works from the one UseFolder was given while watching
    // was off.
    EXPECT_TRUE(lib->Reload(true));
    EXPECT_TRUE(lib->GetPackLayoutSet().Contains(QStringLiteral("a")));
    EXPECT_FALSE(lib->GetPackLayoutSet().Contains(QStringLiteral("outside")));
}

// As a program's job kept in a static object: its library is destroyed at exit, after the
// library registry was made.
int HoldALibraryUntilExit()
{
    // Statics are destroyed in reverse order of construction. This one is constructed before
    // Create runs, so a static first made inside Create is gone before the held library is
    // destroyed.
    static std::unique_ptr<CDesigns> held;
    held = CDesigns::Create();
    return 0;
}

TEST(DesignLibraryAtExit, ALibraryDestroyedAtExitLeavesTheRegistryCleanly)
{
    // In this style the child process starts the test program afresh, so the statics are built
    // there from the beginning.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the destructors of statics in the child, and a crash there would spoil the
    // expected exit code 0. The empty pattern accepts any error output.
    EXPECT_EXIT(std::exit(HoldALibraryUntilExit()), testing::ExitedWithCode(0), "");
}

} // namespace
