// Pictures with EXIF texts written for the import tests, and waiting for an import run's end.
#pragma once

#include "tests/support/exifblock.h"
#include "views/import/imagesfromdiskdlg.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <cstdlib>
#include <gtest/gtest.h>
#include <libexif/exif-data.h>

namespace importtest {

struct Exif {
    QByteArray userComment;
    QByteArray description;
    QDateTime taken;
};

inline void AddEntry(ExifIfd ifd, ExifData* exif, ExifTag tag, ExifFormat format, const QByteArray& bytes)
{
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(exif->ifd[ifd], entry);
    entry->tag = tag;
    entry->format = format;
    entry->components = format == EXIF_FORMAT_UNDEFINED ? bytes.size() : bytes.size();
    entry->size = unsigned(bytes.size());
    entry->data = static_cast<unsigned char*>(std::malloc(size_t(bytes.size())));
    std::memcpy(entry->data, bytes.constData(), size_t(bytes.size()));
    exif_entry_unref(entry);
}

// A JPEG of the picture with the EXIF texts given (none when all are empty).
inline QByteArray JpegBytes(const QImage& picture, const Exif& tags, int quality = 90)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(quality);
    writer.write(picture);
    if (tags.userComment.isNull() && tags.description.isNull() && !tags.taken.isValid())
        return jpeg;
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    if (!tags.description.isNull())
        AddEntry(EXIF_IFD_0, exif, EXIF_TAG_IMAGE_DESCRIPTION, EXIF_FORMAT_ASCII, tags.description + QByteArray(1, '\0'));
    if (!tags.userComment.isNull())
        AddEntry(EXIF_IFD_EXIF, exif, EXIF_TAG_USER_COMMENT, EXIF_FORMAT_UNDEFINED,
                 QByteArray("ASCII\0\0\0", 8) + tags.userComment);
    if (tags.taken.isValid())
        AddEntry(EXIF_IFD_EXIF, exif, EXIF_TAG_DATE_TIME_ORIGINAL, EXIF_FORMAT_ASCII,
                 tags.taken.toString(QStringLiteral("yyyy:MM:dd hh:mm:ss")).toLatin1() + QByteArray(1, '\0'));
    return testenv::WithExifBlock(jpeg, exif);
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

inline QImage Colour(int seed, QSize size = QSize(40, 30))
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(seed * 37 % 360, 220, 230));
    return picture;
}

inline QImage Grey(int seed, QSize size = QSize(40, 30))
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(seed * 23 % 200 + 30, seed * 23 % 200 + 30, seed * 23 % 200 + 30));
    return picture;
}

// Lets the run go on until its end message has been handled (the result text is set) and no
// loader is left; a safety bound fails the test instead of hanging it.
inline bool RunToEnd(CImagesFromDiskDlg& dialog, int limitMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!(dialog.IsIdle() && !dialog.ResultText().isEmpty())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (timer.elapsed() > limitMs)
            return false;
    }
    return true;
}

} // namespace importtest
