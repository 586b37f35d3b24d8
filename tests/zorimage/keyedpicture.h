// Pictures with a known matte for the keyer's tests and benchmark: a photograph inside an ellipse
// with a soft edge, laid over a backdrop lit unevenly and with some noise.
#pragma once

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zitest {

struct KeyedPicture {
    QImage composite;          // what the camera saw (RGB32)
    QImage subject;            // the photograph alone, at the composite's size
    std::vector<float> alpha;  // the known matte, row by row
    QRgb backdrop = 0;         // the backdrop's colour at full light
    float AlphaAt(int x, int y) const { return alpha[size_t(y) * size_t(composite.width()) + size_t(x)]; }
};

// The light falls from 0.75 on the left to 1.1 on the right and from 1.05 at the top to 0.9 at the
// bottom; the noise is a fixed sequence of plus or minus 4 levels.
inline KeyedPicture MakeKeyedPicture(const QImage& photo, QRgb backdrop, int width, int height, double edge)
{
    KeyedPicture p;
    p.backdrop = backdrop;
    p.subject = photo.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    p.composite = QImage(width, height, QImage::Format_RGB32);
    p.alpha.resize(size_t(width) * size_t(height));
    std::uint32_t noise = 12345;
    const double cx = width / 2.0, cy = height / 2.0, rx = width * 0.36, ry = height * 0.42;
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(p.subject.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(p.composite.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Distance in pixels outside the ellipse (roughly), negative inside.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double outside = (std::sqrt(dx * dx + dy * dy) - 1.0) * std::min(rx, ry);
            const double a = std::clamp(0.5 - outside / edge, 0.0, 1.0);
            p.alpha[size_t(y) * size_t(width) + size_t(x)] = float(a);
            const double light = (0.75 + 0.35 * x / std::max(1, width - 1)) * (1.05 - 0.15 * y / std::max(1, height - 1));
            noise = noise * 1664525u + 1013904223u;
            const int jitter = int(noise >> 29) - 4;
            const double b[3] = {qRed(backdrop) * light + jitter, qGreen(backdrop) * light + jitter, qBlue(backdrop) * light + jitter};
            const double f[3] = {double(qRed(in[x])), double(qGreen(in[x])), double(qBlue(in[x]))};
            int c[3];
            for (int i = 0; i < 3; ++i)
                c[i] = std::clamp(int(std::lround(a * f[i] + (1.0 - a) * b[i])), 0, 255);
            out[x] = qRgb(c[0], c[1], c[2]);
        }
    }
    return p;
}

} // namespace zitest
