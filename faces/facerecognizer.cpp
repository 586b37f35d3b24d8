// The OpenCV engine's face template: eye alignment, lighting, uniform LBP histograms, chi-square.
// The geometry and the cell weights were chosen by measurement on the labelled set (faces/README.md).
#include "faces/facerecognizer.h"

#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

const char kMagic[4] = {'O', 'C', 'V', 'F'};
constexpr std::uint16_t kVersion = 2;
constexpr int kHeader = 8;

// Eyes of a box of haarcascade_frontalface_alt2, as fractions of the box.
constexpr double kEyeBoxY = 0.38;
constexpr double kEyeBoxLeftX = 0.3;
constexpr double kMinEyeDistance = 0.25;
constexpr double kMaxEyeDistance = 0.65;
constexpr double kMaxRoll = 30.0;

// The uniform-pattern bin of each 8-bit local binary pattern; the non-uniform ones share the last.
const std::array<std::uint8_t, 256>& UniformBins()
{
    static const std::array<std::uint8_t, 256> bins = [] {
        std::array<std::uint8_t, 256> table{};
        int next = 0;
        for (int v = 0; v < 256; ++v) {
            int transitions = 0;
            for (int b = 0; b < 8; ++b)
                transitions += ((v >> b) & 1) != ((v >> ((b + 1) % 8)) & 1);
            table[size_t(v)] = std::uint8_t(transitions <= 2 ? next++ : FaceRecognizer::kBins - 1);
        }
        return table;
    }();
    return bins;
}

// Cells of background and hair more than face: the four corners and the outer two of the chin row.
const std::array<float, FaceRecognizer::kGrid * FaceRecognizer::kGrid>& CellWeights()
{
    static const auto weights = [] {
        constexpr int g = FaceRecognizer::kGrid;
        std::array<float, g * g> w{};
        for (int row = 0; row < g; ++row)
            for (int column = 0; column < g; ++column) {
                const bool corner = (row == 0 || row == g - 1) && (column == 0 || column == g - 1);
                const bool chinSide = row == g - 1 && (column <= 1 || column >= g - 2);
                w[size_t(row * g + column)] = corner || chinSide ? 0.0f : 1.0f;
            }
        return w;
    }();
    return weights;
}

} // namespace

QPointF FaceRecognizer::EstimatedLeftEye(const QRect& box)
{
    return QPointF(box.x() + kEyeBoxLeftX * box.width(), box.y() + kEyeBoxY * box.height());
}

QPointF FaceRecognizer::EstimatedRightEye(const QRect& box)
{
    return QPointF(box.x() + (1.0 - kEyeBoxLeftX) * box.width(), box.y() + kEyeBoxY * box.height());
}

bool FaceRecognizer::PlausibleEyes(const QRect& box, const QPointF& left, const QPointF& right)
{
    if (!std::isfinite(left.x()) || !std::isfinite(left.y()) || !std::isfinite(right.x()) || !std::isfinite(right.y()))
        return false;
    const double dx = right.x() - left.x(), dy = right.y() - left.y();
    const double distance = std::hypot(dx, dy);
    const double roll = std::atan2(dy, dx) * 180.0 / M_PI;
    return distance > kMinEyeDistance * box.width() && distance < kMaxEyeDistance * box.width() && std::abs(roll) < kMaxRoll;
}

cv::Mat FaceRecognizer::Align(const cv::Mat& grey, const QPointF& leftEye, const QPointF& rightEye)
{
    const double dx = rightEye.x() - leftEye.x(), dy = rightEye.y() - leftEye.y();
    const double distance = std::hypot(dx, dy);
    if (grey.empty() || !(distance > 0))
        throw std::invalid_argument("the face has no pixels or no eye distance");
    // The similarity that takes the eye line onto the frame's: scale, rotation, shift.
    const double scale = (kSide - 2.0 * kEyeLeftX) / distance;
    const double angle = std::atan2(dy, dx);
    const double c = scale * std::cos(-angle), s = scale * std::sin(-angle);
    cv::Matx23d m(c, -s, 0, s, c, 0);
    m(0, 2) = kEyeLeftX - (c * leftEye.x() - s * leftEye.y());
    m(1, 2) = kEyeY - (s * leftEye.x() + c * leftEye.y());
    cv::Mat aligned;
    cv::warpAffine(grey, aligned, cv::Mat(m), cv::Size(kSide, kSide), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return aligned;
}

cv::Mat FaceRecognizer::NormaliseLighting(const cv::Mat& aligned)
{
    cv::Mat out;
    cv::equalizeHist(aligned, out);
    cv::GaussianBlur(out, out, cv::Size(3, 3), 0);
    return out;
}

FaceRecognizer::Template FaceRecognizer::Histograms(const cv::Mat& normalised)
{
    if (normalised.rows != kSide || normalised.cols != kSide || normalised.type() != CV_8UC1)
        throw std::invalid_argument("not an aligned face");
    const auto& bins = UniformBins();
    Template values(size_t(kValues), 0.0f);
    static const int dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static const int dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    constexpr int inner = kSide - 2 * kRadius;
    for (int y = 0; y < inner; ++y) {
        const int cy = y * kGrid / inner;
        for (int x = 0; x < inner; ++x) {
            const std::uint8_t centre = normalised.at<std::uint8_t>(y + kRadius, x + kRadius);
            int code = 0;
            for (int b = 0; b < 8; ++b)
                code |= int(normalised.at<std::uint8_t>(y + kRadius + dy[b] * kRadius, x + kRadius + dx[b] * kRadius) >= centre) << b;
            const int cx = x * kGrid / inner;
            values[size_t((cy * kGrid + cx) * kBins + bins[size_t(code)])] += 1.0f;
        }
    }
    for (int c = 0; c < kGrid * kGrid; ++c) {
        float* h = values.data() + c * kBins;
        float sum = 0;
        for (int b = 0; b < kBins; ++b)
            sum += h[b];
        for (int b = 0; b < kBins; ++b)
            h[b] = sum > 0 ? h[b] / sum : 0.0f;
    }
    return values;
}

FaceRecognizer::Template FaceRecognizer::Make(const cv::Mat& grey, const QRect& box, const QPointF& leftEye, const QPointF& rightEye)
{
    const bool believed = PlausibleEyes(box, leftEye, rightEye);
    return Histograms(NormaliseLighting(Align(grey, believed ? leftEye : EstimatedLeftEye(box), believed ? rightEye : EstimatedRightEye(box))));
}

double FaceRecognizer::Distance(const Template& a, const Template& b)
{
    if (a.size() != size_t(kValues) || b.size() != size_t(kValues))
        throw std::invalid_argument("templates of different kinds");
    const auto& weights = CellWeights();
    double total = 0, weightSum = 0;
    for (int c = 0; c < kGrid * kGrid; ++c) {
        const float w = weights[size_t(c)];
        if (w == 0)
            continue;
        const float* p = a.data() + c * kBins;
        const float* q = b.data() + c * kBins;
        double cell = 0;
        for (int i = 0; i < kBins; ++i) {
            const double sum = double(p[i]) + q[i];
            if (sum > 0) {
                const double d = double(p[i]) - q[i];
                cell += d * d / sum;
            }
        }
        total += w * cell;
        weightSum += w;
    }
    return total / weightSum;
}

QByteArray FaceRecognizer::Save(const Template& faceTemplate)
{
    if (faceTemplate.size() != size_t(kValues))
        throw std::invalid_argument("not a template of this engine");
    QByteArray bytes;
    bytes.reserve(kHeader + kValues * 4);
    bytes.append(kMagic, 4);
    const auto put16 = [&](std::uint16_t v) {
        bytes.append(char(v & 0xFF));
        bytes.append(char(v >> 8));
    };
    put16(kVersion);
    put16(std::uint16_t(kValues));
    for (float v : faceTemplate) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int b = 0; b < 4; ++b)
            bytes.append(char((bits >> (8 * b)) & 0xFF));
    }
    return bytes;
}

FaceRecognizer::Template FaceRecognizer::Load(const QByteArray& bytes)
{
    const auto get16 = [&](int at) { return std::uint16_t(std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8)); };
    if (bytes.size() != kHeader + kValues * 4 || std::memcmp(bytes.constData(), kMagic, 4) != 0 || get16(4) != kVersion ||
        get16(6) != kValues)
        throw std::runtime_error("not a template of this engine");
    Template values(static_cast<size_t>(kValues));
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + kHeader;
    for (size_t i = 0; i < values.size(); ++i, p += 4) {
        const std::uint32_t bits = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                                   (std::uint32_t(p[3]) << 24);
        std::memcpy(&values[i], &bits, 4);
        if (!std::isfinite(values[i]) || values[i] < 0 || values[i] > 1)
            throw std::runtime_error("damaged template");
    }
    return values;
}
