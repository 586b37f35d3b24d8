// A device-independent bitmap's info header as the hot folder's device sends it: the size field
// (40 for a bitmap info header), width, height, one plane, the bits per pixel and the colours used.
#pragma once

#include <QByteArray>
#include <QtEndian>

inline QByteArray DibHeader(qint32 width, qint32 height, quint16 bits, quint32 clrUsed, quint32 size = 40)
{
    uchar p[40] = {};
    qToLittleEndian<quint32>(size, p);
    qToLittleEndian<qint32>(width, p + 4);
    qToLittleEndian<qint32>(height, p + 8);
    qToLittleEndian<quint16>(1, p + 12);
    qToLittleEndian<quint16>(bits, p + 14);
    qToLittleEndian<quint32>(clrUsed, p + 32);
    return QByteArray(reinterpret_cast<const char*>(p), 40);
}
