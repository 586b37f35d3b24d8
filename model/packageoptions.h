// Package options for display: the values of a keyed options text.
#pragma once

#include <QString>

// The group contents of a pre-order options text in order, "&comma;" read as ",", joined by "; ";
// the first group without a name or a closing tag ends the text.
QString FormatPreOrderOptions(const QString& options);
