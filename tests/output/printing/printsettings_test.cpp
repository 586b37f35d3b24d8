// The print settings: the profile of each target kind and their profile section.
#include "output/printing/print.h"
#include "output/printing/printersettings.h"
#include "platform/registry/registry.h"
#include "platform/registry/profile.h"
#include "tests/support/testenv.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace {

// Checks that CPrint's Load and Save carry the print settings to and from the "Print" section of
// the profile. A test either writes raw values and loads them, or sets fields, saves and loads
// into a second CPrint, so that nothing is compared with its own memory. The plain tests work
// mostly through the shared object behind GetPrintSettings(); those of the PrintSettingsStore
// fixture also begin with the section deleted. The reset declared here gives testenv a function
// that puts a fresh CPrint into that shared object; it leaves the stored section alone.
const testenv::GlobalReset printReset([] { GetPrintSettings() = CPrint(); });

// The raw writes must use the section CPrint itself loads from; under another name Load would just
// find its defaults.
const QString kPrint = QStringLiteral("Print");

TEST(PrintSettings, TheOlderSingleProfileIsEachKindsDefaultAndGoesOnSave)
{
    // The old value fills in for a kind without a value of its own: PDF has one and keeps pdf.icc,
    // while the QWZ and bitmap profiles take old.icc.
    WriteProfileString(kPrint, QStringLiteral("IcmProfile"), QStringLiteral("old.icc"));
    WriteProfileString(kPrint, QStringLiteral("IcmProfilePDF"), QStringLiteral("pdf.icc"));
    WriteProfileInt(kPrint, QStringLiteral("ToScript"), 4);
    WriteProfileInt(kPrint, QStringLiteral("Align"), 7);
    CPrint& print = GetPrintSettings();
    print.Load();
    EXPECT_EQ(print.ToScript, PrintToPdf);
    EXPECT_EQ(print.Align, 7);
    EXPECT_EQ(print.IcmProfileQWZ, QStringLiteral("old.icc"));
    EXPECT_EQ(print.IcmProfileBitmap, QStringLiteral("old.icc"));
    EXPECT_EQ(print.IcmProfilePDF, QStringLiteral("pdf.icc"));
    // ToScript 4 is the PDF target, so the getter picks that kind's profile.
    EXPECT_EQ(print.GetIcmProfile(), QStringLiteral("pdf.icc"));
    print.Save();
    // The default "gone" comes back just when the value is missing, which proves the old one was
    // deleted and not merely emptied. The next two lines show that its text was first written out
    // for the kinds that had borrowed it; otherwise deleting it would lose the setting.
    EXPECT_EQ(GetProfileString(kPrint, QStringLiteral("IcmProfile"), QStringLiteral("gone")), QStringLiteral("gone"));
    EXPECT_EQ(GetProfileString(kPrint, QStringLiteral("IcmProfileQWZ")), QStringLiteral("old.icc"));
    EXPECT_EQ(GetProfileString(kPrint, QStringLiteral("IcmProfileBitmap")), QStringLiteral("old.icc"));
}

TEST(PrintSettings, ATargetOutsideTheKindsIsThePrinter)
{
    // The kinds run from 0 to 4, so -1 and 5 are the nearest values outside on either side.
    for (int stored : {-1, 5, 99}) {
        SCOPED_TRACE(stored);
        WriteProfileInt(kPrint, QStringLiteral("ToScript"), stored);
        GetPrintSettings().Load();
        EXPECT_EQ(GetPrintSettings().ToScript, PrintToPrinter);
    }
}

TEST(PrintSettings, EachTargetKindKeepsItsOwnProfile)
{
    CPrint& print = GetPrintSettings();
    const int kinds[] = {PrintToPrinter, PrintToScript, PrintToBitmaps, PrintToPlugin, PrintToPdf};
    // All names are set before the first is read back. If two kinds shared a field, the earlier
    // one would now show the later one's name.
    for (int kind : kinds) {
        print.ToScript = kind;
        print.SetIcmProfile(QStringLiteral("kind%1.icc").arg(kind));
    }
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        print.ToScript = kind;
        EXPECT_EQ(print.GetIcmProfile(), QStringLiteral("kind%1.icc").arg(kind));
    }
    EXPECT_EQ(print.Printer().GetIcmProfile(), QStringLiteral("kind0.icc")) << "the printer's is the selection's";
    print.Save();
    // A new object holds none of the names set above, so what it returns must come from the store.
    // ToScript is then set by hand because the getter depends on it, and the saved target is the
    // last of the loop, PDF.
    CPrint read;
    read.Load();
    read.ToScript = PrintToPrinter;
    EXPECT_EQ(read.GetIcmProfile(), QStringLiteral("kind0.icc"));
    read.ToScript = PrintToBitmaps;
    EXPECT_EQ(read.GetIcmProfile(), QStringLiteral("kind2.icc"));
}

TEST(PrintSettings, APrinterWithoutAStoredProfileAndWithoutANameHasNone)
{
    // No name and an unknown name both give an empty profile instead of an error.
    EXPECT_EQ(PrinterSelection().GetIcmProfile(), QString());
    EXPECT_EQ(PrinterSelection(QStringLiteral("No such printer here")).GetIcmProfile(), QString());
    // An earlier test loads 7 into the shared object, so the default of 1 seen here depends on the
    // reset between tests.
    EXPECT_EQ(GetPrintSettings().Align, 1);
    EXPECT_FALSE(GetPrintSettings().IndexLine);
}

// Every test starts from a profile without print settings.
class PrintSettingsStore : public ::testing::Test {
protected:
    // Both the stored section and the shared object are cleared. With one of them left, an earlier
    // test's values could pass for loaded ones. There is no clean-up afterwards, since the next
    // test starts here again.
    void SetUp() override
    {
        DeleteRegistryTree(QStringLiteral("Print"));
        GetPrintSettings() = CPrint();
    }
    // Deletes the section's key with everything below it, so subsections such as Print\Printer go
    // too. The result is ignored because the section may not exist yet.
    static void DeleteRegistryTree(const QString& section)
    {
        RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + section);
    }
    // Tells a missing value from one stored empty, which reading it with a default cannot do as
    // plainly. A section that does not exist counts as having no value.
    static bool HasValue(const QString& section, const QString& name)
    {
        const RegistryKey key(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + section);
        return key.isValid() && key.hasValue(name);
    }
};

TEST_F(PrintSettingsStore, ValuesOutsideTheirRangesLoadAsTheirDefaults)
{
    struct Case {
        const char* value;
        int stored;
        // A pointer to member lets one loop check a different field in each row.
        int CPrint::*field;
        int loaded;
    };
    // Rows with a valid number stand beside those out of range, so a Load that returned the
    // default for everything would fail: ToScript 7 gives 0 but 4 stays 4. The default need not be
    // 0: FilenameUse 9 and BitmapRotate 6 both load as 2.
    const Case cases[] = {
        {"ToScript", 7, &CPrint::ToScript, 0},        {"ToScript", -1, &CPrint::ToScript, 0},
        {"ToScript", 4, &CPrint::ToScript, 4},        {"ToFile", 3, &CPrint::ToFile, 0},
        {"ToFile", 2, &CPrint::ToFile, 2},            {"FilenameUse", 9, &CPrint::FilenameUse, 2},
        {"FilenameUse", 4, &CPrint::FilenameUse, 4},  {"What", 5, &CPrint::What, 0},
        {"Headers", 5, &CPrint::Headers, 0},          {"Headers", 1, &CPrint::Headers, 1},
        {"BitmapRotate", 6, &CPrint::BitmapRotate, 2}, {"BitmapRotate", 3, &CPrint::BitmapRotate, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(QLatin1String(c.value)).arg(c.stored).toStdString());
        WriteProfileInt(kPrint, QLatin1String(c.value), c.stored);
        // A new CPrint per row, so an earlier row's field cannot stand in for the loaded one. The
        // section does keep the earlier rows, and rows with the same name overwrite one another.
        CPrint read;
        read.Load();
        EXPECT_EQ(read.*c.field, c.loaded);
    }
}

TEST_F(PrintSettingsStore, TheOlderSwitchesGiveTheDefaultsOfTheirSuccessorsAndGoOnSave)
{
    // The old switch says no and the newer one says yes, so the outcome shows which of the two
    // wins.
    WriteProfileInt(kPrint, QStringLiteral("UseDrafts"), 0);
    WriteProfileInt(kPrint, QStringLiteral("UseDraftsSubjects"), 1);
    // One old number becomes two settings: 12 gives BatchPrint 1 and BatchCount 12.
    WriteProfileInt(kPrint, QStringLiteral("Batch"), 12);
    WriteProfileString(kPrint, QStringLiteral("FilenamePath"), QStringLiteral("C:\\Out"));
    WriteProfileString(kPrint, QStringLiteral("FilenamePathPDF"), QStringLiteral("C:\\Pdf"));
    CPrint read;
    read.Load();
    EXPECT_FALSE(read.UseDraftsSubjects) << "the older switch rules";
    EXPECT_EQ(read.BatchPrint, 1);
    EXPECT_EQ(read.BatchCount, 12);
    EXPECT_EQ(read.FilenamePathBitmap, QStringLiteral("C:\\Out"));
    EXPECT_EQ(read.FilenamePathPDF, QStringLiteral("C:\\Pdf"));
    // Differs on purpose from what the old switch gave. Were UseDrafts still stored after the
    // save, the next Load would turn this back to false.
    read.UseDraftsFolders = true;
    read.Save();
    // The last two names were not written in this test; they are listed because Save must not
    // create them either.
    for (const char* gone : {"UseDrafts", "Batch", "FilenamePath", "IcmProfile", "BitmapQuality"}) {
        SCOPED_TRACE(gone);
        EXPECT_FALSE(HasValue(kPrint, QLatin1String(gone)));
    }
    CPrint again;
    again.Load();
    EXPECT_FALSE(again.UseDraftsSubjects);
    EXPECT_TRUE(again.UseDraftsFolders) << "read per kind once the older switch is gone";
    EXPECT_EQ(again.BatchPrint, 1);
    EXPECT_EQ(again.BatchCount, 12);
    // The old folder was saved under this kind's own name, so it outlives the value it came from.
    EXPECT_EQ(again.FilenamePathQWZ, QStringLiteral("C:\\Out"));
}

TEST_F(PrintSettingsStore, EveryStoredValueSurvivesASaveAndALoad)
{
    // The numbers set below have to lie inside the ranges Load accepts. One outside would load as
    // its default and look like a value lost in storage.
    CPrint& print = GetPrintSettings();
    print.ToScript = PrintToBitmaps;
    print.PickBestSize = 2;
    print.UseCustomSizesOnly = true;
    print.SendSeparatePages = true;
    print.Align = 9;
    print.CutMarksOn = false;
    print.BitmapDPI = 200;
    print.BitmapFormat = BitmapTiff;
    print.BitmapRotate = 1;
    print.ToFile = 1;
    print.ToFileRerender = true;
    print.ToFileCopies = true;
    print.FilenameUse = FilenameName;
    print.FilenamePathPrinter = QStringLiteral("p");
    print.FilenamePathQWZ = QStringLiteral("q");
    print.FilenamePathBitmap = QStringLiteral("b");
    print.FilenamePathPDF = QStringLiteral("f");
    print.FilenamePre = QStringLiteral("pre");
    print.FilenamePost = QStringLiteral("post");
    print.FilenameExt = QStringLiteral("tif");
    print.FilenameNextNo = 41;
    print.Mirror = true;
    print.BackprintText = QStringLiteral("@jobname");
    print.LUT = QStringLiteral("warm");
    print.Sharpen = CSharpenValues{true, 5, 80};
    print.What = 2;
    print.IgnoreUnmatched = true;
    print.UnprintedOnly = false;
    print.IncludeHeld = true;
    print.Headers = 2;
    print.PrintDPI = 600;
    print.UseDraftsSubjects = true;
    print.UseDraftsFamilies = true;
    print.UseDraftsFolders = true;
    print.UseDraftsDefault = true;
    print.UseDraftsSheets = true;
    print.BatchPrintSheets = 2;
    print.BatchPrint = 3;
    print.BatchCount = 7;
    print.BatchPrintPreak = 4;
    print.SetPrintPreak = 1;
    print.PDF_DPI = 150;
    print.PDF_References = false;
    print.PrintCutter = true;
    print.OrderItemStripInclude = true;
    print.OrderItemStripOrder = true;
    print.OrderItemStrip = QStringLiteral("strip");
    print.OrderHeaderInclude = true;
    print.OrderHeaderOrder = true;
    print.OrderHeader = QStringLiteral("header");
    print.BitmapQuality = 4;
    print.Save();
    CPrint read;
    read.Load();
    // The field was set to 4 before saving, so 2 shows that Load found nothing stored for it.
    EXPECT_EQ(read.BitmapQuality, 2) << "never written";
    read.BitmapQuality = 4;
    // Collects the text fields in a fixed order so that one comparison covers them. A newly stored
    // field needs a value above and a place in this list or the next, or the test says nothing
    // about it.
    const auto texts = [](const CPrint& p) {
        return QStringList{p.FilenamePathPrinter, p.FilenamePathQWZ, p.FilenamePathBitmap, p.FilenamePathPDF,
                           p.FilenamePre, p.FilenamePost, p.FilenameExt, p.BackprintText, p.LUT, p.OrderItemStrip,
                           p.OrderHeader};
    };
    // Switches are listed as 0 or 1 beside the numbers; the lists are compared by position, so a
    // difference points to the field at that place.
    const auto numbers = [](const CPrint& p) {
        return QList<int>{p.ToScript, p.PickBestSize, p.UseCustomSizesOnly, p.SendSeparatePages, p.Align, p.CutMarksOn,
                          p.BitmapDPI, p.BitmapFormat, p.BitmapRotate, p.ToFile, p.ToFileRerender, p.ToFileCopies,
                          p.FilenameUse, p.FilenameNextNo, p.Mirror, p.Sharpen.on, p.Sharpen.kernel,
                          p.Sharpen.strength, p.What, p.IgnoreUnmatched, p.UnprintedOnly, p.IncludeHeld, p.Headers,
                          p.PrintDPI, p.UseDraftsSubjects, p.UseDraftsFamilies, p.UseDraftsFolders,
                          p.UseDraftsDefault, p.UseDraftsSheets, p.BatchPrintSheets, p.BatchPrint, p.BatchCount,
                          p.BatchPrintPreak, p.SetPrintPreak, p.PDF_DPI, p.PDF_References, p.PrintCutter,
                          p.OrderItemStripInclude, p.OrderItemStripOrder, p.OrderHeaderInclude, p.OrderHeaderOrder};
    };
    EXPECT_EQ(texts(read), texts(print));
    EXPECT_EQ(numbers(read), numbers(print));
    // Had the values above equalled the defaults, a Save that stored nothing would pass the
    // comparisons. One difference satisfies this check, so a field added later needs a value other
    // than its default.
    EXPECT_NE(numbers(read), numbers(CPrint())) << "the values differ from the defaults";
}

TEST_F(PrintSettingsStore, ThePrintersSettingsBlockSurvivesByteForByteAndAnEmptyProfileIsDeleted)
{
    QPrinter printer;
    // 203.2 x 254.0 millimetres are 8 x 10 inches.
    printer.setPageSize(QPageSize(QSizeF(203.2, 254.0), QPageSize::Millimeter));
    printer.setCopyCount(3);
    const QByteArray block = SerializePrinterSettings(printer);
    ASSERT_TRUE(block.startsWith("OQDM"));
    PrinterSelection selection(QStringLiteral("Lab printer"));
    selection.SetDevMode(block);
    selection.SetIcmProfile(QStringLiteral("lab.icc"));
    // The selection is a separate object until it is handed over here; Save then writes it as part
    // of the settings.
    GetPrintSettings().SetPrinter(selection);
    GetPrintSettings().Save();
    const RegistryKey key(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Print\\Printer"));
    // Read straight from the registry, so a change made by Save cannot be hidden by an opposite
    // one in Load.
    EXPECT_EQ(key.readBinary(QStringLiteral("DevMode")), block);
    CPrint read;
    read.Load();
    EXPECT_EQ(read.Printer().Name(), QStringLiteral("Lab printer"));
    ASSERT_TRUE(read.Printer().HasDevMode());
    EXPECT_EQ(read.Printer().DevMode(), block);
    QPrinter applied;
    // The loaded bytes are applied to a second printer, which shows that they still carry the
    // copies and the paper size.
    ASSERT_TRUE(ApplyPrinterSettings(read.Printer().DevMode(), &applied));
    EXPECT_EQ(applied.copyCount(), 3);
    EXPECT_NEAR(applied.pageLayout().pageSize().size(QPageSize::Millimeter).width(), 203.2, 0.1);
    // One byte less is enough for the block to be refused.
    EXPECT_FALSE(ApplyPrinterSettings(block.left(block.size() - 1), &applied)) << "a cut block is not ours";

    // An empty profile and a cleared block are removed from the store on Save instead of being
    // written as empty values. The edits must reach the selection inside read, since it is read
    // that saves.
    read.Printer().SetIcmProfile(QString());
    read.Printer().ClearDevMode();
    read.Save();
    EXPECT_FALSE(HasValue(QStringLiteral("Print\\Printer"), QStringLiteral("ICMProfile")));
    EXPECT_FALSE(HasValue(QStringLiteral("Print\\Printer"), QStringLiteral("DevMode")));
}

TEST_F(PrintSettingsStore, TheChosenPluginIsKeptByItsClassIdText)
{
    const CLSID clsid = MakeGuid("{AFCFAA8E-0F49-48A4-BF58-BA754B7423BD}");
    GetPrintSettings().SetPluginInfo(RastrelPluginInfo(clsid));
    GetPrintSettings().Save();
    // The class id is stored as text with its braces, and the same form has to come back as an
    // equal id.
    EXPECT_EQ(GetProfileString(QStringLiteral("Print\\Rastrel"), QStringLiteral("Current")),
              QStringLiteral("{AFCFAA8E-0F49-48A4-BF58-BA754B7423BD}"));
    CPrint read;
    read.Load();
    EXPECT_TRUE(read.PluginInfo().IsValid());
    EXPECT_EQ(read.PluginInfo().Clsid(), clsid);
    // Plain words, an id without its opening brace and an empty text must each fail to name a
    // plugin.
    for (const char* bad : {"not a class", "AFCFAA8E-0F49-48A4-BF58-BA754B7423BD}", ""}) {
        SCOPED_TRACE(bad);
        WriteProfileString(QStringLiteral("Print\\Rastrel"), QStringLiteral("Current"), QLatin1String(bad));
        // The object still holds the valid plugin on the first pass, so Load has to drop it and
        // not just skip the bad text.
        read.Load();
        EXPECT_FALSE(read.PluginInfo().IsValid());
    }
    // The loop leaves an empty text stored; saving without a valid plugin deletes the value
    // itself.
    read.Save();
    EXPECT_FALSE(HasValue(QStringLiteral("Print\\Rastrel"), QStringLiteral("Current")));
}

TEST_F(PrintSettingsStore, TheOutputFolderFollowsTheTargetKind)
{
    CPrint& print = GetPrintSettings();
    // The plugin target is left out because it has no folder of its own; it is tried separately
    // below.
    const int kinds[] = {PrintToPrinter, PrintToScript, PrintToBitmaps, PrintToPdf};
    for (int kind : kinds) {
        print.ToScript = kind;
        print.SetFilenamePath(QStringLiteral("folder%1").arg(kind));
    }
    // With the plugin as target the setter changes nothing and the getter returns an empty text.
    // The loop after it would find "ignored" if the text had landed in another kind's folder.
    print.ToScript = PrintToPlugin;
    print.SetFilenamePath(QStringLiteral("ignored"));
    EXPECT_EQ(print.GetFilenamePath(), QString());
    for (int kind : kinds) {
        print.ToScript = kind;
        EXPECT_EQ(print.GetFilenamePath(), QStringLiteral("folder%1").arg(kind));
    }
    // The getter and the field must agree: PDF is kind 4, so its folder is "folder4".
    EXPECT_EQ(print.FilenamePathPDF, QStringLiteral("folder4"));
}

} // namespace
