// Page contexts: the paper-pick table, custom-size caps and the driver's cut directions, on pure
// paper lists and on the private spooler's queue.
#include "design/cutmarks.h"
#include "output/printing/devmode.h"
#include "output/printing/pgcontext.h"
#include "output/printing/print.h"
#include "output/printing/printerescape.h"
#include "output/printing/printersettings.h"
#include "platform/gdi/gdi.h"
#include "tests/output/printing/testspooler.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Checks how a requested page size turns into a paper, an orientation and the driver's mode
// fields. The first tests run on paper lists and device limits built here, with no printer. The
// others open a context on the test spooler's queue, call SetupPage and read the result back from
// Mode(), Printer() or the returned DC, so Open has to succeed before a page is set up.
// REQUIRE_TEST_SPOOLER stands first in those that use the queue and ends the test when there is
// none. The closing tests follow a printer's settings block from bytes to fields and back.
PaperEntry Paper(float w, float h, int number)
{
    PaperEntry paper;
    paper.width = w;
    paper.height = h;
    paper.number = number;
    return paper;
}

// The cases below name a paper by its position here, so inserting or reordering entries changes
// the expected indices. The numbers lie above 256, where the queue's own papers start too. The
// areas are 24, 35 and 80 square inches, which makes the last one the largest.
const std::vector<PaperEntry> kPhotoPapers = {Paper(4, 6, 300), Paper(5, 7, 301), Paper(8, 10, 302)};

TEST(PaperPick, TheTableOfPagesAndPapers)
{
    struct Case {
        const char* name;
        std::vector<PaperEntry> papers;
        float w, h;
        bool customOnly;
        // -1 stands for no paper found; rotated is then left out of the comparison.
        int index;
        bool rotated;
    };
    // Numbers 1 and 9 lie below 256, so a custom-only search over this list has nothing to choose
    // from.
    const std::vector<PaperEntry> standard = {Paper(8.5f, 11, 1), Paper(8.27f, 11.69f, 9)};
    // For 4.5 x 6.5 the 4x6 is too narrow, while 5x7 and 8x10 both hold it, and 35 square inches
    // beat 80. In the last case 10x8 and 8x10 both cover 80 square inches and both hold a 7 x 7
    // page, so the height decides: 8 against 10 gives index 0.
    const Case cases[] = {
        {"4x6 on 4x6", kPhotoPapers, 4, 6, false, 0, false},
        {"6x4 on 4x6 turned", kPhotoPapers, 6, 4, false, 0, true},
        {"5x7 on 5x7", kPhotoPapers, 5, 7, false, 1, false},
        {"4.5x6.5 on the smallest that holds it", kPhotoPapers, 4.5f, 6.5f, false, 1, false},
        {"12x18 on the largest, upright", kPhotoPapers, 12, 18, false, 2, false},
        {"18x12 on the largest, turned", kPhotoPapers, 18, 12, false, 2, true},
        {"custom only without custom papers", standard, 4, 6, true, -1, false},
        {"custom only skips the standard ones", {Paper(4, 6, 1), Paper(8, 10, 260)}, 4, 6, true, 1, false},
        {"equal areas: the smaller height", {Paper(10, 8, 300), Paper(8, 10, 301)}, 7, 7, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PaperChoice choice = SearchPaperList(c.papers, c.w, c.h, c.customOnly, {});
        EXPECT_EQ(choice.index, c.index);
        if (choice.Valid()) {
            EXPECT_EQ(choice.rotated, c.rotated);
        }
    }
}

TEST(PaperPick, AnExcludedPairIsPassedOver)
{
    // An exclusion names a paper together with its turn. Leaving out {0, false} still lets the
    // search consider 4x6 turned, which is 4 inches high and so too low for a page 6 inches high.
    const PaperChoice choice = SearchPaperList(kPhotoPapers, 4, 6, false, {PaperChoice{0, false}});
    EXPECT_EQ(choice.index, 1) << "4x6 turned does not hold a 4x6 page; 5x7 is next";
    EXPECT_FALSE(choice.rotated);
}

TEST(CustomSize, SizesAreCappedAt129InchesAndTheDeviceMaximum)
{
    DeviceExtents wide;
    // Extents are in tenths of a millimetre, 254 to the inch, with the largest width and length
    // last. 32767 is the most a 16-bit field holds, so with this device the 129-inch cap decides:
    // 129 x 254 = 32766 fits, while 130 x 254 = 33020 would overflow.
    wide.tenths = {254, 254, 32767, 32767};
    DeviceExtents small;
    // 8 x 12 inches at most: 8 x 254 = 2032 and 12 x 254 = 3048.
    small.tenths = {254, 254, 2032, 3048};
    struct Case {
        const char* name;
        float w, l;
        const DeviceExtents* extents;
        int deviceWidth, deviceLength;
        bool fits;
    };
    // 11.25 x 254 = 2857.5 shows the rounding and becomes 2858. A width of 9 inches would be 2286
    // and is cut to 2032, while its length of 6 inches stays 1524.
    const Case cases[] = {
        {"4x6", 4, 6, &wide, 1016, 1524, true},
        {"rounded half up", 7.5f, 11.25f, &wide, 1905, 2858, true},
        {"130 inches is 129", 4, 130, &wide, 1016, 32766, false},
        {"the device maximum when smaller", 4, 130, &small, 1016, 3048, false},
        {"too wide for the device", 9, 6, &small, 2032, 1524, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int16_t w = 0, l = 0;
        // A false result still comes with usable sizes: the capped width and length are written as
        // well, so both are compared whether or not the page fits.
        EXPECT_EQ(CCustomSizerPgContext::ToDeviceSize(c.w, c.l, *c.extents, &w, &l), c.fits);
        EXPECT_EQ(w, c.deviceWidth);
        EXPECT_EQ(l, c.deviceLength);
    }
}

// A driver of this system on the test queue: it answers the handshake, and its cutter takes
// cuts of direction 1 only on portrait paper and of direction 2 never.
class CuttingDriver {
public:
    explicit CuttingDriver(QString printer)
    {
        // The handler stays installed after the constructor returns, so it holds its own copy of
        // the printer's name.
        SetPrinterEscapeHandler([printer](const QString& name, int escape, const QByteArray& in, QByteArray* out) {
            // Requests for other printers, other escapes or shorter than 20 bytes get 0. The
            // length is tested before the command is read from the first bytes.
            if (name != printer || escape != kPrinterEscape || in.size() < 20)
                return 0;
            // The command is the first four bytes, read as little-endian whatever the host's byte
            // order.
            const std::int32_t command = qFromLittleEndian<std::int32_t>(in.constData());
            if (command == EscapeIdentify) {
                const auto& signature = PrinterDriverSignature();
                // The handshake reply is the signature backwards: byte 0 is signature[15] and byte
                // 15 is signature[0]. In plain order it would not be the reply this test means to
                // give.
                out->resize(16);
                for (int i = 0; i < 16; ++i)
                    (*out)[i] = char(signature[std::size_t(15 - i)]);
                return 1;
            }
            if (command == EscapeCutterQuery) {
                // fill with a size also resizes, so the reply is sixteen zero bytes whatever the
                // array held before.
                out->fill('\0', 16);
                return 1;
            }
            return 0;
        });
    }
    // Takes the handler away even when a failed ASSERT leaves the test early, so later tests on
    // the same queue are not answered by it. It sets none instead of restoring an earlier one, so
    // two of these objects must not overlap.
    ~CuttingDriver() { SetPrinterEscapeHandler(nullptr); }
};

TEST(PgContextOnSpooler, ThePaperPickerTakesTheQueuesPapers)
{
    REQUIRE_TEST_SPOOLER(queue);
    CPaperPickerPgContext context{PageContextOptions{}};
    ASSERT_TRUE(context.Open(queue.printer, DevMode()));
    struct Case {
        float w, h;
        const char* key;
        QPageLayout::Orientation orientation;
    };
    const Case cases[] = {
        {4, 6, "4x6", QPageLayout::Portrait},
        {6, 4, "4x6", QPageLayout::Landscape},
        {8, 10, "8x10", QPageLayout::Portrait},
        {12, 18, "A4", QPageLayout::Portrait}, // nothing holds it: the largest paper, upright
    };
    // One open context serves the four pages in turn, so a paper or turn left over from the page
    // before would show up here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        HDC dc = context.SetupPage(c.w, c.h, 1, nullptr);
        ASSERT_NE(dc, nullptr);
        // A turned paper keeps its key: 6 x 4 is still "4x6", and just the orientation tells it
        // from the first case.
        EXPECT_EQ(context.Printer()->pageLayout().pageSize().key(), QLatin1String(c.key));
        EXPECT_EQ(context.Printer()->pageLayout().orientation(), c.orientation);
        // The DC has to agree with Qt's layout: its physical size is wider than high exactly when
        // the page is landscape.
        const bool wide = GetDeviceCaps(dc, PHYSICALWIDTH) > GetDeviceCaps(dc, PHYSICALHEIGHT);
        EXPECT_EQ(wide, c.orientation == QPageLayout::Landscape);
    }
}

TEST(PgContextOnSpooler, TheCustomSizerCutsThePaperToThePage)
{
    REQUIRE_TEST_SPOOLER(queue);
    CCustomSizerPgContext context{PageContextOptions{}};
    ASSERT_TRUE(context.Open(queue.printer, DevMode()));
    // 12 x 254 = 3048 and 18 x 254 = 4572. The paper sizes expected further down depend on these
    // two limits.
    const DeviceExtents extents = CCustomSizerPgContext::GetExtents(queue.printer);
    EXPECT_EQ(extents.tenths.maxWidth, 3048) << "the queue takes custom paper up to 12 x 18 inches";
    EXPECT_EQ(extents.tenths.maxLength, 4572);
    EXPECT_FALSE(extents.wide);
    ASSERT_TRUE(context.SetRun(7.5f, 11.25f, RunNone));
    // Both fit; the queue is longer than wide, so the shorter length wins: the paper turned.
    ASSERT_NE(context.SetupPage(7.5f, 11.25f, 1, nullptr), nullptr);
    // Upright the paper would be 1905 wide and 2858 long. Turned, its width of 2858 still fits
    // under 3048 and its length is just 1905, so the two sizes change places and the orientation
    // says landscape.
    EXPECT_EQ(context.Mode().dmPaperWidth, 2858);
    EXPECT_EQ(context.Mode().dmPaperLength, 1905);
    EXPECT_EQ(context.Mode().dmOrientation, DMORIENT_LANDSCAPE);
    // The mode fields describe the turned paper, while Qt's layout has the turn worked in and
    // gives the page's own 7.5 x 11.25.
    const QSizeF paper = context.Printer()->pageLayout().fullRect(QPageLayout::Inch).size();
    EXPECT_NEAR(paper.width(), 7.5, 0.01) << "the page as it is drawn";
    EXPECT_NEAR(paper.height(), 11.25, 0.01);

    // Larger than the device takes either way: capped, the turned paper with its shorter length.
    ASSERT_NE(context.SetupPage(20, 6, 1, nullptr), nullptr);
    // 20 inches are 5080, more than either limit. Turned, the 6 inches become the width of 1524
    // and the 5080 are cut to the 4572 of the longer side; SetupPage still returns a DC.
    EXPECT_EQ(context.Mode().dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(context.Mode().dmPaperWidth, 1524);
    EXPECT_EQ(context.Mode().dmPaperLength, 4572) << "20 inches capped at the 18-inch maximum";
}

TEST(PgContextOnSpooler, ADriverThatCannotCutAcrossGetsTheOtherOrientation)
{
    REQUIRE_TEST_SPOOLER(queue);
    // Declared before the context, so it is destroyed after it and the handler answers for the
    // context's whole life.
    CuttingDriver driver(queue.printer);
    CCustomSizerPgContext context{PageContextOptions{}};
    ASSERT_TRUE(context.Open(queue.printer, DevMode()));
    CutStrip piece;
    piece.direction = RunAcross;
    // The portrait paper 6 x 4 would be chosen (the shorter length); the driver takes no cuts
    // across, so the landscape size is asked for instead.
    ASSERT_NE(context.SetupPage(6, 4, 1, &piece), nullptr);
    // In landscape the 6 x 4 page has a paper width of 4 x 254 = 1016 and a length of 6 x 254 =
    // 1524.
    EXPECT_EQ(context.Mode().dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(context.Mode().dmPaperWidth, 1016);
    EXPECT_EQ(context.Mode().dmPaperLength, 1524);
    // The same context goes back to portrait once no strip is passed, so the driver's refusal is
    // not carried over to the next page.
    ASSERT_NE(context.SetupPage(6, 4, 1, nullptr), nullptr);
    EXPECT_EQ(context.Mode().dmOrientation, DMORIENT_PORTRAIT) << "without a run nothing is asked";
    EXPECT_EQ(context.Mode().dmPaperWidth, 1524);
}

TEST(PgContextOnSpooler, TheDefaultContextTurnsOnlyToSuitThePage)
{
    REQUIRE_TEST_SPOOLER(queue);
    CDefaultPgContext context{PageContextOptions{}};
    ASSERT_TRUE(context.Open(queue.printer, DevMode()));
    // The page is wider than high, which calls for the turn; the third argument arrives as
    // dmCopies.
    HDC dc = context.SetupPage(10, 8, 2, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(context.Mode().dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_GT(GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT));
    EXPECT_EQ(context.Mode().dmCopies, 2);
    // These two calls build on the mode the previous one left: landscape is kept for 11 x 8 and
    // given up for 8 x 10, so their order matters.
    dc = context.SetupPage(11, 8, 1, nullptr);
    EXPECT_EQ(context.Mode().dmOrientation, DMORIENT_LANDSCAPE) << "already wider than high: kept";
    dc = context.SetupPage(8, 10, 1, nullptr);
    EXPECT_EQ(context.Mode().dmOrientation, DMORIENT_PORTRAIT);
}

TEST(PgContextOnSpooler, TheStoredPrinterSettingsGiveTheFields)
{
    REQUIRE_TEST_SPOOLER(queue);
    QPrinter printer(QPrinterInfo::printerInfo(queue.printer), QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QSizeF(5, 7), QPageSize::Inch));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setCopyCount(2);
    // The settings go from Qt's printer into bytes and from those into mode fields. The size was
    // given in inches without a name and has to come back as the queue's own 5x7 paper.
    const DevMode mode = ReadDevMode(queue.printer, SerializePrinterSettings(printer));
    EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(mode.dmCopies, 2);
    ASSERT_TRUE(mode.Has(DM_PAPERSIZE));
    // Stays 0 when the queue has no such key, and then the check against 256 fails.
    int fiveBySeven = 0;
    for (const PaperEntry& paper : PrinterPapers(queue.printer))
        if (paper.key == QLatin1String("5x7"))
            fiveBySeven = paper.number;
    EXPECT_EQ(mode.dmPaperSize, fiveBySeven);
    EXPECT_GE(fiveBySeven, 256) << "the queue's own papers are numbered from 256";
    // A block that cannot be read counts as no block, and the whole mode falls back to the
    // printer's defaults.
    const DevMode none = ReadDevMode(queue.printer, QByteArray("not a block"));
    EXPECT_EQ(none, DefaultDevMode(queue.printer));
}

TEST(PgContextOnSpooler, AnUnknownPrinterCannotBeOpened)
{
    CDefaultPgContext context{PageContextOptions{}};
    EXPECT_FALSE(context.Open(QStringLiteral("NO_SUCH_PRINTER_36"), DevMode()));
    // A failed Open leaves no DC behind.
    EXPECT_EQ(context.Dc(), nullptr);
}

TEST(PgContextOnSpooler, PrinterSettingsAreUpdatedAndEditedIntoTheStoredBlock)
{
    REQUIRE_TEST_SPOOLER(queue);
    int fiveBySeven = 0, eightByTen = 0;
    for (const PaperEntry& paper : PrinterPapers(queue.printer)) {
        if (paper.key == QLatin1String("5x7"))
            fiveBySeven = paper.number;
        if (paper.key == QLatin1String("8x10"))
            eightByTen = paper.number;
    }
    // 0 means the key was not found. The test stops here, since the edits below would otherwise
    // ask for paper number 0.
    ASSERT_NE(fiveBySeven, 0);
    ASSERT_NE(eightByTen, 0);

    // No block yet: the driver's defaults become one.
    PrinterSelection selection(queue.printer);
    ASSERT_TRUE(selection.UpdateDevMode());
    ASSERT_TRUE(selection.HasDevMode());
    EXPECT_EQ(ReadDevMode(queue.printer, selection.DevMode()).dmPaperSize, DefaultDevMode(queue.printer).dmPaperSize);

    // Edited fields over the stored ones; what is not edited stays.
    DevMode edited;
    // dmFields tells which members count. In paperOnly below just the paper bit is set, so its
    // orientation and copies are not taken over.
    edited.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES;
    edited.dmPaperSize = std::int16_t(fiveBySeven);
    edited.dmOrientation = DMORIENT_LANDSCAPE;
    edited.dmCopies = 3;
    ASSERT_TRUE(selection.EditProperties(edited));
    DevMode stored = ReadDevMode(queue.printer, selection.DevMode());
    EXPECT_EQ(stored.dmPaperSize, fiveBySeven);
    EXPECT_EQ(stored.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(stored.dmCopies, 3);
    DevMode paperOnly;
    paperOnly.dmFields = DM_PAPERSIZE;
    paperOnly.dmPaperSize = std::int16_t(eightByTen);
    ASSERT_TRUE(selection.EditProperties(paperOnly));
    stored = ReadDevMode(queue.printer, selection.DevMode());
    EXPECT_EQ(stored.dmPaperSize, eightByTen);
    EXPECT_EQ(stored.dmOrientation, DMORIENT_LANDSCAPE) << "the orientation stored before stays";
    EXPECT_EQ(stored.dmCopies, 3);

    // Updating takes the stored block again, byte for byte.
    const QByteArray before = selection.DevMode();
    ASSERT_TRUE(selection.UpdateDevMode());
    EXPECT_EQ(selection.DevMode(), before);

    // A paper the printer does not have, or a printer that cannot be opened, stores nothing.
    DevMode unknown;
    unknown.dmFields = DM_PAPERSIZE;
    unknown.dmPaperSize = 9999;
    EXPECT_FALSE(selection.EditProperties(unknown));
    // A refused edit leaves the stored block as it was, down to the byte.
    EXPECT_EQ(selection.DevMode(), before);
    PrinterSelection missing(QStringLiteral("NO_SUCH_PRINTER_36"));
    EXPECT_FALSE(missing.UpdateDevMode());
    // These fields were accepted for the queue above, so it is the printer that makes the edit
    // fail here.
    EXPECT_FALSE(missing.EditProperties(edited));
    EXPECT_FALSE(missing.HasDevMode());
}

} // namespace
