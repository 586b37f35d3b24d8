// Test helpers: ICC profiles made by LittleCMS, as bytes, and the colour difference of two pixels.
#pragma once

#include <QByteArray>
#include <QColor>
#include <lcms2.h>

namespace testicc {

// The bytes of a profile, which is closed. Its header carries the moment it was made, so two
// profiles made a second apart differ: compare against bytes kept, never a fresh profile.
inline QByteArray Save(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(int(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

inline QByteArray StandardRgb()
{
    return Save(cmsCreate_sRGBProfile());
}

// An RGB output profile of its own primaries and gamma, white at 5000 K: a printer's.
inline QByteArray PrinterProfile(double gamma, double redX)
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 5000);
    const cmsCIExyYTRIPLE primaries{{redX, 0.33, 1}, {0.30, 0.55, 1}, {0.16, 0.10, 1}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    return Save(profile);
}

// CIE 1976 delta E of two sRGB pixels.
inline double DeltaE(QRgb a, QRgb b)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    const unsigned char pa[3] = {uchar(qRed(a)), uchar(qGreen(a)), uchar(qBlue(a))};
    const unsigned char pb[3] = {uchar(qRed(b)), uchar(qGreen(b)), uchar(qBlue(b))};
    cmsCIELab la, lb;
    cmsDoTransform(t, pa, &la, 1);
    cmsDoTransform(t, pb, &lb, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return cmsDeltaE(&la, &lb);
}

} // namespace testicc
