// The database back end's media against the private test server: aspect ratios by scope with the
// job's trim and head guide, graphics and backgrounds once per content, and colour profiles.
#include "tests/document/databasebackendtest.h"
#include "tests/support/eventlog.h"

#include "core/base64.h"
#include "core/events.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/jobfileevents.h"
#include "document/sql/documentsql.h"
#include "document/imagebitmaps.h"
#include "document/sql/auxiliary.h"
#include "document/sql/backgroundcache_p.h"
#include "document/sql/graphiccache_p.h"
#include "core/myexception.h"
#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "platform/system/paths.h"
#include "sql/server.h"
#include "zorimage/engine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>

#include <string>
#include <vector>

namespace {

// Opens a fresh job for each test and gives the tests ways to look at it from both sides: m_back
// makes the calls, Count and Text read the server's tables, and StoreCount reads the job's
// auxiliary store. The tests change something, then compare all of these, often after Reread, so
// that what was saved is checked and not just what the back end remembers.
class DatabaseMedia : public DatabaseBackEndTest {
protected:
    void SetUp() override
    {
        DatabaseBackEndTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked for here; otherwise a job would be opened without a server behind it.
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Media"));
    }
    // Called between a write and the checks on it, so that the values come back from the tables.
    // The head guide shows the difference: 0.125 is set, and 0.13 is read afterwards.
    void Reread() { m_back->RefreshDocument(); }
    // Rows in the job's auxiliary store.
    qint64 StoreCount(const QByteArray& sql)
    {
        auto store = m_back->CreateAuxiliary(false, false);
        // Without a store the answer is -1, which no expected count equals. A missing store
        // therefore fails a check, even one that expects 0 rows.
        return store ? store->Prepare(sql)->Execute()->GetSingleValue().ToInt64() : -1;
    }
    // Equal arguments give equal pixels in separate bitmap objects. The tests of "once per
    // content" rest on this: a second call stands for the same picture arriving again, with no
    // shared pointer to recognise it by.
    static ComPtr<zorImage::IBitmap> Picture(int width, int height, QRgb colour)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        // One pixel differs from the fill, so the picture is not a single flat colour. It is the
        // same pixel in every picture, whatever the colour asked for.
        image.setPixel(0, 0, qRgb(1, 2, 3));
        return BitmapFromQImage(image);
    }
    // A null bitmap gives -1 by -1, the size of no real picture, so a comparison with an expected
    // size fails instead of reading through a null pointer.
    static QSize SizeOf(zorImage::IBitmap* bitmap) { return bitmap ? BitmapToQImage(bitmap).size() : QSize(-1, -1); }
};

// Leaves readOnly at its default, so a save counts the entry as the job's own. The colour is in
// the program's order; the table holds it with red and blue exchanged.
AspectRatio Ratio(const char* name, int width, int height, std::uint32_t colour)
{
    AspectRatio ratio;
    ratio.description = QString::fromLatin1(name);
    ratio.width = width;
    ratio.height = height;
    ratio.color = colour;
    return ratio;
}

TEST_F(DatabaseMedia, AspectRatiosShowWiderScopesFirstAndSaveOnlyTheJobsOwn)
{
    // A global default in the table's colour order (blue), and one of another job.
    m_db->Query("INSERT INTO AspectRatios (JobID,ImageType,Sequence,Description,X,Y,Color,IsOn) VALUES "
                "(NULL,-2,1,'4:5',4,5,255,1),(NULL,-1,1,'group',3,2,0,0)");
    AspectRatios read;
    m_back->GetAspectRatios(ImageTypeIndividual, read);
    // Of the two rows just inserted, the one with ImageType -2 belongs to the individual type. The
    // row with -1 is the group type's and must not appear here.
    ASSERT_EQ(read.List().size(), 1);
    EXPECT_TRUE(read.List()[0].readOnly);
    // The table's 255 is 0x0000FF; with red and blue exchanged it reads as 0xFF0000.
    EXPECT_EQ(read.List()[0].color, 0xFF0000u);
    EXPECT_EQ(read.trim, ImageTrim());
    EXPECT_EQ(read.headGuide, HeadGuide());

    AspectRatioList list = read.List();
    list.append(Ratio("a", 1, 1, 0x0000FF));
    // Goes in behind the inherited 4:5 and before "a", so the finished list is 4:5, b, a, c, d, e,
    // f: seven entries, six of them the job's own.
    list.insert(1, Ratio("b", 5, 7, 0x123456));
    list.append(Ratio("c", 2, 3, 0));
    list.append(Ratio("d", 8, 10, 0));
    list.append(Ratio("e", 3, 5, 0));
    list.append(Ratio("f", 9, 16, 0));
    AspectRatios settings = read;
    settings.SetList(list);
    settings.trim = ImageTrim{true, 8, 10};
    settings.headGuide.IsOn = true;
    settings.headGuide.Top = 0.125f;
    testenv::EventLog log;
    m_document->Advise(&log);
    m_back->SetAspectRatios(ImageTypeIndividual, settings);
    m_document->Unadvise(&log);
    // The ratios, the trim and the head guide all changed, yet listeners hear of it exactly once.
    // A second event, or one of another kind, would make the vectors differ.
    EXPECT_EQ(log.kinds, std::vector<std::string>{typeid(AspectRatiosChangeEvent).name()});
    // The inherited entry is not written and leaves no gap.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AspectRatios WHERE JobID=" + m_job), 6);
    // Sequence numbers count the job's own entries from 1 and pass over the inherited one: b gets
    // 1 and a gets 2, although a stands at index 2 of the list behind 4:5.
    EXPECT_EQ(Text("SELECT Description FROM AspectRatios WHERE Sequence=2 AND JobID=" + m_job), QStringLiteral("a"));
    // 0x123456 is written with its outer bytes exchanged, as 0x563412.
    EXPECT_EQ(Count("SELECT Color FROM AspectRatios WHERE Sequence=1 AND JobID=" + m_job), 0x563412);
    // Head guides are stored as whole hundredths: 0.125 is 12.5 and is rounded to 13, which is why
    // 0.13 is read back further down. Bottom was left as it was read, so the 82 is the default's.
    EXPECT_EQ(Count("SELECT Top FROM HeadGuides WHERE ImageType=-2 AND JobID=" + m_job), 13);
    EXPECT_EQ(Count("SELECT Bottom FROM HeadGuides WHERE ImageType=-2 AND JobID=" + m_job), 82);

    Reread();
    AspectRatios again;
    m_back->GetAspectRatios(ImageTypeIndividual, again);
    EXPECT_EQ(again.List().size(), 7);
    EXPECT_TRUE(again.List()[0].readOnly);
    EXPECT_EQ(again.List()[1].color, 0x123456u);
    EXPECT_EQ(again.trim, (ImageTrim{true, 8, 10}));
    EXPECT_FLOAT_EQ(again.headGuide.Top, 0.13f);

    // Five own entries shortened to three; the group type never gets head guides.
    AspectRatioList shorter = again.List().mid(0, 4);
    again.SetList(shorter);
    m_back->SetAspectRatios(ImageTypeIndividual, again);
    EXPECT_EQ(Count("SELECT MAX(Sequence) FROM AspectRatios WHERE JobID=" + m_job), 3);
    AspectRatios group;
    m_back->GetAspectRatios(ImageTypeGroup, group);
    m_back->SetAspectRatios(ImageTypeGroup, group);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM HeadGuides WHERE ImageType=-1 AND JobID=" + m_job), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageTrims WHERE ImageType=-1 AND JobID=" + m_job), 1);
    // Saving the group type leaves the global row in place; it belongs to no job, and a job's save
    // must not remove it.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AspectRatios WHERE ImageType=-1 AND JobID IS NULL"), 1);

    // A failed save keeps the cache as the tables are.
    m_db->Query("RENAME TABLE ImageTrims TO ImageTrimsAway");
    AspectRatios failing = again;
    failing.trim.X = 99;
    EXPECT_ANY_THROW(m_back->SetAspectRatios(ImageTypeIndividual, failing));
    m_db->Query("RENAME TABLE ImageTrimsAway TO ImageTrims");
    AspectRatios kept;
    m_back->GetAspectRatios(ImageTypeIndividual, kept);
    EXPECT_EQ(kept.trim.X, 8);
    EXPECT_EQ(Count("SELECT MAX(Sequence) FROM AspectRatios WHERE JobID=" + m_job), 3);
}

// Works out separately the digest that a graphic read from a file carries. It is made from the
// path and not from the file's content, so the path must be spelled exactly as the back end spells
// it.
GraphicDigest FileDigest(const QString& path)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    // The prefix has 13 characters; the length 14 takes in its terminating zero as well. Without
    // that byte every digest would come out different.
    md5.addData("graphic/file/", 14);
    for (QChar c : path) {
        // Each UTF-16 unit goes in with its low byte first, whatever the machine's own order: "A"
        // gives 0x41, then 0x00.
        const char bytes[2] = {char(c.unicode() & 0xFF), char(c.unicode() >> 8)};
        md5.addData(bytes, 2);
    }
    GraphicDigest digest{};
    // An MD5 result is 16 bytes long, so GraphicDigest must not be larger than that. The temporary
    // from result() lives until the end of this statement, long enough for the copy.
    std::memcpy(digest.data(), md5.result().constData(), digest.size());
    return digest;
}

TEST_F(DatabaseMedia, AGraphicIsKeptOncePerContentWithItsFullCopyInTheStoreOrItsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString art = dir.filePath(QStringLiteral("art"));
    ASSERT_TRUE(QDir().mkpath(art));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
    // Rows of Type 2 name the graphic folders. The row is written behind the back end's back, so
    // LoadJobFolders has to follow before the folder is searched.
    m_db->Query("INSERT INTO Paths (Type,Path,Used,Sequence) VALUES (2,'" + art.toUtf8() + "',1,1)");
    m_back->LoadJobFolders(false);
    ASSERT_TRUE(m_back->UsesAuxiliary());

    // Big enough for the preview to be reduced.
    const ComPtr<zorImage::IBitmap> big = Picture(600, 400, qRgb(200, 20, 20));
    const Graphic masked(big.Get(), 0x00FF00, GraphicDigest{});
    const CObjectID key = m_back->AddGraphic(masked, QString());
    // Sixteen digest bytes are 128 bits, which take 22 characters at six bits each.
    EXPECT_EQ(key.Text().size(), 22);
    const ComPtr<zorImage::IBitmap> same = Picture(600, 400, qRgb(200, 20, 20));
    EXPECT_EQ(m_back->AddGraphic(Graphic(same.Get(), 0x00FF00, GraphicDigest{}), QString()), key);
    EXPECT_NE(m_back->AddGraphic(Graphic(same.Get(), GraphicDigest{}), QString()), key) << "the mask colour counts";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Graphics WHERE JobID=" + m_job), 2);
    EXPECT_EQ(Count("SELECT MaskColor FROM Graphics WHERE GraphicKey='" + key.Text().toUtf8() + "'"), 0x00FF00);
    EXPECT_EQ(StoreCount("SELECT COUNT(*) FROM Graphics"), 2);

    // Drawings: equal saved bytes, one key, never a picture's.
    const QString svg = dir.filePath(QStringLiteral("shape.svg"));
    {
        QFile out(svg);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='5' height='5'/></svg>");
    }
    // Loads the file anew at each call, so two equal keys can come from equal content but not from
    // a shared object. The check inside is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    auto drawingOf = [&] {
        ComPtr<zorImage::IGraphicObject> object = CreateGraphicObject();
        BStr path(svg);
        EXPECT_EQ(object->LoadFile(path.Get(), 0), S_OK);
        return Graphic(object.Get(), GraphicDigest{});
    };
    const CObjectID drawn = m_back->AddGraphic(drawingOf(), QString());
    EXPECT_EQ(m_back->AddGraphic(drawingOf(), QString()), drawn);
    EXPECT_NE(drawn, key);

    Reread();
    EXPECT_EQ(m_back->GetGraphics().size(), 3);
    const Graphic preview = m_back->GetGraphic(key, 0);
    ASSERT_EQ(preview.GetKind(), Graphic::Raster);
    // In full the picture takes 600 * 400 * 3 = 720000 bytes, more than the limit of 524288, so a
    // preview that had not been reduced would fail here.
    EXPECT_LE(SizeOf(preview.GetBitmap()).width() * SizeOf(preview.GetBitmap()).height() * 3, 524288);
    EXPECT_EQ(preview.GetMaskColour(), 0x00FF00);
    const Graphic full = m_back->GetGraphic(key, 1);
    ASSERT_EQ(full.GetKind(), Graphic::Raster);
    EXPECT_EQ(SizeOf(full.GetBitmap()), QSize(600, 400));
    EXPECT_EQ(m_back->GetGraphic(drawn, 1).GetKind(), Graphic::Vector);
    EXPECT_EQ(m_back->GetGraphicName(key), QString());

    // A graphic with a file: only its preview is kept, the full one comes from the file found.
    const QString file = QDir(art).filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(BitmapToQImage(Picture(64, 48, qRgb(5, 80, 160)).Get()).save(file));
    // The recorded path does not exist here; its last part, logo.png, is what leads to the file in
    // the art folder. The store stays at 3 rows, the two pictures and the drawing, because this
    // graphic has a file to come from.
    const CObjectID logo = m_back->AddGraphic(Graphic(Picture(64, 48, qRgb(5, 80, 160)).Get(), GraphicDigest{}),
                                              QStringLiteral("C:\\old\\logo.png"));
    EXPECT_EQ(StoreCount("SELECT COUNT(*) FROM Graphics"), 3);
    EXPECT_EQ(m_back->GetGraphicName(logo), QStringLiteral("C:\\old\\logo.png"));
    EXPECT_EQ(m_back->GetGraphicFullPath(logo), ToLocalPath(file));
    const Graphic fromFile = m_back->GetGraphic(logo, 1);
    ASSERT_EQ(fromFile.GetKind(), Graphic::Raster);
    // The digest is that of the path where the file was found, not of the recorded path
    // C:\old\logo.png.
    EXPECT_EQ(fromFile.GetDigest(), FileDigest(ToLocalPath(file)));

    // An absolute path counts only inside the graphic folders.
    const QString outside = dir.filePath(QStringLiteral("elsewhere/logo.png"));
    ASSERT_TRUE(QFile::copy(file, outside));
    // The file exists at the path given, but outside the graphic folders, so its name is looked up
    // inside them and the copy in art answers. stray.png has no namesake there and gives an empty
    // path.
    EXPECT_EQ(m_back->GetGraphicFilePath(outside), ToLocalPath(file));
    EXPECT_EQ(m_back->GetGraphicFilePath(file), ToLocalPath(file));
    const QString stray = dir.filePath(QStringLiteral("elsewhere/stray.png"));
    ASSERT_TRUE(QFile::copy(file, stray));
    EXPECT_TRUE(m_back->GetGraphicFilePath(stray).isEmpty());
    // Seen from the art folder this path leads to an existing file, so an empty answer means that
    // a relative path may not climb out of the folder.
    EXPECT_TRUE(m_back->GetGraphicFilePath(QStringLiteral("../elsewhere/stray.png")).isEmpty());
    // A key that is no graphic of the job is taken as a file name.
    EXPECT_EQ(m_back->GetGraphic(CObjectID(QStringLiteral("logo.png")), 0).GetKind(), Graphic::Raster);

    // The rows stay: another workstation may have just given a field this very graphic.
    m_back->DeleteGraphic(key);
    // All four rows are still there: the two pictures, the drawing and the logo. The store keeps
    // its three.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Graphics WHERE JobID=" + m_job), 4);
    EXPECT_EQ(StoreCount("SELECT COUNT(*) FROM Graphics"), 3);
    EXPECT_TRUE(m_back->GetGraphics().contains(key));
    EXPECT_EQ(m_back->GetGraphic(key, 1).GetKind(), Graphic::Raster);
}

// The stored GraphicKey is the digest of the raster rows, then of the mask colour's four bytes
// (little-endian) when there is no mask bitmap: nothing else goes in, so another workstation that
// digests the same picture finds the same row.
TEST_F(DatabaseMedia, GraphicAndBackgroundKeysDigestTheRowsTheEngineHandsOverAndTheMaskColourOnly)
{
    const ComPtr<zorImage::IBitmap> picture = Picture(40, 30, qRgb(10, 120, 200));
    // The rows as the engine hands them to the key processor: three bytes a pixel, blue, green, red.
    const QImage pixels = BitmapToQImage(picture.Get()).convertToFormat(QImage::Format_RGB32);
    // Feeds the digest exactly three bytes a pixel, leaving out the unused fourth byte of
    // Format_RGB32. The split into rows does not affect the MD5, but the order of the bytes does.
    auto rows = [&](QCryptographicHash& md5) {
        for (int y = 0; y < pixels.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            QByteArray row;
            for (int x = 0; x < pixels.width(); ++x)
                row += char(qBlue(line[x])), row += char(qGreen(line[x])), row += char(qRed(line[x]));
            md5.addData(row);
        }
    };
    auto expected = [&](std::int32_t maskColour) {
        QCryptographicHash md5(QCryptographicHash::Md5);
        rows(md5);
        // -1 stands for no mask colour and adds nothing. 0x00FF00 adds the bytes 00 FF 00 00, so
        // the same picture with and without a mask colour gets two keys.
        if (maskColour != -1) {
            const unsigned char bytes[4] = {BYTE(maskColour), BYTE(maskColour >> 8), BYTE(maskColour >> 16),
                                            BYTE(maskColour >> 24)};
            md5.addData(reinterpret_cast<const char*>(bytes), 4);
        }
        return QString::fromLatin1(GuidToKeyText(md5.result().constData()));
    };
    EXPECT_EQ(MakeGraphicKey(Graphic(picture.Get(), GraphicDigest{})), expected(-1));
    EXPECT_EQ(MakeGraphicKey(Graphic(picture.Get(), 0x00FF00, GraphicDigest{})), expected(0x00FF00));
    const CObjectID stored = m_back->AddGraphic(Graphic(picture.Get(), 0x00FF00, GraphicDigest{}), QString());
    EXPECT_EQ(stored.Text(), expected(0x00FF00));
    // A background's key is the digest of the same rows.
    EXPECT_EQ(ComputeBackgroundKey(picture.Get()), expected(-1));
    // A graphic without content digests nothing: the digest of no bytes.
    const QByteArray none = QCryptographicHash::hash(QByteArray(), QCryptographicHash::Md5);
    EXPECT_EQ(MakeGraphicKey(Graphic()), QString::fromLatin1(GuidToKeyText(none.constData())));
}

TEST_F(DatabaseMedia, AMaskedGraphicReadsBackWithItsMaskAndTheFullCacheKeepsSixteen)
{
    ASSERT_TRUE(m_back->UsesAuxiliary());
    QImage maskImage(40, 30, QImage::Format_RGB32);
    maskImage.fill(qRgb(255, 255, 255));
    maskImage.setPixel(3, 3, qRgb(0, 0, 0));
    const ComPtr<zorImage::IBitmap> mask = BitmapFromQImage(maskImage);
    const ComPtr<zorImage::IBitmap> picture = Picture(40, 30, qRgb(10, 200, 30));
    // The mask is a bitmap this time, so the mask colour is -1. In the table that is a null
    // MaskColor beside a filled MaskBitmap, which tells this row from the unmasked one added next,
    // where both are null.
    const CObjectID masked = m_back->AddGraphic(Graphic(picture.Get(), -1, mask.Get(), GraphicDigest{}), QString());
    EXPECT_NE(m_back->AddGraphic(Graphic(picture.Get(), GraphicDigest{}), QString()), masked) << "the mask counts";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Graphics WHERE MaskColor IS NULL AND MaskBitmap IS NOT NULL"), 1);

    Reread();
    const Graphic preview = m_back->GetGraphic(masked, 0);
    ASSERT_EQ(preview.GetKind(), Graphic::Raster);
    EXPECT_EQ(preview.GetMaskColour(), -1);
    ASSERT_TRUE(preview.GetMask());
    EXPECT_EQ(SizeOf(preview.GetMask()), QSize(40, 30));

    // Sixteen graphics in full at most: the first of seventeen is read again, and its store row is
    // gone by then.
    std::vector<CObjectID> keys{masked};
    // Sixteen more graphics, each of another red, make seventeen with the masked one. Reading them
    // all in full, in this order, pushes the first one out when the seventeenth comes in.
    for (int i = 1; i < 17; ++i)
        keys.push_back(m_back->AddGraphic(Graphic(Picture(8, 8, qRgb(i * 10, 0, 0)).Get(), GraphicDigest{}), QString()));
    for (const CObjectID& key : keys)
        EXPECT_EQ(m_back->GetGraphic(key, 1).GetKind(), Graphic::Raster);
    auto store = m_back->CreateAuxiliary(true, false);
    ASSERT_TRUE(store);
    // The store's rows point to the server's by ExtGraphicID, so the id is first looked up on the
    // server by the graphic's key.
    store->Prepare("DELETE FROM Graphics WHERE ExtGraphicID=" + Text("SELECT GraphicID FROM Graphics WHERE GraphicKey='" +
                                                                     masked.Text().toUtf8() + "'").toUtf8())
        ->Execute();
    EXPECT_EQ(m_back->GetGraphic(keys.back(), 1).GetKind(), Graphic::Raster) << "still held";
    // A copy still held would answer Raster here. None shows that the read went back to the store,
    // where the row has just been deleted.
    EXPECT_EQ(m_back->GetGraphic(masked, 1).GetKind(), Graphic::None) << "read again: no store row and no file";
}

TEST_F(DatabaseMedia, ABackgroundIsKeptOncePerPictureAndFoundAgainInTheStoreOrAsItsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("backs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Rows of Type 4 name the background folders; as with the graphics, LoadJobFolders has to run
    // after the insert.
    m_db->Query("INSERT INTO Paths (Type,Path,Used,Sequence) VALUES (4,'" + folder.toUtf8() + "',1,1)");
    m_back->LoadJobFolders(false);

    const ComPtr<zorImage::IBitmap> sky = Picture(700, 500, qRgb(30, 90, 220));
    const CObjectID first = m_back->ImportBackground(sky.Get(), QStringLiteral("C:\\Backs\\Sky.jpg"), QString());
    ASSERT_FALSE(first.IsEmpty());
    // Another bitmap with the same pixels and another name gives the first id. The name stays the
    // first one's, as GetBackgroundName shows below.
    EXPECT_EQ(m_back->ImportBackground(Picture(700, 500, qRgb(30, 90, 220)).Get(), QStringLiteral("Again"), QString()), first);
    const QString key = m_back->GetBackgroundKey(first);
    EXPECT_EQ(key, ComputeBackgroundKey(sky.Get()));
    EXPECT_EQ(key.size(), 22);
    // A given key that the job holds answers its background, whatever the picture.
    EXPECT_EQ(m_back->ImportBackground(Picture(8, 8, qRgb(0, 0, 0)).Get(), QStringLiteral("Other"), key), first);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Backgrounds WHERE JobID=" + m_job), 1);
    EXPECT_EQ(m_back->GetBackgroundName(first), QStringLiteral("C:\\Backs\\Sky.jpg"));
    EXPECT_EQ(m_back->FindBackgroundByCode(QStringLiteral("C:\\Backs\\Sky.jpg")), first);
    EXPECT_EQ(m_back->FindBackgroundByKey(key), first);
    EXPECT_EQ(m_back->GetBackgroundKeys(), QStringList{key});

    Reread();
    const ComPtr<zorImage::IBitmap> stored = m_back->GetBackgroundDefaultBitmap(first, 0);
    ASSERT_TRUE(stored);
    // At full size this would be 700 * 500 * 3 = 1050000 bytes, about twice the limit.
    EXPECT_LE(SizeOf(stored.Get()).width() * SizeOf(stored.Get()).height() * 3, 524288);
    EXPECT_TRUE(m_back->GetBackgroundDefaultBitmap(first, 2));
    try {
        m_back->GetBackgroundDefaultBitmap(first, 1);
        // Reached when the call returns without throwing. An exception of another type is not
        // caught here and fails the test as well.
        ADD_FAILURE() << "form 1 is refused";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_UNEXPECTED);
    }
    const ComPtr<zorImage::IBitmap> full = m_back->GetBackgroundBitmap(first, nullptr);
    ASSERT_TRUE(full);
    EXPECT_EQ(SizeOf(full.Get()), QSize(700, 500));
    const CObjectID none(QStringLiteral("999999"));
    EXPECT_TRUE(m_back->GetBackgroundName(none).isEmpty());
    EXPECT_FALSE(m_back->GetBackgroundDefaultBitmap(none, 0));

    // Added rows keep no store picture: their files are found by name in the background folders.
    ASSERT_TRUE(BitmapToQImage(Picture(40, 30, qRgb(10, 200, 10)).Get()).save(QDir(folder).filePath(QStringLiteral("grass.png"))));
    // The key is taken as given and no picture is handed over. The recorded source does not exist
    // here, so grass.png is found by its name in the background folder.
    const CObjectID grass = m_back->AddBackground(QStringLiteral("GRASSKEY"), QStringLiteral("Grass"),
                                                  QStringLiteral("D:\\old\\grass.png"), QByteArray());
    EXPECT_EQ(SizeOf(m_back->GetBackgroundBitmap(grass, nullptr).Get()), QSize(40, 30));
    // The key alone decides: a second add with another name and no source answers the row that is
    // already there.
    EXPECT_EQ(m_back->AddBackground(QStringLiteral("GRASSKEY"), QStringLiteral("x"), QString(), QByteArray()), grass);
    // An absolute source outside the folders is looked for by its name inside them.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("outside"))));
    // Has the same name as the file in the folder but is 12 by 10 instead of 40 by 30, so the size
    // that comes back tells which of the two was read.
    ASSERT_TRUE(BitmapToQImage(Picture(12, 10, qRgb(1, 1, 1)).Get()).save(dir.filePath(QStringLiteral("outside/grass.png"))));
    const CObjectID outside = m_back->AddBackground(QStringLiteral("OUTKEY"), QStringLiteral("Out"),
                                                    dir.filePath(QStringLiteral("outside/grass.png")), QByteArray());
    EXPECT_EQ(SizeOf(m_back->GetBackgroundBitmap(outside, nullptr).Get()), QSize(40, 30));
    const CObjectID inside = m_back->AddBackground(QStringLiteral("INKEY"), QStringLiteral("In"),
                                                   QDir(folder).filePath(QStringLiteral("grass.png")), QByteArray());
    EXPECT_EQ(SizeOf(m_back->GetBackgroundBitmap(inside, nullptr).Get()), QSize(40, 30));
    const CObjectID byCode =
        m_back->AddBackground(QStringLiteral("CODEKEY"), QStringLiteral("grass.png"), QString(), QByteArray());
    EXPECT_TRUE(m_back->GetBackgroundBitmap(byCode, nullptr));
    QFile broken(QDir(folder).filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closed before it is used, so that the text is on disk when the back end opens the file.
    broken.close();
    // Turns the outcome into a code that can be compared, S_OK when nothing is thrown. It keeps
    // apart a file that is there but cannot be read as a picture, and one that is not found; an
    // unknown id counts as not found.
    auto errorOf = [&](const CObjectID& id) {
        try {
            m_back->GetBackgroundBitmap(id, nullptr);
        } catch (const CMyException& e) {
            return e.Error();
        }
        return S_OK;
    };
    EXPECT_EQ(errorOf(m_back->AddBackground(QStringLiteral("BROKEN"), QStringLiteral("broken.png"), QString(), QByteArray())),
              E_CANNOT_OPEN_IMAGE_FILE);
    EXPECT_EQ(errorOf(m_back->AddBackground(QStringLiteral("GONE"), QStringLiteral("gone.png"), QString(), QByteArray())),
              E_CANNOT_FIND_IMAGE_FILE);
    EXPECT_EQ(errorOf(none), E_CANNOT_FIND_IMAGE_FILE);

    // Deleting removes the row and the store's picture.
    m_back->DeleteBackground(first);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Backgrounds WHERE BackgroundID=" + first.Text().toUtf8()), 0);
    // The imported sky was the one background with a picture in the store, since added rows put
    // none there, so none is left.
    EXPECT_EQ(StoreCount("SELECT COUNT(*) FROM Backgrounds"), 0);
    // With the row gone its key finds nothing, so the same picture becomes a new background under
    // a new id. This differs from DeleteGraphic, which leaves its rows in place.
    EXPECT_NE(m_back->ImportBackground(sky.Get(), QStringLiteral("Sky"), QString()), first);
}

} // namespace
