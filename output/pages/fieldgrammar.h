// The grammar of design texts: field references after "@" or "^", conditional groups
// "{condition|first|second}" and repeat sections "[body|separator]". Positions index the text.
#pragma once

#include <QString>

struct TextRange {
    int start = -1;
    int end = -1;
    bool IsPresent() const { return start >= 0; }
    bool IsEmpty() const { return start < 0 || end <= start; }
};

struct FieldReference {
    // From the character after the marker to the first one after the reference.
    int start = -1;
    int end = -1;
    QString category; // may be empty
    QString name;     // empty when nothing was parsed
    bool optional = false; // "?"
    bool quoted = false;   // in double quotes or angle brackets
};

struct ConditionalGroup {
    int start = -1; // the "{"
    int end = -1;   // after the "}" (the range's end when it is not closed)
    QString condition;
    TextRange first;
    TextRange second;
};

struct RepeatSection {
    int start = -1; // the "["
    int end = -1;   // after the "]" (the range's end when it is not closed)
    TextRange body;
    TextRange separator;
};

// position: the character after "@" or "^"; closing: "^" for a format field, null for a field.
FieldReference ParseFieldReference(const QString& text, int position, int limit, QChar closing);
// position: the "{".
ConditionalGroup ParseConditional(const QString& text, int position, int limit, bool repeatSections);
// position: the "[".
RepeatSection ParseRepeatSection(const QString& text, int position, int limit);
