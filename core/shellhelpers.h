// Folder creation, full and temporary names, program folders, folder browsing, user identity
// and the e-mail list check.
#pragma once

#include "platform/com/types.h"

#include <QString>

class QWidget;

// Creates every missing folder along the path (stored forms through the path mapping); false when
// one cannot be made, and for a drive path that no mapping names.
bool CreateFolderPath(const QString& path);
// Replaces the path by its absolute, cleaned form; false and the path unchanged for an empty one.
bool GetFullPath(QString* path);
// A temporary name "<prefix, 3 characters><hex>.tmp" in the folder (the private temp folder when
// empty). With unique 0 the file is created empty with mode 0600; otherwise only the name is made.
// False only when there is no temp folder; when creating fails the name is empty (last error set).
bool MakeTempFileName(const QString& folder, const QString& prefix, UINT unique, QString* name);
// The folder of the running program's file.
QString GetProgramFolder();
// "CommonFilesDir" of HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion with
// "\Quorbis Shared" appended ("Quorbis Shared" alone without the value); empty without the key.
QString GetCommonFilesFolder();
// The path with backslashes; a drive path keeps its drive form, as no network drive stands behind
// it here.
QString GetUniversalPath(const QString& path);

// A folder chosen in the folder dialog, or the start folder when the user cancels.
QString BrowseForFolder(QWidget* owner, const QString& startFolder, const QString& title);
// True with the folder set when the user chose one.
bool PickFolder(QWidget* owner, QString* folder, const QString& startFolder, const QString& title);

QString GetComputerNameText();
// The computer name made from a host name: its first 15 characters.
QString ComputerNameOfHost(const QString& hostName);
QString GetUserNameText();
// User name + "@" + computer name.
QString GetUserAtComputer();

// Every part of the text between "," and ";" is one address (parts not trimmed).
bool IsValidEmailList(const QString& text);
