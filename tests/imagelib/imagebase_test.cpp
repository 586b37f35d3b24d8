// The image object base: identity, defaults, tags, clones, events, effects and the stream header.
#include "tests/imagelib/imagelibtestutil.h"

#include "platform/com/errorinfo.h"

using namespace imagelibtest;

namespace {

// Owns one BSTR for the length of a scope. A copy would free the same string a second time, so
// pass the b member on, not the struct.
struct Bstr {
    BSTR b;
    explicit Bstr(const char* text) : b(SysAllocQString(QString::fromUtf8(text))) {}
    ~Bstr() { SysFreeString(b); }
};

TEST(ImageBase, ANewItemHasTheDefaults)
{
    auto item = NewArea();
    TZorFrameSize size;
    TZorPosition position;
    LONG mode = 0;
    item->get_Frame(&size);
    item->get_Position(&position);
    item->get_Mode(&mode);
    EXPECT_EQ(size.units, 2);
    EXPECT_EQ(size.width, 1.0);
    EXPECT_EQ(size.height, 1.0);
    EXPECT_EQ(size.reserved, 0.0);
    EXPECT_EQ(position.units, 2);
    EXPECT_EQ(position.x, 0.5);
    EXPECT_EQ(position.y, 0.5);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(item->Tags().Count(), 0);
    // Starts as TRUE so that the FALSE checked below must have been written by the call.
    BOOL has = TRUE;
    EXPECT_EQ(item->get_HasEffects(&has), S_OK);
    EXPECT_FALSE(has);
    EXPECT_EQ(item->IsDirty(), S_FALSE);
}

TEST(ImageBase, AnswersIImage3ButNotIImage2)
{
    auto item = NewArea();
    void* p = nullptr;
    EXPECT_EQ(item->QueryInterface(IID_IImage2, &p), E_NOINTERFACE);
    // The route through IUnknown makes this a real QueryInterface for IImage3, not a C++
    // conversion that would succeed at compile time.
    ComPtr<IImage3> three = ComPtr<IUnknown>(item->AsUnknown()).As<IImage3>();
    ASSERT_TRUE(three);
    EXPECT_EQ(three->DrawIcm(nullptr, nullptr, nullptr, nullptr, 0, nullptr), E_NOTIMPL);
    // The blocks area has no effects in its map.
    EXPECT_EQ(item->QueryInterface(IID_IImageEffectible, &p), E_NOINTERFACE);
}

TEST(ImageBase, PutIdChangesTheIdAndRaisesButLeavesTheItemClean)
{
    auto item = NewArea();
    auto listener = MakeCom<Listener>();
    // The listener has to be advised before put_Id, or the event it should count would be missed.
    const DWORD cookie = Advise(item->AsUnknown(), listener.Get());
    const GUID id = MakeGuid("{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(item->put_Id(id), S_OK);
    EXPECT_EQ(item->GetObjectId(), id);
    EXPECT_EQ(listener->changed, 1);
    // The id is the exception among the puts tested here: listeners hear of the change, but the
    // item does not count as modified because of it.
    EXPECT_FALSE(item->IsModified());
    Unadvise(item->AsUnknown(), cookie);
}

TEST(ImageBase, TagsAreExactNamesAndTheLastValueWins)
{
    auto item = NewArea();
    Bstr name("Name"), lower("name"), never("never");
    VARIANT a = Text("first"), b = Text("second");
    EXPECT_EQ(item->put_Tag(name.b, a), S_OK);
    EXPECT_EQ(item->put_Tag(name.b, b), S_OK);
    // The same letters in lower case make a second tag, so the value stored under the first name
    // must survive this put.
    EXPECT_EQ(item->put_Tag(lower.b, a), S_OK);
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(item->get_Tag(name.b, &out), S_OK);
    EXPECT_EQ(BstrToQString(out.bstrVal), QStringLiteral("second"));
    VariantClear(&out);
    // A missing name is no error: the call succeeds and hands back an empty variant.
    EXPECT_EQ(item->get_Tag(never.b, &out), S_OK);
    EXPECT_EQ(out.vt, VT_EMPTY);
    // Two puts to one name and one to the other leave two tags, and asking for the missing name
    // has added none.
    EXPECT_EQ(item->Tags().Count(), 2);
    EXPECT_TRUE(item->IsModified());
    VariantClear(&a);
    VariantClear(&b);
}

TEST(ImageBase, EnumTagsHandsOutNamesInSteps)
{
    auto item = NewArea();
    ComPtr<IEnumString> names;
    ASSERT_EQ(item->EnumTags(names.ReleaseAndGetAddressOf()), S_OK);
    QString got[3];
    // A value no call here would return, so the 0 below proves that fetched is written even when
    // there is nothing to hand out.
    ULONG fetched = 9;
    EXPECT_EQ(names->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    VARIANT v = Text("x");
    for (const char* n : {"a", "b", "c"}) {
        Bstr b(n);
        item->put_Tag(b.b, v);
    }
    VariantClear(&v);
    ASSERT_EQ(item->EnumTags(names.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(names->Skip(1), S_OK);
    ComPtr<IEnumString> copy;
    // The clone takes over the current position, after "a", and then moves on its own: reading the
    // original to its end leaves the copy still at "b".
    ASSERT_EQ(names->Clone(copy.ReleaseAndGetAddressOf()), S_OK);
    // Three are asked for but only b and c remain, so the call delivers both and reports the
    // shortfall with S_FALSE.
    EXPECT_EQ(names->Next(3, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(copy->Next(1, got, &fetched), S_OK);
    EXPECT_EQ(got[0], QStringLiteral("b"));
    // Several at once without fetched: the slots past the end come back empty.
    got[0] = got[1] = got[2] = QStringLiteral("stale");
    EXPECT_EQ(copy->Next(3, got, nullptr), S_FALSE);
    EXPECT_EQ(got[0], QStringLiteral("c"));
    EXPECT_TRUE(got[1].isEmpty());
    EXPECT_TRUE(got[2].isEmpty());
}

TEST(ImageBase, EnumConnectionPointsHandsOutTheEventsPoint)
{
    auto item = NewArea();
    ComPtr<IConnectionPointContainer> container = ComPtr<IUnknown>(item->AsUnknown()).As<IConnectionPointContainer>();
    ComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(container->EnumConnectionPoints(points.ReleaseAndGetAddressOf()), S_OK);
    // Raw pointers, because Next fills a plain array. The reference it hands out belongs to the
    // caller and is given back by the Release below.
    IConnectionPoint* got[2] = {nullptr, nullptr};
    ULONG fetched = 0;
    EXPECT_EQ(points->Next(2, got, &fetched), S_FALSE);
    // An ASSERT, since the lines after it dereference got[0].
    ASSERT_EQ(fetched, 1u);
    IID iid{};
    EXPECT_EQ(got[0]->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IID_IImageEvents);
    // The point it hands out is a working one.
    auto listener = MakeCom<Listener>();
    DWORD cookie = 0;
    ASSERT_EQ(got[0]->Advise(listener.Get(), &cookie), S_OK);
    item->put_Mode(3);
    EXPECT_EQ(listener->changed, 1);
    EXPECT_EQ(got[0]->Unadvise(cookie), S_OK);
    got[0]->Release();
    EXPECT_EQ(points->Reset(), S_OK);
    // After Reset there is one point again, so skipping two runs past the end.
    EXPECT_EQ(points->Skip(2), S_FALSE);
}

// Checks which parts of a clone are its own and which are shared: the id is new, the frame and
// tags are copied, and the effect objects are the same ones. Changing an effect through one item
// therefore shows in the other.
TEST(ImageBase, AClonHasANewIdTheSameStateAndSharesEffects)
{
    RegisterTestEffects();
    auto item = NewArea();
    Bstr name("field");
    VARIANT v = Text("Smith");
    item->put_Tag(name.b, v);
    VariantClear(&v);
    const TZorFrameSize size{Inches, 3, 2, 0.25};
    item->put_Frame(&size);
    auto effect = MakeCom<TestEffect>();
    item->Add(effect.Get());
    ComPtr<IImage> clone;
    ASSERT_EQ(item->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
    GUID a{}, b{};
    item->get_Id(&a);
    clone->get_Id(&b);
    EXPECT_NE(a, b);
    TZorFrameSize cloned;
    clone->get_Frame(&cloned);
    EXPECT_EQ(cloned.width, 3);
    EXPECT_EQ(cloned.reserved, 0.25);
    // Overwriting the tag in the clone and then reading the original shows that the two tag lists
    // are separate.
    VARIANT other = Text("Jones");
    clone->put_Tag(name.b, other);
    VariantClear(&other);
    VARIANT out;
    VariantInit(&out);
    item->get_Tag(name.b, &out);
    EXPECT_EQ(BstrToQString(out.bstrVal), QStringLiteral("Smith"));
    VariantClear(&out);
    // GetEffects is not part of the interfaces, so the test casts down to the concrete class. This
    // holds only because the clone has the class of the item NewArea made; the step through
    // IImage3 names the base to cast from.
    auto* copy = static_cast<CZorCompositeBlocksAreaImage*>(static_cast<IImage3*>(clone.Get()));
    ASSERT_EQ(copy->GetEffects().size(), 1u);
    // Compares addresses, not contents: the clone must hold the very same effect object.
    EXPECT_EQ(copy->GetEffects()[0].Get(), static_cast<IUnknown*>(effect.Get()));
    EXPECT_TRUE(copy->IsModified());
}

TEST(ImageBase, EveryChangeReachesEveryListenerOnce)
{
    auto item = NewArea();
    auto one = MakeCom<Listener>(), two = MakeCom<Listener>();
    const DWORD c1 = Advise(item->AsUnknown(), one.Get()), c2 = Advise(item->AsUnknown(), two.Get());
    Bstr name("t");
    VARIANT v = Text("x");
    const TZorPosition position{Inches, 1, 1};
    // The steps run in order on one item and build on each other. By the time RemoveAllTags runs,
    // RemoveTag has already taken away the only tag, so this also shows that emptying an empty
    // list still raises. The lambdas capture by reference, so v may be cleared only after the
    // loop.
    struct Step {
        const char* name;
        std::function<HRESULT()> change;
    } steps[] = {
        {"put_Tag", [&] { return item->put_Tag(name.b, v); }},
        {"put_Position", [&] { return item->put_Position(&position); }},
        {"put_Mode", [&] { return item->put_Mode(3); }},
        {"RemoveTag", [&] { return item->RemoveTag(name.b); }},
        {"RemoveAllTags", [&] { return item->RemoveAllTags(); }},
    };
    // A running total rather than a reset per step, so a late or doubled event would also upset
    // the steps after it.
    int expected = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.change(), S_OK);
        ++expected;
        EXPECT_EQ(one->changed, expected);
        EXPECT_EQ(two->changed, expected);
        // The source passed along must be the item's IImage pointer, which is what a listener to
        // several items can compare.
        EXPECT_EQ(one->lastSource, item->AsImage());
    }
    // Effects do not raise.
    item->Add(nullptr);
    EXPECT_EQ(one->changed, expected);
    VariantClear(&v);
    Unadvise(item->AsUnknown(), c1);
    Unadvise(item->AsUnknown(), c2);
}

// Two items listen to each other, so without a guard one change would be forwarded round and round
// without end. The guard applies to forwarding, not to an item's own change, and that is why a's
// listener hears two events and not one.
TEST(ImageBase, TheForwardingGuardEndsACycle)
{
    auto a = NewArea(), b = NewArea();
    auto aListener = MakeCom<Listener>(), bListener = MakeCom<Listener>();
    const DWORD aToB = Advise(b->AsUnknown(), static_cast<IImageEvents*>(a.Get()));
    const DWORD bToA = Advise(a->AsUnknown(), static_cast<IImageEvents*>(b.Get()));
    const DWORD aOwn = Advise(a->AsUnknown(), aListener.Get());
    const DWORD bOwn = Advise(b->AsUnknown(), bListener.Get());
    Bstr name("t");
    VARIANT v = Text("x");
    // The change goes from a to b, b forwards it to bListener and back to a, and a forwards it
    // once more to aListener. When it reaches b again, b is still forwarding and drops it. With
    // a's own event this makes 2 for aListener and 1 for bListener.
    EXPECT_EQ(a->put_Tag(name.b, v), S_OK);
    VariantClear(&v);
    EXPECT_EQ(aListener->changed, 2); // its own change and the one coming back through b
    EXPECT_EQ(bListener->changed, 1);
    // Under COM's rules a connection point holds a reference to its sink, so the two cross
    // connections must be undone or the items would keep each other alive.
    Unadvise(b->AsUnknown(), aToB);
    Unadvise(a->AsUnknown(), bToA);
    Unadvise(a->AsUnknown(), aOwn);
    Unadvise(b->AsUnknown(), bOwn);
}

// Each operation starts from the list a, b, c and is checked for its result, the new order and the
// modified flag. A refused index must leave both the order and the flag alone.
TEST(ImageBase, EffectListOperationsCheckTheirIndexes)
{
    auto item = NewArea();
    // These pointers keep the effects alive; the raw a, b and c below are only for comparing and
    // passing on.
    auto A = MakeCom<TestEffect>(), B = MakeCom<TestEffect>(), C = MakeCom<TestEffect>();
    IUnknown* a = A.Get();
    IUnknown* b = B.Get();
    IUnknown* c = C.Get();
    auto order = [&] {
        std::vector<IUnknown*> out;
        for (const auto& e : item->GetEffects())
            out.push_back(e.Get());
        return out;
    };
    // The flag is cleared last, because filling the list counts as a change and would hide whether
    // the operation itself modified the item.
    auto reset = [&] {
        item->Clear();
        item->Add(a);
        item->Add(b);
        item->Add(c);
        item->SetModified(false);
    };
    // The moves shift the entries between, while Swap exchanges just two: MoveToFirst(2) gives c,
    // a, b but Swap(0, 2) gives c, b, a. Insert takes only an index that exists, so 3 is refused
    // in a list of three and appending is left to Add. Inserting c a second time is allowed.
    // Swapping an entry with itself succeeds without marking the item modified.
    struct Case {
        const char* name;
        std::function<HRESULT()> op;
        HRESULT result;
        std::vector<IUnknown*> after;
        bool modified;
    } cases[] = {
        {"MoveDown second to last", [&] { return item->MoveDown(1); }, S_OK, {a, c, b}, true},
        {"MoveDown last", [&] { return item->MoveDown(2); }, E_INVALIDARG, {a, b, c}, false},
        {"MoveToLast first", [&] { return item->MoveToLast(0); }, S_OK, {b, c, a}, true},
        {"MoveToFirst last", [&] { return item->MoveToFirst(2); }, S_OK, {c, a, b}, true},
        {"MoveToFirst first", [&] { return item->MoveToFirst(0); }, E_INVALIDARG, {a, b, c}, false},
        {"MoveUp first", [&] { return item->MoveUp(0); }, E_INVALIDARG, {a, b, c}, false},
        {"Swap same", [&] { return item->Swap(1, 1); }, S_OK, {a, b, c}, false},
        {"Swap ends", [&] { return item->Swap(0, 2); }, S_OK, {c, b, a}, true},
        {"Insert before first", [&] { return item->Insert(0, c); }, S_OK, {c, a, b, c}, true},
        {"Insert at count", [&] { return item->Insert(3, c); }, E_INVALIDARG, {a, b, c}, false},
        {"Remove middle", [&] { return item->Remove(1); }, S_OK, {a, c}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        reset();
        EXPECT_EQ(k.op(), k.result);
        EXPECT_EQ(order(), k.after);
        EXPECT_EQ(item->IsModified(), k.modified);
    }
    // A single entry is first and last at once, so it cannot move down.
    item->Clear();
    item->Add(a);
    EXPECT_EQ(item->MoveDown(0), E_INVALIDARG);
    IUnknown* got = nullptr;
    EXPECT_EQ(item->get_Item(0, &got), S_OK);
    EXPECT_EQ(got, a);
    // get_Item returned a reference of its own, which has to be released here.
    got->Release();
    // The second Clear finds the list already empty and must not mark the item modified.
    item->Clear();
    item->SetModified(false);
    EXPECT_EQ(item->Clear(), S_OK);
    EXPECT_FALSE(item->IsModified());
}

TEST(ImageHeader, AnItemWithoutTagsWritesTheHeaderByteForByte)
{
    auto item = NewArea();
    // A fixed id makes the bytes predictable, as a new item gets one of its own.
    item->SetObjectId(MakeGuid("{00112233-4455-6677-8899-AABBCCDDEEFF}"));
    const QByteArray bytes = Saved(item->AsUnknown());
    // Numbers are little-endian. The first three id fields are therefore byte-swapped, 00112233 to
    // 33221100, while the last eight bytes keep their order; 1.0 is 0x3FF0000000000000 and so ends
    // in f03f. With a tag count of zero nothing more of the tag list is written: the size record
    // starts right after the count, at offset 26, where a filled list has its schema word.
    QByteArray expected = QByteArray::fromHex("0002"                             // header schema
                                              "33221100554477668899aabbccddeeff" // object id
                                              "00000000"                         // reserved
                                              "00000000"                         // no tags
                                              "0001" "02000000"                  // size record
                                              "0000" "000000000000f03f"          // width 1.0
                                              "0000" "000000000000f03f"          // height 1.0
                                              "0000" "0000000000000000"          // rotation 0
                                              "0001" "02000000"                  // position record
                                              "0000" "000000000000e03f"          // x 0.5
                                              "0000" "000000000000e03f");        // y 0.5
    EXPECT_EQ(bytes.toHex(), expected.toHex());
}

// Effects travel inside the tag list, as one text under the reserved name kEffectsTag. Loading
// must turn that text back into effect objects and keep it out of the visible tags, otherwise a
// second save would not give the same bytes.
TEST(ImageHeader, TagsAndEffectsSurviveSaveLoadSaveByteForByte)
{
    RegisterTestEffects();
    auto item = NewArea();
    // One name has a letter outside ASCII, so names must survive the stream as Unicode.
    Bstr wide("Ort \u00FC"), plain("n");
    VARIANT v = Text("Wert"), i;
    VariantInit(&i);
    // An integer variant owns no memory, so i needs no VariantClear, unlike the string in v.
    i.vt = VT_I4;
    i.lVal = 42;
    item->put_Tag(wide.b, v);
    item->put_Tag(plain.b, i);
    VariantClear(&v);
    auto first = MakeCom<TestEffect>(), second = MakeCom<TestEffect>(CLSID_OtherTestEffect);
    first->text = QStringLiteral("size=3,colour=red");
    second->text = QStringLiteral("x");
    item->Add(first.Get());
    item->Add(second.Get());
    const QByteArray bytes = Saved(item->AsUnknown());
    // The header's tag list: two tags and the effects text, schema 0x0100.
    EXPECT_EQ(bytes.mid(22, 4).toHex(), QByteArray("03000000"));
    EXPECT_EQ(bytes.mid(26, 2).toHex(), QByteArray("0001"));
    auto loaded = NewArea();
    auto listener = MakeCom<Listener>();
    const DWORD cookie = Advise(loaded->AsUnknown(), listener.Get());
    ASSERT_EQ(LoadInto(loaded->AsUnknown(), bytes), S_OK);
    // A load raises its own event and not the one for edits, so a listener can tell them apart.
    EXPECT_EQ(listener->loaded, 1);
    EXPECT_EQ(listener->changed, 0);
    Unadvise(loaded->AsUnknown(), cookie);
    EXPECT_EQ(loaded->GetObjectId(), item->GetObjectId());
    EXPECT_EQ(loaded->Tags().Names(), item->Tags().Names());
    EXPECT_FALSE(loaded->Tags().Contains(imagelib::kEffectsTag));
    const auto effects = loaded->GetEffects();
    ASSERT_EQ(effects.size(), 2u);
    // The temporary ComPtr is gone at the end of this line; a stays valid because the effects
    // vector still holds the object. The cast relies on RegisterTestEffects making TestEffect
    // objects for this class id.
    auto* a = static_cast<TestEffect*>(ComPtr<IUnknown>(effects[0]).As<IImageEffect>().Get());
    EXPECT_EQ(a->text, QStringLiteral("size=3,colour=red"));
    // The strictest check: id, tag order, value types, effect order and settings all have to match
    // for the bytes to be equal.
    EXPECT_EQ(Saved(loaded->AsUnknown()).toHex(), bytes.toHex());
}

TEST(ImageHeader, UnknownEffectClassesAreSkipped)
{
    RegisterTestEffects();
    auto item = NewArea();
    // The class id in the middle is not one of the registered test effects; its neighbours are, so
    // the entry after an unknown one must still be read.
    const QString text = QStringLiteral("6F0E2C11-3C61-4D7B-9A55-2E1F3A9B7C01:a;"
                                        "0BADF00D-0000-0000-0000-000000000000:dropped;"
                                        "6F0E2C11-3C61-4D7B-9A55-2E1F3A9B7C02:b");
    VARIANT v = Text(text);
    item->SetTag(imagelib::kEffectsTag, v);
    VariantClear(&v);
    // A client's tag of the reserved name is read as an effects text.
    const QByteArray bytes = Saved(item->AsUnknown());
    auto loaded = NewArea();
    ASSERT_EQ(LoadInto(loaded->AsUnknown(), bytes), S_OK);
    ASSERT_EQ(loaded->GetEffects().size(), 2u);
    LONG count = 0;
    EXPECT_EQ(loaded->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(loaded->Tags().Contains(imagelib::kEffectsTag));
    EXPECT_EQ(loaded->EffectsText(), QStringLiteral("6F0E2C11-3C61-4D7B-9A55-2E1F3A9B7C01:a;"
                                                    "6F0E2C11-3C61-4D7B-9A55-2E1F3A9B7C02:b"));
    // The list closes up over the dropped entry: both indexes yield a real effect and no empty
    // place is left.
    for (LONG i = 0; i < 2; ++i) {
        ComPtr<IUnknown> entry;
        ASSERT_EQ(loaded->get_Item(i, entry.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_TRUE(entry.As<IImageEffect>());
    }
}

TEST(ImageHeader, AnEffectThatRefusesItsSettingsIsDropped)
{
    RegisterTestEffects();
    auto item = NewArea();
    // The refusing class comes first, so the test also shows that the load goes on to the next
    // entry and still succeeds.
    VARIANT v = Text(QStringLiteral("6F0E2C11-3C61-4D7B-9A55-2E1F3A9B7C03:no;6F0E2C11-3C61-4D7B-9A55-2E1F3A9B7C01:a"));
    item->SetTag(imagelib::kEffectsTag, v);
    VariantClear(&v);
    auto loaded = NewArea();
    ASSERT_EQ(LoadInto(loaded->AsUnknown(), Saved(item->AsUnknown())), S_OK);
    EXPECT_EQ(loaded->EffectsText(), QStringLiteral("6F0E2C11-3C61-4D7B-9A55-2E1F3A9B7C01:a"));
}

TEST(ImageHeader, EffectsTextIsWrittenPlainAndASettingsTextEndsAtItsFirstSemicolon)
{
    RegisterTestEffects();
    const QString one = QStringLiteral("6F0E2C11-3C61-4D7B-9A55-2E1F3A9B7C01:");
    const QString two = QStringLiteral("6F0E2C11-3C61-4D7B-9A55-2E1F3A9B7C02:");
    // Written: the class id, ":", the settings as the effect gives them; nothing escaped.
    {
        // Only the writer is tested in this block. The settings contain both a semicolon and
        // trailing slashes, and the expected text shows them unchanged, with the single ";"
        // between entries as the only addition.
        auto item = NewArea();
        auto first = MakeCom<TestEffect>(), second = MakeCom<TestEffect>(CLSID_OtherTestEffect);
        first->text = QStringLiteral("a;b\\");
        second->text = QStringLiteral("C:\\t\\");
        item->Add(first.Get());
        item->Add(second.Get());
        EXPECT_EQ(item->EffectsText(), one + QStringLiteral("a;b\\;") + two + QStringLiteral("C:\\t\\"));
    }
    // Read: each settings text up to the first ";" (the rest read as further entries).
    struct Case {
        const char* name;
        QString text;
        QStringList settings;
    } cases[] = {
        {"path", one + QStringLiteral("C:\\tex\\a.png;") + two + QStringLiteral("x"), {"C:\\tex\\a.png", "x"}},
        {"trailing slash last", one + QStringLiteral("dir\\"), {"dir\\"}},
        {"trailing slash before the next entry", one + QStringLiteral("dir\\;") + two + QStringLiteral("x"), {"dir\\", "x"}},
        {"slash run", one + QStringLiteral("a\\\\b"), {"a\\\\b"}},
        {"a semicolon cuts the settings", one + QStringLiteral("a;b;") + two + QStringLiteral("x"), {"a"}},
        {"runs of separators", one + QStringLiteral("::a;;;") + two + QStringLiteral("x;;"), {"a", "x"}},
        {"no class", QStringLiteral(":a;") + two + QStringLiteral("x"), {"x"}},
        // Texts of our earlier writer, which wrote a ";" of the settings after an odd run of "".
        {"earlier escaped semicolon", one + QStringLiteral("a\\;b;") + two + QStringLiteral("x"), {"a;b", "x"}},
        {"earlier escaped slash and semicolon", one + QStringLiteral("x\\\\\\;y"), {"x\\;y"}},
        {"earlier semicolon at the end", one + QStringLiteral("a\\;;") + two + QStringLiteral("b"), {"a;", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = NewArea();
        VARIANT v = Text(c.text);
        // SetTag stores the text as it is under the reserved name, so the reader gets exactly
        // these characters and not what EffectsText would have produced.
        item->SetTag(imagelib::kEffectsTag, v);
        VariantClear(&v);
        auto loaded = NewArea();
        ASSERT_EQ(LoadInto(loaded->AsUnknown(), Saved(item->AsUnknown())), S_OK);
        const auto effects = loaded->GetEffects();
        // Must stop the case on a mismatch, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(effects.size(), size_t(c.settings.size()));
        for (size_t i = 0; i < effects.size(); ++i)
            EXPECT_EQ(static_cast<TestEffect*>(ComPtr<IUnknown>(effects[i]).As<IImageEffect>().Get())->text,
                      c.settings[int(i)]);
    }
    // Settings without ";" come back as they were, in first and last place.
    const QString shapes[] = {QStringLiteral("end\\"), QStringLiteral("C:\\t\\"), QStringLiteral("a\\\\"), QString()};
    for (const QString& settings : shapes) {
        // Both effects get the same settings, so each shape is tried before a separator and at the
        // end of the text.
        SCOPED_TRACE(settings.toStdString());
        auto item = NewArea();
        auto first = MakeCom<TestEffect>(), second = MakeCom<TestEffect>(CLSID_OtherTestEffect);
        first->text = settings;
        second->text = settings;
        item->Add(first.Get());
        item->Add(second.Get());
        auto loaded = NewArea();
        ASSERT_EQ(LoadInto(loaded->AsUnknown(), Saved(item->AsUnknown())), S_OK);
        const auto effects = loaded->GetEffects();
        ASSERT_EQ(effects.size(), 2u);
        for (const auto& e : effects)
            EXPECT_EQ(static_cast<TestEffect*>(ComPtr<IUnknown>(e).As<IImageEffect>().Get())->text, settings);
    }
}

// A load has to be all or nothing. One target serves all the cases, so anything a failed load left
// behind would also show in the cases after it.
TEST(ImageHeader, AFailedLoadLeavesTheItemAndTheStreamAsTheyWere)
{
    auto source = NewArea();
    Bstr name("n");
    VARIANT v = Text("v");
    source->put_Tag(name.b, v);
    VariantClear(&v);
    const QByteArray good = Saved(source->AsUnknown());
    auto target = NewArea();
    const GUID before = target->GetObjectId();
    // The offsets follow the header layout: 18 is past the schema word and the object id, and 26
    // is the tag list's schema word. Unknown header and value schemas give E_UNEXPECTED, while a
    // short stream or a wrong tag list gives E_FAIL.
    struct Case {
        const char* name;
        QByteArray bytes;
        HRESULT result;
    } cases[] = {
        {"cut short", good.left(good.size() - 3), E_FAIL},
        {"header version 3", QByteArray::fromHex("0003") + good.mid(2), E_UNEXPECTED},
        {"header version 1 refused", QByteArray::fromHex("0001") + good.mid(18), E_UNEXPECTED},
        {"tag list version 2", good.left(26) + QByteArray::fromHex("0002") + good.mid(28), E_FAIL},
        {"value schema 1", [&] {
             // The last value is a two-byte schema and an eight-byte double, so ten from the end
             // is the low byte of that schema. The load fails only after everything before it was
             // read correctly, which shows that nothing is stored in the item before the whole
             // stream has been accepted.
             QByteArray b = good;
             b[b.size() - 10] = 1;
             return b;
         }(), E_UNEXPECTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is made here rather than through LoadInto, since its position is needed after
        // the call.
        ComPtr<IStream> stream;
        CreateMemoryStream(c.bytes, stream.ReleaseAndGetAddressOf());
        EXPECT_EQ(static_cast<IImagePersistStream*>(target.Get())->Load(stream.Get()), c.result);
        EXPECT_EQ(target->GetObjectId(), before);
        EXPECT_EQ(target->Tags().Count(), 0);
        ULARGE_INTEGER at{};
        // Seeking by zero from the current place just reports the position. It must be back at the
        // start, so that a caller can try the same stream with another reader.
        stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &at);
        EXPECT_EQ(at.QuadPart, 0u);
    }
}

TEST(ImageHeader, SaveWithClearDirtyCleansTheItem)
{
    auto item = NewArea();
    item->put_Mode(5);
    EXPECT_EQ(item->IsDirty(), S_OK);
    // TRUE asks Save to clear the dirty flag.
    Saved(item->AsUnknown(), TRUE);
    EXPECT_EQ(item->IsDirty(), S_FALSE);
    ULARGE_INTEGER size{};
    EXPECT_EQ(item->GetSizeMax(&size), E_NOTIMPL);
    // The null pointer is checked first, so it gives E_POINTER even though the method is not
    // implemented.
    EXPECT_EQ(item->GetSizeMax(nullptr), E_POINTER);
}

} // namespace
