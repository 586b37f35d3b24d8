// The TensorFlow.js weights manifest and its binary files, read with Qt's JSON parser.
#include "faces/tfjsweights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Turns a weights manifest and the binary files beside it into named float arrays, or throws at
// the first thing that does not fit. Read bounds the sizes, joins the files of a group into one
// buffer, has Describe check a manifest entry, and then decodes that entry's bytes at a running
// offset, so the order of paths and weights in the manifest decides which bytes a weight gets. Get
// later looks up the finished weights by name and shape. Failures go through Refuse, which never
// returns, so the code after a check may rely on what it checked.
[[noreturn]] void Refuse(const QString& file, const std::string& what)
{
    throw std::runtime_error("the weights manifest " + file.toStdString() + " " + what);
}

// One weight as the manifest describes it, before its bytes are read.
struct Described {
    TfjsWeight weight;
    // The number of values, which is the product of the dimensions; bytesPerValue times this is
    // the weight's length in the files.
    qint64 count = 0;
    int bytesPerValue = 4;
    // Used only for values of one or two bytes; values of four bytes are taken as they are stored.
    double scale = 1, minimum = 0;
    bool quantised = false;
    bool wholeNumbers = false;
};

// Works from the manifest entry alone, so a bad name, shape or dtype is refused before memory is
// set aside for the values.
Described Describe(const QString& file, const QJsonValue& value)
{
    if (!value.isObject())
        Refuse(file, "holds a weight that is no object");
    const QJsonObject o = value.toObject();
    Described d;
    if (!o.value(QLatin1String("name")).isString() || o.value(QLatin1String("name")).toString().isEmpty())
        Refuse(file, "holds a weight without a name");
    d.weight.name = o.value(QLatin1String("name")).toString().toStdString();
    const std::string at = "at the weight " + d.weight.name;
    if (!o.value(QLatin1String("shape")).isArray())
        Refuse(file, "has no shape " + at);
    const QJsonArray shape = o.value(QLatin1String("shape")).toArray();
    if (shape.size() > TfjsWeights::kLargestRank)
        Refuse(file, "has a shape of more than " + std::to_string(TfjsWeights::kLargestRank) + " dimensions " + at);
    // Starting at 1 makes an empty shape a scalar with one value. The shape [3, 3, 16, 32] gives
    // 3, 9, 144 and then 4608.
    d.count = 1;
    for (const QJsonValue& n : shape) {
        // Anything but a number becomes -1 here and is refused below, as are 0 and fractions such
        // as 2.5.
        const double size = n.toDouble(-1);
        if (!n.isDouble() || size < 1 || size != std::floor(size) || size > TfjsWeights::kLargestGroup)
            Refuse(file, "has a dimension that is no positive whole number " + at);
        d.weight.shape.push_back(int(size));
        d.count *= qint64(size);
        // Checked after each factor, not once at the end: the count so far and the next size are
        // both at most 2^29, so their product stays within 2^58 and cannot overflow 64 bits.
        if (d.count > TfjsWeights::kLargestGroup)
            Refuse(file, "has a weight too large to be read " + at);
    }
    // Whole numbers (int32: a graph's constants, such as the detector's sizes) are read as values too.
    const QString dtype = o.value(QLatin1String("dtype")).toString();
    if (dtype != QLatin1String("float32") && dtype != QLatin1String("int32"))
        Refuse(file, "has a dtype other than float32 or int32 " + at);
    d.wholeNumbers = dtype == QLatin1String("int32");
    const QJsonValue quantisation = o.value(QLatin1String("quantization"));
    // Only an absent entry means unquantised. One that is present but no object, such as null,
    // reads as an empty object and is refused for its missing dtype.
    if (!quantisation.isUndefined()) {
        const QJsonObject q = quantisation.toObject();
        const QString type = q.value(QLatin1String("dtype")).toString();
        if (type == QLatin1String("uint8"))
            d.bytesPerValue = 1;
        else if (type == QLatin1String("uint16"))
            d.bytesPerValue = 2;
        else
            Refuse(file, "has a quantisation other than uint8 or uint16 " + at);
        if (!q.value(QLatin1String("scale")).isDouble() || !q.value(QLatin1String("min")).isDouble())
            Refuse(file, "has a quantisation without scale and min " + at);
        d.scale = q.value(QLatin1String("scale")).toDouble();
        d.minimum = q.value(QLatin1String("min")).toDouble();
        if (!std::isfinite(d.scale) || !std::isfinite(d.minimum))
            Refuse(file, "has a quantisation whose scale or min is not finite " + at);
        d.quantised = true;
    }
    return d;
}

QByteArray ReadWhole(const QString& path, qint64 largest, const QString& manifest)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Refuse(manifest, "names the weights file " + path.toStdString() + ", which cannot be read");
    // The size is compared before readAll, so an oversized file is never loaded into memory.
    if (file.size() > largest)
        Refuse(manifest, "names the weights file " + path.toStdString() + ", which is too large");
    return file.readAll();
}

} // namespace

TfjsWeights TfjsWeights::Read(const QString& manifestFile)
{
    TfjsWeights read;
    // Kept so that Get can still name the manifest in its errors long after the reading.
    read.m_manifest = manifestFile;
    const QFileInfo info(manifestFile);
    if (!info.isFile())
        Refuse(manifestFile, "is missing");
    if (info.size() > kLargestManifest)
        Refuse(manifestFile, "is too large to be a manifest");
    QFile file(manifestFile);
    if (!file.open(QIODevice::ReadOnly))
        Refuse(manifestFile, "cannot be read");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        Refuse(manifestFile, "is no JSON list of weight groups");
    const QDir folder = info.absoluteDir();
    // The files of all groups together are bounded before any is read, and again as they are read.
    qint64 named = 0;
    // This pass only adds up sizes and leaves malformed entries to the loop below, which refuses
    // them with a fitting message. A missing file counts as 0 here and is refused when it is
    // opened.
    for (const QJsonValue& groupValue : document.array())
        for (const QJsonValue& pathValue : groupValue.toObject().value(QLatin1String("paths")).toArray()) {
            const QString name = pathValue.toString();
            if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')))
                named += QFileInfo(folder.filePath(name)).size();
            if (named > kLargestTotal)
                Refuse(manifestFile, "names weights files of more than 1 GiB in all");
        }
    qint64 total = 0;
    int files = 0;
    for (const QJsonValue& groupValue : document.array()) {
        const QJsonObject group = groupValue.toObject();
        if (!group.value(QLatin1String("paths")).isArray() || !group.value(QLatin1String("weights")).isArray())
            Refuse(manifestFile, "holds a weight group without paths or weights");
        // The group's files, one after the other; only files beside the manifest are read.
        QByteArray bytes;
        for (const QJsonValue& pathValue : group.value(QLatin1String("paths")).toArray()) {
            const QString name = pathValue.toString();
            if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
                name == QLatin1String(".") || name == QLatin1String(".."))
                Refuse(manifestFile, "names a weights file that is not beside it: \"" + name.toStdString() + "\"");
            // The count runs across all groups, not per group.
            if (++files > kMostFiles)
                Refuse(manifestFile, "names too many weights files");
            // Each file may take only what the group has left: after 100 MiB the next one may hold
            // at most 412 MiB.
            const QByteArray contents = ReadWhole(folder.filePath(name), kLargestGroup - bytes.size(), manifestFile);
            total += contents.size();
            if (total > kLargestTotal)
                Refuse(manifestFile, "names weights files of more than 1 GiB in all");
            bytes += contents;
        }
        // The position in the joined buffer. Weights follow each other without padding, and one
        // may begin in one file and end in the next.
        qint64 offset = 0;
        for (const QJsonValue& weightValue : group.value(QLatin1String("weights")).toArray()) {
            Described d = Describe(manifestFile, weightValue);
            // Computed in 64 bits, since 2^29 values of 4 bytes make 2^31, which no longer fits an
            // int.
            const qint64 length = d.count * d.bytesPerValue;
            // Must come before the pointer is formed and the values are resized, as the decoding
            // loop does no bounds check of its own.
            if (offset + length > bytes.size())
                Refuse(manifestFile, "has weights files shorter than its weights: they end inside the weight " +
                                         d.weight.name);
            // Unsigned, so that a byte of 200 is read as 200 and not as -56 where char is signed.
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + offset;
            d.weight.values.resize(size_t(d.count));
            for (qint64 i = 0; i < d.count; ++i) {
                float v;
                // With scale 0.01 and minimum -1, the byte 200 becomes 200 x 0.01 - 1 = 1.
                if (d.bytesPerValue == 1)
                    v = float(p[i] * d.scale + d.minimum);
                else if (d.bytesPerValue == 2)
                    v = float((p[2 * i] | (p[2 * i + 1] << 8)) * d.scale + d.minimum);
                else {
                    // Putting the bytes together lowest first reads the files' little-endian order
                    // on any machine and needs no aligned address. The four bytes FF FF FF FF of
                    // an int32 weight give -1; for float32 the same bits are copied unchanged into
                    // the float.
                    const std::uint32_t bits = std::uint32_t(p[4 * i]) | (std::uint32_t(p[4 * i + 1]) << 8) |
                                               (std::uint32_t(p[4 * i + 2]) << 16) | (std::uint32_t(p[4 * i + 3]) << 24);
                    if (d.wholeNumbers)
                        v = float(std::int32_t(bits));
                    else
                        std::memcpy(&v, &bits, 4);
                }
                if (!std::isfinite(v))
                    Refuse(manifestFile, "gives a value that is not finite in the weight " + d.weight.name);
                d.weight.values[size_t(i)] = v;
            }
            offset += length;
            // Compares with the weights of all earlier groups too, so a name is unique in the
            // whole manifest and Get can stop at its first match.
            for (const TfjsWeight& earlier : read.m_weights)
                if (earlier.name == d.weight.name)
                    Refuse(manifestFile, "names the weight " + d.weight.name + " twice");
            // Moves the name, shape and values out of d, so this has to stay the last use of
            // d.weight.
            read.m_weights.push_back(std::move(d.weight));
        }
        // Left-over bytes mean that the manifest and its files do not belong together, even though
        // each weight could be read.
        if (offset != bytes.size())
            Refuse(manifestFile, "has weights files longer than its weights (" + std::to_string(bytes.size()) +
                                     " bytes for " + std::to_string(offset) + ")");
    }
    // Reached by an empty list, or by groups that hold neither weights nor bytes, which pass every
    // check above.
    if (read.m_weights.empty())
        Refuse(manifestFile, "holds no weights");
    return read;
}

// The reference points into this object's own list, so it must not outlive the object.
const TfjsWeight& TfjsWeights::Get(const std::string& name, const std::vector<int>& shape) const
{
    for (const TfjsWeight& w : m_weights)
        if (w.name == name) {
            // The dimensions must agree in number and order: [3, 16] is refused where [16, 3] is
            // stored, although both hold 48 values.
            if (w.shape != shape)
                Refuse(m_manifest, "gives the weight " + name + " another shape than the network's");
            return w;
        }
    Refuse(m_manifest, "has no weight " + name);
}
