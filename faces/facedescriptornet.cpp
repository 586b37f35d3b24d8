// The face descriptor network's layers as the package's own FaceRecognitionNet runs them: the chip
// less the mean colour, over 255; a 7 x 7 convolution of stride 2 and a 3 x 3 max pool of stride 2;
// residual blocks of two 3 x 3 convolutions (each followed by a per-channel scale and shift, the
// second without ReLU) whose input is added back, and down blocks whose first convolution has
// stride 2 and no padding and whose shortcut is a 2 x 2 average pool, zero channels added where
// the block doubles them and the convolution's output padded by a zero row and column where it
// came out smaller; then the mean over the picture and a 256 x 128 matrix.
#include "faces/facedescriptornet.h"

#include "core/programlayout.h"

#include "faces/serialblas.h"
#include "faces/sharedmodel.h"
#include "faces/tfjsweights.h"

#include <QDir>
#include <QFileInfo>

#include <cblas.h>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

// Loads a fixed residual network from its weights and turns one face chip into 128 values by
// either of two passes. The constructor reads the convolutions through ReadConv into Layers, of
// which only the idle list changes afterwards, under m_dnnLock. Describe either borrows an OpenCV
// network from that list, building one with BuildDnn when it is empty, or walks the same Conv and
// Block records with Convolve, MaxPool3 and Run while it holds the BLAS lock. A change to a
// layer's arithmetic has to be made for both passes, or their descriptors drift apart.
const char FaceDescriptorNet::kManifestFile[] = "face_recognition_model-weights_manifest.json";
const char FaceDescriptorNet::kWeightsFile[] = "face_recognition_model.bin";

namespace {

const char kDefaultFolder[] = "/usr/local/share/orvanta/face-recognition";
const float kMeanRgb[3] = {122.782f, 117.001f, 104.298f};

// A convolution with its scale layer folded in: out = conv(x, w x s) + (bias x s + shift).
struct Conv {
    int k = 0, stride = 1, cin = 0, cout = 0;
    // True pads (k - 1) / 2 zeros on each edge, which keeps the side at stride 1; false pads
    // nothing, as in the first convolution and in those that halve the picture.
    bool same = true;
    // k * k * cin rows (the filter's height, width, input channel) of cout values.
    std::vector<float> w;
    std::vector<float> b;
};

// Run and BuildDnn rely on first taking the block's input channels to its output channels, and on
// second keeping that count with stride 1 and padding.
struct Block {
    bool down = false;
    Conv first, second;
};

// A picture of channels, NHWC: the channels of a pixel side by side.
struct Tensor {
    int h = 0, w = 0, c = 0;
    std::vector<float> v;
    // With w = 35 and c = 32, pixel (1, 2) starts at 37 * 32 = 1184. No bounds are checked here,
    // so callers must keep y and x inside the picture.
    float* at(int y, int x) { return v.data() + (size_t(y) * w + x) * c; }
    const float* at(int y, int x) const { return v.data() + (size_t(y) * w + x) * c; }
};

// Folding works because (x * w + b) * s + t equals x * (w * s) + (b * s + t): with w = 2, b = 1, s
// = 3, t = 4 and x = 5 both give 37. Neither pass then has a scale layer to run.
Conv ReadConv(const TfjsWeights& weights, const std::string& prefix, int k, int cin, int cout, int stride, bool same)
{
    Conv conv;
    conv.k = k;
    conv.stride = stride;
    conv.cin = cin;
    conv.cout = cout;
    conv.same = same;
    const TfjsWeight& filters = weights.Get(prefix + "/conv/filters", {k, k, cin, cout});
    const TfjsWeight& bias = weights.Get(prefix + "/conv/bias", {cout});
    const TfjsWeight& scale = weights.Get(prefix + "/scale/weights", {cout});
    const TfjsWeight& shift = weights.Get(prefix + "/scale/biases", {cout});
    conv.w = filters.values;
    // The output channel is the last, fastest index of the filters, so i % cout names the channel
    // whose scale applies: with 32 outputs, index 33 belongs to channel 1.
    for (size_t i = 0; i < conv.w.size(); ++i)
        conv.w[i] *= scale.values[i % size_t(cout)];
    conv.b.resize(size_t(cout));
    for (int o = 0; o < cout; ++o)
        conv.b[size_t(o)] = bias.values[size_t(o)] * scale.values[size_t(o)] + shift.values[size_t(o)];
    return conv;
}

// Lays the input patch under each output pixel out as one row (im2col), so that the whole
// convolution becomes a single matrix product: for the first layer, 5184 x 147 by 147 x 32. It
// calls BLAS, so the caller must hold SerialBlasLock, as Describe does.
Tensor Convolve(const Tensor& in, const Conv& conv, bool relu)
{
    const int pad = conv.same ? (conv.k - 1) / 2 : 0;
    Tensor out;
    // Integer division drops a last step that does not fit: 150 with k = 7, stride 2 and no
    // padding gives 143 / 2 + 1 = 72, while 35 with k = 3, stride 1 and padding 1 stays 35.
    out.h = (in.h + 2 * pad - conv.k) / conv.stride + 1;
    out.w = (in.w + 2 * pad - conv.k) / conv.stride + 1;
    out.c = conv.cout;
    const int depth = conv.k * conv.k * in.c;
    const int pixels = out.h * out.w;
    // Starts as zeros because the loops below skip the parts of a patch that lie outside the
    // picture; what they leave is the zero padding.
    std::vector<float> columns(size_t(pixels) * size_t(depth), 0.0f);
    for (int oy = 0; oy < out.h; ++oy)
        for (int ox = 0; ox < out.w; ++ox) {
            float* row = columns.data() + (size_t(oy) * out.w + ox) * depth;
            for (int ky = 0; ky < conv.k; ++ky) {
                const int iy = oy * conv.stride + ky - pad;
                if (iy < 0 || iy >= in.h)
                    continue;
                for (int kx = 0; kx < conv.k; ++kx) {
                    const int ix = ox * conv.stride + kx - pad;
                    if (ix < 0 || ix >= in.w)
                        continue;
                    // The order filter row, filter column, input channel has to match the rows of
                    // conv.w, or the product pairs inputs with the wrong weights.
                    std::copy_n(in.at(iy, ix), in.c, row + (ky * conv.k + kx) * in.c);
                }
            }
        }
    out.v.resize(size_t(pixels) * size_t(out.c));
    // Each pixel starts out as the biases; the product below is told to add to them (its last
    // factor is 1) and not to overwrite them.
    for (int p = 0; p < pixels; ++p)
        std::copy(conv.b.begin(), conv.b.end(), out.v.begin() + size_t(p) * out.c);
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, pixels, out.c, depth, 1.0f, columns.data(), depth, conv.w.data(),
                out.c, 1.0f, out.v.data(), out.c);
    if (relu)
        for (float& v : out.v)
            v = std::max(v, 0.0f);
    return out;
}

// A window that does not fit whole is dropped: 72 gives 69 / 2 + 1 = 35, and row and column 71 are
// never read.
Tensor MaxPool3(const Tensor& in)
{
    Tensor out;
    out.h = (in.h - 3) / 2 + 1;
    out.w = (in.w - 3) / 2 + 1;
    out.c = in.c;
    // Minus infinity lets the first value of a window win whatever its sign.
    out.v.assign(size_t(out.h) * out.w * out.c, -std::numeric_limits<float>::infinity());
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            float* o = out.at(y, x);
            for (int ky = 0; ky < 3; ++ky)
                for (int kx = 0; kx < 3; ++kx) {
                    const float* i = in.at(2 * y + ky, 2 * x + kx);
                    for (int c = 0; c < in.c; ++c)
                        o[c] = std::max(o[c], i[c]);
                }
        }
    return out;
}

// The last ReLU comes after the sum, which is why second runs without one: the block can then
// lower its input as well as raise it.
Tensor Run(const Tensor& in, const Block& block)
{
    Tensor out = Convolve(Convolve(in, block.first, true), block.second, false);
    if (!block.down) {
        // Adding value by value needs equal shapes; the constructor gives such blocks stride 1,
        // padding and an unchanged channel count.
        for (size_t i = 0; i < out.v.size(); ++i)
            out.v[i] = std::max(out.v[i] + in.v[i], 0.0f);
        return out;
    }
    // The shortcut: a 2 x 2 average pool, its channels followed by zero ones; the block's own
    // output is padded by zeros at the bottom and right where it came out smaller.
    const int h = (in.h - 2) / 2 + 1, w = (in.w - 2) / 2 + 1;
    // In the four down blocks, side 35 becomes 17 by pool and by convolution, 17 becomes 8 by
    // both, 8 becomes 4 against 3, and 4 becomes 2 against 1. So only the last two get the padded
    // row and column.
    Tensor sum;
    sum.h = h;
    sum.w = w;
    sum.c = out.c;
    sum.v.assign(size_t(h) * w * sum.c, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* s = sum.at(y, x);
            if (y < out.h && x < out.w)
                std::copy_n(out.at(y, x), out.c, s);
            // h and w count whole windows, so 2 * y + 1 and 2 * x + 1 stay inside the input; an
            // odd side's last row and column are left out (row 34 of 35).
            const float *a = in.at(2 * y, 2 * x), *b = in.at(2 * y, 2 * x + 1), *c = in.at(2 * y + 1, 2 * x),
                        *d = in.at(2 * y + 1, 2 * x + 1);
            // Only the first in.c channels receive the shortcut; any channels beyond them keep the
            // block's own output alone.
            for (int k = 0; k < in.c; ++k)
                s[k] += (a[k] + b[k] + c[k] + d[k]) / 4.0f;
            for (int k = 0; k < sum.c; ++k)
                s[k] = std::max(s[k], 0.0f);
        }
    return sum;
}

} // namespace

// Stands between the two unnamed namespaces because it holds Conv and Block from above, while
// BuildDnn below reads its members. Apart from idle, nothing in it changes after the constructor,
// so both passes read it without a lock.
struct FaceDescriptorNet::Layers {
    Conv first;
    std::vector<Block> blocks;
    // 256 rows of kValues.
    std::vector<float> fc;
    // OpenCV's networks not in use; a network runs one chip at a time.
    std::vector<std::unique_ptr<cv::dnn::Net>> idle;
};

namespace {

// The loops walk OpenCV's order (output, input, height, width) and the index picks from the stored
// order (height, width, input, output). With k = 3, cin = 32 and cout = 64, the value for o = 5, i
// = 2, y = 1, x = 0 comes from ((1 * 3 + 0) * 32 + 2) * 64 + 5 = 6277.
cv::Mat WeightsNchw(const Conv& conv)
{
    const int sizes[4] = {conv.cout, conv.cin, conv.k, conv.k};
    cv::Mat blob(4, sizes, CV_32F);
    float* p = blob.ptr<float>();
    for (int o = 0; o < conv.cout; ++o)
        for (int i = 0; i < conv.cin; ++i)
            for (int y = 0; y < conv.k; ++y)
                for (int x = 0; x < conv.k; ++x)
                    *p++ = conv.w[((size_t(y) * conv.k + x) * conv.cin + i) * conv.cout + o];
    return blob;
}

// Appends layers to a network it only refers to, so that network must outlive it. Its methods
// return the id of the last layer they added, to be passed on as an input of the next; id 0 is the
// network's own input.
class DnnBuilder {
public:
    explicit DnnBuilder(cv::dnn::Net& net) : m_net(net) {}

    int Add(const std::string& type, cv::dnn::LayerParams params, std::initializer_list<int> inputs)
    {
        // One running number serves all types and keeps the names unique: Convolution1, ReLU2,
        // Pooling3.
        params.name = type + std::to_string(++m_count);
        params.type = type;
        const int id = m_net.addLayer(params.name, type, params);
        int slot = 0;
        for (int input : inputs)
            m_net.connect(input, 0, id, slot++);
        return id;
    }
    int Convolution(int input, const Conv& conv, bool relu)
    {
        cv::dnn::LayerParams p;
        p.set("kernel_size", conv.k);
        p.set("stride", conv.stride);
        p.set("pad", conv.same ? (conv.k - 1) / 2 : 0);
        p.set("num_output", conv.cout);
        p.set("bias_term", true);
        p.blobs.push_back(WeightsNchw(conv));
        // The Mat at first only points at conv.b; the clone gives the layer its own copy, so
        // nothing is written through the const_cast.
        p.blobs.push_back(cv::Mat(1, conv.cout, CV_32F, const_cast<float*>(conv.b.data())).clone());
        const int id = Add("Convolution", p, {input});
        return relu ? Add("ReLU", cv::dnn::LayerParams(), {id}) : id;
    }
    int Pool(int input, const char* kind, int size)
    {
        cv::dnn::LayerParams p;
        p.set("pool", kind);
        p.set("kernel_size", size);
        p.set("stride", 2);
        p.set("pad", 0);
        // Rounding down matches MaxPool3 and Run. Rounding up would make 36 of 72 in the max pool
        // and 18 of 35 in the average pool, and the shortcut would no longer fit the block's
        // output.
        p.set("ceil_mode", false);
        return Add("Pooling", p, {input});
    }
    // Zeros after the channels (NCHW: dimension 1) or below and right of the picture.
    int Pad(int input, int channels, int bottom, int right)
    {
        cv::dnn::LayerParams p;
        // A pair (before, after) for each of the four dimensions, with the "before" entries left
        // at 0: the data keeps its place and the zeros follow it.
        const int paddings[8] = {0, 0, 0, channels, 0, bottom, 0, right};
        p.set("paddings", cv::dnn::DictValue::arrayInt(paddings, 8));
        p.set("type", "constant");
        p.set("value", 0);
        return Add("Padding", p, {input});
    }
    int Sum(int a, int b)
    {
        cv::dnn::LayerParams p;
        p.set("operation", "sum");
        const int id = Add("Eltwise", p, {a, b});
        return Add("ReLU", cv::dnn::LayerParams(), {id});
    }

private:
    cv::dnn::Net& m_net;
    int m_count = 0;
};

// Run can read sizes off its tensors, but here no picture has passed yet, so side and channels are
// followed by hand through the blocks.
std::unique_ptr<cv::dnn::Net> BuildDnn(const FaceDescriptorNet::Layers& layers)
{
    auto net = std::make_unique<cv::dnn::Net>();
    net->setInputsNames({"chip"});
    DnnBuilder b(*net);
    int x = b.Pool(b.Convolution(0, layers.first, true), "max", 3);
    // Picture sizes as they go, for the down blocks' padding.
    int side = (FaceDescriptorNet::kChipSide - 7) / 2 + 1;
    side = (side - 3) / 2 + 1;
    int channels = layers.first.cout;
    for (const Block& block : layers.blocks) {
        int y = b.Convolution(b.Convolution(x, block.first, true), block.second, false);
        if (!block.down) {
            x = b.Sum(y, x);
            continue;
        }
        // The same formulas as in Convolve and Run. They must agree with what OpenCV's layers put
        // out, or the sum gets inputs of two shapes.
        const int pooledSide = (side - 2) / 2 + 1, convSide = (side - 3) / 2 + 1;
        int shortcut = b.Pool(x, "ave", 2);
        // conv256_down_out halves the picture but keeps 256 channels, so its shortcut needs none
        // added.
        if (block.second.cout != channels)
            shortcut = b.Pad(shortcut, block.second.cout - channels, 0, 0);
        if (convSide != pooledSide)
            y = b.Pad(y, 0, pooledSide - convSide, pooledSide - convSide);
        x = b.Sum(y, shortcut);
        side = pooledSide;
        channels = block.second.cout;
    }
    cv::dnn::LayerParams mean;
    mean.set("pool", "ave");
    mean.set("global_pooling", true);
    x = b.Add("Pooling", mean, {x});
    cv::dnn::LayerParams fc;
    fc.set("num_output", FaceDescriptorNet::kValues);
    fc.set("bias_term", false);
    cv::Mat weights(FaceDescriptorNet::kValues, channels, CV_32F);
    // fc is stored with a row per input channel, while InnerProduct takes a row per output value,
    // hence the transposing.
    for (int o = 0; o < FaceDescriptorNet::kValues; ++o)
        for (int i = 0; i < channels; ++i)
            weights.at<float>(o, i) = layers.fc[size_t(i) * FaceDescriptorNet::kValues + o];
    fc.blobs.push_back(weights);
    b.Add("InnerProduct", fc, {x});
    net->setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net->setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    return net;
}

} // namespace

FaceDescriptorNet::FaceDescriptorNet(const QString& folder) : m_layers(std::make_unique<Layers>())
{
    const TfjsWeights weights = TfjsWeights::Read(QDir(folder).filePath(QLatin1String(kManifestFile)));
    m_layers->first = ReadConv(weights, "conv32_down", 7, 3, 32, 2, false);
    const struct {
        const char* name;
        int channels;
        bool down;
    } blocks[] = {{"conv32_1", 32, false},  {"conv32_2", 32, false},  {"conv32_3", 32, false},
                  {"conv64_down", 64, true}, {"conv64_1", 64, false},  {"conv64_2", 64, false},
                  {"conv64_3", 64, false},   {"conv128_down", 128, true}, {"conv128_1", 128, false},
                  {"conv128_2", 128, false}, {"conv256_down", 256, true}, {"conv256_1", 256, false},
                  {"conv256_2", 256, false}, {"conv256_down_out", 256, true}};
    // Carries one block's output count over as the next one's input count, so the table's order is
    // the order of the network.
    int channels = 32;
    for (const auto& b : blocks) {
        Block block;
        block.down = b.down;
        const std::string name = b.name;
        block.first = ReadConv(weights, name + "/conv1", 3, channels, b.channels, b.down ? 2 : 1, !b.down);
        block.second = ReadConv(weights, name + "/conv2", 3, b.channels, b.channels, 1, true);
        m_layers->blocks.push_back(std::move(block));
        channels = b.channels;
    }
    m_layers->fc = weights.Get("fc", {channels, kValues}).values;
    // The weights needed have been fetched by name at this point, so the count catches surplus
    // ones: 4 for the first convolution, 14 blocks of 8, and fc make 117.
    if (weights.size() != 4 + m_layers->blocks.size() * 8 + 1)
        throw std::runtime_error("the weights manifest in " + folder.toStdString() + " holds weights of another network");
}

// Defined here because the unique_ptr member needs Layers to be a complete type to delete it.
FaceDescriptorNet::~FaceDescriptorNet() = default;

std::vector<float> FaceDescriptorNet::Describe(const cv::Mat& rgbChip, Pass pass) const
{
    if (rgbChip.rows != kChipSide || rgbChip.cols != kChipSide || rgbChip.type() != CV_8UC3)
        throw std::invalid_argument("the face descriptor wants a 150 x 150 RGB face chip");
    if (pass == Pass::OpenCvDnn) {
        const int sizes[4] = {1, 3, kChipSide, kChipSide};
        cv::Mat blob(4, sizes, CV_32F);
        // Interleaved pixels become one plane per colour: green at (0, 0) goes to index 150 * 150
        // = 22500. A red value of 255 becomes (255 - 122.782) / 255, about 0.519.
        float* planes = blob.ptr<float>();
        for (int y = 0; y < kChipSide; ++y) {
            const auto* row = rgbChip.ptr<unsigned char>(y);
            for (int x = 0; x < kChipSide; ++x)
                for (int c = 0; c < 3; ++c)
                    planes[(size_t(c) * kChipSide + y) * kChipSide + x] = (float(row[3 * x + c]) - kMeanRgb[c]) / 255.0f;
        }
        // The lock covers only taking a network and giving it back; building and running happen
        // outside it. The idle list so grows to the largest number of calls that ran at once, and
        // is not trimmed.
        std::unique_ptr<cv::dnn::Net> net;
        {
            const std::lock_guard<std::mutex> guard(m_dnnLock);
            if (!m_layers->idle.empty()) {
                net = std::move(m_layers->idle.back());
                m_layers->idle.pop_back();
            }
        }
        if (!net)
            net = BuildDnn(*m_layers);
        std::vector<float> values;
        // When the run throws, net is not given back and is destroyed on leaving, so a network
        // that stopped halfway is not used again.
        try {
            net->setInput(blob, "chip");
            const cv::Mat out = net->forward();
            // Copied out while this call still owns the network, since a Mat can refer to memory
            // that the next run overwrites.
            values.assign(out.ptr<float>(), out.ptr<float>() + kValues);
        } catch (const cv::Exception& e) {
            throw std::runtime_error(std::string("the face descriptor network did not run: ") + e.what());
        }
        const std::lock_guard<std::mutex> guard(m_dnnLock);
        m_layers->idle.push_back(std::move(net));
        return values;
    }
    // The own pass runs one at a time in the process, and never beside another BLAS caller of the faces
    // (FaceDescriptorNetTest and FaceLandmarksTest saw products spoilt so).
    const std::lock_guard<std::mutex> guard(SerialBlasLock());
    Tensor x;
    x.h = x.w = kChipSide;
    x.c = 3;
    x.v.resize(size_t(kChipSide) * kChipSide * 3);
    for (int y = 0; y < kChipSide; ++y) {
        const auto* row = rgbChip.ptr<unsigned char>(y);
        for (int i = 0; i < kChipSide * 3; ++i)
            x.v[size_t(y) * kChipSide * 3 + i] = (float(row[i]) - kMeanRgb[i % 3]) / 255.0f;
    }
    // Turns 150 x 150 x 3 into 35 x 35 x 32; the blocks then bring it down to 2 x 2 x 256, so the
    // mean below is over four pixels.
    x = MaxPool3(Convolve(x, m_layers->first, true));
    for (const Block& block : m_layers->blocks)
        x = Run(x, block);
    std::vector<float> mean(size_t(x.c), 0.0f);
    for (int p = 0; p < x.h * x.w; ++p)
        for (int c = 0; c < x.c; ++c)
            mean[size_t(c)] += x.v[size_t(p) * x.c + c];
    for (float& m : mean)
        m /= float(x.h * x.w);
    std::vector<float> descriptor(size_t(kValues), 0.0f);
    // Transposed, because fc has a row per channel: 256 means go in and 128 values come out.
    cblas_sgemv(CblasRowMajor, CblasTrans, x.c, kValues, 1.0f, m_layers->fc.data(), kValues, mean.data(), 1, 0.0f,
                descriptor.data(), 1);
    return descriptor;
}

// One instance can serve several threads, as Describe is const and the list it changes is guarded
// by m_dnnLock.
std::shared_ptr<const FaceDescriptorNet> FaceDescriptorNet::Shared(const QString& folder)
{
    return SharedModel<FaceDescriptorNet>(folder, QDir(folder).filePath(QLatin1String(kWeightsFile)));
}

QString FaceRecognitionModelFolder()
{
    return ShippedModelFolder("ORVANTA_FACE_RECOGNITION", "face-recognition", kDefaultFolder);
}
