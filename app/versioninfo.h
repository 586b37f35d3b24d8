// VersionInfo: the version texts of a program file (product name, version, copyright, build).
#pragma once

#include "platform/com/types.h"

#include <QMap>
#include <QString>

constexpr DWORD VS_FF_PRIVATEBUILD = 0x08;

class VersionInfo {
public:
    // The talbrix program carries its version texts in itself; any other file has none. False
    // when the file has none.
    bool Load(const QString& modulePath);
    // The value of name; empty when absent.
    QString GetString(const QString& name) const;
    DWORD GetFileFlags() const { return m_fileFlags; }

    // The path Load recognises as the program's own file (the running program by default).
    static void SetProgramFile(const QString& path);
    static QString ProgramFile();

private:
    QMap<QString, QString> m_strings;
    DWORD m_fileFlags = 0;
};
