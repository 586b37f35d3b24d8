// The document's composite operations of its own: whether a version's design holds a main block
// or a holder, the images forwarder, and the merge of another job's composites (by key, by
// fingerprint, or added).
#include "core/myexception.h"
#include "document/designlibrary.h"
#include "document/documentimpl.h"
#include "document/itemssettranslation.h"
#include "document/thedocument.h"
#include "imagelib/imagelibinterfaces.h"
#include "platform/com/activation.h"
#include "platform/com/variant.h"
#include "zorimage/enginecalls.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/olerun.h"
#include "zorimage/records.h"

#include <QHash>

using namespace zorImage;

namespace {

// The key is left out: asking a job file for it makes one, so no two fingerprints would ever
// meet; keys are matched on their own before.
CCompositeRecord Assemble(CTheDocument& document, const CObjectID& id)
{
    CCompositeRecord record;
    record.SetHeader(document.GetCompositeHeader(id));
    record.Objects = document.GetCompositeObjects(id);
    record.Versions = document.GetComposite(id);
    return record;
}

// The items of the image, parsed in its own frame.
ComPtr<IImageParseItems> ParseItems(IImage* image)
{
    ComPtr<IUnknown> object;
    engine::Check<IImageParseItems>(CoCreateInstance(CLSID_ImageParseItems, nullptr, CLSCTX_ALL, IID_IUnknown,
                                                     reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())));
    engine::Check<IImageParseItems>(OleRun(object.Get()));
    ComPtr<IImageParseItems> items = engine::Query<IImageParseItems>(object.Get());
    if (!items)
        engine::RaiseError(E_NOINTERFACE, InterfaceId<IImageParseItems>::get());
    TZorFrameSize size;
    engine::Check<IImage>(image->get_Frame(&size));
    TZorRenderContext context;
    context.units = size.units;
    const TZorFrame own{size.units, size.width / 2, size.height / 2, size.width, size.height, 0};
    TZorClip clip;
    engine::Check<IImage>(image->Parse(items.Get(), nullptr, &context, &own, &clip, 0));
    return items;
}

} // namespace

bool CTheDocument::CompositeVersionHasMainBlock(const CObjectID& composite, const QString& version)
{
    const CCompositeVersions versions = GetComposite(composite);
    const CCompositeVersion& chosen = versions.Contains(version) ? versions.Versions().at(version) : versions.Default();
    const QString design = chosen.Designs.PageLayout.Text();
    CDesigns* designs = GetDesigns();
    if (!CompositePageDesignExists(designs, design))
        return false;
    if (CompositePageDesignVersionFlag(designs, design, 0))
        return true;
    const ComPtr<IImage> image = engine::Query<IImage>(CompositePageDesignImage(designs, design).Get());
    if (!image)
        throw CMyException(E_FAIL, "E_FAIL", "documentcomposite", 114);

    const ComPtr<IImageParseItems> items = ParseItems(image.Get());
    LONG count = 0;
    engine::Check<IImageParseItems>(items->get_Count(&count));
    for (LONG index = 0; index < count; ++index) {
        Variant at;
        at.vt = VT_I4;
        at.lVal = index;
        ComPtr<IUnknown> unknown;
        engine::Check<IImageParseItems>(items->Item(at, unknown.ReleaseAndGetAddressOf()));
        const ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(unknown.Get());
        if (!item)
            continue;
        // Only the design's own items count: their parent is the design, which has none.
        ComPtr<IImageParseItem> parent;
        engine::Check<IImageParseItem>(item->get_Parent(parent.ReleaseAndGetAddressOf()));
        if (!parent)
            continue;
        ComPtr<IImageParseItem> grandparent;
        engine::Check<IImageParseItem>(parent->get_Parent(grandparent.ReleaseAndGetAddressOf()));
        if (grandparent)
            continue;
        ComPtr<IImage> element;
        engine::Check<IImageParseItem>(item->get_Image(element.ReleaseAndGetAddressOf()));
        if (!element)
            continue;
        if (engine::Query<imagelib::ICompositeBlocksAreaImage>(element.Get()))
            continue;
        if (engine::Query<imagelib::ICompositeMainBlockImage>(element.Get()))
            return true;
        if (engine::Query<imagelib::ICompositeUnfeaturedImage>(element.Get()) || engine::Query<ILabeledImage>(element.Get()))
            continue;
        if (engine::Query<IHolderImage>(element.Get()))
            return true;
    }
    return false;
}

void CTheDocument::SetCompositeImages(const CObjectID& composite, IImage* first, IImage* second)
{
    // The back end may let go of what it was handed before the call returns.
    const ComPtr<IImage> holdFirst(first);
    const ComPtr<IImage> holdSecond(second);
    Impl()->SetCompositeImages(composite, holdFirst.Get(), holdSecond.Get());
}

void CTheDocument::MergeComposites(const DocumentPtr& source, ObjectIDMap<CObjectID>& folders, ObjectIDMap<CObjectID>& subjects,
                                   ObjectIDMap<CObjectID>& composites)
{
    CTheDocument& document = *this;
    QHash<QString, CObjectID> byDigest;
    for (const CObjectID& id : document.GetComposites())
        byDigest.insert(Assemble(document, id).GetDigest(), id);

    for (const CObjectID& id : source->Impl()->GetComposites()) {
        const QString key = source->GetCompositeKey(id);
        CObjectID target;
        if (!key.isEmpty())
            target = document.FindCompositeByKey(key);
        if (target.IsEmpty()) {
            CCompositeRecord record = Assemble(*source, id);
            record.Objects = TranslateItemsSet(record.Objects, folders, subjects);
            const auto match = byDigest.constFind(record.GetDigest());
            if (match != byDigest.constEnd())
                target = match.value();
            else
                target = document.AddComposite(record.GetHeader(), record.Objects, record.Versions);
        }
        composites[id] = target;
    }
}
