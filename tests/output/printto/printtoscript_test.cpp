// The print-job file: its compound-file layout read by python3-olefile, the header and page
// records read back, names that never overwrite, and no file after a failure.
#include "core/archivestream.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/page.h"
#include "output/pages/render.h"
#include "output/printing/print.h"
#include "output/printto/printtoscript.h"
#include "output/pages/engineops.h"
#include "platform/com/bstr.h"
#include "platform/registry/registry.h"
#include "platform/storage/storage.h"
#include "document/colormanagement.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/imageinterfaces.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace zorImage;

namespace {

// The fixture's SetUp writes ToScript and FilenamePathQWZ into the shared print settings, so this
// puts a default CPrint back to keep those values from reaching other tests.
const testenv::GlobalReset printResetPrinttoscript([] { GetPrintSettings() = CPrint(); });

// A page whose images are one small bitmap element.
class BitmapPage final : public CPage {
public:
    // The bitmap comes from engine::Create, so a page can only be built once the engine classes
    // are registered; SetUp does that before a test body runs. The w and h arguments are the page
    // size in inches and have no tie to the 40 by 60 image.
    BitmapPage(double w, double h, QString description) : m_w(w), m_h(h), m_description(std::move(description))
    {
        ComPtr<zorImage::IBitmap> bitmap = engine::Create<zorImage::IBitmap>(zorImage::CLSID_Bitmap);
        bitmap->Create(40, 60, 24, 0);
        m_image = CreateBitmapImageElement(bitmap.Get(), nullptr, nullptr, BitmapPlacement());
        const zorImage::TZorFrameSize size{zorImage::Raw0, 40, 60, 0};
        m_image->put_Frame(&size);
    }
    DesignSize GetPageSize() override { return DesignSize{Inches, m_w, m_h, 0.0}; }
    QString GetDescription() override { return m_description; }
    // The argument is ignored and the same element is returned each time, so a test can call
    // GetImage after Print and look at the very object that was printed.
    ComPtr<zorImage::IImage> GetImage(int) override { return m_image; }
    bool IsMultiItem() override { return multiItem; }
    CacheKey GetCacheKey() override { return cacheKey; }

    // Set by a test before Print. False is expected to give a page record of schema 0x0200, true
    // one of schema 0x0300.
    bool multiItem = false;
    CacheKey cacheKey{};

private:
    double m_w, m_h;
    QString m_description;
    ComPtr<zorImage::IImage> m_image;
};

class PrintJobFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        m_folder = testenv::NewFolder(QStringLiteral("qwz"));
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        m_doc = std::make_unique<CTheDocument>(2);
        // The '?' cannot stand in a Windows file name. The first test expects it to be gone from
        // the job file's name, which is built from this document's name.
        ASSERT_TRUE(m_doc->NewDocument(m_folder + QStringLiteral("/Class 3B?.qwf"), 0, JobAttributes(), false));
        // The output folder is kept apart from the document's folder, so counting the files in it
        // counts job files alone.
        m_output = QDir(m_folder).filePath(QStringLiteral("out"));
        GetPrintSettings().ToScript = PrintToScript;
        GetPrintSettings().FilenamePathQWZ = m_output;
    }

    // The written file's "@Header" stream, the file kept open while it is read.
    static void OpenHeader(const QString& path, ComPtr<IStorage>& root, ComPtr<IStream>& stream)
    {
        // A failed ASSERT returns only from this helper, not from the test, so callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE to stop there too.
        ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
        // Structured storage opens a child stream only in exclusive share mode, whatever mode the
        // root has.
        ASSERT_EQ(root->OpenStream(QStringLiteral("@Header"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.ReleaseAndGetAddressOf()),
                  S_OK);
    }

    QString m_folder, m_output;
    // Owned by the fixture, so it outlives the print targets, which are locals of the test bodies.
    std::unique_ptr<CTheDocument> m_doc;
};

// The three pages differ in description, size or copy count, so records that were swapped or
// repeated would show. The container is checked first, then the header is read strictly in order:
// each field has to be consumed, even an unchecked one, or the later ones are read from the wrong
// place.
TEST_F(PrintJobFile, ThreePagesLaidOutAsTheFileDefines)
{
    BitmapPage a(4, 6, QStringLiteral("first")), b(5, 7, QStringLiteral("second")), c(8, 10, QStringLiteral("third"));
    QString path;
    {
        CPrintToScript target(DocumentPtr(m_doc.get()));
        ASSERT_TRUE(target.Start(nullptr, 3));
        ASSERT_TRUE(target.Print(a, 1, -1));
        // The second argument is the number of copies; this 2 is the middle value of the copies
        // array checked below.
        ASSERT_TRUE(target.Print(b, 2, -1));
        ASSERT_TRUE(target.Print(c, 1, -1));
        // The path is copied out while the target still exists. The target's scope then ends
        // before anything opens the file for exclusive reading.
        path = target.FilePath();
        ASSERT_TRUE(target.Finish(true));
    }
    const QString name = QFileInfo(path).fileName();
    // For example, "@Class 3B__0001.qwz" matches, while a name that still held the '?' would not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^@Class 3B__\\d{4}\\.qwz$")).match(name).hasMatch())
        << name.toStdString();

    // An independent reader: the root's elements, the header's first bytes, one stream per page.
    const QString script = QStringLiteral(
        "import olefile,sys\n"
        "f=olefile.OleFileIO(sys.argv[1])\n"
        "print(sorted('/'.join(e) for e in f.listdir(streams=True,storages=True)))\n"
        "print(f.openstream('@Header').read(5))\n"
        "print(len([e for e in f.listdir() if e[0]=='@Images']))\n");
    // In the script, listdir gives each entry as a list of path parts. The last count uses its
    // default of streams only, so the "@Images" storage itself is left out and 3 means three
    // streams inside it.
    QProcess python;
    python.start(testenv::Python(), {QStringLiteral("-c"), script, path});
    // This also succeeds when the script ends with an error, for instance if olefile is not
    // installed. The line count below catches that case and shows Python's error text.
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << python.readAllStandardError().toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("'@Header'"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("'@Bitmaps'")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("@Cutter"))) << "no cutter output";
    // Python prints a bytes value with its b'' wrapping, so the expected text includes it.
    EXPECT_EQ(lines[1], QStringLiteral("b'@qwk@'"));
    EXPECT_EQ(lines[2], QStringLiteral("3")) << "one stream per stored page image";

    // The header read back field by field.
    ComPtr<IStorage> root;
    ComPtr<IStream> stream;
    ASSERT_NO_FATAL_FAILURE(OpenHeader(path, root, stream));
    ArchiveStream header(stream.Get());
    char magic[5];
    // These five bytes were compared through olefile above; here they are read only to move past
    // them.
    header.ReadFixed(magic, 5);
    QString text;
    header.ReadString(text);
    EXPECT_EQ(text, QStringLiteral("<print>"));
    EXPECT_EQ(header.ReadSchema(), 0x0400);
    // Twenty bytes are passed over unchecked. The same run of fixed sizes (5, 20, 8, 2) is
    // repeated in the next test and in HeaderReader::Open, so a change to the header layout has to
    // be made in all three places.
    char skip[20];
    header.ReadFixed(skip, 20);
    QString user, computer, application, job;
    header.ReadString(user).ReadString(computer);
    double created = 0;
    header.ReadFixed(&created, 8);
    // OLE dates count days from 30 December 1899: 1 January 2000 is 36526, and 40000 falls in July
    // 2009.
    EXPECT_GT(created, 40000.0) << "an OLE date of this century";
    header.ReadString(application).ReadString(job);
    EXPECT_EQ(job, m_doc->GetTitle());
    header.ReadFixed(skip, 2);
    // The job's profiles: one entry of kind 0 for one kind (or none), both kinds -2 then -1.
    const bool both = m_doc->GetColorProfileID(-2) != 0 && m_doc->GetColorProfileID(-1) != 0;
    DWORD profiles = 0;
    header.ReadDword(profiles);
    // Either count is accepted here, depending on what the new document holds; the exact rows are
    // tested in TheColourProfileRowsFollowTheJobsProfiles.
    ASSERT_EQ(profiles, both ? 2u : 1u);
    const std::int32_t kinds[2] = {both ? -2 : 0, -1};
    for (DWORD entry = 0; entry < profiles; ++entry) {
        DWORD kind = 0, id = 0;
        header.ReadDword(kind).ReadDword(id);
        // Kinds are signed but read as a DWORD: -2 arrives as 0xFFFFFFFE and the cast turns it
        // back.
        EXPECT_EQ(std::int32_t(kind), kinds[entry]);
        EXPECT_NE(id, 0u);
        // An id of -2, not to be confused with the kind -2, means the profile itself follows as a
        // length and that many bytes. Without reading them, the page count would be taken from the
        // middle of the profile.
        if (std::int32_t(id) == -2) {
            DWORD length = 0;
            header.ReadDword(length);
            QByteArray bytes(int(length), '\0');
            header.ReadFixed(bytes.data(), length);
            // The ICC format puts the signature "acsp" at bytes 36 to 39 of the profile header. A
            // shorter profile gives a shorter slice, which fails the comparison.
            EXPECT_EQ(bytes.mid(36, 4), QByteArray("acsp")) << "an ICC profile";
        }
    }
    DWORD pages = 0;
    header.ReadDword(pages);
    EXPECT_EQ(pages, 3u);
    const char* names[] = {"Page0", "Page1", "Page2"};
    const int copies[] = {1, 2, 1};
    const double widths[] = {4, 5, 8};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(header.ReadSchema(), 0x0200);
        // Starting at 9 means a read that left the variable untouched could not pass as the
        // expected 0; reserved below works the same way.
        DWORD multi = 9, copy = 0;
        header.ReadDword(multi);
        EXPECT_EQ(multi, 0u);
        QString description, pageName;
        header.ReadString(description).ReadString(pageName);
        EXPECT_EQ(pageName, QLatin1String(names[i]));
        header.ReadDword(copy);
        EXPECT_EQ(int(copy), copies[i]);
        double w = 0, h = 0;
        header.ReadFixed(&w, 8).ReadFixed(&h, 8);
        EXPECT_EQ(w, widths[i]);
        CCutMarks marks;
        // The values of the marks are not compared, but their length in the stream is known only
        // to this reader, so it has to run to reach the fields after them.
        ReadArchiveCutMarks(header, marks);
        DWORD align = 0, reserved = 9;
        header.ReadDword(align).ReadDword(reserved);
        EXPECT_EQ(reserved, 0u);
        VARIANT extra;
        VariantInit(&extra);
        // This is the last field of a page record. The schema check at the top of the next turn
        // also shows that the record was read exactly to its end.
        header.ReadVariant(extra);
        EXPECT_EQ(extra.vt, VT_EMPTY);
    }
}

// A page of several items is marked in its record; the stored image carries the page's cache key.
TEST_F(PrintJobFile, APageOfSeveralItemsIsMarkedAndItsImageCarriesThePagesKey)
{
    BitmapPage single(4, 6, QStringLiteral("single")), several(4, 6, QStringLiteral("several"));
    several.multiItem = true;
    for (int i = 0; i < 16; ++i) {
        // The keys run from 1 to 16 and from 0xF0 down to 0xE1, so they share no byte and one
        // page's key cannot pass for the other's.
        single.cacheKey[size_t(i)] = BYTE(i + 1);
        several.cacheKey[size_t(i)] = BYTE(0xF0 - i);
    }
    QString path;
    {
        CPrintToScript target(DocumentPtr(m_doc.get()));
        ASSERT_TRUE(target.Start(nullptr, 2));
        ASSERT_TRUE(target.Print(single, 1, -1));
        // Checked after Print, on the same element the page handed out for printing. The page with
        // a single item carries its key as well, not just the one with several.
        EXPECT_EQ(engine::GetId(single.GetImage(2).Get()), engine::IdOfDigest(single.cacheKey.data()));
        ASSERT_TRUE(target.Print(several, 1, -1));
        EXPECT_EQ(engine::GetId(several.GetImage(2).Get()), engine::IdOfDigest(several.cacheKey.data()));
        path = target.FilePath();
        ASSERT_TRUE(target.Finish(true));
    }
    // The page records read back field by field.
    ComPtr<IStorage> root;
    ComPtr<IStream> stream;
    ASSERT_NO_FATAL_FAILURE(OpenHeader(path, root, stream));
    ArchiveStream header(stream.Get());
    char fixed[64];
    // The fields come in the order the first test checks them; the buffers are overwritten freely
    // because only the stream position matters here.
    header.ReadFixed(fixed, 5);
    QString text;
    header.ReadString(text);
    header.ReadSchema();
    header.ReadFixed(fixed, 20);
    header.ReadString(text).ReadString(text);
    header.ReadFixed(fixed, 8);
    header.ReadString(text).ReadString(text);
    header.ReadFixed(fixed, 2);
    DWORD profiles = 0;
    header.ReadDword(profiles);
    for (DWORD entry = 0; entry < profiles; ++entry) {
        DWORD kind = 0, id = 0;
        header.ReadDword(kind).ReadDword(id);
        if (std::int32_t(id) == -2) {
            DWORD length = 0;
            header.ReadDword(length);
            QByteArray bytes(int(length), '\0');
            header.ReadFixed(bytes.data(), length);
        }
    }
    DWORD pages = 0;
    header.ReadDword(pages);
    ASSERT_EQ(pages, 2u);
    // The two records differ in schema and in the multi field; all the fields after that are read
    // in the same way for both.
    const struct {
        int schema;
        DWORD multi;
    } records[] = {{0x0200, 0}, {0x0300, 1}};
    for (const auto& record : records) {
        SCOPED_TRACE(record.schema);
        EXPECT_EQ(header.ReadSchema(), record.schema);
        DWORD multi = 9;
        header.ReadDword(multi);
        EXPECT_EQ(multi, record.multi);
        QString description, name;
        header.ReadString(description).ReadString(name);
        DWORD copies = 0;
        header.ReadDword(copies);
        double w = 0, h = 0;
        header.ReadFixed(&w, 8).ReadFixed(&h, 8);
        CCutMarks marks;
        ReadArchiveCutMarks(header, marks);
        DWORD align = 0, reserved = 0;
        header.ReadDword(align).ReadDword(reserved);
        VARIANT extra;
        VariantInit(&extra);
        header.ReadVariant(extra);
    }
}

// Both good runs print the same page from the same document, so the names have nothing in the job
// to set them apart. The failing run first stores a good page, so there is written output to
// remove when it ends.
TEST_F(PrintJobFile, TwoRunsNeverShareAFileAndAFailedRunLeavesNone)
{
    BitmapPage a(4, 6, QStringLiteral("first")), flat(0, 6, QStringLiteral("flat"));
    QString first, second, failed;
    for (QString* path : {&first, &second}) {
        CPrintToScript target(DocumentPtr(m_doc.get()));
        ASSERT_TRUE(target.Start(nullptr, 1));
        ASSERT_TRUE(target.Print(a, 1, -1));
        *path = target.FilePath();
        ASSERT_TRUE(target.Finish(true));
    }
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    {
        CPrintToScript target(DocumentPtr(m_doc.get()));
        ASSERT_TRUE(target.Start(nullptr, 2));
        ASSERT_TRUE(target.Print(a, 1, -1));
        EXPECT_FALSE(target.Print(flat, 1, -1)) << "a page of no width fails the run";
        // The path is taken after the failed Print but before Finish(false), so the check below
        // looks for the file this run was using.
        failed = target.FilePath();
        target.Finish(false);
    }
    EXPECT_FALSE(QFile::exists(failed));
    // Only the two good files may remain, so a leftover under another name would be noticed too.
    EXPECT_EQ(QDir(m_output).entryList(QDir::Files).size(), 2);
}

TEST_F(PrintJobFile, CountingStoresNothing)
{
    BitmapPage a(4, 6, QStringLiteral("first"));
    CPrintToScript target(DocumentPtr(m_doc.get()));
    ASSERT_TRUE(target.Start(nullptr, 1));
    // This overload, with true as its third argument, reports success but leaves the page count at
    // 0. The run can still be finished successfully with no pages.
    EXPECT_TRUE(target.Print(a, nullptr, true, 1, -1));
    EXPECT_EQ(target.PageCount(), 0);
    ASSERT_TRUE(target.Finish(true));
}

// Reads the header up to its colour-profile section.
struct HeaderReader {
    // The order of these members matters: the ArchiveStream is built on the raw stream pointer, so
    // it is declared last and destroyed first, before the stream and the root.
    ComPtr<IStorage> root;
    ComPtr<IStream> stream;
    std::unique_ptr<ArchiveStream> header;

    // On success the next value to read is the number of profile rows. On false, header is still
    // null and must not be used, so callers assert the result.
    bool Open(const QString& path)
    {
        if (StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf()) != S_OK)
            return false;
        if (root->OpenStream(QStringLiteral("@Header"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                             stream.ReleaseAndGetAddressOf()) != S_OK)
            return false;
        header = std::make_unique<ArchiveStream>(stream.Get());
        // One buffer serves all the skipped fields; it must be as large as the longest, 20 bytes.
        char skip[20];
        header->ReadFixed(skip, 5);
        QString text;
        header->ReadString(text);
        header->ReadSchema();
        header->ReadFixed(skip, 20);
        header->ReadString(text).ReadString(text);
        header->ReadFixed(skip, 8);
        header->ReadString(text).ReadString(text);
        header->ReadFixed(skip, 2);
        return true;
    }
};

struct ProfileRowsCase {
    int individual, group; // 0: the job has none of that kind
    std::vector<std::pair<std::int32_t, std::int32_t>> rows; // kind, id
};

TEST_F(PrintJobFile, TheColourProfileRowsFollowTheJobsProfiles)
{
    // A destructor does the reset because a failing ASSERT leaves the test early and would jump
    // over a plain statement at its end.
    struct Restore {
        ~Restore() { ColorManagement() = ColorManagementSettings(); }
    } restore;
    // A lone row has kind 0 whichever profile it came from, so {3, 0} and {0, 4} differ only in
    // their ids. The kinds -2 and -1 appear only when there are two rows to tell apart.
    const ProfileRowsCase cases[] = {
        {0, 0, {{0, 5}}},            // neither: the program's default profile
        {3, 0, {{0, 3}}},            // the individual profile alone
        {0, 4, {{0, 4}}},            // the group profile alone
        {3, 4, {{-2, 3}, {-1, 4}}},  // both: individual first, then group
    };
    int run = 0;
    for (const ProfileRowsCase& row : cases) {
        SCOPED_TRACE(run);
        // New jobs take the default profile; a default of none of the kinds leaves them without.
        ColorManagement().defaultProfileId = 0;
        CTheDocument doc(2);
        // The trace above takes run before it is increased here, so a failure traced as 2 belongs
        // to profiles2.qwf.
        ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/profiles%1.qwf").arg(run++), 0, JobAttributes(), false));
        // Raised only after the document exists, so the document itself stays without a profile.
        // The id 5 expected in the first case must then come from the default in force while
        // printing.
        ColorManagement().defaultProfileId = 5;
        for (const auto& [kind, id] : {std::pair{-2, row.individual}, std::pair{-1, row.group}}) {
            if (id)
                ASSERT_TRUE(doc.SetColorProfileID(id, kind));
            else
                ASSERT_EQ(doc.GetColorProfileID(kind), 0) << "a new job has no profile of kind " << kind;
        }
        BitmapPage a(4, 6, QStringLiteral("first"));
        QString path;
        {
            // The braces are needed: with parentheses the line would declare a function whose
            // parameter is a DocumentPtr reference named doc.
            CPrintToScript target{DocumentPtr(&doc)};
            ASSERT_TRUE(target.Start(nullptr, 1));
            ASSERT_TRUE(target.Print(a, 1, -1));
            path = target.FilePath();
            ASSERT_TRUE(target.Finish(true));
        }
        HeaderReader reader;
        ASSERT_TRUE(reader.Open(path));
        DWORD count = 0;
        reader.header->ReadDword(count);
        ASSERT_EQ(count, row.rows.size());
        for (const auto& [kind, id] : row.rows) {
            DWORD readKind = 0, readId = 0;
            // The ids used here are 3, 4 and 5, never -2, so no profile bytes stand between the
            // rows.
            reader.header->ReadDword(readKind).ReadDword(readId);
            EXPECT_EQ(std::int32_t(readKind), kind);
            EXPECT_EQ(std::int32_t(readId), id);
        }
        DWORD pages = 0;
        reader.header->ReadDword(pages);
        EXPECT_EQ(pages, 1u) << "the page count follows the profile rows";
    }
}

TEST_F(PrintJobFile, NoPreviewLeavesThePagePreviewOut)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Quorbis\\PrintJobFlags"), &key), ERROR_SUCCESS);
    // The flag is tried set and then cleared, so the second turn also shows that previews come
    // back after a reload.
    for (const std::uint32_t flag : {1u, 0u}) {
        SCOPED_TRACE(flag);
        QByteArray raw(4, '\0');
        // A REG_DWORD is stored as four bytes, lowest first; flag 1 becomes 01 00 00 00.
        qToLittleEndian(flag, raw.data());
        ASSERT_EQ(RegSetValueEx(key, QStringLiteral("NoPreview"), REG_DWORD, raw), ERROR_SUCCESS);
        // Has to follow the registry write, so that the check and the print run below work from
        // the new value.
        ReloadPrintJobFlags();
        EXPECT_EQ(PrintJobNoPreview(), flag != 0);
        BitmapPage a(4, 6, QStringLiteral("first"));
        QString path;
        {
            CPrintToScript target(DocumentPtr(m_doc.get()));
            ASSERT_TRUE(target.Start(nullptr, 1));
            ASSERT_TRUE(target.Print(a, 1, -1));
            path = target.FilePath();
            ASSERT_TRUE(target.Finish(true));
        }
        ComPtr<IStorage> root, images;
        ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(root->OpenStorage(QStringLiteral("@Images"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                    images.ReleaseAndGetAddressOf()),
                  S_OK);
        ComPtr<zorImage::IImageStore2> store = engine::Create<zorImage::IImageStore2>(zorImage::CLSID_ImageStore);
        ASSERT_TRUE(store);
        ASSERT_EQ(store->Attach(images.Get()), S_OK);
        ComPtr<IUnknown> preview;
        // The return code is not asserted because the turn with the flag set expects no preview;
        // the pointer, null unless one is found, decides. "Page0" is the name the first page of a
        // job is stored under.
        store->GetPreview(BStr(QStringLiteral("Page0")).Get(), preview.ReleaseAndGetAddressOf());
        EXPECT_EQ(preview.Get() != nullptr, flag == 0) << "a preview is stored unless the flag says none";
    }
    RegCloseKey(key);
    // The key goes first and the reload after it, so the flags held in memory no longer reflect
    // this test's values when other tests print.
    RegDeleteTree(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Quorbis\\PrintJobFlags"));
    ReloadPrintJobFlags();
}

} // namespace
