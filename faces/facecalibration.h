// FaceCalibration: the descriptor network's Euclidean distance on the similarity scale that the
// matcher's threshold FaceTemplateSame (0.9: the same person) is set for. A logistic curve through
// two distances chosen on the calibration set of photographs: 0.6 (the network's published threshold
// for one person, inside that set's gap between same-person and different-person pairs) maps to
// 0.9, and the median distance of two different people there maps to 0.1 (so the midpoint of the
// two maps to 0.5). faces/README.md says why and with what figures.
#pragma once

namespace FaceCalibration {

// The distance that scores FaceTemplateSame's default 0.9.
extern const double kSameDistance;
// The distance that scores 0.5.
extern const double kEvenDistance;

// 1 at distance 0 (rounding aside), 0.9 at kSameDistance, 0.5 at kEvenDistance, falling to 0.
double Similarity(double distance);
// The distance of a similarity in (0, 1); the inverse of Similarity.
double Distance(double similarity);

} // namespace FaceCalibration
