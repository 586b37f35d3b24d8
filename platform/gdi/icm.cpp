// Image colour management of device contexts through LittleCMS: colour spaces, device and proof
// profiles, and the transforms between them, cached by the profiles' bytes and the intent.
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiobjects_p.h"

#include "platform/system/lasterror.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <lcms2.h>
#include <cmath>
#include <cstring>
#include <map>

const char16_t kStandardRgbProfileName[] = u"sRGB Color Space Profile.icm";

namespace {


QMutex g_lock;
QString g_displayProfile;

QByteArray Hash(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QByteArray SaveProfile(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    QByteArray bytes;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(int(size));
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    return bytes;
}

const QByteArray& StandardRgbBytes()
{
    static const QByteArray bytes = [] {
        cmsHPROFILE p = cmsCreate_sRGBProfile();
        QByteArray b = SaveProfile(p);
        cmsCloseProfile(p);
        return b;
    }();
    return bytes;
}

bool IsStandardName(const QString& path)
{
    return QFileInfo(path).fileName().compare(QString::fromUtf16(kStandardRgbProfileName), Qt::CaseInsensitive) == 0;
}

// The bytes of a device profile; the standard sRGB name stands for the built-in profile when no
// such file exists. Empty with the last error set when there is no usable profile.
QByteArray DeviceProfileBytes(const QString& path)
{
    if (path.isEmpty())
        return gdi::FailWith(ERROR_INVALID_PROFILE, QByteArray());
    QFile file(path);
    if (!file.exists() && IsStandardName(path))
        return StandardRgbBytes();
    // A pipe or a device is no profile: opening one can wait for a writer, reading one need not end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return gdi::FailWith(ERROR_INVALID_PROFILE, QByteArray());
    if (!file.open(QIODevice::ReadOnly)) {
        SetLastError(file.exists() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        return QByteArray();
    }
    const QByteArray bytes = file.readAll();
    cmsHPROFILE p = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    if (!p)
        return gdi::FailWith(ERROR_INVALID_PROFILE, QByteArray());
    cmsCloseProfile(p);
    return bytes;
}

double Fixed230(LONG v)
{
    return double(v) / double(1 << 30);
}

// The profile of a calibrated space: its primaries as colorants and its gammas as curves.
QByteArray CalibratedProfile(const LOGCOLORSPACEW& space)
{
    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    if (!p)
        return QByteArray();
    cmsSetProfileVersion(p, 2.1);
    cmsSetDeviceClass(p, cmsSigDisplayClass);
    cmsSetColorSpace(p, cmsSigRgbData);
    cmsSetPCS(p, cmsSigXYZData);
    const CIEXYZ* e[3] = {&space.lcsEndpoints.ciexyzRed, &space.lcsEndpoints.ciexyzGreen,
                          &space.lcsEndpoints.ciexyzBlue};
    const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    const DWORD gammas[3] = {space.lcsGammaRed, space.lcsGammaGreen, space.lcsGammaBlue};
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        cmsCIEXYZ xyz{Fixed230(e[i]->ciexyzX), Fixed230(e[i]->ciexyzY), Fixed230(e[i]->ciexyzZ)};
        ok = ok && cmsWriteTag(p, colorants[i], &xyz);
        cmsToneCurve* curve = cmsBuildGamma(nullptr, gammas[i] ? gammas[i] / 65536.0 : 1.0);
        ok = ok && curve && cmsWriteTag(p, curves[i], curve);
        if (curve)
            cmsFreeToneCurve(curve);
    }
    ok = ok && cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    ok = ok && description && cmsMLUsetASCII(description, "en", "US", "Calibrated RGB")
        && cmsWriteTag(p, cmsSigProfileDescriptionTag, description);
    if (description)
        cmsMLUfree(description);
    const QByteArray bytes = ok ? SaveProfile(p) : QByteArray();
    cmsCloseProfile(p);
    return bytes;
}

int IccIntent(LONG gdiIntent)
{
    switch (gdiIntent) {
    case LCS_GM_BUSINESS: return INTENT_SATURATION;
    case LCS_GM_GRAPHICS: return INTENT_RELATIVE_COLORIMETRIC;
    case LCS_GM_ABS_COLORIMETRIC: return INTENT_ABSOLUTE_COLORIMETRIC;
    default: return INTENT_PERCEPTUAL;
    }
}

SpaceObject* StandardSpace()
{
    static SpaceObject space = [] {
        SpaceObject s;
        s.stock = true;
        s.profile = StandardRgbBytes();
        s.hash = Hash(s.profile);
        s.intent = INTENT_PERCEPTUAL;
        return s;
    }();
    return &space;
}

// One cached LittleCMS transform.
struct Transform {
    cmsHTRANSFORM handle = nullptr;
    ~Transform()
    {
        if (handle)
            cmsDeleteTransform(handle);
    }
};

std::map<QByteArray, std::shared_ptr<Transform>> g_transforms;
std::map<QString, std::pair<QByteArray, QByteArray>> g_profileBytes; // path: bytes and hash

// The bytes and hash of a device profile, read again when the file changed.
bool ProfileOf(const QString& path, QByteArray* bytes, QByteArray* hash)
{
    const QFileInfo info(path);
    const QString key = path + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|')
        + QString::number(info.lastModified().toMSecsSinceEpoch());
    QMutexLocker lock(&g_lock);
    auto found = g_profileBytes.find(key);
    if (found == g_profileBytes.end()) {
        lock.unlock();
        const QByteArray b = DeviceProfileBytes(path);
        if (b.isEmpty())
            return false;
        lock.relock();
        if (g_profileBytes.size() > 64)
            g_profileBytes.clear();
        found = g_profileBytes.emplace(key, std::make_pair(b, Hash(b))).first;
    }
    *bytes = found->second.first;
    *hash = found->second.second;
    return true;
}

// The profile a device context draws to: the one read when it was set, else its default's.
bool HeldProfile(HDC dc, QByteArray* bytes, QByteArray* hash)
{
    if (dc->profileBytes.isEmpty())
        return ProfileOf(dc->profilePath, bytes, hash);
    *bytes = dc->profileBytes;
    *hash = dc->profileHash;
    return true;
}

// The transform of a device context for one pixel layout: from its colour space to its profile,
// through the proof target's profile when one is enabled. Null with the last error set.
std::shared_ptr<Transform> TransformOf(HDC dc, cmsUInt32Number format, cmsUInt32Number outFormat)
{
    SpaceObject* source = dc->colorSpace ? dc->colorSpace : StandardSpace();
    QByteArray device, deviceHash, proof, proofHash;
    if (!HeldProfile(dc, &device, &deviceHash))
        return nullptr;
    if (dc->proofTarget && gdi::IsLiveDC(dc->proofTarget) && !HeldProfile(dc->proofTarget, &proof, &proofHash))
        return nullptr;
    QByteArray key = source->hash + deviceHash + proofHash;
    key += QByteArray::number(source->intent) + ':' + QByteArray::number(format) + ':' + QByteArray::number(outFormat);
    QMutexLocker lock(&g_lock);
    auto found = g_transforms.find(key);
    if (found != g_transforms.end())
        return found->second;
    cmsHPROFILE in = cmsOpenProfileFromMem(source->profile.constData(), cmsUInt32Number(source->profile.size()));
    cmsHPROFILE out = cmsOpenProfileFromMem(device.constData(), cmsUInt32Number(device.size()));
    cmsHPROFILE check = proof.isEmpty() ? nullptr : cmsOpenProfileFromMem(proof.constData(), cmsUInt32Number(proof.size()));
    auto t = std::make_shared<Transform>();
    const cmsUInt32Number flags = T_EXTRA(format) && T_EXTRA(outFormat) ? cmsFLAGS_COPY_ALPHA : 0;
    if (in && out && (proof.isEmpty() || check)) {
        t->handle = check ? cmsCreateProofingTransform(in, format, out, outFormat, check, cmsUInt32Number(source->intent),
                                                       INTENT_RELATIVE_COLORIMETRIC, flags | cmsFLAGS_SOFTPROOFING)
                          : cmsCreateTransform(in, format, out, outFormat, cmsUInt32Number(source->intent), flags);
    }
    for (cmsHPROFILE p : {in, out, check})
        if (p)
            cmsCloseProfile(p);
    if (!t->handle)
        return gdi::FailWith(ERROR_INVALID_TRANSFORM, nullptr);
    // Bounded: every job profile seen makes new transforms. Holders keep theirs alive.
    if (g_transforms.size() >= 64)
        g_transforms.clear();
    g_transforms.emplace(key, t);
    return t;
}

std::shared_ptr<Transform> TransformOf(HDC dc, cmsUInt32Number format)
{
    return TransformOf(dc, format, format);
}

// The 8-bit layout a device context's colours go out in. A context with nothing to draw into
// can stand as a proof target, so a printer's (output class) profile there keeps its own colour
// space, as a CMYK press profile does; a context that draws (a window, a printer, a bitmap)
// takes RGB pixels, so a profile of another colour space cannot be switched on there.
cmsUInt32Number DeviceFormat(HDC dc)
{
    if (dc->drawable())
        return TYPE_RGB_8;
    QByteArray bytes, hash;
    if (!HeldProfile(dc, &bytes, &hash))
        return TYPE_RGB_8;
    cmsHPROFILE p = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    if (!p)
        return TYPE_RGB_8;
    cmsUInt32Number format = TYPE_RGB_8;
    if (cmsGetDeviceClass(p) == cmsSigOutputClass) {
        const cmsUInt32Number own = cmsFormatterForColorspaceOfProfile(p, 1, FALSE);
        if (own)
            format = own;
    }
    cmsCloseProfile(p);
    return format;
}

// The LittleCMS layout of a picture format; 0 for one that is converted first.
cmsUInt32Number LayoutOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_BGR888: return TYPE_BGR_8;
    case QImage::Format_RGB888: return TYPE_RGB_8;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: return TYPE_BGRA_8;
    default: return 0;
    }
}

} // namespace

namespace gdi {

bool TransformInto(HDC dc, const QImage& image, const QRect& from, QImage* surface, const QPoint& at)
{
    const cmsUInt32Number in = LayoutOf(image.format());
    const cmsUInt32Number out = LayoutOf(surface->format());
    // Alpha is not carried into a surface: a picture with alpha is laid over it instead.
    if (!in || !out || image.hasAlphaChannel() || dc->icmMode != ICM_ON)
        return false;
    const std::shared_ptr<Transform> t = TransformOf(dc, in, out);
    if (!t)
        return false;
    const int bytesIn = image.depth() / 8, bytesOut = surface->depth() / 8;
    const uchar* source = image.constScanLine(from.top()) + from.left() * bytesIn;
    uchar* target = surface->scanLine(at.y()) + at.x() * bytesOut;
    cmsDoTransformLineStride(t->handle, source, target, cmsUInt32Number(from.width()), cmsUInt32Number(from.height()),
                             cmsUInt32Number(image.bytesPerLine()), cmsUInt32Number(surface->bytesPerLine()), 0, 0);
    return true;
}

QColor DeviceColor(HDC dc, COLORREF color)
{
    QColor plain(GetRValue(color), GetGValue(color), GetBValue(color));
    if (!dc || dc->icmMode != ICM_ON)
        return plain;
    const std::shared_ptr<Transform> t = TransformOf(dc, TYPE_RGB_8);
    if (!t)
        return plain;
    const BYTE in[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    BYTE out[3];
    cmsDoTransform(t->handle, in, out, 1);
    return QColor(out[0], out[1], out[2]);
}

QImage DeviceImage(HDC dc, const QImage& image)
{
    if (!dc || dc->icmMode != ICM_ON || image.isNull())
        return image;
    QImage work;
    cmsUInt32Number format;
    switch (image.format()) {
    case QImage::Format_BGR888: work = image; format = TYPE_BGR_8; break;
    case QImage::Format_RGB888: work = image; format = TYPE_RGB_8; break;
    case QImage::Format_RGB32: work = image; format = TYPE_BGRA_8; break;
    case QImage::Format_ARGB32: work = image; format = TYPE_BGRA_8; break;
    default:
        work = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        format = TYPE_BGRA_8;
        break;
    }
    const std::shared_ptr<Transform> t = TransformOf(dc, format);
    if (!t)
        return image;
    QImage out(work.size(), work.format());
    out.setDotsPerMeterX(work.dotsPerMeterX());
    out.setDotsPerMeterY(work.dotsPerMeterY());
    cmsDoTransformLineStride(t->handle, work.constBits(), out.bits(), cmsUInt32Number(work.width()),
                             cmsUInt32Number(work.height()), cmsUInt32Number(work.bytesPerLine()),
                             cmsUInt32Number(out.bytesPerLine()), 0, 0);
    return out;
}

} // namespace gdi

int SetICMMode(HDC dc, int mode)
{
    GDI_CHECK(dc, 0);
    switch (mode) {
    case ICM_QUERY: return dc->icmMode;
    case ICM_OFF: dc->icmMode = ICM_OFF; return 1;
    case ICM_ON:
        // Switching on needs a transform from the colour space to the profile, into the colours
        // the device takes.
        if (!TransformOf(dc, TYPE_RGB_8, DeviceFormat(dc)))
            return 0;
        dc->icmMode = ICM_ON;
        return 1;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

BOOL CreateProfileFromLogColorSpaceW(const LOGCOLORSPACEW* space, QByteArray* profile)
{
    if (!space || !profile || space->lcsSignature != LCS_SIGNATURE)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    if (space->lcsFilename[0]) {
        const QByteArray bytes = DeviceProfileBytes(QString::fromUtf16(space->lcsFilename));
        if (bytes.isEmpty())
            return FALSE;
        *profile = bytes;
        return TRUE;
    }
    if (space->lcsCSType == LCS_sRGB) {
        *profile = StandardRgbBytes();
        return TRUE;
    }
    if (space->lcsCSType != LCS_CALIBRATED_RGB)
        return gdi::FailWith(ERROR_INVALID_COLORSPACE, FALSE);
    *profile = CalibratedProfile(*space);
    if (profile->isEmpty())
        return gdi::FailWith(ERROR_INVALID_COLORSPACE, FALSE);
    return TRUE;
}

HCOLORSPACE CreateColorSpaceW(const LOGCOLORSPACEW* space)
{
    QByteArray bytes;
    if (!CreateProfileFromLogColorSpaceW(space, &bytes))
        return nullptr;
    return CreateColorSpaceFromProfile(bytes, IccIntent(space->lcsIntent));
}

HCOLORSPACE CreateColorSpaceFromProfile(const QByteArray& profile, int intent)
{
    cmsHPROFILE p = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    if (!p || intent < 0 || intent > 3) {
        if (p)
            cmsCloseProfile(p);
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    cmsCloseProfile(p);
    auto* space = new SpaceObject;
    space->profile = profile;
    space->hash = Hash(profile);
    space->intent = intent;
    return space;
}

BOOL DeleteColorSpace(HCOLORSPACE space)
{
    return DeleteObject(space);
}

HCOLORSPACE SetColorSpace(HDC dc, HCOLORSPACE space)
{
    GDI_CHECK(dc, nullptr);
    if (!space)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, nullptr);
    HCOLORSPACE previous = dc->colorSpace ? static_cast<HCOLORSPACE>(dc->colorSpace) : StandardSpace();
    if (dc->colorSpace)
        --dc->colorSpace->selections;
    SpaceObject* given = gdi::Impl(space);
    dc->colorSpace = given == StandardSpace() ? nullptr : given;
    if (dc->colorSpace)
        ++dc->colorSpace->selections;
    return previous;
}

HCOLORSPACE GetColorSpace(HDC dc)
{
    GDI_CHECK(dc, nullptr);
    return dc->colorSpace ? static_cast<HCOLORSPACE>(dc->colorSpace) : StandardSpace();
}

BOOL SetICMProfileW(HDC dc, const WCHAR* path)
{
    GDI_CHECK(dc, FALSE);
    if (!path || !path[0])
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const QString name = QString::fromUtf16(path);
    // The same profile again is kept as read; a file changed since is read after another profile.
    if (name == dc->profilePath && !dc->profileBytes.isEmpty())
        return TRUE;
    QByteArray bytes, hash;
    if (!ProfileOf(name, &bytes, &hash))
        return FALSE;
    dc->profilePath = name;
    dc->profileBytes = bytes;
    dc->profileHash = hash;
    return TRUE;
}

BOOL GetICMProfileW(HDC dc, DWORD* size, WCHAR* path)
{
    GDI_CHECK(dc, FALSE);
    if (!size)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const DWORD need = DWORD(dc->profilePath.size()) + 1;
    if (!path || *size < need) {
        *size = need;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(path, dc->profilePath.utf16(), sizeof(WCHAR) * need);
    *size = need;
    return TRUE;
}

BOOL ColorMatchToTarget(HDC dc, HDC target, DWORD action)
{
    GDI_CHECK(dc, FALSE);
    switch (action) {
    case CS_ENABLE:
        if (!gdi::IsLiveDC(target))
            return gdi::FailWith(ERROR_INVALID_HANDLE, FALSE);
        dc->proofTarget = target;
        return TRUE;
    case CS_DISABLE:
    case CS_DELETE_TRANSFORM: dc->proofTarget = nullptr; return TRUE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}

void SetDisplayProfile(const QString& path)
{
    QMutexLocker lock(&g_lock);
    g_displayProfile = path;
}

QString DisplayProfile()
{
    QMutexLocker lock(&g_lock);
    return g_displayProfile;
}

std::size_t ColorTransformCacheSize()
{
    QMutexLocker lock(&g_lock);
    return g_transforms.size();
}

void ClearColorTransformCache()
{
    QMutexLocker lock(&g_lock);
    g_transforms.clear();
}
