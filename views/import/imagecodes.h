// The codes that link an imported picture to its subject, family or folder: read from EXIF texts
// and file names, told apart by their prefixes, and the extra codes that set details and orders.
#pragma once

#include <QString>
#include <QStringList>

// The kind a code's first three characters name (compared without case).
enum class ImageCodeKind {
    SubjectByKeyOrId = 0, // no prefix
    SubjectById = 1,      // "/%S"
    ByKey = 2,            // "/%K": a family, folder or subject
    FolderByName = 3,     // "/%F"
    FamilyByName = 4,     // "/%H"
};

// The code's kind; the code is cut to the text after a prefix.
ImageCodeKind TakeImageCodeKind(QString* code);

// The image number of a listed file: the integer from the first decimal digit of the name (not
// of its folder), as far as digits go; 0 without a digit.
int FileEntryNumber(const QString& name);
// The leading decimal digits of text from position on, 0 for none; what atoi reads.
int LeadingNumber(const QString& text, int position = 0);

// The EXIF user comment, trimmed of blanks: the first token (split at runs of ',', ';' and '&',
// skipping white space before each) is the code, the rest are extra codes.
void SplitUserComment(const QString& comment, QString* code, QStringList* extra);
// Whether a JPEG comment is the name a writing program leaves there ("Created with GIMP",
// "CREATOR: gd-jpeg v1.0 ...") rather than a code.
bool IsWriterSignature(const QString& comment);
// The EXIF image description's key=value pairs: each "Auxiliary" pair (without case) sets the
// code to its value before the first ',' less a trailing "(...)", and appends the rest, split at
// runs of ',', to the extra codes. False when the text has no such pair.
bool ParseImageDescription(const QString& description, QString* code, QStringList* extra);
// The code of a file named as "xxx(subject-id).ext": the text after the first '(' up to the ')'
// that ends the title; empty when the title does not end so.
QString NamingMatchCode(const QString& path);

// text with a trailing "(...)" cut off; *inside gets what stood between, when there was one.
bool CutTrailingParentheses(QString* text, QString* inside = nullptr);

// An extra code's letter (upper case) and text; false when it is not "/%" with a letter.
bool SplitExtraCode(const QString& extra, QChar* letter, QString* text);
// A pre-order text's count: 1, or the integer of a trailing "(n)" (0 to 9 as they are, anything
// else 10), the text then cut before the '('.
int TakePreOrderCount(QString* text);
