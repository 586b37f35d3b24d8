// The hole options a pack page's design gives with an image request ("fill", "use", "views", ...),
// read the same way by every pack page.
#pragma once

#include "core/infosource.h"

#include <QString>
#include <QStringList>

namespace packsoptions {

bool Same(const QString& a, const char* b);
// The option's value; null when the request does not give it.
const Variant* Option(const InfoSourceParameters& options, const char* name);
// An integer option (VT_INT or VT_I2); a value that does not convert raises the conversion's COM error.
int IntOption(const InfoSourceParameters& options, const char* name, int absent, VARTYPE type = VT_INT);
// A yes/no option, false when absent; a value that does not convert raises its COM error.
bool BoolOption(const InfoSourceParameters& options, const char* name);
// A text option; empty when absent or not convertible.
QString TextOption(const InfoSourceParameters& options, const char* name);
// The TAB-separated tokens of a list, each trimmed of blanks; empty ones left out.
QStringList Tokens(const QString& list);

} // namespace packsoptions
