// Text measurement utilities of the name images.
#include "imagelib/textmeasure.h"

#include "platform/registry/registry.h"

#include <atomic>
#include <cmath>

namespace imagelib {

namespace {
// Builds logical fonts, measures text in units of the em, and switches a device context to a
// 7200-per-inch mapping and back. GetEmSquare supplies an em for MeasureCharAdvances to divide by,
// and ScaleAdvances multiplies the advances by a point size, so one measurement serves several
// font sizes. SetPointMapping and GraphicsModeGuard change the caller's context and keep what is
// needed to undo it. The two archive functions must keep the same field order and widths.
constexpr BYTE kTrueTypeOnly = 7;

LONG MulDiv32(LONG a, LONG b, LONG c)
{
    if (c == 0)
        return -1;
    // The product is taken in 64 bits, so two large LONGs do not overflow before the division. 7 ×
    // 1 / 2 adds 1 and gives 8 / 2 = 4; -7 × 1 / 2 gives -8 / 2 = -4.
    const qint64 product = qint64(a) * b;
    // Rounded half away from zero, as MulDiv rounds.
    const qint64 half = (product < 0) != (c < 0) ? -std::llabs(c) / 2 : std::llabs(c) / 2;
    return LONG((product + half) / c);
}
} // namespace

BYTE TextQuality()
{
    static const BYTE quality = [] {
        RegistryKey key(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Quorbis\\ImageFlags"));
        if (!key.isValid())
            return NONANTIALIASED_QUALITY;
        DWORD type = REG_NONE;
        QByteArray data;
        if (RegQueryValueEx(key.handle(), QStringLiteral("AntialiasedTextQuality"), &type, &data) != ERROR_SUCCESS ||
            type != REG_DWORD || data.size() != 4)
            return NONANTIALIASED_QUALITY;
        DWORD value = 0;
        std::memcpy(&value, data.constData(), 4);
        return value ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY;
    }();
    return quality;
}

LOGFONTW MakeLogFont(const FONTDESC& description)
{
    LOGFONTW font{};
    font.lfWeight = LONG(description.sWeight);
    font.lfItalic = BYTE(description.fItalic & 0xFF);
    font.lfUnderline = BYTE(description.fUnderline & 0xFF);
    font.lfStrikeOut = BYTE(description.fStrikethrough & 0xFF);
    font.lfCharSet = BYTE(description.sCharset & 0xFF);
    font.lfOutPrecision = kTrueTypeOnly;
    font.lfClipPrecision = 0;
    font.lfQuality = TextQuality();
    if (description.lpstrName) {
        int i = 0;
        for (; i < LF_FACESIZE - 1 && description.lpstrName[i]; ++i)
            font.lfFaceName[i] = description.lpstrName[i];
        font.lfFaceName[i] = 0;
    }
    return font;
}

// CY counts ten-thousandths: an int64 of 82500 is 8.25 points.
float FontSizeInPoints(const CY& size) { return float(double(size.int64) / 10000.0); }

LONG ToHundredths(float points)
{
    const float product = points * 100.0f;
    return LONG(double(product) + 0.5);
}

int GetEmSquare(HDC dc, const LOGFONTW& font)
{
    // The drawing layer realises one face for a description, so its outline metrics answer the
    // em square the face was designed on.
    LOGFONTW probe = font;
    probe.lfHeight = 64;
    probe.lfWidth = 0;
    HFONT made = CreateFontIndirectW(&probe);
    if (!made)
        return 128;
    HGDIOBJ old = SelectObject(dc, made);
    OUTLINETEXTMETRICW metrics{};
    const UINT got = old ? GetOutlineTextMetricsW(dc, sizeof metrics, &metrics) : 0;
    // A font must leave the device context before it is deleted, so the previous one goes back
    // first.
    if (old)
        SelectObject(dc, old);
    DeleteObject(made);
    if (got && metrics.otmEMSquare)
        return int(metrics.otmEMSquare);
    return 128;
}

float MeasureCharAdvances(HDC dc, int em, const QString& text, std::vector<float>* advances)
{
    advances->clear();
    if (text.isEmpty())
        return 0;
    std::vector<INT> extents(size_t(text.size()));
    SIZE size{};
    GetTextExtentExPointW(dc, reinterpret_cast<const WCHAR*>(text.utf16()), text.size(), -1, nullptr, extents.data(),
                          &size);
    float sum = 0;
    INT before = 0;
    // Extents are running totals from the start of the text, so each advance is a difference: 10,
    // 25, 31 at em 100 give 0.10, 0.15, 0.06 and the sum 0.31. The values are per em provided the
    // selected font is em units high.
    for (INT extent : extents) {
        const float advance = float(extent - before) / float(em);
        advances->push_back(advance);
        sum += advance;
        before = extent;
    }
    return sum;
}

std::vector<LONG> ScaleAdvances(float size, const std::vector<float>& advances)
{
    std::vector<LONG> out;
    out.reserve(advances.size());
    // Each advance rounds by itself, so their total can differ from the rounded width: two of
    // 0.504 points give 50 + 50 = 100, while 1.008 points is 101.
    for (float a : advances)
        out.push_back(ToHundredths(a * size));
    return out;
}

POINT RotatePointTenths(POINT c, POINT p, int a)
{
    // With y growing downward a positive angle turns counterclockwise: (10, 0) about (0, 0) at 900
    // becomes (0, -10). Quarter turns stay in integers and need no rounding.
    switch (a) {
    case 0:
        return p;
    case 900:
        return POINT{c.x + (p.y - c.y), c.y - (p.x - c.x)};
    case 1800:
        return POINT{2 * c.x - p.x, 2 * c.y - p.y};
    case 2700:
        return POINT{c.x - (p.y - c.y), c.y + (p.x - c.x)};
    default:
        break;
    }
    const double theta = a * M_PI / 1800.0;
    const double x = (p.x - c.x) * std::cos(theta) + c.x + (p.y - c.y) * std::sin(theta);
    const double y = (p.y - c.y) * std::cos(theta) + c.y - (p.x - c.x) * std::sin(theta);
    return POINT{LONG(std::round(x)), LONG(std::round(y))};
}

PointMapping SetPointMapping(HDC dc, int resX, int resY, RECT* rect)
{
    PointMapping saved;
    GetWindowOrgEx(dc, &saved.windowOrigin);
    saved.mode = SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 7200, 7200, &saved.windowExtent);
    SetViewportExtEx(dc, resX, resY, &saved.viewportExtent);
    const SIZE& we = saved.windowExtent;
    const SIZE& ve = saved.viewportExtent;
    // Old logical units go to device units by ve / we, then to 1/7200 inch by 7200 / res: with
    // equal extents at 96 per inch, x = 96 becomes 7200. The saved origin passes through the same
    // conversion, so the drawing keeps its place.
    auto toX = [&](LONG x) { return MulDiv32(x, ve.cx * 7200, resX * we.cx); };
    auto toY = [&](LONG y) { return MulDiv32(y, ve.cy * 7200, we.cy * resY); };
    SetWindowOrgEx(dc, toX(saved.windowOrigin.x), toY(saved.windowOrigin.y), nullptr);
    if (rect)
        *rect = RECT{toX(rect->left), toY(rect->top), toX(rect->right), toY(rect->bottom)};
    return saved;
}

void RestorePointMapping(HDC dc, const PointMapping& saved)
{
    // The mode returns before the extents: a fixed mode such as MM_TEXT brings its own and ignores
    // the two calls, while MM_ANISOTROPIC takes its scale from them.
    SetMapMode(dc, saved.mode);
    SetViewportExtEx(dc, saved.viewportExtent.cx, saved.viewportExtent.cy, nullptr);
    SetWindowExtEx(dc, saved.windowExtent.cx, saved.windowExtent.cy, nullptr);
    SetWindowOrgEx(dc, saved.windowOrigin.x, saved.windowOrigin.y, nullptr);
}

GraphicsModeGuard::GraphicsModeGuard(HDC dc) : m_dc(dc), m_mode(SetGraphicsMode(dc, GM_ADVANCED))
{
    if (m_mode == GM_ADVANCED) {
        GetWorldTransform(dc, &m_transform);
        // GM_ADVANCED cannot be left while the world transform is not the identity, so it is saved
        // and reset first.
        ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
        SetGraphicsMode(dc, GM_COMPATIBLE);
    } else {
        SetGraphicsMode(dc, m_mode);
    }
}

void GraphicsModeGuard::Restore()
{
    if (m_restored)
        return;
    m_restored = true;
    if (m_mode == GM_ADVANCED) {
        SetGraphicsMode(m_dc, GM_ADVANCED);
        SetWorldTransform(m_dc, &m_transform);
    }
}

void WriteArchiveFontDesc(CZorArchive& archive, const FONTDESC& d)
{
    archive.WriteLong(32);
    archive.WriteLong(LONG(d.cySize.s.Lo));
    archive.WriteLong(d.cySize.s.Hi);
    archive.WriteWord(WORD(d.sWeight));
    archive.WriteWord(WORD(d.sCharset));
    archive.WriteLong(d.fItalic);
    archive.WriteLong(d.fUnderline);
    archive.WriteLong(d.fStrikethrough);
}

void ReadArchiveFontDesc(CZorArchive& archive, FONTDESC* d)
{
    // A record with another leading size is refused before d is touched; lpstrName is not set
    // here.
    if (archive.ReadLong() != 32)
        ZOR_THROW_FRAMEWORK_BADSCHEMA();
    d->cbSizeofstruct = 32;
    d->cySize.s.Lo = DWORD(archive.ReadLong());
    d->cySize.s.Hi = archive.ReadLong();
    d->sWeight = SHORT(archive.ReadWord());
    d->sCharset = SHORT(archive.ReadWord());
    d->fItalic = archive.ReadLong();
    d->fUnderline = archive.ReadLong();
    d->fStrikethrough = archive.ReadLong();
}

} // namespace imagelib
