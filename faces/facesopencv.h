// FacesOpenCV: the face service on the OpenCV engine. It turns a QImage into the engine's packed
// RGB picture, lets the capturer find the faces, makes each face's template, eye estimate,
// landmarks and head angles, and gives them as image-relative ImageFace records.
#pragma once

#include "faces/faceengine.h"
#include "faces/faces.h"

#include <QString>
#include <exception>
#include <memory>
#include <string>
#include <vector>

class FacesOpenCV final : public Faces {
public:
    // The engine's template format ("OCV3": the descriptor network's values). Those of earlier
    // builds ("OCV1" 1329813041 and "OCV2" 1329813042, texture histograms) are another engine's
    // and are detected again; a template of any other type is never read as ours.
    static constexpr int kTemplateType = 1329813043;

    // "Faces Error: %1\n\n%2" with what failed and the engine's own text, in Latin-1.
    class error : public std::exception {
    public:
        error(const QString& failed, const QString& detail);
        const char* what() const noexcept override { return m_text.c_str(); }

    private:
        std::string m_text;
    };

    class TemplateIndexImpl final : public Faces::TemplateIndex {
    public:
        explicit TemplateIndexImpl(const std::shared_ptr<FaceEngineRecognizer>& recognizer) : m_recognizer(recognizer) {}
        bool add(const QVariant& label, const QByteArray& faceTemplate) override;
        int size() const { return int(m_labels.size()); }

    private:
        friend class FacesOpenCV;
        std::shared_ptr<FaceEngineRecognizer> m_recognizer;
        std::vector<QVariant> m_labels;
        std::vector<FaceEngineTemplate> m_templates;
        // Built by the first search after a change.
        std::shared_ptr<FaceEngineRecognizer::Index> m_searchIndex;
    };

    QString engineName() const override { return QStringLiteral("OpenCV"); }
    int templateType() const override { return kTemplateType; }
    QRect detectFace(const QImage& image, const FaceSizeLimit& limit) override;
    QList<QRect> detectFaceRects(const QImage& image, const FaceSizeLimit& limit) override;
    QList<ImageFace> detectFaces(const QImage& image, const FaceSizeLimit& limit) override;
    double verify(const QByteArray& templateA, const QByteArray& templateB) override;
    QSharedPointer<TemplateIndex> createTemplateIndex() override;
    FaceSearchResult search(TemplateIndex* index, const QByteArray& queryTemplate, std::uint32_t rank) override;

    // The components, null until obtained (by the service access or on first need).
    std::shared_ptr<FaceEngineCapturer> capturer;
    std::shared_ptr<FaceEngineRecognizer> recognizer;
    std::shared_ptr<FaceEngineAttributesEstimator> attributesEstimator;

private:
    FaceEngineCapturer& Capturer();
    const std::shared_ptr<FaceEngineRecognizer>& Recognizer();
    FaceEngineAttributesEstimator& AttributesEstimator();
    std::vector<FaceEngineSample> Capture(const QImage& image, const FaceSizeLimit& limit);
};
