// Installing the library into the shared folder: ownership of the registered classes, the
// version test, the target folder, replacing the old file and registering the copy.
#include "lutctl/install.h"
#include "lutctl/version.h"
#include "platform/registry/registry.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using gradix::InstallMessages;
using gradix::InstallSharedControl;

namespace {

// Runs the installer against a folder tree reached through mapped drives and checks the result
// code, the files left behind, the registered paths and the message boxes. SetUp clears the class
// and version keys, so each test first states its own starting point: which file the two classes
// name, what version lies there, or where the common files folder is. With no registration the
// copy goes to the shared folder; with one it goes to the registered folder, provided the file
// there is older or absent. Boxes are answered by a responder and collected for comparison.
const QString kLutKeyInstall = QStringLiteral("CLSID\\{12B65E10-171C-11D3-BD0F-0080C8E4AFC3}");
const QString kCtlKeyInstall = QStringLiteral("CLSID\\{12B65E20-171C-11D3-BD0F-0080C8E4AFC3}");
const QString kVersionKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");

// The build may give a relative path, so it is made absolute before the installer gets it.
QString LibraryInstall() { return QFileInfo(QStringLiteral(GRADIX_PATH)).absoluteFilePath(); }

// Writes the path as the unnamed value of the entry, which is where COM looks for the server of a
// class.
void Register(const QString& classKey, const QString& entry, const QString& path)
{
    RegistryKey(HKEY_CLASSES_ROOT, classKey + QLatin1Char('\\') + entry, RegistryKey::Mode::Create).writeString(QString(), path);
}

// Reads back the path that COM would load for the class, so a test can see whether an install
// registered its copy.
QString Server(const QString& classKey)
{
    return RegistryKey(HKEY_CLASSES_ROOT, classKey + QStringLiteral("\\InprocServer32")).readString(QString());
}

// A file that carries only a version record of the given file version.
void WriteFake(const QString& path, DWORD ms, DWORD ls)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Starts from the library's own record and changes the file version alone, so nothing else can
    // decide the comparison. Each DWORD packs two 16-bit parts: 0x00010000 and 0x00020005 make
    // 1.0.2.5.
    gradix::FixedFileInfo info = gradix::OwnFixedFileInfo();
    info.fileVersionMS = ms;
    info.fileVersionLS = ls;
    QFile file(path);
    // This ASSERT needs a function returning void and leaves WriteFake alone, not the calling
    // test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text in front keeps the record away from the start of the file, so the reader has to
    // look for it.
    file.write("fake library ");
    file.write(gradix::VersionRecordBytes(info));
}

// Whole contents are compared to prove a copy. A file that cannot be opened gives an empty array,
// which differs from the library's contents.
QByteArray ContentsInstall(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

struct BoxInstall {
    QString caption;
    QString text;
    UINT flags;
};

class Install : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An installation made by an earlier test would count as an existing registration and
        // change the target folder, so both classes and their program names go.
        for (const QString& key : {kLutKeyInstall, kCtlKeyInstall, QStringLiteral("Quorbis.LUT"), QStringLiteral("Quorbis.LUTCtl")})
            RegDeleteTree(HKEY_CLASSES_ROOT, key);
        RegDeleteTree(HKEY_LOCAL_MACHINE, kVersionKey);
        root = testenv::NewFolder(QStringLiteral("install"));
        drives = root + QStringLiteral("/d");
        // The mapped drives exist, as drives do.
        QDir().mkpath(drives);
        QDir().mkpath(root + QStringLiteral("/c"));
        // D: leads to the folder in drives and C: to the folder c under root. The reload has to
        // follow the change of the variable.
        qputenv("ORVANTA_PATH_MAP", QStringLiteral("D:=%1;C:=%2/c").arg(drives, root).toLocal8Bit());
        ReloadPathMappings();
    }
    void TearDown() override
    {
        // Undoes the drive mapping, so tests that run later in this process do not resolve paths
        // into this test's folder.
        qunsetenv("ORVANTA_PATH_MAP");
        ReloadPathMappings();
    }
    HRESULT Run(InstallMessages messages = InstallMessages::Show)
    {
        // Answers OK to each box and records it. The responder lasts for this one call, so a test
        // that needs another answer sets up its own.
        ScopedMessageBoxResponder responder([this](const QString& caption, const QString& text, UINT flags) {
            boxes.push_back({caption, text, flags});
            return IDOK;
        });
        return InstallSharedControl(messages, LibraryInstall());
    }
    void SetCommonFiles(const QString& folder)
    {
        RegistryKey(HKEY_LOCAL_MACHINE, kVersionKey, RegistryKey::Mode::Create).writeString(QStringLiteral("CommonFilesDir"), folder);
    }
    // Both classes must name the same file before it counts as this library's registered copy; the
    // case with two paths shows the opposite.
    void RegisterBoth(const QString& path)
    {
        Register(kLutKeyInstall, QStringLiteral("InprocServer32"), path);
        Register(kCtlKeyInstall, QStringLiteral("InprocServer32"), path);
    }

    QString root;
    QString drives;
    // Collects over all runs within one test, so a test that runs twice clears it in between.
    std::vector<BoxInstall> boxes;
};

} // namespace

TEST_F(Install, NeitherClassRegisteredGoesToTheSharedFolder)
{
    // The trailing slash must not be doubled in the target path.
    SetCommonFiles(root + QStringLiteral("/common/"));
    ASSERT_EQ(Run(), S_OK);
    const QString target = root + QStringLiteral("/common/Quorbis Shared/Gradix.ocx");
    EXPECT_EQ(ContentsInstall(target), ContentsInstall(LibraryInstall()));
    EXPECT_EQ(Server(kLutKeyInstall), target);
    EXPECT_EQ(Server(kCtlKeyInstall), target);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Install, AnOlderRegisteredCopyIsReplacedAndAnEqualOneKept)
{
    RegisterBoth(QStringLiteral("D:\\Apps\\Gradix.ocx"));
    const QString local = drives + QStringLiteral("/Apps/Gradix.ocx");
    WriteFake(local, 0x00010000, 0x00030000);
    // The fake differs from the real library in content, so an unwanted copy would show even
    // though the versions are equal.
    const QByteArray same = ContentsInstall(local);
    EXPECT_EQ(Run(), S_FALSE);
    EXPECT_EQ(ContentsInstall(local), same);
    EXPECT_EQ(Server(kLutKeyInstall), QStringLiteral("D:\\Apps\\Gradix.ocx"));

    WriteFake(local, 0x00010000, 0x00020005);
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(ContentsInstall(local), ContentsInstall(LibraryInstall()));
    // The new registration holds the resolved path and no longer the D: form it was found under.
    EXPECT_EQ(Server(kLutKeyInstall), local);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Install, AFileWithoutVersionRecordCountsAsOlder)
{
    // The registered name is matched without regard to case, but the copy is written as
    // Gradix.ocx, the name checked below.
    RegisterBoth(QStringLiteral("D:\\Apps\\GRADIX.OCX"));
    const QString local = drives + QStringLiteral("/Apps/GRADIX.OCX");
    QDir().mkpath(drives + QStringLiteral("/Apps"));
    QFile file(local);
    file.open(QIODevice::WriteOnly);
    file.write("no record");
    file.close();
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(ContentsInstall(drives + QStringLiteral("/Apps/Gradix.ocx")), ContentsInstall(LibraryInstall()));
}

TEST_F(Install, ClassesOfAnotherServerAreLeftAlone)
{
    const struct {
        const char* name;
        std::function<void()> registerOthers;
    } cases[] = {
        {"other file name", [] { Register(kLutKeyInstall, QStringLiteral("InprocServer32"), QStringLiteral("D:\\Apps\\Other.dll")); }},
        {"local server",
         [] { Register(kCtlKeyInstall, QStringLiteral("LocalServer32"), QStringLiteral("D:\\Apps\\Gradix.exe")); }},
        {"two paths",
         [] {
             // The file name is right in both entries but the folders differ, so there is no
             // single copy to update.
             Register(kLutKeyInstall, QStringLiteral("InprocServer32"), QStringLiteral("D:\\One\\Gradix.ocx"));
             Register(kCtlKeyInstall, QStringLiteral("InprocServer32"), QStringLiteral("D:\\Two\\Gradix.ocx"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may register one class only, so the entries of the case before must go or they
        // would mix with it.
        RegDeleteTree(HKEY_CLASSES_ROOT, kLutKeyInstall);
        RegDeleteTree(HKEY_CLASSES_ROOT, kCtlKeyInstall);
        c.registerOthers();
        // S_FALSE is a success code: the installer had nothing to do, which is no error and shows
        // no box.
        EXPECT_EQ(Run(), S_FALSE);
        EXPECT_FALSE(QFileInfo::exists(drives + QStringLiteral("/Apps/Gradix.ocx")));
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Install, AMissingRegisteredFileIsInstalledInItsFolder)
{
    // No folder Apps exists under the mapped drive yet, so the installer has to create the whole
    // path before copying.
    RegisterBoth(QStringLiteral("D:\\Apps\\Sub\\Gradix.ocx"));
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(ContentsInstall(drives + QStringLiteral("/Apps/Sub/Gradix.ocx")), ContentsInstall(LibraryInstall()));
}

TEST_F(Install, ATargetInUseIsReported)
{
    RegisterBoth(QStringLiteral("D:\\Apps\\Gradix.ocx"));
    const QString local = drives + QStringLiteral("/Apps/Gradix.ocx");
    WriteFake(local, 0x00010000, 0);
    const int fd = ::open(QFile::encodeName(local).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // An open file description lock also conflicts with other opens in the same process, where an
    // ordinary record lock would not. The installer runs in this process, so it needs this kind to
    // find the file in use. The zero length covers the whole file.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    // The result is kept so the descriptor can be closed, and the lock released, before any check
    // can leave the test.
    const HRESULT hr = Run();
    ::close(fd);
    // Windows code 32 is the sharing violation.
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(32));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Quorbis LUT Controls Installation"));
    // The text names the path as it was registered, in its D: form, and not the folder it resolves
    // to.
    EXPECT_EQ(boxes[0].text, QStringLiteral("The Quorbis LUT components could not be updated because the existing file "
                                            "(D:\\Apps\\Gradix.ocx) could not be overwritten. The file may be in use by "
                                            "another program, it may be read-only, or you may not have permissions to "
                                            "perform this operation."));
    // The flags also hold the buttons and the modality, so the mask picks out the icon.
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_NE(boxes[0].flags & MB_TASKMODAL, 0u);
    EXPECT_NE(ContentsInstall(local), ContentsInstall(LibraryInstall()));
}

TEST_F(Install, ATargetThatCannotBeDeletedIsReported)
{
    RegisterBoth(QStringLiteral("D:\\Apps\\Gradix.ocx"));
    // A folder in the file's place cannot be deleted as a file.
    QDir().mkpath(drives + QStringLiteral("/Apps/Gradix.ocx/inside"));
    // Hiding the messages suppresses the box but not the error code, which the caller still gets.
    const HRESULT hr = Run(InstallMessages::Hide);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Install, ProgramFilesGivesTheCommonFilesFolder)
{
    // The common files folder is left unset, so it has to be derived: the trailing backslash is
    // cut and "Common Files" appended.
    RegistryKey(HKEY_LOCAL_MACHINE, kVersionKey, RegistryKey::Mode::Create)
        .writeString(QStringLiteral("ProgramFilesDir"), QStringLiteral("C:\\Program Files\\"));
    QString folder;
    ASSERT_EQ(gradix::ResolveCommonFilesDir(&folder), ERROR_SUCCESS);
    EXPECT_EQ(folder, QStringLiteral("C:\\Program Files\\Common Files"));
    // The derived folder is also stored in the registry, where the next lookup finds it directly.
    EXPECT_EQ(RegistryKey(HKEY_LOCAL_MACHINE, kVersionKey).readString(QStringLiteral("CommonFilesDir")),
              QStringLiteral("C:\\Program Files\\Common Files"));
    // Drops the folder just stored, so the full run below has to derive it again from the program
    // files folder.
    RegDeleteTree(HKEY_LOCAL_MACHINE, kVersionKey);
    RegistryKey(HKEY_LOCAL_MACHINE, kVersionKey, RegistryKey::Mode::Create)
        .writeString(QStringLiteral("ProgramFilesDir"), QStringLiteral("C:\\Program Files\\"));
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(ContentsInstall(root + QStringLiteral("/c/Program Files/Common Files/Quorbis Shared/Gradix.ocx")), ContentsInstall(LibraryInstall()));
}

TEST_F(Install, CommonFilesFolderValues)
{
    qputenv("GRADIX_TEST_COMMON", QByteArray("/srv/common"));
    // The table fixes how a value is read: a trailing backslash is cut, an expandable string has
    // its variables replaced, a number becomes its decimal text and a single character counts as
    // no folder. Binary data gives 1630, the Windows error for an unsupported data type.
    const struct {
        const char* name;
        std::function<void(RegistryKey&)> write;
        DWORD error;
        const char* folder;
    } cases[] = {
        {"plain", [](RegistryKey& k) { k.writeString(QStringLiteral("CommonFilesDir"), QStringLiteral("E:\\Shared\\")); },
         ERROR_SUCCESS, "E:\\Shared"},
        {"expandable",
         [](RegistryKey& k) { k.writeString(QStringLiteral("CommonFilesDir"), QStringLiteral("%GRADIX_TEST_COMMON%/x"), REG_EXPAND_SZ); },
         ERROR_SUCCESS, "/srv/common/x"},
        {"number", [](RegistryKey& k) { k.writeDword(QStringLiteral("CommonFilesDir"), 42); }, ERROR_SUCCESS, "42"},
        {"one character", [](RegistryKey& k) { k.writeString(QStringLiteral("CommonFilesDir"), QStringLiteral("\\")); },
         ERROR_FILE_NOT_FOUND, ""},
        {"short program files", [](RegistryKey& k) { k.writeString(QStringLiteral("ProgramFilesDir"), QStringLiteral("C")); },
         ERROR_FILE_NOT_FOUND, ""},
        {"binary", [](RegistryKey& k) { k.writeBinary(QStringLiteral("CommonFilesDir"), QByteArray("ab")); }, 1630, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A common files folder left by an earlier case would be used before the program files
        // value, so each case starts with an empty key.
        RegDeleteTree(HKEY_LOCAL_MACHINE, kVersionKey);
        RegistryKey key(HKEY_LOCAL_MACHINE, kVersionKey, RegistryKey::Mode::Create);
        c.write(key);
        QString folder;
        EXPECT_EQ(gradix::ResolveCommonFilesDir(&folder), c.error);
        // The folder is compared on success alone; the failing cases promise nothing about it.
        if (c.error == ERROR_SUCCESS) {
            EXPECT_EQ(folder, QString::fromLatin1(c.folder));
        }
    }
    qunsetenv("GRADIX_TEST_COMMON");
}

TEST_F(Install, NoCommonFilesFolderIsReported)
{
    // SetUp removed both the registrations and the version key, so there is neither a registered
    // folder nor a shared one to install into.
    EXPECT_EQ(Run(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The Quorbis LUT components could not be installed because the "
                                                        "Common Files path could not be determined.")));
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, MB_ICONERROR);
    // Forgets the box of the first run, so the check below speaks for the silent run alone.
    boxes.clear();
    EXPECT_EQ(Run(InstallMessages::Hide), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Install, ARegistryErrorAsksWhetherToForceTheUpdate)
{
    SetCommonFiles(root + QStringLiteral("/forced"));
    // Filling in the query result by hand stages a failed registry read without having to break
    // the registry.
    gradix::RegisteredServers broken;
    broken.lut.result = ERROR_ACCESS_DENIED;
    // A registration of another server does not count when the update is forced.
    broken.control.hasInproc32 = true;
    broken.control.path = QStringLiteral("D:\\Elsewhere\\Other.dll");
    // The length includes the closing backslash: "D:\Elsewhere\" has 3 + 9 + 1 = 13 characters.
    broken.control.directoryLength = 13;
    broken.control.fileName = QStringLiteral("Other.dll");
    {
        ScopedMessageBoxResponder cancel([this](const QString& caption, const QString& text, UINT flags) {
            boxes.push_back({caption, text, flags});
            return IDCANCEL;
        });
        // Cancelling returns the registry error that led to the question, and no file is written.
        EXPECT_EQ(InstallSharedControl(broken, InstallMessages::Show, LibraryInstall()), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("An unexpected error occured querying the registry")));
    EXPECT_EQ(boxes[0].flags & MB_TYPEMASK, MB_OKCANCEL);
    EXPECT_FALSE(QFileInfo::exists(drives + QStringLiteral("/Elsewhere/Gradix.ocx")));
    // Without messages the update is forced without asking: into the registered folder.
    boxes.clear();
    // Stays in place during the silent run. If a box did appear it would be recorded and answered
    // with Cancel, so the update could not succeed unnoticed.
    ScopedMessageBoxResponder never([this](const QString& caption, const QString& text, UINT flags) {
        boxes.push_back({caption, text, flags});
        return IDCANCEL;
    });
    EXPECT_EQ(InstallSharedControl(broken, InstallMessages::Hide, LibraryInstall()), S_OK);
    EXPECT_TRUE(boxes.empty());
    // The copy goes to the folder of the registered class although its file name belongs to
    // another server and a shared folder is set.
    EXPECT_EQ(ContentsInstall(drives + QStringLiteral("/Elsewhere/Gradix.ocx")), ContentsInstall(LibraryInstall()));
}

TEST_F(Install, TheLibraryInstallsItselfThroughItsExport)
{
    SetCommonFiles(root + QStringLiteral("/exported"));
    // Loads the built library and calls it from outside. The export takes no path, so the library
    // has to find its own file, which Run otherwise passes in.
    void* handle = dlopen(GRADIX_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle) << dlerror();
    using InstallFunction = HRESULT (*)(BOOL);
    // The address carries no type, so the signature written here must match the one the library
    // exports.
    auto install = reinterpret_cast<InstallFunction>(dlsym(handle, "DllInstallServer"));
    ASSERT_TRUE(install);
    EXPECT_EQ(install(FALSE), S_OK);
    const QString target = root + QStringLiteral("/exported/Quorbis Shared/Gradix.ocx");
    EXPECT_EQ(ContentsInstall(target), ContentsInstall(LibraryInstall()));
    EXPECT_EQ(Server(kCtlKeyInstall), target);
    // Installed and registered there: a second run finds the same version and does nothing.
    EXPECT_EQ(install(FALSE), S_FALSE);
    dlclose(handle);
}
