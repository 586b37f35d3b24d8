// The "ANSI code page", which is Windows-1252 everywhere, and the conversions through it.
#pragma once

#include <QByteArray>
#include <QString>

// The ANSI code page's number.
inline unsigned GetACP()
{
    return 1252;
}

// Bytes of the ANSI code page to text; the five undefined bytes map to U+0081, U+008D, ... as
// Windows does.
QString AnsiToQString(const QByteArray& bytes);
QString AnsiToQString(const char* bytes, int length);
// Text to the ANSI code page; characters it lacks become '?'.
QByteArray QStringToAnsi(const QString& text);
// Whether the ANSI code page holds every character of the text.
bool AnsiHoldsText(const QString& text);
// The text with each character the ANSI code page lacks (a surrogate pair counts as one) replaced.
QString ReplaceNonAnsi(const QString& text, QChar replacement);
