// Application profile settings under HKEY_CURRENT_USER\Software\Quorbis\<application name>.
#pragma once

#include "platform/com/types.h"

#include <QByteArray>
#include <QString>

// The application name under the brand key; set once at start-up, "OrvantaProfessional" by default.
void SetProfileApplicationName(const QString& name);
QString ProfileApplicationName();
// "Software\Quorbis\<application name>", relative to HKEY_CURRENT_USER.
QString ProfileRootKey();
// Settings an earlier build kept under another application name: when the program's key does not
// exist yet and Software\Quorbis\<earlierName> does, copies that key with everything below it to
// the program's key, in one step. The earlier key stays for the build that wrote it. True when it
// copied.
bool AdoptEarlierProfile(const QString& earlierName);

UINT GetProfileInt(const QString& section, const QString& entry, int defaultValue);
QString GetProfileString(const QString& section, const QString& entry, const QString& defaultValue = QString());
bool GetProfileBinary(const QString& section, const QString& entry, QByteArray* data);
bool WriteProfileInt(const QString& section, const QString& entry, int value);
// A null string removes the value; an empty string removes the value too.
bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& data);
