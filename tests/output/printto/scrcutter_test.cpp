// The SCR cutter: batch numbers, the batch file's lines (a golden file), the header page, the
// barcode strip, the header text and the set-up checks.
#include "output/printto/scrcutter.h"

#include "core/controls/bitmapdc.h"
#include "output/printing/print.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdibitmap.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("Print\\Cutter\\SCR");

// Answers "name" and "class" of an item; "name" holds a comma and a tab, "class" a line end.
class ItemSource : public CInfoSource {
public:
    bool FindField(const QString*, const QString& name, int, VARIANT* value, int) override
    {
        if (name == QLatin1String("name"))
            SetVariantText(value, QStringLiteral("Smith, Anna\tB"));
        else if (name == QLatin1String("class"))
            SetVariantText(value, QStringLiteral("3\r\nA"));
        else
            return false;
        return true;
    }
};

class ScrCutter : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Print"));
        folder = testenv::NewFolder(QStringLiteral("cutter"));
        WriteProfileString(kSection, QStringLiteral("Path"), folder);
        WriteProfileString(kSection, QStringLiteral("Lines"), QStringLiteral("@name\t@class\t\"a\tb\"\t"));
        CSCRCutter::LoadSettings();
    }
    QString ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QStringLiteral("(missing)");
    }
    QString folder;
};

TEST_F(ScrCutter, BatchNumbersRunFromNextAndWrapWithinTheRangeAndAreSavedWithEachBatch)
{
    WriteProfileInt(kSection, QStringLiteral("Batch From"), 32767);
    WriteProfileInt(kSection, QStringLiteral("Batch To"), 32769);
    WriteProfileInt(kSection, QStringLiteral("Batch Next"), 32769);
    CSCRCutter::LoadSettings();
    CSCRCutter cutter;
    ASSERT_TRUE(cutter.StartBatch(QString(), true));
    EXPECT_EQ(cutter.Batch(), 32769);
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Batch Next"), 0), 32767u) << "stored at once";
    ASSERT_TRUE(cutter.EndBatch(true));
    ASSERT_TRUE(cutter.StartBatch(QString(), true));
    EXPECT_EQ(cutter.Batch(), 32767);
    EXPECT_EQ(CSCRCutter::SharedSettings().batchNext, 32768);
}

TEST_F(ScrCutter, TheBatchFileHasALinePerPageAfterTheHeaderPage)
{
    WriteProfileInt(kSection, QStringLiteral("Batch Next"), 40000);
    CSCRCutter::LoadSettings();
    EXPECT_EQ(CSCRCutter::SharedSettings().lines,
              (QStringList{"@name", "@class", "\"a\tb\"", ""})) << "a quoted tab stays in its line";
    CSCRCutter cutter;
    ASSERT_TRUE(cutter.StartBatch(QString(), false));
    ItemSource item;
    ASSERT_TRUE(cutter.WritePage(QString(), 3.5, 1)) << "the header page";
    ASSERT_TRUE(cutter.BeginItem(&item));
    ASSERT_TRUE(cutter.WritePage(QString(), 7.98, 2));
    ASSERT_TRUE(cutter.WritePage(QString(), 10.125, 1));
    ASSERT_TRUE(cutter.BeginItem(nullptr));
    ASSERT_TRUE(cutter.WritePage(QString(), 5, 1));
    EXPECT_EQ(cutter.GetItemText(), QStringLiteral("2\t\t\t\"a_b\"\t"));
    ASSERT_TRUE(cutter.EndBatch(true));
    EXPECT_EQ(ReadFile(folder + "/40000.TXT"), QStringLiteral("1,1,798,0,1,0,0,0,0,0,0,2,Smith_ Anna_B,3A,\"a_b\",\r\n"
                                                              "2,1,1013,0,1,0,0,0,0,0,0,1,,,,\r\n"
                                                              "3,2,500,0,1,0,0,0,0,0,0,1,,,\"a_b\",\r\n"));
}

TEST_F(ScrCutter, ABatchThatFailsLeavesNoFile)
{
    WriteProfileInt(kSection, QStringLiteral("Batch Next"), 33000);
    CSCRCutter::LoadSettings();
    CSCRCutter cutter;
    ASSERT_TRUE(cutter.StartBatch(QString(), false));
    cutter.WritePage(QString(), 1, 1);
    cutter.WritePage(QString(), 1, 1);
    EXPECT_FALSE(cutter.EndBatch(false));
    EXPECT_FALSE(QFile::exists(folder + "/33000.TXT"));
}

TEST_F(ScrCutter, TheHeaderTextNamesTheNextBatchAndEscapesThePath)
{
    WriteProfileString(kSection, QStringLiteral("Path"), QStringLiteral("C:\\a=b|c"));
    WriteProfileInt(kSection, QStringLiteral("Batch Next"), 32800);
    WriteProfileInt(kSection, QStringLiteral("Other Side"), 1);
    WriteProfileString(kSection, QStringLiteral("Header Width"), QStringLiteral("5.1234567"));
    CSCRCutter::LoadSettings();
    CSCRCutter cutter;
    EXPECT_EQ(cutter.GetHeaderText(), QStringLiteral("other-side=1|header-width=5.1234567|path=C:\\a&equals;b&upright;c|batch=32800"));
    EXPECT_EQ(cutter.GetName(), QStringLiteral("SCR"));
    EXPECT_FLOAT_EQ(cutter.GetMargin(), 0.05f);
    EXPECT_TRUE(cutter.IsOtherSide());
}

TEST_F(ScrCutter, TheHeaderPageShowsItsBatch)
{
    ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
    WriteProfileInt(kSection, QStringLiteral("Batch Next"), 32900);
    CSCRCutter::LoadSettings();
    CSCRCutter cutter;
    ASSERT_TRUE(cutter.StartBatch(QString(), true));
    CPage* header = cutter.CreateHeaderPage(0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetDescription(), QStringLiteral("Cutter batch 32900"));
    EXPECT_EQ(header->GetPageSize(), (DesignSize{zorImage::Inches, 5.0, 3.5, 0.0}));
    EXPECT_TRUE(header->GetImage(2));
    const CPage::CacheKey key = header->GetCacheKey();
    EXPECT_EQ(cutter.CreateHeaderPage(8)->GetCacheKey(), key) << "the key is the batch's";
    EXPECT_EQ(cutter.CreateHeaderPage(8)->GetPageSize().width, 8.0);
    EXPECT_TRUE(header != nullptr);
}

// Which of the 32 cells of a strip are black: '#' black, '.' empty, sampled inside each cell of
// the 5-pixel cells beside the page (10, 50)-(190, 150).
QString ReadStrip(const QImage& image, int position)
{
    QString bits;
    for (int i = 0; i < 32; ++i) {
        const int along = 100 - 80 + i * 5 + 2;
        const QPoint at = position == CutterBottom ? QPoint(along, 152) : QPoint(7, along);
        bits += qRed(image.pixel(at)) < 128 ? QLatin1Char('#') : QLatin1Char('.');
    }
    return bits;
}

TEST_F(ScrCutter, TheStripEncodesThePageNumberOrOnTheHeaderPageTheBatch)
{
    WriteProfileInt(kSection, QStringLiteral("Batch Next"), 40000);
    CSCRCutter::LoadSettings();
    CSCRCutter cutter;
    ASSERT_TRUE(cutter.StartBatch(QString(), true));
    // A page of 1.8 x 1 inches at 100 dpi: cells of 5 pixels.
    const RECT page{10, 50, 190, 150};
    struct Case {
        const char* name;
        int writes;
        int position;
        const char* strip;
    };
    // Start pattern, the 16 bits (40000 = 1001110001000000, 5 = 0000000000000101; 0 is black), end.
    const Case cases[] = {
        {"the header page on the bottom edge", 1, CutterBottom, "#.#.#.#." ".##...###.######" ".#.#.#.#"},
        {"page 5 on the left edge", 6, CutterLeft, "#.#.#.#." "#############.#." ".#.#.#.#"},
    };
    int written = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (written < c.writes) {
            ASSERT_TRUE(cutter.WritePage(QString(), 1, 1));
            ++written;
        }
        CBitmapDC dc;
        dc.SetBackground(RGB(255, 255, 255));
        ASSERT_TRUE(dc.CreateForDisplay(100, 100, 200, 200));
        cutter.DrawMarks(dc.GetSafeHdc(), page, 1.8, 1.0, c.position);
        GdiBitmap bitmap;
        dc.Finish(&bitmap);
        EXPECT_EQ(ReadStrip(bitmap.ToImage(), c.position), QLatin1String(c.strip));
    }
}

TEST(ScrCutterSetup, TheNumbersAreCheckedInOrder)
{
    struct Case {
        unsigned from, to, next;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {100, 40000, 200, "Batch number 'from' must be >= 32767", "from"},
        {32767, 70000, 40000, "Batch number 'to' must be <= 65530", "to"},
        {40000, 33000, 35000, "Batch number 'from' must be < 'to'", "from"},
        {32767, 40000, 50000, "'next' batch number be between 'from' - 'to' range", "next"},
        {32767, 40000, 32767, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CSCRCutter::SetupCheck check = CSCRCutter::CheckSetup(c.from, c.to, c.next);
        EXPECT_EQ(check.message, QLatin1String(c.message));
        EXPECT_EQ(check.focus, QLatin1String(c.focus));
    }
}

} // namespace
