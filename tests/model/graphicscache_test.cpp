// Graphic values on engine bitmaps: their items, content digests, and the graphics cache's eviction.
#include "model/graphicscache.h"

#include "core/bytestreams.h"
#include "platform/com/errorinfo.h"
#include "tests/zorimage/bitmaptestutil.h"

#include <QCryptographicHash>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

using namespace zorImage;
using zitest::BitmapOf;
using zitest::Pattern;

namespace {
// Reads an object's reference count: Release returns the count left after undoing the AddRef. The
// result includes the caller's own reference, so 1 means that nobody else holds the object.
ULONG Refs(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

// The item side of an element, every method refused: placement and drawing are not what these
// tests look at. Base is the object the element is built on.
template <typename Base> struct RefusingImage : Base {
    // A refusal instead of a quiet S_OK means that code which came to rely on one of these methods
    // would be told so.
    HRESULT get_Id(GUID*) override { return E_NOTIMPL; }
    HRESULT get_Frame(TZorFrameSize*) override { return E_NOTIMPL; }
    HRESULT put_Frame(const TZorFrameSize*) override { return E_NOTIMPL; }
    HRESULT get_Position(TZorPosition*) override { return E_NOTIMPL; }
    HRESULT put_Position(const TZorPosition*) override { return E_NOTIMPL; }
    HRESULT get_Mode(LONG*) override { return E_NOTIMPL; }
    HRESULT put_Mode(LONG) override { return E_NOTIMPL; }
    HRESULT Parse(IUnknown*, IUnknown*, const TZorRenderContext*, const TZorFrame*, const TZorClip*, LONG) override
    {
        return E_NOTIMPL;
    }
    HRESULT Draw(HDC, const TZorRenderContext*, const TZorFrame*, const TZorClip*, LONG) override { return E_NOTIMPL; }
    HRESULT Clone(IImage**) override { return E_NOTIMPL; }
    HRESULT put_Tag(BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT get_Tag(BSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT RemoveTag(BSTR) override { return E_NOTIMPL; }
};

// An element the engine does not build yet.
template <typename Element> struct StandInElement : RefusingImage<ComObject<Element, IImage>> {
};

template <typename Object> HRESULT HandOut(const ComPtr<Object>& held, Object** out)
{
    if (!out)
        return E_POINTER;
    *out = held.Get();
    // Without this AddRef the caller's release would take away the reference that the element
    // itself holds.
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

struct StandInBitmapImage : StandInElement<IBitmapImage> {
    HRESULT get_Bitmap(IBitmap** bitmap) override { return HandOut(m_bitmap, bitmap); }
    HRESULT put_Bitmap(IBitmap* bitmap) override
    {
        // The assignment takes a reference on the new bitmap and drops the one on the old. The
        // element therefore counts as one holder of the bitmap in the Refs checks.
        m_bitmap = bitmap;
        return S_OK;
    }
    ComPtr<IBitmap> m_bitmap;
};

// The counterpart for vector graphics, holding its object in the same counted way.
struct StandInGraphicImage : StandInElement<IGraphicImage> {
    HRESULT get_Graphic(IGraphicObject** graphic) override { return HandOut(m_graphic, graphic); }
    HRESULT put_Graphic(IGraphicObject* graphic) override
    {
        m_graphic = graphic;
        return S_OK;
    }
    ComPtr<IGraphicObject> m_graphic;
};

// A vector object whose persisted form is a given text; Persisting says whether it offers that.
enum class Persisting { Yes, No };
// Only saving and interface queries do any work here. The digest tests need nothing else from a
// vector object: they choose its saved bytes and whether it can be saved at all.
struct Vector : ComObject<IGraphicObject2> {
    Vector(QByteArray form, Persisting persisting) : m_form(std::move(form)), m_persisting(persisting) {}
    HRESULT LoadFile(BSTR, LONG) override { return E_NOTIMPL; }
    HRESULT get_Width(LONG*) override { return E_NOTIMPL; }
    HRESULT get_Height(LONG*) override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    HRESULT Reserved12() override { return E_NOTIMPL; }
    HRESULT Draw(HDC, const RECT*) override { return E_NOTIMPL; }
    HRESULT LoadFromStream(IStream*, LONG) override { return E_NOTIMPL; }
    HRESULT Reserved15() override { return E_NOTIMPL; }
    HRESULT SaveToStream(IStream* stream, LONG) override
    {
        // The text goes out with no length or header, so the expected digest is simply the MD5 of
        // the text.
        ULONG written = 0;
        return stream->Write(m_form.constData(), ULONG(m_form.size()), &written);
    }
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // Only the query for the interface with SaveToStream is refused. The object can still be
        // shown as an IGraphicObject, but nobody can get at its persisted form.
        if (iid == IID_IGraphicObject2 && m_persisting == Persisting::No) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return ComObject<IGraphicObject2>::QueryInterface(iid, object);
    }
    HRESULT QueryOtherInterface(REFIID iid, void** object) override
    {
        // IGraphicObject is the base of the interface this object is built on, so the query for it
        // is answered here by a cast. Other ids are refused.
        if (iid != IID_IGraphicObject)
            return E_NOINTERFACE;
        *object = static_cast<IGraphicObject*>(this);
        // A pointer handed out by an interface query carries its own reference, which the receiver
        // releases.
        AddRef();
        return S_OK;
    }
    QByteArray m_form;
    Persisting m_persisting;
};

ComPtr<IGraphicObject> VectorOf(const char* form, Persisting persisting = Persisting::Yes)
{
    // Attach takes over the reference the new object starts with instead of adding one. The tests
    // rely on this when they expect Refs to be 1 once the graphics are gone.
    return ComPtr<IGraphicObject>::Attach(new Vector(form, persisting));
}

// Elements that misbehave, each put under the bitmap-image class for one case.
struct WithoutElement : RefusingImage<ComObject<IImage>> {
};
// Can be asked for as a bitmap image and accepts the bitmap, but offers no IImage. The failure
// expected for it therefore comes from the missing item side and not from put_Bitmap.
struct WithoutItem : ComObject<IBitmapImage> {
    HRESULT get_Bitmap(IBitmap**) override { return E_NOTIMPL; }
    HRESULT put_Bitmap(IBitmap*) override { return S_OK; }
};
// Differs from the other codes in the failure table, so finding it in the ComError shows that the
// element's own result was passed on.
constexpr HRESULT kRefused = ORVANTA_HR(0x80040A02);
// Fails in the way a COM object with error information does: it first leaves a description for the
// calling thread, then returns the failure code.
struct Refusing : StandInBitmapImage {
    HRESULT put_Bitmap(IBitmap*) override
    {
        ComPtr<ICreateErrorInfo> info;
        CreateErrorInfo(info.ReleaseAndGetAddressOf());
        info->SetDescription(u"the bitmap cannot be shown");
        // SetErrorInfo keeps a reference of its own, so the description outlives the local
        // pointers released on return.
        SetErrorInfo(0, info.As<IErrorInfo>().Get());
        return kRefused;
    }
};

// Tries the class by making an object and dropping it again. Any failure counts as not creatable,
// not only a class that is not registered.
bool Creatable(REFCLSID clsid)
{
    ComPtr<IUnknown> object;
    return SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())));
}

// Handed to a constructor, this value leaves the digest to be worked out from the content. It is
// also what GetDigest gives when there is no content to feed.
const GraphicDigest kNoDigest{};

// A picture with a soft-edged oval, as masks are.
QImage OvalMask(int width, int height, int inset)
{
    QImage mask(width, height, QImage::Format_Grayscale8);
    // A new QImage has undefined pixels, so the ground must be filled before drawing; otherwise
    // two masks with the same arguments could differ and so could their digests.
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    // The oval keeps the inset on all four sides: 20 by 10 with inset 2 gives a box of 16 by 6 at
    // (2, 2).
    painter.drawEllipse(QRect(inset, inset, width - 2 * inset, height - 2 * inset));
    return mask;
}

// Saves a bitmap to memory to get the bytes that the digest is expected to be fed. Format and
// option must equal those the graphic uses, or the two digests would differ for the same picture.
QByteArray Saved(IBitmap* bitmap, LONG format, LONG option)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(ComPtr<IBitmap>(bitmap).As<IBitmap3>()->SaveToStream(stream.Get(), format, 0, option), S_OK);
    return MemoryStreamBytes(stream.Get());
}

struct FakeClock {
    // A 32-bit tick count like the system's, so a test can set it just below its limit and let it
    // wrap.
    DWORD now = 1000;
};
} // namespace

// The engine's own elements once it builds them; until then the stand-ins above, so that what the
// graphic does with its element is checked either way.
class GraphicOnEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
        if (!Creatable(CLSID_BitmapImage))
            CoRegisterBuiltinClass(CLSID_BitmapImage, BuiltinCreatorOf<StandInBitmapImage>());
        if (!Creatable(CLSID_GraphicImage))
            CoRegisterBuiltinClass(CLSID_GraphicImage, BuiltinCreatorOf<StandInGraphicImage>());
    }
    void TearDown() override
    {
        // Tests may have revoked or replaced these classes. Both are removed whatever they are
        // now, and the engine's own are registered again, so the next test does not meet a
        // misbehaving element.
        CoRevokeBuiltinClass(CLSID_BitmapImage);
        CoRevokeBuiltinClass(CLSID_GraphicImage);
        RegisterEngineClasses();
    }
};

TEST_F(GraphicOnEngine, ItemsShowTheirObjectsAndCopiesShareThem)
{
    ComPtr<IBitmap4> bitmap = BitmapOf(Pattern(20, 10));
    ComPtr<IBitmap4> mask = BitmapOf(OvalMask(20, 10, 2));
    {
        // The inner scope makes the graphics, their item and the local pointers end before the
        // counts after it are checked.
        const Graphic raster(bitmap.Get(), 0x123456, mask.Get(), kNoDigest);
        EXPECT_EQ(raster.GetKind(), Graphic::Raster);
        EXPECT_EQ(raster.GetMaskColour(), 0x123456);
        ASSERT_TRUE(raster.GetItem());
        // This constructor adds a reference, so the item pointer borrowed from the graphic is not
        // released by mistake when the local one ends.
        ComPtr<IUnknown> item(raster.GetItem());
        EXPECT_TRUE(item.As<IImage>());
        ComPtr<IBitmap> shown;
        ASSERT_EQ(item.As<IBitmapImage>()->get_Bitmap(shown.ReleaseAndGetAddressOf()), S_OK);
        // The cast brings both sides to IBitmap, the type the item hands out, so the same
        // interface pointer is compared.
        EXPECT_EQ(shown.Get(), static_cast<IBitmap*>(bitmap.Get()));
        shown = nullptr;
        // Counted just before the copy. The copy adds one reference for its own bitmap pointer and
        // none for an item, because it shares the item that already exists.
        const ULONG held = Refs(bitmap.Get());
        const Graphic copy = raster;
        EXPECT_EQ(copy.GetItem(), raster.GetItem());
        EXPECT_EQ(Refs(bitmap.Get()), held + 1);
        EXPECT_EQ(Refs(mask.Get()), 3u) << "ours, the graphic's and its copy's";
    }
    // Only the test's pointer is left, which also shows that the item was released: it held a
    // reference to the bitmap as well.
    EXPECT_EQ(Refs(bitmap.Get()), 1u) << "the graphics and their item let the bitmap go";
    EXPECT_EQ(Refs(mask.Get()), 1u);

    ComPtr<IGraphicObject> vector = VectorOf("shape");
    {
        const Graphic graphic(vector.Get(), kNoDigest);
        EXPECT_EQ(graphic.GetKind(), Graphic::Vector);
        // A vector graphic has no mask colour and reports -1, which cannot be taken for black,
        // colour 0.
        EXPECT_EQ(graphic.GetMaskColour(), -1);
        ComPtr<IGraphicObject> shown;
        ASSERT_EQ(ComPtr<IUnknown>(graphic.GetItem()).As<IGraphicImage>()->get_Graphic(shown.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(shown.Get(), vector.Get());
    }
    EXPECT_EQ(Refs(vector.Get()), 1u);
    EXPECT_FALSE(Graphic().GetItem());
    EXPECT_EQ(Graphic().GetKind(), Graphic::None);
}

TEST_F(GraphicOnEngine, ElementFailuresRaiseTheComError)
{
    // Each row makes a different step of building the element fail: creating it, asking for
    // IBitmapImage, asking for IImage, and setting the bitmap. A missing interface shows up as
    // E_POINTER, and only the last row leaves a description.
    struct Case {
        const char* name;
        BuiltinInstanceCreator element; // null: the class is not registered
        HRESULT hr;
        const char* description;
    } cases[] = {
        {"class not registered", nullptr, REGDB_E_CLASSNOTREG, ""},
        {"no bitmap-image interface", BuiltinCreatorOf<WithoutElement>(), E_POINTER, ""},
        {"no item interface", BuiltinCreatorOf<WithoutItem>(), E_POINTER, ""},
        {"bitmap refused", BuiltinCreatorOf<Refusing>(), kRefused, "the bitmap cannot be shown"},
    };
    ComPtr<IBitmap4> bitmap = BitmapOf(Pattern(4, 4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The class from SetUp or from the previous case has to go first. The first case registers
        // nothing afterwards and so runs without the class.
        CoRevokeBuiltinClass(CLSID_BitmapImage);
        if (c.element)
            CoRegisterBuiltinClass(CLSID_BitmapImage, c.element);
        try {
            Graphic graphic(bitmap.Get(), kNoDigest);
            // ADD_FAILURE notes the missing exception and goes on, so the remaining cases still
            // run; FAIL would end the test.
            ADD_FAILURE() << "no error";
        } catch (const ComError& e) {
            EXPECT_EQ(e.Error(), c.hr);
            EXPECT_EQ(e.Description(), QString::fromLatin1(c.description));
        }
        // The constructor threw, so no graphic exists to clean up later. Every reference taken
        // before the failing step must already have been given back.
        EXPECT_EQ(Refs(bitmap.Get()), 1u) << "nothing kept after the failure";
    }
    CoRevokeBuiltinClass(CLSID_GraphicImage);
    ComPtr<IGraphicObject> vector = VectorOf("shape");
    try {
        Graphic graphic(vector.Get(), kNoDigest);
        ADD_FAILURE() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Error(), REGDB_E_CLASSNOTREG);
    }
}

TEST_F(GraphicOnEngine, RasterDigestsAreEqualExactlyForEqualContent)
{
    const QImage picture = Pattern(40, 24);
    QImage changed = picture;
    // Inverts the colour of one pixel and sets its alpha to full again: 0xFF102030 becomes
    // 0x00EFDFCF and then 0xFFEFDFCF. Setting the pixel detaches the copy, so picture keeps its
    // own data.
    changed.setPixel(17, 9, ~changed.pixel(17, 9) | 0xFF000000u);
    const QImage mask = OvalMask(40, 24, 3);
    // The bitmaps are temporaries that end with this statement, so the graphic lives on its own
    // references to them.
    const Graphic base(BitmapOf(picture).Get(), 0x00FF00, BitmapOf(mask).Get(), kNoDigest);

    // Each function builds new bitmaps and a new graphic. Equal digests can therefore come only
    // from equal content, not from a shared object or a digest already stored.
    struct Case {
        const char* name;
        std::function<Graphic()> make;
        bool same;
    } cases[] = {
        {"same pixels, colour and mask", [&] { return Graphic(BitmapOf(picture).Get(), 0x00FF00, BitmapOf(mask).Get(), kNoDigest); }, true},
        {"one pixel changed", [&] { return Graphic(BitmapOf(changed).Get(), 0x00FF00, BitmapOf(mask).Get(), kNoDigest); }, false},
        {"only the mask colour changed", [&] { return Graphic(BitmapOf(picture).Get(), 0x0000FF, BitmapOf(mask).Get(), kNoDigest); }, false},
        {"no mask", [&] { return Graphic(BitmapOf(picture).Get(), 0x00FF00, kNoDigest); }, false},
        {"another mask", [&] { return Graphic(BitmapOf(picture).Get(), 0x00FF00, BitmapOf(OvalMask(40, 24, 6)).Get(), kNoDigest); }, false},
    };
    // Without this check two graphics whose digests were never computed would pass as equal.
    EXPECT_NE(base.GetDigest(), kNoDigest);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Graphic other = c.make();
        EXPECT_EQ(other.GetDigest() == base.GetDigest(), c.same);
        EXPECT_EQ(base.GetDigest() == other.GetDigest(), c.same);
    }

    // What is fed: the picture as JPEG, the colour as 4 bytes little-endian, the mask as PNG.
    ComPtr<IBitmap4> bitmap = BitmapOf(picture), maskBitmap = BitmapOf(mask);
    // The order of the three parts matters, since MD5 runs over them as one sequence of bytes. The
    // colour 0x123456 goes in lowest byte first, as 56 34 12 00.
    QCryptographicHash md5(QCryptographicHash::Md5);
    md5.addData(Saved(bitmap.Get(), FormatJpeg, 2));
    md5.addData(QByteArray::fromHex("56341200"));
    md5.addData(Saved(maskBitmap.Get(), FormatPng, -1));
    const QByteArray digest = md5.result();
    const Graphic known(bitmap.Get(), 0x123456, maskBitmap.Get(), kNoDigest);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(known.GetDigest().data()), 16), digest);
}

TEST_F(GraphicOnEngine, DigestsHandedInOrComputedStayAndUnfedOnesStayZero)
{
    GraphicDigest named{};
    // One byte is enough to make the digest differ from kNoDigest, and so to count as already
    // known.
    named[0] = 0x5A;
    ComPtr<IBitmap4> bitmap = BitmapOf(Pattern(8, 8));
    EXPECT_EQ(Graphic(bitmap.Get(), named).GetDigest(), named) << "never recomputed";

    const Graphic computed(bitmap.Get(), kNoDigest);
    const GraphicDigest first = computed.GetDigest();
    // The bitmap is changed in place, inside the graphic that holds it. The digest stays that of
    // the old pixels, so a graphic does not notice later changes to its bitmap.
    bitmap->Invert();
    EXPECT_EQ(computed.GetDigest(), first) << "computed once";
    // Shows that the inversion would have given another digest, so the check before it does not
    // pass by chance.
    EXPECT_NE(Graphic(bitmap.Get(), kNoDigest).GetDigest(), first);

    // Three ways of having nothing to feed: no object, a bitmap with no pixels to save, and a
    // vector that refuses the interface with SaveToStream. None of them is an error; the digest
    // just stays as it was.
    struct Case {
        const char* name;
        std::function<Graphic()> make;
    } unfed[] = {
        {"empty graphic", [] { return Graphic(); }},
        {"bitmap without a picture", [] { return Graphic(zitest::NewBitmap().Get(), kNoDigest); }},
        {"vector without persistence", [] { return Graphic(VectorOf("shape", Persisting::No).Get(), kNoDigest); }},
    };
    for (const Case& c : unfed) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make().GetDigest(), kNoDigest);
    }
}

TEST_F(GraphicOnEngine, VectorDigestsFollowThePersistedForm)
{
    const Graphic shape(VectorOf("shape").Get(), kNoDigest);
    EXPECT_EQ(Graphic(VectorOf("shape").Get(), kNoDigest).GetDigest(), shape.GetDigest());
    EXPECT_NE(Graphic(VectorOf("shape2").Get(), kNoDigest).GetDigest(), shape.GetDigest());
    const QByteArray md5 = QCryptographicHash::hash("shape", QCryptographicHash::Md5);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(shape.GetDigest().data()), 16), md5);
}

TEST_F(GraphicOnEngine, CacheEvictsTheLeastRecentlyUsedGraphicAndLetsItsBitmapGo)
{
    // The cache's function holds a share of the clock, so the clock lives as long as either of
    // them and the test can still move the time.
    auto clock = std::make_shared<FakeClock>();
    GraphicsCache cache(GraphicsCache::DefaultCapacity, [clock] { return clock->now; });
    // Bitmaps of falling size: the first put is the largest, so eviction by use cannot be
    // mistaken for eviction by size.
    std::vector<ComPtr<IBitmap4>> bitmaps;
    // One more than the capacity of 16, the last being for the put that evicts. Sizes run from 136
    // by 102 down to 8 by 6.
    for (int i = 0; i < 17; ++i)
        bitmaps.push_back(BitmapOf(Pattern(8 * (17 - i), 6 * (17 - i))));
    auto key = [](int i) { return QString("k%1").arg(i, 2, 10, QChar('0')); };
    for (int i = 0; i < 16; ++i) {
        // Each put gets its own tick, 1001 to 1016, so the order of use is clear from the ticks
        // alone.
        ++clock->now;
        // The index is widened before the shift. The stamps lie above 32 bits, so one cut to a
        // DWORD would come back as 0.
        cache.Put(key(i), GraphicsCache::ENTRY(Graphic(bitmaps[i].Get(), kNoDigest), "name", "path"), ULONGLONG(i) << 32);
    }
    EXPECT_EQ(cache.GetStamp("k03"), 3ull << 32);
    // Putting an existing key never evicts, and replaces graphic, texts and stamp.
    ++clock->now;
    // The cache is full at this point, so a put that made room before looking for the key would
    // lose an entry.
    cache.Put("k05", GraphicsCache::ENTRY(Graphic(bitmaps[5].Get(), 7, kNoDigest)), 1);
    EXPECT_EQ(cache.GetCount(), 16u);
    EXPECT_EQ(cache.GetStamp("k05"), 1u);
    EXPECT_EQ(cache.Find("k05").graphic.GetMaskColour(), 7);
    EXPECT_TRUE(cache.Find("k05").firstText.isEmpty());

    // k00 was put first but found a moment ago: k01 goes instead, and its bitmap with it.
    ++clock->now;
    // Finding an entry counts as a use: k00 moves from tick 1001 to 1018, which leaves k01 at 1002
    // as the oldest.
    EXPECT_EQ(cache.Find("k00").graphic.GetBitmap(), static_cast<IBitmap*>(bitmaps[0].Get()));
    // The cache still holds this bitmap here, so the drop to 1 further down is the work of the
    // eviction.
    EXPECT_GT(Refs(bitmaps[1].Get()), 1u);
    ++clock->now;
    cache.Put("new", GraphicsCache::ENTRY(Graphic(bitmaps[16].Get(), kNoDigest)));
    EXPECT_EQ(cache.GetCount(), 16u);
    EXPECT_TRUE(cache.Contains("k00"));
    EXPECT_FALSE(cache.Contains("k01"));
    EXPECT_EQ(Refs(bitmaps[1].Get()), 1u) << "the evicted graphic released its bitmap";
    EXPECT_EQ(cache.Find("k00").firstText, "name");
    EXPECT_EQ(cache.Find("k00").secondText, "path");

    // A missing key: the empty entry, nothing added.
    const GraphicsCache::ENTRY& missing = cache.Find("none");
    EXPECT_EQ(missing.graphic.GetKind(), Graphic::None);
    EXPECT_TRUE(missing.firstText.isEmpty());
    // A stamp of 0 does not prove that a key is missing, since k00 was put with stamp 0 too.
    // Contains is what tells them apart.
    EXPECT_EQ(cache.GetStamp("none"), 0u);
    EXPECT_FALSE(cache.Contains("none"));

    cache.RemoveAll();
    // This covers evicted, replaced and cleared entries alike: no graphic or item may still hold
    // any of the 17 bitmaps.
    for (const ComPtr<IBitmap4>& bitmap : bitmaps)
        EXPECT_EQ(Refs(bitmap.Get()), 1u);
}

TEST_F(GraphicOnEngine, CacheEvictsInUseOrderWithinOneTickAndAcrossTheTickWrap)
{
    auto clock = std::make_shared<FakeClock>();
    GraphicsCache cache(2, [clock] { return clock->now; });
    ComPtr<IBitmap4> bitmap = BitmapOf(Pattern(6, 6));
    const GraphicsCache::ENTRY entry(Graphic(bitmap.Get(), kNoDigest));
    // The count includes what the local entry holds, so it is the level to which the count must
    // return once the cache is empty.
    const ULONG held = Refs(bitmap.Get());
    // Every use in one tick: the order of use still decides, and the capacity holds.
    cache.Put("b", entry);
    cache.Put("a", entry);
    cache.Put("c", entry);
    EXPECT_EQ(cache.GetCount(), 2u);
    EXPECT_FALSE(cache.Contains("b")) << "the first put of the tick goes, not the first key";
    // Finding a makes c the least recently used, although the clock has not moved.
    cache.Find("a");
    cache.Put("d", entry);
    EXPECT_TRUE(cache.Contains("a")) << "found just now";
    EXPECT_FALSE(cache.Contains("c"));
    cache.Put("a", entry);
    cache.Put("e", entry);
    EXPECT_TRUE(cache.Contains("a")) << "put again just now";
    EXPECT_FALSE(cache.Contains("d"));
    // An older tick goes before any use of the current one, whatever their order.
    ++clock->now;
    // Now e was used in tick 1001 while a still stands at 1000, so a goes even though its last use
    // was a put and not a find.
    cache.Find("e");
    cache.Put("f", entry);
    EXPECT_FALSE(cache.Contains("a"));
    EXPECT_TRUE(cache.Contains("e"));
    // The tick count wraps: an entry from before the wrap is the oldest.
    clock->now = 0xFFFFFFF0u;
    // The age has to be taken as an unsigned difference: at tick 5 the use at 0xFFFFFFF0 is 5 -
    // 0xFFFFFFF0 = 21 ticks old, and the find of f is 0 ticks old. Comparing the ticks themselves
    // would make 5 the older and evict f.
    cache.Find("e");
    clock->now = 5;
    cache.Find("f");
    cache.Put("g", entry);
    EXPECT_FALSE(cache.Contains("e"));
    EXPECT_TRUE(cache.Contains("f"));
    cache.Remove("f");
    // Removing a key that is not there does nothing, so g alone remains.
    cache.Remove("missing");
    EXPECT_EQ(cache.GetCount(), 1u);
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(Refs(bitmap.Get()), held) << "the cache let go of its copies";
}

// The earlier sequence of puts and finds: every check that the use order within a tick leaves
// standing, including the tick count's wrap.
TEST_F(GraphicOnEngine, CacheHoldsItsCapacityAcrossTicksAndTheWrap)
{
    auto clock = std::make_shared<FakeClock>();
    GraphicsCache cache(2, [clock] { return clock->now; });
    ComPtr<IBitmap4> bitmap = BitmapOf(Pattern(6, 6));
    const GraphicsCache::ENTRY entry(Graphic(bitmap.Get(), kNoDigest));
    cache.Put("a", entry);
    cache.Put("b", entry);
    cache.Put("c", entry);
    EXPECT_EQ(cache.GetCount(), 2u) << "within one tick the capacity holds too";
    EXPECT_TRUE(cache.Contains("c"));
    // The put of d in a later tick has to evict an entry of the earlier tick. Of the two left
    // there, c was put last and stays.
    ++clock->now;
    cache.Put("d", entry);
    EXPECT_EQ(cache.GetCount(), 2u);
    EXPECT_TRUE(cache.Contains("d"));
    EXPECT_TRUE(cache.Contains("c"));
    clock->now = 0xFFFFFFF0u;
    // d is last used before the wrap and c after it. Although 5 is the smaller number, d is the
    // older one and makes room for e.
    cache.Find("d");
    clock->now = 5;
    cache.Find("c");
    cache.Put("e", entry);
    EXPECT_FALSE(cache.Contains("d"));
    EXPECT_TRUE(cache.Contains("c"));
    cache.Remove("c");
    cache.Remove("missing");
    EXPECT_EQ(cache.GetCount(), 1u);
}
