// The database back end's engine bitmaps in and out of streams, on the engine.
#include "document/imagebitmaps.h"
#include "document/sql/documentsql.h"
#include "platform/com/stream.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Writes one small picture with two different savers, loads the bytes again with the loader they
// share, and compares size and colour. Inputs that hold no picture, and null pictures, must give
// an empty result or false. The engine's classes are registered once for the suite, before a test
// makes a bitmap.
class DatabaseBitmaps : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    static ComPtr<IStream> Stream(const QByteArray& bytes = QByteArray())
    {
        ComPtr<IStream> stream;
        EXPECT_EQ(CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf()), S_OK);
        return stream;
    }
    static ComPtr<zorImage::IBitmap> Picture()
    {
        // Unequal sides let the size check catch a swap of width and height.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(qRgb(200, 40, 10));
        return BitmapFromQImage(image);
    }
};

TEST_F(DatabaseBitmaps, PicturesGoThroughStreamsAndBack)
{
    // An empty stream and bytes that are no picture give no bitmap.
    EXPECT_FALSE(CTheDocumentSQL::LoadBitmapFromStream(Stream().Get()));
    EXPECT_FALSE(CTheDocumentSQL::LoadBitmapFromStream(Stream("not a picture").Get()));

    struct Case {
        const char* name;
        std::function<bool(IStream*)> save;
    } cases[] = {
        {"JPEG form", [](IStream* s) { return CTheDocumentSQL::SaveBitmapToStream(Picture(), s, 90); }},
        {"stored form through a file", [](IStream* s) { return CTheDocumentSQL::SaveImageThroughTempFile(Picture().Get(), s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IStream> stream = Stream();
        ASSERT_TRUE(c.save(stream.Get()));
        const QByteArray bytes = MemoryStreamBytes(stream.Get());
        EXPECT_FALSE(bytes.isEmpty());
        // A new stream over the saved bytes starts the load at the beginning, wherever the writer
        // left its own stream.
        ComPtr<zorImage::IBitmap> back = CTheDocumentSQL::LoadBitmapFromStream(Stream(bytes).Get());
        ASSERT_TRUE(back);
        const QImage image = BitmapToQImage(back.Get());
        EXPECT_EQ(image.size(), QSize(40, 30));
        // JPEG loses some precision, so a red of 192 to 208 passes.
        EXPECT_NEAR(qRed(image.pixel(20, 15)), 200, 8);
    }
    EXPECT_FALSE(CTheDocumentSQL::SaveBitmapToStream(nullptr, Stream().Get(), 90));
    EXPECT_FALSE(CTheDocumentSQL::SaveImageThroughTempFile(nullptr, Stream().Get()));
}

} // namespace
