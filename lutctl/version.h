// The library's version record (the stand-in for a version resource) and the reader that finds
// such a record in any file.
#pragma once

#include "platform/com/types.h"

#include <QString>

namespace gradix {

// The fixed part of a version record, in the field order of the fixed file information.
struct FixedFileInfo {
    DWORD signature;
    DWORD structVersion;
    DWORD fileVersionMS;
    DWORD fileVersionLS;
    DWORD productVersionMS;
    DWORD productVersionLS;
    DWORD fileFlagsMask;
    DWORD fileFlags;
    DWORD fileOS;
    DWORD fileType;
    DWORD fileSubtype;
    DWORD fileDateMS;
    DWORD fileDateLS;
};

constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BD;
// The record in a file: this key, then the fixed information.
constexpr char kVersionKey[16] = "VS_VERSION_INFO";

// This library's version record: file and product version 1.0.3.0.
const FixedFileInfo& OwnFixedFileInfo();
// The version record's texts by name: "FileDescription", "ProductName", "InternalName",
// "OriginalFilename", "FileVersion", "ProductVersion", "OLESelfRegister"; empty for others.
QString VersionText(const QString& name);

// Reads the first version record of the file at path: ERROR_SUCCESS, the error of reading the
// file, or ERROR_RESOURCE_TYPE_NOT_FOUND when it has none.
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
DWORD ReadFixedFileInfo(const QString& path, FixedFileInfo* info);
// The bytes of a version record with the given information, as a file carries it.
QByteArray VersionRecordBytes(const FixedFileInfo& info);

} // namespace gradix
