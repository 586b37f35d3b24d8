// Error texts, the error boxes of the catch ladder, and the internal error report on the desktop.
#include "core/errorreport.h"

#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

struct ShownBox {
    QString caption;
    QString text;
    UINT flags;
};

// Records every message box instead of showing it.
class BoxRecorder {
public:
    // The responder captures this, so a recorder has to stay at the address where it was built.
    // Answering IDOK lets the code under test go on as if the user had closed the box.
    BoxRecorder()
        : m_scope([this](const QString& caption, const QString& text, UINT flags) {
              boxes.push_back({caption, text, flags});
              return IDOK;
          })
    {
    }
    std::vector<ShownBox> boxes;

private:
    // Declared after boxes on purpose: members are built in order and destroyed in reverse, so the
    // responder is in place only while the vector it fills exists.
    ScopedMessageBoxResponder m_scope;
};

// Builds the object through ICreateErrorInfo, the interface with the setters, and returns the
// IErrorInfo side of the same object. Callers Detach the result, so the ComError is given the
// reference and the temporary pointer does not release it.
ComPtr<IErrorInfo> MakeErrorInfo(const QString& source, const QString& description, const GUID& guid = GUID_NULL)
{
    ComPtr<ICreateErrorInfo> create;
    EXPECT_EQ(CreateErrorInfo(create.ReleaseAndGetAddressOf()), S_OK);
    // utf16() gives null-terminated 16-bit text, the form these setters read.
    create->SetSource(reinterpret_cast<LPCOLESTR>(source.utf16()));
    create->SetDescription(reinterpret_cast<LPCOLESTR>(description.utf16()));
    create->SetGUID(guid);
    return create.As<IErrorInfo>();
}

// An empty value name addresses the key's default value, where COM keeps the readable name of a
// ProgID or class id. The ASSERT macros leave only this helper, not the test that called it.
void SetDefaultValue(const QString& subKey, const QString& value)
{
    RegistryKey key(HKEY_CLASSES_ROOT, subKey, RegistryKey::Mode::Create);
    ASSERT_TRUE(key.isValid());
    ASSERT_EQ(key.writeString(QString(), value), ERROR_SUCCESS);
}

class ErrorReportTest : public ::testing::Test {
protected:
    // The title has to be set before each test: it is the expected caption wherever an error
    // brings none, and it is part of the report's file name.
    void SetUp() override { SetAppTitle(QStringLiteral("Talbrix")); }
};

TEST_F(ErrorReportTest, ComErrorTexts)
{
    const GUID iid = MakeGuid("{1CF2B120-547D-101B-8E65-08002B2BD119}");
    // These three names are what the caption lookups below can find: one by ProgID, one by class
    // id in braces, and one under the imaging engine's own prefix.
    SetDefaultValue(QStringLiteral("Orvanta.TestSource.1"), QStringLiteral("Orvanta Test Source"));
    SetDefaultValue(QStringLiteral("CLSID\\{6A1B8F3E-2C44-4D1A-9E0B-7F5D3C2A1B09}"), QStringLiteral("Registered Class"));
    SetDefaultValue(QStringLiteral("zorImage.Named"), QStringLiteral("Named Engine Class"));
    struct Case {
        const char* name;
        ComError error;
        const char* caption;
        const char* message;
    };
    // The message is the error object's description if there is one. Without it, the program's own
    // codes give the GUID and code form, with a zero GUID when there is no error object; other
    // codes give the system text, and a code without one gives "Unknown error" and its number. The
    // caption comes from the source: its registered name if found, otherwise the source itself,
    // except that an unnamed engine class gives an empty caption.
    const Case cases[] = {
        {"own code without error object: GUID form", ComError(E_CANNOT_CREATE_BITMAP), "",
         "#{00000000-0000-0000-0000-000000000000}#80040201#"},
        {"own code with an error object's GUID",
         ComError(E_FILE_INVALID, MakeErrorInfo(QString(), QString(), iid).Detach()), "",
         "#{1CF2B120-547D-101B-8E65-08002B2BD119}#80040200#"},
        {"system code without description: the system text", ComError(E_INVALIDARG), "", "The parameter is incorrect."},
        {"code without any text", ComError(static_cast<HRESULT>(0x8007FFF0)), "", "Unknown error 0x8007FFF0"},
        {"a system text's insert that nothing fills is left out", ComError(STG_E_FILENOTFOUND), "",
         "The file or element could not be found."},
        {"ProgID friendly name as caption",
         ComError(E_FAIL, MakeErrorInfo(QStringLiteral("Orvanta.TestSource.1"), QStringLiteral("It broke")).Detach()),
         "Orvanta Test Source", "It broke"},
        {"class id's name as caption",
         ComError(E_FAIL, MakeErrorInfo(QStringLiteral("{6A1B8F3E-2C44-4D1A-9E0B-7F5D3C2A1B09}"),
                                        QStringLiteral("Class failed"))
                              .Detach()),
         "Registered Class", "Class failed"},
        {"unregistered source shown as it is",
         ComError(E_FAIL, MakeErrorInfo(QStringLiteral("Nowhere.Registered"), QStringLiteral("x")).Detach()),
         "Nowhere.Registered", "x"},
        {"the built-in imaging engine's source: the program's title",
         ComError(E_FAIL, MakeErrorInfo(QStringLiteral("zorImage.GraphicObject"), QStringLiteral("not loaded")).Detach()),
         "", "not loaded"},
        {"an engine class given a friendly name keeps it",
         ComError(E_FAIL, MakeErrorInfo(QStringLiteral("zorImage.Named"), QStringLiteral("y")).Detach()), "Named Engine Class",
         "y"},
        {"error object without description falls back to the code",
         ComError(E_INVALIDARG, MakeErrorInfo(QStringLiteral("Nowhere.Registered"), QString()).Detach()),
         "Nowhere.Registered", "The parameter is incorrect."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ComErrorText text = GetComErrorText(c.error);
        // An empty caption is a real result here. It leaves the choice to the caller, and the
        // catch ladder test below shows the program's title in its place.
        EXPECT_EQ(text.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(text.message, QString::fromUtf8(c.message));
    }
}

TEST_F(ErrorReportTest, UnexpectedErrorTextKeepsTheSystemLineEnd)
{
    // The system messages in the table above come without a line end, but this text keeps its
    // \r\n, and the box shows it that way.
    EXPECT_EQ(GetUnexpectedErrorText(), QStringLiteral("An unexpected error occurred.\r\n"));
}

TEST_F(ErrorReportTest, CatchLadderReportsEachKindInAnErrorBox)
{
    SetDefaultValue(QStringLiteral("Orvanta.Ladder.1"), QStringLiteral("Ladder Server"));
    struct Case {
        const char* name;
        // A callable rather than an exception object, so that each case can throw its own type,
        // even a plain double.
        std::function<void()> raise;
        const char* caption;
        QString text;
    };
    // Each kind has its own source of text: the exception's message, the COM error text, or the
    // general text when what() is empty or the thrown type is not known. Only a COM error can
    // bring its own caption; the others show the program's title.
    const Case cases[] = {
        {"program exception", [] { throw CMyException(E_FAIL, "job is locked"); }, "Talbrix", "job is locked"},
        {"standard exception", [] { throw std::out_of_range("index 7"); }, "Talbrix", "index 7"},
        {"standard exception with empty what", [] { throw std::runtime_error(""); }, "Talbrix",
         GetUnexpectedErrorText()},
        {"COM error with a caption",
         [] { throw ComError(E_FAIL, MakeErrorInfo(QStringLiteral("Orvanta.Ladder.1"), QStringLiteral("no licence")).Detach()); },
         "Ladder Server", "no licence"},
        {"COM error of the built-in imaging engine",
         [] { throw ComError(E_FAIL, MakeErrorInfo(QStringLiteral("zorImage.GraphicObject"), QStringLiteral("not loaded")).Detach()); },
         "Talbrix", "not loaded"},
        {"COM error without caption", [] { throw ComError(E_CANNOT_CREATE_BITMAP); }, "Talbrix",
         "#{00000000-0000-0000-0000-000000000000}#80040201#"},
        {"anything else", [] { throw 3.5; }, "Talbrix", GetUnexpectedErrorText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so the count of one box below covers this case alone.
        BoxRecorder recorder;
        int changedBeforeThrow = 0;
        // RunCommand swallows the exception and reports it as false. Nothing is rolled back: what
        // the command changed before the throw stays changed, as the counter shows.
        EXPECT_FALSE(RunCommand([&] {
            changedBeforeThrow = 1;
            c.raise();
        }));
        EXPECT_EQ(changedBeforeThrow, 1);
        // This has to be an ASSERT, because the next lines index the first box and would read past
        // an empty vector.
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(recorder.boxes[0].text, c.text);
        EXPECT_EQ(recorder.boxes[0].flags, MB_TOPMOST | MB_SETFOREGROUND | MB_TASKMODAL | MB_ICONERROR);
    }
    // The opposite path: a command that returns normally gives true and shows no box.
    BoxRecorder quiet;
    EXPECT_TRUE(RunCommand([] {}));
    EXPECT_TRUE(quiet.boxes.empty());
}

// Captures the bug reports the user interface is asked to show; each is closed (IDCANCEL).
struct ShownBugDialog {
    QString caption;
    QString message;
    QString details;
};

class BugDialogCatcher : public UserInterface {
public:
    // Passing this is possible here because the UserInterface base and the vector are already
    // built when m_installed is initialised.
    BugDialogCatcher() : m_installed(this) {}
    int ShowBugReport(const QString& caption, const QString& message, const QString& details) override
    {
        dialogs.push_back({caption, message, details});
        // The report functions pass this answer on as their own result, which is why the tests
        // expect IDCANCEL from them.
        return IDCANCEL;
    }
    std::vector<ShownBugDialog> dialogs;

private:
    ScopedUserInterface m_installed;
};

// The name is made of the title from SetUp and a fixed ending, so it changes if the title does.
QString ReportFilePath() { return QDir::homePath() + QStringLiteral("/Desktop/Talbrix Internal Error.txt"); }

// A file that cannot be opened gives an empty array, so a missing report shows up as a failed
// match, not as an error here.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ErrorReportTest, InternalErrorReportAppendsToTheDesktopFile)
{
    // The folder has to exist first: a report for a missing desktop is not written, and the report
    // does not create the folder, as a later test shows.
    ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/Desktop")));
    // A report left by an earlier run would break the pattern below, which is anchored at the
    // start of the file.
    QFile::remove(ReportFilePath());
    {
        // The block closes the file, so its text is on disk before the report code opens the same
        // file.
        QFile earlier(ReportFilePath());
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier entry\n");
    }
    BugDialogCatcher catcher;
    // One path with backslashes and one with slashes: both must be cut to details.cpp, whichever
    // separator the running platform uses.
    EXPECT_EQ(ReportSaveInternalError("C:\\Work\\Talbrix\\Model\\details.cpp", 210, QStringLiteral("count[3] >= size[2]")),
              IDCANCEL);
    EXPECT_EQ(ReportSaveInternalError("/work/main/model/details.cpp", 214, QStringLiteral("count[5] != size[4]")),
              IDCANCEL);

    // Only the shape of the time stamp is checked, as its value changes with each run. The anchors
    // at both ends make sure that the old entry stays first and nothing else is added.
    const QString entry = QStringLiteral("--- \\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} --- Internal Error ---\n");
    const QRegularExpression whole(QStringLiteral("^earlier entry\n") + entry + QStringLiteral("details\\.cpp\\(210\\): "
                                                                                               "count\\[3\\] >= size\\[2\\]\n")
                                   + entry + QStringLiteral("details\\.cpp\\(214\\): count\\[5\\] != size\\[4\\]\n$"));
    const QString content = QString::fromUtf8(ReadAll(ReportFilePath()));
    EXPECT_TRUE(whole.match(content).hasMatch()) << content.toStdString();

    // Each report shows its own dialog, even though both go to one file.
    ASSERT_EQ(catcher.dialogs.size(), 2u);
    const ShownBugDialog& first = catcher.dialogs[0];
    EXPECT_EQ(first.caption, QStringLiteral("Talbrix"));
    EXPECT_EQ(first.details, QStringLiteral("details.cpp(210): count[3] >= size[2]"));
    EXPECT_EQ(first.message,
              QStringLiteral("Sorry! An internal error occurred saving this file.\n\nThe information below has been saved "
                             "to `Talbrix Internal Error.txt' on your Desktop. Please email this to "
                             "support@orvanta.example asap.\n\nYou should do File - Save to try again as soon as "
                             "possible."));
}

TEST_F(ErrorReportTest, SupportAddressComesFromTheSettings)
{
    ASSERT_TRUE(WriteProfileString(QStringLiteral("Support"), QStringLiteral("Email"), QStringLiteral("help@lab.example")));
    BugDialogCatcher catcher;
    ReportSaveInternalError("a.cpp", 1, QStringLiteral("x"));
    // The setting is emptied before the first ASSERT that looks at the dialog, so a failure there
    // cannot leave the address behind for other tests.
    ASSERT_TRUE(WriteProfileString(QStringLiteral("Support"), QStringLiteral("Email"), QString()));
    ASSERT_EQ(catcher.dialogs.size(), 1u);
    EXPECT_TRUE(catcher.dialogs[0].message.contains(QStringLiteral("Please email this to help@lab.example asap.")));
    // An empty setting counts as none, and the built-in address is back.
    EXPECT_EQ(SupportAddress(), QStringLiteral("support@orvanta.example"));
}

TEST_F(ErrorReportTest, MissingDesktopDropsTheFileButShowsTheDialog)
{
    const QString missing = QDir::homePath() + QStringLiteral("/no-such-desktop");
    // The variable moves the desktop to a folder that does not exist, without touching the real
    // one under the home folder.
    qputenv("XDG_DESKTOP_DIR", missing.toLocal8Bit());
    BugDialogCatcher catcher;
    const int result = ReportInternalError(QStringLiteral("Caption"), QStringLiteral("Message"),
                                           QStringLiteral("Details"), QStringLiteral("Report.txt"));
    // Reset before the checks, so the tests that follow find the usual desktop again.
    qunsetenv("XDG_DESKTOP_DIR");
    EXPECT_EQ(result, IDCANCEL);
    // The report must not create the missing folder in order to write its file.
    EXPECT_FALSE(QFile::exists(missing));
    ASSERT_EQ(catcher.dialogs.size(), 1u);
    EXPECT_EQ(catcher.dialogs[0].caption, QStringLiteral("Caption"));
    EXPECT_EQ(catcher.dialogs[0].details, QStringLiteral("Details"));
}

TEST_F(ErrorReportTest, UnwritableReportFileDoesNotThrow)
{
    const QString desktop = QDir::homePath() + QStringLiteral("/Desktop");
    // A folder in the file's place makes the write fail.
    ASSERT_TRUE(QDir().mkpath(desktop + QStringLiteral("/Blocked.txt")));
    BugDialogCatcher catcher;
    // The dialog must still come up, since it is then the only place where the details can be
    // read.
    EXPECT_NO_THROW(ReportInternalError(QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("D"),
                                        QStringLiteral("Blocked.txt")));
    EXPECT_EQ(catcher.dialogs.size(), 1u);
}

} // namespace
