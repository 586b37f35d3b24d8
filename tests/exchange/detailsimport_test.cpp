// The details import from a text file: its settings in the profile, the line readers, and runs
// into a real job file.
#include "core/compression.h"
#include "document/documenttypes.h"
#include "document/mergerules.h"
#include "document/subjectimportoptions.h"
#include "document/thedocument.h"
#include "exchange/detailsimport.h"
#include "model/cropscale.h"
#include "model/imagesrecord.h"
#include "core/progress.h"
#include "document/searchfolders.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "tests/exchange/importtestutil.h"
#include "zorimage/engine.h"

#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace importtest;
using namespace DetailsImport;

namespace {

// Each test starts from the record's defaults and leaves them so.
struct OptionsScope {
    // The options are one record shared by the whole process. Only that record is reset: what a
    // test has written to the profile stays there and has to be cleared by the test itself.
    OptionsScope() { TheSubjectImportOptions() = SubjectImportOptions(); }
    ~OptionsScope() { TheSubjectImportOptions() = SubjectImportOptions(); }
};

// A column is given either by field number, for delimited files, or by a range of positions, for
// fixed ones. Both count from 1, and the range includes its last position. A column with three
// zeros means that the field is not imported.
ImportColumn No(int no) { return ImportColumn{0, 0, no}; }
ImportColumn Fixed(int from, int to) { return ImportColumn{from, to, 0}; }

QString Text(const CDetailsValues& values, const db_id_t& field) { return VariantToQVariant(values.GetValue(field)).toString(); }

// The job is destroyed before the options are reset, as members go in reverse order. Two sessions
// in one test have separate jobs but the same options record, so creating the second resets what
// was set through the first.
struct Session {
    Session() { zorImage::RegisterEngineClasses(); }
    OptionsScope scope;
    Job job;
    CTheDocument& doc() { return *job.document; }
    SubjectImportOptions& options() { return TheSubjectImportOptions(); }
    // The job's own name of a field, in another case, as the map finds names without case.
    QString Name(const db_id_t& field) { return doc().GetItemDetailFields().Get(field).name.toLower(); }
    // Delimited by ",": ID, First, Last, Folder, Family.
    void MapPupils()
    {
        // The unique field is named in upper case and the mapped fields in lower case, so the runs
        // below also check that both are found without regard to case. Field 1 serves twice: it
        // identifies the line's item and fills the ID detail.
        options().FieldItem = No(1);
        options().ItemUniqueField = Name(job.id).toUpper();
        SetImportColumnForField(Name(job.id), No(1));
        SetImportColumnForField(Name(job.first), No(2));
        SetImportColumnForField(Name(job.last), No(3));
        options().FieldFolder = No(4);
        options().FieldFamily = No(5);
        options().ImportOrder = 0;
    }
    // Fits runs that need nothing beside the text file. Tests with pictures write the file
    // themselves, because they must know its folder before the import starts.
    RunResult Run(const QByteArray& text)
    {
        return ImportDetailsTextFile(doc(), options(), WriteFile(QStringLiteral("pupils.txt"), text), CObjectID());
    }
    QList<db_id_t> SubjectsWith(const db_id_t& field, const QString& value)
    {
        QList<db_id_t> found;
        for (const CObjectID& s : doc().GetSubjects())
            if (job.Value(s, field) == value)
                found.append(s);
        return found;
    }
    // Reports a failure unless exactly one subject has the value. With no match it returns an
    // empty id instead of reading past the list, so the test can go on and report more.
    db_id_t Only(const db_id_t& field, const QString& value)
    {
        const QList<db_id_t> found = SubjectsWith(field, value);
        EXPECT_EQ(found.size(), 1) << value.toStdString();
        return found.value(0);
    }
    void AddImages(int count)
    {
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // Pictures are numbered from 1, as are the positions asked for with GetImageAt, so
        // position 2 is IMG_2.jpg.
        for (int i = 1; i <= count; ++i)
            job.manager->job()->addImage(QStringLiteral("/pictures/IMG_%1.jpg").arg(i), QString(), picture, QString());
    }
    // The pupils matched to as many pictures, each picture's background named by the row's
    // seventh field.
    void MapBackgroundsOfPictures(int count)
    {
        AddImages(count);
        MapPupils();
        options().ItemMatchImage = true;
        options().ImportBackground = true;
        options().FieldBackground = No(7);
    }
};

// A picture in a folder of its own, outside the import file's.
void SaveSecretPicture(const QTemporaryDir& outside)
{
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::cyan);
    // A failed ASSERT leaves this helper alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(picture.save(outside.filePath(QStringLiteral("secret.png"))));
}

} // namespace

TEST(DetailsImportOptions, AFirstStartGivesTheDefaultsAndOutOfRangeValuesReadAsZero)
{
    OptionsScope scope;
    LoadSubjectImportOptions();
    const SubjectImportOptions& o = TheSubjectImportOptions();
    EXPECT_EQ(o.FileType, 1);
    EXPECT_EQ(o.FieldDelimiter, QLatin1Char(','));
    EXPECT_FALSE(o.FieldDelimitedTab);
    EXPECT_FALSE(o.SkipFirstLine);
    EXPECT_EQ(o.Different, 2);
    EXPECT_EQ(o.ImportOrder, 1);
    EXPECT_TRUE(o.FieldImage.IsZero());
    // Values outside the range fall back to 0 and not to the default: FileType 5 reads as 0,
    // although a first start gives 1.
    WriteProfileInt(QStringLiteral("Details Import"), QStringLiteral("FileType"), 5);
    WriteProfileInt(QStringLiteral("Details Import"), QStringLiteral("Different"), 7);
    WriteProfileInt(QStringLiteral("Details Import"), QStringLiteral("MatchImage"), 4);
    // The reference taken above still shows the current values, because loading fills the same
    // record in place.
    LoadSubjectImportOptions();
    EXPECT_EQ(o.FileType, 0);
    EXPECT_EQ(o.Different, 0);
    EXPECT_EQ(o.MatchImage, 0);
}

TEST(DetailsImportOptions, ColumnsAndTheFieldMapRoundTripAndStaleEntriesAreRemoved)
{
    OptionsScope scope;
    SubjectImportOptions& o = TheSubjectImportOptions();
    // All three parts are set, so the round trip covers a column with both a range and a number.
    o.FieldImage = ImportColumn{2, 9, 3};
    o.FieldKey = No(4);
    SetImportColumnForField(QStringLiteral("First"), No(1));
    SetImportColumnForField(QStringLiteral("last"), Fixed(5, 9));
    SetImportColumnForField(QStringLiteral("Class"), No(7));
    SaveSubjectImportOptions();
    const QString names = QStringLiteral("Details Import\\FieldMapItem\\Names");
    EXPECT_EQ(GetProfileInt(names, QStringLiteral("Count"), 0), 3u);
    // Names are stored in upper case and in sorted order: CLASS, FIRST, LAST. The third key is
    // therefore LAST, though it was added second and in lower case.
    EXPECT_EQ(GetProfileString(names, QStringLiteral("Key3")), QStringLiteral("LAST"));
    // A part that is 0 is not written.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Details Import"), QStringLiteral("FieldKey_From"), 99), 99u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Details Import"), QStringLiteral("FieldKey_No"), 0), 4u);

    // Setting an empty column removes the field from the map. FIRST is then the single entry left
    // and moves up to place 1, so the entries numbered 2 and 3 are stale. Saving has to delete
    // them along with lowering the count.
    SetImportColumnForField(QStringLiteral("CLASS"), ImportColumn());
    SetImportColumnForField(QStringLiteral("Last"), ImportColumn());
    SaveSubjectImportOptions();
    EXPECT_EQ(GetProfileInt(names, QStringLiteral("Count"), 0), 1u);
    EXPECT_TRUE(GetProfileString(names, QStringLiteral("Key2")).isEmpty());
    EXPECT_EQ(GetProfileInt(names, QStringLiteral("Field2_From"), 99), 99u);

    // The record is emptied before loading, so the values checked next can come from the profile
    // alone.
    o = SubjectImportOptions();
    LoadSubjectImportOptions();
    EXPECT_EQ(o.FieldImage, (ImportColumn{2, 9, 3}));
    EXPECT_EQ(GetImportColumnForField(QStringLiteral("fIrSt")), No(1));
    EXPECT_TRUE(GetImportColumnForField(QStringLiteral("Last")).IsZero());
}

// The line-break character is read at start only: saving never writes it, whatever it holds.
TEST(DetailsImportOptions, TheLineBreakCharacterIsReadButNeverWritten)
{
    OptionsScope scope;
    const QString section = QStringLiteral("Details Import");
    const QString entry = QStringLiteral("FieldLineBreak");
    WriteProfileInt(section, entry, '|');
    LoadSubjectImportOptions();
    SubjectImportOptions& o = TheSubjectImportOptions();
    EXPECT_EQ(o.FieldLineBreak, QLatin1Char('|'));
    o.FieldLineBreak = QLatin1Char('#');
    SaveSubjectImportOptions();
    // 124 is the code of "|", the character stored at the start, and not of the "#" now held in
    // the record.
    EXPECT_EQ(GetProfileInt(section, entry, 0), 124u) << "the stored character stays";
    // An empty text clears the entry. The integer read then gives its fallback of 99, which is how
    // the test tells a missing entry from a stored 0.
    WriteProfileString(section, entry, QString());
    EXPECT_EQ(GetProfileInt(section, entry, 99), 99u);
    SaveSubjectImportOptions();
    EXPECT_EQ(GetProfileInt(section, entry, 99), 99u) << "not written when the profile has none";
    o = SubjectImportOptions();
    LoadSubjectImportOptions();
    EXPECT_EQ(o.FieldLineBreak, QChar());
}

// The map by field id is read at start and written back at exit in id order, stale entries
// beyond the new count removed; a later equal key replaces the earlier column.
TEST(DetailsImportOptions, TheFieldMapByIdIsLoadedAndSaved)
{
    OptionsScope scope;
    const QString ids = QStringLiteral("Details Import\\FieldMapItem\\IDs");
    // No entries by name are stored, so a filled map by name after loading could come only from
    // mixing up the two sections.
    WriteProfileInt(QStringLiteral("Details Import\\FieldMapItem\\Names"), QStringLiteral("Count"), 0);
    WriteProfileInt(ids, QStringLiteral("Count"), 3);
    WriteProfileString(ids, QStringLiteral("Key1"), QStringLiteral("F7"));
    WriteProfileInt(ids, QStringLiteral("Field1_No"), 3);
    WriteProfileString(ids, QStringLiteral("Key2"), QStringLiteral("F2"));
    WriteProfileInt(ids, QStringLiteral("Field2_From"), 1);
    WriteProfileInt(ids, QStringLiteral("Field2_To"), 4);
    // The third entry repeats the key F7 with column 5, so three stored entries load as two, and
    // column 3 from the first one is gone.
    WriteProfileString(ids, QStringLiteral("Key3"), QStringLiteral("F7"));
    WriteProfileInt(ids, QStringLiteral("Field3_No"), 5);
    LoadSubjectImportOptions();
    SubjectImportOptions& o = TheSubjectImportOptions();
    ASSERT_EQ(o.FieldMapIDs.size(), 2u);
    EXPECT_EQ(o.FieldMapIDs.at(CObjectID(QStringLiteral("F7"))), No(5)) << "the later entry of a key";
    EXPECT_EQ(o.FieldMapIDs.at(CObjectID(QStringLiteral("F2"))), Fixed(1, 4));
    EXPECT_TRUE(o.FieldMapNames.empty()) << "the map by name is another";

    // F7 goes and F10 comes, so the count stays 2 while the profile still holds three entries. The
    // third must be deleted on saving, or it would outlive the map it came from.
    o.FieldMapIDs.erase(CObjectID(QStringLiteral("F7")));
    o.FieldMapIDs[CObjectID(QStringLiteral("F10"))] = No(8);
    SaveSubjectImportOptions();
    EXPECT_EQ(GetProfileInt(ids, QStringLiteral("Count"), 0), 2u);
    // The expected order is taken from the map itself, so the test does not have to know whether
    // F10 sorts before or after F2.
    QStringList keys;
    for (const auto& kept : o.FieldMapIDs)
        keys << kept.first.Text();
    EXPECT_EQ(GetProfileString(ids, QStringLiteral("Key1")), keys.value(0)) << "in id order";
    EXPECT_EQ(GetProfileString(ids, QStringLiteral("Key2")), keys.value(1));
    EXPECT_TRUE(GetProfileString(ids, QStringLiteral("Key3")).isEmpty()) << "the stale entry is gone";
    EXPECT_EQ(GetProfileInt(ids, QStringLiteral("Field3_No"), 99), 99u);
    o = SubjectImportOptions();
    LoadSubjectImportOptions();
    ASSERT_EQ(o.FieldMapIDs.size(), 2u);
    EXPECT_EQ(o.FieldMapIDs.at(CObjectID(QStringLiteral("F10"))), No(8));
    EXPECT_EQ(o.FieldMapIDs.at(CObjectID(QStringLiteral("F2"))), Fixed(1, 4));
    // Resetting the record does not touch the profile, so an empty map is saved to keep these
    // entries out of later tests.
    o.FieldMapIDs.clear();
    SaveSubjectImportOptions();
}

TEST(DetailsImportReaders, DelimitedLinesKeepEmptyFieldsButNoTrailingOneAndReadQuotedFields)
{
    OptionsScope scope;
    SubjectImportOptions& o = TheSubjectImportOptions();
    o.FieldImage = No(1);
    o.FieldFolder = No(2);
    o.FieldLabel = No(3);
    // No line below has nine fields, so this column shows that a number past the end gives an
    // empty text and no error.
    o.FieldFamily = No(9);
    struct Case {
        const char* name;
        const char* line;
        const char* image;
        const char* folder;
        const char* label;
    };
    // In the quoted case the first quote opens the field, the comma inside it is kept, each
    // doubled quote gives one quote, and the last single one closes the field: the result is a,"b"
    // with x and y following as fields 2 and 3.
    const Case cases[] = {
        {"two delimiters give an empty field", "7,,Class A", "7", "", "Class A"},
        {"a delimiter at the end adds no field", "Smith,12,", "Smith", "12", ""},
        {"a quoted field holds the delimiter and doubled quotes", "\"a,\"\"b\"\"\",x,y", "a,\"b\"", "x", "y"},
        {"a lone quote runs to the end of the line", "\"open,x", "open,x", "", ""},
        {"fields are not trimmed", " 5 , b", " 5 ", " b", ""},
    };
    for (const Case& c : cases) {
        // The empty field list means that no details are looked up; the columns of the options
        // themselves are read without it.
        const ImportRow row = ReadDelimitedImportRow(QString::fromUtf8(c.line), o, CDetailsFields());
        EXPECT_EQ(row.Image, QString::fromUtf8(c.image)) << c.name;
        EXPECT_EQ(row.Folder, QString::fromUtf8(c.folder)) << c.name;
        EXPECT_EQ(row.Label, QString::fromUtf8(c.label)) << c.name;
        EXPECT_TRUE(row.Family.isEmpty()) << c.name;
    }
    // The tab setting takes over from the delimiter character, which is still a comma. The comma
    // is then plain text: field 1 is "1,2" and field 2 is "3".
    o.FieldDelimitedTab = true;
    EXPECT_EQ(ReadDelimitedImportRow(QStringLiteral("1,2\t3"), o, CDetailsFields()).Folder, QStringLiteral("3"));
}

TEST(DetailsImportReaders, FixedColumnsTrimAndAOneCharacterDetailColumnIsNotRead)
{
    Session s;
    SubjectImportOptions& o = s.options();
    o.FileType = 0;
    // Position 5 is read here and once more for the first name below. As an image column the
    // single character gives "X"; as a detail column it gives no value at all. A detail needs a
    // range whose end lies beyond its start.
    o.FieldImage = Fixed(5, 5);
    o.FieldFolder = Fixed(1, 4);
    // The line has 13 characters, so a range up to 40 is cut to positions 9 to 13.
    o.FieldLabel = Fixed(9, 40);
    SetImportColumnForField(s.Name(s.job.first), Fixed(5, 5));
    SetImportColumnForField(s.Name(s.job.last), Fixed(6, 8));
    const CDetailsFields fields = s.doc().GetItemDetailFields();
    const ImportRow row = ReadFixedImportRow(QStringLiteral("4B  XYZ Label"), o, fields);
    EXPECT_EQ(row.Image, QStringLiteral("X"));
    EXPECT_EQ(row.Folder, QStringLiteral("4B"));
    EXPECT_EQ(row.Label, QStringLiteral("Label")) << "positions past the line give the part inside it";
    EXPECT_FALSE(row.Values.HasValue(s.job.first));
    // Positions 6 to 8 hold "YZ" and a blank, which is trimmed.
    EXPECT_EQ(Text(row.Values, s.job.last), QStringLiteral("YZ"));
}

TEST(DetailsImportReaders, NumbersYesNoAndRowKinds)
{
    // The second argument is the highest count wanted. What is not part of a number only
    // separates, so letters and "=" are skipped while a sign directly before the digits is kept:
    // "G-1" gives -1. With fewer numbers in the text the list is shorter and is not filled up, so
    // callers must check its size.
    EXPECT_EQ(ReadNumbers(QStringLiteral("x=10; y=20 z=150"), 3), (QList<int>{10, 20, 150}));
    EXPECT_EQ(ReadNumbers(QStringLiteral("I+2C1R0G-1B2S0"), 6), (QList<int>{2, 1, 0, -1, 2, 0}));
    EXPECT_EQ(ReadNumbers(QStringLiteral("5 6"), 3), (QList<int>{5, 6}));
    EXPECT_TRUE(ReadNumbers(QStringLiteral("none"), 3).isEmpty());
    EXPECT_EQ(ParseYesNo(QStringLiteral("YES")), 1);
    EXPECT_EQ(ParseYesNo(QStringLiteral("1")), 1);
    EXPECT_EQ(ParseYesNo(QStringLiteral("No")), 0);
    EXPECT_EQ(ParseYesNo(QStringLiteral("0")), 0);
    // A text that is neither yes nor no gives -1, so that the import can tell an unclear answer
    // from a "no".
    EXPECT_EQ(ParseYesNo(QStringLiteral("maybe")), -1);
    // The kind is found without regard to case, with or without square brackets. The texts "99"
    // and "blink" also mark special rows; a text that is not recognised, such as a surname, means
    // a subject.
    EXPECT_EQ(KindOfRow(QStringLiteral("[Board]")), BoardRow);
    EXPECT_EQ(KindOfRow(QStringLiteral("99")), BoardRow);
    EXPECT_EQ(KindOfRow(QStringLiteral("FAMILY")), FamilyRow);
    EXPECT_EQ(KindOfRow(QStringLiteral("blink")), MiscellaneousRow);
    EXPECT_EQ(KindOfRow(QStringLiteral("[group]")), GroupRow);
    EXPECT_EQ(KindOfRow(QStringLiteral("Smith")), SubjectRow);
}

TEST(DetailsImportMerge, TheFourRules)
{
    CDetailsFields fields;
    for (const char* name : {"a", "b"}) {
        CDetailsField f;
        f.id = CObjectID(QString::fromLatin1(name));
        f.name = QString::fromLatin1(name).toUpper();
        fields.Add(f);
    }
    CDetailsValues target;
    target.SetValue(CObjectID(QStringLiteral("a")), Variant(QStringLiteral("old")));
    CDetailsValues source;
    source.SetValue(CObjectID(QStringLiteral("a")), Variant(QStringLiteral("new")));
    source.SetValue(CObjectID(QStringLiteral("b")), Variant(QStringLiteral("more")));
    // The merge changes its third argument in place, so each rule starts from a fresh copy. The
    // result tells whether something changed: rule 0 leaves the values alone and returns false,
    // rule 1 takes the source's values.
    CDetailsValues t = target;
    EXPECT_FALSE(MergeDetailsValues(0, fields, t, source));
    EXPECT_EQ(t, target);
    t = target;
    EXPECT_TRUE(MergeDetailsValues(1, fields, t, source));
    EXPECT_EQ(t, source);
    t = target;
    // Rule 2 fills gaps: "a" keeps "old" because it has a value, while the missing "b" is added.
    EXPECT_TRUE(MergeDetailsValues(2, fields, t, source));
    EXPECT_EQ(Text(t, CObjectID(QStringLiteral("a"))), QStringLiteral("old"));
    EXPECT_EQ(Text(t, CObjectID(QStringLiteral("b"))), QStringLiteral("more"));
    t = source;
    CDetailsValues blank;
    blank.SetValue(CObjectID(QStringLiteral("a")), Variant(QString()));
    EXPECT_FALSE(MergeDetailsValues(3, fields, t, blank)) << "rule 3 never erases a value";
    EXPECT_EQ(t, source);
}

TEST(DetailsImportRun, CreatesSubjectsFoldersAndFamiliesOnceAndUpdatesByTheUniqueValue)
{
    Session s;
    s.MapPupils();
    // The header would otherwise become a subject with the ID "ID".
    s.options().SkipFirstLine = true;
    // Rule 3 overwrites with values that are not empty. The second line of ID 1 therefore changes
    // Ann to Anne, while its empty surname leaves Smith in place.
    s.options().Different = 3;
    const RunResult r = s.Run("ID,First,Last,Class,Family\r\n"
                              "1,Ann,Smith,4B,Smith\r\n"
                              "\r\n"
                              "2,Bob,Smith,4B,Smith\r\n"
                              "1,Anne,,4B,Smith\r\n"
                              "a7,Cy,Low,5A,\r\n"
                              "A7,Di,Low,5A,\r\n"
                              ",,[family],,Smith\r\n"
                              "3,Eve,Stone,5A,");
    EXPECT_TRUE(r.opened);
    // The count includes the header, the blank line and the last line, which has no line break
    // after it.
    EXPECT_EQ(r.lines, 9);
    // The five are 1, 2, a7, A7 and 3. The field's name is found without regard to case, but its
    // values are compared with it. The "[family]" line makes no subject, and its Smith is the
    // family the first line already created.
    EXPECT_EQ(s.doc().GetSubjects().size(), 5) << "the second line of ID 1 updates it; a7 and A7 are two";
    const db_id_t ann = s.Only(s.job.id, QStringLiteral("1"));
    EXPECT_EQ(s.job.Value(ann, s.job.first), QStringLiteral("Anne"));
    EXPECT_EQ(s.job.Value(ann, s.job.last), QStringLiteral("Smith")) << "an empty value does not erase";
    EXPECT_EQ(s.SubjectsWith(s.job.id, QStringLiteral("ID")).size(), 0) << "the header line is not read";
    EXPECT_EQ(s.doc().GetFolders().size(), 2);
    const CObjectIDList families = s.doc().GetFamiliesInSet(CObjectID());
    ASSERT_EQ(families.size(), 1);
    EXPECT_TRUE(s.doc().GetSubjectFamilies(ann).contains(families.first()));
    const db_id_t bob = s.Only(s.job.id, QStringLiteral("2"));
    EXPECT_EQ(s.doc().GetFolderName(s.doc().GetSubjectHomeFolder(bob)), QStringLiteral("4B"));
}

TEST(DetailsImportRun, LeaveExistingDetailsSetsOnlyAMissingLabelAndAKeyFindsSubjects)
{
    Session s;
    s.MapPupils();
    // This subject is created with the key K1 and no name. The missing name is what lets the run
    // set a label although rule 0 leaves the details alone.
    const db_id_t old = s.doc().CreateSubject(CObjectID(), QString(),
                                              CDetailsValues().WithValue(s.job.first, Variant(QStringLiteral("Keep"))),
                                              QStringLiteral("K1"));
    s.options().Different = 0;
    s.options().ItemUniqueField = QStringLiteral("{key}");
    s.options().FieldLabel = No(6);
    // Field 1 is compared with the keys of subjects that were there before the run. K1 finds the
    // old subject; the two K9 lines find nothing, not even each other, and make one subject each,
    // which gives three in all.
    s.Run("K1,Changed,,,,Label one\nK9,New,,,,Label two\nK9,Again,,,,\n");
    EXPECT_EQ(s.job.Value(old, s.job.first), QStringLiteral("Keep"));
    EXPECT_EQ(s.doc().GetSubjectName(old), QStringLiteral("Label one"));
    EXPECT_EQ(s.doc().GetSubjects().size(), 3) << "subjects made by the file are not found by key";
}

TEST(DetailsImportRun, ImagesMatchByLineOrSequenceAndTakeCropsCorrectionsPosesAndRetouch)
{
    Session s;
    s.AddImages(4);
    s.MapPupils();
    s.options().ItemMatchImage = true;
    s.options().ImportCropping = true;
    s.options().FieldCropping = No(6);
    s.options().ImportCorrections = true;
    s.options().FieldCorrections = No(7);
    s.options().ImportPose = true;
    s.options().FieldPose = No(8);
    s.options().ImportRetouch = true;
    s.options().FieldRetouch = No(9);
    // Each line takes the picture at its own position. Of the crop numbers, the first two are
    // divided by 100 and the second changes its sign: 10 20 150 becomes x 0.1, y -0.2 and scale
    // 1.5.
    s.Run("1,Ann,A,,,10 20 150,I+2C1R0G-1B2S0,front; side,YES\n"
          "2,Bob,B,,,0 0 800,I50,,maybe\n");
    const CObjectID first = s.doc().GetImageAt(ImageTypeIndividual, 1);
    const CObjectID second = s.doc().GetImageAt(ImageTypeIndividual, 2);
    const db_id_t ann = s.Only(s.job.id, QStringLiteral("1"));
    EXPECT_TRUE(s.doc().GetSubjectImages(ann).contains(first));
    const CropScale crop = s.doc().GetImageView(first, CObjectID());
    EXPECT_DOUBLE_EQ(crop.x, 0.1);
    EXPECT_DOUBLE_EQ(crop.y, -0.2);
    EXPECT_DOUBLE_EQ(crop.scale, 1.5);
    // 800 would be a scale of 8 and is limited to 5. The intensity of 50 on the same line is
    // limited to 40 in the same way.
    EXPECT_DOUBLE_EQ(s.doc().GetImageView(second, CObjectID()).scale, 5.0);
    const ColorCorrection c = s.doc().GetImageColorCorrection(first);
    EXPECT_EQ(c.intensity, 2);
    EXPECT_EQ(c.contrast, 1);
    EXPECT_EQ(c.green, -1);
    EXPECT_EQ(c.blue, 2);
    EXPECT_EQ(s.doc().GetImageColorCorrection(second).intensity, 40);
    const TextSet poses = s.doc().GetImagePose(first);
    // The semicolon separates two poses for the same picture.
    EXPECT_EQ(poses.size(), 2u);
    EXPECT_TRUE(s.doc().IsRetouchPending(CTypedObjectID(OT_SUBJECT, ann)));
    // "maybe" is neither yes nor no, so the subject is not marked for retouching.
    EXPECT_FALSE(s.doc().IsRetouchPending(CTypedObjectID(OT_SUBJECT, s.Only(s.job.id, QStringLiteral("2")))));

    Session q;
    q.AddImages(4);
    q.MapPupils();
    q.options().ItemMatchImage = true;
    q.options().MatchBy = 1;
    q.options().MatchImage = 2;
    q.options().FieldImage = No(6);
    q.Run("1,,,,,A\n2,,,,,A\n3,,,,,B\n4,,,,,A\n");
    auto imagesOf = [&q](const char* id) { return q.doc().GetSubjectImages(q.Only(q.job.id, QString::fromLatin1(id))); };
    EXPECT_EQ(imagesOf("1"), CObjectIDList{q.doc().GetImageAt(ImageTypeIndividual, 1)});
    EXPECT_TRUE(imagesOf("2").isEmpty());
    EXPECT_EQ(imagesOf("3"), CObjectIDList{q.doc().GetImageAt(ImageTypeIndividual, 2)});
    EXPECT_EQ(imagesOf("4"), CObjectIDList{q.doc().GetImageAt(ImageTypeIndividual, 3)});
}

TEST(DetailsImportRun, ReplacingOnlyBlankFieldsAddsExistingSubjectsOnlyToFamiliesThatHadNoMembers)
{
    Session s;
    s.MapPupils();
    s.options().Different = 2;
    // These subjects have an ID and nothing else, so under rule 2 the first name counts as blank
    // and is filled from the file.
    auto subject = [&s](const char* id) {
        return s.doc().CreateSubject(CObjectID(), QString(),
                                     CDetailsValues().WithValue(s.job.id, Variant(QString::fromLatin1(id))), QString());
    };
    const db_id_t member = subject("0");
    const db_id_t old = subject("1");
    const db_id_t lone = subject("2");
    const CObjectID smith = s.doc().CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QString());
    const CObjectID stone = s.doc().CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Stone"), CDetailsValues(), QString());
    // Smith gets a member before the run and Stone stays empty. That difference decides whether an
    // existing subject may join.
    s.doc().AddFamilyMember(smith, member, QString());
    // The existing subject 1 stays out of Smith, while the existing 2 joins the empty Stone. The
    // new subject 5 joins Smith, since the limit concerns existing subjects. "STONE" finds the
    // family and so creates no third one, but its spelling differs, and subject 6 is not made a
    // member.
    s.Run("1,Ann,,,Smith\n2,Bob,,,Stone\n5,Cy,,,Smith\n6,Di,,,STONE\n");
    EXPECT_FALSE(s.doc().GetSubjectFamilies(old).contains(smith)) << "Smith had members when the run began";
    EXPECT_TRUE(s.doc().GetSubjectFamilies(lone).contains(stone));
    EXPECT_TRUE(s.doc().GetSubjectFamilies(s.Only(s.job.id, QStringLiteral("5"))).contains(smith));
    EXPECT_EQ(s.job.Value(old, s.job.first), QStringLiteral("Ann")) << "a blank field is filled";
    EXPECT_EQ(s.doc().GetFamiliesInSet(CObjectID()).size(), 2) << "names are found without regard to case";
    EXPECT_TRUE(s.doc().GetSubjectFamilies(s.Only(s.job.id, QStringLiteral("6"))).isEmpty())
        << "members join the families of exactly their name";
}

TEST(DetailsImportRun, ByTheOrderOfLinesTheHeaderAndBlankLinesStillCount)
{
    Session s;
    s.AddImages(4);
    s.MapPupils();
    s.options().SkipFirstLine = true;
    s.options().ItemMatchImage = true;
    s.Run("ID,First\n1,Ann\n\n3,Cy\n");
    EXPECT_EQ(s.doc().GetSubjectImages(s.Only(s.job.id, QStringLiteral("1"))),
              CObjectIDList{s.doc().GetImageAt(ImageTypeIndividual, 2)});
    EXPECT_EQ(s.doc().GetSubjectImages(s.Only(s.job.id, QStringLiteral("3"))),
              CObjectIDList{s.doc().GetImageAt(ImageTypeIndividual, 4)});
}

TEST(DetailsImportRun, AValueItsFieldCannotHoldIsLeftEmptyAndNamedWithItsLine)
{
    Session s;
    s.MapPupils();
    // The field is added to this job before the run, so the import finds it among the job's fields
    // when it looks up the mapped name.
    const db_id_t age = s.job.manager->subjectFields()->addField(QStringLiteral("Age"), DFT_INTEGER, DSR_NONE);
    SetImportColumnForField(QStringLiteral("age"), No(6));
    const RunResult r = s.Run("1,Ann,,,,12\n2,Bob,,,,twelve\n");
    // The report counts lines from 1 and uses the field's own spelling, "Age", not the "age" of
    // the mapping.
    EXPECT_EQ(r.unread, QStringList{"line 2: Age"});
    EXPECT_EQ(s.job.Value(s.Only(s.job.id, QStringLiteral("1")), age), QStringLiteral("12"));
    EXPECT_TRUE(s.job.Value(s.Only(s.job.id, QStringLiteral("2")), age).isEmpty());
    EXPECT_EQ(s.job.Value(s.Only(s.job.id, QStringLiteral("2")), s.job.first), QStringLiteral("Bob"))
        << "the rest of the line is read";
}

TEST(DetailsImportRun, MasksAndBackgroundsBesideTheFileLoadOncePerTextAndAMissingOneIsSkipped)
{
    Session s;
    s.AddImages(3);
    s.MapPupils();
    s.options().ItemMatchImage = true;
    s.options().ImportMask = true;
    s.options().FieldMask = No(6);
    s.options().ImportBackground = true;
    s.options().FieldBackground = No(7);
    const QString file = WriteFile(QStringLiteral("pupils.txt"), "1,,,,,oval.png,sky.png\n2,,,,,oval.png,none.png\n3\n");
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(QFileInfo(file).absolutePath() + QStringLiteral("/oval.png")));
    picture.fill(Qt::cyan);
    ASSERT_TRUE(picture.save(QFileInfo(file).absolutePath() + QStringLiteral("/sky.png")));
    ImportDetailsTextFile(s.doc(), s.options(), file, CObjectID());
    const CObjectID first = s.doc().GetImageAt(ImageTypeIndividual, 1);
    const CObjectID second = s.doc().GetImageAt(ImageTypeIndividual, 2);
    EXPECT_EQ(s.doc().GetMasks().size(), 1) << "one mask for the text named twice";
    EXPECT_FALSE(s.doc().GetImageMaskID(first).IsEmpty());
    // The second line names oval.png again and has to get the mask already loaded, not a copy of
    // it. Its missing background does not keep the mask from being set.
    EXPECT_EQ(s.doc().GetImageMaskID(second), s.doc().GetImageMaskID(first));
    EXPECT_TRUE(s.doc().IsImageMaskOn(second));
    EXPECT_FALSE(s.doc().GetImageBackgroundID(first).IsEmpty());
    EXPECT_TRUE(s.doc().GetImageBackgroundID(second).IsEmpty()) << "none.png is not there";
    EXPECT_TRUE(s.doc().GetImageMaskID(s.doc().GetImageAt(ImageTypeIndividual, 3)).IsEmpty());
}

TEST(DetailsImportRun, APictureNamedOutsideTheFilesFoldersIsNotLoaded)
{
    Session s;
    s.MapBackgroundsOfPictures(4);
    QTemporaryDir outside;
    ASSERT_NO_FATAL_FAILURE(SaveSecretPicture(outside));
    // The file is first written empty to learn its folder, since the relative path in its second
    // version depends on it.
    const QString file = WriteFile(QStringLiteral("pupils.txt"), QByteArray());
    const QString here = QFileInfo(file).absolutePath();
    // QFile::copy does not overwrite, so a file of that name has to go first.
    QFile::remove(here + QStringLiteral("/sky.png"));
    // The accepted picture is a copy of the refused one. The content is the same for the four
    // lines, so the place is the one thing that can make the difference.
    ASSERT_TRUE(QFile::copy(outside.filePath(QStringLiteral("secret.png")), here + QStringLiteral("/sky.png")));
    const QString climb = QDir(here).relativeFilePath(outside.filePath(QStringLiteral("secret.png")));
    ASSERT_TRUE(climb.startsWith(QLatin1String("..")));
    // The link itself lies beside the file and its name looks harmless; the refusal has to come
    // from where it leads.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.png")), here + QStringLiteral("/link.png")));
    // Both paths are filled in by one call, so a percent sign in the first cannot be taken for the
    // place of the second.
    const QString text = QStringLiteral("1,,,,,,sky.png\n2,,,,,,%1\n3,,,,,,%2\n4,,,,,,link.png\n")
                             .arg(outside.filePath(QStringLiteral("secret.png")), climb);
    {
        // The inner block closes the file, so the whole text is on disk before the import reads
        // it.
        QFile rows(file);
        ASSERT_TRUE(rows.open(QIODevice::WriteOnly | QIODevice::Truncate));
        rows.write(text.toUtf8());
    }
    ImportDetailsTextFile(s.doc(), s.options(), file, CObjectID());
    EXPECT_FALSE(s.doc().GetImageBackgroundID(s.doc().GetImageAt(ImageTypeIndividual, 1)).IsEmpty()) << "beside the file";
    for (int number = 2; number <= 4; ++number) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(s.doc().GetImageBackgroundID(s.doc().GetImageAt(ImageTypeIndividual, number)).IsEmpty())
            << "absolute elsewhere, climbing out, or a link out: not the job's picture";
    }
}

// A drawing beside the file, whatever its name, is no picture: read as one, the SVG renderer would
// draw the picture it names outside the file's folder.
TEST(DetailsImportRun, ADrawingNamedAsAPictureIsNotLoaded)
{
    Session s;
    s.MapBackgroundsOfPictures(1);
    QTemporaryDir outside;
    ASSERT_NO_FATAL_FAILURE(SaveSecretPicture(outside));
    const QString file = WriteFile(QStringLiteral("pupils.txt"), "1,,,,,,sky.png\n");
    const QString here = QFileInfo(file).absolutePath();
    {
        QFile drawing(here + QStringLiteral("/sky.png"));
        ASSERT_TRUE(drawing.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The drawing is well formed and points to an existing picture, so a renderer that
        // accepted it would have something to draw.
        drawing.write(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="10" height="10">)"
                      R"(<image x="0" y="0" width="10" height="10" xlink:href=")"
                      + QFile::encodeName(outside.filePath(QStringLiteral("secret.png"))) + "\"/></svg>");
    }
    ImportDetailsTextFile(s.doc(), s.options(), file, CObjectID());
    // The test before loads a real picture called sky.png from beside its list, so here it is the
    // content that is refused and not the name or the place.
    EXPECT_TRUE(s.doc().GetImageBackgroundID(s.doc().GetImageAt(ImageTypeIndividual, 1)).IsEmpty())
        << "a drawing was taken for a picture";
}

TEST(DetailsImportRun, ChromaKeysAreReadFromTheirHexadecimalZlibTexts)
{
    Session s;
    s.AddImages(3);
    s.MapPupils();
    s.options().ItemMatchImage = true;
    s.options().ImportChromakey = true;
    s.options().FieldChromakey = No(6);
    s.options().ImportChromaProtect = true;
    s.options().FieldChromaProtect = No(7);
    // Builds a text the way the import expects it: compressed with zlib, where -1 asks for the
    // default level, then written as hexadecimal digits. The result contains neither a comma nor a
    // percent sign, so it cannot break up the line or the parts within a field.
    auto hex = [](const QByteArray& text) {
        const std::vector<BYTE> packed = CompressBytes(text.constData(), size_t(text.size()), -1);
        return QByteArray(reinterpret_cast<const char*>(packed.data()), int(packed.size())).toHex().toUpper();
    };
    // Field 6 carries the word "pmt" and the profile. Field 7 carries "prt" and two lists, first
    // the opaque samples and then the garbage ones, with a percent sign before each part. A sample
    // is five integers.
    const QByteArray line = "1,,,,,pmt%" + hex("PROFILE") + ",prt%" + hex("1 2 3 4 5\n0 7 8 9 10") + "%" + hex("-1 0 0 0 9") + "\n"
                            + "2,,,,,PMT%" + hex("X") + ",\n";
    s.Run(line);
    const CChromaKey key = s.doc().GetImageChromaKey(s.doc().GetImageAt(ImageTypeIndividual, 1));
    EXPECT_EQ(key.on, 1);
    EXPECT_EQ(key.profile, QByteArray("PROFILE"));
    ASSERT_EQ(key.opaque.size(), 2);
    // The second record is "0 7 8 9 10", so its fifth value is 10; a new record begins after five
    // numbers.
    EXPECT_EQ(key.opaque.at(1).values[4], 10);
    ASSERT_EQ(key.garbage.size(), 1);
    EXPECT_EQ(key.garbage.at(0).values[0], -1);
    EXPECT_EQ(s.doc().GetImageChromaKey(s.doc().GetImageAt(ImageTypeIndividual, 2)), CChromaKey())
        << "the leading word counts its case";
}

TEST(DetailsImportRun, ByFileNameImageFilesAreAddedAndAMissingOneIsAskedAbout)
{
    struct Case {
        const char* name;
        int answer;
        int subjects;
        int images;
    };
    const Case cases[] = {
        {"ignore leaves the line without image and reads on", IDIGNORE, 3, 2},
        {"abort stops reading", IDABORT, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.MapPupils();
        s.options().ItemMatchImage = true;
        s.options().MatchBy = 1;
        s.options().MatchImage = 3;
        s.options().FieldImage = No(6);
        const QString file = WriteFile(QStringLiteral("pupils.txt"), "1,,,,,a.png\n2,,,,,missing.png\n3,,,,,b.png\n");
        QImage picture(12, 9, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        for (const char* name : {"a.png", "b.png"})
            ASSERT_TRUE(picture.save(QFileInfo(file).absolutePath() + QLatin1Char('/') + QLatin1String(name)));
        QStringList asked;
        // Answers the program's message boxes while it is in scope and keeps their texts. The
        // answer depends on the case, and the list shows that the question came once.
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            asked << text;
            return c.answer;
        });
        ImportDetailsTextFile(s.doc(), s.options(), file, CObjectID());
        // The message gives the name as it stands in the file, without a folder.
        EXPECT_EQ(asked, QStringList{"Cannot find bitmap image file missing.png"});
        EXPECT_EQ(s.doc().GetSubjects().size(), c.subjects);
        EXPECT_EQ(s.doc().GetImages(ImageTypeIndividual).size(), c.images);
        const CObjectIDList first = s.doc().GetSubjectImages(s.Only(s.job.id, QStringLiteral("1")));
        EXPECT_EQ(first.size(), 1) << "the loaded file is matched to its line";
    }
}

TEST(DetailsImportRun, AFileThatCannotBeOpenedChangesNothing)
{
    Session s;
    s.MapPupils();
    const RunResult r = ImportDetailsTextFile(s.doc(), s.options(), QStringLiteral("/nonexistent/pupils.txt"), CObjectID());
    // The result tells the caller that nothing was read; the import returns normally and creates
    // no subject.
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(s.doc().GetSubjects().isEmpty());
}

TEST(DetailsImportRecords, FiveIntegerRecordsEndAtAShapeAboveOne)
{
    // Numbers are taken in groups of five without regard to line breaks, and reading ends at a
    // group whose first number is above 1. In "0 1 2 3 4 5 1 ..." the second group would begin
    // with 5, so one record remains. A first number of -1 is accepted, and "x" counts as 0 and
    // still takes up its place.
    struct Case {
        const char* name;
        const char* text;
        QList<std::array<std::int32_t, 5>> records;
    } cases[] = {
        {"two lines", "1 10 20 30 40\r\n0 1 2 3 4", {{1, 10, 20, 30, 40}, {0, 1, 2, 3, 4}}},
        {"a first number above 1 ends the reading", "2 1 1 1 1 1 2 3 4 5", {}},
        {"ends after what was read", "0 1 2 3 4 5 1 1 1 1 1 2 3 4 5", {{0, 1, 2, 3, 4}}},
        {"a last group missing its fifth number gets 0", "1 2 3 4", {{1, 2, 3, 4, 0}}},
        {"a shorter last group is dropped", "1 2 3", {}},
        {"separators of any kind, negative and malformed numbers", "\t-1  2\n3 x 5 ", {{-1, 2, 3, 0, 5}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ChromaKeySample> read = ParseFiveIntegerRecords(QByteArray(c.text));
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(read.size(), c.records.size());
        for (int i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i].values, c.records[i]) << i;
    }
}

// An image file named in a data file: beside the file first, then the job's graphic lookup; a
// name that climbs out of the folders is not followed. Missing and unreadable files are asked
// about with the program's messages; quiet asks nothing and gives outcome 1.
TEST(DetailsImportImages, ImageFilesAreFoundAskedAboutAndLoaded)
{
    Session s;
    const QString folder = QFileInfo(WriteFile(QStringLiteral("lines.txt"), "x")).absolutePath();
    const QString graphics = QFileInfo(WriteFile(QStringLiteral("readme.txt"), "x")).absolutePath();
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/here.png")));
    ASSERT_TRUE(picture.save(graphics + QStringLiteral("/art.png")));
    QFile broken(folder + QStringLiteral("/broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing writes the text to disk, so the loader later finds a file that exists but holds no
    // picture.
    broken.close();
    // The search folders are shared by the process, so the earlier list is kept and published
    // again at the end of the test.
    const SharedFolderList before = SearchFolders(SearchFolderKind::Graphics, 0);
    PublishSearchFolders(SearchFolderKind::Graphics, SharedFolderList{graphics}, 0);

    const FoundImageFile here = FindImageFile(s.doc(), folder, QStringLiteral("here.png"));
    EXPECT_TRUE(here.found);
    EXPECT_EQ(here.path, folder + QStringLiteral("/here.png"));
    const FoundImageFile art = FindImageFile(s.doc(), folder, QStringLiteral("art.png"));
    EXPECT_TRUE(art.found) << "the job's graphic lookup";
    // The lookup may write the folder in another way, so both paths are resolved to their real
    // location before they are compared.
    EXPECT_EQ(QFileInfo(art.path).canonicalFilePath(), QFileInfo(graphics + QStringLiteral("/art.png")).canonicalFilePath());
    const QString climbing = QStringLiteral("../") + QFileInfo(graphics).fileName() + QStringLiteral("/art.png");
    const FoundImageFile outside = FindImageFile(s.doc(), folder, climbing);
    EXPECT_FALSE(outside.found) << "a name that climbs out is followed nowhere";
    // When nothing is found, the path is the name exactly as it was given.
    EXPECT_EQ(outside.path, climbing);

    // A missing file in quiet mode gives the same outcome as a loaded one but no bitmap. Callers
    // therefore have to look at the bitmap as well and not rely on the outcome.
    struct Case {
        const char* name;
        const char* file;
        bool quiet;
        int answer;
        int outcome;
        const char* asked;
        bool bitmap;
    } cases[] = {
        {"found and loaded", "here.png", false, 0, ImportImageLoaded, nullptr, true},
        {"missing, abort", "gone.png", false, IDABORT, ImportImageStop, "Cannot find bitmap image file gone.png", false},
        {"missing, ignore", "gone.png", false, IDIGNORE, ImportImageSkip, "Cannot find bitmap image file gone.png", false},
        {"unreadable, ignore", "broken.png", false, IDIGNORE, ImportImageSkip, "Cannot open bitmap image file %1/broken.png", false},
        {"missing and quiet", "gone.png", true, 0, ImportImageLoaded, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT flags) {
            asked << text;
            // The low four bits of the flags choose the buttons; the icon and other bits are left
            // out of the comparison.
            EXPECT_EQ(flags & 0xF, UINT(MB_ABORTRETRYIGNORE));
            return c.answer;
        });
        // A new busy indicator is made for each case, because the loader takes the pointer by
        // reference and clears it before it asks.
        auto busy = std::make_unique<CBusyApp>();
        const ImportImageResult result = LoadImportImage(s.doc(), folder, QString::fromLatin1(c.file), busy, c.quiet);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(bool(result.bitmap), c.bitmap);
        if (c.asked) {
            // A missing file is reported by the name given, an unreadable one with its full path.
            // The folder differs from run to run, so it is filled in here.
            EXPECT_EQ(asked, QStringList{QString::fromLatin1(c.asked).replace(QStringLiteral("%1"), folder)});
            EXPECT_FALSE(busy) << "the busy indicator ends before the question";
            EXPECT_TRUE(result.path.isEmpty());
        } else {
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_TRUE(busy) << "nothing asked, the busy indicator stays";
        }
        if (c.quiet) {
            EXPECT_EQ(result.path, QStringLiteral("gone.png"));
        }
    }

    // Retry after the file was put in place finds and loads it.
    QStringList asked;
    // The file is created inside the answer, after the first search has failed and before the
    // second begins. A single question shows that the retry searched again and found it.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        asked << text;
        EXPECT_TRUE(picture.save(folder + QStringLiteral("/late.png")));
        return IDRETRY;
    });
    // An empty pointer is allowed: a caller without a busy indicator passes none.
    std::unique_ptr<CBusyApp> none;
    const ImportImageResult late = LoadImportImage(s.doc(), folder, QStringLiteral("late.png"), none, false);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(late.outcome, ImportImageLoaded);
    EXPECT_EQ(late.path, folder + QStringLiteral("/late.png"));
    EXPECT_TRUE(late.bitmap);
    PublishSearchFolders(SearchFolderKind::Graphics, before, 0);
}
