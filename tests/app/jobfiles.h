// Job files for the shell's tests, made and read through the real document.
#pragma once

#include "document/documenttypes.h"
#include "document/thedocument.h"

#include <QFile>
#include <QString>

namespace apptest {

// A saved, closed job file at path with one job tag.
inline bool MakeJobFile(const QString& path, const QString& tag)
{
    CTheDocument document(2);
    if (!document.NewDocument(path, 0, JobAttributes(), false))
        return false;
    document.SetJobTags(TextSet{tag});
    const bool saved = document.SaveDocument();
    return document.CloseDocument() && saved;
}

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace apptest
