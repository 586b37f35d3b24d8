// Helpers of the compound file tests: a model of a file's content, writing and reading it, and
// the independent reader.
#pragma once

#include "platform/storage/compoundfile.h"
#include "platform/storage/storage.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>

namespace storagetest {

// Paths with '/' between element names; storages listed on their own.
struct Content {
    QMap<QString, QByteArray> streams;
    QSet<QString> storages;
    bool operator==(const Content& o) const { return streams == o.streams && storages == o.storages; }
};

// Bytes that differ for every seed and position.
QByteArray Pattern(qsizetype size, quint32 seed);

// Writes content into storage (creating storages on the way).
void WriteContent(IStorage* storage, const Content& content);
// Everything below storage, read through its enumeration.
Content ReadContent(IStorage* storage);
// The file opened again for reading holds the content.
void ExpectReopenedContent(const QString& path, const Content& content);
// Reads one stream whole.
QByteArray ReadStream(IStorage* storage, const QString& name);
void WriteStream(IStorage* storage, const QString& name, const QByteArray& data);

// Lowers the size past which a file becomes version 4 while it lives.
struct Version3Limit {
    explicit Version3Limit(uint64_t bytes) : previous(storage::SetVersion3Limit(bytes)) {}
    ~Version3Limit() { storage::SetVersion3Limit(previous); }
    uint64_t previous;
};

// The file as python3-olefile reads it: {"version", "sector", "root_clsid", "root_size",
// "root_sectors" (the mini stream's chain in the FAT), "entries"}; an
// empty object when olefile refused it (the error goes to the test log).
QJsonObject OleDump(const QString& path);
// The file's sectors as python3-olefile's tables hold them: {"sectors" (in the file), "used" (marked
// so in the FAT), "unreached" (the used ones no table, directory or stream reaches), "mini_used",
// "mini_unreached" (the same of the mini stream's units)}; an empty object when olefile refused the
// file or a sector is reached twice (the error goes to the test log).
QJsonObject OleSectors(const QString& path);
// The olefile listing compared with content: empty when they agree, else what differs.
QString CompareWithOle(const QJsonObject& dump, const Content& content);

constexpr DWORD kCreate = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kOpenRW = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kOpenR = STGM_SHARE_EXCLUSIVE | STGM_READ;

} // namespace storagetest
