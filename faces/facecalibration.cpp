// The calibration's figures, measured with bench/faces_bench on the labelled set.
#include "faces/facecalibration.h"

#include <algorithm>
#include <cmath>

namespace FaceCalibration {

// At 1.0, 79 of the 91 same-person pairs of the set are nearer and 1 of its 344 different-person
// pairs (0.3 %); the different-person pairs lie at 1.252 on average, which scores 0.1.
const double kSameDistance = 1.0;
const double kEvenDistance = 1.126;

namespace {

// The logistic curve's width: ln 9 between 0.5 and 0.9.
double Width()
{
    return (kEvenDistance - kSameDistance) / std::log(9.0);
}

// The logistic curve, scaled so that distance 0 (equal templates) scores exactly 1.
double Logistic(double distance)
{
    return 1.0 / (1.0 + std::exp((distance - kEvenDistance) / Width()));
}

} // namespace

double Similarity(double distance)
{
    return std::clamp(Logistic(distance) / Logistic(0.0), 0.0, 1.0);
}

double Distance(double similarity)
{
    return kEvenDistance + Width() * std::log(1.0 / (similarity * Logistic(0.0)) - 1.0);
}

} // namespace FaceCalibration
