// Helpers of the job-file tests.
#include "tests/document/jobfiletestutil.h"

#include "core/myexception.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"
#include "platform/storage/storage.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jobfiletest {

// Reads, damages and edits compound files on disk, and prepares the folder and file permissions
// that tests rely on. The readers and BreakStreamChain hand a small olefile script to RunPython,
// so their view of a file does not depend on the program's own storage code, while ReplaceStream
// goes through that code. A failed script comes back as text beginning with ERROR, not as an
// exception, so callers have to look at the result. A test can patch a stream with ReplaceStream
// and let ExpectStreamKeptOnOpen reopen the job and compare the bytes left on disk.
QByteArray RunPython(const QString& script, const QStringList& args)
{
    QProcess process;
    process.start(testenv::Python(), QStringList{QStringLiteral("-c"), script} + args);
    // A program that cannot be started makes waitForFinished return false, as does a run longer
    // than 120000 ms (two minutes), so both end here along with a script that raised an exception.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return "ERROR: " + process.readAllStandardError();
    return process.readAllStandardOutput();
}

QMap<QString, QByteArray> OleStreamDigests(const QString& path)
{
    const QByteArray out = RunPython(QStringLiteral("import hashlib, olefile, sys\n"
                                                    "o = olefile.OleFileIO(sys.argv[1])\n"
                                                    "for e in o.listdir(streams=True, storages=False):\n"
                                                    "    print('/'.join(e) + ' ' + hashlib.md5(o.openstream(e).read()).hexdigest())\n"),
                                     {path});
    QMap<QString, QByteArray> digests;
    for (const QByteArray& line : out.split('\n')) {
        // Stream names may hold blanks but a hex digest does not, so the last blank is the
        // separator. The empty piece after the final newline gives -1 and is skipped.
        const int blank = line.lastIndexOf(' ');
        if (blank > 0)
            digests.insert(QString::fromUtf8(line.left(blank)), line.mid(blank + 1));
    }
    return digests;
}

QStringList OleListing(const QString& path)
{
    const QByteArray out = RunPython(QStringLiteral("import olefile, sys\n"
                                                    "o = olefile.OleFileIO(sys.argv[1])\n"
                                                    "for e in o.listdir(streams=True, storages=True):\n"
                                                    "    n = '/'.join(e)\n"
                                                    "    if o.get_type(e) == olefile.STGTY_STORAGE:\n"
                                                    "        print(n + '/')\n"
                                                    "    else:\n"
                                                    "        print(n + ' ' + str(o.get_size(e)))\n"),
                                     {path});
    QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// Finds the entry by walking the directory's sector chain in the FAT. With 512-byte sectors there
// are 4 entries of 128 bytes in a sector, so entry 6 is one step along the chain in slot 2, at (s
// + 1) * 512 + 2 * 128 + 116; the added 1 skips the file header, and 116 is where an entry keeps
// its stream's first sector. A stream that is not found raises an exception in the script, so the
// result is false.
bool BreakStreamChain(const QString& path, const QString& stream)
{
    const QByteArray out = RunPython(QStringLiteral("import olefile, struct, sys\n"
                                                    "o = olefile.OleFileIO(sys.argv[1])\n"
                                                    "sid = o._find(sys.argv[2].split('/'))\n"
                                                    "per = o.sectorsize // 128\n"
                                                    "s = o.first_dir_sector\n"
                                                    "for _ in range(sid // per):\n"
                                                    "    s = o.fat[s]\n"
                                                    "at = (s + 1) * o.sectorsize + (sid % per) * 128 + 116\n"
                                                    "o.close()\n"
                                                    "with open(sys.argv[1], 'r+b') as f:\n"
                                                    "    f.seek(at)\n"
                                                    "    f.write(struct.pack('<I', 0x00ABCDEF))\n"
                                                    "print('ok')\n"),
                                     {path, stream});
    return out.trimmed() == "ok";
}

// The bytes travel as hex because the script's standard output is a text stream, which could alter
// raw binary data.
QByteArray OleStream(const QString& path, const QString& stream)
{
    const QByteArray out = RunPython(QStringLiteral("import olefile, sys\n"
                                                    "o = olefile.OleFileIO(sys.argv[1])\n"
                                                    "sys.stdout.write(o.openstream(sys.argv[2].split('/')).read().hex())\n"),
                                     {path, stream});
    // The error text must not reach fromHex, which skips characters that are not hex digits and
    // would turn the message into a few meaningless bytes.
    if (out.startsWith("ERROR"))
        return out;
    return QByteArray::fromHex(out);
}

bool ReplaceStream(const QString& path, const QString& stream, const QByteArray& bytes)
{
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf())))
        return false;
    // The last part names the stream and those before it the storages: "#Group/@List" leaves
    // "#Group" to descend into, and a root-level name leaves nothing.
    QStringList parts = stream.split(QLatin1Char('/'));
    const QString name = parts.takeLast();
    ComPtr<IStorage> parent = root;
    for (const QString& part : parts) {
        ComPtr<IStorage> child;
        // Opening is tried first because STGM_CREATE replaces an existing storage, which would
        // lose the other streams in it.
        if (FAILED(parent->OpenStorage(part, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, child.ReleaseAndGetAddressOf())) &&
            FAILED(parent->CreateStorage(part, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, child.ReleaseAndGetAddressOf())))
            return false;
        parent = child;
    }
    ComPtr<IStream> target;
    // STGM_CREATE discards the old stream, so shorter new bytes leave no tail of the old ones
    // behind. Empty bytes need no write.
    if (FAILED(parent->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, target.ReleaseAndGetAddressOf())))
        return false;
    ULONG written = 0;
    if (!bytes.isEmpty() && FAILED(target->Write(bytes.constData(), ULONG(bytes.size()), &written)))
        return false;
    target.Release();
    parent.Release();
    return SUCCEEDED(root->Commit(STGC_DEFAULT));
}

void ExpectStreamKeptOnOpen(CTheDocument& again, const QString& path, const QString& stream, const QByteArray& kept,
                            bool opens, const std::function<void(CTheDocument&)>& opened)
{
    if (opens) {
        // A failed ASSERT leaves this helper but not the test that called it, so a caller that
        // loops has to look at HasFatalFailure itself.
        ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
        opened(again);
        // The notes have nothing to do with the damaged stream; changing them gives the save
        // something to write while the stream should stay as it was.
        again.SetJobNotes(QStringLiteral("changed"));
        ASSERT_TRUE(again.SaveDocument());
        ASSERT_TRUE(again.CloseDocument());
    } else {
        try {
            again.OpenDocument(path, OpenToWork);
            ADD_FAILURE() << "opened";
        } catch (const CMyException& e) {
            EXPECT_EQ(E_FILE_INVALID, e.Error());
        }
        EXPECT_FALSE(again.IsOpen());
    }
    EXPECT_EQ(kept, OleStream(path, stream));
}

void JobFileFolderTest::SetUpTestSuite() { zorImage::RegisterEngineClasses(); }

QString PrepareJobFileFolder()
{
    const QString folder = testenv::NewFolder(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    testenv::ResetGlobals();
    // FilesPath ends in a slash, whereas the returned folder does not.
    GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
    return folder;
}

ReadOnlyForThisUser::ReadOnlyForThisUser(const QString& path) : m_path(path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    // Keeps the permission bits without the file type. If stat failed, m_mode stays 0 and the
    // destructor leaves the mode alone.
    m_mode = st.st_mode & 07777;
    if (::chmod(QFile::encodeName(path).constData(), 0444) != 0)
        return;
    // For a user other than root the mode is enough and the flag is never tried; for root the
    // result depends on whether the flag could be set.
    m_ok = geteuid() != 0 || (m_immutable = SetImmutable(true));
}

ReadOnlyForThisUser::~ReadOnlyForThisUser()
{
    // The flag has to go first, since an immutable file refuses the chmod that follows.
    if (m_immutable)
        SetImmutable(false);
    if (m_mode)
        ::chmod(QFile::encodeName(m_path).constData(), m_mode);
}

bool ReadOnlyForThisUser::SetImmutable(bool on)
{
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Starting from the flags just read leaves the file's other attributes as they are.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace jobfiletest
