// What the job export does the same on a job file and on a database job, run on each: the text
// export's lines (code page and UTF-8, quoting, names made from IDs and their collisions), the
// yearbook volume's layout, names from subject data kept inside the export folder, existing files
// replaced, the pictures re-read by an independent reader, and the export wizard walked page by page
// into a finished run. In a job file ids and keys are one text; in a database they differ.
#include "tests/document/jobfilesschematest.h"

#include "core/filenameparts.h"
#include "document/createdocument.h"
#include "document/thedocument.h"
#include "exchange/export/exportcommand.h"
#include "exchange/export/exportdlg.h"
#include "exchange/export/exportlines.h"
#include "exchange/export/exportitemssetppg.h"
#include "exchange/export/exportoptions.h"
#include "exchange/export/exportregistry.h"
#include "exchange/export/exporttypes.h"
#include "exchange/export/exporttypesparser.h"
#include "exchange/export/exportwhatppg.h"
#include "exchange/export/exportwizard.h"
#include "exchange/export/exportwizardpages.h"
#include "exchange/export/starterexporttypes.h"
#include "model/preorderitem.h"
#include "output/printing/print.h"
#include "views/controls/menulist.h"
#include "platform/registry/registry.h"
#include "platform/system/codepage.h"
#include "platform/ui/messagebox.h"
#include "tests/exchange/export/exportjob.h"
#include "tests/support/testenv.h"

#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <iterator>
#include <lcms2.h>
#include <ostream>

using namespace exportjob;

namespace {

// The parameter of both fixtures. type goes to MakeDocument and also decides whether the job gets
// an SQL: name or a file path; name becomes the suffix of the test's name and the text printed for
// the parameter.
struct ExportBackEnd {
    int type;
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const ExportBackEnd& backEnd, std::ostream* os) { *os << backEnd.name; }

const ExportBackEnd kExportBackEnds[] = {{BackEndJobFile, "JobFile"}, {BackEndDatabase, "Database"}};

// Each subject is last name, first name, ID, grade and folder, where folder 1 is the 4th grade, 2
// the 5th and 0 none. They are chosen for their edges: two share the ID A123, so their picture
// names collide; Brown has no first name and no ID; Gray has no folder and no grade; and the last
// letter of Zoë is one byte in the code page but two in UTF-8. Many tests count on these four, so
// adding one changes their totals.
const QList<ExportSubject> kClassSubjects = {
    {"Smith", "John", "A123", "4", 1},
    {"Zo\xc3\xab", "Ann", "A123", "4", 1},
    {"Brown", "", "", "5", 2},
    {"Gray", "Lee", "B7", "", 0},
};

class ExportBothBackEnds : public JobFilesSchemaTest, public ::testing::WithParamInterface<ExportBackEnd> {
protected:
    void SetUp() override
    {
        JobFilesSchemaTest::SetUp();
        // The base set-up may have skipped or failed the test, and its return does not stop this
        // function. Going on would create a job on a back end that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        CExportOptions::Reset();
        m_document = MakeDocument(GetParam().type);
        ASSERT_TRUE(m_document);
        ASSERT_TRUE(m_document->NewDocument(GetParam().type == BackEndDatabase ? QStringLiteral("SQL:ExportBoth")
                                                                               : m_dir.filePath(QStringLiteral("exportboth.qwf")),
                                            0, JobAttributes(), false));
        m_pictures = testenv::NewFolder(QStringLiteral("export-pictures"));
        // The export root is a folder named out inside a fresh folder, not the fresh folder
        // itself. A file that left the root by one level would land beside out, where the test of
        // names from subject data lists the parent folder and finds it.
        m_root = testenv::NewFolder(QStringLiteral("export-root")) + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(m_root));
        CExportOptions::SetPath(m_root);
    }
    void TearDown() override
    {
        // TearDown also runs after a set-up that was skipped or failed, when m_document may still
        // be null. The document is closed and released before the base class cleans up, and the
        // options and export types are reset because the next test shares them.
        if (m_document && m_document->IsOpen())
            m_document->CloseDocument();
        m_document = DocumentPtr();
        CExportOptions::Reset();
        ResetExportTypes();
        JobFilesSchemaTest::TearDown();
    }
    // Wraps one definition in the root element, parses it and builds the type from the first
    // result. A body without a definition records a failure here and gives a null pointer, so
    // callers check the result with ASSERT_TRUE before they use it.
    std::shared_ptr<CExportType> TypeOf(const char* body)
    {
        ExportTypes::Parser parser;
        EXPECT_TRUE(parser.ParseData(QByteArray("<QuorbisExport>") + body + "</QuorbisExport>")) << parser.ErrorText().toStdString();
        EXPECT_EQ(parser.Definitions().size(), 1u);
        return parser.Definitions().empty() ? nullptr : MakeExportType(parser.Definitions()[0]);
    }
    // A run over the whole job with the names in two fields and the ID.
    CExport Run(const ExportJobIds& ids, const QString& folderName)
    {
        // The run comes back by value, so a test can change it further, for example with another
        // items set or a school name, before it hands it to Export. The folder name becomes the
        // level between the export root and the folder named in the type's definition.
        CExport run(m_document);
        run.SetNameFields(ids.lastField, ids.firstField);
        run.SetIdField(ids.idField);
        run.SetItemsSet(CItemsSet(CItemsSet::AllSubjects));
        run.SetFolderName(folderName);
        return run;
    }
    bool Export(CExportType& type, CExport& run)
    {
        // The dialog gets a plain pointer to the exporter. The exporter is declared first and so
        // destroyed last, which keeps the pointer good for the dialog's whole life. The result is
        // the dialog's own: false after an abort or a cancelled question.
        std::unique_ptr<CExportTo> exporter(type.CreateExporter(run));
        CExportDlg dialog(m_document, exporter.get());
        return dialog.RunExport();
    }
    // Every file below the folder, relative to it.
    static QStringList FilesBelow(const QString& folder)
    {
        QStringList files;
        // Hidden and system entries are listed too, so a temporary file left behind or a name that
        // begins with a dot is seen. The iterator promises no order, so the list is sorted;
        // QString compares by character code, which puts Pics before list.txt.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    DocumentPtr m_document;
    QString m_pictures;
    QString m_root;
};

// The text type that many tests here run. Its columns, counted from 0, are ID, last name, full
// name, group, picture file name and the detail field Grade, and the line checks below depend on
// that order. Run lies below the run's own folder and Pics below Run, which gives paths such as
// ansi/Run/Pics/B7.jpg.
const char kTextType[] =
    "<Export product=\"List\" folder=\"Run\"><Images size=\"64x80\" dpi=\"150\" reference=\"id\" folder=\"Pics\"/>"
    "<TextFile delimiter=\"tab\" quoted=\"yes\" filename=\"list.txt\">"
    "<Add field=\"id\"/><Add field=\"lastname\"/><Add field=\"name\"/><Add field=\"group\"/><Add field=\"image-filename\"/>"
    "<Add field=\"@Grade\"/></TextFile></Export>";

struct TextCodingCase {
    const char* name;
    bool utf8;
};

TEST_P(ExportBothBackEnds, TextExportWritesOneQuotedLinePerSubjectInTheChosenCoding)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kClassSubjects);
    for (const TextCodingCase& c : {TextCodingCase{"ansi", false}, TextCodingCase{"utf8", true}}) {
        SCOPED_TRACE(c.name);
        CExportOptions::SetUtf8TextFiles(c.utf8);
        auto type = TypeOf(kTextType);
        ASSERT_TRUE(type);
        CExport run = Run(ids, QString::fromLatin1(c.name));
        // Collects the texts of the message boxes that come up while it lives and answers them, so
        // it has to exist before the export starts. The texts are printed when a run fails, as
        // they usually name the reason.
        ExportBoxes boxes;
        ASSERT_TRUE(Export(*type, run)) << boxes.texts.join(QLatin1Char('\n')).toStdString();
        const QString folder = m_root + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral("/Run");
        QByteArray bytes = ReadAll(folder + QStringLiteral("/list.txt"));
        ASSERT_FALSE(bytes.isEmpty());
        // The byte order mark EF BB BF is there exactly when UTF-8 is chosen. It is cut off before
        // the lines are compared, since it would otherwise count as part of the first value.
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.utf8);
        if (c.utf8)
            bytes = bytes.mid(3);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends with CR LF";
        const QByteArray zoe = c.utf8 ? QByteArray("Zo\xc3\xab") : QByteArray("Zo\xeb");
        QSet<QByteArray> lines;
        // Splitting at the line feed leaves a carriage return at the end of each line, which
        // chopped(1) removes; the empty piece after the last line end is skipped. The lines go
        // into a set because their order is not tested here.
        for (const QByteArray& line : bytes.split('\n'))
            if (!line.isEmpty())
                lines.insert(line.chopped(1));
        // Brown has no first name, so the full name is a space and Brown, and with no ID the
        // picture is numbered 0001.jpg. Gray has no folder, so the group is an empty pair of
        // quotes. The second subject with the ID A123 gets (2) before the extension and does not
        // overwrite the first one's picture.
        QSet<QByteArray> wanted = {
            "\"A123\"\t\"Smith\"\t\"John Smith\"\t\"4th Grade\"\t\"A123.jpg\"\t\"4\"",
            "\"A123\"\t\"" + zoe + "\"\t\"Ann " + zoe + "\"\t\"4th Grade\"\t\"A123(2).jpg\"\t\"4\"",
            "\"\"\t\"Brown\"\t\" Brown\"\t\"5th Grade\"\t\"0001.jpg\"\t\"5\"",
            "\"B7\"\t\"Gray\"\t\"Lee Gray\"\t\"\"\t\"B7.jpg\"\t\"\"",
        };
        // Which of the two A123 subjects comes first is the sort's; both names are used once.
        if (!lines.contains(*wanted.begin())) {
            wanted = {
                "\"A123\"\t\"Smith\"\t\"John Smith\"\t\"4th Grade\"\t\"A123(2).jpg\"\t\"4\"",
                "\"A123\"\t\"" + zoe + "\"\t\"Ann " + zoe + "\"\t\"4th Grade\"\t\"A123.jpg\"\t\"4\"",
                "\"\"\t\"Brown\"\t\" Brown\"\t\"5th Grade\"\t\"0001.jpg\"\t\"5\"",
                "\"B7\"\t\"Gray\"\t\"Lee Gray\"\t\"\"\t\"B7.jpg\"\t\"\"",
            };
        }
        EXPECT_EQ(lines, wanted);
        EXPECT_EQ(FilesBelow(folder), QStringList({QStringLiteral("Pics/0001.jpg"), QStringLiteral("Pics/A123(2).jpg"),
                                                   QStringLiteral("Pics/A123.jpg"), QStringLiteral("Pics/B7.jpg"),
                                                   QStringLiteral("list.txt")}));
        // PillowFacts gives width, height, dpi, format and mode, so this is the definition's 64x80
        // at 150 dpi in a JPEG with three colour channels.
        EXPECT_EQ(PillowFacts(folder + QStringLiteral("/Pics/B7.jpg")), QStringLiteral("64 80 150 JPEG RGB"));
    }
}

TEST_P(ExportBothBackEnds, NamesFromSubjectDataStayInsideTheExportFolder)
{
    // The IDs name the pictures and the run's folder name names a folder, so both are given parent
    // steps here. A separator becomes an underscore, which turns ../../escaped into .._.._escaped;
    // a name of just two dots becomes two underscores, since it would otherwise still mean the
    // parent folder.
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures,
                                           {{"Evil", "Eve", "../../escaped", "1", 1}, {"Dots", "Dan", "..", "1", 1}});
    auto type = TypeOf(kTextType);
    ASSERT_TRUE(type);
    for (const char* folderName : {"..", "../../up", "/abs"}) {
        SCOPED_TRACE(folderName);
        CExport run = Run(ids, QString::fromLatin1(folderName));
        ExportBoxes boxes;
        ASSERT_TRUE(Export(*type, run)) << boxes.texts.join(QLatin1Char('\n')).toStdString();
    }
    // The listing starts one level above the export root, so a file that climbed out by one step
    // shows up without the out/ prefix. /abs must not be taken as an absolute path either; it ends
    // up as the folder _abs.
    const QStringList outside = FilesBelow(QFileInfo(m_root).path());
    for (const QString& file : outside)
        EXPECT_TRUE(file.startsWith(QStringLiteral("out/"))) << file.toStdString();
    const QStringList inside = FilesBelow(m_root);
    EXPECT_TRUE(inside.contains(QStringLiteral("__/Run/Pics/.._.._escaped.jpg"))) << inside.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(inside.contains(QStringLiteral("__/Run/Pics/__.jpg"))) << inside.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(inside.contains(QStringLiteral(".._.._up/Run/list.txt"))) << inside.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(inside.contains(QStringLiteral("_abs/Run/list.txt"))) << inside.join(QLatin1Char(' ')).toStdString();
}

// A run into a folder that holds files of an earlier run replaces them, text files and pictures,
// without a word: the export has no keep-existing choice.
struct ReplacedFileCase {
    const char* name;
    const char* type;
    const char* files[3];
};

TEST_P(ExportBothBackEnds, FilesThatExistAlreadyAreReplacedWithoutAsking)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kClassSubjects);
    // The case table keeps a bare pointer into these bytes, so they need a named variable that
    // lives as long as the table and is not changed in between.
    const QByteArray yearbook = "<Export-PSPA product=\"Book\" folder=\"YB\"><Images size=\"32x40\" dpi=\"300\"/></Export-PSPA>";
    const ReplacedFileCase cases[] = {
        {"text", kTextType, {"Again-text/Run/list.txt", "Again-text/Run/Pics/B7.jpg", nullptr}},
        {"yearbook", yearbook.constData(), {"Again-yearbook/YB/INDEX.TXT", "Again-yearbook/YB/README.TXT", "Again-yearbook/YB/00None/00None.TXT"}},
    };
    for (const ReplacedFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto type = TypeOf(c.type);
        ASSERT_TRUE(type);
        QStringList earlier;
        // Files with known contents are put where the export will write. Each QFile closes at the
        // end of its pass, so the marker is on disk before the run starts. A null entry fills the
        // place of a missing third file.
        for (const char* name : c.files) {
            if (!name)
                continue;
            const QString path = m_root + QLatin1Char('/') + QString::fromLatin1(name);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("an earlier run's file");
            earlier << path;
        }
        ExportBoxes boxes;
        CExport run = Run(ids, QStringLiteral("Again-") + QString::fromLatin1(c.name));
        EXPECT_TRUE(Export(*type, run)) << boxes.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();
        for (const QString& path : earlier) {
            SCOPED_TRACE(path.toStdString());
            const QByteArray bytes = ReadAll(path);
            // An empty file would mean that the old one was cut and nothing written in its place.
            // The marker is looked for anywhere in the bytes, so new text put before or after the
            // old is noticed too.
            EXPECT_FALSE(bytes.isEmpty());
            EXPECT_FALSE(bytes.contains("an earlier run's file")) << "replaced, not kept or appended to";
        }
    }
    EXPECT_EQ(PillowFacts(m_root + QStringLiteral("/Again-text/Run/Pics/B7.jpg")), QStringLiteral("64 80 150 JPEG RGB"));
}

// A text file that cannot be written to the end (a full disk) is told, not passed for a finished
// export.
TEST_P(ExportBothBackEnds, AFullDiskIsToldWithTheSystemText)
{
    // /dev/full is a Linux device on which writes fail with no space left. Elsewhere the case
    // cannot be set up this way.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no full device here";
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kClassSubjects);
    auto type = TypeOf(kTextType);
    ASSERT_TRUE(type);
    const QString folder = m_root + QStringLiteral("/Full/Run");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The link stands at the very path of the run's text file, so the export meets the full device
    // there. The folder has to be made beforehand because the run has not created it yet.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), folder + QStringLiteral("/list.txt")));
    ExportBoxes boxes;
    CExport run = Run(ids, QStringLiteral("Full"));
    Export(*type, run);
    // One box is expected for the whole run, not one for each subject or line. The check after it
    // makes sure that no half-written file with the ending .part stays behind.
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(boxes.texts[0].isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/list.txt.part")));
}

// fourth and fifth are the names the group folders must have: a two-digit number followed by the
// folder's name. With DOS names the space becomes an underscore and the result is cut to eight
// characters, so 01 and 4th Grade give 014th_Gr; with long names it is 014th Grade. facts is what
// PillowFacts must say of a picture.
struct YearbookCase {
    const char* name;
    bool dos;
    bool larger;
    const char* fourth;
    const char* fifth;
    const char* facts;
};

TEST_P(ExportBothBackEnds, YearbookVolumeHasItsFilesFoldersAndColumns)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kClassSubjects);
    CExportOptions::SetUtf8TextFiles(true);
    CExportOptions::LabName = QStringLiteral("Lab One");
    const YearbookCase cases[] = {
        {"dos", true, false, "014th_Gr", "025th_Gr", "32 40 300 JPEG RGB"},
        {"long", false, true, "014th Grade", "025th Grade", "64 80 200 JPEG RGB"},
    };
    for (const YearbookCase& c : cases) {
        SCOPED_TRACE(c.name);
        CExportOptions::SetDosFilenames(c.dos);
        CExportOptions::SetLarger(c.larger);
        // The definition gives a normal and a large size with a dpi each, so the Larger option
        // switches from 32x40 at 300 dpi to 64x80 at 200. The two extra fields follow the volume's
        // own 13 columns, which makes 15.
        auto type = TypeOf("<Export-PSPA product=\"Book\" folder=\"YB\"><Images size=\"32x40\" size-large=\"64x80\" dpi=\"300\" dpi-large=\"200\"/>"
                           "<ExtraFields><Add field=\"id\" name=\"ID\"/><Add field=\"@Grade\" name=\"Club\"/></ExtraFields></Export-PSPA>");
        ASSERT_TRUE(type);
        CExport run = Run(ids, QString::fromLatin1(c.name));
        run.SetSchoolName(QStringLiteral("Hill School"));
        run.SetHomeRoomField(1, QStringLiteral("{folder}"));
        ExportBoxes boxes;
        ASSERT_TRUE(Export(*type, run)) << boxes.texts.join(QLatin1Char('\n')).toStdString();
        const QString volume = m_root + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral("/YB");
        const QByteArray readme = ReadAll(volume + QStringLiteral("/README.TXT"));
        ASSERT_TRUE(readme.startsWith("\xEF\xBB\xBF"));
        const QStringList r = CrLfLines(readme.mid(3));
        EXPECT_EQ(r.value(0), c.larger ? QStringLiteral("[Image Size] = Large") : QStringLiteral("[Image Size] = Small"));
        EXPECT_EQ(r.value(2), QStringLiteral("[School Name] = Hill School"));
        EXPECT_EQ(r.value(3), QStringLiteral("[# Fields] = 15"));
        EXPECT_EQ(r.value(4), QStringLiteral("[Field Definition #1] = Volume Name"));
        EXPECT_EQ(r.value(16), QStringLiteral("[Field Definition #13] = Image Size"));
        EXPECT_EQ(r.value(17), QStringLiteral("[Field Definition #14] = ID"));
        EXPECT_EQ(r.value(18), QStringLiteral("[Field Definition #15] = Club"));
        EXPECT_EQ(r.value(19), QStringLiteral("[Lab Name] = Lab One"));
        EXPECT_TRUE(r.contains(QStringLiteral("[PSPI Version] = 2016-2017")));
        const QByteArray copyright = ReadAll(volume + QStringLiteral("/COPYRIGHT.TXT"));
        EXPECT_TRUE(copyright.startsWith("The images on this CD are copyright protected")) << "no signature in the notice";
        const QByteArray index = ReadAll(volume + QStringLiteral("/INDEX.TXT"));
        ASSERT_TRUE(index.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = CrLfLines(index.mid(3));
        ASSERT_EQ(lines.size(), 4);
        for (const QString& line : lines)
            EXPECT_EQ(line.split(QLatin1Char('\t')).size(), 15) << line.toStdString();
        const QStringList folderList = QDir(volume).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const QSet<QString> folders(folderList.begin(), folderList.end());
        EXPECT_EQ(folders, QSet<QString>({QStringLiteral("00None"), QString::fromLatin1(c.fourth), QString::fromLatin1(c.fifth)}));
        const QString fourth = volume + QLatin1Char('/') + QString::fromLatin1(c.fourth);
        EXPECT_TRUE(QFile::exists(fourth + QLatin1Char('/') + QString::fromLatin1(c.fourth) + QStringLiteral(".TXT")));
        const QStringList pictures = QDir(fourth).entryList({QStringLiteral("*.jpg")}, QDir::Files);
        ASSERT_EQ(pictures.size(), 2);
        EXPECT_EQ(PillowFacts(fourth + QLatin1Char('/') + pictures[0]), QString::fromLatin1(c.facts));
        // The tabs on both sides make the filter match a whole column and not part of another
        // value. Gray has no folder, so the volume files this subject under 00None.
        const QString gray = lines.filter(QStringLiteral("\tGray\t")).value(0);
        const QStringList columns = gray.split(QLatin1Char('\t'));
        ASSERT_EQ(columns.size(), 15);
        EXPECT_EQ(columns[0], QStringLiteral("YB"));
        EXPECT_EQ(columns[1], QStringLiteral("00None"));
        EXPECT_EQ(columns[12], c.larger ? QStringLiteral("Large") : QStringLiteral("Small"));
        EXPECT_EQ(columns[13], QStringLiteral("B7"));
        const QString smith = lines.filter(QStringLiteral("\tSmith\t")).value(0);
        EXPECT_EQ(smith.split(QLatin1Char('\t')).value(6), QStringLiteral("4th Grade")) << "the home room is the folder's name";
    }
}

// A yearbook whose definition asks for greyscale writes 8-bit grey pictures whatever the option;
// the option alone does so for a type that only offers it.
TEST_P(ExportBothBackEnds, YearbookGreyscaleComesFromTheDefinitionOrTheOption)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, {{"Smith", "John", "A1", "4", 1}});
    // The first definition asks for grey itself; bits of 24 leaves the choice to the option. The
    // last case has neither and must give RGB, which shows that the grey really comes from these
    // two. L is Pillow's name for 8-bit grey.
    struct Case {
        const char* name;
        const char* bits;
        bool option;
        const char* mode;
    } cases[] = {{"ForcedGrey", "grayscale", false, "L"}, {"OptionGrey", "24", true, "L"}, {"Colour", "24", false, "RGB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExportOptions::SetGreyscale(c.option);
        // The joined array is a temporary that lives to the end of the full expression, so the
        // constData() pointer is valid while TypeOf reads it and must not be kept any longer.
        auto type = TypeOf((QByteArray("<Export-PSPA product=\"Grey\" folder=\"YB\"><Images size=\"32x40\" bits=\"") + c.bits +
                            "\"/></Export-PSPA>")
                               .constData());
        ASSERT_TRUE(type);
        CExport run = Run(ids, QString::fromLatin1(c.name));
        ExportBoxes boxes;
        ASSERT_TRUE(Export(*type, run)) << boxes.texts.join(QLatin1Char('\n')).toStdString();
        // With the options at their defaults the group folder has its short DOS name, and the
        // picture is numbered and not named from the ID A1. The definition names no dpi; the 300
        // expected below is what the yearbook type then uses.
        const QString picture = m_root + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral("/YB/014th_Gr/0001.jpg");
        EXPECT_EQ(PillowFacts(picture).toStdString(), std::string("32 40 300 JPEG ") + c.mode) << picture.toStdString();
    }
    CExportOptions::SetGreyscale(false);
}

TEST_P(ExportBothBackEnds, SimplePhotoVolumeHasOneFolderPerId)
{
    // Two subjects have IDs and the third has none. The volume names a folder by a four-digit
    // number, a hyphen and the ID, such as 0001-1001, and the subject without an ID goes to
    // 0000-None. The class folders play no part in the names, and unlike a group folder of the
    // yearbook volume the ID folder checked below holds no text file.
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, {{"A", "a", "1001", "", 1}, {"B", "b", "1002", "", 1}, {"C", "c", "", "", 2}});
    auto type = TypeOf("<Export-PSPA subtype=\"simplephoto\" product=\"Photos\" folder=\"PH\"><Images size=\"30x40\"/></Export-PSPA>");
    ASSERT_TRUE(type);
    CExport run = Run(ids, QStringLiteral("Simple"));
    ExportBoxes boxes;
    ASSERT_TRUE(Export(*type, run));
    const QString volume = m_root + QStringLiteral("/Simple/PH");
    EXPECT_EQ(QDir(volume).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("0000-None"), QStringLiteral("0001-1001"), QStringLiteral("0002-1002")}));
    EXPECT_TRUE(QDir(volume + QStringLiteral("/0001-1001")).entryList({QStringLiteral("*.TXT")}, QDir::Files).isEmpty());
}

TEST_P(ExportBothBackEnds, MspWritesALinePerPackageAndKeepsSubjectsWithoutPictures)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, {{"Ordered", "O", "1", "", 1}, {"Plain", "P", "2", "", 1}});
    const CObjectID bare = m_document->CreateSubject(ids.fourth, QString(), CDetailsValues(), QStringLiteral("BARE"));
    CPreOrderItems items;
    ASSERT_TRUE(ParsePreOrderCode(items, QStringLiteral("P1//G3"), PreOrderForm::Keyed));
    m_document->CreatePreOrder(CTypedObjectID(OT_SUBJECT, ids.subjects[0]), items, CObjectID(), CObjectID());
    // The order is read back from the document and not compared with the P1//G3 typed above, so
    // the expected packages have the form the document itself gives them. Each part between the
    // double slashes must become a line of its own.
    const QString code = m_document->GetPreOrderCode(CTypedObjectID(OT_SUBJECT, ids.subjects[0]), CObjectID());
    const QStringList packages = code.split(QStringLiteral("//"));
    ASSERT_GE(packages.size(), 2) << code.toStdString();
    auto type = TypeOf("<Export subtype=\"msp\" product=\"Orders\"><Images size=\"20x20\" reference=\"key\"/>"
                       "<TextFile delimiter=\"tab\" filename=\"orders.txt\"><Add field=\"key\"/><Add field=\"order\"/>"
                       "<Add field=\"image-filename\"/></TextFile></Export>");
    ASSERT_TRUE(type);
    CExport run = Run(ids, QStringLiteral("Msp"));
    ExportBoxes boxes;
    ASSERT_TRUE(Export(*type, run)) << boxes.texts.join(QLatin1Char('\n')).toStdString();
    const QStringList lines = CrLfLines(ReadAll(m_root + QStringLiteral("/Msp/orders.txt")));
    const QString orderedKey = m_document->GetSubjectKey(ids.subjects[0]);
    QStringList ordered;
    // The tab after the key ends the prefix at the column, so a key 1 would not match a line of
    // key 10. section(1, 1) then takes the order column, and the list keeps the order of the
    // lines, which must be that of the packages.
    for (const QString& line : lines)
        if (line.startsWith(orderedKey + QLatin1Char('\t')))
            ordered << line.section(QLatin1Char('\t'), 1, 1);
    EXPECT_EQ(ordered, packages);
    const QString plainKey = m_document->GetSubjectKey(ids.subjects[1]);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(plainKey) + QStringLiteral("\t\t"))).size(), 1)
        << "one line with an empty package";
    const QString bareKey = m_document->GetSubjectKey(bare);
    EXPECT_TRUE(lines.contains(bareKey + QStringLiteral("\t\t"))) << "a subject without pictures, with no image name";
    // A line per package of the first subject and one each for the two subjects without an order:
    // with two packages that makes four.
    EXPECT_EQ(lines.size(), packages.size() + 2);
}

TEST_P(ExportBothBackEnds, AbortStopsBeforeTheNextSubjectAndIgnoreWritesTheLineWithoutPicture)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kClassSubjects);
    auto type = TypeOf(kTextType);
    ASSERT_TRUE(type);
    {
        // The exporter and the dialog are built by hand because Export gives no access to the
        // dialog whose Abort button is needed. The callback gets the number of subjects finished,
        // so the click falls between the first and the second, and one of four subjects leaves the
        // progress at 25.
        CExport run = Run(ids, QStringLiteral("Aborted"));
        std::unique_ptr<CExportTo> exporter(type->CreateExporter(run));
        CExportDlg dialog(m_document, exporter.get());
        dialog.SetAfterSubject([&dialog](int done) {
            if (done == 1)
                dialog.AbortButton()->click();
        });
        EXPECT_FALSE(dialog.RunExport());
        EXPECT_EQ(dialog.StatusLabel()->text(), QStringLiteral("Subject 1 of 4"));
        EXPECT_EQ(dialog.OverallProgress()->value(), 25);
        EXPECT_FALSE(dialog.SubjectLabel()->text().isEmpty()) << "the last subject stays shown";
        EXPECT_EQ(CrLfLines(ReadAll(m_root + QStringLiteral("/Aborted/Run/list.txt"))).size(), 1);
    }
    // Gray's picture file goes missing: Ignore writes Gray's line without a picture.
    ASSERT_TRUE(QFile::remove(m_pictures + QStringLiteral("/p0004.jpg")));
    ExportBoxes boxes;
    // Ignore drops the picture but keeps the subject: the line is still written, with an empty
    // picture column, and no B7.jpg is made. The box comes once because no other subject's file is
    // missing.
    boxes.answer = IDIGNORE;
    CExport run = Run(ids, QStringLiteral("Ignored"));
    ASSERT_TRUE(Export(*type, run));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Cannot find bitmap image file"))) << boxes.texts[0].toStdString();
    const QStringList lines = CrLfLines(ReadAll(m_root + QStringLiteral("/Ignored/Run/list.txt")));
    EXPECT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.contains(QStringLiteral("\"B7\"\t\"Gray\"\t\"Lee Gray\"\t\"\"\t\"\"\t\"\""))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(m_root + QStringLiteral("/Ignored/Run/Pics/B7.jpg")));
}

// A quit asked for during the run takes the dialog away; the run goes on to its end and the quit
// is asked for again afterwards.
TEST_P(ExportBothBackEnds, AQuitDuringTheRunLetsItEndAndIsAskedForAgain)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kClassSubjects);
    auto type = TypeOf(kTextType);
    ASSERT_TRUE(type);
    CExport run = Run(ids, QStringLiteral("Quit"));
    std::unique_ptr<CExportTo> exporter(type->CreateExporter(run));
    CExportDlg dialog(m_document, exporter.get());
    // The quit is posted and not sent, so it arrives when the run next handles events. It is made
    // with new because postEvent takes ownership of the event.
    dialog.SetAfterSubject([&](int done) {
        if (done == 1)
            QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    });
    EXPECT_TRUE(dialog.RunExport());
    EXPECT_EQ(dialog.OverallProgress()->value(), 100);
    EXPECT_EQ(CrLfLines(ReadAll(m_root + QStringLiteral("/Quit/Run/list.txt"))).size(), 4) << "the run ends";
    // The quit is waiting again; caught here so that the tests go on.
    struct Catcher : QObject {
        int quits = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::Quit)
                return false;
            ++quits;
            return true;
        }
    } catcher;
    QCoreApplication::instance()->installEventFilter(&catcher);
    // Delivers just the quits waiting for the application, at once and without running an event
    // loop. The filter swallows them, and it is removed right after because it is a local object.
    // A count of one means that the quit was neither lost nor posted twice.
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::Quit);
    QCoreApplication::instance()->removeEventFilter(&catcher);
    EXPECT_EQ(catcher.quits, 1);
}

// Retry at a missing picture file, once the file is back, exports the picture as usual.
TEST_P(ExportBothBackEnds, RetryAfterThePictureIsBackExportsIt)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kClassSubjects);
    auto type = TypeOf(kTextType);
    ASSERT_TRUE(type);
    const QString file = m_pictures + QStringLiteral("/p0004.jpg");
    const QString kept = m_pictures + QStringLiteral("/kept.jpg");
    ASSERT_TRUE(QFile::rename(file, kept));
    QStringList texts;
    // ExportBoxes gives a fixed answer, but here the answer has to change the disk as well: the
    // file is moved back before IDRETRY is returned. A single recorded text shows that the second
    // attempt found the picture.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        texts << text;
        QFile::rename(kept, file);
        return IDRETRY;
    });
    CExport run = Run(ids, QStringLiteral("Retried"));
    ASSERT_TRUE(Export(*type, run));
    ASSERT_EQ(texts.size(), 1) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Cannot find bitmap image file"))) << texts[0].toStdString();
    const QStringList lines = CrLfLines(ReadAll(m_root + QStringLiteral("/Retried/Run/list.txt")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"B7\"\t\"Gray\"\t\"Lee Gray\"\t\"\"\t\"B7.jpg\"\t\"\""))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(PillowFacts(m_root + QStringLiteral("/Retried/Run/Pics/B7.jpg")), QStringLiteral("64 80 150 JPEG RGB"));
}

// A picture with detail in every row, so that packed rows hold both runs and plain bytes.
void WriteDetailedPicture(const QString& path)
{
    // The left 20 columns have one colour and so pack into runs, while the rest changes from pixel
    // to pixel; at (20, 0), for example, red is 740 % 256 = 228.
    QImage picture(60, 90, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, x < 20 ? qRgb(200, 30, 90) : qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (y * 5) % 256));
    // The contents are PNG whatever the file's name; the tests pass p0004.jpg so that it takes the
    // place of Gray's picture. A lossless format keeps the computed pixels exact.
    ASSERT_TRUE(picture.save(path, "PNG"));
}

// No delimiter and no quoting are asked for, so a line reads B7,B7.pct. Both texts go to a single
// arg() call, which fills the two places in one pass, so a % in the first could not be taken for a
// placeholder.
QString ImagesType(const char* size, const char* format)
{
    return QStringLiteral("<Export product=\"Pictures\" folder=\"Run\"><Images size=\"%1\" dpi=\"150\" reference=\"id\" "
                          "folder=\"Pics\" format=\"%2\"/><TextFile filename=\"list.txt\"><Add field=\"id\"/>"
                          "<Add field=\"image-filename\"/></TextFile></Export>")
        .arg(QLatin1String(size), QLatin1String(format));
}

struct PictCase {
    const char* name;
    const char* size; // a one-pixel width has rows too short to pack; past 62 pixels a row's count is a word
};

// A PICT export writes version 2 pictures whose opcodes and unpacked rows give the pixels the
// same export writes losslessly as PNG.
TEST_P(ExportBothBackEnds, PictExportWritesVersionTwoDirectBitsOfTheExportedPicture)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kClassSubjects);
    WriteDetailedPicture(m_pictures + QStringLiteral("/p0004.jpg"));
    for (const PictCase& c : {PictCase{"narrow", "1x40"}, PictCase{"small", "33x40"}, PictCase{"wide", "130x160"}}) {
        SCOPED_TRACE(c.name);
        // The order of the formats matters: n is 0 for PNG, whose pixels are the reference, and 1
        // for PICT, which ReadPict decodes. QImage's comparison needs equal formats, which is why
        // the PNG is converted to RGB32.
        QImage exported[2];
        int n = 0;
        for (const char* format : {"png", "pict"}) {
            auto type = TypeOf(ImagesType(c.size, format).toUtf8().constData());
            ASSERT_TRUE(type);
            const QString name = QString::fromLatin1(c.name) + QLatin1Char('-') + QLatin1String(format);
            CExport run = Run(ids, name);
            ExportBoxes boxes;
            ASSERT_TRUE(Export(*type, run)) << boxes.texts.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();
            const QString pics = m_root + QLatin1Char('/') + name + QStringLiteral("/Run/Pics/");
            if (n == 0) {
                exported[0] = QImage(pics + QStringLiteral("B7.png")).convertToFormat(QImage::Format_RGB32);
            } else {
                EXPECT_TRUE(CrLfLines(ReadAll(m_root + QLatin1Char('/') + name + QStringLiteral("/Run/list.txt")))
                                .contains(QStringLiteral("B7,B7.pct")));
                QString error;
                exported[1] = ReadPict(pics + QStringLiteral("B7.pct"), &error);
                EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            }
            ++n;
        }
        ASSERT_FALSE(exported[0].isNull());
        ASSERT_FALSE(exported[1].isNull());
        EXPECT_EQ(exported[1].size(), exported[0].size());
        EXPECT_TRUE(exported[1] == exported[0]) << "the PICT's pixels are the PNG's";
        EXPECT_EQ(exported[1].logicalDpiX(), 150);
        EXPECT_EQ(exported[1].logicalDpiY(), 150);
    }
}

const char kCmykProfile[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A CMYK TIFF export writes a separated TIFF with four samples and the output profile embedded,
// whose inks are LittleCMS's own transform of the exported RGB into the profile chosen for
// bitmap files; without a CMYK profile chosen the run says so and writes no picture.
TEST_P(ExportBothBackEnds, CmykTiffExportSeparatesThroughTheBitmapFilesProfile)
{
    ASSERT_TRUE(QFile::exists(QString::fromLatin1(kCmykProfile))) << "scripts/setup installs libgs-common";
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kClassSubjects);
    WriteDetailedPicture(m_pictures + QStringLiteral("/p0004.jpg"));
    CPrint& print = GetPrintSettings();
    const QString keptProfile = print.IcmProfileBitmap;
    // print refers to settings that outlive the test, so the profile must go back even when an
    // ASSERT leaves the function early; a destructor does that on every way out.
    struct Restore {
        CPrint& print;
        QString profile;
        ~Restore() { print.IcmProfileBitmap = profile; }
    } restore{print, keptProfile};
    print.IcmProfileBitmap = QString::fromLatin1(kCmykProfile);
    // The same pictures are exported twice: the PNG holds the exported RGB before any separation
    // and is the input for the comparison, and the TIFF is the result to check.
    for (const char* format : {"png", "cmyk"}) {
        auto type = TypeOf(ImagesType("64x80", format).toUtf8().constData());
        ASSERT_TRUE(type);
        CExport run = Run(ids, QString::fromLatin1(format));
        ExportBoxes boxes;
        ASSERT_TRUE(Export(*type, run));
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();
    }
    const QString tiff = m_root + QStringLiteral("/cmyk/Run/Pics/B7.tif");
    const QString info = TiffInfo(tiff);
    EXPECT_TRUE(info.contains(QStringLiteral("Photometric Interpretation: separated"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Samples/Pixel: 4"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Image Width: 64 Image Length: 80"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Resolution: 150, 150 pixels/inch"))) << info.toStdString();
    const QByteArray profileBytes = ReadAll(QString::fromLatin1(kCmykProfile));
    EXPECT_TRUE(info.contains(QStringLiteral("ICC Profile: <present>, %1 bytes").arg(profileBytes.size()))) << info.toStdString();

    const QImage rgb = QImage(m_root + QStringLiteral("/png/Run/Pics/B7.png")).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(rgb.isNull());
    const IccProfile source = ExportSourceProfile(*m_document, 0);
    // The test separates the PNG's pixels with LittleCMS directly. Source profile, perceptual
    // intent, 8-bit layouts and flags have to match the export's, or the inks could differ by a
    // rounding step or more, and the check below asks for exact equality.
    cmsHPROFILE output = cmsOpenProfileFromMem(profileBytes.constData(), cmsUInt32Number(profileBytes.size()));
    ASSERT_TRUE(output);
    cmsHTRANSFORM transform = cmsCreateTransform(source.handle(), TYPE_RGB_8, output, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
    ASSERT_TRUE(transform);
    // One point near the top left corner, one inside and the last pixel of the 64x80 picture, so
    // that a shifted row or a wrong row length would show.
    for (const QPoint& at : {QPoint(2, 3), QPoint(40, 70), QPoint(63, 79)}) {
        SCOPED_TRACE(at.x());
        // The row's address is asked for each time because QImage pads its rows to four bytes.
        // Within a row a pixel takes three bytes, so x = 40 starts at byte 120.
        const uchar* pixel = rgb.constScanLine(at.y()) + 3 * at.x();
        uchar ink[4] = {};
        cmsDoTransform(transform, pixel, ink, 1);
        EXPECT_EQ(PillowCmykPixel(tiff, at.x(), at.y()),
                  QStringLiteral("CMYK %1 %2 %3 %4").arg(ink[0]).arg(ink[1]).arg(ink[2]).arg(ink[3]));
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(output);

    struct NoCmykCase {
        const char* name;
        QString profile;
        const char* says;
    };
    const NoCmykCase refused[] = {
        {"none", QString(), "needs a CMYK output profile"},
        {"rgb", QStringLiteral("/usr/share/color/icc/ghostscript/srgb.icc"), "is not a CMYK output profile"},
    };
    for (const NoCmykCase& c : refused) {
        SCOPED_TRACE(c.name);
        print.IcmProfileBitmap = c.profile;
        auto type = TypeOf(ImagesType("64x80", "cmyk").toUtf8().constData());
        ASSERT_TRUE(type);
        CExport run = Run(ids, QString::fromLatin1(c.name));
        ExportBoxes boxes;
        Export(*type, run);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].contains(QLatin1String(c.says))) << boxes.texts[0].toStdString();
        EXPECT_TRUE(QDir(m_root + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral("/Run/Pics"))
                        .entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// Each picture's save moves the subject progress in ten rising steps to 100, in every format the
// exports write; Abort pressed during a save stops it at once, and the picture it was writing keeps
// the file that was there before (no cut file, no temporary file left).
TEST_P(ExportBothBackEnds, TheSubjectProgressFollowsEverySaveAndAbortDuringOneKeepsTheEarlierFile)
{
    ASSERT_TRUE(QFile::exists(QString::fromLatin1(kCmykProfile))) << "scripts/setup installs libgs-common";
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kClassSubjects);
    CPrint& print = GetPrintSettings();
    struct Restore {
        CPrint& print;
        QString profile;
        ~Restore() { print.IcmProfileBitmap = profile; }
    } restore{print, print.IcmProfileBitmap};
    print.IcmProfileBitmap = QString::fromLatin1(kCmykProfile);
    for (const char* format : {"jpg", "png", "bmp", "tiff", "pict", "cmyk"}) {
        SCOPED_TRACE(format);
        auto type = TypeOf(ImagesType("200x700", format).toUtf8().constData());
        ASSERT_TRUE(type);
        const QString name = QStringLiteral("progress-") + QLatin1String(format);
        const QString pics = m_root + QLatin1Char('/') + name + QStringLiteral("/Run/Pics");
        // A whole run: every save reports ten rising steps that end at 100.
        QList<QList<int>> saves;
        {
            CExport run = Run(ids, name);
            std::unique_ptr<CExportTo> exporter(type->CreateExporter(run));
            CExportDlg dialog(m_document, exporter.get());
            // The callback gets a bare percentage with no word on which picture it belongs to. A
            // new list is therefore started once the last one has reached 100, which cuts the
            // stream into one list per save.
            dialog.SetDuringSave([&](int percent) {
                if (saves.isEmpty() || saves.last().last() == 100)
                    saves.append(QList<int>());
                saves.last().append(percent);
            });
            ExportBoxes boxes;
            ASSERT_TRUE(dialog.RunExport()) << boxes.texts.join(QLatin1Char('\n')).toStdString();
        }
        const QStringList written = FilesBelow(pics);
        // The second half aborts during the second save, so there must be at least two pictures.
        // With the four class subjects the first half sees four saves of ten steps each.
        ASSERT_GE(written.size(), 2);
        ASSERT_EQ(saves.size(), written.size());
        for (const QList<int>& steps : saves) {
            ASSERT_EQ(steps.size(), 10) << steps.size();
            for (int i = 1; i < steps.size(); ++i)
                EXPECT_GT(steps[i], steps[i - 1]);
            EXPECT_EQ(steps.last(), 100);
        }
        // The same run again over files marked as earlier ones, aborted in the second save.
        for (const QString& file : written) {
            QFile out(pics + QLatin1Char('/') + file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("earlier");
        }
        // Ten events belong to the first save, so event 13 is the third step of the second: one
        // picture is complete and another is being written when Abort is clicked. No event may
        // follow, so the counter must still be 13 at the end.
        int events = 0;
        CExport run = Run(ids, name);
        std::unique_ptr<CExportTo> exporter(type->CreateExporter(run));
        CExportDlg dialog(m_document, exporter.get());
        dialog.SetDuringSave([&](int) {
            if (++events == 13)
                dialog.AbortButton()->click();
        });
        ExportBoxes boxes;
        EXPECT_FALSE(dialog.RunExport());
        EXPECT_EQ(events, 13) << "the save stopped at the event that saw Abort";
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(FilesBelow(pics), written) << "no other file is left";
        // A file that still holds the marker was either not reached or kept by the aborted save;
        // anything else must open as a picture of the full 200x700. Of four files one is new and
        // three are the earlier ones, the second subject's included.
        int pictures = 0, earlier = 0;
        for (const QString& file : written) {
            const QByteArray bytes = ReadAll(pics + QLatin1Char('/') + file);
            if (bytes == "earlier") {
                ++earlier;
                continue;
            }
            ++pictures;
            if (QLatin1String(format) == QLatin1String("pict")) {
                QString error;
                EXPECT_EQ(ReadPict(pics + QLatin1Char('/') + file, &error).size(), QSize(200, 700)) << error.toStdString();
            } else {
                EXPECT_TRUE(PillowFacts(pics + QLatin1Char('/') + file).startsWith(QStringLiteral("200 700 150 ")))
                    << PillowFacts(pics + QLatin1Char('/') + file).toStdString();
            }
        }
        EXPECT_EQ(pictures, 1) << "only the first subject's picture was written again";
        EXPECT_EQ(earlier, written.size() - 1);
    }
}

// A run over no subjects still opens and closes its text file; a choice of selected images with
// nothing selected (no images view answers) exports every subject with a line without picture.
TEST_P(ExportBothBackEnds, ARunWithoutSubjectsOrWithoutChosenImagesStillWritesItsText)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kClassSubjects);
    // This is the common text type with multiple added, which makes it offer a choice of images.
    // If the replaced text ever changed, replace() would do nothing, and the check of
    // OffersImageChoice would catch that.
    QByteArray multiple(kTextType);
    multiple.replace("folder=\"Pics\"/>", "folder=\"Pics\" multiple=\"1\"/>");
    auto type = TypeOf(multiple.constData());
    ASSERT_TRUE(type);
    ASSERT_TRUE(type->OffersImageChoice());
    struct Case {
        const char* name;
        bool noSubjects;
        int whatImages;
        int lines;
    } cases[] = {{"NoSubjects", true, 0, 0}, {"NothingSelected", false, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExportOptions::SetWhatImages(c.whatImages);
        CExport run = Run(ids, QString::fromLatin1(c.name));
        if (c.noSubjects)
            run.SetItemsSet(CItemsSet());
        ExportBoxes boxes;
        ASSERT_TRUE(Export(*type, run)) << boxes.texts.join(QLatin1Char('\n')).toStdString();
        const QString folder = m_root + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral("/Run");
        ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/list.txt")));
        const QStringList lines = CrLfLines(ReadAll(folder + QStringLiteral("/list.txt")));
        EXPECT_EQ(lines.size(), c.lines) << lines.join(QLatin1Char('\n')).toStdString();
        for (const QString& line : lines)
            EXPECT_EQ(line.section(QLatin1Char('\t'), 4, 4), QStringLiteral("\"\"")) << line.toStdString();
        EXPECT_EQ(FilesBelow(folder), QStringList{QStringLiteral("list.txt")});
    }
    CExportOptions::SetWhatImages(0);
}

// The wizard on the shipped definitions.
class ExportWizardBothBackEnds : public ExportBothBackEnds {
protected:
    // The registry value for the common files folder is pointed at a fresh folder, and the shipped
    // definitions are installed below it. The loaded types are reset after that, so that the next
    // use reads the new folder. As in the base class, a skipped or failed set-up must stop here,
    // before the registry is touched.
    void SetUp() override
    {
        ExportBothBackEnds::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString common = testenv::NewFolder(QStringLiteral("export-shared"));
        RegistryKey(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion"), RegistryKey::Mode::Create)
            .writeString(QStringLiteral("CommonFilesDir"), common);
        m_exports = common + QStringLiteral("/Quorbis Shared/Exports");
        QStringList written;
        QString error;
        ASSERT_TRUE(InstallStarterExportTypes(m_exports, &written, &error));
        ResetExportTypes();
    }
    QString m_exports;
    // Chooses the type by its category and name on the first page.
    static void ChooseType(CExportWhatPpg* page, const QString& category, const QString& type)
    {
        // The category comes first because the type list shows the types of the current category.
        // An ASSERT in this helper returns from the helper and not from the calling test, though
        // the failure is recorded.
        page->CategoryBox()->setCurrentIndex(page->CategoryBox()->findText(category));
        const QList<QListWidgetItem*> found = page->TypeList()->findItems(type, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        page->TypeList()->setCurrentItem(found[0]);
    }
    static void Next(CExportWizard& wizard)
    {
        ASSERT_TRUE(wizard.NextButton()->isEnabled() && wizard.NextButton()->isVisible());
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
    }
    // The page numbers used in the walks: 711 chooses the type, 713 is the lab information, 704
    // names and ID, 745 grouping, 773 the choice of items, 714 and 842 the school fields, and 712
    // the paths.
    static int ActiveTemplate(const CExportWizard& wizard) { return wizard.GetActivePage()->TemplateId(); }
};

TEST_P(ExportWizardBothBackEnds, AnEmptyTypeFolderOffersNoWayForward)
{
    // The fixture has just installed the shipped definitions, so they are deleted again before the
    // wizard is built and looks for them. With both lists empty nothing can be chosen, and Cancel
    // is the way out the test takes.
    for (const QString& file : QDir(m_exports).entryList(QDir::Files))
        ASSERT_TRUE(QFile::remove(QDir(m_exports).filePath(file)));
    CExport run(m_document);
    std::unique_ptr<CExportWizard> wizard = MakeExportWizard(m_document, &run);
    wizard->show();
    auto* what = dynamic_cast<CExportWhatPpg*>(wizard->GetActivePage());
    ASSERT_TRUE(what);
    EXPECT_EQ(what->CategoryBox()->count(), 0);
    EXPECT_EQ(what->TypeList()->count(), 0);
    EXPECT_FALSE(wizard->NextButton()->isEnabled());
    EXPECT_FALSE(wizard->BackButton()->isEnabled());
    QTest::mouseClick(wizard->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_FALSE(wizard->isVisible());
}

TEST_P(ExportWizardBothBackEnds, SubjectsRemovedOrAddedByHandKeepTheirChoiceWhateverTheFolders)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kClassSubjects);
    CExport run(m_document);
    std::unique_ptr<CExportWizard> wizard = MakeExportWizard(m_document, &run);
    wizard->show();
    ChooseType(dynamic_cast<CExportWhatPpg*>(wizard->GetActivePage()), QStringLiteral("Text exports"),
               QStringLiteral("Lab order list - one line per package"));
    // This type needs no lab or grouping page, so two steps lead from the type over the names to
    // the choice of items. A type with a group column would need one more.
    Next(*wizard);
    Next(*wizard);
    auto* items = dynamic_cast<CExportItemsSetPpg*>(wizard->GetActivePage());
    ASSERT_TRUE(items);
    const CObjectID smith = ids.subjects[0], brown = ids.subjects[2];
    // A subject is found by the ID text kept in the user data of its first cell, not by its name.
    // Rows are looked up again after a folder is ticked or unticked because the grid may have been
    // refilled, and an old row number could then belong to another subject.
    auto rowOf = [](QTableWidget* grid, const CObjectID& subject) {
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 0)->data(Qt::UserRole).toString() == subject.Text())
                return row;
        return -1;
    };
    // Smith removed by hand in the checked grid stays removed when the 4th grade is ticked again.
    const int smithRow = rowOf(items->CheckedGrid(), smith);
    ASSERT_GE(smithRow, 0);
    items->CheckedGrid()->item(smithRow, 1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(items->StateOf(smith), CExportItemsSetPpg::RemovedByHand);
    // Ticking a folder again brings its subjects back, but a choice made by hand outranks the
    // folder: Smith must stay removed although the 4th grade is included once more.
    items->TreeItemOf(ids.fourth)->setCheckState(0, Qt::Unchecked);
    items->TreeItemOf(ids.fourth)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(items->StateOf(smith), CExportItemsSetPpg::RemovedByHand);
    EXPECT_FALSE(items->GetItemValue(items->CheckedGrid(), rowOf(items->CheckedGrid(), smith)));
    // Brown added by hand in the folder grid stays included once the 5th grade is unticked.
    items->Tabs()->setCurrentIndex(1);
    items->FolderTree()->setCurrentItem(items->TreeItemOf(ids.fifth));
    const int brownRow = rowOf(items->FolderGrid(), brown);
    ASSERT_GE(brownRow, 0);
    // Brown is already ticked through the 5th grade, so the box is first cleared and then set,
    // which makes the tick a choice by hand. That state must hold when the folder itself is
    // unticked below.
    items->FolderGrid()->item(brownRow, 1)->setCheckState(Qt::Unchecked);
    items->FolderGrid()->item(brownRow, 1)->setCheckState(Qt::Checked);
    EXPECT_EQ(items->StateOf(brown), CExportItemsSetPpg::AddedByHand);
    items->TreeItemOf(ids.fifth)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(items->StateOf(brown), CExportItemsSetPpg::AddedByHand);
    EXPECT_TRUE(items->GetItemValue(items->FolderGrid(), rowOf(items->FolderGrid(), brown)));
    Next(*wizard);
    // Choices by hand end in the lists of subjects, folder choices in the list of folders. The
    // empty object ID stands for All, which is no longer included once the 5th grade has been
    // unticked.
    EXPECT_EQ(run.ItemsSet.includedSubjects, CObjectIDList({brown}));
    EXPECT_EQ(run.ItemsSet.excludedSubjects, CObjectIDList({smith}));
    EXPECT_FALSE(run.ItemsSet.includedFolders.contains(ids.fifth));
    EXPECT_FALSE(run.ItemsSet.includedFolders.contains(CObjectID()));
    EXPECT_TRUE(run.ItemsSet.excludedFolders.isEmpty());
    const ObjectIDSet chosen = ExportItemsSetSubjects(*m_document, run.ItemsSet);
    EXPECT_TRUE(chosen.count(brown));
    EXPECT_FALSE(chosen.count(smith));
}

TEST_P(ExportWizardBothBackEnds, ATypeWithoutLabGroupOrSchoolFieldsOffersFourPages)
{
    FillExportJob(*m_document, m_pictures, kClassSubjects);
    CExport run(m_document);
    std::unique_ptr<CExportWizard> wizard = MakeExportWizard(m_document, &run);
    wizard->show();
    auto* what = dynamic_cast<CExportWhatPpg*>(wizard->GetActivePage());
    ASSERT_TRUE(what);
    EXPECT_FALSE(wizard->NextButton()->isEnabled()) << "no type chosen yet";
    ChooseType(what, QStringLiteral("Text exports"), QStringLiteral("Lab order list - one line per package"));
    EXPECT_FALSE(what->GreyscaleBox()->isEnabled());
    // The route for this type is 711, 704, 773, 712. Pages it does not need are passed over in
    // both directions, so Back from 773 leads to 704 and not to the grouping page.
    Next(*wizard);
    EXPECT_EQ(ActiveTemplate(*wizard), 704);
    Next(*wizard);
    EXPECT_EQ(ActiveTemplate(*wizard), 773) << "no group column: the grouping page is left out";
    QTest::mouseClick(wizard->BackButton(), Qt::LeftButton);
    EXPECT_EQ(ActiveTemplate(*wizard), 704);
    QTest::mouseClick(wizard->BackButton(), Qt::LeftButton);
    EXPECT_EQ(ActiveTemplate(*wizard), 711) << "no lab page before the name page";
    Next(*wizard);
    Next(*wizard);
    Next(*wizard);
    EXPECT_EQ(ActiveTemplate(*wizard), 712);
    EXPECT_TRUE(wizard->FinishButton()->isVisible());
}

TEST_P(ExportWizardBothBackEnds, AForcedGreyscaleKeepsTheRememberedChoiceAndAGoneViewIsTheDefault)
{
    QFile grey(m_exports + QStringLiteral("/Grey book.xml"));
    ASSERT_TRUE(grey.open(QIODevice::WriteOnly));
    grey.write("<QuorbisExport><Export-PSPA category=\"Yearbooks\" product=\"Grey book\"><Images bits=\"greyscale\"/></Export-PSPA></QuorbisExport>");
    grey.close();
    FillExportJob(*m_document, m_pictures, kClassSubjects);
    CExportOptions::SetGreyscale(false);
    // The view remembered in the options and the one already set in the run are both unknown to
    // the job. The page falls back to [default], which is stored as an empty text, so leaving the
    // page must clear the two.
    CExportOptions::ImageView = QStringLiteral("Gone");
    CExport run(m_document);
    run.SetImageViewId(QStringLiteral("stale"));
    std::unique_ptr<CExportWizard> wizard = MakeExportWizard(m_document, &run);
    wizard->show();
    auto* what = dynamic_cast<CExportWhatPpg*>(wizard->GetActivePage());
    ASSERT_TRUE(what);
    EXPECT_EQ(what->ViewList()->SelectedText(), QStringLiteral("[default]"));
    // Grey book is chosen, left and chosen again. A forced greyscale ticks and locks the box
    // without touching the remembered choice, so the class volume in between shows the box free
    // and unticked, and leaving the page with the forced tick must still keep Greyscale false.
    ChooseType(what, QStringLiteral("Yearbooks"), QStringLiteral("Grey book"));
    EXPECT_TRUE(what->GreyscaleBox()->isChecked());
    EXPECT_FALSE(what->GreyscaleBox()->isEnabled());
    ChooseType(what, QStringLiteral("Yearbooks"), QStringLiteral("Yearbook volume - grouped by class"));
    EXPECT_TRUE(what->GreyscaleBox()->isEnabled());
    EXPECT_FALSE(what->GreyscaleBox()->isChecked()) << "the remembered choice again";
    ChooseType(what, QStringLiteral("Yearbooks"), QStringLiteral("Grey book"));
    Next(*wizard);
    EXPECT_FALSE(CExportOptions::Greyscale) << "a forced greyscale never overwrites the remembered choice";
    EXPECT_TRUE(CExportOptions::ImageView.isEmpty());
    EXPECT_TRUE(run.ImageViewId.isEmpty());
}

// A label that marks a key with "&" has the control it names as its buddy; without one the "&"
// would show as it is.
void ExpectLabelKeysMarked(QWidget* page)
{
    ASSERT_TRUE(page);
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->text().contains(QLatin1Char('&'))) {
            EXPECT_TRUE(label->buddy()) << label->text().toStdString();
        }
    }
}

TEST_P(ExportWizardBothBackEnds, TheYearbookWalkFillsTheRunAndTheExportWritesIt)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kClassSubjects);
    CExport run(m_document);
    std::unique_ptr<CExportWizard> wizard = MakeExportWizard(m_document, &run);
    wizard->show();
    auto* what = dynamic_cast<CExportWhatPpg*>(wizard->GetActivePage());
    ASSERT_TRUE(what);
    // The walk goes through 711, 713, 704, 745, 773, 714, 842 and 712. A page hands its values to
    // the run or to the options when it is left, so the checks of those values come after the Next
    // that leaves the page.
    ChooseType(what, QStringLiteral("Yearbooks"), QStringLiteral("Yearbook volume - grouped by class"));
    ExpectLabelKeysMarked(wizard->GetActivePage());
    EXPECT_TRUE(what->GreyscaleBox()->isEnabled());
    EXPECT_TRUE(what->LargerBox()->isEnabled());
    Next(*wizard);
    ASSERT_EQ(ActiveTemplate(*wizard), 713);
    auto* lab = dynamic_cast<CExportLabInfoPpg*>(wizard->GetActivePage());
    QTest::keyClicks(lab->Edit(0), QStringLiteral("North Lab"));
    Next(*wizard);
    ASSERT_EQ(ActiveTemplate(*wizard), 704);
    EXPECT_EQ(CExportOptions::LabName, QStringLiteral("North Lab")) << "stored when the page is left";
    auto* names = dynamic_cast<CExportNameIDPpg*>(wizard->GetActivePage());
    ExpectLabelKeysMarked(wizard->GetActivePage());
    EXPECT_TRUE(names->TwoFieldsButton()->isChecked());
    EXPECT_TRUE(names->HasIdBox()->isHidden());
    EXPECT_TRUE(names->IdList()->isEnabled()) << "the yearbook type's subjects have an ID";
    Next(*wizard);
    ASSERT_EQ(ActiveTemplate(*wizard), 745);
    EXPECT_EQ(run.NameMode, 0);
    EXPECT_EQ(run.LastNameField, ids.lastField);
    EXPECT_EQ(run.FirstNameField, ids.firstField);
    EXPECT_EQ(run.IdField, ids.idField);
    Next(*wizard);
    ASSERT_EQ(ActiveTemplate(*wizard), 773);
    EXPECT_FALSE(run.GroupByField);
    auto* items = dynamic_cast<CExportItemsSetPpg*>(wizard->GetActivePage());
    ExpectLabelKeysMarked(wizard->GetActivePage());
    EXPECT_EQ(items->CheckedGrid()->rowCount(), 4);
    // Unticking the 5th grade unticks "All" and drops Brown.
    items->TreeItemOf(ids.fifth)->setCheckState(0, Qt::Unchecked);
    // Gray lies in no folder and is included through All. When All loses its tick Gray goes along
    // with Brown, so the four rows become two, Smith and Zoë.
    EXPECT_EQ(items->TreeItemOf(CObjectID())->checkState(0), Qt::Unchecked);
    EXPECT_EQ(items->CheckedGrid()->rowCount(), 2);
    Next(*wizard);
    ASSERT_EQ(ActiveTemplate(*wizard), 714);
    EXPECT_EQ(run.ItemsSet.includedFolders, CObjectIDList({ids.fourth}));
    auto* school = dynamic_cast<CExportSchoolFieldsPpg*>(wizard->GetActivePage());
    ExpectLabelKeysMarked(wizard->GetActivePage());
    // The first school field is switched on with no row chosen, which blocks Next until one is
    // picked. The row shown as [folder] is stored as {folder} with Kind 1, as checked once the
    // page has been left.
    QTest::mouseClick(school->UseBox(0), Qt::LeftButton);
    EXPECT_FALSE(wizard->NextButton()->isEnabled()) << "a used school field needs its row";
    const QList<QListWidgetItem*> folderRow = school->FieldList(0)->findItems(QStringLiteral("[folder]"), Qt::MatchExactly);
    ASSERT_EQ(folderRow.size(), 1);
    folderRow[0]->setSelected(true);
    // Both pages show one school name, also when it is emptied.
    EXPECT_EQ(school->SchoolNameEdit()->text().toStdString(), m_document->GetTitle().toStdString());
    // The name is emptied here and set on the second page to see that it passes both ways. An
    // empty name must arrive as empty; a second page that took it for not set and showed the job's
    // title again would fail the check there.
    school->SchoolNameEdit()->clear();
    Next(*wizard);
    ASSERT_EQ(ActiveTemplate(*wizard), 842);
    auto* school2 = dynamic_cast<CExportSchoolFields2Ppg*>(wizard->GetActivePage());
    ASSERT_TRUE(school2);
    ExpectLabelKeysMarked(wizard->GetActivePage());
    EXPECT_EQ(school2->SchoolNameEdit()->text().toStdString(), "") << "the name emptied on the first page";
    school2->SchoolNameEdit()->setText(QStringLiteral("Hill School"));
    QTest::mouseClick(wizard->BackButton(), Qt::LeftButton);
    ASSERT_EQ(ActiveTemplate(*wizard), 714);
    EXPECT_EQ(school->SchoolNameEdit()->text().toStdString(), "Hill School");
    Next(*wizard);
    ASSERT_EQ(ActiveTemplate(*wizard), 842);
    EXPECT_EQ(school2->SchoolNameEdit()->text().toStdString(), "Hill School");
    EXPECT_EQ(run.HomeRoom.Kind, 1);
    EXPECT_EQ(run.HomeRoom.Field, QStringLiteral("{folder}"));
    EXPECT_TRUE(CExportOptions::HomeRoomField.On);
    Next(*wizard);
    ASSERT_EQ(ActiveTemplate(*wizard), 712);
    auto* paths = dynamic_cast<CExportPathsPpg*>(wizard->GetActivePage());
    ExpectLabelKeysMarked(wizard->GetActivePage());
    EXPECT_EQ(paths->PathEdit()->text(), m_root);
    EXPECT_EQ(paths->FolderEdit()->text(), MakeValidFileName(m_document->GetTitle()));
    paths->FolderEdit()->setText(QStringLiteral("Book"));
    QTest::mouseClick(wizard->FinishButton(), Qt::LeftButton);
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(run.FolderName, QStringLiteral("Book"));
    EXPECT_EQ(run.SchoolName, QStringLiteral("Hill School"));

    ExportBoxes boxes;
    RunChosenExport(m_document, run, nullptr);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();
    const QStringList lines = CrLfLines(ReadAll(m_root + QStringLiteral("/Book/YEARBOOK/INDEX.TXT")));
    ASSERT_EQ(lines.size(), 2) << "only the 4th grade";
    for (const QString& line : lines) {
        const QStringList columns = line.split(QLatin1Char('\t'));
        // The volume's own 13 columns and one extra, the ID. Column 6 is the home room, filled
        // from the folder, and both subjects of the 4th grade share the ID A123.
        ASSERT_EQ(columns.size(), 14);
        EXPECT_EQ(columns[6], QStringLiteral("4th Grade"));
        EXPECT_EQ(columns[13], QStringLiteral("A123"));
    }
    EXPECT_TRUE(CrLfLines(ReadAll(m_root + QStringLiteral("/Book/YEARBOOK/README.TXT"))).contains(QStringLiteral("[Lab Name] = North Lab")));
}

// Names another program must read back as written: a quote, a comma, a tab, a line feed and
// letters outside the ANSI code page (Wałęsa, Łukasz, the ID Ł3 and the key Ż3).
const QList<ExportSubject> kAwkwardSubjects = {
    {"O\"Brien", "Ann, Marie", "Q\"1", "4", 1},
    {"Tab\tBy", "Line\nFeed", "T2", "4", 1},
    {"Wa\xc5\x82\xc4\x99sa", "\xc5\x81ukasz", "\xc5\x81" "3", "5", 2, "\xc5\xbb" "3"},
    {"Zo\xc3\xab, Jr", "Chlo\xc3\xa9", "Z4", "5", 0},
    {"Plain", "Pat", "P5", "", 2},
};

// A value as a reader gets it back: a tab-separated file holds no tab or line end inside a
// value, and the code page writes "?" for what it lacks.
QString ReadBackValue(const char* value, bool tabSeparated, bool utf8)
{
    QString text = QString::fromUtf8(value);
    // The comma file keeps tabs and line feeds because its quoted values may hold them. Letters
    // are replaced last, which turns Ł3 into ?3 for the code page.
    if (tabSeparated)
        text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return utf8 ? text : ReplaceNonAnsi(text, QLatin1Char('?'));
}

// Where each shipped type's text files lie, how they are read and which columns hold what;
// a volume's pictures lie in the folder its column names, a text export's in one folder.
struct ShippedTypeCase {
    const char* category;
    const char* type;
    QStringList textFiles; // below the run's folder; a volume's group files are found
    const char* pictures;  // below the run's folder; null: the volume's folder column
    char delimiter;
    bool quoted;
    int columns;
    // Column numbers count from 0, with -1 for a column the type does not have or the test does
    // not use. name is set where one column holds the full name, as in the order list; otherwise
    // last and first are joined for the comparison.
    int last, first, name, picture, folder;
};

TEST_P(ExportWizardBothBackEnds, EveryShippedTypeReadsBackWithPythonCsvInEitherCoding)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kAwkwardSubjects);
    const ShippedTypeCase cases[] = {
        {"Text exports", "Subject list - ID, names, grade and picture", {QStringLiteral("Subjects/subjects.csv")},
         "Subjects/Images", ',', true, 6, 2, 3, -1, 5, -1},
        {"Text exports", "Lab order list - one line per package", {QStringLiteral("Orders/orders.txt")}, "Orders/Images",
         '\t', false, 5, -1, -1, 1, 4, -1},
        {"Yearbooks", "Yearbook volume - grouped by class", {QStringLiteral("YEARBOOK/INDEX.TXT")}, nullptr, '\t', false,
         14, 4, 5, -1, 2, 1},
        {"Yearbooks", "School system photos - one folder per ID", {QStringLiteral("PHOTOS/INDEX.TXT")}, nullptr, '\t',
         false, 13, 4, 5, -1, 2, 1},
    };
    // Counts the types that are really installed. A type added to the shipped set without a row in
    // this table fails here and does not go unread.
    int found = 0;
    for (const auto& category : GetExportCategories())
        found += category->GetTypeCount();
    EXPECT_EQ(found, int(std::size(cases))) << "every shipped type is read back";
    for (const ShippedTypeCase& c : cases) {
        CExportType* type = nullptr;
        for (const auto& category : GetExportCategories())
            for (int i = 0; i < category->GetTypeCount(); ++i)
                if (category->GetName() == QLatin1String(c.category) && category->GetType(i)->GetName() == QLatin1String(c.type))
                    type = category->GetType(i);
        ASSERT_TRUE(type) << c.type;
        const bool tabSeparated = c.delimiter == '\t';
        for (const bool utf8 : {false, true}) {
            SCOPED_TRACE(std::string(c.type) + (utf8 ? " utf8" : " ansi"));
            CExportOptions::SetUtf8TextFiles(utf8);
            // The first four characters of the type and 0 or 1 for the coding, such as Subj-0 or
            // Year-1, give each run a folder of its own, so no run reads the files of another.
            const QString runName = QStringLiteral("%1-%2").arg(QString::fromLatin1(c.type).left(4)).arg(utf8);
            CExport run = Run(ids, runName);
            ExportBoxes boxes;
            // No keeps the code page, so the letters it lacks are lost in the way ReadBackValue
            // expects. Yes would switch the file to UTF-8.
            boxes.answer = IDNO;
            ASSERT_TRUE(Export(*type, run)) << boxes.texts.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(boxes.texts.size(), utf8 ? 0 : 1) << "an ANSI run is warned of the letters it loses";
            const QString folder = m_root + QLatin1Char('/') + runName + QLatin1Char('/');
            QStringList files = c.textFiles;
            if (!c.pictures && c.columns == 14) {
                // The yearbook's group folders hold the same lines again, one file per group.
                QDirIterator it(folder + QStringLiteral("YEARBOOK"), {QStringLiteral("*.TXT")}, QDir::Files, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QString file = QDir(folder).relativeFilePath(it.next());
                    // Two slashes pick the group files, such as YEARBOOK/00None/00None.TXT.
                    // INDEX.TXT has one slash and is in the list already, and the README has one
                    // too. Groups for no folder, the 4th and the 5th grade make four files with
                    // the index.
                    if (file.count(QLatin1Char('/')) == 2)
                        files << file;
                }
                EXPECT_EQ(files.size(), 4) << files.join(QLatin1Char(' ')).toStdString();
            }
            QList<QStringList> all;
            for (const QString& file : files) {
                SCOPED_TRACE(file.toStdString());
                EXPECT_EQ(ReadAll(folder + file).startsWith("\xEF\xBB\xBF"), utf8);
                QString error;
                // utf-8-sig is Python's UTF-8 that takes off the byte order mark; plain UTF-8
                // would leave it in the first value. cp1252 is its name for Windows-1252.
                const QList<QStringList> rows = CsvRows(folder + file, utf8 ? "utf-8-sig" : "cp1252", QLatin1Char(c.delimiter), c.quoted, &error);
                EXPECT_TRUE(error.isEmpty()) << error.toStdString();
                for (const QStringList& row : rows) {
                    EXPECT_EQ(row.size(), c.columns) << row.join(QLatin1Char('|')).toStdString();
                    if (row.size() != c.columns)
                        continue;
                    // The line names the picture the disk holds.
                    const QString pictures = c.pictures ? QString::fromLatin1(c.pictures) : c.textFiles[0].section(QLatin1Char('/'), 0, 0) + QLatin1Char('/') + row[c.folder];
                    EXPECT_TRUE(QFile::exists(folder + pictures + QLatin1Char('/') + row[c.picture]))
                        << (pictures + QLatin1Char('/') + row[c.picture]).toStdString();
                }
                if (file == c.textFiles[0])
                    all = rows;
            }
            EXPECT_EQ(all.size(), kAwkwardSubjects.size()) << "one record per subject";
            QStringList read, wanted;
            for (const QStringList& row : all) {
                if (row.size() == c.columns)
                    read << (c.name >= 0 ? row[c.name] : row[c.last] + QLatin1Char('|') + row[c.first]);
            }
            for (const ExportSubject& s : kAwkwardSubjects) {
                const QString last = ReadBackValue(s.last, tabSeparated, utf8), first = ReadBackValue(s.first, tabSeparated, utf8);
                wanted << (c.name >= 0 ? first + QLatin1Char(' ') + last : last + QLatin1Char('|') + first);
            }
            read.sort();
            wanted.sort();
            EXPECT_EQ(read.join(QLatin1Char('\n')).toStdString(), wanted.join(QLatin1Char('\n')).toStdString());
        }
    }
}

// Before an ANSI text file is written, the values its code page cannot hold are told, with the
// first of them: Yes writes UTF-8 instead, No the code page, Cancel nothing.
TEST_P(ExportBothBackEnds, AnAnsiExportAsksBeforeWritingValuesItsCodePageCannotHold)
{
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, kAwkwardSubjects);
    auto type = TypeOf(kTextType);
    ASSERT_TRUE(type);
    const QString lukasz = QString::fromUtf8("\xc5\x81ukasz Wa\xc5\x82\xc4\x99sa");
    // runs is the expected result of Export, asked tells whether a box comes up, and utf8File is
    // the coding found on disk. In the case Yes the option is off and the file still ends in
    // UTF-8; Cancel ends the run with no list.txt.
    struct Case {
        const char* name;
        bool utf8Option;
        int answer;
        bool runs;
        bool asked;
        bool utf8File;
        // The literals for Ł3.jpg are written in two pieces because a hex escape takes every hex
        // digit that follows, and the 3 would become part of it. With the code page the picture is
        // called _3.jpg and not ?3.jpg, as Windows allows no question mark in a file name.
        const char* picture;
    } cases[] = {
        {"Cancel", false, IDCANCEL, false, true, false, nullptr},
        {"No", false, IDNO, true, true, false, "_3.jpg"},
        {"Yes", false, IDYES, true, true, true, "\xc5\x81" "3.jpg"},
        {"Utf8Chosen", true, 0, true, false, true, "\xc5\x81" "3.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExportOptions::SetUtf8TextFiles(c.utf8Option);
        ExportBoxes boxes;
        boxes.answer = c.answer;
        CExport run = Run(ids, QString::fromLatin1(c.name));
        EXPECT_EQ(Export(*type, run), c.runs);
        ASSERT_EQ(boxes.texts.size(), c.asked ? 1 : 0) << boxes.texts.join(QLatin1Char('\n')).toStdString();
        if (c.asked) {
            const QString& text = boxes.texts[0];
            // Ł3, Wałęsa and Łukasz Wałęsa; the line's picture name is made to fit.
            EXPECT_TRUE(text.startsWith(QStringLiteral("3 values "))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Windows-1252"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1Char('"') + QString::fromUtf8("\xc5\x81") + QStringLiteral("3\""))) << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1Char('"') + lukasz + QLatin1Char('"'))) << text.toStdString();
        }
        const QString folder = m_root + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral("/Run");
        if (!c.runs) {
            EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/list.txt")));
            continue;
        }
        const QByteArray bytes = ReadAll(folder + QStringLiteral("/list.txt"));
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.utf8File);
        // The bytes are decoded by the coding the file should have. The full name must then be
        // readable in a UTF-8 file and be gone from a code page file, where the letters it needs
        // do not exist.
        const QString text = c.utf8File ? QString::fromUtf8(bytes.mid(3)) : AnsiToQString(bytes);
        EXPECT_EQ(text.contains(lukasz), c.utf8File) << text.toStdString();
        const QString picture = QString::fromUtf8(c.picture);
        EXPECT_TRUE(text.contains(QLatin1Char('"') + picture + QLatin1Char('"'))) << text.toStdString();
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Pics/") + picture));
    }
}

// Inside quotes a quote is doubled; a tab-separated line writes a value's tabs and line ends as
// spaces, and an unquoted field its line ends: each subject stays one record of all its fields.
TEST_P(ExportBothBackEnds, AValueNeverEndsItsFieldOrItsRecordEarly)
{
    // One subject carries the troublesome characters: a quote in the last name, a tab and a line
    // feed in the first. With a quoted comma line the tab and the line feed stay and the quote is
    // doubled; unquoted, the quote stays single, the tab stays and the line feed becomes a space.
    // With a tab as delimiter both become spaces, quoted or not.
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, {{"O\"Brien", "Tab\tLine\nEnd", "Q1", "4", 1}});
    CExportOptions::SetUtf8TextFiles(true);
    struct Case {
        const char* name;
        const char* textFile;
        const char* line;
    } cases[] = {
        {"CommaQuoted", "<TextFile delimiter=\"comma\" quoted=\"yes\" filename=\"t.txt\">",
         "\"O\"\"Brien\",\"Tab\tLine\nEnd O\"\"Brien\",\"Q1.jpg\""},
        {"TabQuoted", "<TextFile delimiter=\"tab\" quoted=\"yes\" filename=\"t.txt\">",
         "\"O\"\"Brien\"\t\"Tab Line End O\"\"Brien\"\t\"Q1.jpg\""},
        {"TabPlain", "<TextFile delimiter=\"tab\" filename=\"t.txt\">", "O\"Brien\tTab Line End O\"Brien\tQ1.jpg"},
        {"CommaPlain", "<TextFile delimiter=\"comma\" filename=\"t.txt\">", "O\"Brien,Tab\tLine End O\"Brien,Q1.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto type = TypeOf((QByteArray("<Export product=\"T\" folder=\"R\"><Images size=\"20x20\" reference=\"id\"/>") + c.textFile +
                            "<Add field=\"lastname\"/><Add field=\"name\"/><Add field=\"image-filename\"/></TextFile></Export>")
                               .constData());
        ASSERT_TRUE(type);
        CExport run = Run(ids, QString::fromLatin1(c.name));
        ExportBoxes boxes;
        ASSERT_TRUE(Export(*type, run)) << boxes.texts.join(QLatin1Char('\n')).toStdString();
        const QByteArray bytes = ReadAll(m_root + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral("/R/t.txt"));
        // The whole file is compared as bytes. Splitting it into lines first would cut the quoted
        // comma record in two, as its value holds a line feed.
        EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF") + c.line + "\r\n");
    }
}

// A picture named from a key or an ID holding a tab or a line end lies under the name its
// tab-separated line gives it: no file or folder name holds a control character.
TEST_P(ExportBothBackEnds, APictureNamedFromAValueWithATabOrLineEndIsTheOneItsLineNames)
{
    // The second subject's ID holds a line feed and its key a carriage return and a line feed. The
    // order type names its pictures from the key and the photo volume its folders from the ID, so
    // both ways from a value to a name on disk are tried.
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures,
                                           {{"Tab", "T", "I\t1", "", 1, "K\t1"}, {"Feed", "F", "I\n2", "", 1, "K\r\n2"}});
    CExportOptions::SetUtf8TextFiles(true);
    struct Case {
        const char* name;
        const char* type;
        const char* textFile;
        int folderColumn; // -1: the pictures lie in "Images"
        int pictureColumn;
    } cases[] = {
        {"Msp",
         "<Export subtype=\"msp\" product=\"Orders\"><Images size=\"20x20\" reference=\"key\" folder=\"Images\"/>"
         "<TextFile delimiter=\"tab\" filename=\"orders.txt\"><Add field=\"key\"/><Add field=\"image-filename\"/>"
         "</TextFile></Export>",
         "orders.txt", -1, 1},
        {"Photos", "<Export-PSPA subtype=\"simplephoto\" product=\"Photos\" folder=\"PH\"><Images size=\"30x40\"/></Export-PSPA>",
         "PH/INDEX.TXT", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto type = TypeOf(c.type);
        ASSERT_TRUE(type);
        CExport run = Run(ids, QString::fromLatin1(c.name));
        ExportBoxes boxes;
        ASSERT_TRUE(Export(*type, run)) << boxes.texts.join(QLatin1Char('\n')).toStdString();
        const QString folder = m_root + QLatin1Char('/') + QString::fromLatin1(c.name) + QLatin1Char('/');
        const QStringList lines = CrLfLines(ReadAll(folder + QString::fromLatin1(c.textFile)).mid(3));
        EXPECT_EQ(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
        for (const QString& line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            ASSERT_GT(fields.size(), c.pictureColumn) << line.toStdString();
            // For the photo volume the folder is taken from the line itself, so the folder's name
            // is checked against the disk along with the picture's.
            const QString pictures = c.folderColumn < 0 ? QStringLiteral("Images")
                                                        : QStringLiteral("PH/") + fields[c.folderColumn];
            EXPECT_TRUE(QFile::exists(folder + pictures + QLatin1Char('/') + fields[c.pictureColumn]))
                << (pictures + QLatin1Char('/') + fields[c.pictureColumn]).toStdString();
        }
        for (const QString& file : FilesBelow(folder))
            EXPECT_FALSE(file.contains(QRegularExpression(QStringLiteral("[\\x01-\\x1f]")))) << file.toStdString();
    }
}

// A folder that a line names keeps its letters on disk: an ANSI run whose picture path column
// or volume column names one with letters outside the code page is told so before it writes.
TEST_P(ExportBothBackEnds, AnAnsiRunIsToldOfAFolderItsLinesNameWithLettersItsCodePageLacks)
{
    // The subject has plain letters throughout, so a box below can come from a folder's name
    // alone.
    const ExportJobIds ids = FillExportJob(*m_document, m_pictures, {{"Smith", "John", "A1", "4", 1}});
    CExportOptions::SetUtf8TextFiles(false);
    // boxes is the number of questions expected. Łódź as the run's folder counts when a column
    // writes the picture's path, and a folder with such letters does not count when the lines give
    // the file name alone. In the last case the run's folder is plain, but the volume's own folder
    // has a letter the code page lacks, and its name stands in the first column of the index.
    const struct {
        const char* name;
        const char* type;
        const char* folderName;
        int boxes;
    } cases[] = {
        {"PathPlain",
         "<Export product=\"P\" folder=\"R\"><Images size=\"20x20\" folder=\"Pics\"/><TextFile delimiter=\"comma\" "
         "quoted=\"yes\" filename=\"t.csv\"><Add field=\"id\"/><Add field=\"image-path-filename\"/></TextFile></Export>",
         "Plain", 0},
        {"PathLacking",
         "<Export product=\"P\" folder=\"R\"><Images size=\"20x20\" folder=\"Pics\"/><TextFile delimiter=\"comma\" "
         "quoted=\"yes\" filename=\"t.csv\"><Add field=\"id\"/><Add field=\"image-path-filename\"/></TextFile></Export>",
         "\xc5\x81\xc3\xb3" "d\xc5\xba", 1},
        {"NoPathColumn",
         "<Export product=\"P\" folder=\"R\"><Images size=\"20x20\" folder=\"Pics\"/><TextFile delimiter=\"comma\" "
         "quoted=\"yes\" filename=\"t.csv\"><Add field=\"id\"/><Add field=\"image-filename\"/></TextFile></Export>",
         "\xc5\x81\xc3\xb3" "dz", 0},
        {"Volume", "<Export-PSPA product=\"Book\" folder=\"K\xc5\x8dnyv\"><Images size=\"32x40\"/></Export-PSPA>", "Book", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto type = TypeOf(c.type);
        ASSERT_TRUE(type);
        CExport run = Run(ids, QString::fromUtf8(c.folderName));
        ExportBoxes boxes;
        boxes.answer = IDNO;
        ASSERT_TRUE(Export(*type, run)) << boxes.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(boxes.texts.size(), c.boxes) << boxes.texts.join(QLatin1Char('\n')).toStdString();
    }
}

// Runs each test of the fixture once per back end. The lambda turns the parameter's name into the
// suffix, which gives test names that end in /JobFile and /Database where GoogleTest would
// otherwise put an index.
INSTANTIATE_TEST_SUITE_P(BackEnds, ExportBothBackEnds, ::testing::ValuesIn(kExportBackEnds),
                         [](const ::testing::TestParamInfo<ExportBackEnd>& p) { return std::string(p.param.name); });
// The derived fixture needs an instantiation of its own: tests registered under
// ExportWizardBothBackEnds are not covered by the one for its base class.
INSTANTIATE_TEST_SUITE_P(BackEnds, ExportWizardBothBackEnds, ::testing::ValuesIn(kExportBackEnds),
                         [](const ::testing::TestParamInfo<ExportBackEnd>& p) { return std::string(p.param.name); });

} // namespace
