// The monitor profile of the colour-managed drawing tests: a printer-like profile written to a
// file, and the colour LittleCMS makes of an sRGB colour through it (the reference the drawn
// cells are held to).
#pragma once

#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <cstdlib>
#include <lcms2.h>

struct MonitorProfile {
    // The profile written as "monitor.icc" in a new folder of the name.
    explicit MonitorProfile(const QString& folder)
        : bytes(testicc::PrinterProfile(2.6, 0.68)), path(testenv::NewFolder(folder) + QStringLiteral("/monitor.icc"))
    {
        QFile file(path);
        written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // The sRGB colour through the profile, perceptual; an invalid colour when LittleCMS makes no
    // transform.
    QColor FromSrgb(const QColor& plain) const
    {
        cmsHPROFILE in = cmsCreate_sRGBProfile();
        cmsHPROFILE out = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
        cmsHTRANSFORM transform = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
        QColor result;
        if (transform) {
            const unsigned char from[3] = {static_cast<unsigned char>(plain.red()), static_cast<unsigned char>(plain.green()),
                                           static_cast<unsigned char>(plain.blue())};
            unsigned char to[3] = {};
            cmsDoTransform(transform, from, to, 1);
            cmsDeleteTransform(transform);
            result = QColor(to[0], to[1], to[2]);
        }
        cmsCloseProfile(in);
        cmsCloseProfile(out);
        return result;
    }

    QByteArray bytes;
    QString path;
    bool written = false;
};

// How far apart two colours are, channel by channel summed.
inline int ChannelDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}
