// The detector's layers as the package's SsdMobilenetv1 runs them: the picture over 127.5 less 1;
// MobileNet v1 (a 3 x 3 convolution of stride 2, then thirteen depthwise 3 x 3 convolutions with
// batch norm, each followed by a 1 x 1 convolution, every one clipped to 0..6, TensorFlow's "same"
// padding); eight more convolutions; six box predictors (1 x 1 convolutions giving 4 box values and
// 3 class values an anchor) on the 11th and 13th MobileNet outputs and on four of the eight; the
// boxes decoded against the weights' anchors (centre over 10, size over 5 and exponentiated), the
// score the sigmoid of the second class, and thinned as the package's nonMaxSuppression does.
#include "faces/facedetectornet.h"

#include "faces/sharedmodel.h"
#include "faces/tfjsweights.h"

#include <QDir>

#include <opencv2/dnn.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

// Finds faces in an RGB picture with a fixed single-shot network and returns their boxes in the
// picture's pixels, strongest first. The constructor turns the weights into Conv records in
// Layers, from which BuildDnn makes OpenCV networks. Detect resamples the picture with Input,
// borrows an idle network under m_lock or builds one, decodes the outputs against the anchors,
// drops overlapping boxes and maps the rest back. Outputs and anchor table are tied together only
// by a running index, so their orders must agree. Thin applies the same overlap rule to boxes
// already in hand.
const char FaceDetectorNet::kManifestFile[] = "ssd_mobilenetv1_model-weights_manifest.json";
const char FaceDetectorNet::kWeightsFile[] = "ssd_mobilenetv1_model.bin";

namespace {

const char kDefaultFolder[] = "/usr/local/share/orvanta/face-detection";
// The package's batch norm epsilon (0.001 as a float).
const double kEpsilon = 0.0010000000474974513;
constexpr int kPredictors = 6;

// A convolution in OpenCV's layout (output, input per group, height, width) with its bias.
struct Conv {
    // cout counts the outputs of all groups together. A depthwise layer has groups equal to cout,
    // so each filter sees a single input channel.
    int k = 1, stride = 1, cout = 0, groups = 1;
    cv::Mat w;
    cv::Mat b;
};

// The weights come as height, width, input, output and leave as output, input, height, width. For
// a 1 x 1 filter that is a plain transpose: the value for (o, i) is read from i * cout + o.
cv::Mat Nchw(const TfjsWeight& filters, int k, int cin, int cout)
{
    const int sizes[4] = {cout, cin, k, k};
    cv::Mat blob(4, sizes, CV_32F);
    float* p = blob.ptr<float>();
    for (int o = 0; o < cout; ++o)
        for (int i = 0; i < cin; ++i)
            for (int y = 0; y < k; ++y)
                for (int x = 0; x < k; ++x)
                    *p++ = filters.values[((size_t(y) * k + x) * cin + i) * cout + o];
    return blob;
}

// The Mat at first only points into the vector, which belongs to weights that are gone once the
// constructor ends; the clone makes the row last.
cv::Mat Row(const std::vector<float>& values)
{
    return cv::Mat(1, int(values.size()), CV_32F, const_cast<float*>(values.data())).clone();
}

// A convolution with its bias: the pointwise layers' "convolution_bn_offset", the predictors' biases.
Conv ReadConv(const TfjsWeights& weights, const std::string& prefix, const char* biasName, int k, int cin, int cout, int stride)
{
    Conv conv;
    conv.k = k;
    conv.stride = stride;
    conv.cout = cout;
    // The index arithmetic in Nchw relies on the filters having exactly the shape asked for here.
    conv.w = Nchw(weights.Get(prefix + "/weights", {k, k, cin, cout}), k, cin, cout);
    conv.b = Row(weights.Get(prefix + "/" + biasName, {cout}).values);
    return conv;
}

// A depthwise 3 x 3 convolution with its batch norm folded in.
Conv ReadDepthwise(const TfjsWeights& weights, const std::string& prefix, int channels, int stride)
{
    // Batch norm turns a filtered value v into gamma * (v - mean) / sqrt(variance + epsilon) +
    // beta. With scale = gamma / sqrt(variance + epsilon), that is the same filter times scale
    // plus a bias of beta - mean * scale, so no batch norm layer is left to run. Gamma 6, variance
    // 4, mean 1 and beta 5 give, epsilon aside, scale 3 and bias 2.
    Conv conv;
    conv.k = 3;
    conv.stride = stride;
    conv.cout = channels;
    conv.groups = channels;
    const TfjsWeight& filters = weights.Get(prefix + "/depthwise_weights", {3, 3, channels, 1});
    const std::vector<float>& gamma = weights.Get(prefix + "/BatchNorm/gamma", {channels}).values;
    const std::vector<float>& beta = weights.Get(prefix + "/BatchNorm/beta", {channels}).values;
    const std::vector<float>& mean = weights.Get(prefix + "/BatchNorm/moving_mean", {channels}).values;
    const std::vector<float>& variance = weights.Get(prefix + "/BatchNorm/moving_variance", {channels}).values;
    const int sizes[4] = {channels, 1, 3, 3};
    conv.w.create(4, sizes, CV_32F);
    conv.b.create(1, channels, CV_32F);
    float* p = conv.w.ptr<float>();
    for (int c = 0; c < channels; ++c) {
        // The epsilon keeps the root above zero for a channel whose variance is 0.
        const double scale = double(gamma[size_t(c)]) / std::sqrt(double(variance[size_t(c)]) + kEpsilon);
        // Channels vary fastest in the stored filters, so the nine values of channel c lie
        // channels apart; here they are gathered side by side.
        for (int i = 0; i < 9; ++i)
            *p++ = float(filters.values[size_t(i) * channels + c] * scale);
        conv.b.at<float>(0, c) = float(beta[size_t(c)] - mean[size_t(c)] * scale);
    }
    return conv;
}

struct Predictor {
    // The layer it looks at: 0 the 11th MobileNet output, 1 the 13th, 2-5 the extra layers 1, 3, 5, 7.
    int input = 0;
    // Anchors per cell of the layer's output; box has 4 output channels for each of them and cls
    // has 3.
    int anchors = 0;
    Conv box, cls;
};

} // namespace

// Filled by the constructor and only read afterwards, except for idle, which changes under m_lock.
struct FaceDetectorNet::Layers {
    Conv first;
    // Entry i of one belongs with entry i of the other. BuildDnn counts by depthwise, so both must
    // have the same length.
    std::vector<Conv> depthwise, pointwise;
    std::vector<Conv> extra;
    Predictor predictors[kPredictors];
    // kAnchors rows of ymin, xmin, ymax, xmax (shares of the input).
    std::vector<float> anchors;
    // Ownership moves out to a running Detect and back again, so no two calls run the same network
    // at once.
    std::vector<std::unique_ptr<cv::dnn::Net>> idle;
};

namespace {

// Each layer added has one input. The returned ids let BuildDnn carry on the chain or branch off
// it to a predictor; id 0 is the network's own input.
class DnnBuilder {
public:
    explicit DnnBuilder(cv::dnn::Net& net) : m_net(net) {}

    int Add(const std::string& name, const std::string& type, cv::dnn::LayerParams params, int input)
    {
        params.name = name;
        params.type = type;
        const int id = m_net.addLayer(name, type, params);
        m_net.connect(input, 0, id, 0);
        return id;
    }
    // TensorFlow's "same" padding (more at the bottom and right when uneven), as OpenCV's "SAME".
    int Convolution(int input, const Conv& conv, bool clip, const std::string& name = std::string())
    {
        cv::dnn::LayerParams p;
        p.set("kernel_size", conv.k);
        p.set("stride", conv.stride);
        p.set("pad_mode", "SAME");
        p.set("num_output", conv.cout);
        p.set("group", conv.groups);
        p.set("bias_term", true);
        // Copying a Mat shares its data by reference count, so this step duplicates no weights.
        p.blobs.push_back(conv.w);
        p.blobs.push_back(conv.b);
        // Unnamed layers draw on one counter: conv1, clip2, conv3. The predictors get fixed names,
        // because Detect asks for their outputs by name.
        const int id = Add(name.empty() ? "conv" + std::to_string(++m_count) : name, "Convolution", p, input);
        // The predictors go without the clip: box values may be negative and the class value still
        // goes through a sigmoid, so 0..6 would cut off both.
        if (!clip)
            return id;
        cv::dnn::LayerParams relu6;
        relu6.set("min_value", 0.0f);
        relu6.set("max_value", 6.0f);
        return Add("clip" + std::to_string(++m_count), "ReLU6", relu6, id);
    }

private:
    cv::dnn::Net& m_net;
    int m_count = 0;
};

// Used by BuildDnn to name the outputs and by Detect to ask for them, so the two cannot differ;
// ClassName works likewise.
std::string BoxName(int i)
{
    return "box" + std::to_string(i);
}

std::string ClassName(int i)
{
    return "class" + std::to_string(i);
}

std::unique_ptr<cv::dnn::Net> BuildDnn(const FaceDetectorNet::Layers& layers)
{
    auto net = std::make_unique<cv::dnn::Net>();
    net->setInputsNames({"picture"});
    DnnBuilder b(*net);
    int x = b.Convolution(0, layers.first, true);
    // Layer ids that the predictors branch from, indexed by Predictor::input.
    int looked[kPredictors] = {};
    for (size_t i = 0; i < layers.depthwise.size(); ++i) {
        x = b.Convolution(b.Convolution(x, layers.depthwise[i], true), layers.pointwise[i], true);
        if (i + 1 == 11)
            looked[0] = x;
    }
    looked[1] = x;
    for (size_t i = 0; i < layers.extra.size(); ++i) {
        x = b.Convolution(x, layers.extra[i], true);
        // The odd entries are the 3 x 3 layers of stride 2: i = 1, 3, 5, 7 fill slots 2, 3, 4, 5.
        if (i % 2 == 1)
            looked[2 + i / 2] = x;
    }
    for (int i = 0; i < kPredictors; ++i) {
        const Predictor& p = layers.predictors[i];
        b.Convolution(looked[p.input], p.box, false, BoxName(i));
        b.Convolution(looked[p.input], p.cls, false, ClassName(i));
    }
    net->setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net->setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    return net;
}

// The picture as the package gives it to the network: on black at its top left to a square of its
// longer side, scaled to the input as TensorFlow's resizeBilinear without aligned corners or
// half-pixel centres (source = target x in / out), then over 127.5 less 1; planes R, G, B.
cv::Mat Input(const cv::Mat& rgb)
{
    const int side = std::max(rgb.cols, rgb.rows), n = FaceDetectorNet::kInputSide;
    const int sizes[4] = {1, 3, n, n};
    cv::Mat blob(4, sizes, CV_32F);
    float* planes = blob.ptr<float>();
    const float step = float(side) / float(n);
    std::vector<int> x0(static_cast<size_t>(n)), x1(static_cast<size_t>(n));
    std::vector<float> fx(static_cast<size_t>(n));
    // The column positions are the same for every row, so they are worked out once. With a step of
    // 1.5, target column 3 looks at 4.5: columns 4 and 5, half of each. The right neighbour is
    // held at the square's last column.
    for (int x = 0; x < n; ++x) {
        const float s = float(x) * step;
        x0[size_t(x)] = int(std::floor(s));
        x1[size_t(x)] = std::min(x0[size_t(x)] + 1, side - 1);
        fx[size_t(x)] = s - float(x0[size_t(x)]);
    }
    // The padded square is never built: whatever lies outside the picture reads as black, which
    // ends up as 0 / 127.5 - 1 = -1.
    const auto at = [&](int y, int x, int c) -> float {
        return y < rgb.rows && x < rgb.cols ? float(rgb.ptr<unsigned char>(y)[3 * x + c]) : 0.0f;
    };
    for (int y = 0; y < n; ++y) {
        const float s = float(y) * step;
        const int y0 = int(std::floor(s)), y1 = std::min(y0 + 1, side - 1);
        const float fy = s - float(y0);
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < 3; ++c) {
                // Blends along the upper and the lower row first, then between the two. Where the
                // picture ends inside the square, its last pixels blend into the black.
                const float tl = at(y0, x0[size_t(x)], c), tr = at(y0, x1[size_t(x)], c);
                const float bl = at(y1, x0[size_t(x)], c), br = at(y1, x1[size_t(x)], c);
                const float top = tl + (tr - tl) * fx[size_t(x)];
                const float bottom = bl + (br - bl) * fx[size_t(x)];
                const float v = top + (bottom - top) * fy;
                planes[(size_t(c) * n + y) * n + x] = v / 127.5f - 1.0f;
            }
    }
    return blob;
}

struct Candidate {
    int anchor;
    double score;
};

// Intersection over union of two boxes given as y, x, y, x; min and max accept the corners in
// either order. [0, 0, 2, 2] and [0, 1, 2, 3] share 2 of 4 + 4 - 2 = 6, a third.
double Overlap(const float* a, const float* b)
{
    const double ay0 = std::min(a[0], a[2]), ax0 = std::min(a[1], a[3]), ay1 = std::max(a[0], a[2]), ax1 = std::max(a[1], a[3]);
    const double by0 = std::min(b[0], b[2]), bx0 = std::min(b[1], b[3]), by1 = std::max(b[0], b[2]), bx1 = std::max(b[1], b[3]);
    const double areaA = (ay1 - ay0) * (ax1 - ax0), areaB = (by1 - by0) * (bx1 - bx0);
    // A box without area overlaps nothing, and returning here keeps the division below from being
    // 0 / 0.
    if (areaA <= 0 || areaB <= 0)
        return 0.0;
    // Each extent is held at 0 by itself; otherwise boxes apart in both directions would multiply
    // two negative extents into a positive area.
    const double inter = std::max(std::min(ay1, by1) - std::max(ay0, by0), 0.0) * std::max(std::min(ax1, bx1) - std::max(ax0, bx0), 0.0);
    return inter / (areaA + areaB - inter);
}

} // namespace

FaceDetectorNet::FaceDetectorNet(const QString& folder) : m_layers(std::make_unique<Layers>())
{
    const TfjsWeights weights = TfjsWeights::Read(QDir(folder).filePath(QLatin1String(kManifestFile)));
    m_layers->first = ReadConv(weights, "MobilenetV1/Conv2d_0_pointwise", "convolution_bn_offset", 3, 3, 32, 2);
    // Layer i takes channels[i - 1] in and gives channels[i] out; its depthwise half keeps the
    // count and its pointwise half changes it.
    const int channels[14] = {32, 64, 128, 128, 256, 256, 512, 512, 512, 512, 512, 512, 1024, 1024};
    for (int i = 1; i <= 13; ++i) {
        // With the first convolution these four make five halvings: a cell of the 13th output
        // stands for 32 input pixels a side, and one of the 11th, which comes before the last
        // halving, for 16.
        const bool down = i == 2 || i == 4 || i == 6 || i == 12;
        const std::string name = "MobilenetV1/Conv2d_" + std::to_string(i);
        m_layers->depthwise.push_back(ReadDepthwise(weights, name + "_depthwise", channels[i - 1], down ? 2 : 1));
        m_layers->pointwise.push_back(ReadConv(weights, name + "_pointwise", "convolution_bn_offset", 1, channels[i - 1], channels[i], 1));
    }
    // Layers alternate between 1 x 1, which narrows the channels, and 3 x 3 of stride 2, which
    // widens them again: 1024 to 256 to 512, then to 128 to 256, and so on.
    const int extra[9] = {1024, 256, 512, 128, 256, 128, 256, 64, 128};
    for (int i = 0; i < 8; ++i)
        m_layers->extra.push_back(ReadConv(weights, "Prediction/Conv2d_" + std::to_string(i) + "_pointwise", "convolution_bn_offset",
                                           i % 2 ? 3 : 1, extra[i], extra[i + 1], i % 2 ? 2 : 1));
    // These must equal the output channels of the layers that BuildDnn puts in looked:
    // channels[11], channels[13], extra[2], extra[4], extra[6] and extra[8].
    const int inputs[kPredictors] = {512, 1024, 512, 256, 256, 128};
    for (int i = 0; i < kPredictors; ++i) {
        Predictor& p = m_layers->predictors[i];
        p.input = i;
        p.anchors = i == 0 ? 3 : 6;
        const std::string name = "Prediction/BoxPredictor_" + std::to_string(i);
        p.box = ReadConv(weights, name + "/BoxEncodingPredictor", "biases", 1, inputs[i], 4 * p.anchors, 1);
        p.cls = ReadConv(weights, name + "/ClassPredictor", "biases", 1, inputs[i], 3 * p.anchors, 1);
    }
    m_layers->anchors = weights.Get("Output/extra_dim", {1, kAnchors, 4}).values;
}

FaceDetectorNet::~FaceDetectorNet() = default;

std::vector<FaceDetectorBox> FaceDetectorNet::Detect(const cv::Mat& rgb, double minScore) const
{
    std::vector<FaceDetectorBox> found;
    // The type is checked before emptiness, so an empty picture gives an empty list only if its
    // type is CV_8UC3.
    if (rgb.type() != CV_8UC3)
        throw std::invalid_argument("the face detector wants an 8-bit RGB picture");
    if (rgb.empty())
        return found;
    const cv::Mat blob = Input(rgb);
    // Only taking and giving back a network are locked. Building and running are not, so calls can
    // overlap, each with a network of its own.
    std::unique_ptr<cv::dnn::Net> net;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (!m_layers->idle.empty()) {
            net = std::move(m_layers->idle.back());
            m_layers->idle.pop_back();
        }
    }
    if (!net)
        net = BuildDnn(*m_layers);
    std::vector<cv::String> names;
    // Box and class names alternate, which is why predictor i is found at 2 * i and 2 * i + 1 in
    // outs.
    for (int i = 0; i < kPredictors; ++i) {
        names.push_back(BoxName(i));
        names.push_back(ClassName(i));
    }
    std::vector<cv::Mat> outs;
    // If the run throws, net is destroyed on leaving and does not return to the idle list.
    try {
        net->setInput(blob, "picture");
        net->forward(outs, names);
    } catch (const cv::Exception& e) {
        throw std::runtime_error(std::string("the face detector network did not run: ") + e.what());
    }
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_layers->idle.push_back(std::move(net));
    }

    // Box values and scores of every anchor, in the package's order: predictor, then cell (row by
    // row), then the cell's anchors.
    std::vector<float> boxes(size_t(kAnchors) * 4);
    std::vector<double> scores(static_cast<size_t>(kAnchors));
    // Runs on across all the predictors without restarting: it is the row in the anchor table and
    // in boxes and scores.
    int anchor = 0;
    for (int i = 0; i < kPredictors; ++i) {
        const cv::Mat& box = outs[size_t(2 * i)];
        const cv::Mat& cls = outs[size_t(2 * i + 1)];
        // Outputs are channel planes, so channel n of a cell lies at n * plane + cell. For a = 1
        // the box values are channels 4 to 7, and the score is channel 4 of the class output.
        const int h = box.size[2], w = box.size[3], plane = h * w;
        const float* bp = box.ptr<float>();
        const float* cp = cls.ptr<float>();
        for (int cell = 0; cell < plane; ++cell)
            for (int a = 0; a < m_layers->predictors[i].anchors; ++a, ++anchor) {
                // Checked before anything is written, as boxes and scores have room for exactly
                // kAnchors entries.
                if (anchor >= kAnchors)
                    throw std::runtime_error("the face detector network gave more boxes than its anchors");
                const float* prior = m_layers->anchors.data() + size_t(anchor) * 4;
                const double ph = prior[2] - prior[0], pw = prior[3] - prior[1];
                const double cy = prior[0] + ph / 2, cx = prior[1] + pw / 2;
                const double ty = bp[(4 * a + 0) * plane + cell], tx = bp[(4 * a + 1) * plane + cell];
                const double th = bp[(4 * a + 2) * plane + cell], tw = bp[(4 * a + 3) * plane + cell];
                // An anchor from 0.2 to 0.4 has height 0.2 and centre 0.3. With ty = 1 and th = 0
                // the centre moves to 1 / 10 * 0.2 + 0.3 = 0.32 and the half height stays 0.1, so
                // the box runs from 0.22 to 0.42.
                const double halfH = std::exp(th / 5) * ph / 2, halfW = std::exp(tw / 5) * pw / 2;
                const double y = ty / 10 * ph + cy, x = tx / 10 * pw + cx;
                float* out = boxes.data() + size_t(anchor) * 4;
                out[0] = float(y - halfH);
                out[1] = float(x - halfW);
                out[2] = float(y + halfH);
                out[3] = float(x + halfW);
                // The sigmoid takes this one class value by itself, and 0 gives 0.5; the other two
                // class values are not read.
                scores[size_t(anchor)] = 1.0 / (1.0 + std::exp(-double(cp[(3 * a + 1) * plane + cell])));
            }
    }
    if (anchor != kAnchors)
        throw std::runtime_error("the face detector network gave fewer boxes than its anchors");

    // A box is kept when it overlaps no stronger kept box by more than kOverlap of their union.
    std::vector<Candidate> candidates;
    for (int a = 0; a < kAnchors; ++a)
        if (scores[size_t(a)] > minScore)
            candidates.push_back({a, scores[size_t(a)]});
    // The stable sort leaves equal scores in anchor order, so the same outputs always thin to the
    // same boxes.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& l, const Candidate& r) { return l.score > r.score; });
    std::vector<int> kept;
    // Going from the strongest down, a box need only be compared with those already kept; one that
    // was dropped suppresses nothing.
    for (const Candidate& c : candidates) {
        if (int(kept.size()) >= kMostFaces)
            break;
        const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](int k) {
            return Overlap(boxes.data() + size_t(c.anchor) * 4, boxes.data() + size_t(k) * 4) > kOverlap;
        });
        if (!overlaps)
            kept.push_back(c.anchor);
    }
    // Back to the picture: shares of the padded square, clipped to it, as the package does.
    const int longer = std::max(rgb.cols, rgb.rows);
    // Turns shares of the square into shares of the picture; the longer side's factor is 1. In a
    // picture 300 wide and 600 high padX is 2, rounding aside, so a left edge at 0.25 lands at
    // 0.25 * 2 * 300 = 150 pixels.
    const double padX = double(kInputSide) / std::round(rgb.cols * double(kInputSide) / longer);
    const double padY = double(kInputSide) / std::round(rgb.rows * double(kInputSide) / longer);
    for (int k : kept) {
        const float* b = boxes.data() + size_t(k) * 4;
        // The clip is to the square, not to the picture, so a box can still reach past the
        // picture's shorter side.
        const double top = std::max(0.0, double(b[0])) * padY, bottom = std::min(1.0, double(b[2])) * padY;
        const double left = std::max(0.0, double(b[1])) * padX, right = std::min(1.0, double(b[3])) * padX;
        found.push_back({cv::Rect2d(left * rgb.cols, top * rgb.rows, (right - left) * rgb.cols, (bottom - top) * rgb.rows),
                         scores[size_t(k)]});
    }
    return found;
}

// Sorts its own copy of the list, so the caller's order stays as it was. The overlap is a ratio,
// so boxes in pixels serve as well as shares, provided all use the same scale.
std::vector<FaceDetectorBox> FaceDetectorNet::Thin(std::vector<FaceDetectorBox> boxes)
{
    std::stable_sort(boxes.begin(), boxes.end(), [](const FaceDetectorBox& l, const FaceDetectorBox& r) { return l.score > r.score; });
    std::vector<FaceDetectorBox> kept;
    for (const FaceDetectorBox& b : boxes) {
        if (int(kept.size()) >= kMostFaces)
            break;
        // Overlap takes y before x and corners instead of a size, so the rectangle is rewritten in
        // that order.
        const float mine[4] = {float(b.box.y), float(b.box.x), float(b.box.y + b.box.height), float(b.box.x + b.box.width)};
        const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const FaceDetectorBox& k) {
            const float theirs[4] = {float(k.box.y), float(k.box.x), float(k.box.y + k.box.height), float(k.box.x + k.box.width)};
            return Overlap(mine, theirs) > kOverlap;
        });
        if (!overlaps)
            kept.push_back(b);
    }
    return kept;
}

// One instance can serve several threads: Detect is const and takes its networks under m_lock.
std::shared_ptr<const FaceDetectorNet> FaceDetectorNet::Shared(const QString& folder)
{
    return SharedModel<FaceDetectorNet>(folder, QDir(folder).filePath(QLatin1String(kWeightsFile)));
}

QString FaceDetectionModelFolder()
{
    return ShippedModelFolder("ORVANTA_FACE_DETECTION", "face-detection", kDefaultFolder);
}
