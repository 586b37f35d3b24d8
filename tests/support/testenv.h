// Test helpers: the private folders every test process runs in, and the fixture folder.
#pragma once

#include <QString>

namespace testenv {
// The temporary root that HOME, XDG_CONFIG_HOME and ORVANTA_REGISTRY point into.
QString Root();
// A new empty folder under the root.
QString NewFolder(const QString& name);
// tests/data/<relative>.
QString DataPath(const QString& relative);
// Debian's python3, which sees python3-olefile.
QString Python();
} // namespace testenv
