// Which image and view of a subject a composite shows for a list of image choices, and the draft
// element of an image shown while the real pictures are not loaded.
#pragma once

#include "document/documentptr.h"
#include "document/documenttypes.h"
#include "model/objectid.h"
#include "model/compositeversions.h"
#include "output/pages/render.h"
#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <QList>
#include <QString>
#include <utility>

// ((image key, view key), (pose, view name)); all empty when nothing was found.
struct SubjectImagePick {
    QString image;
    QString view;
    QString pose;
    QString viewName;
    bool operator==(const SubjectImagePick& o) const
    {
        return image == o.image && view == o.view && pose == o.pose && viewName == o.viewName;
    }
};

class SubjectImageChooser {
public:
    // views: the job's view sets (name to key, without regard to case).
    SubjectImageChooser(const DocumentPtr& document, const ImageViewSets& views) : m_document(document), m_views(views) {}

    // The first pose of the tab-separated list (empty parts skipped) the subject has an image
    // for: (image key, pose).
    std::pair<QString, QString> FindImageByPoses(const CObjectID& subject, const QString& poses) const;
    // The first view of the list the job knows: (view key, view name).
    std::pair<QString, QString> FindView(const QString& views) const;
    // The image of the first choice whose poses find one, else the primary image with no pose;
    // the view of the first choice whose views find one. Numbers play no part.
    SubjectImagePick ChooseSubjectImage(const CObjectID& subject, const QList<CCompositeImageChoice>& choices) const;

private:
    DocumentPtr m_document;
    ImageViewSets m_views;
};

// The identity of a draft element: "image/draft/" with its zero, the key's UTF-16 characters,
// the parameter, the kind flag and the pixel budget, little-endian.
GUID DraftImageId(const QString& key, int parameter, bool kindFlag, int budget);

// The draft bitmap element of an image: its picture (the alpha rendition with the flag, else the
// default one), resampled to
// the pixel budget unless it is -1, with its mask and, unless noBackground, its default
// background; tagged with the image's type. Null when the job has no picture of it.
ComPtr<zorImage::IImage> CreateDraftImageElement(const DocumentPtr& document, const QString& key, int parameter,
                                                 const BitmapPlacement& placement, bool kindFlag, int budget,
                                                 bool noBackground);
