// The text-image clipboard block: text with its character-format runs and paragraph records, as
// the text-image control copies and pastes it, and its travel through QMimeData.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class QMimeData;

struct TextImageClip {
    static constexpr int CharFormatSize = 96;
    static constexpr int ParaFormatSize = 16;

    // A record and the text position (from the text's start) where it starts.
    struct Entry {
        std::int32_t position = 0;
        QByteArray record;
        bool operator==(const Entry& o) const { return position == o.position && record == o.record; }
    };

    QString text;
    std::vector<Entry> runs;       // 96-byte character formats, ascending
    std::vector<Entry> paragraphs; // 16-byte paragraph formats, ascending

    bool operator==(const TextImageClip& o) const
    {
        return text == o.text && runs == o.runs && paragraphs == o.paragraphs;
    }
};

// The block: the text's UTF-16 units and a 0 unit, the run count, each run (32-bit position and
// its record), the paragraph count and each paragraph (position and record), little-endian.
QByteArray EncodeTextImageClip(const TextImageClip& clip);
// Reads a block from anywhere: false, and clip untouched, for a block that is short or longer
// than its counts say, a text without its terminating unit or holding one within, counts beyond
// the bytes, records whose size field is not theirs, or positions that leave the text or do not
// ascend.
bool DecodeTextImageClip(const QByteArray& block, TextImageClip* clip);

// The MIME type of the private format (the registered format's own).
QString TextImageClipMimeType();
// Puts the block and the plain text.
void PutTextImageClip(QMimeData* mime, const TextImageClip& clip);
// The block when present and sound; else the plain text alone; false when neither gives a text.
// A private block that fails its checks is refused, and the plain text is taken instead.
bool GetTextImageClip(const QMimeData* mime, TextImageClip* clip);
