// Camera-like pictures for the import benchmarks: 12-megapixel JPEGs of a few MB, made once into
// a cache folder (a few distinct ones, the rest hard links to them, so the files stay in the page
// cache for every side of a comparison alike).
#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>
#include <unistd.h>

// The folder the pictures are kept in between runs: under $ORVANTA_BENCH_CACHE, or else
// ~/.cache/orvanta-bench (asked before a benchmark points HOME at its private profile).
inline QString CameraPicturesCache()
{
    const QByteArray cache = qgetenv("ORVANTA_BENCH_CACHE");
    const QString folder = cache.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/orvanta-bench") : QString::fromLocal8Bit(cache);
    return folder + QStringLiteral("/jobimages");
}

inline QString CachedCameraPicture(const QString& cache, int n)
{
    return QDir(cache).filePath(QStringLiteral("cam_%1.jpg").arg(n, 5, 10, QLatin1Char('0')));
}

// A 12-megapixel picture (4000 x 3000) with sensor-like noise over the scene, so the file is a
// few MB as a camera's is, and JPEG has the work it has with real photographs.
inline bool MakeCameraPicture(int n, const QString& path)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor::fromHsv((n * 29) % 360, 180, 220));
    gradient.setColorAt(1, QColor::fromHsv((n * 71) % 360, 120, 60));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 40; ++i)
        painter.fillRect((i * 97 + n * 13) % 3800, (i * 61) % 2800, 200, 200, QColor::fromHsv((i * 23) % 360, 255, 255));
    painter.end();
    quint32 x = quint32(n) * 2654435761u + 1;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int px = 0; px < image.width(); ++px) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            const int d = int(x % 41) - 20;
            const QRgb c = line[px];
            line[px] = qRgb(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255), qBound(0, qBlue(c) + d, 255));
        }
    }
    // Written beside and renamed, so a run stopped half-way leaves no short picture in the cache.
    const QString partial = path + QStringLiteral(".part");
    return image.save(partial, "JPG", 92) && QFile::rename(partial, path);
}

// count pictures in the cache folder, listed into files: 16 distinct, the others hard links
// (copies where links fail).
inline bool MakeCameraPictures(const QString& cache, int count, QStringList* files)
{
    constexpr int kDistinct = 16;
    if (!QDir().mkpath(cache))
        return false;
    for (int n = 0; n < count; ++n) {
        const QString path = CachedCameraPicture(cache, n);
        if (!QFile::exists(path)) {
            if (n < kDistinct) {
                if (!MakeCameraPicture(n, path))
                    return false;
            } else {
                const QByteArray from = QFile::encodeName(CachedCameraPicture(cache, n % kDistinct)), to = QFile::encodeName(path);
                if (::link(from.constData(), to.constData()) != 0 && !QFile::copy(CachedCameraPicture(cache, n % kDistinct), path))
                    return false;
            }
        }
        *files << path;
    }
    return true;
}
