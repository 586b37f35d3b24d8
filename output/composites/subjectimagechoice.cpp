/*
 * Picks the image and view of a subject from an ordered list of choices, and builds the draft
 * element that stands in for an image. The chooser tries tab-separated pose and view names in
 * order against the document and its own view sets, and falls back to the subject's primary image.
 * Draft creation fetches a bitmap from the document, reduces it if asked, joins it with mask and
 * background, and stamps it with an id digested from the key and the rendering inputs.
 */
#include "output/composites/subjectimagechoice.h"

#include "core/md5.h"
#include "core/myexception.h"
#include "document/thedocument.h"
#include "model/imagesrecord.h"
#include "output/pages/bitmaprendering.h"
#include "output/pages/engineops.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "zorimage/bitmapinterfaces.h"

#include <QStringList>
#include <QtEndian>

using namespace zorImage;

std::pair<QString, QString> SubjectImageChooser::FindImageByPoses(const CObjectID& subject, const QString& poses) const
{
    const QStringList parts = poses.split(QLatin1Char('\t'));
    for (const QString& pose : parts) {
        if (pose.isEmpty())
            continue;
        // List order is preference: the first pose with an image ends the search, and later ones
        // are not looked up.
        const CObjectID image = m_document->GetSubjectImageByPose(subject, pose);
        if (!image.IsEmpty())
            return {image.Text(), pose};
    }
    return {};
}

std::pair<QString, QString> SubjectImageChooser::FindView(const QString& views) const
{
    const QStringList parts = views.split(QLatin1Char('\t'));
    for (const QString& name : parts) {
        if (name.isEmpty())
            continue;
        const auto found = m_views.find(name);
        if (found != m_views.end())
            return {found->second.Text(), name};
    }
    return {};
}

// Image and view are searched in separate passes, so they may come from different choices: the
// first choice can supply the view while the second supplies the pose.
SubjectImagePick SubjectImageChooser::ChooseSubjectImage(const CObjectID& subject,
                                                         const QList<CCompositeImageChoice>& choices) const
{
    SubjectImagePick pick;
    for (const CCompositeImageChoice& choice : choices) {
        const auto found = FindImageByPoses(subject, choice.Pose);
        if (!found.first.isEmpty()) {
            pick.image = found.first;
            pick.pose = found.second;
            break;
        }
    }
    if (pick.image.isEmpty()) {
        // The pose stays empty here, which tells a caller that the image was not found by pose.
        pick.image = m_document->GetSubjectPrimaryImage(subject).Text();
        // Without any image a view is of no use, so the result is wholly empty.
        if (pick.image.isEmpty())
            return SubjectImagePick();
    }
    for (const CCompositeImageChoice& choice : choices) {
        const auto found = FindView(choice.View);
        if (!found.first.isEmpty()) {
            pick.view = found.first;
            pick.viewName = found.second;
            break;
        }
    }
    return pick;
}

namespace {

// A fixed width and byte order keep the digest the same on every machine.
void FeedInt(CMD5& md5, qint32 value)
{
    const qint32 little = qToLittleEndian(value);
    md5.Update(&little, sizeof little);
}

} // namespace

GUID DraftImageId(const QString& key, int parameter, bool kindFlag, int budget)
{
    CMD5 md5;
    // Twelve characters and the terminating zero, which separates the prefix from the key.
    md5.Update("image/draft/", 13);
    for (QChar c : key) {
        const quint16 unit = qToLittleEndian(quint16(c.unicode()));
        md5.Update(&unit, sizeof unit);
    }
    // The order and width of these values are part of the identity; changing either gives every
    // draft element a new id.
    FeedInt(md5, parameter);
    FeedInt(md5, kindFlag ? 1 : 0);
    FeedInt(md5, budget);
    BYTE digest[16];
    md5.Final(digest);
    return engine::IdOfDigest(digest);
}

ComPtr<IImage> CreateDraftImageElement(const DocumentPtr& document, const QString& key, int parameter,
                                       const BitmapPlacement& placement, bool kindFlag, int budget, bool noBackground)
{
    const CObjectID image(key);
    // The image parameter picks the rendition; the flag asks for the rendered draft, else the
    // keyed one.
    ComPtr<IBitmap> bitmap = document->GetImageObject(image, parameter, kindFlag ? ImageObjectRenderDraft : ImageObjectKeyedDraft);
    // No picture is an ordinary outcome, reported as null; a failed reduction below throws
    // instead.
    if (!bitmap)
        return ComPtr<IImage>();
    if (budget != -1) {
        ComPtr<IBitmap> copy = ReduceBitmapToBudget(bitmap.Get(), budget);
        if (!copy)
            throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "compositepage", 2290);
        // From here on the reduced copy is used, and the bitmap obtained from the document is let
        // go.
        bitmap = copy;
    }
    ComPtr<IBitmap> mask = document->GetImageMaskBitmap(image, 0);
    ComPtr<IBitmap> background;
    if (!noBackground)
        background = document->GetImageBackgroundDefaultBitmap(image);
    ComPtr<IImage> element = CreateBitmapImageElement(bitmap.Get(), mask.Get(), background.Get(), placement);
    if (!element)
        return element;
    BStr tag(QStringLiteral("_Corvel_IcmTransform"));
    engine::Check<IImage>(element->put_Tag(tag.Get(), Variant(LONG(document->GetImageType(image)))));
    // Equal key, parameter, flag and budget give the same id again, so a rebuilt draft is
    // recognised as the same element.
    engine::PutId(element.Get(), DraftImageId(key, parameter, kindFlag, budget));
    return element;
}
