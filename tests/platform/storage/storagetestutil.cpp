// Helpers of the compound file tests.
#include "tests/platform/storage/storagetestutil.h"

#include "tests/support/testenv.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace storagetest {

// A 32-bit xorshift generator, stepped once per byte, so a seed gives the same bytes on each run
// and a short result is a prefix of a longer one with the same seed.
QByteArray Pattern(qsizetype size, quint32 seed)
{
    QByteArray out(int(size), Qt::Uninitialized);
    // Unsigned arithmetic wraps modulo 2^32. The added constant makes seed 0 start from 12345,
    // because the shifts below would never leave a state of zero.
    quint32 x = seed * 2654435761u + 12345u;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[int(i)] = char(x);
    }
    return out;
}

namespace {

// Opening is tried first because kCreate carries STGM_CREATE, which would replace an existing
// storage and lose its elements. Only STG_E_FILENOTFOUND leads to creation; another error is
// recorded as a test failure.
ComPtr<IStorage> OpenOrCreate(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> s;
    HRESULT hr = parent->OpenStorage(name, nullptr, kOpenRW, nullptr, 0, s.ReleaseAndGetAddressOf());
    if (hr == STG_E_FILENOTFOUND)
        hr = parent->CreateStorage(name, kCreate, 0, 0, s.ReleaseAndGetAddressOf());
    EXPECT_EQ(hr, S_OK) << name.toStdString();
    return s;
}

// Walks to the storage holding the last element of path, creating storages on the way.
ComPtr<IStorage> ParentOf(IStorage* root, const QString& path, QString* leaf)
{
    // "a/b/c" leaves "c" in leaf and walks "a", then "b". A name without '/' leaves no parts, so
    // root itself is returned.
    QStringList parts = path.split('/');
    *leaf = parts.takeLast();
    ComPtr<IStorage> at(root);
    for (const QString& p : parts)
        at = OpenOrCreate(at.Get(), p);
    return at;
}

// Returns void because ASSERT_EQ needs it. A failed assertion leaves only the current level of the
// recursion, and what was gathered up to then stays in out.
void ReadInto(IStorage* storage, const QString& prefix, Content* out)
{
    ComPtr<IEnumSTATSTG> e;
    ASSERT_EQ(storage->EnumElements(0, nullptr, 0, e.ReleaseAndGetAddressOf()), S_OK);
    STATSTG st;
    ULONG got = 0;
    while (e->Next(1, &st, &got) == S_OK && got == 1) {
        QString path = prefix.isEmpty() ? st.pwcsName : prefix + "/" + st.pwcsName;
        if (st.type == STGTY_STORAGE) {
            // Recorded before descending, so a storage with no elements still shows up in the
            // result.
            out->storages.insert(path);
            ComPtr<IStorage> child;
            ASSERT_EQ(storage->OpenStorage(st.pwcsName, nullptr, kOpenR, nullptr, 0, child.ReleaseAndGetAddressOf()), S_OK);
            ReadInto(child.Get(), path, out);
        } else {
            QByteArray data = ReadStream(storage, st.pwcsName);
            // Checks the size given by the enumeration against the bytes actually read from the
            // stream.
            EXPECT_EQ(quint64(data.size()), st.cbSize.QuadPart) << path.toStdString();
            out->streams.insert(path, data);
        }
    }
}

} // namespace

void WriteStream(IStorage* storage, const QString& name, const QByteArray& data)
{
    ComPtr<IStream> s;
    ASSERT_EQ(storage->CreateStream(name, kCreate, 0, 0, s.ReleaseAndGetAddressOf()), S_OK) << name.toStdString();
    ULONG written = 0;
    ASSERT_EQ(s->Write(data.constData(), ULONG(data.size()), &written), S_OK);
    ASSERT_EQ(written, ULONG(data.size()));
}

// Since this returns a value it can't use ASSERT_EQ, so a failed open is recorded and then left by
// hand with an empty array.
QByteArray ReadStream(IStorage* storage, const QString& name)
{
    ComPtr<IStream> s;
    HRESULT hr = storage->OpenStream(name, nullptr, kOpenR, 0, s.ReleaseAndGetAddressOf());
    EXPECT_EQ(hr, S_OK) << name.toStdString();
    if (FAILED(hr))
        return QByteArray();
    STATSTG st;
    EXPECT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
    QByteArray data(int(st.cbSize.QuadPart), Qt::Uninitialized);
    ULONG got = 0;
    EXPECT_EQ(s->Read(data.data(), ULONG(data.size()), &got), S_OK);
    // The buffer starts uninitialized, so a short read is cut to the bytes delivered.
    data.resize(int(got));
    return data;
}

// Parents missing from content.storages are created anyway, but ReadContent will then report them.
// For a round trip to compare equal, content with a stream "a/b" must also list storage "a".
void WriteContent(IStorage* storage, const Content& content)
{
    // The set has no fixed order, so "a/b" may come before "a"; ParentOf then makes "a", and the
    // later turn merely opens it. This pass is what creates storages that hold nothing.
    for (const QString& path : content.storages) {
        QString leaf;
        ComPtr<IStorage> parent = ParentOf(storage, path, &leaf);
        OpenOrCreate(parent.Get(), leaf);
    }
    for (auto it = content.streams.begin(); it != content.streams.end(); ++it) {
        QString leaf;
        ComPtr<IStorage> parent = ParentOf(storage, it.key(), &leaf);
        WriteStream(parent.Get(), leaf, it.value());
    }
}

Content ReadContent(IStorage* storage)
{
    Content c;
    ReadInto(storage, QString(), &c);
    return c;
}

void ExpectReopenedContent(const QString& path, const Content& content)
{
    ComPtr<IStorage> again;
    // The root may be shared with other readers, while the elements below it are opened with
    // kOpenR, as compound files require exclusive access for those.
    ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, again.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_TRUE(ReadContent(again.Get()) == content);
}

QJsonObject OleDump(const QString& path)
{
    QProcess p;
    // Found from the source tree, not from __FILE__, which a compiler cache may make relative.
    QString script = QStringLiteral(ORVANTA_SOURCE_DIR "/tests/platform/storage/oledump.py");
    p.start(testenv::Python(), {script, path});
    // Waits up to 120 seconds. A script that can't start, runs out of time or exits with a nonzero
    // code gives a nonfatal failure, so the calling test carries on with an empty object.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "olefile: " << p.readAllStandardError().toStdString();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject OleSectors(const QString& path)
{
    QProcess p;
    QString script = QStringLiteral(ORVANTA_SOURCE_DIR "/tests/platform/storage/olesectors.py");
    p.start(testenv::Python(), {script, path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "olefile: " << p.readAllStandardError().toStdString();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Works in both directions: the walk over the dump finds surplus and changed streams, and the
// later loops find what the dump lacks. An empty dump therefore reports all of content as missing.
QString CompareWithOle(const QJsonObject& dump, const Content& content)
{
    QStringList problems;
    QSet<QString> seenStreams, seenStorages;
    for (const QJsonValue& v : dump.value("entries").toArray()) {
        QJsonObject e = v.toObject();
        QString path = e.value("path").toString();
        if (e.value("type").toString() == "storage") {
            seenStorages.insert(path);
            continue;
        }
        // Noted before the lookup and the comparison, so a stream with different bytes isn't also
        // reported as missing.
        seenStreams.insert(path);
        auto it = content.streams.find(path);
        if (it == content.streams.end()) {
            problems << "unexpected stream " + path;
            continue;
        }
        // The dump carries a hex digest in place of the bytes, so the expected data is hashed into
        // the same form.
        QString md5 = QString::fromLatin1(QCryptographicHash::hash(it.value(), QCryptographicHash::Md5).toHex());
        if (e.value("size").toVariant().toLongLong() != it.value().size() || e.value("md5").toString() != md5)
            problems << "different bytes in " + path;
    }
    for (auto it = content.streams.begin(); it != content.streams.end(); ++it)
        if (!seenStreams.contains(it.key()))
            problems << "missing stream " + it.key();
    // Storages that hold something appear in both; olefile lists empty ones too.
    for (const QString& s : content.storages)
        if (!seenStorages.contains(s))
            problems << "missing storage " + s;
    // Catches storages the model doesn't list, such as the parent of a stream whose storage was
    // left out of content.
    for (const QString& s : seenStorages)
        if (!content.storages.contains(s))
            problems << "unexpected storage " + s;
    return problems.join("; ");
}

} // namespace storagetest
