// iconrender SVG PNG SIZE: draws an SVG icon into a square PNG of SIZE pixels with transparency.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

// Draws an SVG into a square PNG and returns 2 for wrong usage, 1 for a failed read or write and 0
// on success.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: iconrender SVG PNG SIZE\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const int size = std::atoi(argv[3]);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    // atoi gives 0 for text that is no number, so that is refused here too. The upper bound limits
    // the pixels to 4096 * 4096 * 4 bytes, 64 MiB.
    if (!svg.isValid() || size <= 0 || size > 4096) {
        std::fprintf(stderr, "iconrender: cannot draw %s at %s pixels\n", argv[1], argv[3]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the background must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "iconrender: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
