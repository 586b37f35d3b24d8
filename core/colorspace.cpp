// The standard RGB spaces, their D50 primaries, and colour spaces over profiles.
#include "core/colorspace.h"

#include "core/myexception.h"
#include "platform/gdi/gdi.h"
#include "platform/system/lasterror.h"

#include <QCryptographicHash>
#include <cmath>
#include <cstring>
#include <stdexcept>

// Colours are CIE xy chromaticities. The row order is fixed by the stored index, and the names
// serve both as names of generated profiles and as the texts that profile descriptions are
// compared with. 2.19921875 is 563/256 and so converts to float exactly, which 2.2 and 1.8 do not.
const StandardRgbSpace StandardRgbSpaces[10] = {
    {"", 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"sRGB", 2.2, {0.64, 0.33}, {0.3, 0.6}, {0.15, 0.06}, {0.3127, 0.329}},
    {"Adobe RGB (1998)", 2.19921875, {0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}, {0.3127, 0.329}},
    {"Apple RGB", 1.8, {0.625, 0.34}, {0.28, 0.595}, {0.155, 0.07}, {0.3127, 0.329}},
    {"CIE RGB", 2.2, {0.735, 0.265}, {0.274, 0.717}, {0.167, 0.009}, {0.3333, 0.3333}},
    {"ColorMatch RGB", 1.8, {0.63, 0.34}, {0.295, 0.605}, {0.155, 0.077}, {0.3457, 0.3585}},
    {"NTSC", 2.2, {0.67, 0.33}, {0.21, 0.71}, {0.14, 0.08}, {0.3101, 0.3162}},
    {"PAL/SECAM", 2.2, {0.64, 0.33}, {0.29, 0.6}, {0.15, 0.06}, {0.3127, 0.329}},
    {"SMPTE-C", 2.2, {0.63, 0.34}, {0.31, 0.595}, {0.155, 0.07}, {0.3127, 0.329}},
    {"Wide Gamut RGB", 2.2, {0.7347, 0.2653}, {0.1152, 0.8264}, {0.1566, 0.0177}, {0.3457, 0.3585}},
};

namespace {

using Matrix = std::array<double, 9>; // row-major 3 x 3
using Vector = std::array<double, 3>;

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    // The products are summed into the elements, so the matrix has to start at zero.
    Matrix m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                m[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
    return m;
}

Vector Apply(const Matrix& a, const Vector& v)
{
    Vector out{};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            out[r] += a[r * 3 + k] * v[k];
    return out;
}

// LU decomposition with full pivoting: P·A·Q = L·U, kept in lu with the row and column orders.
struct Lu {
    Matrix lu;
    int rows[3];
    int cols[3];
};

// Each step moves the largest remaining element to the diagonal, which keeps the multipliers at 1
// or below in size. L (below the diagonal, its own diagonal of ones not stored) and U share one
// matrix. rows[k] and cols[k] tell which original row and column ended up at position k.
Lu LuDecompose(const Matrix& a)
{
    Lu d{a, {0, 1, 2}, {0, 1, 2}};
    Matrix& m = d.lu;
    for (int k = 0; k < 3; ++k) {
        int pr = k, pc = k;
        double best = -1;
        for (int r = k; r < 3; ++r)
            for (int c = k; c < 3; ++c)
                if (std::fabs(m[r * 3 + c]) > best) {
                    best = std::fabs(m[r * 3 + c]);
                    pr = r;
                    pc = c;
                }
        if (pr != k) {
            // Whole rows are swapped, including the multipliers already stored on the left, so
            // that L stays in step with the row order.
            for (int c = 0; c < 3; ++c)
                std::swap(m[k * 3 + c], m[pr * 3 + c]);
            std::swap(d.rows[k], d.rows[pr]);
        }
        if (pc != k) {
            for (int r = 0; r < 3; ++r)
                std::swap(m[r * 3 + k], m[r * 3 + pc]);
            std::swap(d.cols[k], d.cols[pc]);
        }
        const double pivot = m[k * 3 + k];
        // A zero pivot means that everything left is zero. Steps 0 and 1 can therefore move on, as
        // the last step then finds zero too and throws.
        if (pivot == 0) {
            if (k == 2)
                throw std::invalid_argument("matrix is not invertable!");
            continue;
        }
        for (int r = k + 1; r < 3; ++r) {
            m[r * 3 + k] /= pivot;
            for (int c = k + 1; c < 3; ++c)
                m[r * 3 + c] -= m[r * 3 + k] * m[k * 3 + c];
        }
    }
    return d;
}

// Solves A·x = b in three passes: forward through L, backward through U, then back to the original
// order of the unknowns.
Vector LuSolve(const Lu& d, const Vector& b)
{
    const Matrix& m = d.lu;
    Vector y{};
    for (int r = 0; r < 3; ++r) {
        // Takes the right-hand side in the pivoted order: with rows = {2, 0, 1}, the first
        // equation starts from b[2]. No division follows because L has ones on its diagonal.
        double s = b[d.rows[r]];
        for (int c = 0; c < r; ++c)
            s -= m[r * 3 + c] * y[c];
        y[r] = s;
    }
    Vector z{};
    for (int r = 2; r >= 0; --r) {
        double s = y[r];
        for (int c = r + 1; c < 3; ++c)
            s -= m[r * 3 + c] * z[c];
        const double pivot = m[r * 3 + r];
        if (pivot == 0) {
            if (s != 0)
                throw std::invalid_argument("matrix LR solution does not exist!");
            z[r] = 0;
        } else {
            z[r] = s / pivot;
        }
    }
    Vector x{};
    // Undoes the column swaps: with cols = {1, 0, 2}, z[0] is the value of x[1].
    for (int i = 0; i < 3; ++i)
        x[d.cols[i]] = z[i];
    return x;
}

// Column c of the inverse is the solution for the unit vector e with a 1 at c, so one
// decomposition serves all three columns. A singular matrix throws std::invalid_argument from
// LuDecompose.
Matrix InvertMatrix(const Matrix& a)
{
    const Lu d = LuDecompose(a);
    Matrix inv{};
    for (int c = 0; c < 3; ++c) {
        Vector e{};
        e[c] = 1;
        const Vector x = LuSolve(d, e);
        for (int r = 0; r < 3; ++r)
            inv[r * 3 + c] = x[r];
    }
    return inv;
}

// Turns a chromaticity into XYZ with Y = 1; y must not be zero. The white (0.3127, 0.329) gives
// about (0.9505, 1, 1.0891).
Vector XyzOf(const double xy[2])
{
    return {xy[0] / xy[1], 1.0, (1 - xy[0] - xy[1]) / xy[1]};
}

// Maps the given white to D50 and moves the other colours with it. The scaling happens per cone
// response, so the matrix goes into Bradford space, is scaled there and comes back.
Matrix AdaptToD50(const Matrix& m, const Vector& white)
{
    const Matrix bradford = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    const Vector d50 = {0.9642, 1.0, 0.8249};
    const Vector rs = Apply(bradford, white);
    const Vector rd = Apply(bradford, d50);
    const Matrix scale = {rd[0] / rs[0], 0, 0, 0, rd[1] / rs[1], 0, 0, 0, rd[2] / rs[2]};
    // Read from right to left: m yields XYZ, bradford the cone responses, scale the change of
    // white, and the inverse returns to XYZ. With a white close to D50 the ratios are near 1 and m
    // hardly changes.
    return Multiply(Multiply(InvertMatrix(bradford), Multiply(scale, bradford)), m);
}

[[noreturn]] void ThrowInvalidArg(int line)
{
    throw CMyException(E_INVALIDARG, "E_INVALIDARG", __FILE__, line);
}

// Profile bytes without the fields that do not change the colours: flags, rendering intent,
// creation date and profile id. Two files that differ only there describe the same space.
QByteArray ColourIdentity(const QByteArray& bytes)
{
    // The ICC header is 128 bytes long and holds every range cleared below, the last ending at
    // byte 100, so this check keeps the writes inside the buffer.
    if (bytes.size() < 128)
        return QByteArray();
    // QByteArray shares its data until written to; the non-const data() call detaches b, so the
    // caller's bytes stay as they are.
    QByteArray b = bytes;
    auto zero = [&b](int at, int n) { std::memset(b.data() + at, 0, std::size_t(n)); };
    zero(24, 12); // date and time
    zero(44, 4);  // flags
    zero(64, 4);  // rendering intent
    zero(84, 16); // profile id
    return QCryptographicHash::hash(b, QCryptographicHash::Sha1);
}

} // namespace

// The xy values give only the direction of each primary. Solving p·s = w finds the amounts of red,
// green and blue that add up to the white, and scaling the columns of p by s gives the RGB-to-XYZ
// matrix, which is then adapted to D50. For sRGB the first three results, the red XYZ, are about
// 0.436, 0.222 and 0.014.
std::array<double, 9> ComputePrimaries(const StandardRgbSpace& space)
{
    const Vector r = XyzOf(space.red), g = XyzOf(space.green), b = XyzOf(space.blue), w = XyzOf(space.white);
    const Matrix p = {r[0], g[0], b[0], r[1], g[1], b[1], r[2], g[2], b[2]};
    const Vector s = Apply(InvertMatrix(p), w);
    const Matrix m = {p[0] * s[0], p[1] * s[1], p[2] * s[2], p[3] * s[0], p[4] * s[1],
                      p[5] * s[2], p[6] * s[0], p[7] * s[1], p[8] * s[2]};
    const Matrix a = AdaptToD50(m, w);
    // Columns in the order red, green, blue.
    return {a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]};
}

// Compares the whole text without regard to case: "adobe rgb (1998)" matches index 2, "Adobe RGB"
// does not. An index outside 1 to 9 matches nothing.
bool MatchesStandardName(int index, const QString& description)
{
    if (index < 1 || index > 9)
        return false;
    if (description.compare(QLatin1String(StandardRgbSpaces[index].name), Qt::CaseInsensitive) == 0)
        return true;
    return index == 1 && description.compare(QLatin1String("sRGB IEC61966-2.1"), Qt::CaseInsensitive) == 0;
}

IccProfile ColorSpace::Data::CreateProfile() const
{
    // Tested first because a standard space carries both KindStandard and KindCalibrated and is
    // built from its numbers too. Each call builds a new profile here; GetHandle is what keeps
    // one.
    if (kind & KindCalibrated) {
        double colorants[9], gammas[3];
        for (int i = 0; i < 9; ++i)
            colorants[i] = primaries[i];
        for (int i = 0; i < 3; ++i)
            gammas[i] = gamma[i];
        const QString name = (kind & KindStandard) ? QString::fromLatin1(StandardRgbSpaces[standardIndex].name)
                                                   : QStringLiteral("Calibrated RGB");
        return IccProfile::fromColorants(colorants, gammas, name);
    }
    // A profile space holding a null pointer gets past this test and ends in E_UNEXPECTED.
    if ((kind & KindProfile) && profile)
        return profile->Profile();
    THROW_MYEXCEPTION(E_UNEXPECTED);
}

// Every call returns a new ColorSpace with its own handles, but all spaces of one index share one
// Data. The primaries are thus computed once per index, and IsSame can settle such pairs by
// comparing pointers.
std::shared_ptr<ColorSpace> ColorSpace::FromStandard(int index)
{
    if (index < 1 || index > 9)
        ThrowInvalidArg(__LINE__);
    // Filled on first use on the GUI thread, as everything of colour spaces is.
    static std::shared_ptr<const Data> table[10];
    if (!table[index]) {
        auto d = std::make_shared<Data>();
        d->kind = KindStandard | KindCalibrated;
        d->standardIndex = index;
        const StandardRgbSpace& row = StandardRgbSpaces[index];
        const std::array<double, 9> p = ComputePrimaries(row);
        for (int i = 0; i < 9; ++i)
            d->primaries[i] = float(p[i]);
        for (float& g : d->gamma)
            g = float(row.gamma);
        table[index] = d;
    }
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<ColorSpace>(new ColorSpace(table[index]));
}

// Nothing is read or checked here: a bad file or a null profile shows up only when a handle is
// requested.
std::shared_ptr<ColorSpace> ColorSpace::FromProfile(const std::shared_ptr<ColorProfile>& profile)
{
    auto d = std::make_shared<Data>();
    d->kind = KindProfile;
    d->profile = profile;
    return std::shared_ptr<ColorSpace>(new ColorSpace(d));
}

ColorSpaceHandle::~ColorSpaceHandle()
{
    if (colorSpace)
        DeleteColorSpace(colorSpace);
}

// The pointer belongs to this object and stays valid as long as it lives; repeated calls for an
// intent return the same one.
const ColorSpaceHandle* ColorSpace::GetHandle(int intent)
{
    if (intent < 0 || intent > 3)
        ThrowInvalidArg(__LINE__);
    if (!m_handles[intent]) {
        auto h = std::make_unique<ColorSpaceHandle>();
        h->intent = intent;
        // The other intents' handles share the profile already made.
        for (const auto& other : m_handles) {
            // A slot is filled only after its profile proved valid, so the first one found will
            // do.
            if (other) {
                h->profile = other->profile;
                break;
            }
        }
        if (!h->profile.isValid())
            h->profile = m_data->CreateProfile();
        if (!h->profile.isValid())
            throw CMyException(HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE), "icmbase", __FILE__, __LINE__);
        h->colorSpace = CreateColorSpaceFromProfile(h->profile.bytes(), intent);
        if (!h->colorSpace)
            throw CMyException(GetLastHRESULT(), "icmbase", __FILE__, __LINE__);
        // Stored last: if a step above throws, the slot stays empty and the next call tries again.
        m_handles[intent] = std::move(h);
    }
    return m_handles[intent].get();
}

// The tests run from cheap to costly, and the first kind both sides share decides. A standard
// space also counts as calibrated, so it can equal a calibrated space with the same numbers.
bool ColorSpace::IsSame(const ColorSpace& other) const
{
    const Data& a = *m_data;
    const Data& b = *other.m_data;
    if (m_data == other.m_data)
        return true;
    if ((a.kind & KindStandard) && (b.kind & KindStandard))
        return a.standardIndex == b.standardIndex;
    // Compares the bits with no tolerance: gammas of 2.2 and 2.19921875 make different spaces.
    if ((a.kind & KindCalibrated) && (b.kind & KindCalibrated))
        return std::memcmp(a.gamma, b.gamma, sizeof a.gamma) == 0
            && std::memcmp(a.primaries, b.primaries, sizeof a.primaries) == 0;
    if ((a.kind & KindProfile) && (b.kind & KindProfile)) {
        if (!a.profile || !b.profile)
            return false;
        // The data decide, not the description (which reads empty for every v4 profile).
        const IccProfile pa = a.profile->Profile();
        const IccProfile pb = b.profile->Profile();
        if (!pa.isValid() || !pb.isValid())
            return false;
        // Identical files are settled by the hash; the copy and the SHA-1 of ColourIdentity are
        // needed only when the hashes differ.
        return pa.hash() == pb.hash() || ColourIdentity(pa.bytes()) == ColourIdentity(pb.bytes());
    }
    // Sorts a mixed pair into its roles whichever side is which. A calibrated space against a
    // profile also gets here, but fails the KindStandard test and compares as different.
    const Data& standard = (a.kind & KindStandard) ? a : b;
    const Data& profiled = (a.kind & KindProfile) ? a : b;
    if ((standard.kind & KindStandard) && (profiled.kind & KindProfile) && profiled.profile) {
        // A profile whose description cannot be read counts as different, so the comparison does
        // not fail with its exception.
        try {
            return MatchesStandardName(standard.standardIndex, profiled.profile->GetDescription().description);
        } catch (const CMyException&) {
            return false;
        }
    }
    return false;
}
