// The calibration's two distances (faces/README.md).
#include "faces/facecalibration.h"

#include <algorithm>
#include <cmath>

namespace FaceCalibration {

// Chosen on the calibration set (tests/data/faces/calibration, 28 photographs of 16 people) only;
// faces/README.md gives the curve. There, with the learnt detector and the chip's mirror described
// too, all 28 faces take part: every same-person pair lies at or under 0.432 and every
// different-person pair at or over 0.631, so any distance between verifies all 57 same-person pairs
// and accepts none of the 321 others. The most that keeps different people at or under 1 % would be
// just under 0.649, but that rests on the four nearest different-person pairs, and 55 of the 57
// same-person pairs are frames of one shot, so the set cannot place the point more finely than its
// gap: 0.9 stays at the network's published 0.6, inside the gap. 0.1 falls at 0.81, the median
// distance of two different people there (0.809), so 0.705 scores 0.5.
const double kSameDistance = 0.6;
const double kEvenDistance = 0.705;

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
