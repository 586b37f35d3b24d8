// The text-image clipboard block: writing it, and reading one from outside within its bounds.
#include "core/textimageclip.h"
#include "core/statictables.h"
#include "platform/ui/clipboard.h"

#include <QMimeData>
#include <QtEndian>

namespace {

void PutU32(QByteArray& out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

std::uint32_t GetU32(const char* at) { return qFromLittleEndian<std::uint32_t>(at); }

// Writes the count, then each position followed by a record of exactly size bytes. No separate
// size is written, so the record's own first four bytes must already hold size for GetEntries to
// accept it.
void PutEntries(QByteArray& out, const std::vector<TextImageClip::Entry>& entries, int size)
{
    PutU32(out, std::uint32_t(entries.size()));
    for (const TextImageClip::Entry& entry : entries) {
        PutU32(out, std::uint32_t(entry.position));
        // A longer record is cut here and a shorter one filled with zeros on the next line. Each
        // entry must take exactly 4 + size bytes, because the reader steps by that stride.
        QByteArray record = entry.record.left(size);
        record.append(QByteArray(size - record.size(), '\0'));
        out.append(record);
    }
}

// Reads count and entries at offset; false when they leave the block or break the rules.
bool GetEntries(const QByteArray& block, qsizetype& offset, int size, int textLength,
                std::vector<TextImageClip::Entry>* entries)
{
    if (block.size() - offset < 4)
        return false;
    const std::uint32_t count = GetU32(block.constData() + offset);
    offset += 4;
    const qsizetype each = 4 + size;
    // Dividing the bytes left avoids a product that could overflow. With 250 bytes left and
    // 96-byte records, each is 100, so a count of 3 is refused before the loop reads anything.
    if (count > std::uint32_t((block.size() - offset) / each))
        return false;
    // Starting at -1 lets the first entry sit at position 0. A repeated position is refused, while
    // one equal to textLength, the end of the text, is allowed.
    std::int32_t previous = -1;
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* at = block.constData() + offset;
        const std::int32_t position = std::int32_t(GetU32(at));
        const std::uint32_t recordSize = GetU32(at + 4);
        if (position < 0 || position > textLength || position <= previous || recordSize != std::uint32_t(size))
            return false;
        previous = position;
        entries->push_back({position, QByteArray(at + 4, size)});
        offset += each;
    }
    return true;
}

} // namespace

QByteArray EncodeTextImageClip(const TextImageClip& clip)
{
    QByteArray out;
    // Two bytes per text unit, 10 for the terminator and the two counts, 100 for a run (4 + 96)
    // and 20 for a paragraph (4 + 16).
    out.reserve(clip.text.size() * 2 + 10 + int(clip.runs.size()) * 100 + int(clip.paragraphs.size()) * 20);
    for (const QChar c : clip.text) {
        char unit[2];
        qToLittleEndian(c.unicode(), unit);
        out.append(unit, 2);
    }
    out.append(2, '\0');
    PutEntries(out, clip.runs, TextImageClip::CharFormatSize);
    PutEntries(out, clip.paragraphs, TextImageClip::ParaFormatSize);
    return out;
}

bool DecodeTextImageClip(const QByteArray& block, TextImageClip* clip)
{
    // The smallest block: an empty text's 0 unit and two counts of 0.
    if (block.size() < 10)
        return false;
    qsizetype offset = 0;
    QString text;
    bool terminated = false;
    // Steps in whole units up to the first 0. An odd last byte cannot form a unit, so the loop
    // ends without a terminator and the block is refused.
    while (block.size() - offset >= 2) {
        const char16_t unit = qFromLittleEndian<char16_t>(block.constData() + offset);
        offset += 2;
        if (unit == 0) {
            terminated = true;
            break;
        }
        text.append(QChar(unit));
    }
    if (!terminated)
        return false;
    // Everything is gathered in a local, and the caller's clip is assigned only after the last
    // check. GetTextImageClip relies on this when it falls back to plain text.
    TextImageClip read;
    read.text = text;
    // Runs must be read before paragraphs, since offset moves on through the block in the order it
    // was written.
    if (!GetEntries(block, offset, TextImageClip::CharFormatSize, text.size(), &read.runs))
        return false;
    if (!GetEntries(block, offset, TextImageClip::ParaFormatSize, text.size(), &read.paragraphs))
        return false;
    // Bytes past the counted records are not ours.
    if (offset != block.size())
        return false;
    *clip = std::move(read);
    return true;
}

QString TextImageClipMimeType() { return ClipboardFormatMimeType(g_textImageClipboardFormat); }

void PutTextImageClip(QMimeData* mime, const TextImageClip& clip)
{
    mime->setData(TextImageClipMimeType(), EncodeTextImageClip(clip));
    mime->setText(clip.text);
}

bool GetTextImageClip(const QMimeData* mime, TextImageClip* clip)
{
    if (!mime)
        return false;
    const QString type = TextImageClipMimeType();
    if (mime->hasFormat(type) && DecodeTextImageClip(mime->data(type), clip))
        return true;
    if (!mime->hasText())
        return false;
    // A new clip, so that runs and paragraphs the caller's clip held before do not stay attached
    // to the plain text.
    TextImageClip plain;
    plain.text = mime->text();
    *clip = std::move(plain);
    return true;
}
