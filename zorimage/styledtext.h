// A styled text: characters with their attributes, paragraph alignments, named label ranges and
// the format the next inserted text takes. The text always ends with its closing paragraph end.
#pragma once

#include "zorimage/textformats.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zorImage {

class ItemReader;
class ItemWriter;

// A range of characters of one format, or of one label.
using TextRun = TZorTextRun;

struct TextLabel {
    QString name;
    TextRun range;
};

class StyledText {
public:
    StyledText();

    // Characters, the closing paragraph end included.
    int Length() const { return int(m_text.size()); }
    const QString& Characters() const { return m_text; }
    QString Text(int position, int count) const;
    const CharAttributes& AttributesAt(int position) const;
    ParagraphAlignment AlignmentAt(int position) const;

    // Replaces every character but the closing paragraph end; attributes come from the
    // insertion format.
    void SetText(const QString& text);
    // Inserts with the insertion format; the position is clamped to the text. Answers the
    // position after the inserted text.
    int Insert(int position, const QString& text);
    // Deletes count characters (-1: to the end); the closing paragraph end stays.
    void Delete(int position, int count);

    // Ranges: count -1 runs to the end; the range is clamped to the text.
    TextRun Clamp(int position, int count) const;
    void SetCharFormat(int position, int count, const TZorCharFormat& format);
    // The attributes of the first character; mask holds the members equal over the range.
    TZorCharFormat CharFormat(int position, int count) const;
    // Every paragraph the range touches (count 0: the one at position) takes the alignment.
    void SetParaFormat(int position, int count, const TZorParaFormat& format);
    TZorParaFormat ParaFormat(int position, int count) const;

    const CharAttributes& InsertionFormat() const { return m_insertion; }
    void SetInsertionFormat(const TZorCharFormat& format) { m_insertion.Apply(format); }
    void SetInsertionAttributes(const CharAttributes& a) { m_insertion = a; }
    // Applies to every character and the insertion format.
    void SetAllAttributes(const TZorCharFormat& format);

    // Ranges of equal attributes inside [position, position + count).
    std::vector<TextRun> Runs(int position, int count) const;

    void AddLabel(const QString& name, int start, int length);
    QStringList LabelNames() const;
    std::vector<TextRun> LabelRanges(const QString& name) const;
    const std::vector<TextLabel>& Labels() const { return m_labels; }

    bool operator==(const StyledText& o) const;

    // The stored form (see INTERFACES.md, "Text items"); Read leaves the text alone on failure.
    void Write(ItemWriter& out) const;
    bool Read(ItemReader& in);

private:
    void NormaliseParagraphs();
    void ShiftLabels(int position, int inserted, int deleted);

    QString m_text;
    std::vector<CharAttributes> m_attributes;
    std::vector<std::int32_t> m_alignment; // per character; equal within a paragraph
    CharAttributes m_insertion;
    std::vector<TextLabel> m_labels;
};

} // namespace zorImage
