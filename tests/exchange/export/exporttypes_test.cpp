// The export-type definition files: what each kind of file gives, the files and values that are
// refused, the registry over a folder of files (a broken file skipped with its reason), the
// shipped definitions read back, and the export options across a restart.
#include "document/chromakeycache.h"
#include "document/createdocument.h"
#include "document/imagebitmaps.h"
#include "document/thedocument.h"
#include "exchange/export/exportlines.h"
#include "exchange/export/exportoptions.h"
#include "exchange/export/exportregistry.h"
#include "exchange/export/exporttypes.h"
#include "exchange/export/exporttypesparser.h"
#include "exchange/export/starterexporttypes.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "tests/support/pipeguard.h"
#include "tests/support/testenv.h"
#include "model/cropscale.h"
#include "zorimage/engine.h"
#include "zorimage/keyprofile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

namespace {

// Wraps the body in an XML declaration and a QuorbisExport root. The second argument is pasted raw
// into the root's start tag, so a test of another version passes the whole attribute, quotes
// included.
QByteArray DefinitionFile(const char* body, const char* root = "version=\"1\"")
{
    return QByteArray("<?xml version=\"1.0\"?>\n<QuorbisExport ") + root + ">" + body + "</QuorbisExport>";
}

// One row of the parse table. The two results are independent: a file can parse and still have its
// definition dropped (true, 0), while a file that breaks a rule fails as a whole (false, 0).
struct ParseCase {
    const char* name;
    const char* body;
    bool parses;
    int accepted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failing case is printed as the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class DefinitionParseCases : public ::testing::TestWithParam<ParseCase> {};

// The names become part of the test names, so they have to be unique and made of letters and
// digits. A text export with no Images element or no file name is dropped quietly, but an unknown
// or out-of-range value in an attribute fails the file.
const ParseCase kParseCases[] = {
    {"TextExport", "<Export product=\"P\"><Images size=\"1x1\"/><TextFile filename=\"a.txt\"><Add field=\"id\"/></TextFile></Export>", true, 1},
    {"TextWithoutImagesDropped", "<Export product=\"P\"><TextFile filename=\"a.txt\"><Add field=\"id\"/></TextFile></Export>", true, 0},
    {"TextWithoutFileNameDropped", "<Export><Images size=\"2x2\"/><TextFile><Add field=\"id\"/></TextFile></Export>", true, 0},
    {"BadSubtype", "<Export subtype=\"weird\"><Images size=\"1x1\"/></Export>", false, 0},
    {"ZeroWidth", "<Export><Images size=\"0x400\"/></Export>", false, 0},
    {"NegativeDpi", "<Export><Images size=\"1x1\" dpi=\"-5\"/></Export>", false, 0},
    {"BitsNeither24Nor8", "<Export><Images size=\"1x1\" bits=\"16\"/></Export>", false, 0},
    {"UnknownReference", "<Export><Images size=\"1x1\" reference=\"name\"/></Export>", false, 0},
    {"UnknownColumn", "<Export><Images size=\"1x1\"/><TextFile filename=\"a\"><Add field=\"shoe\"/></TextFile></Export>", false, 0},
    {"BadQuoted", "<Export><Images size=\"1x1\"/><TextFile quoted=\"maybe\"/></Export>", false, 0},
    {"BadDelimiter", "<Export><Images size=\"1x1\"/><TextFile delimiter=\"ab\"/></Export>", false, 0},
    {"PspaWithoutChildren", "<Export-PSPA folder=\"V\"/>", true, 1},
    {"PspaBothDpiZeroDropped", "<Export-PSPA><Images dpi=\"0\" dpi-large=\"0\"/></Export-PSPA>", true, 0},
    {"ExtraFieldWithoutName", "<Export-PSPA><ExtraFields><Add field=\"id\"/></ExtraFields></Export-PSPA>", false, 0},
    {"NamespacedElement", "<x:Export xmlns:x=\"urn:x\"/>", false, 0},
    {"NotXml", "<Export", false, 0},
    {"OtherElementsSkipped", "<Notes><Export/></Notes><Export-PSPA/>", true, 1},
};

TEST_P(DefinitionParseCases, ParsesOrFailsAsTheRulesSay)
{
    ExportTypes::Parser parser;
    EXPECT_EQ(parser.ParseData(DefinitionFile(GetParam().body)), GetParam().parses) << parser.ErrorText().toStdString();
    // Checked for the failing cases too: a parse that returns false must leave no definitions
    // behind.
    EXPECT_EQ(int(parser.Definitions().size()), GetParam().accepted);
    if (!GetParam().parses) {
        EXPECT_FALSE(parser.ErrorText().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DefinitionParseCases, ::testing::ValuesIn(kParseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.name); });

TEST(ExportDefinitions, EachKindGivesItsTypeWithItsValues)
{
    ExportTypes::Parser parser;
    // Four definitions in one file, read back below by their position: a text export, an MSP one,
    // a simplePhoto one with no Images element, and a plain PSPA one with extra fields. Attribute
    // case, spaces in a size and trailing slashes vary on purpose, as the checks below rest on
    // them.
    ASSERT_TRUE(parser.ParseData(DefinitionFile(
        "<Export category=\"Labs\" company=\"Acme\" product=\"List\" comment=\"short\" folder=\"Run\">"
        "  <Images size=\"320 x 400\" size-large=\"640x800\" dpi=\"0\" dpi-large=\"200\" format=\"weird\" reference=\"ID\" folder=\"Pics/\" multiple=\"1\"/>"
        "  <TextFile delimiter=\"tab\" quoted=\"YES\" filename=\"list.txt\"><Add field=\"LastName\"/><Add field=\"firstname\"/><Add field=\"@Shoe size\"/><Add field=\"group\"/><Add/></TextFile>"
        "</Export>"
        "<Export subtype=\"MSP\" product=\"Orders\"><Images size=\"10x10\" multiple=\"1\"/><TextFile filename=\"o.txt\"><Add field=\"order\"/></TextFile></Export>"
        "<Export-PSPA subtype=\"simplePhoto\" folder=\"PHOTOS\\\" comment=\"only a comment\"/>"
        "<Export-PSPA product=\"Book\" folder=\"YB\"><Images bits=\"greyscale\" size-large=\"640x800\"/>"
        "  <ExtraFields delimiter=\"comma\"><Add field=\"id\" name=\"ID\"/><Add field=\"@Club\" name=\"Club\"/></ExtraFields></Export-PSPA>")));
    // Fatal, because the checks below index the definitions up to 3.
    ASSERT_EQ(parser.Definitions().size(), 4u);
    const ExportTypes::Definition& text = parser.Definitions()[0];
    // The name is built as product, company in brackets, then the comment after a dash; the
    // category takes no part in it. The third definition has a comment and neither of the others,
    // and there the comment stands alone.
    EXPECT_EQ(text.DisplayName(), QStringLiteral("List (Acme) - short"));
    // The columns keep their order in the file and are joined by a caret. Five Add elements give
    // four columns, since the one without a field adds nothing. LastName and firstname are both
    // recognised, so case does not matter, and @Shoe size becomes an entry that carries the
    // field's own name, ended by a tab.
    EXPECT_EQ(text.columnTemplate, QStringLiteral("'l'^'f'^'=Shoe size\t'^'G'"));
    EXPECT_EQ(text.format, 10) << "an unknown format keeps JPEG";
    EXPECT_EQ(parser.Definitions()[2].DisplayName(), QStringLiteral("only a comment"));

    auto standard = std::dynamic_pointer_cast<STANDARD>(MakeExportType(text));
    ASSERT_TRUE(standard);
    EXPECT_FALSE(std::dynamic_pointer_cast<MSP>(standard));
    // The normal size has dpi 0, so the large one takes its place: 320 x 400 at 0 gives way to
    // 640x800 at 200. In the parse table, a PSPA export with both dpi values at 0 is dropped.
    EXPECT_EQ(standard->Width, 640);
    EXPECT_EQ(standard->Height, 800);
    EXPECT_EQ(standard->Resolution, 200);
    EXPECT_EQ(standard->Reference, 1);
    // The export's folder and the images' folder are joined with a backslash, and the trailing
    // slash of Pics/ is taken off. The text file goes under the same export folder.
    EXPECT_EQ(standard->ImagesFolder, QStringLiteral("Run\\Pics"));
    EXPECT_EQ(standard->TextFile, QStringLiteral("Run\\list.txt"));
    EXPECT_TRUE(standard->HasGroupColumn());
    EXPECT_TRUE(standard->OffersImageChoice());

    auto msp = std::dynamic_pointer_cast<MSP>(MakeExportType(parser.Definitions()[1]));
    ASSERT_TRUE(msp);
    EXPECT_FALSE(msp->OffersImageChoice()) << "an MSP export never takes several images";
    EXPECT_TRUE(msp->LinesPerPackage());

    auto simple = std::dynamic_pointer_cast<SIMPLEPHOTO>(MakeExportType(parser.Definitions()[2]));
    ASSERT_TRUE(simple);
    // With no Images element the type falls back to 320 x 400 at 300 dpi. The large width then
    // equals the normal one, and HasLargeSize is false.
    EXPECT_EQ(simple->Width, 320);
    EXPECT_EQ(simple->Height, 400);
    EXPECT_EQ(simple->Resolution, 300);
    EXPECT_EQ(simple->LargeWidth, 320);
    // The definition says PHOTOS with a trailing backslash, which is removed here too.
    EXPECT_EQ(simple->VolumeFolder, QStringLiteral("PHOTOS"));
    EXPECT_FALSE(simple->HasLargeSize());
    EXPECT_FALSE(simple->WantsLabInfo());

    auto book = std::dynamic_pointer_cast<YEARBOOK>(MakeExportType(parser.Definitions()[3]));
    ASSERT_TRUE(book);
    EXPECT_FALSE(std::dynamic_pointer_cast<SIMPLEPHOTO>(book));
    // 13 fixed columns and the two extra fields. In the line template below, the entries up to the
    // percent sign are the fixed ones, then i stands for the id field and =Club for the custom
    // one. Adding an extra field to the definition changes the count, the template and the names
    // together.
    EXPECT_EQ(book->FieldCount, 15);
    EXPECT_EQ(book->LineTemplate, QStringLiteral(":^/^@^G^l^f^h^p^t^T^D^m^%^i^=Club\t"));
    // The heading names, in the same order as the extra columns at the end of the template.
    EXPECT_EQ(book->ExtraFieldNames, QStringLiteral("ID^Club"));
    EXPECT_TRUE(book->ForcesGreyscale());
    EXPECT_TRUE(book->HasLargeSize());
    EXPECT_TRUE(book->SubjectsHaveId());
    EXPECT_TRUE(book->WantsSchoolFields());
}

// One parser is used for all three files, so the test also shows that a parse starts afresh: the
// failure does not stick, and the single definition of the second file is gone after the third.
TEST(ExportDefinitions, RootVersionAboveOneYieldsNothingAndANonNumberIsAccepted)
{
    ExportTypes::Parser parser;
    EXPECT_FALSE(parser.ParseData(DefinitionFile("<Export-PSPA/>", "version=\"2\"")));
    EXPECT_TRUE(parser.Definitions().empty());
    EXPECT_TRUE(parser.ParseData(DefinitionFile("<Export-PSPA/>", "version=\"new\"")));
    EXPECT_EQ(parser.Definitions().size(), 1u);
    EXPECT_TRUE(parser.ParseData("<Other><Export-PSPA/></Other>"));
    EXPECT_TRUE(parser.Definitions().empty()) << "another root gives no types and no error";
}

// Points the registry's common-files value at a new folder, so that the export types are read from
// the test's own files. The load happens on a query, not in SetUp: a test writes its files first
// and asks for categories afterwards.
class ExportRegistryFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_common = testenv::NewFolder(QStringLiteral("export-common"));
        RegistryKey(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion"), RegistryKey::Mode::Create)
            .writeString(QStringLiteral("CommonFilesDir"), m_common);
        m_folder = m_common + QStringLiteral("/Quorbis Shared/Exports");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // Drops what an earlier test loaded; otherwise the queries could answer from that test's
        // folder. The same call in TearDown keeps this folder's types from the tests that follow.
        ResetExportTypes();
    }
    void TearDown() override { ResetExportTypes(); }
    // The file is closed when the function returns, so its bytes are on disk before the registry
    // reads the folder. A failed ASSERT here leaves only this helper; the test body goes on.
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(m_folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString m_common, m_folder;
};

TEST_F(ExportRegistryFolder, CategoriesMeetWithoutCaseAndABrokenFileIsSkippedWithItsReason)
{
    Write(QStringLiteral("a.xml"), DefinitionFile("<Export-PSPA category=\"Yearbooks\" product=\"One\"/>"));
    // A name without an extension is read as well. YEARBOOKS joins the category of a.xml, which
    // keeps the spelling met first.
    Write(QStringLiteral("b"), DefinitionFile("<Export-PSPA category=\"YEARBOOKS\" product=\"Two\"/><Export-PSPA category=\"Labs\" product=\"Three\"/>"));
    Write(QStringLiteral("c.xml"), "this is not XML");
    Write(QStringLiteral("d.xml"), DefinitionFile("<Export-PSPA category=\"Labs\" product=\"Lost\"/><Export subtype=\"bad\"/>"));
    ASSERT_EQ(GetExportCategoryCount(), 2);
    // Categories come sorted by name: Labs is first although Yearbooks was read before it.
    EXPECT_EQ(GetExportCategory(0)->GetName(), QStringLiteral("Labs"));
    // The one type is Three, from file b. The definition before the bad one in d.xml is valid by
    // itself, but goes with its file.
    ASSERT_EQ(GetExportCategory(0)->GetTypeCount(), 1) << "a failed file gives nothing, not even what it read before";
    EXPECT_EQ(GetExportCategory(1)->GetName(), QStringLiteral("Yearbooks"));
    ASSERT_EQ(GetExportCategory(1)->GetTypeCount(), 2);
    EXPECT_EQ(GetExportCategory(1)->GetType(0)->GetName(), QStringLiteral("One"));
    EXPECT_EQ(GetExportCategory(1)->GetType(1)->GetName(), QStringLiteral("Two"));
    // An index equal to the count throws; it does not give a null pointer.
    EXPECT_THROW(GetExportCategory(2), std::out_of_range);
    EXPECT_THROW(GetExportCategory(0)->GetType(1), std::out_of_range);
    const QStringList messages = GetExportTypeLoadMessages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("c.xml: "))) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("d.xml: "))) << messages[1].toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("bad"))) << messages[1].toStdString();
}

// The registry loads on the GUI thread: a pipe, a device or an oversized file among the
// definitions is skipped unread with its reason, and the rest still load.
TEST_F(ExportRegistryFolder, APipeADeviceOrAnOversizedFileIsSkippedUnread)
{
    Write(QStringLiteral("a.xml"), DefinitionFile("<Export-PSPA category=\"Labs\" product=\"One\"/>"));
    {
        QFile big(QDir(m_folder).filePath(QStringLiteral("b.xml")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte past the limit. Resizing gives the file its length without writing the content
        // out.
        ASSERT_TRUE(big.resize(ExportTypes::Parser::kMaxFileBytes + 1));
    }
    const QString pipe = QDir(m_folder).filePath(QStringLiteral("p.xml"));
    // Opening a pipe for reading normally blocks until something opens it for writing, so a loader
    // that just opened each file would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The entry is a link to a device whose reads never end, so the kind of file has to be judged
    // on the link's target and not on the link.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), QDir(m_folder).filePath(QStringLiteral("z.xml"))));
    int count = 0;
    // The first query does the load, so it has to run inside the guard. An earlier call to the
    // registry in this test would do the waiting outside it.
    EXPECT_TRUE(testenv::ReturnsWithoutAWriter(pipe, [&] { count = GetExportCategoryCount(); }))
        << "the load waited for a writer of the pipe";
    EXPECT_EQ(count, 1);
    const QStringList messages = GetExportTypeLoadMessages();
    ASSERT_EQ(messages.size(), 3) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("b.xml: cannot be read: "))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("larger"))) << messages[0].toStdString();
    for (const QString& m : {messages[1], messages[2]})
        EXPECT_TRUE(m.contains(QStringLiteral("it is a pipe, a socket or a device"))) << m.toStdString();
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("p.xml: "))) << messages[1].toStdString();
    EXPECT_TRUE(messages[2].startsWith(QStringLiteral("z.xml: "))) << messages[2].toStdString();
}

TEST_F(ExportRegistryFolder, TheShippedDefinitionsGiveOneTypeOfEachKind)
{
    QStringList written;
    QString error;
    ASSERT_TRUE(InstallStarterExportTypes(m_folder, &written, &error)) << error.toStdString();
    EXPECT_EQ(written.size(), 4);
    int standard = 0, msp = 0, yearbook = 0, simple = 0;
    for (int c = 0; c < GetExportCategoryCount(); ++c) {
        for (int t = 0; t < GetExportCategory(c)->GetTypeCount(); ++t) {
            CExportType* type = GetExportCategory(c)->GetType(t);
            // The order of the casts matters: MSP is asked before STANDARD and SIMPLEPHOTO before
            // YEARBOOK, so an object that answers to both casts of a pair is counted once, as the
            // narrower type.
            if (dynamic_cast<MSP*>(type))
                ++msp;
            else if (dynamic_cast<STANDARD*>(type))
                ++standard;
            else if (dynamic_cast<SIMPLEPHOTO*>(type))
                ++simple;
            else if (dynamic_cast<YEARBOOK*>(type))
                ++yearbook;
        }
    }
    EXPECT_EQ(standard, 1);
    EXPECT_EQ(msp, 1);
    EXPECT_EQ(yearbook, 1);
    EXPECT_EQ(simple, 1);
    EXPECT_TRUE(GetExportTypeLoadMessages().isEmpty()) << GetExportTypeLoadMessages().join(QLatin1Char('\n')).toStdString();
    // A second install keeps what is there.
    written.clear();
    // Files already there are not an error: the call succeeds and reports nothing written. The
    // list is emptied first so that the names from the first install cannot be mistaken for new
    // ones.
    ASSERT_TRUE(InstallStarterExportTypes(m_folder, &written, &error));
    EXPECT_TRUE(written.isEmpty());
}

// The options are static members shared by the whole process, so they are put back to their start
// values on both sides of a test.
class ExportOptionsProfile : public ::testing::Test {
protected:
    void SetUp() override { CExportOptions::Reset(); }
    void TearDown() override { CExportOptions::Reset(); }
};

TEST_F(ExportOptionsProfile, AFreshProfileLoadsTheStartValues)
{
    // A section that the other tests here do not write, so the values can come only from the
    // defaults.
    CExportOptions::Load(QStringLiteral("Export Fresh"));
    EXPECT_TRUE(CExportOptions::DOSFilenames);
    EXPECT_EQ(CExportOptions::TypeCategory, -1);
    EXPECT_EQ(CExportOptions::TypeIndex, -1);
    EXPECT_FALSE(CExportOptions::Greyscale);
    EXPECT_EQ(CExportOptions::WhatImages, 0);
    EXPECT_TRUE(CExportOptions::Path.isEmpty());
    EXPECT_FALSE(CExportOptions::Utf8TextFiles());
    EXPECT_FALSE(CExportOptions::HomeRoomField.On);
}

TEST_F(ExportOptionsProfile, TheOlderPosesValueGivesWhatImagesAndIsRemovedOnSave)
{
    const QString section = QStringLiteral("Export Poses");
    // Plants the older value by hand. Load turns it into WhatImages, and Save writes the new name
    // and removes the old one.
    WriteProfileInt(section, QStringLiteral("Poses"), 1);
    CExportOptions::Load(section);
    EXPECT_EQ(CExportOptions::WhatImages, 1);
    CExportOptions::Save(section);
    // -7 is the default handed to the read, and is not a value written here, so getting it back
    // proves the entry is gone.
    EXPECT_EQ(int(GetProfileInt(section, QStringLiteral("Poses"), -7)), -7);
    EXPECT_EQ(int(GetProfileInt(section, QStringLiteral("WhatImages"), -7)), 1);
}

// Save, Reset and Load stand in for the restart. Most values differ from the start values checked
// above, for example DOS file names off where a fresh profile has them on, so an option that was
// not saved would show up after the Reset.
TEST_F(ExportOptionsProfile, EveryOptionSurvivesARestart)
{
    CExportOptions::SetPath(QStringLiteral("/srv/out"));
    CExportOptions::SetType(2, 3);
    CExportOptions::SetGreyscale(true);
    CExportOptions::SetLarger(true);
    CExportOptions::SetDosFilenames(false);
    CExportOptions::SetWhatImages(4);
    CExportOptions::ImageView = QStringLiteral("Crop A");
    CExportOptions::SetTransparencyUse(true);
    // Three different bytes, so a colour whose red and blue changed places on the way would not
    // compare equal.
    CExportOptions::SetTransparencyColor(0x123456);
    CExportOptions::SetUseDrafts(true);
    CExportOptions::SetUtf8TextFiles(true);
    CExportOptions::LabComment = QStringLiteral("Handle with care");
    const QString room = QStringLiteral("Room");
    CExportOptions::SetHomeRoomField(true, &room);
    // The switch is turned off while the name stays. Off is also the start value, so after the
    // reload it is the name that proves the field was stored.
    CExportOptions::SetHomeRoomField(false, nullptr);
    EXPECT_EQ(CExportOptions::HomeRoomField.Name, room) << "a null name keeps the remembered one";
    CExportOptions::Save();
    CExportOptions::Reset();
    CExportOptions::Load();
    EXPECT_EQ(CExportOptions::Path, QStringLiteral("/srv/out"));
    EXPECT_EQ(CExportOptions::TypeCategory, 2);
    EXPECT_EQ(CExportOptions::TypeIndex, 3);
    EXPECT_TRUE(CExportOptions::Greyscale);
    EXPECT_TRUE(CExportOptions::Larger);
    EXPECT_FALSE(CExportOptions::DOSFilenames);
    EXPECT_EQ(CExportOptions::WhatImages, 4);
    EXPECT_EQ(CExportOptions::ImageView, QStringLiteral("Crop A"));
    EXPECT_TRUE(CExportOptions::TransparencyUse);
    EXPECT_EQ(CExportOptions::TransparencyColor, COLORREF(0x123456));
    EXPECT_TRUE(CExportOptions::UseDrafts);
    EXPECT_TRUE(CExportOptions::Utf8TextFiles());
    EXPECT_EQ(CExportOptions::LabComment, QStringLiteral("Handle with care"));
    EXPECT_FALSE(CExportOptions::HomeRoomField.On);
    EXPECT_EQ(CExportOptions::HomeRoomField.Name, room);
}

TEST(ExportRun, NameSettersKeepOneModeAtATime)
{
    // The run has a null document, which is enough here: the test only calls the field setters.
    // Mode -1 means no name field has been set, 0 last and first name, 1 the whole name.
    CExport run{DocumentPtr()};
    EXPECT_EQ(run.NameMode, -1);
    // Set first so that the next call has something to clear. Each setter empties the fields of
    // the other mode, and the test goes through the switch in both directions.
    run.SetWholeNameField(QStringLiteral("W"));
    run.SetNameFields(QStringLiteral("L"), QStringLiteral("F"));
    EXPECT_EQ(run.NameMode, 0);
    EXPECT_TRUE(run.WholeNameField.isEmpty());
    run.SetWholeNameField(QStringLiteral("W"));
    EXPECT_EQ(run.NameMode, 1);
    EXPECT_TRUE(run.LastNameField.isEmpty());
    EXPECT_TRUE(run.FirstNameField.isEmpty());
    run.SetHomeRoomField(1, QStringLiteral("{folder}"));
    run.ClearHomeRoomField();
    EXPECT_EQ(run.HomeRoom.Kind, 1) << "clearing empties the field and keeps the kind";
    EXPECT_TRUE(run.HomeRoom.Field.isEmpty());
}

} // namespace

// The exports' composition: a picture keyed with a profile goes on its background, not on white,
// and the key colour the exports take is the keyer's backdrop.
TEST(ExportKeyedPicture, AKeyedPictureIsLaidOnItsBackground)
{
    ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
    const QRgb backdrop = qRgb(40, 180, 60), subject = qRgb(200, 150, 120);
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(backdrop);
    // The painter is a temporary and ends with this statement, so the drawing is finished before
    // the picture is converted. The subject covers x 20 to 39 and y 10 to 29, with backdrop all
    // round it.
    QPainter(&picture).fillRect(QRect(20, 10, 20, 20), QColor(subject));
    zorImage::KeyProfile profile;
    profile.background = {{qRed(backdrop), qGreen(backdrop), qBlue(backdrop), 0.02f}};
    CChromaKey key;
    key.mode = 1;
    key.on = 1;
    // The key holds its profile as text, so the structure is formatted before it is stored.
    key.profile = zorImage::FormatKeyProfile(profile).toUtf8();
    ComPtr<zorImage::IBitmap> keyed = BitmapFromQImage(picture);
    // Keys the bitmap in place: the same object is handed to the renderer below.
    ASSERT_EQ(KeyStoredImage(keyed.Get(), key, 0), 1);
    // Half the picture's size in the same 3:2 shape, while the render is asked for 60 by 40.
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(QColor(220, 30, 30));
    ComPtr<zorImage::IBitmap> background = BitmapFromQImage(red);
    const DWORD keyColour = KeyerBackgroundColour(key, KeyerMissing::Raise);
    // Red sits in the low byte, as in a COLORREF: 40, 180 and 60 give 0x3CB428. A QRgb keeps red
    // in the higher byte, so the two cannot be compared directly.
    EXPECT_EQ(keyColour, DWORD(40 | 180 << 8 | 60 << 16));
    CTheDocument document(BackEndJobFile);
    ComPtr<zorImage::IBitmap> out = RenderExportBitmap(document, keyed.Get(), nullptr, background.Get(), CropScale(), false, 60, 40, true, keyColour);
    ASSERT_TRUE(out);
    const QImage written = BitmapToQImage(out.Get());
    // (3, 3) lies in the keyed backdrop and has to show the red background; (30, 20) lies inside
    // the subject and has to keep its own colour. The mask leaves the alpha byte out of the
    // comparison.
    EXPECT_EQ(written.pixel(3, 3) & 0xFFFFFF, qRgb(220, 30, 30) & 0xFFFFFF);
    EXPECT_EQ(written.pixel(30, 20) & 0xFFFFFF, subject & 0xFFFFFF);
}
