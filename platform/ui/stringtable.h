// The string table: the program's texts by id, each kept exactly as given.
#pragma once

#include "platform/com/types.h"

#include <QString>
#include <initializer_list>
#include <vector>

// One entry: an id and its text in UTF-8.
struct StringResource {
    UINT id;
    const char* text;
};

// Adds texts to the table; a component registers its own beside its code, usually through a
// StringTableRegistration object at namespace scope. An id given again with the same text is
// accepted; with another text the first stays and the id is listed by StringTableConflicts.
void RegisterStrings(std::initializer_list<StringResource> entries);

class StringTableRegistration {
public:
    StringTableRegistration(std::initializer_list<StringResource> entries) { RegisterStrings(entries); }
};

// The text of id; an empty text for an unknown id.
QString LoadString(UINT id);
// LoadString's Windows form: false (and an empty text) for an unknown id.
bool LoadString(UINT id, QString* text);
bool HasString(UINT id);

// Ids that two registrations gave different texts, in ascending order.
std::vector<UINT> StringTableConflicts();
