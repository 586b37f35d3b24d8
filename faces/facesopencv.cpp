// The OpenCV face back end: capture, per-face records, verification and template search.
#include "faces/facesopencv.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Rounds to steps of 1/scale, halves away from zero: 0.12346 with scale 10000 gives 0.1235, and
// 0.04167 with scale 1000 gives 0.042.
double RoundTo(double value, double scale)
{
    return std::round(value * scale) / scale;
}

// The engine's 2 and 1 become 1 and 0; every other value, 0 included, ends as -1.
int EyeStateOf(int engineState)
{
    if (engineState == 2)
        return 1;
    if (engineState == 1)
        return 0;
    return -1;
}

} // namespace

// Both texts go in through one arg call, so a %1 inside the engine's own message is left as it
// stands. Characters outside Latin-1 are lost in the conversion.
FacesOpenCV::error::error(const QString& failed, const QString& detail)
    : m_text(QStringLiteral("Faces Error: %1\n\n%2").arg(failed, detail).toLatin1().toStdString())
{
}

// A component already set in the public member is used as it is; otherwise it is made here and
// kept for later calls. When creation gives null the member stays null, so the next call tries
// again.
FaceEngineCapturer& FacesOpenCV::Capturer()
{
    if (!capturer)
        capturer = CreateCapturer();
    if (!capturer)
        throw error(QStringLiteral("Failed to create capturer"), QString());
    return *capturer;
}

// Gives the shared pointer rather than a plain reference, because a template index keeps its own
// share of the recognizer.
const std::shared_ptr<FaceEngineRecognizer>& FacesOpenCV::Recognizer()
{
    if (!recognizer)
        recognizer = CreateRecognizer();
    if (!recognizer)
        throw error(QStringLiteral("Failed to create recognizer"), QString());
    return recognizer;
}

FaceEngineAttributesEstimator& FacesOpenCV::AttributesEstimator()
{
    if (!attributesEstimator)
        attributesEstimator = CreateFaceAttributesEstimator();
    if (!attributesEstimator)
        throw error(QStringLiteral("Failed to create face attributes estimator"), QString());
    return *attributesEstimator;
}

std::vector<FaceEngineSample> FacesOpenCV::Capture(const QImage& image, const FaceSizeLimit& limit)
{
    // Obtained before the try: the error thrown by Capturer is itself a std::exception, and the
    // handler below would wrap it a second time as a capture failure.
    FaceEngineCapturer& engine = Capturer();
    try {
        // Set before each capture, since the capturer is kept between calls and the limit depends
        // on this image's width.
        engine.setParameter("min_size", double(limit.MinimumPixels(image.width())));
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        if (!image.isNull()) {
            // One known 32-bit format lets each row be read as QRgb whatever the source format
            // was. The output has three bytes per pixel and no padding between rows. A null image
            // skips this and reaches the engine as an empty buffer of size 0 x 0.
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            width = argb.width();
            height = argb.height();
            rgb.resize(size_t(width) * size_t(height) * 3);
            unsigned char* out = rgb.data();
            for (int y = 0; y < height; ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
                for (int x = 0; x < width; ++x) {
                    *out++ = static_cast<unsigned char>(qRed(row[x]));
                    *out++ = static_cast<unsigned char>(qGreen(row[x]));
                    *out++ = static_cast<unsigned char>(qBlue(row[x]));
                }
            }
        }
        return engine.capture(rgb.data(), width, height);
    } catch (const std::exception& e) {
        throw error(QStringLiteral("Failed to capture"), QString::fromLocal8Bit(e.what()));
    }
}

QList<QRect> FacesOpenCV::detectFaceRects(const QImage& image, const FaceSizeLimit& limit)
{
    QList<QRect> rects;
    for (const FaceEngineSample& sample : Capture(image, limit))
        rects << sample.rect;
    return rects;
}

QRect FacesOpenCV::detectFace(const QImage& image, const FaceSizeLimit& limit)
{
    QList<QRect> rects = detectFaceRects(image, limit);
    if (rects.isEmpty())
        return QRect();
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return qint64(a.width()) * a.height() < qint64(b.width()) * b.height();
    });
    return rects.first();
}

QList<ImageFace> FacesOpenCV::detectFaces(const QImage& image, const FaceSizeLimit& limit)
{
    QList<ImageFace> faces;
    if (image.isNull())
        return faces;
    std::vector<FaceEngineSample> samples = Capture(image, limit);
    // Largest face first, which is the order of the returned records. The area is computed in 64
    // bits, so large boxes can't overflow int.
    std::sort(samples.begin(), samples.end(), [](const FaceEngineSample& a, const FaceEngineSample& b) {
        return qint64(a.rect.width()) * a.rect.height() > qint64(b.rect.width()) * b.rect.height();
    });
    const double W = image.width(), H = image.height();
    for (const FaceEngineSample& sample : samples) {
        // The try is inside the loop so that one face's failure costs only that face. It also
        // takes in the errors of Recognizer and AttributesEstimator, whereas a failed Capture
        // above still reaches the caller.
        try {
            const std::shared_ptr<FaceEngineRecognizer>& engine = Recognizer();
            const FaceEngineTemplate made = engine->processing(sample);
            FaceEngineEyeState left, right;
            AttributesEstimator().estimateEyesOpenness(sample, left, right);
            const QRect& r = sample.rect;
            ImageFace face;
            face.templateType = kTemplateType;
            face.templateValue = engine->saveTemplate(made);
            // Centre and size are shares of the image, independent of its resolution: a box at x
            // 100, 50 wide, in an image 1000 wide gives captureX 0.125 and captureWidth 0.05. The
            // null check above keeps W and H from being zero.
            face.captureX = RoundTo((r.x() + r.width() * 0.5) / W, 10000);
            face.captureY = RoundTo((r.y() + r.height() * 0.5) / H, 10000);
            face.captureWidth = RoundTo(r.width() / W, 10000);
            face.captureHeight = RoundTo(r.height() / H, 10000);
            // The landmark centre is the integer half, half a pixel left of (above) the capture
            // centre for an odd size.
            const int cx = r.x() + r.width() / 2, cy = r.y() + r.height() / 2;
            for (int k = 0; k < FaceEngineSample::PointCount; ++k) {
                const QPointF& p = sample.points[size_t(k)];
                // Landmarks are stored as x, y pairs, offset from the box centre and scaled by the
                // whole image, not by the box: a point at x 115 with cx 125 and W 1000 gives
                // -0.01.
                face.landmarks[size_t(2 * k)] = RoundTo((p.x() - cx) / W, 10000);
                face.landmarks[size_t(2 * k + 1)] = RoundTo((p.y() - cy) / H, 10000);
            }
            // Angles are kept as shares of a full turn: 15 degrees is stored as 0.042, so one step
            // is 0.36 degrees.
            face.pitch = RoundTo(sample.pitch / 360.0, 1000);
            face.yaw = RoundTo(sample.yaw / 360.0, 1000);
            face.roll = RoundTo(sample.roll / 360.0, 1000);
            face.leftEye = {EyeStateOf(left.state), RoundTo(left.score, 10000)};
            face.rightEye = {EyeStateOf(right.state), RoundTo(right.score, 10000)};
            faces << face;
        } catch (const std::exception&) {
            // The face is left out; the others still count.
        }
    }
    return faces;
}

double FacesOpenCV::verify(const QByteArray& templateA, const QByteArray& templateB)
{
    const std::shared_ptr<FaceEngineRecognizer>& engine = Recognizer();
    try {
        return engine->verifyMatch(engine->loadTemplate(templateA), engine->loadTemplate(templateB));
    } catch (const std::exception& e) {
        throw error(QStringLiteral("Failed to verify"), QString::fromLocal8Bit(e.what()));
    }
}

QSharedPointer<Faces::TemplateIndex> FacesOpenCV::createTemplateIndex()
{
    const std::shared_ptr<FaceEngineRecognizer>& engine = Recognizer();
    try {
        return QSharedPointer<Faces::TemplateIndex>(new TemplateIndexImpl(engine));
    } catch (const std::exception& e) {
        throw error(QStringLiteral("Failed to create template index"), QString::fromLocal8Bit(e.what()));
    }
}

bool FacesOpenCV::TemplateIndexImpl::add(const QVariant& label, const QByteArray& faceTemplate)
{
    // The search index is built from m_templates, so one built earlier would not know the new
    // template; the next search builds it again.
    m_searchIndex.reset();
    try {
        // Loaded before anything is stored: a template the engine refuses leaves both vectors as
        // they were and gives false.
        FaceEngineTemplate loaded = m_recognizer->loadTemplate(faceTemplate);
        m_templates.push_back(std::move(loaded));
        try {
            m_labels.push_back(label);
        } catch (...) {
            // Labels and templates are parallel vectors, and search uses a template's position to
            // find its label. Taking the template back keeps them the same length when the label
            // can't be stored.
            m_templates.pop_back();
            throw;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Rank counts from zero: 0 asks for the best match, 2 for the third best.
FaceSearchResult FacesOpenCV::search(TemplateIndex* index, const QByteArray& queryTemplate, std::uint32_t rank)
{
    const std::shared_ptr<FaceEngineRecognizer>& engine = Recognizer();
    // A null index fails the cast as well and ends in the same error.
    auto* impl = dynamic_cast<TemplateIndexImpl*>(index);
    if (!impl)
        throw error(QStringLiteral("Failed to search"), QStringLiteral("the index was made by another engine"));
    // With five templates rank 4 is the last that can be answered; rank 5, or any rank on an empty
    // index, gives a default result instead of an error.
    if (rank >= impl->m_labels.size())
        return FaceSearchResult();
    try {
        const FaceEngineTemplate query = engine->loadTemplate(queryTemplate);
        // Built on demand, so adding many templates in a row costs one build at the first search,
        // and later searches reuse it.
        if (!impl->m_searchIndex)
            impl->m_searchIndex = engine->createIndex(impl->m_templates);
        std::vector<FaceEngineSearchHit> hits = engine->search(*impl->m_searchIndex, query, size_t(rank) + 1);
        // A negative position refers to no template and must not reach the label lookup.
        const auto negative = std::find_if(hits.begin(), hits.end(), [](const FaceEngineSearchHit& h) { return h.position < 0; });
        hits.erase(negative, hits.end());
        std::sort(hits.begin(), hits.end(), [](const FaceEngineSearchHit& a, const FaceEngineSearchHit& b) {
            return a.score > b.score;
        });
        // Checked again because fewer hits than asked for may remain once the negative ones are
        // gone.
        if (hits.size() <= rank)
            return FaceSearchResult();
        const FaceEngineSearchHit& hit = hits[rank];
        FaceSearchResult result;
        // The hit's position is that of the template in m_templates, hence of its label. A
        // position out of range makes at throw, which is reported below as a failed search.
        result.label = impl->m_labels.at(size_t(hit.position));
        result.score = hit.score;
        return result;
    } catch (const std::exception& e) {
        throw error(QStringLiteral("Failed to search"), QString::fromLocal8Bit(e.what()));
    }
}
