// The cascade's turned passes and the levelled patch of one face.
#include "faces/faceturns.h"

#include "faces/facedetectornet.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>


namespace {

// The picture turned by angle degrees about its middle on a canvas that holds it all and a margin
// of marginShare of its shorter side, its own edge pixels repeated (a black wedge or frame would
// give a detector a hard edge to see faces against); back takes canvas pixels to the picture's.
cv::Mat TurnedCanvas(const cv::Mat& picture, double angle, double marginShare, cv::Matx23d& back)
{
    const cv::Point2d middle(picture.cols * 0.5, picture.rows * 0.5);
    const double a = angle * M_PI / 180.0, c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    const double margin = std::round(std::min(picture.cols, picture.rows) * marginShare);
    const cv::Size canvas(int(std::ceil(picture.cols * c + picture.rows * s + 2 * margin)),
                          int(std::ceil(picture.cols * s + picture.rows * c + 2 * margin)));
    cv::Mat m = cv::getRotationMatrix2D(middle, angle, 1.0);
    m.at<double>(0, 2) += canvas.width * 0.5 - middle.x;
    m.at<double>(1, 2) += canvas.height * 0.5 - middle.y;
    cv::invertAffineTransform(cv::Matx23d(m), back);
    cv::Mat turned;
    if (angle == 0 && margin == 0)
        turned = picture;
    else if (angle == 0)
        cv::copyMakeBorder(picture, turned, int(margin), canvas.height - picture.rows - int(margin), int(margin),
                           canvas.width - picture.cols - int(margin), cv::BORDER_REPLICATE);
    else
        cv::warpAffine(picture, turned, m, canvas, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return turned;
}

cv::Point2d Apply(const cv::Matx23d& m, const cv::Point2d& p)
{
    return cv::Point2d(m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2), m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2));
}

bool Inside(const cv::Point2d& p, const cv::Mat& picture)
{
    return p.x >= 0 && p.y >= 0 && p.x < picture.cols && p.y < picture.rows;
}

} // namespace

void CascadeInOneOrder(cv::CascadeClassifier& cascade, const cv::Mat& picture, int minNeighbours, int minSide,
                       std::vector<cv::Rect>& boxes, std::vector<int>& neighbours)
{
    std::vector<cv::Rect> found;
    std::vector<int> counts;
    cascade.detectMultiScale(picture, found, counts, 1.1, minNeighbours, 0, cv::Size(minSide, minSide));
    std::vector<size_t> order(found.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const cv::Rect &l = found[a], &r = found[b];
        return std::tie(l.y, l.x, l.width, l.height, counts[a]) < std::tie(r.y, r.x, r.width, r.height, counts[b]);
    });
    boxes.clear();
    neighbours.clear();
    for (const size_t i : order) {
        boxes.push_back(found[i]);
        neighbours.push_back(counts[i]);
    }
}

std::vector<TurnedDetection> DetectTurned(cv::CascadeClassifier& cascade, const cv::Mat& picture, const std::vector<double>& angles,
                                          int smallest, double marginShare)
{
    std::vector<TurnedDetection> found;
    for (const double angle : angles) {
        cv::Matx23d back;
        const cv::Mat turned = TurnedCanvas(picture, angle, marginShare, back);
        std::vector<cv::Rect> boxes;
        std::vector<int> neighbours;
        CascadeInOneOrder(cascade, turned, 3, smallest, boxes, neighbours);
        for (size_t i = 0; i < boxes.size(); ++i) {
            const cv::Rect& r = boxes[i];
            TurnedDetection d;
            d.angle = angle;
            d.centre = Apply(back, cv::Point2d(r.x + r.width * 0.5, r.y + r.height * 0.5));
            d.side = r.width;
            d.neighbours = neighbours[i];
            // A box whose centre falls in the grown corners is no face of the picture.
            if (!Inside(d.centre, picture))
                continue;
            found.push_back(d);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const TurnedDetection& a, const TurnedDetection& b) { return a.neighbours > b.neighbours; });
    return found;
}

std::vector<FaceDetectorBox> UprightLearnt(const FaceDetectorNet& net, const cv::Mat& rgb, double minScore, double smallest,
                                           const std::vector<FaceDetectorBox>* whole)
{
    // The box of a face is up to this many times its square side (hairline to chin).
    constexpr double kBoxToSide = 1.3;
    // A face cut by a tile's edge gives a box short of it: clear of the edge means by this share of
    // the box.
    constexpr double kClear = 0.25;
    // Tiles give the faces up to this many times the least the whole picture's view finds.
    constexpr double kReach = 1.5;
    std::vector<FaceDetectorBox> found = whole ? *whole : net.Detect(rgb, minScore);
    const int longer = std::max(rgb.cols, rgb.rows);
    const double input = FaceDetectorNet::kInputSide;
    if (smallest <= 0 || smallest * input / longer >= kLearntSmallestSeen)
        return found;
    const double wholeSees = kLearntSmallestSeen * longer / input;
    const int overlap = int(std::ceil(kBoxToSide * wholeSees));
    const int side = std::max(int(std::ceil(smallest * input / kLearntSmallestSeen)), 2 * overlap);
    const auto starts = [&](int extent) {
        std::vector<int> at{0};
        if (extent <= side)
            return at;
        const int count = int(std::ceil(double(extent - side) / (side - overlap))) + 1;
        for (int i = 1; i < count; ++i)
            at.push_back(int(std::lround(double(extent - side) * i / (count - 1))));
        return at;
    };
    // Each tile owns the picture up to the middle of its overlap with the next: a box whose centre
    // lies there is whole in it (the overlap holds any face the whole picture's view may miss), and
    // a box beyond is the next tile's (or a cut one).
    const auto owned = [&](const std::vector<int>& at, size_t i, int extent) {
        const double from = i == 0 ? 0.0 : (at[i] + std::min(extent, at[i - 1] + side)) * 0.5;
        const double to = i + 1 == at.size() ? double(extent) : (at[i + 1] + std::min(extent, at[i] + side)) * 0.5;
        return std::make_pair(from, to);
    };
    const std::vector<int> rows = starts(rgb.rows), columns = starts(rgb.cols);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < columns.size(); ++c) {
            const cv::Rect tile(columns[c], rows[r], std::min(side, rgb.cols - columns[c]), std::min(side, rgb.rows - rows[r]));
            const auto [left, right] = owned(columns, c, rgb.cols);
            const auto [top, bottom] = owned(rows, r, rgb.rows);
            for (FaceDetectorBox b : net.Detect(rgb(tile), minScore)) {
                b.box.x += tile.x;
                b.box.y += tile.y;
                const double cx = b.box.x + b.box.width * 0.5, cy = b.box.y + b.box.height * 0.5;
                const bool own = cx >= left && cx < right && cy >= top && cy < bottom;
                // Beyond its share, a box clear of the tile's inner edges is a whole face too (the
                // next tile may have missed it); one near such an edge may be cut.
                const double clearX = kClear * b.box.width, clearY = kClear * b.box.height;
                const bool clear = (tile.x == 0 || b.box.x - tile.x >= clearX) && (tile.y == 0 || b.box.y - tile.y >= clearY) &&
                                   (tile.br().x >= rgb.cols || tile.br().x - b.box.br().x >= clearX) &&
                                   (tile.br().y >= rgb.rows || tile.br().y - b.box.br().y >= clearY);
                // A face the whole picture's view reaches is its to give, as without tiles (a tile's
                // closer view of a large head turned in the picture plane boxes it worse than the
                // turned passes do).
                if ((!own && !clear) || (b.box.width + b.box.height) * 0.5 >= kReach * wholeSees)
                    continue;
                found.push_back(b);
            }
        }
    return FaceDetectorNet::Thin(std::move(found));
}

namespace {

// The tiles' boxes that add a face to the whole picture's view: those its thinning with the tiles
// keeps that overlap none of its own by more than the package's share.
std::vector<FaceDetectorBox> TilesOnly(const std::vector<FaceDetectorBox>& tiled, const std::vector<FaceDetectorBox>& whole)
{
    std::vector<FaceDetectorBox> more;
    for (const FaceDetectorBox& b : tiled) {
        const bool known = std::any_of(whole.begin(), whole.end(), [&](const FaceDetectorBox& w) {
            const double inter = (b.box & w.box).area();
            return inter > FaceDetectorNet::kOverlap * (b.box.area() + w.box.area() - inter);
        });
        if (!known)
            more.push_back(b);
    }
    return more;
}

} // namespace

std::vector<TurnedDetection> DetectTurnedLearnt(const FaceDetectorNet& net, const cv::Mat& rgb, const std::vector<double>& angles,
                                                double minScore, bool tiles, double smallest, double frame)
{
    constexpr double kSide = 1.0, kRaise = 0.045;
    std::vector<TurnedDetection> found, fromTiles;
    const auto take = [&](const FaceDetectorBox& b, double angle, const cv::Matx23d& back, std::vector<TurnedDetection>& into) {
        TurnedDetection d;
        d.angle = angle;
        d.centre = Apply(back, cv::Point2d(b.box.x + b.box.width * 0.5, b.box.y + b.box.height * (0.5 - kRaise)));
        d.side = kSide * (b.box.width + b.box.height) * 0.5;
        d.score = b.score;
        if (Inside(d.centre, rgb))
            into.push_back(d);
    };
    for (const double angle : angles) {
        cv::Matx23d back;
        const cv::Mat turned = TurnedCanvas(rgb, angle, 0.0, back);
        const std::vector<FaceDetectorBox> boxes = net.Detect(turned, minScore);
        for (const FaceDetectorBox& b : boxes)
            take(b, angle, back, found);
        // A face that fills the picture fills the network's view, where it finds none: where the
        // upright picture gives no box, it is looked at again framed by its own edge pixels.
        if (angle == 0 && frame > 0 && boxes.empty()) {
            const int m = int(std::lround(std::max(rgb.cols, rgb.rows) * frame));
            cv::Mat framed;
            cv::copyMakeBorder(rgb, framed, m, m, m, m, cv::BORDER_REPLICATE);
            const cv::Matx23d shift(1, 0, -m, 0, 1, -m);
            for (const FaceDetectorBox& b : net.Detect(framed, minScore))
                take(b, angle, shift, found);
        }
        // The tiles' faces come after every turned pass: they add faces, and never take the place
        // of one the passes found before (a tile's upright box of a head rolled by 40 degrees is
        // worse than the turned pass's).
        if (angle == 0 && tiles)
            for (const FaceDetectorBox& b : TilesOnly(UprightLearnt(net, turned, minScore, smallest, &boxes), boxes))
                take(b, angle, back, fromTiles);
    }
    found.insert(found.end(), fromTiles.begin(), fromTiles.end());
    return found;
}

QPointF LevelledPatch::ToPicture(const QPointF& p) const
{
    return QPointF(toPicture(0, 0) * p.x() + toPicture(0, 1) * p.y() + toPicture(0, 2),
                   toPicture(1, 0) * p.x() + toPicture(1, 1) * p.y() + toPicture(1, 2));
}

LevelledPatch LevelAround(const cv::Mat& grey, const cv::Point2d& centre, double side, double angle)
{
    LevelledPatch patch;
    const int s = std::max(1, int(std::lround(side)));
    const int extent = 3 * s;
    cv::Mat m = cv::getRotationMatrix2D(centre, angle, 1.0);
    m.at<double>(0, 2) += extent * 0.5 - centre.x;
    m.at<double>(1, 2) += extent * 0.5 - centre.y;
    cv::warpAffine(grey, patch.grey, m, cv::Size(extent, extent), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::invertAffineTransform(cv::Matx23d(m), patch.toPicture);
    patch.box = QRect(s, s, s, s);
    return patch;
}

double RollOf(const QPointF& left, const QPointF& right)
{
    return std::atan2(right.y() - left.y(), right.x() - left.x()) * 180.0 / M_PI;
}
