// The database back end's image tests: the shared database fixture with no preview sizes set
// before or after a test, and plain pictures to store.
#pragma once

#include "tests/support/bothbackendstest.h"

#include "document/imagebitmaps.h"
#include "document/imagepreviewsizes.h"

#include <QImage>

class DatabaseImagesTest : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ImagePreviewSizes().clear();
    }
    void TearDown() override
    {
        ImagePreviewSizes().clear();
        DatabaseJobTest::TearDown();
    }
    // A picture of one colour.
    static ComPtr<zorImage::IBitmap> Picture(int width, int height, QRgb colour = qRgb(200, 120, 40))
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return BitmapFromQImage(image);
    }
};
