// The keyer's matte, edge colours and spill, and the profile operations of the keying tool.
#include "zorimage/chromakeyer.h"

#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zorImage {

namespace {

std::atomic<SpillColourSource> g_spillSource{nullptr};

// The colour distance at which a local adjustment fades out, and the widths of the sponges' edges.
constexpr float kLevelReach = 0.25f;
constexpr float kSpongeEdge = 0.04f;
constexpr float kDetailEdge = 0.06f;
// Two sampled colours closer than this share one set of levels.
constexpr float kSameColour = 0.05f;

// Reciprocals of a pixel's largest channel plus 16. The 16 avoids a division by zero for black and
// keeps noise in near-black pixels from growing into strong chroma: the factor runs from 1/16 to
// 1/271.
struct RecipTable {
    float v[256];
    RecipTable()
    {
        for (int i = 0; i < 256; ++i)
            v[i] = 1.0f / float(i + 16);
    }
};
const RecipTable kRecip;

inline int Max3(int r, int g, int b) { return r > g ? (r > b ? r : b) : (g > b ? g : b); }
inline int LumaOf(int r, int g, int b) { return (77 * r + 150 * g + 29 * b) >> 8; }
inline float LumaOf(float r, float g, float b) { return (77.0f * r + 150.0f * g + 29.0f * b) * (1.0f / 256.0f); }

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

QRgb RgbOfColorRef(COLORREF c) { return qRgb(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

// Inline here: the public ChromaOf is a call through the shared library's table.
[[gnu::always_inline]] inline KeyChroma ChromaOfPixel(int r, int g, int b)
{
    // Blue and red minus luma, divided by the brightest channel plus 16, so that a colour keeps
    // nearly the same chroma in light and shade. Pure green (0, 255, 0) has luma 149 and gives
    // -0.55 twice; at half brightness (0, 128, 0) it still gives -0.52.
    const int y = LumaOf(r, g, b);
    const float inv = kRecip.v[Max3(r, g, b)];
    return KeyChroma{float(b - y) * inv, float(r - y) * inv};
}

KeyChroma ChromaOfColour(const KeyColour& c) { return ChromaOfPixel(c.r, c.g, c.b); }

QRgb MeanOf(const std::vector<QRgb>& sample)
{
    if (sample.empty())
        return qRgb(0, 0, 0);
    std::uint64_t sums[3] = {};
    for (QRgb p : sample) {
        sums[0] += qRed(p);
        sums[1] += qGreen(p);
        sums[2] += qBlue(p);
    }
    const std::uint64_t n = sample.size();
    return qRgb(int((sums[0] + n / 2) / n), int((sums[1] + n / 2) / n), int((sums[2] + n / 2) / n));
}

// The distances of the sample's colours from a chroma, in ascending order.
std::vector<std::pair<float, QRgb>> SortedByDistance(const std::vector<QRgb>& sample, const KeyChroma& from)
{
    std::vector<std::pair<float, QRgb>> out;
    out.reserve(sample.size());
    for (QRgb p : sample)
        out.emplace_back(ChromaDistance(ChromaOf(qRed(p), qGreen(p), qBlue(p)), from), p);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// A high or low percentile keeps a stray pixel of the other side out of a sample's extremes.
template <typename T> const T& AtFraction(const std::vector<T>& sorted, double fraction)
{
    // The index is rounded to the nearest element: 0.98 of 101 entries picks index 98. The list
    // must not be empty, as size() - 1 would wrap round.
    const size_t index = std::min(sorted.size() - 1, size_t(std::floor(fraction * double(sorted.size() - 1) + 0.5)));
    return sorted[index];
}

// The sample becomes its mean colour plus a reach that covers about 98 percent of its pixels,
// measured in chroma and held to cap. Callers must rule out an empty sample first, since
// AtFraction needs an entry.
KeyColour ColourWithReach(const std::vector<QRgb>& sample, float cap)
{
    const QRgb mean = MeanOf(sample);
    const auto sorted = SortedByDistance(sample, ChromaOf(qRed(mean), qGreen(mean), qBlue(mean)));
    KeyColour c{qRed(mean), qGreen(mean), qBlue(mean), std::min(cap, AtFraction(sorted, 0.98).first)};
    return c;
}

} // namespace

void SetKeyerSpillColourSource(SpillColourSource source) { g_spillSource.store(source); }

COLORREF KeyerDefaultSpillColour()
{
    const SpillColourSource source = g_spillSource.load();
    return source ? source() : COLORREF(0x7F7F7F);
}

KeyChroma ChromaOf(int r, int g, int b) { return ChromaOfPixel(r, g, b); }

float ChromaDistance(const KeyChroma& a, const KeyChroma& b)
{
    const float x = a.cb - b.cb, y = a.cr - b.cr;
    return std::sqrt(x * x + y * y);
}

// Turns a profile into the figures used for each pixel: the backdrop's centre in chroma, the two
// limits between which alpha rises, the local adjustments and the spill correction. Spill builds
// on the centre and comes last because it can end early.
KeyModel::KeyModel(const KeyProfile& profile, COLORREF defaultSpill)
{
    if (profile.background.isEmpty())
        return;
    m_keys = true;
    m_algorithm = profile.algorithm;
    int sums[3] = {0, 0, 0};
    for (const KeyColour& c : profile.background) {
        const KeyChroma k = ChromaOfColour(c);
        m_centre.cb += k.cb;
        m_centre.cr += k.cr;
        sums[0] += c.r;
        sums[1] += c.g;
        sums[2] += c.b;
    }
    const int n = profile.background.size();
    m_centre.cb /= float(n);
    m_centre.cr /= float(n);
    for (int i = 0; i < 3; ++i)
        m_bg[i] = (sums[i] + n / 2) / n;
    float spread = 0.01f;
    for (const KeyColour& c : profile.background)
        spread = std::max(spread, c.extent + ChromaDistance(ChromaOfColour(c), m_centre));
    // Alpha is 0 up to m_t1 and 1 from m_t2. With a spread of 0.05 and both factors 0 these are
    // 0.08 and 0.65, so a distance of 0.365 gives 0.5. A background factor of 1 moves the first
    // out to 0.23, a foreground factor of 1 the second in to 0.50.
    m_t1 = spread + 0.03f + 0.15f * profile.backgroundFactor;
    m_t2 = spread + 0.6f - 0.15f * profile.foregroundFactor;
    // A cleaned background colour pushes the transparent limit just past itself, and a cleaned
    // foreground colour pulls the opaque limit just inside its own distance; the 0.01 is the
    // margin between colour and limit.
    for (const KeyColour& c : profile.cleanBackground)
        m_t1 = std::max(m_t1, ChromaDistance(ChromaOfColour(c), m_centre) + 0.01f);
    for (const KeyColour& c : profile.cleanForeground)
        m_t2 = std::min(m_t2, ChromaDistance(ChromaOfColour(c), m_centre) - 0.01f);
    // Where the two disagree the subject wins: what was cleaned as foreground stays.
    if (m_t2 < m_t1 + 0.02f)
        m_t1 = m_t2 - 0.02f;
    // A foreground colour cleaned very near the centre can push m_t1 below 0: for an m_t2 of 0.005
    // it would be -0.015, and the limits become 0 and 0.02. The gap must stay above zero because
    // AlphaOf divides by it.
    if (m_t1 < 0.0f) {
        m_t1 = 0.0f;
        m_t2 = std::max(m_t2, 0.02f);
    }

    m_t1Squared = m_t1 * m_t1;
    m_t2Squared = m_t2 * m_t2;
    m_plain = profile.levels.isEmpty() && profile.matteSponge.isEmpty() && profile.transparent.isEmpty() &&
              profile.restoreDetail.isEmpty();
    for (const KeyLevels& l : profile.levels)
        m_levels.push_back(Near{ChromaOf(l.r, l.g, l.b), kLevelReach, l.spill, l.matte, l.detail});
    for (const KeyColour& c : profile.matteSponge)
        m_sponge.push_back(Near{ChromaOfColour(c), c.extent, 0, 0, 0});
    for (const KeyColour& c : profile.transparent)
        m_transparent.push_back(Near{ChromaOfColour(c), c.extent, 0, 0, 0});
    for (const KeyColour& c : profile.restoreDetail)
        m_detail.push_back(Near{ChromaOfColour(c), c.extent, 0, 0, 0});

    const float magnitude = std::sqrt(m_centre.cb * m_centre.cb + m_centre.cr * m_centre.cr);
    // A nearly grey backdrop has no clear direction in chroma to pull colours away from, and
    // dividing by its magnitude would be unstable. Returning here, or for algorithm 2, skips spill
    // correction while the matte limits stay in force.
    if (m_algorithm == 2 || magnitude < 0.05f)
        return;
    m_u[0] = m_centre.cb / magnitude;
    m_u[1] = m_centre.cr / magnitude;
    // The limit is how much chroma towards the backdrop a subject may keep. A sponge sample can
    // only lower it, to a quarter of its own chroma in that direction: 0.04 gives 0.01, while 0.2
    // would give 0.05 and leaves 0.02.
    m_limit = 0.02f;
    for (const KeyColour& c : profile.spillSponge) {
        const KeyChroma k = ChromaOfColour(c);
        m_limit = std::min(m_limit, std::max(0.0f, 0.25f * (k.cb * m_u[0] + k.cr * m_u[1])));
    }
    // The spill taken out is replaced by the solid colour, by the backdrop's complement (a pure
    // shift of chroma) or by the backdrop's grey (defocus).
    const float bg[3] = {float(m_bg[0]), float(m_bg[1]), float(m_bg[2])};
    const float yb = LumaOf(bg[0], bg[1], bg[2]);
    float s[3];
    // Mirroring the backdrop about its luma keeps the luma unchanged. The result may leave the
    // byte range, as (0, 255, 0) gives about (299, 44, 299), which does no harm because only its
    // difference from the backdrop is used.
    if (profile.spillMode == SpillComplement) {
        for (int i = 0; i < 3; ++i)
            s[i] = 2.0f * yb - bg[i];
    } else if (profile.spillMode == SpillDefocus) {
        s[0] = s[1] = s[2] = yb;
    } else {
        const QRgb solid = RgbOfColorRef(profile.spillColour < 0 ? defaultSpill : COLORREF(profile.spillColour));
        s[0] = float(qRed(solid));
        s[1] = float(qGreen(solid));
        s[2] = float(qBlue(solid));
    }
    // The colour's blue and red excess over luma, projected on the backdrop's direction but not
    // divided by brightness. It is linear in the colour, which lets Suppress solve for the share
    // in one step.
    auto along = [this](const float* c) {
        const float y = LumaOf(c[0], c[1], c[2]);
        return (c[2] - y) * m_u[0] + (c[0] - y) * m_u[1];
    };
    // How far that projection falls when the backdrop is swapped wholly for the replacement. Below
    // 1 the swap would take out next to nothing and the division in Suppress would blow up.
    m_spillDenominator = along(bg) - along(s);
    if (m_spillDenominator < 1.0f)
        return;
    for (int i = 0; i < 3; ++i)
        m_spillShift[i] = s[i] - bg[i];
    m_spill = true;
}

// Gives the matte value from the pixel's chroma distance to the backdrop's centre, and hands the
// spill levels near the colour back through spillAdjust. It needs a model that has keys; both
// callers test m_keys first.
[[gnu::always_inline]] inline float KeyModel::AlphaOf(int r, int g, int b, float* spillAdjust) const
{
    const KeyChroma c = ChromaOfPixel(r, g, b);
    const float x = c.cb - m_centre.cb, y = c.cr - m_centre.cr, d2 = x * x + y * y;
    *spillAdjust = 0.0f;
    // Most pixels are plain backdrop or plain subject: no root, no local adjustments.
    if (m_plain) {
        if (d2 <= m_t1Squared)
            return 0.0f;
        if (d2 >= m_t2Squared)
            return 1.0f;
    }
    const float d = std::sqrt(d2);
    float matte = 0.0f, detail = 0.0f, spill = 0.0f;
    for (const Near& l : m_levels) {
        // The weight falls in a straight line from 1 at the adjusted colour to 0 at its reach:
        // 0.05 away with a reach of 0.25 it is 0.8. Levels that overlap add up.
        const float w = 1.0f - ChromaDistance(c, l.at) / l.reach;
        if (w > 0.0f) {
            spill += w * l.spill;
            matte += w * l.matte;
            detail += w * l.detail;
        }
    }
    // A positive detail level steepens the ramp: 1 halves its width, -1 makes it half as wide
    // again. The clamp keeps the divisor below positive.
    const float soft = (m_t2 - m_t1) * std::clamp(1.0f - 0.5f * detail, 0.2f, 3.0f);
    float a = Clamp01((d - m_t1) / soft + matte);
    // A sponge holds in full up to its reach and fades out over the edge width. The order settles
    // overlaps: transparent colours come after the matte sponge and so win, and detail then fills
    // up to half of the transparency left, turning 0.4 into 0.7.
    for (const Near& s : m_sponge)
        a = std::max(a, Clamp01((s.reach + kSpongeEdge - ChromaDistance(c, s.at)) / kSpongeEdge));
    for (const Near& t : m_transparent)
        a = std::min(a, 1.0f - Clamp01((t.reach + kSpongeEdge - ChromaDistance(c, t.at)) / kSpongeEdge));
    for (const Near& t : m_detail)
        a += (1.0f - a) * 0.5f * Clamp01((t.reach + kDetailEdge - ChromaDistance(c, t.at)) / kDetailEdge);
    *spillAdjust = spill;
    return a;
}

float KeyModel::Alpha(QRgb pixel) const
{
    if (!m_keys)
        return 1.0f;
    float spill = 0.0f;
    return AlphaOf(qRed(pixel), qGreen(pixel), qBlue(pixel), &spill);
}

QRgb KeyModel::Key(QRgb pixel) const { return KeyPixel(pixel); }

// Alpha comes first, then the backdrop's share is taken out, then spill, because spill has to be
// measured on the subject's own colour and not on the mix. With no keys the pixel passes as
// opaque.
[[gnu::always_inline]] inline QRgb KeyModel::KeyPixel(QRgb pixel) const
{
    if (!m_keys)
        return pixel | 0xFF000000u;
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    float spillAdjust = 0.0f;
    const float a = AlphaOf(r, g, b, &spillAdjust);
    if (a <= 0.0f)
        return qRgba(r, g, b, 0);
    float f[3] = {float(r), float(g), float(b)};
    if (m_algorithm == 0 && a < 1.0f) {
        // An edge pixel is the subject laid over the backdrop: take the backdrop's share out.
        const float keep = 1.0f - a, inv = 1.0f / a;
        // For a pixel (100, 155, 100) over a backdrop of (0, 255, 0) with alpha 0.5 this gives
        // (200, 55, 200). The clamp catches pixels that no real mix at that alpha could produce.
        for (int i = 0; i < 3; ++i)
            f[i] = std::clamp((f[i] - keep * float(m_bg[i])) * inv, 0.0f, 255.0f);
    }
    Suppress(f, spillAdjust);
    return qRgba(int(f[0] + 0.5f), int(f[1] + 0.5f), int(f[2] + 0.5f), int(a * 255.0f + 0.5f));
}

void KeyModel::SuppressSpill(float* f, float spillAdjust) const { Suppress(f, spillAdjust); }

[[gnu::always_inline]] inline void KeyModel::Suppress(float* f, float spillAdjust) const
{
    if (!m_spill)
        return;
    // The chroma along the backdrop's direction is linear in the colour: the replacement's share
    // k brings it down to the limit exactly.
    const float y = LumaOf(f[0], f[1], f[2]);
    const float v = std::max({f[0], f[1], f[2]});
    const float along = (f[2] - y) * m_u[0] + (f[0] - y) * m_u[1];
    const float limit = m_limit + 0.2f * spillAdjust;
    // The limit is scaled by the brightest channel plus 16 to match the undivided projection. For
    // (100, 180, 100) against a green (0, 255, 0) backdrop in defocus mode the projection is 66.3,
    // the allowance 0.02 * 196 = 3.9 and the denominator 211.3: k is 0.295, and the pixel becomes
    // about (144, 149, 144).
    float k = (along - limit * (v + 16.0f)) / m_spillDenominator;
    if (k > 0.0f) {
        k = std::min(k, 1.0f);
        for (int i = 0; i < 3; ++i)
            f[i] = std::clamp(f[i] + k * m_spillShift[i], 0.0f, 255.0f);
    }
}

// Reads groups of five whole numbers. Empty text is valid and gives no areas. On failure the list
// can already hold the groups read before the bad one, so callers must go by the return value.
bool ParseKeyAreas(const QString& text, QList<KeyArea>* areas)
{
    areas->clear();
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() % 5 != 0 || words.size() > 5 * kMaxKeyAreas)
        return false;
    for (int i = 0; i < words.size(); i += 5) {
        KeyArea area;
        for (int j = 0; j < 5; ++j) {
            bool ok = false;
            area[size_t(j)] = words[i + j].toInt(&ok);
            // Areas may reach past the image, but not without bound.
            if (!ok || area[size_t(j)] < -100000 || area[size_t(j)] > 100000)
                return false;
        }
        areas->append(area);
    }
    return true;
}

namespace {

// Edge pixels again, with the subject's and the backdrop's colours measured beside them (the
// opaque and the transparent pixels of the blocks around): the alpha is where the pixel lies on
// the line from that backdrop to that subject, which holds under uneven light, and the backdrop
// taken out is the local one.
void RefineEdges(const QImage& source, QImage& out, const KeyModel& model)
{
    constexpr int kBlock = 8;
    const int w = source.width(), h = source.height();
    const int bw = (w + kBlock - 1) / kBlock, bh = (h + kBlock - 1) / kBlock;
    // Integer sums: exact, as float sums of these sizes are, and cheaper.
    struct Sums {
        int f[3] = {0, 0, 0}, b[3] = {0, 0, 0};
        int nf = 0, nb = 0;
        bool edge = false;
    };
    std::vector<Sums> blocks(size_t(bw) * size_t(bh));
    // The sums take source colours, sorted by whether the pixel was keyed fully opaque or fully
    // transparent. This pass finishes before any pixel is rewritten, so the result does not depend
    // on the order in which blocks are refined.
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        const auto* keyed = reinterpret_cast<const QRgb*>(out.constScanLine(y));
        Sums* row = &blocks[size_t(y / kBlock) * size_t(bw)];
        for (int x = 0; x < w; ++x) {
            const int a = qAlpha(keyed[x]);
            Sums& s = row[x / kBlock];
            if (a == 255) {
                s.f[0] += qRed(in[x]);
                s.f[1] += qGreen(in[x]);
                s.f[2] += qBlue(in[x]);
                ++s.nf;
            } else if (a == 0) {
                s.b[0] += qRed(in[x]);
                s.b[1] += qGreen(in[x]);
                s.b[2] += qBlue(in[x]);
                ++s.nb;
            } else {
                s.edge = true;
            }
        }
    }
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx) {
            if (!blocks[size_t(by) * size_t(bw) + size_t(bx)].edge)
                continue;
            // Colours are gathered from the block and its neighbours, up to 24 x 24 pixels. If
            // either side is absent there is nothing to measure against, and the first keying
            // stays.
            Sums around;
            for (int y = std::max(0, by - 1); y <= std::min(bh - 1, by + 1); ++y)
                for (int x = std::max(0, bx - 1); x <= std::min(bw - 1, bx + 1); ++x) {
                    const Sums& s = blocks[size_t(y) * size_t(bw) + size_t(x)];
                    for (int i = 0; i < 3; ++i) {
                        around.f[i] += s.f[i];
                        around.b[i] += s.b[i];
                    }
                    around.nf += s.nf;
                    around.nb += s.nb;
                }
            if (around.nf == 0 || around.nb == 0)
                continue;
            float fg[3], bg[3], d[3];
            float dd = 0.0f;
            for (int i = 0; i < 3; ++i) {
                fg[i] = float(around.f[i]) / float(around.nf);
                bg[i] = float(around.b[i]) / float(around.nb);
                d[i] = fg[i] - bg[i];
                dd += d[i] * d[i];
            }
            // Subject and backdrop too alike to tell a share apart: the first answer stays.
            if (dd < 400.0f)
                continue;
            for (int y = by * kBlock; y < std::min(h, (by + 1) * kBlock); ++y) {
                const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
                auto* keyed = reinterpret_cast<QRgb*>(out.scanLine(y));
                for (int x = bx * kBlock; x < std::min(w, (bx + 1) * kBlock); ++x) {
                    const int first = qAlpha(keyed[x]);
                    if (first == 0 || first == 255)
                        continue;
                    const float p[3] = {float(qRed(in[x])), float(qGreen(in[x])), float(qBlue(in[x]))};
                    // The pixel's place on the line, 0 at the backdrop and 1 at the subject. With
                    // subject (200, 0, 0), backdrop (0, 200, 0) and pixel (50, 150, 0) it is 20000
                    // / 80000 = 0.25.
                    const float t = ((p[0] - bg[0]) * d[0] + (p[1] - bg[1]) * d[1] + (p[2] - bg[2]) * d[2]) / dd;
                    // A colour far off the line between the two is no mix of them (the subject
                    // beside it differs, as hair beside skin): the first answer stays.
                    float off = 0.0f;
                    for (int i = 0; i < 3; ++i) {
                        const float r = p[i] - bg[i] - t * d[i];
                        off += r * r;
                    }
                    if (off > 0.25f * dd)
                        continue;
                    const float a = Clamp01(t);
                    if (a <= 0.0f) {
                        keyed[x] = in[x] & 0x00FFFFFFu;
                        continue;
                    }
                    float f[3];
                    for (int i = 0; i < 3; ++i)
                        f[i] = std::clamp((p[i] - (1.0f - a) * bg[i]) / a, 0.0f, 255.0f);
                    model.SuppressSpill(f, 0.0f);
                    keyed[x] = qRgba(int(f[0] + 0.5f), int(f[1] + 0.5f), int(f[2] + 0.5f), int(a * 255.0f + 0.5f));
                }
            }
        }
    }
}

// Lays the areas over the keyed picture: the turned picture's pixels are mapped back onto the
// image the areas were drawn on.
void ApplyAreas(QImage& out, const QImage& source, const KeyAreas& areas)
{
    const double w1 = out.width(), h1 = out.height();
    double fraction = double(areas.turns) - std::floor(double(areas.turns));
    const double angle = 2.0 * M_PI * fraction;
    const double c = std::abs(std::cos(angle)), s = std::abs(std::sin(angle));
    // The unturned size: the turned one is w c + h s by w s + h c.
    double w0 = w1, h0 = h1;
    // Solves the two size equations for the unturned size. A 640 x 480 image turned by a quarter
    // is 480 x 640; c = 0 and s = 1 make det -1 and give 640 x 480 again. Near an eighth of a turn
    // det nears 0 and the equations no longer fix both sides, so a square is assumed.
    const double det = c * c - s * s;
    if (std::abs(det) > 0.01) {
        w0 = (w1 * c - h1 * s) / det;
        h0 = (h1 * c - w1 * s) / det;
    } else {
        w0 = h0 = (w1 + h1) / 2.0 / (c + s);
    }
    if (w0 < 1.0 || h0 < 1.0)
        return;
    QTransform back; // turned picture (about its centre) to the unturned image (about its centre)
    back.rotate(360.0 * fraction);
    const QTransform forward = back.inverted();
    auto paint = [&](const KeyArea& a, bool opaque) {
        // Area corners are thousandths of the unturned image, moved so that its centre is the
        // origin, and may come in either order. 250 to 750 on a width of 640 becomes -160 to 160.
        const double left = std::min(a[1], a[3]) * w0 / 1000.0 - w0 / 2.0, right = std::max(a[1], a[3]) * w0 / 1000.0 - w0 / 2.0;
        const double top = std::min(a[2], a[4]) * h0 / 1000.0 - h0 / 2.0, bottom = std::max(a[2], a[4]) * h0 / 1000.0 - h0 / 2.0;
        if (right <= left || bottom <= top)
            return;
        const QRectF bounds = forward.mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)))
                                  .translated(w1 / 2.0, h1 / 2.0)
                                  .intersected(QRectF(0, 0, w1, h1));
        const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0, rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
        for (int y = int(std::floor(bounds.top())); y < int(std::ceil(bounds.bottom())); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int x = int(std::floor(bounds.left())); x < int(std::ceil(bounds.right())); ++x) {
                const QPointF p = back.map(QPointF(x + 0.5 - w1 / 2.0, y + 0.5 - h1 / 2.0));
                bool inside;
                // 1 is an ellipse fitted into the area; any other value is a rectangle, with its
                // right and bottom edges left out so that touching rectangles share no pixel.
                if (a[0] == 1) {
                    const double dx = (p.x() - cx) / rx, dy = (p.y() - cy) / ry;
                    inside = dx * dx + dy * dy <= 1.0;
                } else {
                    inside = p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
                }
                if (inside)
                    line[x] = opaque ? in[x] : (line[x] & 0x00FFFFFFu);
            }
        }
    };
    // Garbage areas are painted last, so they win where the two kinds overlap. They clear only
    // alpha, whereas an opaque area puts the source pixel back with the source's alpha.
    for (const KeyArea& a : areas.opaque)
        paint(a, true);
    for (const KeyArea& a : areas.garbage)
        paint(a, false);
}

} // namespace

QImage KeyPicture(const QImage& picture, const KeyModel& model, const KeyAreas* areas)
{
    if (picture.isNull())
        return QImage();
    const QImage source = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                              ? picture
                              : picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage out(source.size(), QImage::Format_ARGB32);
    if (out.isNull())
        return QImage();
    out.setDotsPerMeterX(source.dotsPerMeterX());
    out.setDotsPerMeterY(source.dotsPerMeterY());
    const bool ownAlpha = source.format() == QImage::Format_ARGB32;
    const int width = source.width(), height = source.height();
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb keyed = model.KeyPixel(in[x]);
            // A picture's own transparency survives this step: where its alpha is lower than the
            // keyed one, it replaces it.
            if (ownAlpha && qAlpha(in[x]) < qAlpha(keyed))
                keyed = (keyed & 0x00FFFFFFu) | (in[x] & 0xFF000000u);
            line[x] = keyed;
        }
    }
    // Runs after the whole picture has been keyed, because it needs the alpha of neighbouring
    // blocks, and before the areas, whose forced alpha would distort its measurements.
    if (model.TakesBackdropOut())
        RefineEdges(source, out, model);
    if (areas && (!areas->opaque.isEmpty() || !areas->garbage.isEmpty())) {
        const QImage opaqueSource = ownAlpha ? source : source.convertToFormat(QImage::Format_ARGB32);
        ApplyAreas(out, opaqueSource, *areas);
    }
    return out;
}

void SelectBackground(KeyProfile& profile, const std::vector<QRgb>& sample)
{
    if (sample.empty())
        return;
    AppendKeyEntry(profile.background, ColourWithReach(sample, 1.0f));
}

void CleanBackground(KeyProfile& profile, const std::vector<QRgb>& sample)
{
    if (sample.empty())
        return;
    if (profile.background.isEmpty()) {
        SelectBackground(profile, sample);
        return;
    }
    const KeyModel model(profile, 0);
    // The farthest colour is enough: pushing the transparent limit past it covers the nearer ones
    // too.
    const QRgb far = AtFraction(SortedByDistance(sample, model.Centre()), 0.98).second;
    AppendKeyEntry(profile.cleanBackground, KeyColour{qRed(far), qGreen(far), qBlue(far), 0.0f});
}

void CleanForeground(KeyProfile& profile, const std::vector<QRgb>& sample)
{
    if (sample.empty())
        return;
    // The opaque limit must fall below the sample's nearest colours, so with a background the 2
    // percent mark is taken. Without one there is no centre to measure from and the mean has to
    // do.
    QRgb chosen = MeanOf(sample);
    if (!profile.background.isEmpty()) {
        const KeyModel model(profile, 0);
        chosen = AtFraction(SortedByDistance(sample, model.Centre()), 0.02).second;
    }
    AppendKeyEntry(profile.cleanForeground, KeyColour{qRed(chosen), qGreen(chosen), qBlue(chosen), 0.0f});
}

void SpillSponge(KeyProfile& profile, const std::vector<QRgb>& sample)
{
    if (sample.empty())
        return;
    const QRgb mean = MeanOf(sample);
    AppendKeyEntry(profile.spillSponge, KeyColour{qRed(mean), qGreen(mean), qBlue(mean), 0.0f});
}

void MatteSponge(KeyProfile& profile, const std::vector<QRgb>& sample)
{
    if (!sample.empty())
        AppendKeyEntry(profile.matteSponge, ColourWithReach(sample, 0.3f));
}

void MakeTransparent(KeyProfile& profile, const std::vector<QRgb>& sample)
{
    if (!sample.empty())
        AppendKeyEntry(profile.transparent, ColourWithReach(sample, 0.3f));
}

void RestoreDetail(KeyProfile& profile, const std::vector<QRgb>& sample)
{
    if (!sample.empty())
        AppendKeyEntry(profile.restoreDetail, ColourWithReach(sample, 0.3f));
}

namespace {

// Finds the entry for nearly the same chroma or appends one with zero levels, so repeated steps on
// one colour add up. The reference points into the list and must not be held across a change to
// it.
KeyLevels& LevelsAt(KeyProfile& profile, QRgb colour)
{
    const KeyChroma c = ChromaOf(qRed(colour), qGreen(colour), qBlue(colour));
    for (KeyLevels& l : profile.levels)
        if (ChromaDistance(ChromaOf(l.r, l.g, l.b), c) < kSameColour)
            return l;
    AppendKeyEntry(profile.levels, KeyLevels{qRed(colour), qGreen(colour), qBlue(colour), 0.0f, 0.0f, 0.0f});
    return profile.levels.last();
}

float Bounded(float v) { return std::clamp(v, -100.0f, 100.0f); }

} // namespace

void AdjustLevel(KeyProfile& profile, const std::vector<QRgb>& sample, KeyLevel level, float step)
{
    if (sample.empty())
        return;
    KeyLevels& l = LevelsAt(profile, MeanOf(sample));
    float& value = level == KeyLevel::Spill ? l.spill : level == KeyLevel::Matte ? l.matte : l.detail;
    value = Bounded(value + step);
}

void TuneAt(KeyProfile& profile, QRgb colour, float spill, float matte, float detail)
{
    if (spill == 0.0f && matte == 0.0f && detail == 0.0f)
        return;
    KeyLevels& l = LevelsAt(profile, colour);
    l.spill = Bounded(l.spill + spill);
    l.matte = Bounded(l.matte + matte);
    l.detail = Bounded(l.detail + detail);
}

void AutoComputeProfile(KeyProfile& profile, const QImage& picture, float foreground, float background)
{
    // Earlier keying steps are discarded; a null picture leaves a profile with only the two
    // factors set.
    profile = KeyProfile();
    profile.foregroundFactor = std::clamp(foreground, -1.0f, 1.0f);
    profile.backgroundFactor = std::clamp(background, -1.0f, 1.0f);
    if (picture.isNull())
        return;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const int bandX = std::max(1, w / 25), bandY = std::max(1, h / 25);
    // At most some 20,000 pixels of the border are looked at.
    const qint64 border = qint64(w) * h - qint64(std::max(0, w - 2 * bandX)) * std::max(0, h - 2 * bandY);
    const int step = std::max<int>(1, int(std::sqrt(double(border) / 20000.0)));
    std::vector<QRgb> pixels;
    for (int y = 0; y < h; y += step) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const bool edgeRow = y < bandY || y >= h - bandY;
        for (int x = 0; x < w; x += edgeRow ? step : 1) {
            if (!edgeRow && x >= bandX && x < w - bandX) {
                // In rows between the bands the step is 1, so after this jump the next x is w -
                // bandX, the first column of the right band.
                x = w - bandX - 1;
                continue;
            }
            pixels.push_back(line[x]);
        }
    }
    if (pixels.empty())
        return;
    // The commonest chroma of the border, in bins a twelfth of a unit wide.
    constexpr int kBins = 32;
    // The offset moves negative chroma into range: 0 falls in bin 16, -0.55 in bin 9. Values
    // beyond either end are clamped into the outermost bins, so the index into counts stays valid.
    auto binOf = [](float v) { return std::clamp(int(std::floor((v + 1.34f) * 12.0f)), 0, kBins - 1); };
    std::vector<int> counts(kBins * kBins, 0);
    for (QRgb p : pixels) {
        const KeyChroma c = ChromaOf(qRed(p), qGreen(p), qBlue(p));
        ++counts[size_t(binOf(c.cb) * kBins + binOf(c.cr))];
    }
    const int best = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
    const int bx = best / kBins, by = best % kBins;
    std::vector<QRgb> backdrop;
    for (QRgb p : pixels) {
        const KeyChroma c = ChromaOf(qRed(p), qGreen(p), qBlue(p));
        // Neighbouring bins are included because a backdrop's colours can straddle a bin border.
        // The commonest bin holds at least one pixel, so backdrop does not end up empty.
        if (std::abs(binOf(c.cb) - bx) <= 1 && std::abs(binOf(c.cr) - by) <= 1)
            backdrop.push_back(p);
    }
    SelectBackground(profile, backdrop);
}

} // namespace zorImage
