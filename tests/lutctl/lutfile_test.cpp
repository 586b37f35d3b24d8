// LUT text files: the reader's line rules, and the control's command that loads one into its
// LUT object.
#include "lutctl/beep.h"
#include "lutctl/lutctl.h"
#include "lutctl/lutfile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "tests/lutctl/lutsupport.h"
#include "tests/support/pipeguard.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace luttest;
using gradix::LutFileResult;

namespace {

// Exercises the LUT text reader directly through ReadLutTextFile, then through the control's
// ReadLutFile command. Test files are generated line by line from a callback, so a case states
// only what line i holds and how many lines there are. For the command, the LutFileCommand fixture
// replaces the file chooser and the message box for the length of one Run and records filters,
// boxes and beeps. The tests then judge the outcome from those records and from the state of the
// ILut they passed in.
QString WriteFile(const QString& name, const std::function<QByteArray(int)>& line, int lines)
{
    const QString path = testenv::NewFolder(QStringLiteral("lut")) + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < lines; ++i)
        file.write(line(i));
    return path;
}

QByteArray Same(int i) { return QByteArray::number(i) + ',' + QByteArray::number(i) + ',' + QByteArray::number(i) + '\n'; }

// Answers the file choice with a fixed path (or cancels with an empty one).
class ChoosingInterface : public UserInterface {
public:
    explicit ChoosingInterface(QString path) : m_path(std::move(path)) {}
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        // Recorded before the answer is chosen, so the filters are known after a cancel too.
        filters = choice.nameFilters;
        return m_path.isEmpty() ? QStringList() : QStringList{m_path};
    }
    QStringList filters;

private:
    QString m_path;
};

// One message box as the responder saw it, kept so that a test can check it after the command has
// returned.
struct Box {
    QString caption;
    QString text;
    UINT flags;
};

} // namespace

TEST(LutFile, LinesGiveTheThreeColourTables)
{
    const struct {
        const char* name;
        std::function<QByteArray(int)> line;
        int lines;
        LutFileResult::Kind kind;
        int entry;
        std::array<int, 3> rgb;
    } cases[] = {
        {"identity", Same, 256, LutFileResult::Ok, 77, {77, 77, 77}},
        {"white space and extra text",
         [](int i) { return QByteArray("  ") + QByteArray::number(i) + " ,\t34 ,56   extra text\r\n"; }, 256,
         LutFileResult::Ok, 12, {12, 34, 56}},
        {"low eight bits", [](int) { return QByteArray("256,511,300\n"); }, 256, LutFileResult::Ok, 5, {0, 255, 44}},
        {"longer file", Same, 300, LutFileResult::Ok, 255, {255, 255, 255}},
        {"255 lines", Same, 255, LutFileResult::PrematureEnd, 0, {0, 0, 0}},
        {"semicolons", [](int i) { return QByteArray::number(i) + ";1;2\n"; }, 256, LutFileResult::InvalidFormat, 0, {0, 0, 0}},
        {"two numbers", [](int i) { return i == 100 ? QByteArray("1,2\n") : Same(i); }, 256, LutFileResult::InvalidFormat,
         0, {0, 0, 0}},
        {"blank line", [](int i) { return i == 3 ? QByteArray("\n") : Same(i); }, 256, LutFileResult::InvalidFormat, 0,
         {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LutFileResult read = gradix::ReadLutTextFile(WriteFile(QStringLiteral("t.lut"), c.line, c.lines));
        ASSERT_EQ(read.kind, c.kind);
        if (c.kind != LutFileResult::Ok)
            continue;
        // File colour t lands in table t + 1, because table 0 is the master.
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(read.tables.tables[size_t(t + 1)][size_t(c.entry)], c.rgb[size_t(t)]) << t;
        // The file has no column for the master, so it comes back as the identity whatever the
        // colours are.
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(read.tables.tables[0][size_t(i)], i);
    }
}

TEST(LutFile, ALineLongerThanTheBufferContinuesAsTheNextLine)
{
    // The first 1023 characters are line 0; the rest of the line, with its numbers, is line 1.
    const QString path = WriteFile(QStringLiteral("long.lut"), [](int i) {
        // The first line is 5 characters of numbers, 1100 spaces and "4,5,6". The first piece
        // takes the numbers and 1018 spaces, which leaves 82 spaces and "4,5,6" for the second
        // piece. The 255 lines written are therefore read as 256, just enough for a full table.
        return i == 0 ? QByteArray("1,2,3") + QByteArray(1100, ' ') + "4,5,6\n" : Same(i);
    }, 255);
    const LutFileResult read = gradix::ReadLutTextFile(path);
    ASSERT_EQ(read.kind, LutFileResult::Ok);
    EXPECT_EQ(read.tables.tables[1][0], 1);
    EXPECT_EQ(read.tables.tables[1][1], 4);
    EXPECT_EQ(read.tables.tables[3][1], 6);
    // Entry 2 holds the numbers of the file's second line, Same(1), because the split moved each
    // later line down by one.
    EXPECT_EQ(read.tables.tables[1][2], 1);
    // A first 1023 characters of spaces hold no numbers: an invalid line.
    const QString blank = WriteFile(QStringLiteral("blank.lut"), [](int i) {
        return i == 0 ? QByteArray(1100, ' ') + "9,9,9\n" : Same(i);
    }, 256);
    EXPECT_EQ(gradix::ReadLutTextFile(blank).kind, LutFileResult::InvalidFormat);
}

TEST(LutFile, AMissingFileGivesTheSystemText)
{
    const LutFileResult read = gradix::ReadLutTextFile(testenv::Root() + QStringLiteral("/nothing/here.lut"));
    EXPECT_EQ(read.kind, LutFileResult::OpenFailed);
    // The wording belongs to the system, so the test asks only that there is some.
    EXPECT_FALSE(read.systemText.isEmpty());
}

// A pipe would hold the read until a writer came and a device would never end: both are refused
// unread with what they are.
TEST(LutFile, APipeOrADeviceIsRefusedUnread)
{
    const QString pipe = testenv::NewFolder(QStringLiteral("lut-pipe")) + QStringLiteral("/curve.lut");
    // Opening a FIFO for reading normally blocks until a writer opens it. Mode 0600 gives the
    // owner access, so a refusal can't come from missing permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {pipe, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        LutFileResult read;
        // The read runs inside the guard, so a reader that blocks shows up as a failed expectation
        // with its own message.
        EXPECT_TRUE(testenv::ReturnsWithoutAWriter(pipe, [&] { read = gradix::ReadLutTextFile(path); }))
            << "the read waited for a writer of the pipe";
        EXPECT_EQ(read.kind, LutFileResult::OpenFailed);
        EXPECT_TRUE(read.systemText.contains(QStringLiteral("it is a pipe, a socket or a device"))) << read.systemText.toStdString();
    }
}

// Shares the counters that the command's side effects fill. Beeps and boxes add up over several
// calls of Run, so a test that runs the command in a loop has to reset them itself.
class LutFileCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        gradix::SetBeepObserver([this] { ++beeps; });
    }
    // The observer captures this, so it must be removed before the fixture is destroyed; a later
    // beep would otherwise write into a dead object.
    void TearDown() override { gradix::SetBeepObserver({}); }

    // Runs the command on a control bound to lut with the file chosen.
    void Run(ILut* lut, const QString& path)
    {
        ComPtr<CLutCtl> control = ComPtr<CLutCtl>::Attach(new CLutCtl());
        // A failed ASSERT leaves only Run, not the test that called it; the test then goes on with
        // empty records.
        ASSERT_EQ(control->put_Value(lut), S_OK);
        ChoosingInterface ui(path);
        // Declared after ui and so destroyed before it, which keeps the installed interface from
        // outliving the object it points to.
        ScopedUserInterface scope(&ui);
        // Answers each box at once with IDOK, so no window waits for a user.
        ScopedMessageBoxResponder responder([this](const QString& caption, const QString& text, UINT flags) {
            boxes.push_back({caption, text, flags});
            return IDOK;
        });
        control->ReadLutFile();
        // Copied out because ui ends with this call.
        filters = ui.filters;
    }

    int beeps = 0;
    std::vector<Box> boxes;
    QStringList filters;
};

TEST_F(LutFileCommand, AFileMakesTheLutManual)
{
    auto lut = NewLut();
    Run(lut.Get(), WriteFile(QStringLiteral("ok.lut"), [](int i) {
            return QByteArray::number(255 - i) + ",0," + QByteArray::number(i) + '\n';
        }, 256));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(filters, (QStringList{QStringLiteral("LUT Files (*.LUT)"), QStringLiteral("All Files (*)")}));
    LUT_TYPE type;
    lut->get_Type(&type);
    EXPECT_EQ(type, ltManual);
    // Columns are master, red, green and blue. The elements are copied out, so the result doesn't
    // depend on the temporary table Variant.
    const auto columns = Columns(Table(lut.Get()).parray);
    EXPECT_EQ(columns[0][10], 10u);
    EXPECT_EQ(columns[1][10], 245u);
    EXPECT_EQ(columns[2][10], 0u);
    EXPECT_EQ(columns[3][10], 10u);
}

TEST_F(LutFileCommand, FileErrorsLeaveTheLutAlone)
{
    // The files are written while this table is initialised, before the first command runs.
    const struct {
        const char* name;
        QString path;
        const char* caption;
        const char* text; // null: the system's text
    } cases[] = {
        {"premature end", WriteFile(QStringLiteral("short.lut"), Same, 255), "Error reading file", "Premature end of file"},
        {"invalid format", WriteFile(QStringLiteral("semi.lut"), [](int) { return QByteArray("1;2;3\n"); }, 256),
         "Error reading file", "Invalid file format"},
        {"no file", testenv::Root() + QStringLiteral("/missing.lut"), "Unable to open file", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's records are cleared for each case, since the checks below expect exactly
        // one box and one beep.
        boxes.clear();
        beeps = 0;
        auto lut = NewLut();
        Run(lut.Get(), c.path);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, QString::fromLatin1(c.caption));
        if (c.text)
            EXPECT_EQ(boxes[0].text, QString::fromLatin1(c.text));
        else
            EXPECT_FALSE(boxes[0].text.isEmpty());
        // The flags also carry the button choice, so only the icon bits are compared.
        EXPECT_EQ(boxes[0].flags & MB_ICONMASK, MB_ICONERROR);
        EXPECT_EQ(beeps, 1);
        LUT_TYPE type;
        lut->get_Type(&type);
        // The type and the dirty state are both those of a new LUT: a file that can't be read must
        // not change the object even in part.
        EXPECT_EQ(type, ltBasic);
        EXPECT_EQ(Dirty(lut.Get()), S_FALSE);
    }
}

TEST_F(LutFileCommand, CancelDoesNothing)
{
    auto lut = NewLut();
    // An empty path makes the chooser return an empty list, which is how a cancel looks to the
    // command.
    Run(lut.Get(), QString());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Dirty(lut.Get()), S_FALSE);
}

TEST_F(LutFileCommand, AGreyscaleLutTakesOnlyTheMasterTable)
{
    auto lut = NewLut();
    // Has to be set before the command runs, as the channel set decides how much of the file's
    // tables the LUT accepts.
    lut->put_ChannelSet(csGreyscale);
    Run(lut.Get(), WriteFile(QStringLiteral("grey.lut"), [](int) { return QByteArray("1,2,3\n"); }, 256));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Unable to load LUT"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("An unexpected error occured"));
    // The file itself was read without error, so this box comes without the beep that goes with
    // file errors.
    EXPECT_EQ(beeps, 0);
    LUT_TYPE type;
    lut->get_Type(&type);
    // The LUT is already manual when the error is reported: the master table went in before the
    // failure.
    EXPECT_EQ(type, ltManual);
    // The master is the reader's identity table, not a column of the file, whose lines are all
    // "1,2,3".
    const auto master = Columns(Table(lut.Get()).parray)[0];
    for (quint32 i = 0; i < 256; ++i)
        ASSERT_EQ(master[i], i);
}
