// StyledTextTemplate: read through the engine's styled-text interfaces.
#include "output/pages/styledtexttemplate.h"

#include "core/md5.h"
#include "output/pages/engineops.h"
#include "platform/com/bstr.h"

using namespace zorImage;

namespace {

// Takes a snapshot of a styled text: its characters plus the character and paragraph formats, each
// kept in a map ordered by start position. Take fills the maps through the engine's interfaces,
// the two lookups find the format governing a position, and FeedDigest turns the whole snapshot
// into digest input.
void FeedU32(CMD5& digest, std::uint32_t value)
{
    // Least significant byte first on every machine: 0x0102 goes in as 02 01 00 00.
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    digest.Update(bytes, sizeof bytes);
}

TZorCharFormat AskedRun()
{
    TZorCharFormat format;
    format.size = sizeof(TZorCharFormat);
    // All mask bits set asks for every attribute.
    format.mask = 0xFFFFFFFFu;
    return format;
}

} // namespace

StyledTextTemplate StyledTextTemplate::Take(IStyledText* text)
{
    if (!text)
        engine::RaiseError(E_POINTER, IID_IStyledText);
    StyledTextTemplate t;
    LONG length = 0;
    engine::Check<IStyledText>(text->get_Length(&length));
    t.length = int(length);
    BStr characters;
    engine::Check<IStyledText>(text->GetText(0, length, &characters));
    t.text = characters.ToQString();

    ComPtr<IEnumStyledTextRuns> runs;
    engine::Check<IStyledText>(text->EnumRuns(0, length, 0, runs.ReleaseAndGetAddressOf()));
    if (runs) {
        for (;;) {
            TZorTextRun run;
            ULONG fetched = 0;
            const HRESULT hr = runs->Next(1, &run, &fetched);
            engine::Check<IEnumStyledTextRuns>(hr);
            // The end of the enumeration is a success code other than S_OK, so it passes the check
            // above and must stop the loop here.
            if (hr != S_OK || fetched == 0)
                break;
            TZorCharFormat format = AskedRun();
            // An empty run still asks about one character.
            engine::Check<IStyledText>(text->GetRunAttributes(run.start, std::max<LONG>(run.length, 1), &format));
            t.runs[run.start] = format;
        }
    }

    ComPtr<IStyledTextFormat> paragraphs = engine::Query<IStyledTextFormat>(text);
    if (paragraphs) {
        // Steps to the character after each paragraph end: with the end at 2 in a text of 5, p is
        // 0, then 3. Empty text records no paragraph.
        for (int p = 0; p < t.length; p = t.text.indexOf(QChar(kParagraphEnd), p) + 1) {
            TZorParaFormat format;
            format.size = sizeof(TZorParaFormat);
            format.mask = 0xFFFFFFFFu;
            engine::Check<IStyledTextFormat>(paragraphs->GetParagraphFormat(p, 1, &format));
            t.paragraphs[p] = format;
            // Without this break, a missing end gives -1 + 1 = 0 and the loop would start over
            // forever.
            if (t.text.indexOf(QChar(kParagraphEnd), p) < 0)
                break;
        }
    }
    return t;
}

const TZorCharFormat& StyledTextTemplate::RunAt(int position) const
{
    static const TZorCharFormat none = [] {
        TZorCharFormat f;
        f.mask = 0;
        return f;
    }();
    if (runs.empty())
        return none;
    // The entry before the first later start governs: with runs at 0 and 5, position 4 gets run 0
    // and position 5 gets run 5. A position ahead of all runs takes the first.
    auto found = runs.upper_bound(position);
    if (found == runs.begin())
        return found->second;
    return std::prev(found)->second;
}

const TZorParaFormat* StyledTextTemplate::ParagraphAt(int position) const
{
    if (paragraphs.empty())
        return nullptr;
    auto found = paragraphs.upper_bound(position);
    if (found == paragraphs.begin())
        return &found->second;
    return &std::prev(found)->second;
}

void StyledTextTemplate::FeedDigest(CMD5& digest) const
{
    digest.Update(text.utf16(), size_t(text.size()) * 2);
    // The count goes in ahead of the entries, marking where paragraphs stop and runs begin.
    FeedU32(digest, std::uint32_t(paragraphs.size()));
    for (const auto& [position, format] : paragraphs) {
        FeedU32(digest, std::uint32_t(position));
        digest.Update(&format, sizeof format);
    }
    FeedU32(digest, std::uint32_t(runs.size()));
    for (const auto& [position, format] : runs) {
        FeedU32(digest, std::uint32_t(position));
        digest.Update(&format, sizeof format);
    }
}
