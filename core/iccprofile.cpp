// IccProfile and IccTransform on LittleCMS 2, with the transform pool.
#include "core/iccprofile.h"
#include "core/icctransform.h"

#include "core/iccread.h"

#include <QCryptographicHash>
#include <QFile>
#include <lcms2.h>
#include <map>
#include <mutex>
#include <tuple>

// Turns ICC profile bytes into opened LittleCMS profiles, and pairs of those into colour
// transforms shared through a process-wide pool. Each factory ends in fromBytes, which checks the
// structure, opens the profile and hashes the bytes; generated profiles are saved to memory first
// and take the same path. Copies of an IccProfile share one Data, whose last owner closes the
// handle. IccTransform builds nothing until isValid() or apply() calls handle(), which looks in
// its own cache, then in the pool, and creates a transform only when both miss. The setters just
// drop the cached handle.
struct IccProfile::Data {
    QByteArray bytes;
    QByteArray hash;
    cmsHPROFILE profile = nullptr;
    ~Data()
    {
        if (profile)
            cmsCloseProfile(profile);
    }
};

namespace {

// LittleCMS reports through a global handler; we answer through return values instead.
void QuietLcms(cmsContext, cmsUInt32Number, const char*) {}

// The log handler is global to LittleCMS, so it is set once; call_once also makes concurrent first
// callers wait until it is in place.
void InstallQuietHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { cmsSetLogErrorHandler(QuietLcms); });
}

// LittleCMS reads tags on demand, so a cut file would open and fail later: the header and the tag
// table are checked against the bytes first.
bool StructureIsSound(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    // Reads four bytes unchecked: fromBytes tests the length first. Bytes beyond the declared size
    // are accepted, so 2000 bytes declaring 1900 pass this test and 2000 declaring 2100 fail.
    const quint32 declared = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
    if (declared > quint32(bytes.size()))
        return false;
    struct TableOnly : Zor::iccReadFn {
        Zor::iccErr check(const std::uint8_t*) override { return Zor::iccOk; }
        // Skipping each tag makes the walk check its table entry without reading its data. Entries
        // are checked against the declared size, which is known to lie within the bytes by now, so
        // no tag can point past the end.
        Zor::iccErr tag(std::uint32_t, const std::uint8_t*, std::uint32_t) override { return Zor::iccSkip; }
    } walk;
    iccMemoryReader reader(bytes);
    return iccReadProfile(reader, walk) == Zor::iccOk;
}

QByteArray SaveToBytes(cmsHPROFILE profile)
{
    // A null buffer makes the first call report only the size needed; the second fills the array.
    // An empty result means failure, and fromBytes turns it into an invalid profile.
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return QByteArray();
    QByteArray bytes(int(size), '\0');
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return QByteArray();
    return bytes;
}

} // namespace

IccProfile IccProfile::fromBytes(const QByteArray& bytes)
{
    InstallQuietHandler();
    IccProfile p;
    // 132 is the 128-byte header plus the 4-byte tag count, the least the walk needs.
    if (bytes.size() < 132 || !StructureIsSound(bytes))
        return p;
    cmsHPROFILE h = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    if (!h)
        return p;
    auto d = std::make_shared<Data>();
    d->bytes = bytes;
    d->hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    d->profile = h;
    p.m_d = d;
    return p;
}

IccProfile IccProfile::fromFile(const QString& path)
{
    QFile file(path);
    // Profiles are small; a file far beyond any real one is not read whole.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024 * 1024)
        return IccProfile();
    return fromBytes(file.readAll());
}

IccProfile IccProfile::sRGB()
{
    InstallQuietHandler();
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    const QByteArray bytes = SaveToBytes(h);
    cmsCloseProfile(h);
    return fromBytes(bytes);
}

IccProfile IccProfile::fromColorants(const double colorants[9], const double gammas[3], const QString& description)
{
    InstallQuietHandler();
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    if (!h)
        return IccProfile();
    cmsSetProfileVersion(h, 2.1);
    cmsSetDeviceClass(h, cmsSigDisplayClass);
    cmsSetColorSpace(h, cmsSigRgbData);
    cmsSetPCS(h, cmsSigXYZData);
    const cmsCIEXYZ white = *cmsD50_XYZ();
    cmsWriteTag(h, cmsSigMediaWhitePointTag, &white);
    const cmsTagSignature colorantTags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    const cmsTagSignature trcTags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        // Colorants lie as XYZ triples, so i = 1 takes elements 3, 4 and 5 for green. After a
        // first failure ok short-circuits the later tag writes, yet each curve is still built and
        // freed.
        cmsCIEXYZ xyz{colorants[3 * i], colorants[3 * i + 1], colorants[3 * i + 2]};
        ok = ok && cmsWriteTag(h, colorantTags[i], &xyz);
        cmsToneCurve* curve = cmsBuildGamma(nullptr, gammas[i]);
        ok = ok && curve && cmsWriteTag(h, trcTags[i], curve);
        if (curve)
            cmsFreeToneCurve(curve);
    }
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    const QByteArray text = description.toLatin1();
    cmsMLUsetASCII(mlu, "en", "US", text.constData());
    ok = ok && cmsWriteTag(h, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    const QByteArray bytes = ok ? SaveToBytes(h) : QByteArray();
    cmsCloseProfile(h);
    return fromBytes(bytes);
}

QByteArray IccProfile::bytes() const
{
    return m_d ? m_d->bytes : QByteArray();
}

// Empty for an invalid profile, so two invalid profiles compare equal; IccTransform::handle()
// tests isValid() before it uses hashes as a key.
QByteArray IccProfile::hash() const
{
    return m_d ? m_d->hash : QByteArray();
}

bool IccProfile::isCmyk() const
{
    return m_d && cmsGetColorSpace(m_d->profile) == cmsSigCmykData;
}

void* IccProfile::handle() const
{
    return m_d ? m_d->profile : nullptr;
}

// ---- transforms

struct IccTransform::Handle {
    cmsHTRANSFORM transform = nullptr;
    // The profiles stay open as long as the transform that was built from them.
    IccProfile source;
    IccProfile destination;
    // The body runs before the members are destroyed, so the transform goes first and the profiles
    // are released after it.
    ~Handle()
    {
        if (transform)
            cmsDeleteTransform(transform);
    }
};

namespace {

using PoolKey = std::tuple<QByteArray, QByteArray, int, int>;

struct Pool {
    std::mutex lock;
    std::map<PoolKey, std::shared_ptr<IccTransform::Handle>> transforms;
};

Pool& ThePool()
{
    static Pool pool;
    return pool;
}

// Bounds the pool; a lab's session uses a handful of profile pairs.
constexpr std::size_t kPoolLimit = 64;

cmsUInt32Number LcmsFormat(IccTransform::Format f)
{
    switch (f) {
    case IccTransform::Bgra8:
        return TYPE_BGRA_8;
    case IccTransform::Rgba8:
        return TYPE_RGBA_8;
    case IccTransform::Cmyk8:
        return TYPE_CMYK_8;
    case IccTransform::Rgb8:
    default:
        return TYPE_RGB_8;
    }
}

} // namespace

IccTransform::IccTransform(const IccProfile& source, const IccProfile& destination, int intent, Format format)
    : m_source(source), m_destination(destination), m_intent(intent), m_format(format)
{
}

void IccTransform::setSource(const IccProfile& profile)
{
    m_source = profile;
    m_cached.reset();
}

void IccTransform::setDestination(const IccProfile& profile)
{
    m_destination = profile;
    m_cached.reset();
}

void IccTransform::setIntent(int intent)
{
    m_intent = intent;
    m_cached.reset();
}

void IccTransform::setFormat(Format format)
{
    m_format = format;
    m_cached.reset();
}

// Until this is called the output layout follows m_format; afterwards setFormat changes only the
// input side.
void IccTransform::setOutputFormat(Format format)
{
    m_output = format;
    m_outputSet = true;
    m_cached.reset();
}

std::shared_ptr<IccTransform::Handle> IccTransform::handle() const
{
    // A cached handle is returned without the lock and stays usable after clearPool().
    if (m_cached)
        return m_cached;
    if (!m_source.isValid() || !m_destination.isValid() || m_intent < 0 || m_intent > 3)
        return nullptr;
    const Format output = m_outputSet ? m_output : m_format;
    // Both layouts are packed into one int that keeps the direction distinct: input 1 with output
    // 2 gives 18, input 2 with output 1 gives 33. This holds while layout values stay below 16.
    const PoolKey key(m_source.hash(), m_destination.hash(), m_intent, int(m_format) * 16 + int(output));
    Pool& pool = ThePool();
    // The lock is held through creation too, so two threads that want the same transform cannot
    // both build it.
    std::lock_guard<std::mutex> guard(pool.lock);
    auto it = pool.transforms.find(key);
    if (it != pool.transforms.end()) {
        m_cached = it->second;
        return m_cached;
    }
    auto h = std::make_shared<Handle>();
    h->source = m_source;
    h->destination = m_destination;
    // Without the one-pixel cache a pooled transform may serve several threads at once; alpha is
    // carried only between layouts that both have it.
    const bool alpha = (m_format == Bgra8 || m_format == Rgba8) && (output == Bgra8 || output == Rgba8);
    const cmsUInt32Number flags = cmsFLAGS_NOCACHE | (alpha ? cmsFLAGS_COPY_ALPHA : 0);
    h->transform = cmsCreateTransform(m_source.handle(), LcmsFormat(m_format), m_destination.handle(), LcmsFormat(output),
                                      cmsUInt32Number(m_intent), flags);
    if (!h->transform)
        return nullptr;
    // A full pool is emptied at once: with 64 entries, the next new key leaves one. Transforms
    // still in use survive, because their users share ownership.
    if (pool.transforms.size() >= kPoolLimit)
        pool.transforms.clear();
    pool.transforms.emplace(key, h);
    m_cached = h;
    return m_cached;
}

bool IccTransform::isValid() const
{
    return handle() != nullptr;
}

bool IccTransform::apply(const void* in, void* out, std::size_t pixels) const
{
    const std::shared_ptr<Handle> h = handle();
    if (!h)
        return false;
    // cmsDoTransform counts pixels in 32 bits.
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    const std::size_t inBytes = m_format == Rgb8 ? 3 : 4;
    const std::size_t outBytes = (m_outputSet ? m_output : m_format) == Rgb8 ? 3 : 4;
    // 2^30 pixels fit the 32-bit count, so 2.5 * 2^30 pixels take three calls: two full ones and
    // one of 2^29. Zero pixels make no call and still return true.
    constexpr std::size_t kChunk = std::size_t(1) << 30;
    while (pixels > 0) {
        const std::size_t n = pixels < kChunk ? pixels : kChunk;
        cmsDoTransform(h->transform, src, dst, cmsUInt32Number(n));
        src += n * inBytes;
        dst += n * outBytes;
        pixels -= n;
    }
    return true;
}

void IccTransform::clearPool()
{
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.transforms.clear();
}

std::size_t IccTransform::poolSize()
{
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.transforms.size();
}
