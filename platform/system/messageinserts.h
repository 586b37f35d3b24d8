// Inserts of message texts in the Windows form, for string-table and system message texts.
#pragma once

#include <QString>
#include <QVariantList>

// Fills "%1".."%99" from args (the first argument is %1), each with an optional printf format
// between exclamation marks ("%1!s!", "%2!d!", "%3!04X!"; plain "%n" is "%n!s!"). The escapes:
// "%%" a percent sign, "%n" a line break (CR LF), "%r" a carriage return, "%t" a tab, "%." "%!"
// and "% " the character itself, "%0" ends the text. An insert without its argument, or with a
// format this does not know, stays as written.
QString FormatMessageInserts(const QString& text, const QVariantList& args);
