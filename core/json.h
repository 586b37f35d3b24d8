// JSON text to QVariant trees and back: a small lenient reader and a writer with a fixed layout.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Reads one JSON value; text after it is ignored. success is set true on entry and false on any
// failure. A null text gives an invalid value with success; an empty text fails.
QVariant JsonParse(const QString& text, bool& success);

// Writes a value as UTF-8 JSON; a null byte array (and success false) when some part of the
// value has no JSON form.
QByteArray JsonSerialize(const QVariant& value, bool& success);
QByteArray JsonSerialize(const QVariant& value);
