// The print target base: the job protocol, the first error and its one showing, file names,
// titles, the backprint fields, and the factory's refusal of a plug-in that is not registered.
#include "core/myexception.h"
#include "output/printing/cutter.h"
#include "output/printing/print.h"
#include "output/printing/printoptions.h"
#include "output/printing/printprogress.h"
#include "output/printto/createprinttarget.h"
#include "output/printto/printto.h"
#include "output/printto/printtocounts.h"
#include "platform/ui/messagebox.h"
#include "tests/output/printto/testpages.h"

#include <gtest/gtest.h>

namespace {

// Records the operations the base calls, in order; answers false where told.
class RecordingTarget : public CPrintTo {
public:
    using CPrintTo::CPrintTo;
    bool OpenJob(const QString& name) override { return Note("OpenJob " + name, failOpen); }
    bool OpenOutput(PrintProgress*) override { return Note("OpenOutput", failOutput); }
    bool PreparePage(PrintProgress*, CPage& page, int, int) override { return Note("Prepare " + page.GetDescription()); }
    // A counting call adds one sheet and is noted as "Count", so the call list shows which of the
    // two passes the base asked for.
    bool PrintPage(PrintProgress*, CPage& page, CPrintToCounts* counter, bool countOnly, int, int) override
    {
        if (countOnly && counter) {
            counter->AddSheets(1);
            return Note("Count " + page.GetDescription());
        }
        return Note("Print " + page.GetDescription());
    }
    bool EndPage(PrintProgress*, bool counted) override { return Note(counted ? "EndPage counted" : "EndPage"); }
    bool CloseOutput(PrintProgress*, bool success) override
    {
        // The flag passed in tells how the job went; failClose decides whether closing itself
        // works. A job can therefore be closed as "ok" and still fail here.
        return Note(success ? "CloseOutput ok" : "CloseOutput failed", failClose);
    }
    bool EndJob(bool success) override { return Note(success ? "EndJob ok" : "EndJob failed"); }

    // Notes the call before answering, so an operation that fails is in the list too.
    bool Note(const QString& what, bool fail = false)
    {
        calls << what;
        return !fail;
    }
    QStringList calls;
    bool failOpen = false;
    bool failOutput = false;
    bool failClose = false;
};

// Keeps each percentage and file text it is given, so that a test can compare the whole sequence
// and not just the last value.
class CountingProgress : public PrintProgress {
public:
    void SetPageText(const QString&) override {}
    void SetFileText(const QString& path) override { files << path; }
    void SetProgress(int percent) override { steps << percent; }
    QList<int> steps;
    QStringList files;
};

// Only adds up sheets; the base of a page is of no interest to these tests.
class Counter : public CPrintToCounts {
public:
    int AddSheets(int n) override { return sheets += n; }
    void MarkSheetBase() override {}
    void EndSheets() override {}
    int sheets = 0;
};

class PrintToBase : public PrintTargetTest {};

TEST_F(PrintToBase, AJobRunsStartPagesAndEndInOrderAndNewJobClosesTheOpenOne)
{
    RecordingTarget target{DocumentPtr()};
    CountingProgress progress;
    TestPage page(1, 1, qRgb(0, 0, 0), QStringLiteral("A"));
    // Three pages are announced for both jobs together. The steps run on across NewJob: 1 of 3 is
    // 33, 2 of 3 is 66 and 3 of 3 is 100, rounded down.
    ASSERT_TRUE(target.Start(&progress, 3));
    ASSERT_TRUE(target.Print(page, 1, -1));
    Counter counter;
    ASSERT_TRUE(target.Print(page, &counter, true, 1, -1));
    ASSERT_TRUE(target.NewJob());
    ASSERT_TRUE(target.Print(page, 1, -1));
    ASSERT_TRUE(target.Print(page, 1, -1));
    ASSERT_TRUE(target.Finish(true));
    // The counting pass prepares the page and counts it, but has no EndPage. NewJob puts the
    // complete close of the first job before the open of the second. The name behind "OpenJob " is
    // empty, as the target has no document.
    EXPECT_EQ(target.calls, (QStringList{"OpenJob ", "OpenOutput", "Prepare A", "Print A", "EndPage counted",
                                         "Prepare A", "Count A", "CloseOutput ok", "EndJob ok", "OpenJob ",
                                         "OpenOutput", "Prepare A", "Print A", "EndPage counted", "Prepare A",
                                         "Print A", "EndPage counted", "CloseOutput ok", "EndJob ok"}));
    EXPECT_EQ(counter.sheets, 1);
    EXPECT_EQ(progress.steps, (QList<int>{33, 66, 100})) << "a counted page does not step";
    target.calls.clear();
    EXPECT_TRUE(target.Finish(true)) << "no job open";
    EXPECT_TRUE(target.calls.isEmpty());
}

TEST_F(PrintToBase, FailuresStopTheJobAndEndItAsFailed)
{
    struct Case {
        const char* name;
        bool failOpen, failOutput, failClose;
        QStringList startCalls;
        bool started;
    };
    // A job that never opened has nothing to end, so EndJob is not called. When only the output
    // fails, the job is already open and is ended as failed, without a CloseOutput for the output
    // that never opened.
    const Case cases[] = {
        {"the job does not open", true, false, false, {"OpenJob "}, false},
        {"the output does not open", false, true, false, {"OpenJob ", "OpenOutput", "EndJob failed"}, false},
        {"all opens", false, false, false, {"OpenJob ", "OpenOutput"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTarget target{DocumentPtr()};
        target.failOpen = c.failOpen;
        target.failOutput = c.failOutput;
        EXPECT_EQ(target.Start(nullptr, 1), c.started);
        EXPECT_EQ(target.calls, c.startCalls);
        EXPECT_EQ(target.IsJobOpen(), c.started);
    }
    RecordingTarget closing{DocumentPtr()};
    closing.failClose = true;
    ASSERT_TRUE(closing.Start(nullptr, 1));
    // NewJob asks for a successful close. The failure of CloseOutput turns the success passed to
    // EndJob into false, and no OpenJob follows.
    EXPECT_FALSE(closing.NewJob()) << "a job that does not close begins no new one";
    EXPECT_EQ(closing.calls.mid(2), (QStringList{"CloseOutput ok", "EndJob failed"}));
    // The failed close left no job open, so the same target can start again; closing still fails,
    // this time through Finish.
    ASSERT_TRUE(closing.Start(nullptr, 1));
    EXPECT_FALSE(closing.Finish(true));
    EXPECT_EQ(closing.calls.last(), QStringLiteral("EndJob failed"));
}

TEST_F(PrintToBase, OnlyTheFirstErrorIsKeptAndShownOnce)
{
    QStringList shown;
    // Answers message boxes in place of a user and collects their texts. It holds a reference to
    // the list, which is therefore declared before it.
    ScopedMessageBoxResponder responder([&shown](const QString&, const QString& text, UINT flags) {
        EXPECT_TRUE(flags & MB_ICONERROR);
        shown << text;
        return IDOK;
    });
    struct Case {
        const char* name;
        HRESULT code;
        QString text;
        QString message;
    };
    // A text of its own is shown unchanged. Without one, the system's text for the code follows
    // "Print Error: ". The plain Win32 code 3 and the storage code 0x80030003, whose low word is
    // 3, lead to the same text. A code without a system text leaves the bare "Print Error".
    const Case cases[] = {
        {"a text of its own", E_FAIL, QStringLiteral("The printer is out of paper."), QStringLiteral("The printer is out of paper.")},
        {"a Win32 code", HRESULT(ERROR_PATH_NOT_FOUND), QString(), QStringLiteral("Print Error: The system cannot find the path specified.")},
        {"a missing storage path", STG_E_PATHNOTFOUND, QString(), QStringLiteral("Print Error: The system cannot find the path specified.")},
        {"a plug-in's own code", HRESULT(0x80040200), QString(), QStringLiteral("Print Error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        RecordingTarget target{DocumentPtr()};
        // RecordError answers false both times, also when it drops the later error, so a failing
        // operation can return its result directly.
        EXPECT_FALSE(target.RecordError(c.code, c.text, false));
        EXPECT_FALSE(target.RecordError(E_OUTOFMEMORY, QStringLiteral("later"), false));
        target.ShowError();
        // The second call must add nothing: the list compared below holds exactly one message.
        target.ShowError();
        EXPECT_EQ(shown, QStringList{c.message});
    }
    shown.clear();
    RecordingTarget silent{DocumentPtr()};
    // The flag true marks the error as already shown, so ShowError has nothing left to do.
    silent.RecordFirstError(E_FAIL, true);
    silent.ShowError();
    EXPECT_TRUE(shown.isEmpty()) << "an error shown at once is not shown again";
}

TEST_F(PrintToBase, FileNamesFollowTheFilenameSettings)
{
    // The name holds characters that a Windows file name cannot have. Each one becomes its own
    // underscore, so the five in <*?|> give five underscores and the length stays the same.
    TestPage page(1, 1, qRgb(0, 0, 0), QStringLiteral("Row 1/2: \"Ann\" <*?|>"));
    page.number = QStringLiteral("0042");
    page.tag = QStringLiteral("T7");
    page.unique = QStringLiteral("u-1");
    struct Case {
        const char* name;
        int use;
        int copies, index, section;
        const char* expected;
    };
    // Index and section count from zero and are written from one, so index 2 gives #3 and section
    // 0 gives ^1; -1 leaves them out. They stand before the post text, while the copies stand
    // behind it in brackets. A sequential name takes 7 from FilenameNextNo and drops index 4, but
    // keeps section 1 as ^2.
    const Case cases[] = {
        {"the number", FilenameImageNumber, 0, -1, -1, "pre0042post.jpg"},
        {"the tag with an index", FilenameImageTag, 0, 2, -1, "preT7#3post.jpg"},
        {"the name, cleaned", FilenameName, 0, -1, -1, "preRow 1_2_ _Ann_ _____post.jpg"},
        {"the unique text with a section", FilenameUnique, 0, -1, 0, "preu-1^1post.jpg"},
        {"the sequence ignores the index", FilenameSequential, 0, 4, 1, "pre7^2post.jpg"},
        {"copies in brackets", FilenameImageNumber, 3, -1, -1, "pre0042post(3).jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrint& print = GetPrintSettings();
        print.FilenameUse = c.use;
        print.FilenamePre = QStringLiteral("pre");
        print.FilenamePost = QStringLiteral("post");
        print.FilenameNextNo = 7;
        // Each case has a new target, because a target remembers the names it has given and
        // numbers repeats.
        RecordingTarget target{DocumentPtr()};
        EXPECT_EQ(target.MakeFileName(page, c.copies, c.index, c.section), QLatin1String(c.expected));
    }
    // An empty extension leaves out the dot as well.
    GetPrintSettings().FilenameExt.clear();
    GetPrintSettings().FilenameUse = FilenameImageTag;
    GetPrintOptions().indexChar = QLatin1Char('_');
    RecordingTarget target{DocumentPtr()};
    EXPECT_EQ(target.MakeFileName(page, 0, 0, -1), QStringLiteral("preT7_1post"));
    // A name asked for again gets #2 and then #3. The repeat number uses # even though the index
    // character is now an underscore. The copies are no part of the comparison: the third name
    // counts as a repeat although it ends in (1).
    EXPECT_EQ(target.MakeFileName(page, 0, 0, -1), QStringLiteral("preT7_1post#2"));
    EXPECT_EQ(target.MakeFileName(page, 1, 0, -1), QStringLiteral("preT7_1post#3(1)"));
    // With the default options back, index 1 is written as #2. This is a name not given before, so
    // it gets no repeat number.
    GetPrintOptions() = PrintOptions();
    GetPrintSettings().FilenamePathBitmap = QStringLiteral("C:\\Out");
    EXPECT_EQ(target.MakeFilePath(page, 0, 1, -1), QStringLiteral("C:\\Out\\preT7#2post"));
}

TEST_F(PrintToBase, TitlesAndTheBackprintTextNameThePage)
{
    TestPage page(1, 1, qRgb(0, 0, 0), QStringLiteral("Pack A"));
    page.number = QStringLiteral("12");
    RecordingTarget target{DocumentPtr()};
    // Only the section shows in a title: the 2 and the 3 leave no trace, while section 1 is added
    // as ^2.
    EXPECT_EQ(target.GetPageTitle(page, 2, 3, -1), QStringLiteral("Pack A"));
    EXPECT_EQ(target.GetPageTitle(page, 2, 3, 1), QStringLiteral("Pack A ^2"));
    EXPECT_EQ(target.GetBackprintText(page, 1, -1, -1), QStringLiteral("Pack A")) << "the default \"@page\"";
    // Field names are matched in any case, as @OBJECTTAG shows. The result is compared only up to
    // the object number, because the date at its end changes from day to day.
    GetPrintSettings().BackprintText = QStringLiteral("@description/@objectnumber/@OBJECTTAG/@date");
    const QString text = target.GetBackprintText(page, 1, -1, -1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Pack A/12/"))) << text.toStdString();
    EXPECT_FALSE(text.endsWith(QLatin1Char('/'))) << "today's date";
    GetPrintSettings().BackprintText.clear();
    EXPECT_EQ(target.GetBackprintText(page, 1, -1, -1), QString());
}

TEST_F(PrintToBase, TheCutterHeaderPageIsPrintedFirstWhenTheCutterIsOn)
{
    // A cutter of the test's own: its header page and the width it was asked for.
    class HeaderCutter : public CPrint::CCutter {
    public:
        QString GetName() override { return QStringLiteral("test"); }
        float GetMargin() override { return 0; }
        bool IsOtherSide() override { return false; }
        CPage* CreateHeaderPage(float width) override
        {
            asked << width;
            // The page is a member of the cutter, which stays its owner; the caller must not
            // delete it. Null means that there is no header page.
            return giveNone ? nullptr : &header;
        }
        void DrawMarks(HDC, const RECT&, double, double, int) override {}
        TestPage header{1, 1, qRgb(0, 0, 0), QStringLiteral("Header")};
        QList<float> asked;
        bool giveNone = false;
    };
    // Static, because the maker below captures nothing and still has to store the pointer. The
    // cutter itself is handed over as a unique_ptr, so this pointer is good only as long as the
    // new owner keeps it.
    static HeaderCutter* made = nullptr;
    CPrint::SetCutterMaker([]() -> std::unique_ptr<CPrint::CCutter> {
        auto cutter = std::make_unique<HeaderCutter>();
        made = cutter.get();
        return cutter;
    });
    GetPrintSettings().PrintCutter = true;
    RecordingTarget target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->asked, QList<float>{0.0f});
    // The header page goes through the same steps as any other page, and it does so inside Start,
    // before the caller prints anything.
    EXPECT_EQ(target.calls, (QStringList{"OpenJob ", "OpenOutput", "Prepare Header", "Print Header", "EndPage counted"}));
    made->giveNone = true;
    target.calls.clear();
    // The new job asks the same cutter again. It now gives no page, so the job opens with nothing
    // printed. The first two calls, which close the old job, are skipped in the comparison.
    ASSERT_TRUE(target.NewJob());
    EXPECT_EQ(made->asked.size(), 2) << "the cutter is asked again";
    EXPECT_EQ(target.calls.mid(2), (QStringList{"OpenJob ", "OpenOutput"}));
    // Settings and maker are shared by the whole process; they are put back so that later tests
    // print without this cutter.
    GetPrintSettings() = CPrint();
    CPrint::SetCutterMaker(nullptr);
}

TEST_F(PrintToBase, ThePluginTargetIsMadeOnlyForARegisteredPlugin)
{
    CPrint& print = GetPrintSettings();
    print.ToScript = PrintToPlugin;
    // The exception is caught by hand because its message is checked, not just its type. Reaching
    // FAIL means that a target was made, and it leaves the test at once.
    try {
        CreatePrintTarget(DocumentPtr());
        FAIL() << "no plug-in is chosen";
    } catch (const CMyException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("No printer plug-in is chosen"))) << e.what();
    }
    // A class id in the settings names nothing that is registered: nothing is loaded.
    print.SetPluginInfo(RastrelPluginInfo(MakeGuid("{0D1E2F30-4050-6070-8090-A0B0C0D0E0F0}")));
    // The settings now hold a well-formed class id, so the refusal moves on from "none chosen" to
    // the registration check and carries its own error code.
    try {
        CreatePrintTarget(DocumentPtr());
        FAIL() << "the class is not registered";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), REGDB_E_CLASSNOTREG);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("not registered as a Quorbis bitmap printer"))) << e.what();
    }
}

} // namespace
