// The styled text model: characters, attributes per character, paragraph alignment, labels.
#include "zorimage/styledtext.h"

#include "zorimage/itemstream.h"

#include <algorithm>
#include <cmath>

namespace zorImage {

namespace {

// Reads at most 31 characters, so a face array without a NUL is not read past its 32 elements.
// ReadAttributes holds stored names to the same 31.
QString FaceOf(const TZorCharFormat& f)
{
    int n = 0;
    while (n < 31 && f.face[n])
        ++n;
    return QString::fromUtf16(f.face, n);
}

// The order of these fields is the stored form: ReadAttributes reads them back in the same order
// and with the same widths, so the two must change together.
void WriteAttributes(ItemWriter& out, const CharAttributes& a)
{
    out.F64(a.height);
    out.U32(a.effects);
    out.U32(a.colour);
    out.U16(a.codePage);
    out.U16(a.flags);
    out.U16(a.opacity);
    out.Text(a.face);
}

bool ReadAttributes(ItemReader& in, CharAttributes* a)
{
    a->height = in.F64();
    a->effects = in.U32();
    a->colour = in.U32();
    a->codePage = in.U16();
    a->flags = in.U16();
    a->opacity = in.U16();
    a->face = in.Text();
    // The isfinite test has to stand beside the range tests, because a NaN compares false with
    // both limits and would pass them. Effects may use just the four CharEffect bits, and 31
    // characters is the longest face that ToFormat can return uncut.
    if (!in.Ok() || !std::isfinite(a->height) || a->height < 0 || a->height > 1e6 || a->opacity > 255
        || (a->effects & ~0xFu) || a->face.size() > 31) {
        in.Fail();
        return false;
    }
    return true;
}

} // namespace

void CharAttributes::Apply(const TZorCharFormat& f)
{
    // An unusable height is skipped without an error; the other members the mask names still take
    // effect.
    if ((f.mask & CFM_HEIGHT) && std::isfinite(f.height) && f.height >= 0)
        height = f.height;
    for (std::uint32_t bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT}) {
        // Each of these mask bits lies one place above its effect bit: CFM_ITALIC 0x4 shifted
        // right gives CFE_ITALIC 2. A bit set in the mask but clear in the effects therefore
        // switches the style off.
        const std::uint32_t effect = bit >> 1;
        if (f.mask & bit)
            effects = (effects & ~effect) | (f.effects & effect);
    }
    if (f.mask & CFM_COLOUR)
        colour = f.colour & 0x00FFFFFF;
    if (f.mask & CFM_CODEPAGE)
        codePage = f.codePage;
    if (f.mask & CFM_FACE)
        face = FaceOf(f);
    // Just bit 0 is replaced; other flag bits the character already carries stay.
    if (f.mask & CFM_SECTIONBREAK)
        flags = std::uint16_t((flags & ~1u) | (f.flags & 1u));
    if (f.mask & CFM_OPACITY)
        opacity = std::min<std::uint16_t>(f.opacity, 255);
}

TZorCharFormat CharAttributes::ToFormat() const
{
    TZorCharFormat f;
    f.mask = CFM_ALL;
    f.height = height;
    f.effects = effects;
    f.colour = colour;
    f.codePage = codePage;
    f.flags = flags;
    f.opacity = opacity;
    // The record starts out zeroed, so writing at most 31 characters leaves a NUL after the face.
    const int n = std::min(31, int(face.size()));
    for (int i = 0; i < n; ++i)
        f.face[i] = face[i].unicode();
    return f;
}

// Built on the same mask bits that Apply reads. Of the flags it compares bit 0 alone, while
// operator== compares the whole value.
std::uint32_t CharAttributes::Differences(const CharAttributes& o) const
{
    std::uint32_t d = 0;
    if (height != o.height)
        d |= CFM_HEIGHT;
    for (std::uint32_t bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT})
        if ((effects ^ o.effects) & (bit >> 1))
            d |= bit;
    if (colour != o.colour)
        d |= CFM_COLOUR;
    if (codePage != o.codePage)
        d |= CFM_CODEPAGE;
    if (face != o.face)
        d |= CFM_FACE;
    if ((flags ^ o.flags) & 1u)
        d |= CFM_SECTIONBREAK;
    if (opacity != o.opacity)
        d |= CFM_OPACITY;
    return d;
}

// Even an empty text holds one character, its paragraph end, with one entry in each of the two
// per-character vectors. The editing methods keep the three the same length and never empty, which
// is what makes front() and Length() - 1 valid throughout the class.
StyledText::StyledText() : m_text(QChar(kParagraphEnd)), m_attributes(1), m_alignment(1, AlignLeft) {}

QString StyledText::Text(int position, int count) const
{
    const TextRun r = Clamp(position, count);
    return m_text.mid(r.start, r.length);
}

const CharAttributes& StyledText::AttributesAt(int position) const
{
    return m_attributes[std::size_t(std::clamp(position, 0, Length() - 1))];
}

ParagraphAlignment StyledText::AlignmentAt(int position) const
{
    return ParagraphAlignment(m_alignment[std::size_t(std::clamp(position, 0, Length() - 1))]);
}

// A position below 0 moves to 0 and the count is kept whole: on "abc" plus its paragraph end, (-2,
// 3) gives start 0, length 3, and (2, 10) gives start 2, length 2. Any negative count runs to the
// end. The sum is formed in 64 bits so that a huge count cannot overflow.
TextRun StyledText::Clamp(int position, int count) const
{
    const int start = std::clamp(position, 0, Length());
    const int end = count < 0 ? Length() : int(std::min<qint64>(Length(), qint64(start) + count));
    return TextRun{start, std::max(0, end - start)};
}

void StyledText::SetText(const QString& text)
{
    m_labels.clear();
    // Read before the vectors are refilled: the first paragraph's alignment carries over to every
    // paragraph of the new text.
    const std::int32_t align = m_alignment.front();
    m_text = text + QChar(kParagraphEnd);
    m_attributes.assign(std::size_t(m_text.size()), m_insertion);
    m_alignment.assign(std::size_t(m_text.size()), align);
}

int StyledText::Insert(int position, const QString& text)
{
    // The upper limit is the closing paragraph end itself, so text can go in front of it but not
    // behind it.
    const int at = std::clamp(position, 0, Length() - 1);
    if (text.isEmpty())
        return at;
    // The new characters take the alignment of the paragraph they land in. If they contain
    // paragraph ends, the pieces on both sides of the split therefore start out with that same
    // alignment.
    const std::int32_t align = m_alignment[std::size_t(at)];
    m_text.insert(at, text);
    m_attributes.insert(m_attributes.begin() + at, std::size_t(text.size()), m_insertion);
    m_alignment.insert(m_alignment.begin() + at, std::size_t(text.size()), align);
    ShiftLabels(at, int(text.size()), 0);
    NormaliseParagraphs();
    return at + int(text.size());
}

void StyledText::Delete(int position, int count)
{
    TextRun r = Clamp(position, count);
    // Clamp may include the closing paragraph end, which has to stay. On "abc" plus its end,
    // Delete(1, -1) is clamped to 3 characters and cut here to 4 - 1 - 1 = 2, leaving "a" and the
    // end.
    r.length = std::min(r.length, Length() - 1 - r.start);
    if (r.length <= 0)
        return;
    m_text.remove(r.start, r.length);
    m_attributes.erase(m_attributes.begin() + r.start, m_attributes.begin() + r.start + r.length);
    m_alignment.erase(m_alignment.begin() + r.start, m_alignment.begin() + r.start + r.length);
    ShiftLabels(r.start, 0, r.length);
    // Removing a paragraph end joins two paragraphs that may be aligned differently; the joined
    // one takes the alignment of its first character.
    NormaliseParagraphs();
}

void StyledText::SetCharFormat(int position, int count, const TZorCharFormat& format)
{
    const TextRun r = Clamp(position, count);
    for (int i = r.start; i < r.start + r.length; ++i)
        m_attributes[std::size_t(i)].Apply(format);
    // On an empty text the format given to the whole of it is the format of what is typed next.
    if (Length() == 1 && r.length > 0)
        m_insertion.Apply(format);
}

TZorCharFormat StyledText::CharFormat(int position, int count) const
{
    TextRun r = Clamp(position, count);
    // An empty range still gets an answer: the format of the character at the position, or of the
    // closing paragraph end when the position is past it.
    if (r.length == 0)
        r = TextRun{std::min(r.start, Length() - 1), 1};
    const CharAttributes& first = m_attributes[std::size_t(r.start)];
    std::uint32_t differ = 0;
    // Comparing with the first character is enough, since a member that varies anywhere in the
    // range must differ from the first one somewhere.
    for (int i = r.start + 1; i < r.start + r.length; ++i)
        differ |= first.Differences(m_attributes[std::size_t(i)]);
    TZorCharFormat f = first.ToFormat();
    f.mask = CFM_ALL & ~differ;
    return f;
}

void StyledText::SetParaFormat(int position, int count, const TZorParaFormat& format)
{
    // A request without the alignment bit, or with a value outside 0 to 2, is dropped silently;
    // callers that want an error must check beforehand.
    if (!(format.mask & PFM_ALIGNMENT) || format.alignment < AlignLeft || format.alignment > AlignRight)
        return;
    const TextRun r = Clamp(position, count);
    // The range is widened to whole paragraphs so that alignment stays equal within each. In "ab",
    // end, "cd", end, the range (1, 3) covers 1 to 3; from goes back to 0 and to goes on to 5, so
    // both paragraphs change.
    int from = std::min(r.start, Length() - 1);
    while (from > 0 && m_text[from - 1] != QChar(kParagraphEnd))
        --from;
    const int last = std::min(Length() - 1, r.start + std::max(0, r.length - 1));
    int to = last;
    // Needs no bounds check, because the last character is a paragraph end.
    while (m_text[to] != QChar(kParagraphEnd))
        ++to;
    for (int i = from; i <= to; ++i)
        m_alignment[std::size_t(i)] = format.alignment;
}

TZorParaFormat StyledText::ParaFormat(int position, int count) const
{
    const TextRun r = Clamp(position, count);
    const int first = std::min(r.start, Length() - 1);
    const int last = std::min(Length() - 1, r.start + std::max(0, r.length - 1));
    TZorParaFormat f;
    f.alignment = m_alignment[std::size_t(first)];
    f.mask = PFM_ALIGNMENT;
    // A mixed range clears the mask, and the alignment member then still holds the value of the
    // first character.
    for (int i = first; i <= last; ++i)
        if (m_alignment[std::size_t(i)] != f.alignment)
            f.mask = 0;
    return f;
}

void StyledText::SetAllAttributes(const TZorCharFormat& format)
{
    for (CharAttributes& a : m_attributes)
        a.Apply(format);
    m_insertion.Apply(format);
}

std::vector<TextRun> StyledText::Runs(int position, int count) const
{
    const TextRun r = Clamp(position, count);
    std::vector<TextRun> runs;
    for (int i = r.start; i < r.start + r.length; ++i) {
        // The empty test comes first, so i - 1 is not read for the first character. That character
        // opens a run even when the one before the range has equal attributes.
        if (runs.empty() || m_attributes[std::size_t(i)] != m_attributes[std::size_t(i - 1)])
            runs.push_back(TextRun{i, 0});
        ++runs.back().length;
    }
    return runs;
}

void StyledText::AddLabel(const QString& name, int start, int length)
{
    const TextRun r = Clamp(start, length);
    if (name.isEmpty() || r.length == 0)
        return;
    // The same name may cover several ranges; just an exact repeat of name and range is left out.
    for (const TextLabel& l : m_labels)
        if (l.name == name && l.range == r)
            return;
    m_labels.push_back(TextLabel{name, r});
}

QStringList StyledText::LabelNames() const
{
    QStringList names;
    for (const TextLabel& l : m_labels)
        if (!names.contains(l.name))
            names << l.name;
    return names;
}

std::vector<TextRun> StyledText::LabelRanges(const QString& name) const
{
    std::vector<TextRun> ranges;
    for (const TextLabel& l : m_labels)
        if (l.name == name)
            ranges.push_back(l.range);
    return ranges;
}

// Labels are compared in the order they were added, so two texts with the same labels added in a
// different order are unequal.
bool StyledText::operator==(const StyledText& o) const
{
    if (m_text != o.m_text || m_attributes != o.m_attributes || m_alignment != o.m_alignment
        || m_insertion != o.m_insertion || m_labels.size() != o.m_labels.size())
        return false;
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        if (m_labels[i].name != o.m_labels[i].name || !(m_labels[i].range == o.m_labels[i].range))
            return false;
    return true;
}

// Restores the rule that alignment is equal within a paragraph: the first character of each
// paragraph decides for the rest, its paragraph end included.
void StyledText::NormaliseParagraphs()
{
    std::int32_t align = m_alignment.front();
    bool start = true;
    for (int i = 0; i < Length(); ++i) {
        if (start)
            align = m_alignment[std::size_t(i)];
        m_alignment[std::size_t(i)] = align;
        start = m_text[i] == QChar(kParagraphEnd);
    }
}

// A label keeps the characters it covered: it grows with text typed inside it and shrinks with
// text deleted from it; one whose text is gone is dropped.
void StyledText::ShiftLabels(int position, int inserted, int deleted)
{
    for (TextLabel& l : m_labels) {
        int s = l.range.start, e = l.range.start + l.range.length;
        if (inserted) {
            // For a label over 2 to 5, end excluded, text inserted at 2 joins the label, since the
            // start stays and the end moves; text inserted at 5 stays outside it.
            if (position < s)
                s += inserted;
            if (position < e)
                e += inserted;
        } else {
            const int de = position + deleted;
            // Ends before the cut stay, ends behind it move back, and ends inside it fall to its
            // start. Deleting 4 characters at 3 turns a label from 5 to 9 into one from 3 to 5.
            auto shift = [&](int p) { return p <= position ? p : (p >= de ? p - deleted : position); };
            s = shift(s);
            e = shift(e);
        }
        l.range = TextRun{s, e - s};
    }
    m_labels.erase(std::remove_if(m_labels.begin(), m_labels.end(), [](const TextLabel& l) { return l.range.length <= 0; }),
                   m_labels.end());
}

// Attributes are stored once per run and alignments once per paragraph, taken from its first
// character. Read expands both again, so the field order here and there must match.
void StyledText::Write(ItemWriter& out) const
{
    out.Text(m_text);
    const std::vector<TextRun> runs = Runs(0, -1);
    out.U32(quint32(runs.size()));
    for (const TextRun& r : runs) {
        out.U32(quint32(r.length));
        WriteAttributes(out, m_attributes[std::size_t(r.start)]);
    }
    quint32 paragraphs = 0;
    for (QChar c : m_text)
        paragraphs += c == QChar(kParagraphEnd);
    out.U32(paragraphs);
    for (int i = 0; i < Length(); ++i)
        if (i == 0 || m_text[i - 1] == QChar(kParagraphEnd))
            out.I32(m_alignment[std::size_t(i)]);
    WriteAttributes(out, m_insertion);
    out.U32(quint32(m_labels.size()));
    for (const TextLabel& l : m_labels) {
        out.Text(l.name);
        out.I32(l.range.start);
        out.I32(l.range.length);
    }
}

bool StyledText::Read(ItemReader& in)
{
    auto bad = [&in] {
        in.Fail();
        return false;
    };
    // Everything is read into a separate text and moved over at the end, so each failing return
    // leaves this one as it was.
    StyledText t;
    t.m_text = in.Text();
    if (!in.Ok() || t.m_text.isEmpty() || t.m_text.back() != QChar(kParagraphEnd))
        return bad();
    const int n = t.Length();
    const quint32 runs = in.Count(30);
    t.m_attributes.clear();
    for (quint32 i = 0; i < runs && in.Ok(); ++i) {
        const quint32 length = in.U32();
        CharAttributes a;
        if (!ReadAttributes(in, &a))
            return false;
        // The lengths read so far never add up to more than n, so the subtraction cannot wrap. The
        // check comes before the insert, which keeps a bad length from growing the vector beyond
        // the text.
        if (length == 0 || length > quint32(n) - t.m_attributes.size())
            return bad();
        t.m_attributes.insert(t.m_attributes.end(), length, a);
    }
    if (!in.Ok() || t.m_attributes.size() != std::size_t(n))
        return bad();
    const quint32 paragraphs = in.Count(4);
    if (!in.Ok() || paragraphs != quint32(t.m_text.count(QChar(kParagraphEnd))))
        return bad();
    t.m_alignment.assign(std::size_t(n), AlignLeft);
    int at = 0;
    for (quint32 p = 0; p < paragraphs; ++p) {
        const qint32 align = in.I32();
        if (!in.Ok() || align < AlignLeft || align > AlignRight)
            return bad();
        // Fills one paragraph up to and including its end and leaves at on the start of the next.
        // The paragraph count was matched with the text above, so at stays within it.
        do
            t.m_alignment[std::size_t(at)] = align;
        while (t.m_text[at++] != QChar(kParagraphEnd));
    }
    if (!ReadAttributes(in, &t.m_insertion))
        return false;
    const quint32 labels = in.Count(12);
    for (quint32 i = 0; i < labels && in.Ok(); ++i) {
        TextLabel l;
        l.name = in.Text();
        l.range.start = in.I32();
        l.range.length = in.I32();
        // Comparing the start with n minus the length avoids adding two stored numbers, whose sum
        // could overflow.
        if (!in.Ok() || l.name.isEmpty() || l.range.start < 0 || l.range.length <= 0 || l.range.start > n - l.range.length)
            return bad();
        t.m_labels.push_back(l);
    }
    if (!in.Ok())
        return false;
    *this = std::move(t);
    return true;
}

} // namespace zorImage
