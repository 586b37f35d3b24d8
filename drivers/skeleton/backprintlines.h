// The two backprint lines of the Fuji order files and the clean form of a value on its line.
#pragma once

#include <QString>
#include <utility>

// Control characters and double quotes dropped, so a value cannot end its line or its quotes.
QString CleanLineValue(const QString& text);
// A text of at most 38 characters is line 1; a longer one is cut at its last blank at or before
// position 40 (line 2 at most 40 characters), or without such a blank after 40 characters.
std::pair<QString, QString> SplitBackprintLines(const QString& text);
// The same with a longer text cut at a blank within cut characters, or at cut (a line of at most
// cut characters each).
std::pair<QString, QString> SplitBackprintLinesAt(const QString& text, int cut);
