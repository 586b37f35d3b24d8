// A fuzzer's input as a compound file: either the whole file, or one stream of a seed file replaced,
// so that mutations reach the readers of each stream and not only the file's own structure.
#pragma once

#include "platform/com/stream.h"
#include "platform/storage/storage.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fuzzcompound {

// A home, settings folder and registry of the run's own under the temporary folder, named after
// the fuzzer, so that nothing of the user's is read or written; removed when the run ends (a run
// stopped by a finding leaves it for a look). Gives the folder.
inline QString PrivateHome(const char* fuzzer)
{
    const QString root = QDir::tempPath() + QStringLiteral("/%1.%2").arg(QLatin1String(fuzzer)).arg(QCoreApplication::applicationPid());
    QDir().mkpath(root + QStringLiteral("/home"));
    QDir().mkpath(root + QStringLiteral("/config"));
    static const QString kept = root;
    std::atexit([] { QDir(kept).removeRecursively(); });
    qputenv("HOME", (root + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("ORVANTA_REGISTRY", (root + QStringLiteral("/registry.db")).toLocal8Bit());
    return root;
}

// Every stream of the compound file at path, each by its path of storages ("@Details/@List").
inline QStringList StreamsOf(const QString& path)
{
    QStringList streams;
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.ReleaseAndGetAddressOf())))
        return streams;
    std::vector<std::pair<ComPtr<IStorage>, QString>> pending{{root, QString()}};
    while (!pending.empty()) {
        const auto [at, prefix] = pending.back();
        pending.pop_back();
        ComPtr<IEnumSTATSTG> e;
        if (FAILED(at->EnumElements(0, nullptr, 0, e.ReleaseAndGetAddressOf())))
            continue;
        STATSTG st;
        ULONG got = 0;
        while (e->Next(1, &st, &got) == S_OK) {
            const QString name = prefix + st.pwcsName;
            if (st.type == STGTY_STORAGE) {
                ComPtr<IStorage> child;
                if (SUCCEEDED(at->OpenStorage(st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                              child.ReleaseAndGetAddressOf())))
                    pending.push_back({child, name + QLatin1Char('/')});
            } else if (st.type == STGTY_STREAM) {
                streams << name;
            }
        }
    }
    streams.sort();
    return streams;
}

inline QByteArray StreamOf(const QString& path, const QString& stream)
{
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.ReleaseAndGetAddressOf())))
        return {};
    QStringList parts = stream.split(QLatin1Char('/'));
    const QString name = parts.takeLast();
    ComPtr<IStorage> parent = root;
    for (const QString& part : parts) {
        ComPtr<IStorage> child;
        if (FAILED(parent->OpenStorage(part, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, child.ReleaseAndGetAddressOf())))
            return {};
        parent = child;
    }
    ComPtr<IStream> s;
    if (FAILED(parent->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.ReleaseAndGetAddressOf())))
        return {};
    QByteArray bytes;
    char buffer[4096];
    ULONG n = 0;
    do {
        if (FAILED(s->Read(buffer, sizeof buffer, &n)))
            return {};
        bytes.append(buffer, int(n));
    } while (n);
    return bytes;
}

inline bool ReplaceStreamOf(const QString& path, const QString& stream, const QByteArray& bytes)
{
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf())))
        return false;
    QStringList parts = stream.split(QLatin1Char('/'));
    const QString name = parts.takeLast();
    ComPtr<IStorage> parent = root;
    for (const QString& part : parts) {
        ComPtr<IStorage> child;
        if (FAILED(parent->OpenStorage(part, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, child.ReleaseAndGetAddressOf())))
            return false;
        parent = child;
    }
    ComPtr<IStream> target;
    if (FAILED(parent->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, target.ReleaseAndGetAddressOf())))
        return false;
    ULONG written = 0;
    if (!bytes.isEmpty() && FAILED(target->Write(bytes.constData(), ULONG(bytes.size()), &written)))
        return false;
    target.Release();
    parent.Release();
    return SUCCEEDED(root->Commit(STGC_DEFAULT));
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The form of an input: a first byte below 0x80 makes the rest the whole file; otherwise the
// second chooses one of the seed's streams and the rest replaces it.
constexpr char kWholeFile = 0x00;
constexpr char kOneStream = char(0x80);

// Writes the file the input stands for at path; false when there is none.
inline bool FileOfInput(const QByteArray& seed, const QStringList& streams, const std::uint8_t* data, std::size_t size,
                        const QString& path)
{
    if (size < 1)
        return false;
    if (data[0] < 0x80)
        return WriteBytes(path, QByteArray(reinterpret_cast<const char*>(data) + 1, int(size - 1)));
    if (size < 2 || streams.isEmpty() || !WriteBytes(path, seed))
        return false;
    const QString& stream = streams[int(data[1]) % streams.size()];
    return ReplaceStreamOf(path, stream, QByteArray(reinterpret_cast<const char*>(data) + 2, int(size - 2)));
}

// The seed inputs of a seed file: the whole file, then each stream as it is.
inline void WriteSeedsOf(const QString& folder, const QString& name, const QString& seedPath)
{
    const QByteArray seed = ReadBytes(seedPath);
    WriteBytes(folder + QLatin1Char('/') + name + QStringLiteral("-whole"), QByteArray(1, kWholeFile) + seed);
    const QStringList streams = StreamsOf(seedPath);
    for (int i = 0; i < streams.size(); ++i)
        WriteBytes(folder + QLatin1Char('/') + name + QStringLiteral("-stream%1").arg(i),
                   QByteArray(1, kOneStream) + QByteArray(1, char(i)) + StreamOf(seedPath, streams[i]));
}

} // namespace fuzzcompound
