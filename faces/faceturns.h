// Faces turned in the picture plane: the frontal-face cascade run on the picture turned by a few
// angles, its boxes taken back to the picture, and the levelled patch around one face that the
// eye cascades, the second detector and the landmark model look at.
#pragma once

#include <QPointF>
#include <QRect>

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

#include <vector>

class FaceDetectorNet;
struct FaceDetectorBox;

// One detection of the cascade on the picture turned by angle degrees (counter-clockwise as seen),
// in the coordinates of the picture it was given: the centre and side of the face box, and the
// cascade's count of neighbouring windows.
struct TurnedDetection {
    double angle = 0;
    cv::Point2d centre;
    double side = 0;
    int neighbours = 0;
    // The learnt detector's score (0 for the cascade's).
    double score = 0;
};

// The cascade's detections on picture (scale step 1.1, at least minSide pixels) with their counts of
// neighbouring windows, top to bottom, then left to right, then smaller first: OpenCV gives them in
// the order its parallel stripes finish, the same boxes in another order from run to run, and a tie
// of counts must be broken the same way every time.
void CascadeInOneOrder(cv::CascadeClassifier& cascade, const cv::Mat& picture, int minNeighbours, int minSide,
                       std::vector<cv::Rect>& boxes, std::vector<int>& neighbours);

// The cascade on picture turned by each of angles (0 the picture upright), on a canvas that holds
// the whole turned picture and a margin of marginShare of its shorter side about it (its own edge
// pixels repeated); strongest first, equal counts in the turns' order, then as CascadeInOneOrder.
std::vector<TurnedDetection> DetectTurned(cv::CascadeClassifier& cascade, const cv::Mat& picture, const std::vector<double>& angles,
                                          int smallest, double marginShare);

// The learnt detector on the picture (8-bit RGB) turned by each of angles, on a canvas that holds
// the whole turned picture (its edge pixels repeated), faces scoring above minScore. Its box (taller
// than wide, from the hairline down) becomes the square box about the eyes and mouth that the
// cascade gives, which the eye cascades, the second detector and the size limit are made for: the
// side the mean of its width and height, the centre 0.045 of its height higher (over the
// calibration photographs' faces found by both, the cascade's side is 0.77 to 1.26 times that mean,
// 1.02 for the median person; the centre's offset is the median face's). Upright first, each angle
// strongest first.
// With tiles, the upright pass also looks at the picture in overlapping tiles (UprightLearnt); the
// faces only they give come last, after every turned pass. With frame, where the upright picture
// gives no box it is looked at again on a margin of frame times its longer side, its edge pixels
// repeated (the network misses a face that fills its view); those boxes count as upright ones.
std::vector<TurnedDetection> DetectTurnedLearnt(const FaceDetectorNet& net, const cv::Mat& rgb, const std::vector<double>& angles,
                                                double minScore, bool tiles = false, double smallest = 0, double frame = 0);

// The learnt detector's smallest face, in pixels of its 512 x 512 input, that it finds reliably.
constexpr double kLearntSmallestSeen = 32.0;
// The learnt detector's upright boxes (its own, taller than wide) on the picture. The network sees
// the picture scaled to 512 x 512, so where a face of smallest pixels would come out under
// kLearntSmallestSeen there, it also looks at square tiles of the picture in which it does not: of
// side smallest * 512 / kLearntSmallestSeen, overlapping by the box of the largest face the whole
// picture's pass may miss, each tile's boxes kept where their centre lies in its share of the
// picture (up to the middle of each overlap: such a face is whole in it) or where they keep clear of
// its inner edges by a quarter of their size (a cut face's box stops short of the edge), and only
// faces under 1.5 times the least the whole picture's view finds (larger ones are its to give); the
// boxes of the tiles and of the whole picture are thinned together as the package thins its own.
// whole: the network's boxes of the whole picture when the caller has them already.
std::vector<FaceDetectorBox> UprightLearnt(const FaceDetectorNet& net, const cv::Mat& rgb, double minScore, double smallest,
                                           const std::vector<FaceDetectorBox>* whole = nullptr);

// The surroundings of a face box of the picture, turned by angle degrees about the box's centre so
// that a face rolled by angle stands upright: three times the side, the face box in its middle.
struct LevelledPatch {
    cv::Mat grey;
    QRect box;
    // Patch pixels to the picture's.
    cv::Matx23d toPicture;
    QPointF ToPicture(const QPointF& p) const;
};
LevelledPatch LevelAround(const cv::Mat& grey, const cv::Point2d& centre, double side, double angle);

// The roll (degrees, positive when the eye on the picture's right is lower) that the line from
// left to right makes.
double RollOf(const QPointF& left, const QPointF& right);
