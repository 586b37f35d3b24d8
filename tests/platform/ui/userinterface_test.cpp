// The user interface without an installed form: safe answers, no crash; an installed form
// receives the calls and the previous one comes back after its scope.
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Checks the user interface at both ends: with no form installed, calls get harmless answers, and
// with one installed, they reach it until its scope ends. A message box goes to a responder first,
// then to the installed form, and otherwise is answered by its default button. RecordingInterface
// stands as the form in the second test and keeps what it was asked, so the path of each call can
// be read from its fields.
TEST(UserInterfaceTest, WithoutAFormTheDefaultButtonAnswersAndNothingIsChosen)
{
    ASSERT_EQ(SetUserInterface(nullptr), nullptr) << "tests run without the program's form";
    struct Case {
        const char* name;
        UINT flags;
        int answer;
    };
    // The default flag counts the buttons in order: with yes, no and cancel, MB_DEFBUTTON2 gives
    // IDNO. Retry and cancel are only two buttons, so MB_DEFBUTTON3 falls back to the first,
    // IDRETRY.
    const Case cases[] = {
        {"ok", MB_OK | MB_ICONERROR, IDOK},
        {"yes of yes/no", MB_YESNO, IDYES},
        {"second of yes/no/cancel", MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {"third of abort/retry/ignore", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {"a default past the buttons is the first", MB_RETRYCANCEL | MB_DEFBUTTON3, IDRETRY},
        {"cancel of ok/cancel", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AfxMessageBox(QStringLiteral("Question?"), c.flags), c.answer);
    }
    // A usable object comes back even though null was installed.
    UserInterface& ui = GetUserInterface();
    FileChoice choice;
    choice.mode = FileChoiceMode::Save;
    EXPECT_TRUE(ui.ChooseFiles(choice, nullptr).isEmpty());
    EXPECT_EQ(ui.DisableMainWindow(), nullptr);
    EXPECT_EQ(ui.OpenProgressWindow(0), nullptr);
    EXPECT_EQ(ui.ShowBugReport(QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("D")), IDCANCEL);
    {
        // Without a form, neither the scope nor Restore may leave an override cursor behind.
        CWaitCursor wait;
        wait.Restore();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Answers IDNO to every box, which differs from the default IDYES of a yes/no box, so the answer
// shows who gave it.
class RecordingInterface : public UserInterface {
public:
    int MessageBox(const QString& caption, const QString& text, UINT flags) override
    {
        boxes << caption + QLatin1Char('|') + text + QLatin1Char('|') + QString::number(flags);
        return IDNO;
    }
    void BeginWaitCursor() override { ++waits; }
    void EndWaitCursor() override { --waits; }
    // Hands the title back as the chosen file, which proves that the caller's choice arrived.
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override { return {choice.title}; }
    QStringList boxes;
    int waits = 0;
};

TEST(UserInterfaceTest, InstalledFormAnswersForItsScopeAndTheResponderComesFirst)
{
    RecordingInterface recording;
    {
        ScopedUserInterface installed(&recording);
        EXPECT_EQ(&GetUserInterface(), &recording);
        EXPECT_EQ(AfxMessageBox(QStringLiteral("Keep?"), MB_YESNO, QStringLiteral("Job")), IDNO);
        {
            CWaitCursor wait;
            EXPECT_EQ(recording.waits, 1);
        }
        EXPECT_EQ(recording.waits, 0);
        FileChoice choice;
        choice.title = QStringLiteral("picked");
        EXPECT_EQ(GetUserInterface().ChooseFiles(choice, nullptr), QStringList{QStringLiteral("picked")});
        // Installed on top of the form, it must answer before the form is asked.
        ScopedMessageBoxResponder responder([](const QString&, const QString&, UINT) { return IDYES; });
        EXPECT_EQ(AfxMessageBox(QStringLiteral("Keep?"), MB_YESNO, QStringLiteral("Job")), IDYES);
    }
    EXPECT_NE(&GetUserInterface(), &recording);
    // Two boxes were shown but only one is recorded, as the responder took the second. The 4 is
    // the value of MB_YESNO.
    EXPECT_EQ(recording.boxes, QStringList{QStringLiteral("Job|Keep?|4")});
}

} // namespace
