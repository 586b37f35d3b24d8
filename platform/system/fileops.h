// File moves that replace their target, deletion, the mode a replacing file takes, and whether two
// paths name one file; failures are reported through the last error.
#pragma once

#include "platform/com/hresult.h"

#include <QByteArray>
#include <QString>

// Moves a file onto the target, replacing it atomically; across file systems the copy is written
// beside the target and renamed over it before the source is removed. False with the last error.
bool MoveFileReplace(const QString& from, const QString& to);
// Removes a file (not a folder); false with the last error.
bool DeleteFilePath(const QString& path);

// Gives replacement, a file about to be renamed over target, what target has now: its mode bits
// and its group (where this user may set them). When target does not exist, replacement gets the
// mode a new file gets under the process's umask (files made private at first, as temporary files
// are, would otherwise stay so). False with the last error when the mode cannot be set.
bool TakeOverFileMode(const QString& target, const QString& replacement);

// S_OK when path names a regular file or nothing (the open that follows reports a missing
// file); HRESULT_FROM_WIN32(ERROR_DIRECTORY_NOT_SUPPORTED) for a folder and
// HRESULT_FROM_WIN32(ERROR_OPEN_FAILED) for a pipe, socket or device. Found without opening the
// file: opening a pipe would wait for a writer.
HRESULT CheckFileType(const QString& path);
// The message for what CheckFileType answered, naming the file.
QString FileTypeErrorText(HRESULT hr, const QString& path);

// The Win32 number of a file larger than its reader takes.
constexpr DWORD ERROR_FILE_TOO_LARGE = 223;
// The whole of a regular file of at most limit bytes, for readers of small definition and text
// files. The type is checked on the open descriptor, which is opened without waiting (a pipe
// would wait for a writer, a device need not end). S_OK with *bytes; the CheckFileType codes for
// a folder, pipe, socket or device; HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE) past limit; the
// open's or the read's error otherwise. FileTypeErrorText gives the message of any of them.
HRESULT ReadRegularFile(const QString& path, qint64 limit, QByteArray* bytes);

// The permission bits a new file gets under the process's umask (0666 less the mask).
unsigned NewFileMode();

// Whether two paths name the same file as the file system sees it: for two existing files, the
// same device and inode (so a name that differs only in case is the same file exactly where the
// file system says so); otherwise the same absolute path with its folder's links resolved,
// compared with case.
bool SameFilePath(const QString& a, const QString& b);
