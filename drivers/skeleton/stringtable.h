// A driver's string table: its texts by id in each language it carries, and the lookup of a text
// in the best language for a locale.
#pragma once

#include "platform/com/types.h"

using LANGID = WORD;

#include <QString>
#include <vector>

struct DriverString {
    UINT id;
    LANGID language;
    const char* text; // UTF-8
};
using DriverStringTable = std::vector<DriverString>;

// The language of the calling thread's locale (the program's regional settings), as Windows
// numbers it; English (United States) when the locale has no number here.
LANGID ThreadLanguage();
// Overrides ThreadLanguage for the calling thread (0 takes it back); for locales a test names.
void SetThreadLanguage(LANGID language);

// The entry of id in the best language for language: the language itself, its primary language
// alone, with the default sublanguage, any sublanguage of it, English alone, English (United
// States), any English, neutral, any at all. Empty entries are never taken. False, with the
// last error ERROR_RESOURCE_NAME_NOT_FOUND, when no language has the string.
bool FindStringResource(const DriverStringTable& table, UINT id, LANGID language, QString* text);
// The text in the thread's language; empty when missing.
QString LoadStringBestLanguage(const DriverStringTable& table, UINT id);
// Into a caller's buffer of n characters: at most n - 1 copied, always terminated; the number
// copied (0 when missing or n is 0).
int LoadStringBestLanguage(const DriverStringTable& table, UINT id, OLECHAR* buffer, int n);

constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
