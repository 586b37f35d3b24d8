// The images view's frame of a picture on a job file and on a database job: the job's most
// elongated shown aspect ratio gives every picture the same frame shape, and a job without one
// shows its pictures whole; a new job file starts with the workstation's default ratios, a new
// database job with none stored for it.
#include "tests/views/images/imagesviewtest.h"

#include "document/aspectratios.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "model/imagesrecord.h"

#include <QImage>
#include <QPainter>

namespace {

class ImagesFrameShape : public ImagesViewTest {
protected:
    // The box of the cell's red pixels: the picture's frame (the hatched ground is grey and white).
    QRect PictureFrame()
    {
        const QRect cell = m_view->List()->GetCellRect(0 - m_view->List()->GetTopIndex());
        QImage drawn(cell.size() + QSize(cell.left(), cell.top()), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        {
            QPainter dc(&drawn);
            EXPECT_TRUE(m_view->DrawCell(m_view->List(), dc, 0, cell, cell, false));
        }
        QRect box;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    }
    static AspectRatios Ratios(const std::vector<std::pair<int, int>>& sides, bool on = true)
    {
        AspectRatioList list;
        for (const auto& [x, y] : sides) {
            AspectRatio entry;
            entry.description = QStringLiteral("%1:%2").arg(x).arg(y);
            entry.width = x;
            entry.height = y;
            entry.on = on;
            list << entry;
        }
        AspectRatios ratios;
        ratios.SetList(list);
        return ratios;
    }
};

TEST_P(ImagesFrameShape, TheJobsMostElongatedShownRatioFramesThePictureAndNoneShowsItWhole)
{
    NewJob(QStringLiteral("FrameShape"));
    AspectRatios made;
    m_document->GetAspectRatios(ImageTypeIndividual, made);
    if (Database())
        EXPECT_TRUE(made.List().isEmpty());
    else
        EXPECT_EQ(made.List().size(), GetDefaultAspectRatios().List().size());
    QImage photo(400, 200, QImage::Format_RGB32);
    photo.fill(QColor(230, 20, 20));
    CImageSource data;
    data.bitmap = BitmapFromQImage(photo);
    ASSERT_FALSE(m_document->InsertImage(ImageTypeIndividual, data, -1).IsEmpty());
    ASSERT_NO_FATAL_FAILURE(ShowView());
    struct Case {
        const char* name;
        AspectRatios ratios;
        double shape;
    };
    const Case cases[] = {
        {"none: whole", Ratios({}), 2.0},
        {"the defaults: 2:3 turned like the picture", Ratios({{4, 5}, {5, 7}, {2, 3}}), 1.5},
        {"1:1", Ratios({{1, 1}}), 1.0},
        {"all off: whole", Ratios({{4, 5}, {1, 1}}, false), 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_document->SetAspectRatios(ImageTypeIndividual, c.ratios);
        AspectRatios stored;
        m_document->GetAspectRatios(ImageTypeIndividual, stored);
        ASSERT_EQ(stored.List().size(), c.ratios.List().size());
        const QRect frame = PictureFrame();
        ASSERT_FALSE(frame.isEmpty());
        EXPECT_NEAR(double(frame.width()) / frame.height(), c.shape, 0.03) << frame.width() << " x " << frame.height();
    }
}

INSTANTIATE_TEST_SUITE_P(ImagesView, ImagesFrameShape, testenv::BothBackEndsTest::BackEnds(), testenv::BothBackEndsTest::Name);

} // namespace
