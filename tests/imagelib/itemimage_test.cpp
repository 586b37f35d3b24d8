// What every placed item kind shares: its interface map, the stream prefix byte for byte, tags
// in the stream, loads that fail and clones.
#include "tests/imagelib/itemkinds.h"

#include "imagelib/itemimage.h"
#include "platform/com/errorinfo.h"

using namespace imagelibtest;

namespace {

// Runs the placed item kinds through the behaviour they have in common, mostly by saving an item
// and comparing or cutting up the bytes. The table from ItemKinds supplies each kind's class id,
// own interface, schema word and tail length, so a kind added there joins the looping tests. Byte
// offsets follow the common prefix: the schema word at 0, the id at 2, the tag count at 22 and the
// frame from 26. Tests of failing loads save the item before and after to show that nothing moved.
GUID IdOf(IImage* image)
{
    GUID id{};
    EXPECT_EQ(image->get_Id(&id), S_OK);
    return id;
}

TEST(ItemImage, EveryKindAnswersItsOwnInterfaceButNotTheBaseForms)
{
    for (const KindCase& kind : ItemKinds()) {
        SCOPED_TRACE(kind.name);
        ComPtr<IImage> item = NewItem(kind.clsid);
        // Starts as a non-null value so that the check after the refused query proves the pointer
        // was cleared.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(item->QueryInterface(IID_IImage2, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(item->QueryInterface(IID_IImagePersist, &out), E_NOINTERFACE);
        for (const IID& iid : {IID_IImage, IID_IImage3, IID_IImageEvents, IID_IImageFlags, IID_IConnectionPointContainer,
                               IID_IImagePersistStream}) {
            ComPtr<IUnknown> answered;
            EXPECT_EQ(item->QueryInterface(iid, reinterpret_cast<void**>(answered.ReleaseAndGetAddressOf())), S_OK);
        }
        IUnknown* own = nullptr;
        ASSERT_EQ(item->QueryInterface(kind.own, reinterpret_cast<void**>(&own)), S_OK);
        // One count for every interface of the object.
        const ULONG before = item->AddRef();
        item->Release();
        // With item and own as the only holders the count is 2, so item's AddRef gives 3 and its
        // Release returns to 2. own must then also reach 3, which it would not with a count of its
        // own.
        EXPECT_EQ(own->AddRef(), before);
        EXPECT_EQ(own->Release(), before - 1);
        // Gives back the reference taken by the query, since own is a raw pointer.
        own->Release();
        CLSID clsid{};
        EXPECT_EQ(item.As<IImagePersistStream>()->GetClassID(&clsid), S_OK);
        EXPECT_EQ(clsid, kind.clsid);
        EXPECT_EQ(item.As<IImagePersistStream>()->GetClassID(nullptr), E_POINTER);
        ULARGE_INTEGER size{};
        EXPECT_EQ(item.As<IImagePersistStream>()->GetSizeMax(&size), E_NOTIMPL);
        EXPECT_EQ(item.As<IImagePersistStream>()->GetSizeMax(nullptr), E_POINTER);
    }
}

TEST(ItemImage, NullPointersClearTheThreadsErrorInformation)
{
    ComPtr<IImage> item = NewItem(imagelib::CLSID_GridImage);
    ComPtr<IImagePersistStream> persist = item.As<IImagePersistStream>();
    struct Case {
        const char* name;
        std::function<HRESULT()> call;
    } cases[] = {
        {"GetClassID", [&] { return persist->GetClassID(nullptr); }},
        {"Load", [&] { return persist->Load(nullptr); }},
        {"Save", [&] { return persist->Save(nullptr, TRUE); }},
        {"get_Columns", [&] { return item.As<imagelib::IGridImage>()->get_Columns(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<ICreateErrorInfo> create;
        ASSERT_EQ(CreateErrorInfo(create.ReleaseAndGetAddressOf()), S_OK);
        // An error object is planted first; otherwise S_FALSE below could simply mean that the
        // thread had none to begin with.
        SetErrorInfo(0, create.As<IErrorInfo>().Get());
        EXPECT_EQ(c.call(), E_POINTER);
        ComPtr<IErrorInfo> left;
        EXPECT_EQ(GetErrorInfo(0, left.ReleaseAndGetAddressOf()), S_FALSE);
    }
}

TEST(ItemImage, ANewItemWritesTheCommonPrefixByteForByte)
{
    for (const KindCase& kind : ItemKinds()) {
        SCOPED_TRACE(kind.name);
        ComPtr<IImage> item = NewItem(kind.clsid);
        const QByteArray bytes = Saved(item.Get());
        // The prefix is 88 bytes, so a new grid with its tail of 4 gives 92. A wrong size stops
        // the test here, before the slices below are compared.
        ASSERT_EQ(bytes.size(), kPrefixSize + kind.tail);
        EXPECT_EQ(bytes.left(2), Word(kind.schema));
        const GUID id = IdOf(item.Get());
        EXPECT_EQ(bytes.mid(2, 16), QByteArray(reinterpret_cast<const char*>(&id), 16));
        // Offset 18 is past the schema word (2) and the id (16). The remaining 70 bytes are the
        // same for every kind.
        EXPECT_EQ(bytes.mid(18, kPrefixSize - 18), NewItemPrefixAfterId());
    }
}

TEST(ItemImage, EveryKindComesBackFromItsStreamTheSame)
{
    for (const KindCase& kind : ItemKinds()) {
        SCOPED_TRACE(kind.name);
        ComPtr<IImage> item = NewItem(kind.clsid);
        // Differs from the frame of a new item, so a load that skipped the frame would show up in
        // the byte comparison.
        const TZorFrameSize size{Inches, 2.5, 1.25, 0.25};
        item->put_Frame(&size);
        BSTR name = SysAllocQString(QStringLiteral("Größe"));
        VARIANT value = Text(QStringLiteral("x"));
        item->put_Tag(name, value);
        VariantClear(&value);
        SysFreeString(name);
        const QByteArray bytes = Saved(item.Get());
        ComPtr<IImage> loaded = NewItem(kind.clsid);
        ASSERT_EQ(LoadInto(loaded.Get(), bytes), S_OK);
        // The new object had an id of its own; loading replaces it with the one in the stream.
        EXPECT_EQ(IdOf(loaded.Get()), IdOf(item.Get()));
        EXPECT_EQ(Saved(loaded.Get()), bytes);
    }
}

TEST(ItemImage, ATagIsWrittenAsItsNameTypeWordAndValue)
{
    ComPtr<IImage> item = NewItem(imagelib::CLSID_SpacerImage);
    BSTR name = SysAllocQString(QStringLiteral("abc"));
    VARIANT five;
    VariantInit(&five);
    five.vt = VT_I4;
    five.lVal = 5;
    ASSERT_EQ(item->put_Tag(name, five), S_OK);
    SysFreeString(name);
    // Offset 22 is the tag count. The entry takes 10 bytes: a length byte 03, the three letters,
    // the type word 0300 for VT_I4 and the four-byte value 5, with numbers in little-endian order.
    const QByteArray bytes = Saved(item.Get());
    // Count 1, the table's schema word, then the entry.
    EXPECT_EQ(bytes.mid(22, 4 + 2 + 10).toHex(), QByteArray("01000000" "0001" "03616263" "0300" "05000000"));
}

TEST(ItemImage, TagCountsOfZeroAndBelowCarryNoEntries)
{
    ComPtr<IImage> item = NewItem(imagelib::CLSID_CompositeMainBlockImage);
    // The streams below keep the first 22 bytes, replace the four-byte count, insert a table
    // schema word and go on from offset 26. An untagged item has no such word, because a count of
    // zero is followed directly by the frame.
    const QByteArray bytes = Saved(item.Get());
    // A negative count brings the table's schema word and nothing else.
    QByteArray negative = bytes.left(22) + Long(-1) + Word(0x0100) + bytes.mid(26);
    ComPtr<IImage> loaded = NewItem(imagelib::CLSID_CompositeMainBlockImage);
    EXPECT_EQ(LoadInto(loaded.Get(), negative), S_OK);
    // The negative count is not kept: the item saves a plain zero again, without the table word.
    EXPECT_EQ(Saved(loaded.Get()), bytes);
    // A table schema word whose high byte is not 1 is the archive's bad schema.
    QByteArray badTable = bytes.left(22) + Long(1) + Word(0x0200) + bytes.mid(26);
    EXPECT_EQ(LoadInto(loaded.Get(), badTable), E_FAIL);
}

TEST(ItemImage, AFailedLoadLeavesTheItemUnchanged)
{
    ComPtr<IImage> item = NewItem(imagelib::CLSID_GridImage);
    ComPtr<IImage> other = NewItem(imagelib::CLSID_GridImage);
    // Makes the other grid's tail differ, so that a load applied only in part would be visible in
    // item's bytes.
    other.As<imagelib::IGridImage>()->put_Columns(7);
    const QByteArray before = Saved(item.Get());
    const QByteArray bytes = Saved(other.Get());
    // The cuts hit different stages. One byte short of the end, nearly everything has been read
    // already; 10 bytes hold the schema word and half the id. Offset 32 is the word in front of
    // the frame's first double, which must be zero and is rejected with a different code.
    struct Case {
        const char* name;
        QByteArray stream;
        HRESULT result;
    } cases[] = {
        {"stream ends in the tail", bytes.left(bytes.size() - 1), E_FAIL},
        {"stream ends in the id", bytes.left(10), E_FAIL},
        {"non-zero word before a double", bytes.left(32) + Word(1) + bytes.mid(34), E_UNEXPECTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadInto(item.Get(), c.stream), c.result);
        // The same item goes through all cases, so each one also relies on the previous failure
        // having left it untouched.
        EXPECT_EQ(Saved(item.Get()), before);
    }
}

TEST(ItemImage, SaveClearsTheDirtyFlagOnlyWhenAsked)
{
    ComPtr<IImage> item = NewItem(imagelib::CLSID_FillImage);
    ComPtr<IImagePersistStream> persist = item.As<IImagePersistStream>();
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    item->put_Mode(3);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    // Saved for the effect on the flag alone. This call has to come before the one with TRUE,
    // while the flag is still up.
    Saved(item.Get(), FALSE);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    Saved(item.Get(), TRUE);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

TEST(ItemImage, ClonesGetNewIdsAndKeepTheKind)
{
    for (const KindCase& kind : ItemKinds()) {
        SCOPED_TRACE(kind.name);
        ComPtr<IImage> item = NewItem(kind.clsid);
        ComPtr<IImage> a, b;
        ASSERT_EQ(item->Clone(a.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(item->Clone(b.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_NE(IdOf(a.Get()), IdOf(item.Get()));
        EXPECT_NE(IdOf(b.Get()), IdOf(item.Get()));
        EXPECT_NE(IdOf(a.Get()), IdOf(b.Get()));
        ComPtr<IUnknown> own;
        // Answering the kind's own interface shows that the clone is of the same class, not just
        // an image with equal bytes.
        EXPECT_EQ(a->QueryInterface(kind.own, reinterpret_cast<void**>(own.ReleaseAndGetAddressOf())), S_OK);
        // Apart from the id the streams match.
        const QByteArray mine = Saved(item.Get()), theirs = Saved(a.Get());
        EXPECT_EQ(mine.mid(18), theirs.mid(18));
    }
}

TEST(ItemImage, MulDivRoundsHalfAwayFromZero)
{
    // 10 * 1 / 4 is 2.5 and becomes 3, while -2.5 becomes -3. -255 * 254 / 255 divides evenly to
    // -254, and a divisor of 0 yields -1.
    struct Case {
        LONG a, b, c, out;
    } cases[] = {{10, 1, 4, 3}, {-10, 1, 4, -3}, {255, 1, 255, 1}, {-255, 254, 255, -254}, {7, 3, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(imagelib::MulDivRounded(c.a, c.b, c.c), c.out);
    }
}

} // namespace
