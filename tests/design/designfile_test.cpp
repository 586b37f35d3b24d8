// Design files: the family fall-back of OpenDesign, invalid and missing files, read-only
// files, sources of bytes and resources, Save As in place, and an independent reader.
#include "design/designfile.h"
#include "design/designkinds.h"
#include "tests/design/designtestutil.h"
#include "tests/support/thrownhr.h"

#include <QFile>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

using namespace designtest;

namespace {

// Opens, damages, saves and copies real design files, with a new folder for each test. Most tests
// start from SavedLayout, a good file described as "Saved"; the damage tests then open it as a
// plain storage, alter one stream, commit, and let go of the storage before the design code opens
// the file. OpenTemplate's second argument asks for writing. Its third chooses between strict,
// where an invalid file throws, and quiet, where it gives null. ThrownHr gives S_OK when nothing
// was thrown, so one comparison covers both outcomes.
class DesignFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterEngine();
        m_folder = testenv::NewFolder(QStringLiteral("files"));
    }
    QString Path(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    // The name may include a subfolder, which has to exist already. A failed save is reported
    // here, and the path is still returned.
    QString SavedLayout(const QString& name)
    {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
        t->Description = QStringLiteral("Saved");
        const QString path = Path(name);
        EXPECT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        return path;
    }
    QString m_folder;
};

// Replaces whatever the file held. A failing ASSERT leaves this helper but not the test that
// called it. The file is closed on return, so it can be opened straight away.
void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST_F(DesignFiles, OpenDesignTriesTheFamiliesAndNamesTheFile)
{
    const QString text = Path(QStringLiteral("plain.txt"));
    WriteText(text, "not a design");
    EXPECT_EQ(ThrownHr([&] { OpenDesign(DesignSource::File(text)); }), E_FILE_INVALID);
    EXPECT_EQ(ThrownMessage([&] { OpenDesign(DesignSource::File(text)); }), QStringLiteral("Cannot open template file %1.").arg(text));
    // Bytes have no path to name, so the message is the shorter one.
    EXPECT_EQ(ThrownMessage([] { OpenDesign(DesignSource::Bytes("junk bytes")); }), QStringLiteral("Cannot open template file."));

    // A family registered later gets its turn after the templates.
    RegisterDesignFamily({QStringLiteral("test family"),
                          [&text](const DesignSource& s) -> std::shared_ptr<CDesign> {
                              // Null means "not mine" and lets OpenDesign go on to the next
                              // family. The lambda holds text by reference, so the family must not
                              // stay registered beyond this test.
                              if (s.path == text)
                                  return CreateTemplateOfKind(9);
                              return nullptr;
                          },
                          [](const QString&) { return DesignHeader(); }});
    std::shared_ptr<CDesign> family = OpenDesign(DesignSource::File(text));
    // Comes before the ASSERT below, because a failing ASSERT returns from the test and would
    // leave an opener registered that refers to a destroyed string.
    UnregisterDesignFamily(QStringLiteral("test family"));
    ASSERT_TRUE(family);
    EXPECT_EQ(family->GetType(), 9);
    // Gone again: the file is no design of any family.
    EXPECT_EQ(ThrownHr([&] { OpenDesign(DesignSource::File(text)); }), E_FILE_INVALID);

    const QString layout = SavedLayout(QStringLiteral("layout.plt"));
    std::shared_ptr<CDesign> design = OpenDesign(DesignSource::File(layout));
    ASSERT_TRUE(design);
    EXPECT_EQ(design->GetType(), 0);
    EXPECT_TRUE(design->GetDefaultImage(false));
    EXPECT_FALSE(design->HasVersion(1));
    // For a file that is no design the header reader does not throw but gives kind -1; 0 could not
    // serve, being a real kind.
    EXPECT_EQ(ReadDesignFileHeader(text).kind, -1);
    EXPECT_EQ(ReadDesignFileHeader(layout).Description, QStringLiteral("Saved"));
}

TEST_F(DesignFiles, InvalidAndMissingFiles)
{
    const QString text = Path(QStringLiteral("plain.plt"));
    WriteText(text, "plain text, not a compound file");
    EXPECT_FALSE(OpenTemplate(DesignSource::File(text), false, false));
    // The message also carries the throw site, which ties the refusal to one particular check in
    // the opening code.
    EXPECT_TRUE(ThrownMessage([&] { OpenTemplate(DesignSource::File(text), false, true); }).contains(QStringLiteral("designfile(707)")));

    const QString missing = Path(QStringLiteral("missing.plt"));
    // Quiet covers files whose content is no design. A file that is not there raises all the same,
    // with its path in the message.
    EXPECT_EQ(ThrownHr([&] { OpenTemplate(DesignSource::File(missing), false, false); }), STG_E_FILENOTFOUND);
    EXPECT_TRUE(ThrownMessage([&] { OpenTemplate(DesignSource::File(missing), false, false); }).contains(missing));

    // A compound file without "@Header" raises even when quiet.
    const QString bare = Path(QStringLiteral("bare.plt"));
    {
        // Committed without any stream, this is a valid compound file that is no design. The inner
        // block releases the storage before the file is opened again.
        ComPtr<IStorage> root = CreateDesignFile(bare);
        ASSERT_EQ(root->Commit(0), S_OK);
    }
    EXPECT_EQ(ThrownHr([&] { OpenTemplate(DesignSource::File(bare), false, false); }), STG_E_FILENOTFOUND);
    EXPECT_TRUE(ThrownMessage([&] { OpenTemplate(DesignSource::File(bare), false, false); }).contains(QStringLiteral("(834)")));

    // A header cut inside its fields (past the magic and schema) is no design when quiet, as a
    // header too short to hold them is, and invalid when strict; it never escapes as a read error.
    const QString cut = SavedLayout(QStringLiteral("cut.plt"));
    {
        ComPtr<IStorage> root;
        // In transacted mode the shortened stream reaches the file only with the Commit at the end
        // of the block.
        ASSERT_EQ(StgOpenStorage(cut, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, nullptr, 0,
                                 root.ReleaseAndGetAddressOf()),
                  S_OK);
        ComPtr<IStream> header;
        ASSERT_EQ(root->OpenStream(QStringLiteral("@Header"), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                   header.ReleaseAndGetAddressOf()),
                  S_OK);
        ULARGE_INTEGER size{};
        // The header starts with a five-byte magic, a two-byte schema and a four-byte number, 11
        // bytes in all. Cutting at 12 leaves those whole and ends inside the fields after them.
        size.QuadPart = 12;
        ASSERT_EQ(header->SetSize(size), S_OK);
        // The stream is released before its storage is committed, so that nothing holds it open
        // any longer.
        header = nullptr;
        ASSERT_EQ(root->Commit(0), S_OK);
    }
    EXPECT_EQ(ReadDesignFileHeader(cut).kind, -1);
    EXPECT_FALSE(OpenTemplate(DesignSource::File(cut), false, false));
    EXPECT_EQ(ThrownHr([&] { OpenTemplate(DesignSource::File(cut), false, true); }), E_FILE_INVALID);

    // A source that names nothing is a caller's mistake and gets a code of its own, while a
    // resource that does not exist fails as a missing file does.
    EXPECT_EQ(ThrownHr([] { OpenDesignStorage(DesignSource(), false, true); }), E_UNEXPECTED);
    EXPECT_EQ(ThrownHr([] { OpenDesignStorage(DesignSource::Resource(QStringLiteral("DESIGN"), QStringLiteral("NONE")), false, true); }),
              STG_E_FILENOTFOUND);
}

// Files the fuzzer made (tests/data/fuzz): a compound file whose "@Attributes" stream ends inside
// its record is an invalid template, as a damaged header is, and no read error escapes the open.
TEST_F(DesignFiles, ARecordCutShortIsAnInvalidFileAndNoReadErrorEscapes)
{
    QFile file(testenv::DataPath(QStringLiteral("fuzz/design-attributes-cut-short.plt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The same bytes go through two entrances: from memory through the walk over the families, and
    // below from a file through the strict template open.
    EXPECT_EQ(ThrownHr([&] { OpenDesign(DesignSource::Bytes(bytes)); }), E_FILE_INVALID);
    const QString path = Path(QStringLiteral("cut.plt"));
    WriteText(path, bytes);
    EXPECT_EQ(ThrownHr([&] { OpenTemplate(DesignSource::File(path), false, true); }), E_FILE_INVALID);

    // The same made here: a saved design whose attributes record is cut after its schema word.
    const QString saved = SavedLayout(QStringLiteral("saved.plt"));
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(saved, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IStream> attributes;
        // STGM_CREATE replaces the saved stream with an empty one, so the single byte written next
        // is the entire record.
        ASSERT_EQ(root->CreateStream(QStringLiteral("@Attributes"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     attributes.ReleaseAndGetAddressOf()),
                  S_OK);
        ULONG written = 0;
        ASSERT_EQ(attributes->Write("\x00", 1, &written), S_OK);
        attributes = nullptr;
        ASSERT_EQ(root->Commit(0), S_OK);
    }
    EXPECT_EQ(ThrownHr([&] { OpenTemplate(DesignSource::File(saved), false, true); }), E_FILE_INVALID);
}

TEST_F(DesignFiles, BytesInMemoryOpenReadOnly)
{
    const QString path = SavedLayout(QStringLiteral("bytes.plt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const DesignSource source = DesignSource::Bytes(file.readAll());
    // Writing is asked for, yet the template comes out read-only: bytes in memory offer no file to
    // save to.
    std::shared_ptr<CDesignTemplate> t = OpenTemplate(source, true, true);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->IsReadOnly());
    EXPECT_EQ(t->Description, QStringLiteral("Saved"));
    EXPECT_TRUE(t->GetDefaultImage(true));
    EXPECT_TRUE(t->GetSource().SamePlace(source));
}

// Opens the file as an ordinary user would (root writes to any file).
class AsNobody {
public:
    // Only the effective user id changes, so the process can take root back later. When the tests
    // do not run as root nothing is switched, since file permissions already apply.
    AsNobody() : m_was(geteuid())
    {
        if (m_was == 0)
            m_ok = seteuid(65534) == 0;
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT. Without
    // it later tests would go on without root's rights.
    ~AsNobody()
    {
        if (m_was == 0 && m_ok)
            (void)seteuid(0);
    }

private:
    uid_t m_was;
    // Stays true when no switch was needed; the destructor therefore also checks that the user was
    // root.
    bool m_ok = true;
};

TEST_F(DesignFiles, AFileThatDeniesWritingOpensReadOnly)
{
    const QString folder = Path(QStringLiteral("shared"));
    ASSERT_EQ(mkdir(folder.toLocal8Bit().constData(), 0777), 0);
    // The mode given to mkdir is reduced by the umask, so it is set again. With the folder open to
    // all, it is the file's own mode that forbids writing.
    chmod(folder.toLocal8Bit().constData(), 0777);
    // The other user must be able to pass through each parent folder to reach the file at all.
    chmod(m_folder.toLocal8Bit().constData(), 0755);
    chmod(testenv::Root().toLocal8Bit().constData(), 0755);
    const QString path = SavedLayout(QStringLiteral("shared/locked.plt"));
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0444), 0);
    // Declared outside the block, so the template outlives the switched user and is destroyed
    // under the original one.
    std::shared_ptr<CDesignTemplate> t;
    {
        AsNobody user;
        // Asks for writing, which the 0444 mode denies to this user. The open has to fall back to
        // reading instead of failing.
        t = OpenTemplate(DesignSource::File(path), true, true);
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->IsReadOnly());
        EXPECT_TRUE(t->GetDefaultImage(true));
        t->SplitVersion(0, false);
        // Any error code will do; what counts is that Save reports a failure and that the bytes
        // compared below are the same as before.
        EXPECT_NE(ThrownHr([&] { t->Save(); }), S_OK);
    }
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

TEST_F(DesignFiles, SaveAsOntoItsOwnFileInAnotherCaseSavesInPlace)
{
    const QString path = SavedLayout(QStringLiteral("own.plt"));
    std::shared_ptr<CDesignTemplate> t = OpenTemplate(DesignSource::File(path), true, true);
    const std::int32_t revision = t->GetRevision();
    const QString other = Path(QStringLiteral("OWN.PLT"));
    // The two names differ only in case. On a file system that tells them apart a plain save would
    // create OWN.PLT, so its absence below shows the template recognised its own file.
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(other)));
    EXPECT_FALSE(QFile::exists(other));
    // Saving in place raises the stored revision by one.
    EXPECT_EQ(ReadDesignFileHeader(path).revision, revision + 1);

    // Elsewhere: a new file with everything, the old one left as it was.
    const QString copy = Path(QStringLiteral("copy.plt"));
    ChoosingUi ui;
    // One answer is queued for the file dialog. The first SaveAs uses it up, so the last call in
    // this test gets none and returns false, as when the user cancels.
    ui.answers << copy;
    ScopedUserInterface scoped(&ui);
    ASSERT_TRUE(t->SaveAs(nullptr));
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].title, QStringLiteral("Save template as"));
    EXPECT_EQ(ui.asked[0].nameFilters, (QStringList{"Pack layout templates (*.plt)", "All Files (*.*)"}));
    EXPECT_EQ(ui.asked[0].defaultSuffix, QStringLiteral("plt"));
    // "Default" is the item under which a design without layers keeps its composition.
    EXPECT_TRUE(StoreHolds(copy, QStringLiteral("Default")));
    // After saving elsewhere the template belongs to the new file, and further saves go there.
    EXPECT_TRUE(t->GetSource().SamePlace(DesignSource::File(copy)));
    EXPECT_FALSE(t->SaveAs(nullptr));
}

TEST_F(DesignFiles, LayeredDesignsOpenOnlyThroughTheirKind)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(10, true);
    const QString path = Path(QStringLiteral("layered.pst"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    ChoosingUi ui;
    // The path is queued twice: the general dialog takes the first and is refused, the dialog for
    // kind 10 takes the second. The last call finds the queue empty and gives null.
    ui.answers << path << path;
    ScopedUserInterface scoped(&ui);
    // The general open does not take layered templates; the caller has to name the kind.
    EXPECT_TRUE(ThrownMessage([] { OpenTemplateWithDialog(nullptr, false); }).contains(QStringLiteral("designfile(475)")));
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].title, QStringLiteral("Open template"));
    EXPECT_EQ(ui.asked[0].nameFilters.size(), 8);
    std::shared_ptr<CDesignTemplate> opened = OpenTemplateOfKindWithDialog(10, nullptr, true);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->IsLayered());
    EXPECT_EQ(opened->GetLayers().size(), 1u);
    EXPECT_FALSE(OpenTemplateOfKindWithDialog(10, nullptr, true));
}

TEST_F(DesignFiles, AnIndependentReaderListsTheStreams)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    t->Key = QStringLiteral("K1");
    CCutMarks marks;
    marks.marks = {{3, true, false}};
    t->SetCutMarks(marks);
    const QString path = Path(QStringLiteral("olefile.plt"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    // The olefile library reads the file without any of the project's own storage code, so an
    // error shared by writer and reader cannot hide. Items under "@Images" are left out of the
    // printed list and only required to exist. The header is decoded by hand as magic, schema and
    // a four-byte number, both low byte first.
    const QString script = QStringLiteral(
        "import olefile,sys\n"
        "o=olefile.OleFileIO(sys.argv[1])\n"
        "print(sorted('/'.join(e) for e in o.listdir(streams=True,storages=False) if not e[0]=='@Images'))\n"
        "print(len([e for e in o.listdir() if e[0]=='@Images'])>0)\n"
        "h=o.openstream('@Header').read()\n"
        "print(h[:5].decode(), hex(int.from_bytes(h[5:7],'little')), int.from_bytes(h[7:11],'little'))\n");
    QProcess python;
    python.start(testenv::Python(), {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QString out = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    // Python's error output goes into the failure message, since a missing module would otherwise
    // look like a wrong listing.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(out, QStringLiteral("['@Attributes', '@CutMarks', '@Header']\nTrue\n@qzd@ 0x100 0"));
}

} // namespace
