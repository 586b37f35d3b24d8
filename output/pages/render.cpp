// The fill pass over a design composition and the builders it rests on.
#include "output/pages/render.h"

#include "core/md5.h"
#include "core/myexception.h"
#include "document/iteminfosource.h"
#include "output/pages/engineops.h"
#include "output/pages/page.h"
#include "output/pages/textformatcodes.h"
#include "output/pages/textsubstitution.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/enumstring.h"
#include "platform/com/variant.h"
#include "zorimage/olerun.h"

#include <cmath>
#include <cstring>

using namespace zorImage;

namespace {

// Fills the elements of a design with what an information source answers for their texts,
// barcodes, labels, page areas, holders and fill colours. FillComposition makes the caches for one
// pass and calls FillElement, which fills the root through Dispatch or else parses it and
// dispatches the items that lie in a composite. Such items are first swapped for clones, while a
// root is filled in place. Several handlers then stamp a new id, a digest of the old id and the
// new content. GetPageAreas and ParseImageItems use the same parse helpers without filling
// anything.
const char kSource[] = "render";

// The value as the text it converts to; empty for one that has none (an interface).
QString TextOf(const VARIANT& value)
{
    if (value.vt == VT_BSTR)
        return BstrToQString(value.bstrVal);
    Variant text;
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)) || text.vt != VT_BSTR)
        return QString();
    return BstrToQString(text.bstrVal);
}

// Names a child by its pointer, the way put_Item and the frame calls are given it here. No
// reference is added, so the key must not be cleared and is good only while the child lives.
VARIANT KeyOf(IUnknown* child)
{
    VARIANT key;
    VariantInit(&key);
    key.vt = VT_UNKNOWN;
    key.punkVal = child;
    return key;
}

void Feed(CMD5& md5, const GUID& id)
{
    md5.Update(&id, sizeof id);
}

// Feeds the low byte first whatever the machine's byte order: 0x00010203 goes in as 03 02 01 00.
void Feed(CMD5& md5, std::uint32_t value)
{
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    md5.Update(bytes, 4);
}

// Feeds UTF-16 units, low byte first: "A" goes in as 41 00.
void Feed(CMD5& md5, const QString& text)
{
    for (const QChar c : text) {
        const BYTE unit[2] = {BYTE(c.unicode() & 0xFF), BYTE(c.unicode() >> 8)};
        md5.Update(unit, 2);
    }
}

// The id follows from what was fed, so the same element with the same content gets the same id on
// every run. Final closes the digest, so the caller must have fed everything before.
void Stamp(IUnknown* element, CMD5& md5)
{
    BYTE digest[16];
    md5.Final(digest);
    engine::PutId(element, engine::IdOfDigest(digest));
}

// Creates an empty item list for a parse. It throws E_NOINTERFACE when creating, running or
// querying the object fails, so callers need no null test. The line argument goes into the
// exception and tells the callers apart.
ComPtr<IImageParseItems> NewParseItems(int line)
{
    ComPtr<IUnknown> object;
    if (FAILED(CoCreateInstance(CLSID_ImageParseItems, nullptr, CLSCTX_ALL, IID_IUnknown,
                                reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())))
        || !object || FAILED(OleRun(object.Get())))
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kSource, line);
    ComPtr<IImageParseItems> items = engine::Query<IImageParseItems>(object);
    if (!items)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kSource, line);
    return items;
}

TZorFrameSize SizeOf(IImage* image)
{
    TZorFrameSize size;
    engine::Check<IImage>(image->get_Frame(&size));
    return size;
}

// The image parsed in its own frame, centred on half its size, over the device rectangle.
ComPtr<IImageParseItems> ParseOwnFrame(IImage* image, const RECT& device, int line)
{
    ComPtr<IImageParseItems> items = NewParseItems(line);
    const TZorFrameSize size = SizeOf(image);
    const TZorFrame frame = PageFrame(size);
    // The source rectangle is the whole image in its own units; the frame and the clip passed to
    // Parse cover that same size.
    const TZorRenderContext context = MakeRenderContext(size.units, 0, 0, size.width, size.height, device);
    const TZorClip clip = ClipOfFrame(frame);
    engine::Check<IImage>(image->Parse(items.Get(), nullptr, &context, &frame, &clip, 1));
    return items;
}

LONG CountOf(IImageParseItems* items)
{
    LONG count = 0;
    engine::Check<IImageParseItems>(items->get_Count(&count));
    return count;
}

// Positions count from 0. The result can be null, and the loops skip such an item.
ComPtr<IImageParseItem> ItemAt(IImageParseItems* items, LONG index)
{
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = index;
    ComPtr<IUnknown> entry;
    engine::Check<IImageParseItems>(items->Item(at, entry.ReleaseAndGetAddressOf()));
    return engine::Query<IImageParseItem>(entry);
}

// Null for an item that has no parent; the callers skip those too.
ComPtr<IImageParseItem> ParentOf(IImageParseItem* item)
{
    ComPtr<IImageParseItem> parent;
    engine::Check<IImageParseItem>(item->get_Parent(parent.ReleaseAndGetAddressOf()));
    return parent;
}

ComPtr<IImage> ImageOf(IImageParseItem* item)
{
    ComPtr<IImage> image;
    engine::Check<IImageParseItem>(item->get_Image(image.ReleaseAndGetAddressOf()));
    return image;
}

ComPtr<IImage> AsImage(const VARIANT& value)
{
    // Only these two types hold an interface pointer. For another type the union would contain a
    // number or a string, and punkVal would be meaningless.
    if (value.vt != VT_UNKNOWN && value.vt != VT_DISPATCH)
        return ComPtr<IImage>();
    return engine::Query<IImage>(value.punkVal);
}

// Does nothing for an element that is no holder. A null image is passed on as it is, so a lookup
// without a result is handed to the element as well.
void PutHeld(IUnknown* element, IImage* image)
{
    ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(element);
    if (holder)
        engine::Check<IHolderImage>(holder->put_Image(image));
}

// Shared by both barcode kinds, whose interfaces offer the same get_Text and put_Text. The
// element's text is a template that the expanded text overwrites, which is why Dispatch makes a
// private copy beforehand.
template <typename Barcode> void FillAnyBarcode(Barcode* element, CInfoSource* source)
{
    BStr text;
    engine::Check<Barcode>(element->get_Text(&text));
    const QString expanded = ExpandInfoSourceText(source, text.ToQString());
    ComPtr<IImage3> stamped = engine::Query<IImage3>(element);
    if (stamped) {
        CMD5 md5;
        // With the old id in the digest, two barcodes that expand to the same text still get
        // different ids.
        Feed(md5, engine::GetId(stamped.Get()));
        Feed(md5, expanded);
        Stamp(stamped.Get(), md5);
    }
    BStr put(expanded);
    engine::Check<Barcode>(element->put_Text(put.Get()));
}

LONG ChildCount(ICompositeImage* composite)
{
    LONG count = 0;
    engine::Check<ICompositeImage>(composite->get_Count(&count));
    return count;
}

// Looks a child up by position, whereas MakeChildPrivate replaces one by its pointer.
ComPtr<IImage> ChildAt(ICompositeImage* composite, LONG index)
{
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = index;
    ComPtr<IImage> child;
    engine::Check<ICompositeImage>(composite->get_Item(at, child.ReleaseAndGetAddressOf()));
    return child;
}

// A clone of a composite copies its elements with new ids; they take the ids of the originals
// again, so that a page's ids still follow its content.
void KeepIds(IImage* original, IImage* clone)
{
    ComPtr<ICompositeImage> from = engine::Query<ICompositeImage>(original);
    ComPtr<ICompositeImage> to = engine::Query<ICompositeImage>(clone);
    if (!from || !to)
        return;
    const LONG count = ChildCount(from.Get());
    // Children are paired by position, which makes sense only if both sides have the same number;
    // otherwise the clone keeps its new ids.
    if (ChildCount(to.Get()) != count)
        return;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IImage> a = ChildAt(from.Get(), i), b = ChildAt(to.Get(), i);
        if (!a || !b)
            continue;
        engine::PutId(b.Get(), engine::GetId(a.Get()));
        // The clone is a deep copy, so the ids of deeper levels have to be restored too.
        KeepIds(a.Get(), b.Get());
    }
}

// The composites inside the root are swapped for clones (a clone copies everything below it).
void MakeNestedCompositesPrivate(ICompositeImage* root)
{
    const LONG count = ChildCount(root);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IImage> child = ChildAt(root, i);
        // Plain elements are left alone here; Dispatch clones the ones it fills.
        if (!child || !engine::Query<ICompositeImage>(child))
            continue;
        ComPtr<IImage> clone = MakeChildPrivate(root, child.Get(), true);
        // MakeChildPrivate has kept the id of the composite itself; this restores the ids of what
        // lies below it.
        KeepIds(child.Get(), clone.Get());
    }
}

// The handler of the first interface the element answers, on the element itself (the root) or on
// the private copy made of it inside its composite. False when it answers none of them.
bool Dispatch(RenderCaches& caches, IImage* image, ICompositeImage* parent, CInfoSource* source, bool partTwo,
              std::int32_t options)
{
    ComPtr<IImage> element(image);
    // Called once a handler is known, so an element that none of them takes is not cloned. Without
    // a parent nothing is swapped and element stays the original.
    auto own = [&]() {
        if (parent)
            element = MakeChildPrivate(parent, image, true);
    };
    // The first match wins, so the order of the tests matters. GetPageAreas requires a page area
    // to answer IHolderImage as well, so the page area test has to stand before the one for
    // holders.
    if (ComPtr<IStyledText> text = engine::Query<IStyledText>(image)) {
        own();
        // Queried again from element, because own may have replaced it; text still points at the
        // original.
        FillStyledText(engine::Query<IStyledText>(element).Get(), source);
    } else if (ComPtr<IBarcodeImage> barcode = engine::Query<IBarcodeImage>(image)) {
        own();
        FillBarcode(engine::Query<IBarcodeImage>(element).Get(), source);
    } else if (ComPtr<IBarcode2DImage> barcode2D = engine::Query<IBarcode2DImage>(image)) {
        own();
        Fill2DBarcode(engine::Query<IBarcode2DImage>(element).Get(), source);
    } else if (ComPtr<ILabeledImage> labeled = engine::Query<ILabeledImage>(image)) {
        own();
        FillLabeledImage(caches, parent, engine::Query<ILabeledImage>(element).Get(), source, partTwo);
    } else if (ComPtr<IPageImage> area = engine::Query<IPageImage>(image)) {
        // Counts as handled although nothing was filled. Left to the later tests, the area would
        // be taken for an ordinary holder.
        if (options & FillKeepPageAreas)
            return true;
        own();
        FillPageArea(caches, parent, engine::Query<IPageImage>(element).Get(), source, partTwo);
    } else if (ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(image)) {
        own();
        FillHolder(caches, parent, engine::Query<IHolderImage>(element).Get(), source, partTwo,
                   (options & FillRotateHolders) != 0);
    } else if (ComPtr<imagelib::IFillImage> fill = engine::Query<imagelib::IFillImage>(image)) {
        own();
        FillFillColors(engine::Query<imagelib::IFillImage>(element).Get(), source);
    } else {
        // A composite ends here; FillElement then goes on to its children.
        return false;
    }
    return true;
}

} // namespace

// Orders keys by number, then name, then tags pair by pair. Tag values are compared as text, so
// the number 5 and the string "5" count as equal.
bool RenderCaches::PageAreaKey::operator<(const PageAreaKey& other) const
{
    if (number != other.number)
        return number < other.number;
    if (name != other.name)
        return name < other.name;
    auto a = tags.constBegin(), b = other.tags.constBegin();
    for (; a != tags.constEnd() && b != other.tags.constEnd(); ++a, ++b) {
        if (a.key() != b.key())
            return a.key() < b.key();
        const QString ta = TextOf(a.value()), tb = TextOf(b.value());
        if (ta != tb)
            return ta < tb;
    }
    // Reached when all compared pairs were equal: the key with fewer tags sorts first, and two
    // equal keys give false, as std::map requires.
    return a == tags.constEnd() && b != other.tags.constEnd();
}

void FillComposition(IImage* root, CInfoSource* source, std::int32_t partTwo, std::int32_t options)
{
    if (!root)
        return;
    // The caches live for this one call, so answers are shared between the elements of a pass and
    // not carried into the next.
    RenderCaches caches;
    FillElement(caches, root, source, partTwo != 0, options);
}

void FillElement(RenderCaches& caches, IImage* element, CInfoSource* source, bool partTwo, std::int32_t options)
{
    if (!element)
        return;
    // The null parent means filling in place: an element that is itself a text, barcode or holder
    // is done after this.
    if (Dispatch(caches, element, nullptr, source, partTwo, options))
        return;
    // A composite: its nested composites become private copies first, so that the elements
    // filled below are swapped into copies and never into a shared design's groups.
    if (ComPtr<ICompositeImage> root = engine::Query<ICompositeImage>(element))
        MakeNestedCompositesPrivate(root.Get());
    // Every element of its parse, nested composites' elements included.
    ComPtr<IImageParseItems> items = ParseOwnFrame(element, RECT{0, 0, 1, 1}, 1967);
    for (LONG i = 0; i < CountOf(items.Get()); ++i) {
        ComPtr<IImageParseItem> item = ItemAt(items.Get(), i);
        if (!item)
            continue;
        ComPtr<IImageParseItem> parentItem = ParentOf(item.Get());
        // An item without a parent lies in no composite, so there is no place where a copy could
        // be put.
        if (!parentItem)
            continue;
        ComPtr<IImage> image = ImageOf(item.Get());
        ComPtr<IImage> parentImage = ImageOf(parentItem.Get());
        ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(parentImage);
        if (!image || !composite)
            continue;
        // The swap finds the image by its pointer in its direct composite. This works because the
        // nested composites were replaced before the parse, so the items already refer to the
        // copies. The result can be ignored: a nested composite gives false, and its elements come
        // up as items of their own.
        Dispatch(caches, image.Get(), composite.Get(), source, partTwo, options);
    }
}

void FillBarcode(IBarcodeImage* element, CInfoSource* source)
{
    FillAnyBarcode(element, source);
}

void Fill2DBarcode(IBarcode2DImage* element, CInfoSource* source)
{
    FillAnyBarcode(element, source);
}

// Takes up to two colours from the fields that the tags color1field and color2field name. The
// field's answer is read as text format codes, and a colour found there replaces the element's
// own. If neither colour is found, the element keeps its colours and its id.
void FillFillColors(imagelib::IFillImage* element, CInfoSource* source)
{
    COLORREF colours[2] = {0, 0};
    engine::Check<imagelib::IFillImage>(element->get_Color1(&colours[0]));
    engine::Check<imagelib::IFillImage>(element->get_Color2(&colours[1]));
    ComPtr<IImage> image = engine::Query<IImage>(element);
    bool changed = false;
    const char* const tags[2] = {"color1field", "color2field"};
    for (int n = 0; n < 2 && image && source; ++n) {
        BStr tagName(QString::fromLatin1(tags[n]));
        Variant tag;
        engine::Check<IImage>(image->get_Tag(tagName.Get(), &tag));
        // A tag that is not set does not come back as a string, so that colour is left as it is.
        if (tag.vt != VT_BSTR)
            continue;
        const QString text = BstrToQString(tag.bstrVal);
        const int colon = text.indexOf(QLatin1Char(':'));
        QString category, name = text;
        bool hasCategory = false;
        if (colon >= 0) {
            // Skips a run of colons: "A::B" gives category "A" and name "B". With nothing after
            // the colon, as in "A:", the whole text stays the name. ":B" gives a category that is
            // present but empty.
            int start = colon;
            while (start < text.size() && text[start] == QLatin1Char(':'))
                ++start;
            if (start < text.size()) {
                category = text.left(colon);
                name = text.mid(start);
                hasCategory = true;
            }
        }
        Variant answer;
        // A tag without a category passes a null pointer, which keeps it apart from an empty
        // category.
        if (!source->FindField(hasCategory ? &category : nullptr, name, 0, &answer, IskText) || IsEmptyVariant(answer))
            continue;
        const TextFormat format = ParseTextFormatCodes(TextOf(answer));
        if (format.hasColour) {
            colours[n] = format.colour;
            changed = true;
        }
    }
    if (!changed)
        return;
    ComPtr<IImage3> stamped = engine::Query<IImage3>(element);
    if (stamped) {
        CMD5 md5;
        Feed(md5, engine::GetId(stamped.Get()));
        // Both final colours are fed, the unchanged one included, so the id stands for the pair.
        Feed(md5, std::uint32_t(colours[0]));
        Feed(md5, std::uint32_t(colours[1]));
        Stamp(stamped.Get(), md5);
    }
    engine::Check<imagelib::IFillImage>(element->SetColors(colours[0], colours[1]));
}

// Finds the picture a label stands for and puts it into the element. Results are kept in the cache
// by label, null ones too, so a label without a picture is looked up once in a pass.
void FillLabeledImage(RenderCaches& caches, ICompositeImage*, ILabeledImage* element, CInfoSource* source, bool partTwo)
{
    Variant labelValue;
    engine::Check<ILabeledImage>(element->get_Label(&labelValue));
    const QString label = TextOf(labelValue);
    ComPtr<IImage> image;
    auto cached = caches.labels.find(label);
    if (cached != caches.labels.end()) {
        image = cached->second;
    } else {
        const InfoSourceParameters tags = ReadImageTags(engine::Query<IImage>(element).Get());
        // Only a field reference is looked up as it stands; any other label through its expansion.
        Variant answer;
        if (label.startsWith(QLatin1Char('@')))
            answer = ResolveImageField(source, tags, &label, partTwo);
        image = AsImage(answer);
        // The expansion is tried only if the first lookup gave nothing. A reference that answered
        // with something other than an image is not looked up a second time.
        if (!image && source && IsEmptyVariant(answer)) {
            const QString expanded = ExpandInfoSourceText(source, label);
            if (!expanded.isEmpty()) {
                Variant value;
                source->GetFieldValue(tags, nullptr, expanded, partTwo ? IsfExtra : 0, &value, IskImage);
                image = AsImage(value);
            }
        }
        caches.labels[label] = image;
    }
    // Done even for null; the id below changes only when there is a picture.
    PutHeld(element, image.Get());
    if (image) {
        if (ComPtr<IImage3> stamped = engine::Query<IImage3>(element)) {
            CMD5 md5;
            Feed(md5, engine::GetId(stamped.Get()));
            Feed(md5, engine::GetId(image.Get()));
            Stamp(stamped.Get(), md5);
        }
    }
}

// Shows another page's image in an area. The cache key is the area's number, name and tags
// together, so areas that agree in all three share one image.
void FillPageArea(RenderCaches& caches, ICompositeImage*, IPageImage* element, CInfoSource* source, bool partTwo)
{
    RenderCaches::PageAreaKey key;
    LONG number = 0;
    engine::Check<IPageImage>(element->get_Number(&number));
    key.number = std::int32_t(number);
    BStr name;
    engine::Check<IPageImage>(element->get_Name(&name));
    key.name = name.ToQString();
    key.tags = ReadImageTags(engine::Query<IImage>(element).Get());
    ComPtr<IImage> image;
    auto cached = caches.pageAreas.find(key);
    if (cached != caches.pageAreas.end()) {
        image = cached->second;
    } else {
        // Only pages show other pages in their areas.
        if (auto* owner = dynamic_cast<CPage*>(source)) {
            std::shared_ptr<CPage> page = owner->GetPageForArea(key.number, key.name, key.tags);
            if (!page) {
                // The name is tried as it stands first; its expansion is a second attempt, made
                // only when no page was found.
                const QString expanded = ExpandInfoSourceText(source, key.name);
                if (!expanded.isEmpty())
                    page = owner->GetPageForArea(key.number, expanded, key.tags);
            }
            if (page) {
                // A page built in steps shows everything once its steps are taken.
                if (!partTwo)
                    page->ProcessAllItems();
                image = page->GetImage(partTwo ? 2 : 0);
            }
        }
        // Stored even when null, so an area without a page is not searched for again in this pass.
        caches.pageAreas[key] = image;
    }
    PutHeld(element, image.Get());
}

// Puts the picture of the element's field into the holder and, if asked, turns the holder's frame
// to suit the picture's orientation. A holder without a picture gets null and keeps its frame and
// id.
void FillHolder(RenderCaches&, ICompositeImage* parent, IHolderImage* element, CInfoSource* source, bool partTwo, bool rotate)
{
    const InfoSourceParameters tags = ReadImageTags(engine::Query<IImage>(element).Get());
    const Variant answer = ResolveImageField(source, tags, nullptr, partTwo);
    ComPtr<IImage> image = AsImage(answer);
    engine::Check<IHolderImage>(element->put_Image(image.Get()));
    if (!image)
        return;
    // The frame belongs to the parent composite, so a holder that is the root cannot be turned.
    if (parent && rotate) {
        const TZorFrameSize own = SizeOf(image.Get());
        // A square picture counts as upright, because its width is not greater.
        const bool imageLandscape = own.width > own.height;
        // The element passed in is already the private copy, so its pointer is the one the parent
        // knows.
        const VARIANT key = KeyOf(element);
        TZorFrame frame;
        engine::Check<ICompositeImage>(parent->get_ItemFrame(key, &frame));
        // Rounding keeps tiny differences from deciding the orientation: 4.0001 by 4 inches
        // becomes 4 by 4, counts as square and is not turned.
        frame = RoundFrameSize(frame);
        if (frame.width != frame.height) {
            const bool holderLandscape = frame.width > frame.height;
            if (holderLandscape != imageLandscape) {
                // For an upright picture a frame 6 wide and 4 high becomes 4 by 6, turned by a
                // quarter. A full turn is 1.0, so a rotation of 0.9 goes to 1.15 and wraps to
                // 0.15.
                std::swap(frame.width, frame.height);
                frame.rotation += 0.25;
                if (frame.rotation >= 1.0)
                    frame.rotation -= 1.0;
            }
        }
        // Written back even when nothing was turned, then with the rounded size.
        engine::Check<ICompositeImage>(parent->put_ItemFrame(key, &frame));
    }
    if (ComPtr<IImage3> stamped = engine::Query<IImage3>(element)) {
        CMD5 md5;
        Feed(md5, engine::GetId(stamped.Get()));
        Feed(md5, engine::GetId(image.Get()));
        // Records the option, not whether the frame was in fact turned, so the same picture gets
        // different ids with and without it.
        const BYTE turned = rotate ? 1 : 0;
        md5.Update(&turned, 1);
        Stamp(stamped.Get(), md5);
    }
}

// Replaces a child of the composite by a clone and returns the clone, which is the object to
// change from then on. The child has to be in this composite, since it is found by its pointer.
// With keepId the clone takes over the child's id. A null composite throws, while a null child
// gives null.
ComPtr<IImage> MakeChildPrivate(ICompositeImage* composite, IImage* child, bool keepId)
{
    if (!composite)
        throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", kSource, 2437);
    if (!child)
        return ComPtr<IImage>();
    ComPtr<IImage> clone;
    engine::Check<IImage>(child->Clone(clone.ReleaseAndGetAddressOf()));
    if (!clone)
        engine::RaiseError(E_POINTER, IID_IImage);
    if (keepId)
        engine::PutId(clone.Get(), engine::GetId(child));
    engine::Check<ICompositeImage>(composite->put_Item(KeyOf(child), clone.Get()));
    return clone;
}

ComPtr<IImageParseItems> ParseImageItems(IImage* image, const RECT& area)
{
    ComPtr<IImageParseItems> items = NewParseItems(378);
    // A null image is an error here, unlike in GetPageAreas, which answers with an empty list.
    if (!image)
        engine::RaiseError(E_POINTER, IID_IImage);
    const TZorFrameSize size = SizeOf(image);
    const TZorRenderContext context = MakeRenderContext(size.units, 0, 0, size.width, size.height, area);
    // The context maps the image's own frame onto the area, so the frame parsed is that own frame
    // (the area's pixel numbers read in the image's units would land the items far outside it).
    const TZorFrame frame = PageFrame(size);
    const TZorClip clip = ClipOfFrame(frame);
    engine::Check<IImage>(image->Parse(items.Get(), nullptr, &context, &frame, &clip, 1));
    return items;
}

// Builds an image element around a bitmap. Creating the element is required and throws on failure.
// Placement, cropping, mask and overlay use further interfaces, and a setting is skipped without
// an error if the element does not answer its interface.
ComPtr<IImage> CreateBitmapImageElement(IBitmap* bitmap, IBitmap* mask, IBitmap* overlay, const BitmapPlacement& placement)
{
    ComPtr<IUnknown> object;
    ComPtr<IBitmapImage> element;
    if (SUCCEEDED(CoCreateInstance(CLSID_BitmapImage, nullptr, CLSCTX_ALL, IID_IUnknown,
                                   reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())))
        && object && SUCCEEDED(OleRun(object.Get())))
        element = engine::Query<IBitmapImage>(object);
    if (!element)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kSource, 312);
    engine::Check<IBitmapImage>(element->put_Bitmap(bitmap));
    if (ComPtr<IBitmapImagePlacement> place = engine::Query<IBitmapImagePlacement>(element)) {
        engine::Check<IBitmapImagePlacement>(place->put_OffsetX(placement.offsetX));
        engine::Check<IBitmapImagePlacement>(place->put_OffsetY(placement.offsetY));
        engine::Check<IBitmapImagePlacement>(place->put_Scale(placement.scale));
    }
    if (placement.cropToAspect && bitmap) {
        if (ComPtr<IBitmapImageSampling> sampling = engine::Query<IBitmapImageSampling>(element)) {
            LONG width = 0, height = 0;
            engine::Check<IBitmap>(bitmap->get_Width(&width));
            engine::Check<IBitmap>(bitmap->get_Height(&height));
            // The ratio follows the bitmap's orientation, whichever way round it was given.
            // Aspects 2 and 3 give X 3 and Y 2 for 3000 by 2000 pixels, but X 2 and Y 3 for 2000
            // by 3000. A square bitmap counts as upright.
            const std::uint32_t larger = std::max(placement.aspect1, placement.aspect2);
            const std::uint32_t smaller = std::min(placement.aspect1, placement.aspect2);
            const bool wide = width > height;
            engine::Check<IBitmapImageSampling>(sampling->put_AspectX(wide ? larger : smaller));
            engine::Check<IBitmapImageSampling>(sampling->put_AspectY(wide ? smaller : larger));
            engine::Check<IBitmapImageSampling>(sampling->put_CropToAspect(1));
        }
    }
    if (mask) {
        if (ComPtr<IImageMask> masked = engine::Query<IImageMask>(element))
            engine::Check<IImageMask>(masked->put_Mask(mask));
    }
    if (overlay) {
        if (ComPtr<IBitmapImageOverlay> overlaid = engine::Query<IBitmapImageOverlay>(element))
            engine::Check<IBitmapImageOverlay>(overlaid->put_Overlay(overlay));
    }
    return engine::Query<IImage>(element);
}

// Lists the page areas of a design in parse order without changing it; a null design gives an
// empty list.
std::vector<PageArea> GetPageAreas(IImage* design)
{
    std::vector<PageArea> areas;
    if (!design)
        return areas;
    ComPtr<IImageParseItems> items = ParseOwnFrame(design, RECT{0, 0, 1, 1}, 406);
    for (LONG i = 0; i < CountOf(items.Get()); ++i) {
        ComPtr<IImageParseItem> item = ItemAt(items.Get(), i);
        if (!item)
            continue;
        ComPtr<IImageParseItem> parentItem = ParentOf(item.Get());
        // The same condition as in FillElement: an item counts only if its parent is a composite.
        if (!parentItem || !engine::Query<ICompositeImage>(ImageOf(parentItem.Get())))
            continue;
        ComPtr<IImage> image = ImageOf(item.Get());
        ComPtr<IPageImage> area = engine::Query<IPageImage>(image);
        if (!area)
            continue;
        PageArea entry;
        engine::Check<IImageParseItem>(item->get_Frame(&entry.frame));
        // Placement and fit options come from the holder interface, so an area that does not
        // answer it is an error and is not skipped.
        ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(image);
        if (!holder)
            engine::RaiseError(E_POINTER, IID_IHolderImage);
        engine::Check<IHolderImage>(holder->GetPlacement(&entry.placement));
        TZorHolderOptions options;
        engine::Check<IHolderImage>(holder->GetOptions(&options));
        entry.fitMode = std::int32_t(options.mode);
        LONG number = 0;
        engine::Check<IPageImage>(area->get_Number(&number));
        entry.number = std::int32_t(number);
        BStr name;
        engine::Check<IPageImage>(area->get_Name(&name));
        entry.name = name.ToQString();
        entry.tags = ReadImageTags(image.Get());
        areas.push_back(std::move(entry));
    }
    return areas;
}

// Collects the element's tags by name. An element without IImage2, or one that gives no
// enumerator, has an empty result and raises no error.
InfoSourceParameters ReadImageTags(IImage* element)
{
    InfoSourceParameters tags;
    ComPtr<IImage2> tagged = engine::Query<IImage2>(element);
    if (!tagged)
        return tags;
    ComPtr<IEnumString> names;
    engine::Check<IImage2>(tagged->EnumTags(names.ReleaseAndGetAddressOf()));
    if (!names)
        return tags;
    for (;;) {
        QString name;
        ULONG fetched = 0;
        const HRESULT hr = names->Next(1, &name, &fetched);
        engine::Check<IEnumString>(hr);
        // S_FALSE at the end of the list is a success code and passes the check above, so the end
        // has to be recognised here.
        if (hr != S_OK || fetched == 0)
            break;
        BStr key(name);
        Variant value;
        engine::Check<IImage>(tagged->get_Tag(key.Get(), &value));
        tags.insert(name, value);
    }
    return tags;
}

// Rounds width and height to 0.001 inch or 0.01 millimetre and leaves position and rotation alone.
// Frames in other units come back unchanged.
TZorFrame RoundFrameSize(const TZorFrame& frame)
{
    TZorFrame out = frame;
    double step = 0;
    if (frame.units == Inches)
        step = 1000;
    else if (frame.units == Millimetres)
        step = 100;
    if (step > 0) {
        // Adding 0.5 before floor rounds to the nearest step: 2.34567 inches gives 2345.67, then
        // 2346, then 2.346.
        out.width = std::floor(frame.width * step + 0.5) / step;
        out.height = std::floor(frame.height * step + 0.5) / step;
    }
    return out;
}
