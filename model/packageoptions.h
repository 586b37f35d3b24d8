// Package options for display: the values of a keyed options text.
#pragma once

#include <QString>

// The element values of an options text in order, "&comma;" read as ",", joined by "; ".
QString FormatPackageOptions(const QString& options);
