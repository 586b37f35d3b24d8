// Writes the face chips of photographs as the engine cuts them (the largest face of each, found at a
// 30-pixel limit), as 150 x 150 RGB PNG files: tests/data/faces/chips was made with it, and
// describe.cjs there gave their descriptors by the network's own runtime.
//   face_chips <output folder> <photograph>...
#include "faces/faceengine.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: face_chips <output folder> <photograph>...\n");
        return 2;
    }
    try {
        const auto capturer = CreateCapturer();
        if (!capturer)
            throw std::runtime_error("no capturer");
        capturer->setParameter("min_size", 30);
        for (int i = 2; i < argc; ++i) {
            const QImage picture = QImage(QString::fromLocal8Bit(argv[i])).convertToFormat(QImage::Format_RGB888);
            if (picture.isNull())
                throw std::runtime_error(std::string("cannot read ") + argv[i]);
            std::vector<unsigned char> rgb(size_t(picture.width()) * picture.height() * 3);
            for (int y = 0; y < picture.height(); ++y)
                std::copy_n(picture.constScanLine(y), picture.width() * 3, rgb.data() + size_t(y) * picture.width() * 3);
            std::vector<FaceEngineSample> samples = capturer->capture(rgb.data(), picture.width(), picture.height());
            const auto largest = std::max_element(samples.begin(), samples.end(), [](const auto& a, const auto& b) {
                return a.rect.width() * a.rect.height() < b.rect.width() * b.rect.height();
            });
            if (largest == samples.end() || largest->chip.empty())
                throw std::runtime_error(std::string("no face in ") + argv[i]);
            const cv::Mat& chip = largest->chip;
            const QImage out(chip.data, chip.cols, chip.rows, int(chip.step), QImage::Format_RGB888);
            const QString name = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + QFileInfo(QString::fromLocal8Bit(argv[i])).completeBaseName() + QStringLiteral(".png");
            if (!out.save(name, "PNG"))
                throw std::runtime_error("cannot write " + name.toStdString());
            std::printf("%s\n", qPrintable(name));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "face_chips: %s\n", e.what());
        return 1;
    }
    return 0;
}
