// The image naming rules: the row-name rules on a row-names item's tags and the images export
// settings in the profile.
#include "model/imagerownames.h"
#include "model/imagesexportoptions.h"

#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

namespace {

// Makes a fresh image object through COM activation. The classes are registered first, since
// CoCreateInstance finds the object through its registration, and registering again on later calls
// must also give S_OK. A function that returns a value cannot use ASSERT, so failures are only
// recorded here and the callers assert the returned pointer.
ComPtr<zorImage::IImage> NewItem()
{
    EXPECT_EQ(zorImage::RegisterEngineClasses(), S_OK);
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(zorImage::CLSID_BitmapImage, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())),
              S_OK);
    return object.As<zorImage::IImage>();
}

// A failed assertion leaves this helper only, so the calling test runs on with the tag unset.
void PutTag(zorImage::IImage* item, const char* name, const Variant& value)
{
    BStr tag(QString::fromLatin1(name));
    ASSERT_EQ(item->put_Tag(tag.Get(), value), S_OK);
}

Variant GetTag(zorImage::IImage* item, const char* name)
{
    Variant value;
    BStr tag(QString::fromLatin1(name));
    EXPECT_EQ(item->get_Tag(tag.Get(), &value), S_OK);
    return value;
}

// The type field and the union member must agree: VT_I2 says that iVal is the valid one.
Variant Short(int n)
{
    Variant value;
    value.vt = VT_I2;
    value.iVal = SHORT(n);
    return value;
}

} // namespace

// Each row writes tags to a new item and checks the settings read from it. The lambdas capture
// nothing, which lets them convert to the plain function pointers of the struct.
TEST(ImageRowNamesTest, RulesReadFromTagsAsATable)
{
    struct Case {
        const char* name;
        void (*tag)(zorImage::IImage*);
        bool (*check)(const RowNamesSettings&);
    };
    const Case cases[] = {
        {"no tags", [](zorImage::IImage*) {},
         [](const RowNamesSettings& s) {
             // Without tags everything is off, zero or empty, except the delimiter, which defaults
             // to a colon and a space. The next row shows that a stored empty delimiter is kept
             // and not taken for a missing one.
             return !s.On && s.Naming == 0 && s.Order == 0 && !s.BackNameOn && !s.FrontNameOn && !s.Override1On &&
                    !s.Override3On && s.BackName.isEmpty() && s.FrontName.isEmpty() && s.ReplaceRow.isEmpty() &&
                    s.Prepend.isEmpty() && s.Append.isEmpty() && s.Delimiter == QStringLiteral(": ");
         }},
        {"empty delimiter", [](zorImage::IImage* i) { PutTag(i, "Delimiter", Variant(QString())); },
         [](const RowNamesSettings& s) { return s.Delimiter.isEmpty(); }},
        {"on as the text 1", [](zorImage::IImage* i) { PutTag(i, "On", Variant(QStringLiteral("1"))); },
         [](const RowNamesSettings& s) { return s.On; }},
        {"naming and order", [](zorImage::IImage* i) {
             // Numbers are read from a 16-bit integer as well as from text, so both forms are
             // written here: the integer 3 and the text "1".
             PutTag(i, "Naming", Short(3));
             PutTag(i, "Order", Variant(QStringLiteral("1")));
         },
         [](const RowNamesSettings& s) { return s.Naming == 3 && s.Order == 1; }},
        {"texts", [](zorImage::IImage* i) {
             PutTag(i, "BackName", Variant(QStringLiteral("Back")));
             PutTag(i, "Prepend", Variant(QStringLiteral("<")));
             PutTag(i, "Override3Middle", Variant(QStringLiteral("Middle")));
         },
         [](const RowNamesSettings& s) {
             return s.BackName == QStringLiteral("Back") && s.Prepend == QStringLiteral("<") &&
                    s.Override3Middle == QStringLiteral("Middle");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<zorImage::IImage> item = NewItem();
        ASSERT_TRUE(item);
        c.tag(item.Get());
        // The reader is made after the tags are written, because it keeps the values of its first
        // read.
        ImageRowNames names(item.Get());
        EXPECT_TRUE(c.check(names.GetSettings()));
    }
}

TEST(ImageRowNamesTest, SetWritesEveryTagAndOlderReadersKeepTheirRules)
{
    ComPtr<zorImage::IImage> item = NewItem();
    ASSERT_TRUE(item);
    ImageRowNames early(item.Get());
    // This read comes before the write, so early holds the old rules when it is asked again at the
    // end.
    EXPECT_FALSE(early.GetSettings().On);

    ImageRowNames writer(item.Get());
    // The writer reads the default delimiter first. The later check for " - " then proves that
    // SetSettings replaced values the writer had already read.
    EXPECT_EQ(writer.GetSettings().Delimiter, QStringLiteral(": "));
    RowNamesSettings rules;
    rules.On = true;
    rules.Naming = 2;
    rules.FrontNameOn = true;
    rules.FrontName = QStringLiteral("Front");
    rules.Delimiter = QStringLiteral(" - ");
    writer.SetSettings(rules);
    EXPECT_TRUE(writer.GetSettings().On) << "the writer's cache follows";
    EXPECT_EQ(writer.GetSettings().Delimiter, QStringLiteral(" - "));

    // The flag is stored as the 16-bit integer 1 and not as a boolean or text, so the type is
    // checked along with the value.
    const Variant on = GetTag(item.Get(), "On");
    EXPECT_EQ(on.vt, VT_I2);
    EXPECT_EQ(on.iVal, 1);
    const Variant front = GetTag(item.Get(), "FrontName");
    EXPECT_EQ(front.vt, VT_BSTR);
    EXPECT_FALSE(early.GetSettings().On) << "a reader that read before keeps what it read";
    // A new reader has read nothing yet and takes the tags as they stand now.
    EXPECT_EQ(ImageRowNames(item.Get()).GetSettings().FrontName, QStringLiteral("Front"));
}

TEST(ImageRowNamesTest, NullItemRaises)
{
    // Construction from null succeeds; the error is raised when the settings are asked for.
    ImageRowNames names(nullptr);
    EXPECT_THROW(names.GetSettings(), ComError);
}

// The tests share one profile in the registry, so its root key is deleted before and after each of
// them. The result is ignored, and a key that does not exist yet is no failure.
class ImagesExportOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey()); }
    void TearDown() override { RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey()); }
};

TEST_F(ImagesExportOptionsTest, FreshProfileGivesTheDefaults)
{
    CImagesExportOptions options;
    options.Load();
    // The template arrays are indexed by the kind codes themselves, not by a position of 0 to 2.
    for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(options.fileNameTemplate[kind], QStringLiteral("@imagefilename"));
        EXPECT_EQ(options.legacyFileNameTemplate[kind], QStringLiteral("@historicalindex @name"));
    }
    EXPECT_EQ(options.fileExtension, QStringLiteral("jpg"));
    EXPECT_EQ(options.bits, 24);
    EXPECT_EQ(options.width, 100);
    EXPECT_EQ(options.height, 100);
    EXPECT_EQ(options.resolution, 75);
    EXPECT_TRUE(options.withMask);
    EXPECT_TRUE(options.withBackground);
    EXPECT_EQ(options.fileType, 10);
}

// Type 11, 32 bits and the folder modes 4 and -1 fall back to 10, 24 and 0, while 75, 8 and 3 are
// kept. The member pointer lets one loop check three different fields.
TEST_F(ImagesExportOptionsTest, StoredValuesOutsideTheirRangesReadAsDefaults)
{
    const QString section = QStringLiteral("Image Export");
    struct Case {
        const char* key;
        int stored;
        int CImagesExportOptions::*member;
        int expected;
    };
    const Case cases[] = {
        {"Type", 11, &CImagesExportOptions::fileType, 10},  {"Type", 75, &CImagesExportOptions::fileType, 75},
        {"Bits", 32, &CImagesExportOptions::bits, 24},      {"Bits", 8, &CImagesExportOptions::bits, 8},
        {"Folder", 4, &CImagesExportOptions::folderMode, 0}, {"Folder", -1, &CImagesExportOptions::folderMode, 0},
        {"Folder", 3, &CImagesExportOptions::folderMode, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1=%2").arg(QLatin1String(c.key)).arg(c.stored).toStdString());
        WriteProfileInt(section, QString::fromLatin1(c.key), c.stored);
        // A new object for each row keeps a value loaded earlier from passing for the result of
        // this Load.
        CImagesExportOptions options;
        options.Load();
        EXPECT_EQ(options.*c.member, c.expected);
    }
    // The argument is a position in the list of file types and not a type code: position 1 holds
    // code 75.
    EXPECT_EQ(CImagesExportOptions::GetExportFileType(1).code, 75);
    EXPECT_STREQ(CImagesExportOptions::GetExportFileType(6).extension, "pct");
}

TEST_F(ImagesExportOptionsTest, SavingTheEditedPathEqualToThePathRemovesIt)
{
    const QString section = QStringLiteral("Image Export");
    CImagesExportOptions options;
    options.path = QStringLiteral("/exports");
    options.editedPath = QStringLiteral("/exports/edited");
    options.fileNameTemplate[OT_FAMILY] = QStringLiteral("@name");
    options.Save();
    EXPECT_EQ(GetProfileString(section, QStringLiteral("PathEdit")), QStringLiteral("/exports/edited"));
    EXPECT_EQ(GetProfileString(section, QStringLiteral("FilenameTextFamily")), QStringLiteral("@name"));
    // The earlier Save stored a different edited path. This Save has to delete that entry, because
    // leaving it would bring "/exports/edited" back on the next Load.
    options.editedPath = options.path;
    options.Save();
    // The default "gone" comes back only if the entry is missing; an entry stored as empty would
    // return an empty text.
    EXPECT_TRUE(GetProfileString(section, QStringLiteral("PathEdit"), QStringLiteral("gone")) == QStringLiteral("gone"));
    CImagesExportOptions reread;
    reread.Load();
    // With no entry of its own, the edited path takes the value of the path.
    EXPECT_EQ(reread.editedPath, QStringLiteral("/exports"));
    EXPECT_EQ(reread.fileNameTemplate[OT_FAMILY], QStringLiteral("@name"));
}

TEST_F(ImagesExportOptionsTest, EmptiedTemplateReadsBackEmpty)
{
    CImagesExportOptions options;
    options.Load();
    // An emptied text has to be stored as an empty entry. If Save left it out, Load would find
    // nothing and put the default template back.
    options.fileNameTemplate[OT_SUBJECT].clear();
    options.legacyFileNameTemplate[OT_FOLDER].clear();
    options.fileExtension.clear();
    options.Save();
    CImagesExportOptions reread;
    reread.Load();
    EXPECT_EQ(reread.fileNameTemplate[OT_SUBJECT], QString());
    EXPECT_EQ(reread.legacyFileNameTemplate[OT_FOLDER], QString());
    EXPECT_EQ(reread.fileExtension, QString());
    // A template that was not touched keeps its default through the same Save and Load.
    EXPECT_EQ(reread.fileNameTemplate[OT_FAMILY], QStringLiteral("@imagefilename"));
}

namespace {

QStringList CurveIds(const CLUTs& list)
{
    QStringList ids;
    for (int i = 0; i < list.GetCount(); ++i)
        ids << list.At(i).id;
    return ids;
}

// A list of one entry that has an id but no curve object, enough to tell by its id which prefix a
// list was loaded from.
CLUTs CurveList(const char* id)
{
    CLUT entry;
    entry.id = QString::fromLatin1(id);
    CLUTs list;
    list.Add(entry);
    return list;
}

} // namespace

// The export keeps its sharpening and curves under its own entries; a profile of an earlier
// version, which held them under the hot source's, is read from there and left to the hot source.
TEST_F(ImagesExportOptionsTest, SharpenValuesUnderTheirPrefix)
{
    CImagesExportOptions options;
    options.Load();
    // Values the profile lacks take their defaults.
    EXPECT_EQ(options.sharpen, (CSharpenValues{false, 3, 50}));
    const QString earlier = QStringLiteral("Sharpen\\ImportFromHot");
    // Strength is not written on purpose: Load then gives on and kernel 5 from these entries and
    // the default 50 for the strength.
    WriteProfileInt(earlier, QStringLiteral("On"), 1);
    WriteProfileInt(earlier, QStringLiteral("Kernel"), 5);
    SaveLUTs(QStringLiteral("ImportFromHot"), CurveList("earlier"));
    options.Load();
    EXPECT_EQ(options.sharpen, (CSharpenValues{true, 5, 50}));
    EXPECT_EQ(CurveIds(options.luts), QStringList{QStringLiteral("earlier")});
    options.sharpen.strength = 40;
    options.luts = CurveList("own");
    options.Save();
    const QString own = QStringLiteral("Sharpen\\ImageExport");
    EXPECT_EQ(GetProfileInt(own, QStringLiteral("Strength"), 0), 40u);
    // The default 0 shows that the entry is missing. A Save under the wrong prefix would give 40.
    EXPECT_EQ(GetProfileInt(earlier, QStringLiteral("Strength"), 0), 0u) << "the hot source's values are left alone";
    CLUTs hot;
    LoadLUTs(QStringLiteral("ImportFromHot"), hot);
    EXPECT_EQ(CurveIds(hot), QStringList{QStringLiteral("earlier")});
    CImagesExportOptions reread;
    reread.Load();
    // On and kernel 5 came from the earlier entries and were saved under the export's own prefix
    // along with the new strength.
    EXPECT_EQ(reread.sharpen, (CSharpenValues{true, 5, 40}));
    EXPECT_EQ(CurveIds(reread.luts), QStringList{QStringLiteral("own")});
    // Once the export has its own entries, the hot source's change nothing of it.
    WriteProfileInt(earlier, QStringLiteral("Strength"), 70);
    SaveLUTs(QStringLiteral("ImportFromHot"), CurveList("hot"));
    // Both prefixes now hold values. The export's own 40 and "own" must win over 70 and "hot".
    reread.Load();
    EXPECT_EQ(reread.sharpen.strength, 40);
    EXPECT_EQ(CurveIds(reread.luts), QStringList{QStringLiteral("own")});
}
