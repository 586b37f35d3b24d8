// The raster work of the layer effects.
#include "zorimage/effectraster.h"

#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorImage {

namespace {

// One box pass along a line of n values spaced by step; out of the line counts as 0.
template <typename T> void BoxLineOfRaster(const T* in, T* out, int n, std::ptrdiff_t step, int radius)
{
    // The sum is kept running, so the cost per value does not depend on the radius. The values in
    // must not share storage with out, because a value is read again when it leaves the box.
    const int width = 2 * radius + 1;
    const int half = width / 2;
    int sum = 0;
    // Preloads the first radius values; the loop below then adds i + radius and drops i - radius -
    // 1, so the box covers i - radius to i + radius.
    for (int i = 0; i < std::min(radius, n); ++i)
        sum += in[i * step];
    for (int i = 0; i < n; ++i) {
        const int enter = i + radius, leave = i - radius - 1;
        if (enter < n)
            sum += in[enter * step];
        if (leave >= 0)
            sum -= in[leave * step];
        // Adding half rounds to nearest. The divisor stays the full width at the ends too, so
        // values fade there: with radius 1, a lone 255 becomes 85, 85, 85.
        out[i * step] = T((sum + half) / width);
    }
}

// The lower envelope of parabolas: d[q] = min over p of (q - p)^2 + f[p].
void EnvelopeOfRaster(const float* f, int n, float* d, std::vector<int>& v, std::vector<double>& z)
{
    // v lists the positions of the parabolas on the envelope and z[k] to z[k + 1] is the span
    // where v[k] is lowest. The caller passes both in so their storage is reused from row to row.
    // n must be at least 1.
    v.resize(std::size_t(n));
    z.resize(std::size_t(n) + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -HUGE_VAL;
    z[1] = HUGE_VAL;
    for (int q = 1; q < n; ++q) {
        // z[0] is minus infinity, so k never passes below 0.
        double s = 0;
        while (true) {
            const int p = v[std::size_t(k)];
            // Where the parabolas of p and q cross. For f = 0, 9, 0: q = 1 crosses p = 0 at 5,
            // then q = 2 crosses p = 1 at -3, which lies before 5, so p = 1 is dropped; against p
            // = 0 it crosses at 1, and d becomes 0, 1, 0.
            s = ((double(f[q]) + double(q) * q) - (double(f[p]) + double(p) * p)) / (2.0 * (q - p));
            if (s > z[std::size_t(k)])
                break;
            // The newcomer is already lower where the last parabola's span starts, so that one is
            // nowhere the minimum.
            --k;
        }
        ++k;
        v[std::size_t(k)] = q;
        z[std::size_t(k)] = s;
        // The infinite end stops the lookup loop below from running past the last parabola.
        z[std::size_t(k) + 1] = HUGE_VAL;
    }
    // Second phase: q only grows, so k walks forward through the spans and the whole line stays
    // linear in n.
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[std::size_t(k) + 1] < q)
            ++k;
        const int p = v[std::size_t(k)];
        d[q] = float(double(q - p) * (q - p) + f[p]);
    }
}

template <typename T> void BlurValuesOfRaster(std::vector<T>& values, int w, int h, int radius)
{
    // A radius of 0 or less leaves the values unchanged.
    if (radius <= 0 || w <= 0 || h <= 0)
        return;
    std::vector<T> other(values.size());
    T* a = values.data();
    T* b = other.data();
    // Three passes each way, each from a into b and back, so the plane ends where it started.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            BoxLineOfRaster(a + std::size_t(y) * w, b + std::size_t(y) * w, w, 1, radius);
        std::swap(a, b);
    }
    // Down the columns row by row, with a running sum per column: the rows stay in the cache.
    std::vector<int> sums(static_cast<std::size_t>(w));
    const int width = 2 * radius + 1, half = width / 2;
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass needs fresh sums, since the previous pass leaves the totals of its last rows
        // in them.
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = 0; y < std::min(radius, h); ++y) {
            const T* row = a + std::size_t(y) * w;
            for (int x = 0; x < w; ++x)
                sums[std::size_t(x)] += row[x];
        }
        for (int y = 0; y < h; ++y) {
            const int enter = y + radius, leave = y - radius - 1;
            if (enter < h) {
                const T* row = a + std::size_t(enter) * w;
                for (int x = 0; x < w; ++x)
                    sums[std::size_t(x)] += row[x];
            }
            if (leave >= 0) {
                const T* row = a + std::size_t(leave) * w;
                for (int x = 0; x < w; ++x)
                    sums[std::size_t(x)] -= row[x];
            }
            T* out = b + std::size_t(y) * w;
            for (int x = 0; x < w; ++x)
                out[x] = T((sums[std::size_t(x)] + half) / width);
        }
        std::swap(a, b);
    }
    if (a != values.data())
        std::copy(a, a + values.size(), values.data());
}

} // namespace

// Negative sizes count as 0, and the product is taken in size_t so that a large area does not
// overflow int.
EffectPlane::EffectPlane(const QRect& area, std::uint8_t fill)
    : rect(area), values(std::size_t(std::max(area.width(), 0)) * std::size_t(std::max(area.height(), 0)), fill)
{
}

// The mask is read as one byte a pixel with 0 meaning covered, so it is inverted: mask 0 gives
// coverage 255. The origin is where the mask's top left pixel lies in the area's coordinates;
// pixels of the area beyond the mask stay 0.
EffectPlane ItemCoverage(const QImage& mask, const QPoint& origin, const QRect& area)
{
    EffectPlane plane(area, 0);
    const QRect there = QRect(origin, mask.size()).intersected(area);
    if (there.isEmpty())
        return plane;
    for (int y = there.top(); y <= there.bottom(); ++y) {
        const uchar* in = mask.constScanLine(y - origin.y());
        std::uint8_t* out = plane.Row(y);
        for (int x = there.left(); x <= there.right(); ++x)
            out[x - area.left()] = std::uint8_t(255 - in[x - origin.x()]);
    }
    return plane;
}

void BlurPlane(EffectPlane& plane, int radius)
{
    BlurValuesOfRaster(plane.values, plane.rect.width(), plane.rect.height(), radius);
}

// The vector must hold width * height values in row order.
void BlurHeights(std::vector<std::uint16_t>& heights, int width, int height, int radius)
{
    BlurValuesOfRaster(heights, width, height, radius);
}

void InvertPlane(EffectPlane& plane)
{
    for (auto& v : plane.values)
        v = std::uint8_t(255 - v);
}


// For each pixel, the straight-line distance to the nearest pixel that is covered (128 or more)
// or, with toCovered false, uncovered; never more than the cap. Only pixels inside the plane count
// as features. It works in two steps: squared distances down each column, then the lower envelope
// of those along each row.
EffectDistances DistanceField(const EffectPlane& plane, bool toCovered, float cap)
{
    EffectDistances out;
    out.rect = plane.rect;
    const int w = plane.rect.width(), h = plane.rect.height();
    if (w <= 0 || h <= 0)
        return out;
    // Squared distances above the cap's square stand for "far": capping them first keeps the
    // arithmetic exact for every distance that matters.
    const float far = float((double(cap) + 1) * (double(cap) + 1));
    out.values.resize(std::size_t(w) * std::size_t(h));
    std::vector<float> d(static_cast<std::size_t>(w));
    std::vector<int> v;
    std::vector<double> z;
    // Down each column, the distance to the nearest feature in it (two sweeps, row by row), squared.
    std::vector<int> run(static_cast<std::size_t>(w), -1);
    // Two more than the cap, so a run that reaches it is surely out of range. With a cap of 4,
    // farRun is 6 and far is 25.
    const int farRun = int(std::ceil(cap)) + 2;
    const auto isFeature = [&](std::size_t i) { return (plane.values[i] >= 128) == toCovered; };
    for (int y = 0; y < h; ++y) {
        float* row = out.values.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            int& r = run[std::size_t(x)];
            // -1 means no feature met yet in this column. The run is 0 on a feature, grows by 1 a
            // row after it and sticks at farRun.
            r = isFeature(std::size_t(y) * w + x) ? 0 : (r < 0 || r >= farRun ? farRun : r + 1);
            row[x] = float(r);
        }
    }
    std::fill(run.begin(), run.end(), -1);
    for (int y = h - 1; y >= 0; --y) {
        float* row = out.values.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            int& r = run[std::size_t(x)];
            // The first sweep left 0 exactly on the features, so the plane need not be tested
            // again. This relies on the row not being squared until both runs are known.
            r = row[x] == 0 ? 0 : (r < 0 || r >= farRun ? farRun : r + 1);
            const float nearest = std::min(row[x], float(r));
            row[x] = nearest >= float(farRun) ? far : std::min(nearest * nearest, far);
        }
    }
    for (int y = 0; y < h; ++y) {
        float* row = out.values.data() + std::size_t(y) * w;
        // Adds the distance across to the squared distance down: a feature 3 columns away and 4
        // rows off gives 9 + 16 = 25, so 5. The result goes to d because the envelope still reads
        // the row while writing.
        EnvelopeOfRaster(row, w, d.data(), v, z);
        for (int x = 0; x < w; ++x)
            row[x] = std::min(std::sqrt(d[std::size_t(x)]), cap);
    }
    return out;
}

void DilatePlane(EffectPlane& plane, double radius)
{
    // Written as a negation so that a NaN radius is turned away as well.
    if (!(radius > 0) || plane.rect.isEmpty())
        return;
    // Growth ends at a distance of radius + 1, so a cap of radius + 2 keeps capped pixels at 0.
    const EffectDistances distances = DistanceField(plane, true, float(radius + 2));
    for (std::size_t i = 0; i < plane.values.size(); ++i) {
        // The edge lies half a pixel beyond the centre of the nearest covered pixel.
        const double grown = std::clamp(radius + 1.0 - double(distances.values[i]), 0.0, 1.0);
        // With radius 2, distance 2 gives 255, 2.5 gives 128 and 3 gives 0: a soft edge one pixel
        // wide. Taking the larger value keeps partial coverage that was already there.
        const int v = int(std::lround(grown * 255));
        plane.values[i] = std::uint8_t(std::max<int>(plane.values[i], v));
    }
}

// Scales the plane by the other one's coverage at the same coordinates or, when inverted, by what
// that one leaves uncovered, which cuts its shape out.
void MultiplyPlane(EffectPlane& plane, const EffectPlane& by, bool inverted)
{
    const QRect r = plane.rect;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::uint8_t* row = plane.Row(y);
        for (int x = r.left(); x <= r.right(); ++x) {
            const int f = inverted ? 255 - by.At(x, y) : by.At(x, y);
            // Adding 127 rounds the division by 255 to nearest, so 255 times 255 stays 255.
            row[x - r.left()] = std::uint8_t((row[x - r.left()] * f + 127) / 255);
        }
    }
}

// Draws at the picture's own size from the area's top left corner; the area's width and height do
// not scale it. Having nothing to draw counts as success.
bool PaintPicture(HDC dc, const QImage& picture, const QRect& area)
{
    if (picture.isNull() || area.isEmpty())
        return true;
    const RECT to{area.left(), area.top(), area.left() + picture.width(), area.top() + picture.height()};
    const RECT from{0, 0, picture.width(), picture.height()};
    return StretchImage(dc, to, picture, from, false) != FALSE;
}

// Paints one colour with the plane as its alpha, limited to where area and plane overlap.
bool PaintPlane(HDC dc, const EffectPlane& plane, const QRect& area, COLORREF colour, double opacity)
{
    const QRect part = area.intersected(plane.rect);
    if (part.isEmpty())
        return true;
    // Opacity is clamped and turned into 0..255: 0.5 becomes 128, and a coverage of 128 then gives
    // an alpha of 64.
    const int scale = int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
    if (scale == 0)
        return true;
    QImage picture(part.size(), QImage::Format_ARGB32);
    // qRgb sets the alpha byte to 255, so it is masked off before each pixel's own alpha is put
    // in. The colour is not multiplied by alpha, as Format_ARGB32 expects.
    const QRgb rgb = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)) & 0xFFFFFFu;
    bool any = false;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const std::uint8_t* in = plane.Row(y) + (part.left() - plane.rect.left());
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y - part.top()));
        for (int x = 0; x < part.width(); ++x) {
            const unsigned alpha = unsigned((in[x] * scale + 127) / 255);
            any = any || alpha != 0;
            out[x] = (alpha << 24) | rgb;
        }
    }
    // A picture that came out fully transparent is not drawn at all.
    return !any || PaintPicture(dc, picture, part);
}

// The same inversion as ItemCoverage, for n pixels of one row from left. The span may lie partly
// or wholly outside the mask; those pixels are 0.
void EffectCoverage::Row(int y, int left, int n, std::uint8_t* out) const
{
    std::fill(out, out + n, std::uint8_t(0));
    const int my = y - m_origin.y();
    if (my < 0 || my >= m_mask.height())
        return;
    const int from = std::max(left, m_origin.x()), to = std::min(left + n, m_origin.x() + m_mask.width());
    const uchar* in = m_mask.constScanLine(my);
    for (int x = from; x < to; ++x)
        out[x - left] = std::uint8_t(255 - in[x - m_origin.x()]);
}

// Gives DistanceField's kind of result one row at a time, keeping per-column state instead of a
// whole plane.
EffectDistanceRows::EffectDistanceRows(const EffectCoverage& coverage, bool toCovered, float cap, int left, int width)
    : m_coverage(coverage), m_toCovered(toCovered), m_cap(cap), m_left(left), m_width(std::max(width, 0)),
      m_farRun(int(std::ceil(cap)) + 2), m_far(float((double(cap) + 1) * (double(cap) + 1)))
{
    // A feature further along the row than the cap never gives a distance within it.
    m_margin = m_farRun;
    // The margin on both sides lets features just left or right of the wanted span count.
    const std::size_t n = std::size_t(m_width) + 2 * std::size_t(m_margin);
    m_above.assign(n, 0);
    m_below.assign(n, 0);
    m_scanned.assign(n, 0);
    m_line.resize(n);
    m_envelope.resize(n);
    m_out.resize(std::size_t(m_width));
}

// Rows must be asked for from top to bottom without gaps: a feature passes from below to above
// only when its own row is asked for. The returned row is overwritten by the next call.
const float* EffectDistanceRows::Row(int y)
{
    constexpr int kNone = std::numeric_limits<int>::min() / 2;
    const int n = m_width + 2 * m_margin;
    const int first = m_left - m_margin;
    // No earlier call has recorded what lies above the first row, so each column is searched
    // upwards here, as far as a distance can matter.
    if (!m_started) {
        m_started = true;
        for (int j = 0; j < n; ++j) {
            int above = kNone;
            for (int r = y - 1; r >= y - m_farRun && above == kNone; --r)
                if (Feature(first + j, r))
                    above = r;
            m_above[std::size_t(j)] = above;
            m_below[std::size_t(j)] = kNone;
            m_scanned[std::size_t(j)] = y;
        }
    }
    for (int j = 0; j < n; ++j) {
        const int x = first + j;
        int& above = m_above[std::size_t(j)];
        int& below = m_below[std::size_t(j)];
        int& scanned = m_scanned[std::size_t(j)];
        // The nearest feature at or below y, found by a scan that only ever moves down.
        if (below < y) {
            below = kNone;
            // Resumes where the last scan ended, so a row is not tested again in a column on the
            // way down. With nothing found, the next call looks only at the rows that have newly
            // come within reach.
            for (int r = std::max(scanned, y); r <= y + m_farRun; ++r) {
                scanned = r + 1;
                if (Feature(x, r)) {
                    below = r;
                    break;
                }
            }
        }
        if (below == y)
            above = y;
        // As DistanceField's two sweeps down the column: runs since a feature, capped.
        const int down = above == kNone ? m_farRun : std::min(y - above, m_farRun);
        const int up = below == kNone ? m_farRun : std::min(below - y, m_farRun);
        const float nearest = std::min(float(down), float(up));
        m_line[std::size_t(j)] = nearest >= float(m_farRun) ? m_far : std::min(nearest * nearest, m_far);
    }
    EnvelopeOfRaster(m_line.data(), n, m_envelope.data(), m_v, m_z);
    // Drops the margin columns, which served only as sources for the envelope.
    for (int x = 0; x < m_width; ++x)
        m_out[std::size_t(x)] = std::min(std::sqrt(m_envelope[std::size_t(x + m_margin)]), m_cap);
    return m_out.data();
}

namespace {

// One of the three passes down, over rows streamed in: a row leaves the box when the row 2 radius
// + 1 below it comes, and each row out is the box around it, rows outside the plane counting 0.
template <typename T> class BlurDownOfRaster {
public:
    BlurDownOfRaster(int width, int height, int radius, std::function<void(const T*)> next)
        : m_width(width), m_height(height), m_radius(radius), m_next(std::move(next)),
          m_ring(std::size_t(2 * radius + 1) * std::size_t(width)), m_sums(std::size_t(width)), m_out(std::size_t(width))
    {
    }
    // A row of the plane, or none (nullptr) past its bottom.
    void Push(const T* row)
    {
        const int box = 2 * m_radius + 1, half = box / 2;
        // The ring holds the last 2 * radius + 1 rows; once it is full, this slot holds the oldest
        // one, which must leave the sums before it is overwritten.
        T* slot = m_ring.data() + std::size_t(m_received % box) * std::size_t(m_width);
        if (m_received >= box)
            for (int x = 0; x < m_width; ++x)
                m_sums[std::size_t(x)] -= slot[x];
        if (row) {
            std::copy(row, row + m_width, slot);
            for (int x = 0; x < m_width; ++x)
                m_sums[std::size_t(x)] += row[x];
        } else {
            std::fill(slot, slot + m_width, T(0));
        }
        // The box of a row is complete only when the row radius below it has come. With radius 1,
        // receiving row 2 sends out row 1, the average of rows 0 to 2.
        const int out = m_received - m_radius;
        ++m_received;
        if (out < 0 || out >= m_height)
            return;
        for (int x = 0; x < m_width; ++x)
            m_out[std::size_t(x)] = T((m_sums[std::size_t(x)] + half) / box);
        // The row is handed on in a buffer that the next Push reuses, so the receiver must use or
        // copy it at once.
        m_next(m_out.data());
    }
    // The last radius rows still wait for rows below them; empty rows push them out.
    void Finish()
    {
        for (int i = 0; i < m_radius; ++i)
            Push(nullptr);
    }

private:
    int m_width, m_height, m_radius;
    std::function<void(const T*)> m_next;
    std::vector<T> m_ring;
    std::vector<int> m_sums;
    std::vector<T> m_out;
    int m_received = 0;
};

} // namespace

// Blurs like BlurPlane without holding the whole plane: produce fills one row of values, take
// receives the finished rows of rect from top to bottom. Produce must fill the full width it is
// given, since its buffer still holds earlier values.
template <typename T>
void BlurRowsOfEffect(const QRect& rect, int radius, const std::function<void(int y, int left, int width, T* values)>& produce,
                      const std::function<void(int y, const T* row)>& take)
{
    if (rect.isEmpty())
        return;
    const int w = rect.width();
    if (radius <= 0) {
        std::vector<T> row(static_cast<std::size_t>(w));
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            produce(y, rect.left(), w, row.data());
            take(y, row.data());
        }
        return;
    }
    // Three box passes each reach radius pixels, so rect is widened by three times that on every
    // side. With radius 2, a 10 by 10 rect is worked out from 22 by 22 values, and the zeros
    // assumed beyond them do not reach rect.
    const int reach = 3 * radius;
    const int top = rect.top() - reach, height = rect.height() + 2 * reach, lineWidth = w + 2 * reach;
    // Rows of the plane from top: each pass down hands its rows on; the last hands rect's to take.
    int y = top;
    // The passes are declared last to first because each one's callback refers to the next. Rows
    // leave the third in order, so counting them gives y; those in the padding are dropped.
    BlurDownOfRaster<T> third(w, height, radius, [&](const T* row) {
        if (y >= rect.top() && y <= rect.bottom())
            take(y, row);
        ++y;
    });
    BlurDownOfRaster<T> second(w, height, radius, [&](const T* row) { third.Push(row); });
    BlurDownOfRaster<T> first(w, height, radius, [&](const T* row) { second.Push(row); });
    std::vector<T> a(static_cast<std::size_t>(lineWidth)), b(static_cast<std::size_t>(lineWidth));
    for (int row = top; row < top + height; ++row) {
        produce(row, rect.left() - reach, lineWidth, a.data());
        // Three passes across, as the plane's: a into b, back, and into b again.
        BoxLineOfRaster(a.data(), b.data(), lineWidth, 1, radius);
        BoxLineOfRaster(b.data(), a.data(), lineWidth, 1, radius);
        BoxLineOfRaster(a.data(), b.data(), lineWidth, 1, radius);
        // Once blurred across, the side padding has done its work, so only rect's columns go down.
        first.Push(b.data() + reach);
    }
    // The order matters: finishing a pass pushes its last rows into the next, which must have them
    // all before it is finished itself.
    first.Finish();
    second.Finish();
    third.Finish();
}

// The template's body is in this source file, so the element types used elsewhere have to be
// instantiated here; another type would need its own line.
template void BlurRowsOfEffect<std::uint8_t>(const QRect&, int, const std::function<void(int, int, int, std::uint8_t*)>&,
                                             const std::function<void(int, const std::uint8_t*)>&);
template void BlurRowsOfEffect<std::uint16_t>(const QRect&, int, const std::function<void(int, int, int, std::uint16_t*)>&,
                                              const std::function<void(int, const std::uint16_t*)>&);

} // namespace zorImage
