// The hot source into a job file and into a database job: a device's bitmap and a clipboard
// picture join the job's images, turned as the settings say, placed by the import options (the
// device's number is carried but does not place the image in a sequential job).
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/documenttypes.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "tests/support/testenv.h"
#include "views/import/hotsourceserver.h"
#include "views/import/imagesfromhotdlg.h"
#include "views/import/imagesfromhotsettings.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QImage>
#include <QtEndian>

#include <string>

namespace {

// A bottom-up 24-bit packed DIB of one colour.
QByteArray HotBackEndDib(int width, int height)
{
    uchar header[40] = {};
    qToLittleEndian<quint32>(40, header);
    qToLittleEndian<qint32>(width, header + 4);
    qToLittleEndian<qint32>(height, header + 8);
    qToLittleEndian<quint16>(1, header + 12);
    qToLittleEndian<quint16>(24, header + 14);
    const int row = ((width * 24 + 31) / 32) * 4;
    return QByteArray(reinterpret_cast<const char*>(header), 40) + QByteArray(row * height, char(0x80));
}

class HotSourceBothBackEnds : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GetImagesImportState() = ImagesImportState();
        GetImagesFromHotSettings() = ImagesFromHotSettings();
        NewJob(QStringLiteral("HotBoth"));
    }
    void TearDown() override
    {
        CloseJob();
        GetImagesImportState() = ImagesImportState();
        GetImagesFromHotSettings() = ImagesFromHotSettings();
        BothBackEndsTest::TearDown();
    }
    static void WaitHotIdle(CImagesFromHotDlg& hot)
    {
        QDeadlineTimer deadline(60000);
        while (!hot.IsIdle() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(hot.IsIdle());
        QCoreApplication::processEvents();
    }
};

TEST_P(HotSourceBothBackEnds, DeviceAndClipboardPicturesJoinTheJob)
{
    GetImagesFromHotSettings().deviceOn = true;
    GetImagesFromHotSettings().clipboardOn = true;
    GetImagesFromHotSettings().rotation = 1;
    CImagesFromHotDlg hot(m_document, nullptr, testenv::NewFolder(QStringLiteral("hot-both-") + QLatin1String(NameOf(GetParam()))) +
                                                   QStringLiteral("/device"));
    auto* server = hot.findChild<HotSourceServer*>();
    ASSERT_TRUE(server);
    emit server->BitmapArrived(17, HotBackEndDib(6, 4));
    WaitHotIdle(hot);
    ASSERT_EQ(m_document->GetImageCount(ImageTypeIndividual), 1);
    EXPECT_EQ(hot.LastPicture().size(), QSize(4, 6)) << "a quarter turn";
    QImage picture(10, 8, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    QApplication::clipboard()->setImage(picture);
    hot.OnTimer();
    WaitHotIdle(hot);
    const CObjectIDList images = m_document->GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(hot.LastPicture().size(), QSize(8, 10));
    // Sequential numbering: the device's 17 does not place the image; both follow in order.
    EXPECT_EQ(m_document->GetImageIndex(images[0]), 1);
    EXPECT_EQ(m_document->GetImageIndex(images[1]), 2);
    QApplication::clipboard()->clear();
}

INSTANTIATE_TEST_SUITE_P(, HotSourceBothBackEnds, testenv::BothBackEndsTest::BackEnds(), testenv::BothBackEndsTest::Name);

} // namespace
