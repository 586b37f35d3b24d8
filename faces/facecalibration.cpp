// The calibration's two distances (faces/README.md).
#include "faces/facecalibration.h"

#include <algorithm>
#include <cmath>

namespace FaceCalibration {

// 0.6: the network's published threshold, until a calibration set of real photographs of people
// chooses it. 0.8, the mean distance of two different people on the photographs of the shipped set
// (0.802 over its 35 such pairs, the painting left out), scores 0.1; so 0.7 scores 0.5.
const double kSameDistance = 0.6;
const double kEvenDistance = 0.70;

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
