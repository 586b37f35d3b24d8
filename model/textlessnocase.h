// The case-insensitive text order of the job's label, name and key indexes.
#pragma once

#include <QString>

// The order of QString::compare without case. Indexes compare random key texts at every level of
// their trees: the common ASCII run is compared here, Qt's folding takes over from the first
// character beyond it.
struct TextLessNoCase {
    bool operator()(const QString& a, const QString& b) const;
};
