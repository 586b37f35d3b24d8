// The best-language lookup of a driver's texts.
#include "drivers/skeleton/stringtable.h"

#include "platform/system/lasterror.h"

#include <QLocale>
#include <algorithm>
#include <array>

namespace {

// Zero means no override. Being thread_local, an override set on one thread leaves the lookups of
// other threads alone.
thread_local LANGID t_language = 0;

// Windows' numbers of the languages the program's locales name most; others answer 0x0409.
LANGID LanguageOf(const QLocale& locale)
{
    struct Known {
        QLocale::Language language;
        QLocale::Country country;
        LANGID id;
    };
    static const Known known[] = {
        {QLocale::English, QLocale::UnitedStates, 0x0409}, {QLocale::English, QLocale::UnitedKingdom, 0x0809},
        {QLocale::English, QLocale::Canada, 0x1009},       {QLocale::English, QLocale::Australia, 0x0C09},
        {QLocale::German, QLocale::Germany, 0x0407},       {QLocale::German, QLocale::Austria, 0x0C07},
        {QLocale::German, QLocale::Switzerland, 0x0807},   {QLocale::French, QLocale::France, 0x040C},
        {QLocale::French, QLocale::Canada, 0x0C0C},        {QLocale::Dutch, QLocale::Netherlands, 0x0413},
        {QLocale::Spanish, QLocale::Spain, 0x0C0A},        {QLocale::Italian, QLocale::Italy, 0x0410},
    };
    // The pair of language and country is tried before the language alone, so that German in
    // Austria gets 0x0C07 and not the first German row.
    for (const Known& k : known)
        if (k.language == locale.language() && k.country == locale.country())
            return k.id;
    // An unlisted country keeps the primary language but gets the default sublanguage: Spanish
    // outside Spain gives (0x0C0A & 0x3FF) | 0x400 = 0x040A.
    for (const Known& k : known)
        if (k.language == locale.language())
            return LANGID((k.id & 0x3FF) | 0x400);
    return 0x0409;
}

bool Matches(LANGID wanted, LANGID language)
{
    // This test must precede the next one, because 0xFFFF also lies above 0xFC00 and would
    // otherwise match a single primary language.
    if (wanted == 0xFFFF)
        return true;
    if (wanted >= 0xFC00)
        return (wanted & 0x3FF) == (language & 0x3FF);
    return wanted == language;
}

} // namespace

LANGID ThreadLanguage() { return t_language ? t_language : LanguageOf(QLocale()); }

void SetThreadLanguage(LANGID language) { t_language = language; }

bool FindStringResource(const DriverStringTable& table, UINT id, LANGID language, QString* text)
{
    const LANGID primary = LANGID(language & 0x3FF);
    // For Austrian German, 0x0C07, the ranks begin 0x0C07, 0x0007, 0x0407, 0xFC07; the English and
    // neutral ones follow.
    const std::array<LANGID, 9> ranks{language, primary, LANGID(primary | 0x400), LANGID(0xFC00 | primary),
                                      0x0009, 0x0409, LANGID(0xFC00 | 0x09), 0x0000, 0xFFFF};
    std::size_t best = ranks.size();
    const DriverString* found = nullptr;
    for (const DriverString& entry : table) {
        if (entry.id != id || !entry.text || !*entry.text)
            continue;
        // Places at or behind the best so far are not tried, so among entries of equal rank the
        // first in the table wins.
        for (std::size_t place = 0; place < best; ++place) {
            if (Matches(ranks[place], entry.language)) {
                best = place;
                found = &entry;
                break;
            }
        }
        if (best == 0)
            break;
    }
    if (!found) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    // A null text asks just whether the string exists.
    if (text)
        *text = QString::fromUtf8(found->text);
    return true;
}

QString LoadStringBestLanguage(const DriverStringTable& table, UINT id)
{
    QString text;
    // The result can be ignored because a failed lookup leaves text empty.
    FindStringResource(table, id, ThreadLanguage(), &text);
    return text;
}

int LoadStringBestLanguage(const DriverStringTable& table, UINT id, OLECHAR* buffer, int n)
{
    if (!buffer || n <= 0)
        return 0;
    QString text;
    if (!FindStringResource(table, id, ThreadLanguage(), &text)) {
        buffer[0] = 0;
        return 0;
    }
    // One place is kept for the terminator: with n = 5 and a text of 8 units, 4 are copied and
    // buffer[4] is zero.
    const int copied = std::min(int(text.size()), n - 1);
    std::copy_n(reinterpret_cast<const OLECHAR*>(text.utf16()), copied, buffer);
    buffer[copied] = 0;
    return copied;
}
