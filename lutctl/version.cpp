// The version record kept in the library's read-only data, where a reader of the file finds it.
#include "lutctl/version.h"

#include "platform/system/lasterror.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace gradix {

namespace {

// Embeds a version record in the library and finds such records in other files by scanning their
// bytes. The record starts with a 16-byte key followed directly by the fixed information, and the
// writer and the reader both rely on that layout. The named texts are kept apart as lines of
// name=value.
struct VersionRecord {
    char key[16];
    FixedFileInfo fixed;
    // Language 0x0409, code page 0x04B0.
    char translation[16];
    char texts[256];
};

// "used" keeps the record in the library even though nothing reads it by name.
__attribute__((used)) const VersionRecord kRecord = {
    "VS_VERSION_INFO",
    {kFixedFileInfoSignature, 0x00010000, 0x00010000, 0x00030000, 0x00010000, 0x00030000, 0x3F, 0, 0x40004, 2, 0, 0, 0},
    "040904B0",
    "FileDescription=Quorbis LUT Control\n"
    "FileVersion=1.0.3\n"
    "InternalName=Gradix\n"
    "OriginalFilename=Gradix.ocx\n"
    "ProductName=Quorbis LUT Control\n"
    "ProductVersion=1.0.3\n"
    "OLESelfRegister=\n",
};

} // namespace

const FixedFileInfo& OwnFixedFileInfo() { return kRecord.fixed; }

QString VersionText(const QString& name)
{
    const QStringList lines = QString::fromLatin1(kRecord.texts).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        // For FileVersion=1.0.3 the sign is at 11, so the value starts at 12.
        if (eq > 0 && line.left(eq) == name)
            return line.mid(eq + 1);
    }
    return QString();
}

QByteArray VersionRecordBytes(const FixedFileInfo& info)
{
    QByteArray out(kVersionKey, 16);
    out.append(reinterpret_cast<const char*>(&info), sizeof info);
    return out;
}

DWORD ReadFixedFileInfo(const QString& path, FixedFileInfo* info)
{
    QFile file(path);
    // Cleared first, so that an older error is not reported for this file.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return errno ? Win32ErrorFromErrno(errno) : DWORD(ERROR_FILE_NOT_FOUND);
    const QByteArray bytes = file.readAll();
    const QByteArray key(kVersionKey, 16);
    // The key text can also occur without a record behind it, so the search goes on until the
    // signature matches.
    for (int at = bytes.indexOf(key); at >= 0; at = bytes.indexOf(key, at + 1)) {
        // Later matches would have even less room, so the search ends here.
        if (at + 16 + int(sizeof(FixedFileInfo)) > bytes.size())
            break;
        FixedFileInfo found;
        // The match may be unaligned, hence the copy.
        std::memcpy(&found, bytes.constData() + at + 16, sizeof found);
        if (found.signature == kFixedFileInfoSignature) {
            *info = found;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_RESOURCE_TYPE_NOT_FOUND;
}

} // namespace gradix
