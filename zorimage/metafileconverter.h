// Windows metafiles (WMF through libwmf, EMF through libemf2svg) turned into the SVG drawings that
// the engine's graphic object holds. The conversion runs in a program of its own (metafilesvg, beside
// the shared runtime) with a time limit, a memory limit and an output limit, so a damaged metafile
// costs an error message, not the program.
#pragma once

#include <QByteArray>
#include <QString>

namespace zorImage {
namespace codec {

enum class MetafileKind { None, Wmf, Emf };

// What the first bytes say: a placeable or plain WMF header, or an EMF header record.
MetafileKind MetafileKindOf(const QByteArray& head);

struct MetafileLimits {
    int seconds = 20;                    // the conversion is stopped after this long
    qint64 maxSvgBytes = qint64(64) << 20; // a larger drawing is refused
    qint64 extraMemory = qint64(1) << 30;  // address space the child may add to what it was forked with
    QByteArray converter;                  // the program; empty: metafilesvg beside the shared runtime
};

// The metafile as SVG bytes; false with the reason in error (a damaged file, a stopped conversion).
bool MetafileToSvg(const QByteArray& data, MetafileKind kind, QByteArray* svg, QString* error,
                   const MetafileLimits& limits = MetafileLimits());

} // namespace codec
} // namespace zorImage
