// Windows metafiles read as the engine's vector graphics: WMF and EMF drawn in a frame, damaged
// ones refused with a message that names the file, and the converter's limits.
#include "tests/support/testenv.h"
#include "tests/support/testmetafiles.h"
#include "tests/zorimage/bitmaptestutil.h"
#include "tests/zorimage/compositetestutil.h"
#include "zorimage/metafileconverter.h"

#include "platform/com/bstr.h"

#include <QFile>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

using namespace zitest;
using namespace zorImage;

namespace {

QString WriteMetafile(const QString& name, const QByteArray& bytes)
{
    const QString path = testenv::NewFolder(QStringLiteral("metafiles")) + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

struct MetafileCase {
    const char* name;
    QByteArray bytes;
    codec::MetafileKind kind;
    bool blankCorner; // an EMF keeps its frame; a WMF's drawing is cut to what it draws
};

std::vector<MetafileCase> Metafiles()
{
    return {{"drawing.wmf", testmetafiles::Wmf(), codec::MetafileKind::Wmf, false},
            {"drawing.emf", testmetafiles::Emf(), codec::MetafileKind::Emf, true}};
}

} // namespace

TEST(EngineMetafiles, AWmfOrEmfBecomesADrawingThatFillsItsFrame)
{
    for (const MetafileCase& c : Metafiles()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codec::MetafileKindOf(c.bytes), c.kind);
        auto graphic = Create<IGraphicObject>(CLSID_GraphicObject);
        const BStr path(WriteMetafile(QString::fromLatin1(c.name), c.bytes));
        ASSERT_EQ(graphic->LoadFile(path.Get(), 0), S_OK) << qPrintable(LastErrorDescription());
        LONG w = 0, h = 0;
        ASSERT_EQ(graphic->get_Width(&w), S_OK);
        ASSERT_EQ(graphic->get_Height(&h), S_OK);
        ASSERT_GT(h, 0);
        EXPECT_NEAR(double(w) / h, 1.5, 0.05) << "the metafile's proportions";
        auto element = Create<IGraphicImage>(CLSID_GraphicImage);
        ASSERT_EQ(element->put_Graphic(graphic.Get()), S_OK);
        auto page = Page(4, 3);
        const TZorFrame frame = Inch(2, 1.5, 3, 2); // 0.5 to 3.5 across, 0.5 to 2.5 down
        ASSERT_EQ(page->Add(Empty(), 0, &frame, nullptr, element.As<IImage>().Get()), S_OK);
        const double dpi = 100;
        const QImage picture = DrawAt(page.As<IImage>().Get(), dpi);
        // The red rectangle, the red ellipse in the middle, and (an EMF's frame being kept) nothing
        // drawn at the frame's corner outside the rectangle; white beyond the frame.
        EXPECT_EQ(picture.pixel(int(0.9 * dpi), int(1.5 * dpi)) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(picture.pixel(int(2.0 * dpi), int(1.5 * dpi)) & 0xFFFFFF, 0xFF0000u);
        if (c.blankCorner) {
            EXPECT_EQ(picture.pixel(int(0.55 * dpi), int(0.55 * dpi)) & 0xFFFFFF, 0xFFFFFFu);
        }
        EXPECT_EQ(picture.pixel(int(0.3 * dpi), int(1.5 * dpi)) & 0xFFFFFF, 0xFFFFFFu);
        // The outline is green (drawn thin, so smoothed into its neighbours).
        bool green = false;
        for (int x = int(0.45 * dpi); x < int(0.85 * dpi); ++x) {
            const QRgb p = picture.pixel(x, int(1.5 * dpi));
            green = green || (qGreen(p) > 150 && qRed(p) < 120 && qBlue(p) < 120);
        }
        EXPECT_TRUE(green);
        // Stored as the drawing it became: the stored form reads back without the metafile.
        const QByteArray stored = Stored(page.Get());
        auto loaded = Create<IUnknown>(CLSID_CompositeImage);
        ASSERT_EQ(LoadInto(loaded.Get(), stored), S_OK);
        EXPECT_EQ(Stored(loaded.Get()), stored);
    }
}

TEST(EngineMetafiles, ADamagedMetafileIsRefusedWithAMessageNamingTheFile)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"cut.wmf", testmetafiles::Truncated(testmetafiles::Wmf()), "cannot be read as a Windows metafile"},
        {"cut.emf", testmetafiles::Truncated(testmetafiles::Emf()), "its records are damaged"},
        {"header.wmf", QByteArray(200, '\x11'), "its header is damaged"},
        {"header.emf", QByteArray("not a metafile at all"), "its header is damaged"},
        {"halfheader.wmf", testmetafiles::Wmf().left(30), "its header is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = WriteMetafile(QString::fromLatin1(c.name), c.bytes);
        auto graphic = Create<IGraphicObject>(CLSID_GraphicObject);
        EXPECT_EQ(graphic->LoadFile(BStr(file).Get(), 0), ZI_E_CORRUPT);
        const QString text = LastErrorDescription();
        EXPECT_TRUE(text.contains(file)) << qPrintable(text);
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.says))) << qPrintable(text);
        LONG w = -1;
        ASSERT_EQ(graphic->get_Width(&w), S_OK);
        EXPECT_EQ(w, 0) << "nothing was loaded";
    }
    // A file that is neither a drawing nor named as a metafile is left to the bitmap loaders.
    auto graphic = Create<IGraphicObject>(CLSID_GraphicObject);
    EXPECT_EQ(graphic->LoadFile(BStr(WriteMetafile(QStringLiteral("notes.bin"), "plain words")).Get(), 0), S_FALSE);
}

TEST(EngineMetafiles, TheConverterKeepsToItsOutputLimit)
{
    for (const MetafileCase& c : Metafiles()) {
        SCOPED_TRACE(c.name);
        QByteArray svg;
        QString error;
        ASSERT_TRUE(codec::MetafileToSvg(c.bytes, c.kind, &svg, &error)) << qPrintable(error);
        EXPECT_TRUE(svg.contains("<svg"));
        codec::MetafileLimits tight;
        tight.maxSvgBytes = 64;
        EXPECT_FALSE(codec::MetafileToSvg(c.bytes, c.kind, &svg, &error, tight));
        EXPECT_TRUE(error.contains(QStringLiteral("larger than"))) << qPrintable(error);
        EXPECT_TRUE(svg.isEmpty());
    }
    QByteArray svg;
    QString error;
    EXPECT_FALSE(codec::MetafileToSvg("plain", codec::MetafileKind::None, &svg, &error));
    EXPECT_EQ(codec::MetafileKindOf("plain"), codec::MetafileKind::None);
}

// The program converts with other threads at work (a file dialog's gatherer, the engine's drawing
// threads): whatever lock one of them holds at that moment (the allocator's among them) must not
// hold the converter, which would then wait out its whole time limit and refuse a sound file.
TEST(EngineMetafiles, AConversionIsNotHeldByWhatOtherThreadsHoldAsItStarts)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int t = 0; t < 6; ++t) {
        busy.emplace_back([&stop, t] {
            std::mt19937 random(unsigned(t) + 1);
            std::vector<std::unique_ptr<char[]>> held(64);
            while (!stop.load(std::memory_order_relaxed)) {
                // Small blocks, and large ones past every size class.
                const size_t size = random() % 4 == 0 ? size_t(1) << (17 + random() % 4) : 16 + random() % 4096;
                auto& slot = held[random() % held.size()];
                slot.reset(new char[size]);
                slot[0] = char(size);
            }
        });
    }
    const std::vector<MetafileCase> metafiles = Metafiles();
    int converted = 0;
    for (int i = 0; i < 80; ++i) {
        const MetafileCase& c = metafiles[size_t(i) % metafiles.size()];
        QByteArray svg;
        QString error;
        const bool read = codec::MetafileToSvg(c.bytes, c.kind, &svg, &error);
        EXPECT_TRUE(read) << c.name << " at conversion " << i << ": " << qPrintable(error);
        if (!read)
            break;
        EXPECT_TRUE(svg.contains("<svg")) << c.name;
        ++converted;
    }
    stop = true;
    for (std::thread& thread : busy)
        thread.join();
    EXPECT_EQ(converted, 80);
}

namespace {

// A converter of the test's own: a shell script that answers as it is told.
QByteArray ConverterScript(const char* name, const QByteArray& body)
{
    const QString path = testenv::NewFolder(QStringLiteral("converters")) + QLatin1Char('/') + QString::fromLatin1(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QFile::encodeName(path);
}

} // namespace

// A converter that is missing, killed, stalls (with its answer's pipe open or closed) or answers
// what is no answer: each is refused with its reason within the time limit, nothing taken as a
// drawing; the converter's own answers pass as they are.
TEST(EngineMetafiles, AConverterThatFailsOrStallsIsRefusedWithItsReason)
{
    struct Case {
        const char* name;
        QByteArray script; // empty: no program there
        const char* says;
    };
    const Case cases[] = {
        {"missing", QByteArray(), "the metafile converter cannot be started"},
        {"killed", "kill -9 $$", "stopped on signal 9"},
        {"killedmidanswer", "printf 'S<svg'; kill -9 $$", "stopped on signal 9"},
        {"stalls", "exec sleep 30", "took longer than 1 seconds"},
        {"stallsafterclosing", "exec >&-; exec sleep 30", "took longer than 1 seconds"},
        {"silent", "exit 0", "the converter gave no answer"},
        {"garbage", "printf 'Z\\001\\377junk'", "the converter's answer cannot be read"},
        {"failedafteranswer", "printf 'S<svg/>'; exit 3", "the converter ended with status 3"},
        {"refuses", "printf 'Eits records are damaged'", "its records are damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        codec::MetafileLimits limits;
        limits.seconds = 1;
        limits.converter = c.script.isEmpty() ? QFile::encodeName(testenv::NewFolder(QStringLiteral("converters"))) + "/none"
                                              : ConverterScript(c.name, c.script);
        QByteArray svg = "left";
        QString error;
        EXPECT_FALSE(codec::MetafileToSvg(testmetafiles::Wmf(), codec::MetafileKind::Wmf, &svg, &error, limits));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.says))) << qPrintable(error);
        EXPECT_TRUE(svg.isEmpty());
    }
    codec::MetafileLimits limits;
    limits.converter = ConverterScript("answers", "cat >/dev/null; printf 'S<svg/>'");
    QByteArray svg;
    QString error;
    EXPECT_TRUE(codec::MetafileToSvg(testmetafiles::Wmf(), codec::MetafileKind::Wmf, &svg, &error, limits)) << qPrintable(error);
    EXPECT_EQ(svg, QByteArray("<svg/>"));
}
