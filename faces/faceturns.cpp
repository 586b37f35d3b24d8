// The cascade's turned passes and the levelled patch of one face.
#include "faces/faceturns.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>


std::vector<TurnedDetection> DetectTurned(cv::CascadeClassifier& cascade, const cv::Mat& picture, const std::vector<double>& angles,
                                          int smallest, double marginShare)
{
    std::vector<TurnedDetection> found;
    const cv::Point2d middle(picture.cols * 0.5, picture.rows * 0.5);
    for (const double angle : angles) {
        // The canvas holds the whole turned picture and a margin about it: the cascade does not see a
        // face that fills the picture to its edges.
        const double a = angle * M_PI / 180.0, c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
        const double margin = std::round(std::min(picture.cols, picture.rows) * marginShare);
        const cv::Size canvas(int(std::ceil(picture.cols * c + picture.rows * s + 2 * margin)),
                              int(std::ceil(picture.cols * s + picture.rows * c + 2 * margin)));
        cv::Mat m = cv::getRotationMatrix2D(middle, angle, 1.0);
        m.at<double>(0, 2) += canvas.width * 0.5 - middle.x;
        m.at<double>(1, 2) += canvas.height * 0.5 - middle.y;
        const cv::Matx23d toTurned(m);
        cv::Mat turned;
        // The grown canvas repeats the picture's own edge pixels: a black wedge or frame would give
        // the cascade a hard edge to see faces against.
        if (angle == 0 && margin == 0)
            turned = picture;
        else if (angle == 0)
            cv::copyMakeBorder(picture, turned, int(margin), canvas.height - picture.rows - int(margin), int(margin),
                               canvas.width - picture.cols - int(margin), cv::BORDER_REPLICATE);
        else
            cv::warpAffine(picture, turned, m, canvas, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        cv::Matx23d back;
        cv::invertAffineTransform(toTurned, back);
        std::vector<cv::Rect> boxes;
        std::vector<int> neighbours;
        cascade.detectMultiScale(turned, boxes, neighbours, 1.1, 3, 0, cv::Size(smallest, smallest));
        for (size_t i = 0; i < boxes.size(); ++i) {
            const cv::Rect& r = boxes[i];
            const cv::Point2d at(r.x + r.width * 0.5, r.y + r.height * 0.5);
            TurnedDetection d;
            d.angle = angle;
            d.centre = cv::Point2d(back(0, 0) * at.x + back(0, 1) * at.y + back(0, 2), back(1, 0) * at.x + back(1, 1) * at.y + back(1, 2));
            d.side = r.width;
            d.neighbours = neighbours[i];
            // A box whose centre falls in the grown corners is no face of the picture.
            if (d.centre.x < 0 || d.centre.y < 0 || d.centre.x >= picture.cols || d.centre.y >= picture.rows)
                continue;
            found.push_back(d);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const TurnedDetection& a, const TurnedDetection& b) { return a.neighbours > b.neighbours; });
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
