// Key-value lists kept as one line of text ("a=1,b=2") in job data.
#pragma once

#include <QMap>
#include <QString>

// Ordered by the ordinal, case-sensitive order of the keys.
using KeyValueList = QMap<QString, QString>;

// Pairs "key=value" in key order joined by ",": in keys "=" is written "&equals;" and ","
// "&comma;"; values are XML-escaped and "," is written "&comma;".
QString EncodeKeyValueList(const KeyValueList& list);
// The pairs of the text; a later repeat of a key replaces the earlier value, a part without "="
// is skipped. A value may hold "=": a part splits at its first one only. Line ends written as
// "&#xA;" and "&#xD;" come back as line ends.
KeyValueList DecodeKeyValueList(const QString& text);
