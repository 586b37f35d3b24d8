// Faces: the one abstraction of a face recognition engine. Everything that finds, describes or
// compares faces talks to a Faces object; templates are opaque bytes that only the engine that
// wrote them (its templateType) reads.
#pragma once

#include "model/imagesrecord.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSharedPointer>
#include <QVariant>
#include <cstdint>

// How small a face may be and still be found.
struct FaceSizeLimit {
    // 0: value is the smallest size in pixels; 1: a fraction of the image width; else 50 pixels.
    std::int32_t mode = 2;
    double value = 0.0;

    // The smallest face size in pixels for an image of that width: truncated, at least 20.
    int MinimumPixels(int imageWidth) const;
};

// One hit of a template index search; an invalid label and score 0 when there is none.
struct FaceSearchResult {
    QVariant label;
    double score = 0.0;
};

class Faces {
public:
    // A set of labelled templates that search looks through; made only by createTemplateIndex of
    // the same engine.
    class TemplateIndex {
    public:
        virtual ~TemplateIndex();
        // False, adding nothing, when the bytes are no template of the engine.
        virtual bool add(const QVariant& label, const QByteArray& faceTemplate) = 0;
    };

    virtual ~Faces();
    virtual QString engineName() const = 0;
    virtual int templateType() const = 0;
    // Of the faces found, sorted by area ascending, the first (the smallest); QRect() for none.
    virtual QRect detectFace(const QImage& image, const FaceSizeLimit& limit) = 0;
    // Every face found, in the engine's order.
    virtual QList<QRect> detectFaceRects(const QImage& image, const FaceSizeLimit& limit) = 0;
    // One record per face, largest first; a face whose processing fails is left out.
    virtual QList<ImageFace> detectFaces(const QImage& image, const FaceSizeLimit& limit) = 0;
    // The larger, the more alike.
    virtual double verify(const QByteArray& templateA, const QByteArray& templateB) = 0;
    virtual QSharedPointer<TemplateIndex> createTemplateIndex() = 0;
    // The match at position rank of the matches ordered by score, best first.
    virtual FaceSearchResult search(TemplateIndex* index, const QByteArray& queryTemplate, std::uint32_t rank) = 0;
};

using FacesPtr = QSharedPointer<Faces>;
