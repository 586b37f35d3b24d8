// Layered templates: combinations, pages by condition, on and off, the "@Layers" stream and the
// compositions saved in place and under a new name.
#include "design/designevents.h"
#include "design/designfile.h"
#include "design/designkinds.h"
#include "platform/com/bstr.h"
#include "tests/design/designtestutil.h"
#include "tests/support/thrownhr.h"

#include <QFile>
#include <climits>

using namespace designtest;

namespace {

// Covers templates made of layers, where a layer or option is a named composition and the same
// name is its key in the image cache and in the stored file. Name tags a composition with its own
// name and NamesIn lists the tags found inside a built image, which shows what a combination or
// page was put together from. The storage tests save, read the file back with CreateTemplateOfKind
// and Load, because OpenTemplate refuses layered files, and ask StoreHolds which items the file
// contains. Removals and additions reach the file only when the template is saved.
class LayeredDesigns : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterEngine();
        m_folder = testenv::NewFolder(QStringLiteral("layered"));
    }
    QString Path(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    QString m_folder;
};

// Marks a composition with its own name, to find it again inside a combination.
void Name(CDesignTemplate& t, const QString& name)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    // The variant owns this string from here on, and the VariantClear at the end frees it.
    v.bstrVal = SysAllocQString(name);
    BStr tag(QStringLiteral("who"));
    EXPECT_EQ(t.GetImage(name)->put_Tag(tag.Get(), v), S_OK);
    VariantClear(&v);
}

// Gives the children's tags in index order, so callers compare stacking order as well as
// membership. An image without children gives an empty list.
QStringList NamesIn(IImage* image)
{
    QStringList names;
    ComPtr<ICompositeImage> composite = ComPtr<IImage>(image).As<ICompositeImage>();
    LONG count = 0;
    composite->get_Count(&count);
    for (LONG i = 0; i < count; ++i) {
        VARIANT key;
        VariantInit(&key);
        key.vt = VT_I4;
        key.lVal = i;
        ComPtr<IImage> child;
        composite->get_Item(key, child.ReleaseAndGetAddressOf());
        VARIANT v;
        VariantInit(&v);
        BStr tag(QStringLiteral("who"));
        child->get_Tag(tag.Get(), &v);
        // A child without the tag adds an empty name instead of being passed over, so an
        // unexpected child still makes the comparison fail.
        names << (v.vt == VT_BSTR ? BstrToQString(v.bstrVal) : QString());
        VariantClear(&v);
    }
    return names;
}

TEST_F(LayeredDesigns, CombinationIndexWalksTheOptionsAsDigits)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(6, true);
    // A new layered template already has one layer, so the first options go under that one.
    const QString first = t->GetLayers().front()->name;
    QStringList a, b;
    for (int i = 0; i < 2; ++i)
        a << t->AddLayerOption(first, QStringLiteral("a%1").arg(i), QString(), QString());
    const QString second = t->AppendLayer(QStringLiteral("second"), QString(), QString());
    for (int i = 0; i < 3; ++i)
        b << t->AddLayerOption(second, QStringLiteral("b%1").arg(i), QString(), QString());
    const QString third = t->AppendLayer(QStringLiteral("plain"), QString(), QString());
    for (const QString& n : a + b + QStringList{first, second, third})
        Name(*t, n);
    // Two options times three make six combinations, 0 to 5. Index 5 is the last, so both digits
    // are at their highest, a1 and b2. A layer with options is represented by the chosen option
    // and not by itself; a layer without options adds no digit and appears as it is.
    EXPECT_EQ(NamesIn(t->GetCombinationImage(5, false).Get()), (QStringList{a[1], b[2], third}));
    EXPECT_EQ(NamesIn(t->GetCombinationImage(0, false).Get()), (QStringList{a[0], b[0], third}));
    // -1 is accepted and means an empty composition. Anything lower is refused, down to INT_MIN,
    // whose sign cannot be reversed within an int.
    EXPECT_EQ(NamesIn(t->GetCombinationImage(-1, false).Get()), QStringList());
    for (int index : {-2, -7, INT_MIN})
        EXPECT_EQ(ThrownHr([&] { t->GetCombinationImage(index, false); }), E_INVALIDARG) << index;
    // The base is the first layer's own composition, not a blank one.
    EXPECT_EQ(t->GetBaseImage(false).Get(), t->GetImage(first).Get());
    // Building combinations puts the options into a new image, so the first layer's own
    // composition still has no children.
    EXPECT_EQ(NamesIn(t->GetBaseImage(false).Get()), QStringList());
    std::shared_ptr<CDesignTemplate> empty = NewTemplate(6, true);
    empty->ClearLayers();
    // With no layers there is nothing to count through, and any index from 0 up gives an empty
    // image without an error; 3 stands for them here.
    EXPECT_EQ(NamesIn(empty->GetCombinationImage(3, false).Get()), QStringList());
    ComPtr<IImage> blank = empty->GetBaseImage(false);
    ASSERT_TRUE(blank);
    EXPECT_EQ(NamesIn(blank.Get()), QStringList());
    // Without layers each call makes a new blank image. The first is still held while the second
    // is made, so the two cannot share an address by chance.
    EXPECT_NE(blank.Get(), empty->GetBaseImage(false).Get());
}

TEST_F(LayeredDesigns, PageImagesTakeLayersAndOptionsWhoseConditionAdmitsThePage)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(14, true);
    const QString base = t->GetLayers().front()->name;
    // The second text of a layer or option is its page condition, read by IsPageInRange.
    const QString few = t->AppendLayer(QStringLiteral("few"), QStringLiteral("1-3"), QString());
    const QString many = t->AppendLayer(QStringLiteral("many"), QStringLiteral("4-"), QString());
    const QString even = t->AddLayerOption(many, QStringLiteral("even"), QStringLiteral("4,6,8"), QString());
    const QString odd = t->AddLayerOption(many, QStringLiteral("odd"), QStringLiteral("5,7"), QString());
    for (const QString& n : {base, few, many, even, odd})
        Name(*t, n);
    // Page 2 fits "1-3" but not "4-", and because the layer many is left out its options are not
    // considered.
    EXPECT_EQ(NamesIn(t->GetPageImage(2, false).Get()), (QStringList{base, few}));
    // A page keeps the layer itself and puts the fitting option right after it, unlike a
    // combination, where the option takes the layer's place.
    EXPECT_EQ(NamesIn(t->GetPageImage(6, false).Get()), (QStringList{base, many, even}));
    EXPECT_EQ(NamesIn(t->GetPageImage(7, false).Get()), (QStringList{base, many, odd}));
    // Page -1 gives an empty image; even the base layer, present on the other pages, is left out.
    EXPECT_EQ(NamesIn(t->GetPageImage(-1, false).Get()), QStringList());
}

TEST(LayerConditions, IsPageInRange)
{
    // Ranges include both ends, and "-5" means up to 5, not minus five. A blank condition admits
    // any page. A part that is no number admits nothing, and in particular not page 0, which a
    // failed conversion would suggest; 4294967296 is 2 to the 32nd and would wrap to 0 in 32 bits.
    // A bad part does not spoil the rest of its list, so "4294967296,2" still admits 2.
    const struct {
        const char* condition;
        int number;
        bool admitted;
    } cases[] = {
        {"4-6", 3, false}, {"4-6", 4, true},  {"4-6", 6, true},  {"4-6", 7, false}, {"-5", 0, true},   {"-5", 5, true},
        {"-5", 6, false},  {"3-", 3, true},   {"3-", 99, true},  {"3-", 2, false},  {"3", 3, true},    {"3", 4, false},
        {"", 17, true},    {"   ", 17, true}, {"4,5,6", 5, true}, {"4,5,6", 7, false}, {"x,6", 6, true}, {"x", 0, false},
        {" 2 , 9", 9, true}, {"4294967296", 0, false}, {"99999999999999999999", 0, false}, {"4294967296,2", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.condition) + " " + std::to_string(c.number));
        EXPECT_EQ(IsPageInRange(QString::fromLatin1(c.condition), c.number), c.admitted);
    }
}

// Turns the layer events into short texts in the order they arrive, so one list comparison checks
// kind, names and order together. An edit change reads "edit:new<old", with nothing on the side
// where there is no layer. Other events are ignored.
class LayerEvents : public EventSink {
public:
    QStringList seen;
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* on = dynamic_cast<DesignLayerOnChange*>(event))
            seen << QStringLiteral("%1:%2").arg(on->Id(), on->IsOn() ? QStringLiteral("on") : QStringLiteral("off"));
        else if (auto* edit = dynamic_cast<DesignEditLayerChange*>(event))
            seen << QStringLiteral("edit:%1<%2").arg(edit->Id(), edit->Other());
        else if (auto* moved = dynamic_cast<DesignLayerMoved*>(event))
            seen << QStringLiteral("moved:%1").arg(moved->Id());
    }
};

TEST_F(LayeredDesigns, OfALayerAndItsOptionsOneIsOn)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, true);
    const QString layer = t->GetLayers().front()->name;
    // Layer names are generated, eight characters long, and serve as keys; the wording shown to
    // people is the first text.
    EXPECT_EQ(layer.size(), 8);
    EXPECT_EQ(t->GetLayerText1(layer), QStringLiteral("Main"));
    EXPECT_EQ(t->GetEditLayer(), layer);
    EXPECT_TRUE(t->IsLayerOn(layer));
    const QString option = t->AddLayerOption(layer, QStringLiteral("o"), QString(), QString());
    const QString other = t->AddLayerOption(layer, QStringLiteral("p"), QString(), QString());
    // Sets a known starting point before the sink is attached, so none of this turns up among the
    // recorded events.
    t->SetEditLayer(layer);
    LayerEvents events;
    t->Advise(&events);
    // Switching an option on first switches off its layer, and the events come in that order, so
    // no listener sees two of the group on at once.
    t->SetLayerOn(option, true);
    EXPECT_EQ(events.seen, (QStringList{layer + ":off", option + ":on"}));
    events.seen.clear();
    // Choosing a layer to edit also switches it on. The exchange within the group is reported
    // first and the edit change last; the old edit layer is still the main one, although it had
    // been switched off.
    t->SetEditLayer(other);
    EXPECT_EQ(events.seen, (QStringList{option + ":off", other + ":on", "edit:" + other + "<" + layer}));
    events.seen.clear();
    // Here the order is reversed: the edit layer is given up before the layer goes off, so what is
    // off is not still being edited.
    t->SetLayerOn(other, false);
    EXPECT_EQ(events.seen, (QStringList{"edit:<" + other, other + ":off"}));
    events.seen.clear();
    // There is a single layer, and the option is the first of its layer, so neither can move up. A
    // refused move returns false and sends no event.
    EXPECT_FALSE(t->MoveLayerUp(layer));
    EXPECT_FALSE(t->MoveLayerUp(option));
    EXPECT_TRUE(t->MoveLayerDown(option));
    EXPECT_EQ(t->GetLayerOptions(layer).back()->name, option);
    EXPECT_EQ(events.seen, (QStringList{"moved:" + option}));
    EXPECT_EQ(t->GetOptionLayer(option), layer);
    // The question makes sense for options only, so a layer's own name is refused.
    EXPECT_EQ(ThrownHr([&] { t->GetOptionLayer(layer); }), E_INVALIDARG);
    // A new layer goes in next to an existing one, and an unknown neighbour is an error, not a
    // request to append.
    EXPECT_EQ(ThrownHr([&] { t->InsertLayer(QStringLiteral("nothing"), {}, {}, {}); }), E_INVALIDARG);
    // The sink is destroyed before the template, being declared after it, so it has to be detached
    // here.
    t->Unadvise(&events);
}

TEST_F(LayeredDesigns, LayersRoundTripAndStoredItemsFollowTheCache)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, true);
    const QString main = t->GetLayers().front()->name;
    // Puts the new layer in front of main, which is why it is at index 0 after loading.
    const QString top = t->InsertLayer(main, QStringLiteral("top"), QStringLiteral("4-6"), QStringLiteral("key"));
    const QString option = t->AddLayerOption(main, QStringLiteral("o"), QStringLiteral("2"), QString());
    const QString dropped = t->AddLayerOption(main, QStringLiteral("gone"), QString(), QString());
    // This option was not saved yet. Removing it takes it out of the cache and out of its layer's
    // list, so the save below has nothing to write for it.
    t->RemoveImage(dropped);
    EXPECT_EQ(t->ImageCache().count(dropped), 0u);
    EXPECT_EQ(t->GetLayerOptions(main).size(), 1u);
    t->SetSize({3, 10, 7, 0});
    const QString path = Path(QStringLiteral("layers.plt"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    EXPECT_TRUE(StoreHolds(path, main));
    EXPECT_TRUE(StoreHolds(path, top));
    EXPECT_TRUE(StoreHolds(path, option));
    EXPECT_FALSE(StoreHolds(path, dropped));
    // A layered design stores its layers under their own names and has no "Default" item.
    EXPECT_FALSE(StoreHolds(path, QStringLiteral("Default")));
    // A layered file counts as invalid for the general open: strict throws, quiet gives null.
    // Hence the Load on a template of the right kind below.
    EXPECT_EQ(ThrownHr([&] { OpenTemplate(DesignSource::File(path), false, true); }), E_FILE_INVALID);
    EXPECT_FALSE(OpenTemplate(DesignSource::File(path), false, false));

    std::shared_ptr<CDesignTemplate> back = CreateTemplateOfKind(0);
    back->Load(DesignSource::File(path), true);
    ASSERT_TRUE(back->IsLayered());
    ASSERT_EQ(back->GetLayers().size(), 2u);
    EXPECT_EQ(back->GetLayers()[0]->name, top);
    EXPECT_EQ(back->GetLayerText2(top), QStringLiteral("4-6"));
    EXPECT_EQ(back->GetLayerText3(top), QStringLiteral("key"));
    ASSERT_EQ(back->GetLayerOptions(main).size(), 1u);
    EXPECT_EQ(back->GetOptionLayer(option), main);
    // Which layer is on or being edited is not restored from the file.
    EXPECT_FALSE(back->IsLayerOn(main));
    EXPECT_FALSE(back->HasEditLayer());
    EXPECT_EQ(back->GetSize().width, 10);
    EXPECT_EQ(back->GetSize().height, 7);

    // A stored option removed goes at the next save; a new layer is written.
    back->RemoveImage(option);
    const QString added = back->AppendLayer(QStringLiteral("added"), QString(), QString());
    // Saves in place: the item of the removed option is deleted from the store and the new layer's
    // item is added in the same call.
    ASSERT_TRUE(back->Save());
    EXPECT_FALSE(StoreHolds(path, option));
    EXPECT_TRUE(StoreHolds(path, added));

    // Under a new name: the cached new layers are written and deleted ones dropped.
    const QString later = back->AppendLayer(QStringLiteral("later"), QString(), QString());
    back->RemoveImage(top);
    const QString copy = Path(QStringLiteral("copy.plt"));
    // The copy has to draw on two sources: "later" exists only in memory, while main was not asked
    // for since Load and must come from the old file.
    ASSERT_TRUE(back->SaveAsSource(DesignSource::File(copy)));
    EXPECT_TRUE(StoreHolds(copy, later));
    EXPECT_TRUE(StoreHolds(copy, main));
    EXPECT_TRUE(StoreHolds(copy, added));
    EXPECT_FALSE(StoreHolds(copy, top));
    // The old file is left alone, so the layer added after its last save does not appear in it.
    EXPECT_FALSE(StoreHolds(path, later));
}

TEST_F(LayeredDesigns, AnUnknownLayersSchemaLeavesNoLayers)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, true);
    const QString path = Path(QStringLiteral("schema.plt"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    {
        ComPtr<IStorage> root = OpenDesignStorage(DesignSource::File(path), true, true);
        ComPtr<IStream> stream;
        ASSERT_EQ(root->OpenStream(QStringLiteral("@Layers"), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.ReleaseAndGetAddressOf()),
                  S_OK);
        // The bytes spell schema 0x0200, low byte first. They replace the first two bytes and
        // leave the rest, so the schema is the one thing wrong with the stream.
        const char schema[2] = {0, 2};
        ULONG written = 0;
        stream->Write(schema, 2, &written);
        stream = nullptr;
        ASSERT_EQ(root->Commit(0), S_OK);
    }
    std::shared_ptr<CDesignTemplate> back = CreateTemplateOfKind(0);
    back->Load(DesignSource::File(path), false);
    // An unknown schema here leaves the list empty without an error, whereas the cut marks' reader
    // throws.
    EXPECT_TRUE(back->GetLayers().empty());
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST_F(LayeredDesigns, AReadOnlyLayeredTemplateSavesAsANewFile)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(6, true);
    const QString main = t->GetLayers().front()->name;
    const QString option = t->AddLayerOption(main, QStringLiteral("o"), QString(), QString());
    const QString path = Path(QStringLiteral("source.pcb"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    // Two ways for a template to be read-only: a file loaded without asking for writing, and bytes
    // that have no file at all.
    const struct {
        const char* name;
        DesignSource source;
    } cases[] = {{"file opened for printing", DesignSource::File(path)}, {"bytes", DesignSource::Bytes(FileBytes(path))}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<CDesignTemplate> back = CreateTemplateOfKind(6);
        back->Load(c.source, false);
        ASSERT_TRUE(back->IsReadOnly());
        const QString copy = Path(QStringLiteral("copy%1.pcb").arg(++n));
        // Runs the save inside ThrownHr, so an exception is reported as its code for this case and
        // the loop goes on to the next.
        EXPECT_EQ(ThrownHr([&] { EXPECT_TRUE(back->SaveAsSource(DesignSource::File(copy))); }), S_OK);
        // The template now belongs to the copy, which it may write to, so it stops being
        // read-only.
        EXPECT_FALSE(back->IsReadOnly());
        std::shared_ptr<CDesignTemplate> again = CreateTemplateOfKind(6);
        // Read by a fresh template, so the layers found come from the copy and not from memory.
        again->Load(DesignSource::File(copy), false);
        ASSERT_EQ(again->GetLayers().size(), 1u);
        EXPECT_EQ(again->GetLayers().front()->name, main);
        EXPECT_EQ(again->GetOptionLayer(option), main);
        EXPECT_TRUE(StoreHolds(copy, main));
        EXPECT_TRUE(StoreHolds(copy, option));
    }
}

TEST_F(LayeredDesigns, EveryReadStartsWithNothingOnAndNoEditLayer)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, true);
    const QString main = t->GetLayers().front()->name;
    const QString path = Path(QStringLiteral("reused.plt"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    // The same template object read again: what was on or edited before the read is forgotten.
    t->SetEditLayer(main);
    ASSERT_TRUE(t->HasEditLayer());
    t->Load(DesignSource::File(path), true);
    EXPECT_FALSE(t->HasEditLayer());
    EXPECT_TRUE(t->GetEditLayer().isEmpty());
    // SetEditLayer had also switched the layer on, so finding it off shows that Load cleared that
    // state too.
    EXPECT_FALSE(t->IsLayerOn(main));
}

TEST_F(LayeredDesigns, ALegacyPackIsAlwaysLayered)
{
    // Kind 14 is asked for without layers and still gets one, so later code may rely on a first
    // layer being there.
    std::shared_ptr<CDesignTemplate> t = NewTemplate(14, false);
    ASSERT_TRUE(t->IsLayered());
    ASSERT_EQ(t->GetLayers().size(), 1u);
    const QString main = t->GetLayers().front()->name;
    Name(*t, main);
    EXPECT_EQ(t->GetBaseImage(false).Get(), t->GetImage(main).Get());
    const QString path = Path(QStringLiteral("legacy.lmlt"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    // The layered flag has to be in the header as well, where it can be read without opening the
    // design.
    EXPECT_EQ(ReadDesignFileHeader(path).flags & DesignHeaderLayered, std::uint32_t(DesignHeaderLayered));
    EXPECT_TRUE(StoreHolds(path, main));
    EXPECT_FALSE(StoreHolds(path, QStringLiteral("Default")));
    std::shared_ptr<CDesignTemplate> back = CreateTemplateOfKind(14);
    back->Load(DesignSource::File(path), false);
    ASSERT_EQ(back->GetLayers().size(), 1u);
    EXPECT_EQ(back->GetLayers().front()->name, main);
    // The tag set before saving comes back, so the stored composition is the main layer's own and
    // not a new blank one.
    EXPECT_EQ(NamesIn(back->GetPageImage(3, false).Get()), QStringList{main});
}

TEST_F(LayeredDesigns, ARemovedLayerThatWasNeverLoadedGivesNoComposition)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, true);
    const QString main = t->GetLayers().front()->name;
    const QString top = t->AppendLayer(QStringLiteral("top"), QString(), QString());
    const QString path = Path(QStringLiteral("removed.plt"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    std::shared_ptr<CDesignTemplate> back = CreateTemplateOfKind(0);
    back->Load(DesignSource::File(path), true);
    // The item is still in the file at this point, as nothing was saved. GetImage must therefore
    // go by the layer list and refuse the name, not find it in the store.
    back->RemoveImage(top);
    EXPECT_EQ(back->GetLayers().size(), 1u);
    EXPECT_EQ(ThrownHr([&] { back->GetImage(top); }), E_INVALIDARG);
    // A name that is neither a layer nor cached is left alone.
    back->RemoveImage(QStringLiteral("nothing"));
    // Removing an unknown name must not leave an entry behind in the cache.
    EXPECT_EQ(back->ImageCache().count(QStringLiteral("nothing")), 0u);
    ASSERT_TRUE(back->Save());
    // The removal had to be remembered until the save, although the composition was at no time in
    // memory.
    EXPECT_FALSE(StoreHolds(path, top));
    EXPECT_TRUE(StoreHolds(path, main));
}

// A removed layer or option goes from the design with its composition: the file saved after it
// opens with every remaining layer, builds every combination and saves under a new name. Were the
// names left listed, their items would be gone from the store and each of these would fail.
TEST_F(LayeredDesigns, ADesignSavedAfterARemovalOpensWhole)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(6, true);
    const QString main = t->GetLayers().front()->name;
    const QString kept = t->AddLayerOption(main, QStringLiteral("kept"), QString(), QString());
    const QString stored = t->AddLayerOption(main, QStringLiteral("stored"), QString(), QString());
    const QString top = t->AppendLayer(QStringLiteral("top"), QString(), QString());
    const QString path = Path(QStringLiteral("removal.pcb"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));

    std::shared_ptr<CDesignTemplate> back = CreateTemplateOfKind(6);
    back->Load(DesignSource::File(path), true);
    // Brings this one composition into the cache, so the three removals below start from three
    // different states.
    back->GetImage(top);
    const QString fresh = back->AddLayerOption(main, QStringLiteral("fresh"), QString(), QString());
    back->RemoveImage(top);    // loaded
    back->RemoveImage(stored); // stored, never loaded
    back->RemoveImage(fresh);  // never saved
    ASSERT_TRUE(back->Save());

    std::shared_ptr<CDesignTemplate> again = CreateTemplateOfKind(6);
    again->Load(DesignSource::File(path), true);
    ASSERT_EQ(again->GetLayers().size(), 1u);
    ASSERT_EQ(again->GetLayerOptions(main).size(), 1u);
    EXPECT_EQ(again->GetLayerOptions(main).front()->name, kept);
    // One option is left and so one combination. Indexes 1 and 2 lie beyond it and must not throw
    // either.
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(ThrownHr([&] { again->GetCombinationImage(index, false); }), S_OK) << index;
    // Saving under a new name has to find an item for each name still listed, so a leftover name
    // would fail here.
    EXPECT_EQ(ThrownHr([&] { EXPECT_TRUE(again->SaveAsSource(DesignSource::File(Path(QStringLiteral("copy.pcb"))))); }), S_OK);
    for (const QString& gone : {top, stored, fresh})
        EXPECT_FALSE(StoreHolds(path, gone));
}

// Writes a "@Layers" stream of the given bytes into a saved layered file.
void ReplaceLayers(const QString& path, const QByteArray& bytes)
{
    ComPtr<IStorage> root = OpenDesignStorage(DesignSource::File(path), true, true);
    ComPtr<IStream> stream;
    // STGM_CREATE empties the stream first. Writing over the start, as the schema test does, would
    // leave old bytes behind a shorter record.
    ASSERT_EQ(root->CreateStream(QStringLiteral("@Layers"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                 stream.ReleaseAndGetAddressOf()),
              S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes.constData(), ULONG(bytes.size()), &written), S_OK);
    stream = nullptr;
    ASSERT_EQ(root->Commit(0), S_OK);
}

// Copies the four bytes as they lie in memory, which is low byte first on a little-endian machine.
QByteArray Int32(std::int32_t value) { return QByteArray(reinterpret_cast<const char*>(&value), 4); }

TEST_F(LayeredDesigns, CountsBeyondATruncatedLayersStreamAreRefused)
{
    // Schema 1.0, the reserved block (two empty strings, a zero), then a count.
    const QByteArray head = QByteArray("\x00\x01", 2) + QByteArray("\x00\x00", 2) + Int32(0);
    // An empty string takes one zero byte. The head is 2 + 2 + 4 = 8 bytes, the count adds 4, and
    // the layer takes four bytes for its name and three texts and then 2 + 4 for its reserved
    // block: 22 bytes before the option count.
    QByteArray oneLayer = head + Int32(1);
    // An empty-named layer with empty texts and the reserved block, then its option count.
    oneLayer += QByteArray(4, '\0') + QByteArray(2, '\0') + Int32(0);
    // A million entries are announced with no bytes behind them, once for layers and once for
    // options, and both must be refused. A negative count is not refused but read as no layers.
    const struct {
        const char* name;
        QByteArray bytes;
        bool refused;
        std::size_t layers;
    } cases[] = {
        {"layer count past the end", head + Int32(1000000), true, 0},
        {"option count past the end", oneLayer + Int32(1000000), true, 0},
        {"negative layer count", head + Int32(-5), false, 0},
        {"one layer, no options", oneLayer + Int32(0), false, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("counts%1.plt").arg(++n));
        // Starts from a complete saved design, so the replaced stream is the one thing that can
        // make the load fail.
        ASSERT_TRUE(NewTemplate(0, true)->SaveAsSource(DesignSource::File(path)));
        ReplaceLayers(path, c.bytes);
        std::shared_ptr<CDesignTemplate> back = CreateTemplateOfKind(0);
        if (c.refused) {
            EXPECT_ANY_THROW(back->Load(DesignSource::File(path), false));
            // The layer whose options failed may already be in the list, so up to one is accepted
            // after a refusal.
            EXPECT_LE(back->GetLayers().size(), 1u);
        } else {
            back->Load(DesignSource::File(path), false);
            EXPECT_EQ(back->GetLayers().size(), c.layers);
        }
    }
}

TEST_F(LayeredDesigns, ResizingAResizableKindResizesTheCachedCompositions)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(6, true);
    // SetSize reaches the compositions only for a resizable kind, so this has to hold for the
    // sizes below to mean anything.
    ASSERT_TRUE(t->IsResizable());
    const QString main = t->GetLayers().front()->name;
    const QString option = t->AddLayerOption(main, QStringLiteral("o"), QString(), QString());
    t->SetSize({3, 11, 4, 0});
    // Both compositions are in the cache from the moment they were created; an option has to
    // follow the new size just as its layer does.
    for (const QString& name : {main, option}) {
        TZorFrameSize frame{};
        ASSERT_EQ(t->GetImage(name)->get_Frame(&frame), S_OK);
        EXPECT_DOUBLE_EQ(frame.width, 11) << name.toStdString();
        EXPECT_DOUBLE_EQ(frame.height, 4) << name.toStdString();
    }
}

} // namespace
