// The text measurement shared by the name images: the text quality flag, the em square's
// fallback, character advances, the 7200-per-inch mapping and the graphics-mode guard.
#include "imagelib/textmeasure.h"

#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "tests/zorimage/compositetestutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using zitest::Canvas;

namespace {

// Compares the text helpers with plain GDI calls. The quality test writes and clears the registry
// key named here and runs each case in a child process, because the flag is kept for the life of a
// process. The other tests change the device context of a small canvas and check a helper's result
// against text extents, device coordinates or the world transform. Helpers that alter the context
// are also checked for putting it back.
const QString kFlagsKey = QStringLiteral("SOFTWARE\\Quorbis\\ImageFlags");

// Runs in a fresh process: the flag is read once per process.
int QualityWith(const std::function<void(RegistryKey&)>& set)
{
    // Removes what an earlier run may have left, so the case with no value really starts without
    // one.
    RegDeleteTree(HKEY_LOCAL_MACHINE, kFlagsKey);
    {
        RegistryKey key(HKEY_LOCAL_MACHINE, kFlagsKey, RegistryKey::Mode::Create);
        // The result becomes the process exit code, and 100 matches no case, so a key that cannot
        // be created fails the test.
        if (!key.isValid())
            return 100;
        set(key);
    }
    // The first call reads the flag and settles it for this process.
    const int first = imagelib::MakeLogFont(FONTDESC{}).lfQuality;
    // A change while the process runs is not seen.
    {
        RegistryKey key(HKEY_LOCAL_MACHINE, kFlagsKey, RegistryKey::Mode::Open);
        // Writes the opposite of what was seen: a quality of 4 came from a 1, so 0 is written, and
        // otherwise 1. A second read of the registry would then give another quality.
        key.writeDword(QStringLiteral("AntialiasedTextQuality"), first == 4 ? 0 : 1);
    }
    const int second = imagelib::MakeLogFont(FONTDESC{}).lfQuality;
    RegDeleteTree(HKEY_LOCAL_MACHINE, kFlagsKey);
    // A steady quality is returned as it is. A changed one comes back as 50 plus the new value,
    // such as 53 after 4 turned into 3, which no case expects.
    return first == second ? first : 50 + second;
}

TEST(TextMeasure, AntialiasedTextQualityIsReadOncePerProcess)
{
    struct Case {
        const char* name;
        std::function<void(RegistryKey&)> set;
        int quality;
    } cases[] = {
        {"a DWORD of 1", [](RegistryKey& k) { k.writeDword(QStringLiteral("AntialiasedTextQuality"), 1); }, 4},
        {"a DWORD of 0", [](RegistryKey& k) { k.writeDword(QStringLiteral("AntialiasedTextQuality"), 0); }, 3},
        {"a string", [](RegistryKey& k) { k.writeString(QStringLiteral("AntialiasedTextQuality"), QStringLiteral("1")); }, 3},
        {"no value", [](RegistryKey&) {}, 3},
    };
    // In this style the child runs the test program afresh instead of going on from a fork, so it
    // does not inherit a flag this process has already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(std::exit(QualityWith(c.set)), testing::ExitedWithCode(c.quality), "");
    }
    // Clears the key also when a child ended before its own cleanup.
    RegDeleteTree(HKEY_LOCAL_MACHINE, kFlagsKey);
}

TEST(TextMeasure, GetEmSquareFallsBackTo128)
{
    LOGFONTW font{};
    const char16_t face[] = u"Liberation Serif";
    // The size of the array counts the terminating zero, so the name is copied complete with its
    // end.
    std::memcpy(font.lfFaceName, face, sizeof face);
    EXPECT_EQ(imagelib::GetEmSquare(nullptr, font), 128) << "no device to ask";
    Canvas canvas(4, 4);
    // With a device to ask, the answer is the number of design units per em of this face.
    EXPECT_EQ(imagelib::GetEmSquare(canvas.dc, font), 2048);
}

TEST(TextMeasure, MeasureCharAdvances)
{
    Canvas canvas(4, 4);
    LOGFONTW log{};
    const char16_t face[] = u"Liberation Serif";
    std::memcpy(log.lfFaceName, face, sizeof face);
    const int em = imagelib::GetEmSquare(canvas.dc, log);
    // A negative height sets the em height and not the cell height. One pixel is then one design
    // unit, and an extent divided by em is a width in ems.
    log.lfHeight = -em;
    HFONT font = CreateFontIndirectW(&log);
    HGDIOBJ old = SelectObject(canvas.dc, font);
    struct Case {
        const char* text;
    } cases[] = {{"W"}, {"Wil"}, {"a b, c."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        // Nine entries are more than the longest text needs, so the helper has to replace the
        // contents and not append or keep old ones.
        std::vector<float> advances{9, 9, 9, 9, 9, 9, 9, 9, 9};
        const float sum = imagelib::MeasureCharAdvances(canvas.dc, em, text, &advances);
        ASSERT_EQ(advances.size(), size_t(text.size()));
        float total = 0;
        for (size_t i = 0; i < advances.size(); ++i) {
            SIZE one{};
            GetTextExtentPoint32W(canvas.dc, reinterpret_cast<const WCHAR*>(text.utf16()) + i, 1, &one);
            // Allows two design units of rounding, which is about 0.001 em when the em is 2048.
            EXPECT_NEAR(advances[i], float(one.cx) / float(em), 2.0f / float(em)) << i;
            total += advances[i];
        }
        EXPECT_FLOAT_EQ(sum, total);
        SIZE whole{};
        GetTextExtentPoint32W(canvas.dc, reinterpret_cast<const WCHAR*>(text.utf16()), text.size(), &whole);
        EXPECT_NEAR(sum, float(whole.cx) / float(em), 0.001f) << "per em of the font's design";
    }
    // Old entries must go even when there is nothing to measure.
    std::vector<float> advances{1, 2};
    EXPECT_EQ(imagelib::MeasureCharAdvances(canvas.dc, em, QString(), &advances), 0.0f);
    EXPECT_TRUE(advances.empty());
    // The font has to leave the context before it can be deleted.
    SelectObject(canvas.dc, old);
    DeleteObject(font);
}

TEST(TextMeasure, SetPointMappingKeepsPlacesOnTheDevice)
{
    // At 300 dpi a pixel is 7200 / 300 = 24 new units, so left 30 becomes 720 and origin 100
    // becomes 2400. When two old units make a pixel, each is worth 12, so the same numbers become
    // 360 and 1200.
    struct Case {
        const char* name;
        bool scaled; // the device context already maps 2 logical units onto 1 pixel
        POINT origin;
        RECT rect, expectedRect;
        POINT expectedOrigin;
    } cases[] = {
        {"text mapping at 300 dpi", false, {100, 50}, {30, 60, 330, 360}, {720, 1440, 7920, 8640}, {2400, 1200}},
        {"two units a pixel", true, {100, 50}, {30, 60, 330, 360}, {360, 720, 3960, 4320}, {1200, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(8, 8);
        if (c.scaled) {
            // The extents below have an effect in this mode but not in the text mode, so the mode
            // is set first.
            SetMapMode(canvas.dc, MM_ANISOTROPIC);
            SetWindowExtEx(canvas.dc, 2, 2, nullptr);
            SetViewportExtEx(canvas.dc, 1, 1, nullptr);
        }
        SetWindowOrgEx(canvas.dc, c.origin.x, c.origin.y, nullptr);
        POINT before[2] = {{c.rect.left, c.rect.top}, {c.rect.right, c.rect.bottom}};
        // Keeps the device places of both corners under the old mapping. The converted corners
        // must land on the same pixels under the new one.
        LPtoDP(canvas.dc, before, 2);
        const int mode = GetMapMode(canvas.dc);
        RECT rect = c.rect;
        // Rewrites the rectangle in place and returns the old mapping, which RestorePointMapping
        // needs later.
        const imagelib::PointMapping saved = imagelib::SetPointMapping(canvas.dc, 300, 300, &rect);
        EXPECT_EQ(saved.mode, mode);
        EXPECT_EQ(saved.windowOrigin.x, c.origin.x);
        EXPECT_EQ(saved.windowExtent.cx, c.scaled ? 2 : 1);
        EXPECT_EQ(GetMapMode(canvas.dc), MM_ANISOTROPIC);
        EXPECT_EQ(rect.left, c.expectedRect.left);
        EXPECT_EQ(rect.top, c.expectedRect.top);
        EXPECT_EQ(rect.right, c.expectedRect.right);
        EXPECT_EQ(rect.bottom, c.expectedRect.bottom);
        POINT origin{};
        GetWindowOrgEx(canvas.dc, &origin);
        EXPECT_EQ(origin.x, c.expectedOrigin.x);
        EXPECT_EQ(origin.y, c.expectedOrigin.y);
        POINT after[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        LPtoDP(canvas.dc, after, 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(after[i].x, before[i].x) << i;
            EXPECT_EQ(after[i].y, before[i].y) << i;
        }
        imagelib::RestorePointMapping(canvas.dc, saved);
        EXPECT_EQ(GetMapMode(canvas.dc), mode);
        GetWindowOrgEx(canvas.dc, &origin);
        EXPECT_EQ(origin.x, c.origin.x);
        // The original coordinates must lead to the original pixel again, which shows that origin
        // and extents work together after the restore.
        POINT back{c.rect.left, c.rect.top};
        LPtoDP(canvas.dc, &back, 1);
        EXPECT_EQ(back.x, before[0].x);
    }
}

TEST(TextMeasure, GraphicsModeGuardSuspendsAnAdvancedTransform)
{
    Canvas canvas(8, 8);
    SetGraphicsMode(canvas.dc, GM_ADVANCED);
    // Maps x, y to 10 - 3y, 20 + 2x. The four nonzero numbers all differ, so fields that come back
    // swapped are noticed. A world transform can be set in the advanced mode only, so the mode is
    // switched first.
    const XFORM turned{0, 2, -3, 0, 10, 20};
    SetWorldTransform(canvas.dc, &turned);
    {
        imagelib::GraphicsModeGuard guard(canvas.dc);
        XFORM now{};
        GetWorldTransform(canvas.dc, &now);
        EXPECT_EQ(now.eM11, 1);
        EXPECT_EQ(now.eM12, 0);
        EXPECT_EQ(now.eDx, 0);
        // SetGraphicsMode returns the previous mode, so setting the expected mode again reads it
        // without changing it.
        EXPECT_EQ(SetGraphicsMode(canvas.dc, GM_COMPATIBLE), GM_COMPATIBLE);
    }
    EXPECT_EQ(SetGraphicsMode(canvas.dc, GM_ADVANCED), GM_ADVANCED) << "the advanced mode is back";
    XFORM back{};
    GetWorldTransform(canvas.dc, &back);
    EXPECT_EQ(back.eM12, 2);
    EXPECT_EQ(back.eM21, -3);
    EXPECT_EQ(back.eDx, 10);
    EXPECT_EQ(back.eDy, 20);
    // In the compatible mode the guard changes nothing.
    Canvas plain(8, 8);
    {
        imagelib::GraphicsModeGuard guard(plain.dc);
        EXPECT_EQ(SetGraphicsMode(plain.dc, GM_COMPATIBLE), GM_COMPATIBLE);
    }
    EXPECT_EQ(SetGraphicsMode(plain.dc, GM_COMPATIBLE), GM_COMPATIBLE);
}

} // namespace
