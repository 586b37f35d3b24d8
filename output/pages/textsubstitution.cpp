// The walk over a template: pending text, fields, format fields, repeat sections and groups.
#include "output/pages/textsubstitution.h"

#include "core/infosource.h"
#include "core/md5.h"
#include "core/myexception.h"
#include "document/iteminfosource.h"
#include "output/pages/engineops.h"
#include "output/pages/fieldgrammar.h"
#include "output/pages/textformatcodes.h"
#include "platform/com/variant.h"
#include "platform/system/codepage.h"

#include <cstring>

using namespace zorImage;

namespace {

class StyledTextWriter {
public:
    StyledTextWriter(StyledTextTemplate& templ, IStyledText* element, CInfoSource* source)
        : m_templ(templ), m_text(templ.text), m_element(element), m_source(source),
          m_paragraphs(engine::Query<IStyledTextFormat>(element))
    {
    }

    void SubstituteStyledText(int start, int end, bool repeatSections);

private:
    void CopyTemplateText(int start, int end);
    void InsertFieldText(int position, const QString& text);
    void ApplyFormatField(int position, const QString& codes);
    void MarkSectionBreak(int position);
    void ApplyParagraph(int position);
    void Insert(const QString& text);
    int OutputLength();
    // The source's answer for a reference; false unless it answered with a text.
    bool Ask(const FieldReference& ref, QString* answer);
    void Repeat(const RepeatSection& section);

    StyledTextTemplate& m_templ;
    const QString m_text;
    IStyledText* m_element;
    CInfoSource* m_source;
    ComPtr<IStyledTextFormat> m_paragraphs;
};

int StyledTextWriter::OutputLength()
{
    LONG length = 0;
    engine::Check<IStyledText>(m_element->get_Length(&length));
    return int(length);
}

void StyledTextWriter::Insert(const QString& text)
{
    if (text.isEmpty())
        return;
    engine::Check<IStyledText>(
        m_element->InsertText(reinterpret_cast<const OLECHAR*>(text.utf16()), LONG(text.size())));
}

// The template's paragraph format at the position goes to the paragraph being written. It is set
// at the output's end, not at the template position: once a field's value has another length than
// its reference, the template position lies in another paragraph of the output.
void StyledTextWriter::ApplyParagraph(int position)
{
    const TZorParaFormat* format = m_templ.ParagraphAt(position);
    if (!format || !m_paragraphs)
        return;
    engine::Check<IStyledTextFormat>(m_paragraphs->SetParagraphFormat(OutputLength() - 1, 1, format));
}

void StyledTextWriter::CopyTemplateText(int start, int end)
{
    if (end <= start)
        return;
    ApplyParagraph(start);
    int piece = start;
    while (piece < end) {
        // A piece ends at the next run start or paragraph start inside the range.
        int next = end;
        auto run = m_templ.runs.upper_bound(piece);
        if (run != m_templ.runs.end() && run->first < next)
            next = run->first;
        auto paragraph = m_templ.paragraphs.upper_bound(piece);
        if (paragraph != m_templ.paragraphs.end() && paragraph->first < next)
            next = paragraph->first;
        // A paragraph begun inside the range takes its own format from the template, not that
        // of the paragraph it was split from.
        if (piece > start && m_templ.paragraphs.count(piece))
            ApplyParagraph(piece);
        const TZorCharFormat& format = m_templ.RunAt(piece);
        engine::Check<IStyledText>(m_element->SetInsertAttributes(&format));
        Insert(m_text.mid(piece, next - piece));
        piece = next;
    }
}

void StyledTextWriter::InsertFieldText(int position, const QString& text)
{
    TZorCharFormat format = m_templ.RunAt(position);
    format.mask |= CFM_CODEPAGE;
    format.codePage = std::uint16_t(GetACP());
    engine::Check<IStyledText>(m_element->SetInsertAttributes(&format));
    Insert(text);
}

void StyledTextWriter::ApplyFormatField(int position, const QString& codes)
{
    ApplyParagraph(position);
    TZorCharFormat format = m_templ.RunAt(position);
    const TextFormat parsed = ParseTextFormatCodes(codes);
    const struct {
        int state;
        std::uint32_t effect;
        std::uint32_t mask;
    } effects[] = {{parsed.bold, CFE_BOLD, CFM_BOLD},
                   {parsed.italic, CFE_ITALIC, CFM_ITALIC},
                   {parsed.underline, CFE_UNDERLINE, CFM_UNDERLINE},
                   {parsed.strikeout, CFE_STRIKEOUT, CFM_STRIKEOUT}};
    for (const auto& e : effects) {
        if (e.state == 0)
            continue;
        format.effects = e.state > 0 ? format.effects | e.effect : format.effects & ~e.effect;
        format.mask |= e.mask;
    }
    if (parsed.hasColour) {
        format.colour = parsed.colour;
        format.mask |= CFM_COLOUR;
    }
    if (parsed.hasO) {
        format.opacity = std::uint16_t(parsed.o);
        format.mask |= CFM_OPACITY;
    }
    if (parsed.hasFace) {
        std::memset(format.face, 0, sizeof format.face);
        const int n = std::min(parsed.face.size(), 31);
        std::memcpy(format.face, parsed.face.utf16(), size_t(n) * 2);
        format.mask |= CFM_FACE;
    }
    m_templ.runs[position] = format;
}

void StyledTextWriter::MarkSectionBreak(int position)
{
    TZorCharFormat format;
    format.mask = 0xFFFFFFFFu;
    engine::Check<IStyledText>(m_element->GetRunAttributes(position, 1, &format));
    format.mask |= CFM_SECTIONBREAK;
    format.flags |= 1;
    engine::Check<IStyledText>(m_element->SetRunAttributes(position, 1, &format));
}

bool StyledTextWriter::Ask(const FieldReference& ref, QString* answer)
{
    const int flags = (ref.quoted ? IsfDelimited : 0) | (ref.optional ? IsfOptional : 0);
    Variant value;
    const bool answered = m_source->FindField(ref.category.isEmpty() ? nullptr : &ref.category, ref.name, flags,
                                              &value, IskText);
    if (!answered || value.vt != VT_BSTR)
        return false;
    *answer = BstrToQString(value.bstrVal);
    return true;
}

void StyledTextWriter::Repeat(const RepeatSection& section)
{
    m_source->Reset();
    if (m_source->Next()) {
        bool open = false;
        do {
            if (m_source->IsCurrentEmpty()) {
                if (open) {
                    // The current entry's text is what the source holds in its aux-text slot.
                    const QString current = m_source->GetAuxText();
                    if (!current.isEmpty())
                        InsertFieldText(section.start, current);
                    InsertFieldText(section.start, QStringLiteral("\r\n"));
                    open = false;
                }
            } else {
                if (open) {
                    if (section.separator.IsPresent())
                        CopyTemplateText(section.separator.start, section.separator.end);
                } else {
                    const QString label = m_source->GetCurrentLabel();
                    if (!label.isEmpty())
                        InsertFieldText(section.start, label);
                    open = true;
                }
                const int before = OutputLength();
                SubstituteStyledText(section.body.start, section.body.end, false);
                if (before - 2 >= 0)
                    MarkSectionBreak(before - 2);
            }
        } while (m_source->Next());
    }
    m_source->ReleaseCurrent();
}

void StyledTextWriter::SubstituteStyledText(int start, int end, bool repeatSections)
{
    int pending = start;
    int i = start;
    auto flush = [&] {
        CopyTemplateText(pending, i);
        pending = i;
    };
    auto doubled = [&](QChar c) { return i + 1 < end && m_text[i + 1] == c; };
    while (i < end) {
        const QChar c = m_text[i];
        if (c == QLatin1Char('@') || c == QLatin1Char('^')) {
            flush();
            if (doubled(c)) {
                pending = i + 1;
                i += 2;
                continue;
            }
            const bool format = c == QLatin1Char('^');
            const FieldReference ref = ParseFieldReference(m_text, i + 1, end, format ? c : QChar());
            QString answer;
            if (!ref.name.isEmpty() && Ask(ref, &answer)) {
                if (format) {
                    if (!answer.isEmpty())
                        ApplyFormatField(i, answer);
                } else {
                    InsertFieldText(i, answer);
                }
            }
            i = pending = ref.end;
            continue;
        }
        if (c == QLatin1Char('[') && repeatSections) {
            flush();
            if (doubled(c)) {
                pending = i + 1;
                i += 2;
                continue;
            }
            const RepeatSection section = ParseRepeatSection(m_text, i, end);
            Repeat(section);
            i = pending = section.end;
            continue;
        }
        if (c == QLatin1Char('{')) {
            if (doubled(c)) {
                flush();
                pending = i + 1;
                i += 2;
                continue;
            }
            const ConditionalGroup group = ParseConditional(m_text, i, end, repeatSections);
            if (!group.first.IsEmpty()) {
                flush();
                const bool met = !ExpandInfoSourceText(m_source, group.condition).isEmpty();
                const int before = OutputLength();
                const TextRange& chosen = met ? group.first : group.second;
                if (chosen.IsPresent())
                    SubstituteStyledText(chosen.start, chosen.end, repeatSections);
                if (before - 2 >= 0)
                    MarkSectionBreak(before - 2);
                i = pending = group.end;
                continue;
            }
        }
        ++i;
    }
    flush();
}

} // namespace

void SubstituteTextImage(StyledTextTemplate& templ, IStyledText* element, CInfoSource* source)
{
    if (!element)
        engine::RaiseError(E_POINTER, IID_IStyledText);
    if (!source)
        throw CMyException(E_POINTER, "E_POINTER", "render", __LINE__);
    const bool repeat = source->IsMultiple();
    StyledTextWriter(templ, element, source).SubstituteStyledText(0, std::max(templ.length - 1, 0), repeat);
    if (repeat) {
        if (ComPtr<ITextImage4> multiple = engine::Query<ITextImage4>(element))
            engine::Check<ITextImage4>(multiple->put_FromMultiple(1));
    }
    ComPtr<IImage3> stamped = engine::Query<IImage3>(element);
    if (!stamped)
        return;
    const StyledTextTemplate result = StyledTextTemplate::Take(element);
    const GUID old = engine::GetId(stamped.Get());
    CMD5 digest;
    digest.Update(&old, sizeof old);
    result.FeedDigest(digest);
    BYTE id[16];
    digest.Final(id);
    engine::Check<IImage3>(stamped->put_Id(engine::IdOfDigest(id)));
}

void FillStyledText(IStyledText* element, CInfoSource* source)
{
    // Checked before the element is cleared, so a refused fill leaves the design text whole.
    if (!source)
        throw CMyException(E_POINTER, "E_POINTER", "render", __LINE__);
    StyledTextTemplate templ = StyledTextTemplate::Take(element);
    engine::Check<IStyledText>(element->DeleteRange(0, std::max(templ.length - 1, 0)));
    engine::Check<IStyledText>(element->SetInsertPoint(0));
    SubstituteTextImage(templ, element, source);
}
