// Pre-order codes, the keyed options text, the pre-order records and the id counters.
#include "model/preorderrecords.h"
#include "model/packageoptions.h"

#include "core/archivememory.h"
#include "recordbytes.h"

#include <gtest/gtest.h>

using namespace recordbytes;

namespace {

// Clears the program-wide pre-order defaults before and after a test. A default left by a code
// such as $/P3B would add components to items parsed later, and the destructor also runs when an
// ASSERT leaves the test early.
struct DefaultsCleared {
    DefaultsCleared() { ClearPreOrderDefaults(); }
    ~DefaultsCleared() { ClearPreOrderDefaults(); }
};

// Writes a list as one comparable text: code*copies, then (kind,text,count) for each component in
// list order. Kinds show as numbers: 1 is the portrait, 2 the composite, 3 the group.
QString Components(const CPreOrderItems& items)
{
    QStringList parts;
    for (const CPreOrderItem& item : items) {
        QString text = item.PackageCode + QLatin1Char('*') + QString::number(item.Copies);
        // The three-argument arg() fills its places in a single pass. Component texts contain
        // marks such as %1 themselves (X%1 in the cases below), and chained arg() calls would
        // replace those as well.
        for (const CPreOrderComponent& c : item.ComponentList)
            text += QStringLiteral(" (%1,%2,%3)").arg(QString::number(c.Kind), c.Text, QString::number(c.Count));
        parts << text;
    }
    return parts.join(QLatin1String(" | "));
}

// Writes the same list by its options text. The space before the options is there even without
// options, which is why expected texts such as "A*3 " end in one.
QString Keyed(const CPreOrderItems& items)
{
    QStringList parts;
    for (const CPreOrderItem& item : items)
        parts << item.PackageCode + QLatin1Char('*') + QString::number(item.Copies) + QLatin1Char(' ') + item.GetOptionsText();
    return parts.join(QLatin1String(" | "));
}

} // namespace

// Parses the same codes into two lists, one per form. In "A.3/P%K1%2" the .3 gives the copies and
// % separates the portrait's fields: the first is empty, K1 becomes item-key and 2 becomes pose.
// The forms may disagree: "/P", which has no package code, is accepted as components and refused
// as keyed.
TEST(PreOrderCode, GrammarInBothForms)
{
    DefaultsCleared cleared;
    const struct {
        QStringList codes; // parsed in turn into one list; the last result counts
        bool ok;
        const char* components; // the list in component form, or null when rejected there
        bool keyedOk;
        const char* keyed;
    } cases[] = {
        {{"A"}, true, "A*1", true, "A*1 "},
        {{"A.3"}, true, "A*3", true, "A*3 "},
        {{"A.0"}, true, "A*1", true, "A*1 "},
        {{"A.3/P%K1%2"}, true, "A*3 (1,%K1%2,1)", true, "A*3 <portrait>item-key=K1,pose=2</portrait>"},
        {{"A//B.2"}, true, "A*1 | B*2", true, "A*1  | B*2 "},
        {{"A/"}, false, "", false, ""},
        {{"A//"}, true, "A*1", true, "A*1 "},
        {{"A/X"}, false, "", false, ""},
        {{"A/P.0"}, false, "", false, ""},
        {{"/P"}, true, "*1 (1,,1)", false, ""},
        {{"A/c1%B.2/G"}, true, "A*1 (2,1%B,2) (3,,1)", true, "A*1 <composite>subtype=1,version=B</composite>"},
        {{"+/C2V"}, false, "", false, ""},
        {{"A", "+/C2V"}, true, "A*1 (2,%V,1)", true, "A*1 <composite>version=V</composite>"},
        {{"A", "+/P1X"}, true, "A*1 (1,X,1)", true, "A*1 "},
        {{"A", "+/P0X"}, false, "A*1", false, "A*1 "},
        {{"A", "+/Q2X"}, false, "A*1", false, "A*1 "},
        {{"A", "%PG%V"}, true, "A*1 (1,%V,1) (3,%V,1)", true, "A*1 <group>version=V</group><portrait>item-key=V</portrait>"},
        {{"%P%V"}, false, "", false, ""},
        {{"A", "%%V"}, false, "A*1", false, "A*1 "},
        {{"A/PX%1//B/PY", "%P%V"}, true, "A*1 (1,X%1,1) | B*1 (1,Y%V,1)", true,
         "A*1 <portrait>item-key=1</portrait> | B*1 <portrait>item-key=V</portrait>"},
        {{"A/PX%1", "%P%"}, true, "A*1 (1,X,1)", true, "A*1 <portrait>item-key=1</portrait>"},
        {{"\"A.B\".2"}, true, "A.B*2", true, "A.B*2 "},
        {{"A.\n\v 3"}, true, "A*3", true, "A*3 "},
        {{"A.32767//B.-32768"}, true, "A*32767 | B*-32768", true, "A*32767  | B*-32768 "},
        {{"A.32768"}, false, "", false, ""},
        {{"A.-32769"}, false, "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codes.join(QLatin1String(" then ")).toStdString());
        CPreOrderItems components;
        CPreOrderItems keyed;
        bool ok = false;
        bool keyedOk = false;
        // The lists live across the codes of a case, because "+/C2V" and "%P%V" change items that
        // are already there. As a first code both are refused.
        for (const QString& code : c.codes) {
            ok = ParsePreOrderCode(components, code, PreOrderForm::Components);
            keyedOk = ParsePreOrderCode(keyed, code, PreOrderForm::Keyed);
        }
        EXPECT_EQ(ok, c.ok);
        // The list is compared only when the last code was accepted. What a refused code leaves
        // behind is checked in the next test.
        if (ok) {
            EXPECT_EQ(Components(components), QString::fromUtf8(c.components));
        }
        EXPECT_EQ(keyedOk, c.keyedOk);
        if (keyedOk) {
            EXPECT_EQ(Keyed(keyed), QString::fromUtf8(c.keyed));
        }
    }
}

TEST(PreOrderCode, RejectedPercentCodeLeavesTheComponents)
{
    DefaultsCleared cleared;
    CPreOrderItems items;
    // A has no component and B has a group but no portrait, so a portrait code has to add one to
    // both items.
    ASSERT_TRUE(ParsePreOrderCode(items, QStringLiteral("A//B/GX"), PreOrderForm::Components));
    // Nothing to clear: the portraits that would be added on the way are not kept.
    EXPECT_FALSE(ParsePreOrderCode(items, QStringLiteral("%P%"), PreOrderForm::Components));
    EXPECT_EQ(Components(items), QStringLiteral("A*1 | B*1 (3,X,1)"));
    EXPECT_TRUE(ParsePreOrderCode(items, QStringLiteral("%P%V"), PreOrderForm::Components));
    // With a text to set, the missing portraits are kept. B's new one goes after its group, so
    // components stay in the order they were added.
    EXPECT_EQ(Components(items), QStringLiteral("A*1 (1,%V,1) | B*1 (3,X,1) (1,%V,1)"));
}

// Codes starting with $ change defaults that lie outside any list, and parsing in either form then
// applies them.
TEST(PreOrderCode, DollarDefaults)
{
    DefaultsCleared cleared;
    EXPECT_FALSE(RunPreOrderDollarCode("$X"));
    // The list is thrown away at once: the code's effect has to be found in the defaults, not in
    // the items.
    EXPECT_TRUE(ParsePreOrderCode(*std::make_unique<CPreOrderItems>(), "$/P3B", PreOrderForm::Keyed));
    // The default is looked up by kind and zero-based field. P3 is the portrait's third field, so
    // it is found under kind 1, index 2.
    EXPECT_EQ(GetPreOrderDefault(1, 2), "B");
    CPreOrderItems keyed;
    ASSERT_TRUE(ParsePreOrderCode(keyed, "A/P%K%X", PreOrderForm::Keyed));
    // The default wins over the code: the third field was given as X but comes out as pose=B. The
    // item key has no default and keeps K.
    EXPECT_EQ(keyed[0].GetOptionsText(), "<portrait>item-key=K,pose=B</portrait>");
    CPreOrderItems components;
    ASSERT_TRUE(ParsePreOrderCode(components, "A", PreOrderForm::Components));
    // In component form a default also creates a missing component. A was given no portrait and
    // gets one whose two leading % put B in the third field.
    EXPECT_EQ(Components(components), "A*1 (1,%%B,1)");
    // The same code without a text removes that one default.
    EXPECT_TRUE(RunPreOrderDollarCode("$/P3"));
    EXPECT_TRUE(GetPreOrderDefault(1, 2).isEmpty());
    EXPECT_TRUE(RunPreOrderDollarCode("$/C1S"));
    // A lone $ clears the defaults, here the composite one that the line before has set.
    EXPECT_TRUE(RunPreOrderDollarCode("$"));
    EXPECT_TRUE(GetPreOrderDefault(2, 0).isEmpty());
}

// Groups come out in name order, whatever order they were given in: portrait is listed first in
// the "plain" case, yet composite is written first. A comma inside a value is written as &comma;
// because a plain comma separates fields.
TEST(PreOrderCode, OptionsTextRoundTrip)
{
    const struct {
        const char* name;
        CPreOrderOptions options;
        const char* text;
    } cases[] = {
        {"plain", {{"portrait", {{"item-key", "K1"}, {"pose", "2"}}}, {"composite", {{"version", "B"}}}},
         "<composite>version=B</composite><portrait>item-key=K1,pose=2</portrait>"},
        {"comma", {{"group", {{"version", "a,b"}}}}, "<group>version=a&comma;b</group>"},
        {"markup", {{"group", {{"version", "<&>"}}}}, "<group>version=&lt;&amp;&gt;</group>"},
        {"none", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPreOrderItem item;
        item.Options = c.options;
        EXPECT_EQ(item.GetOptionsText(), QString::fromUtf8(c.text));
        // Reads the expected text back through the constructor, so writing and reading are held to
        // the same escapes.
        EXPECT_EQ(CPreOrderItem(QString(), "A", QString::fromUtf8(c.text), 1).Options, c.options);
    }
    // A group without its closing tag yields no options at all, not a partly read portrait.
    EXPECT_TRUE(CPreOrderItem(QString(), "A", "<portrait>pose=2", 1).Options.empty());
    CPreOrderItem item;
    item.Options = {{"portrait", {{"pose", "2"}}}, {"composite", {{"subtype", "S"}, {"version", "V"}}}};
    // Kind fields are placed by position and not by name. The pose is the portrait's third field,
    // so two % stand before it; subtype and version are the composite's first two.
    EXPECT_EQ(item.GetKindFieldsText(PreOrderPortrait), "%%2");
    EXPECT_EQ(item.GetKindFieldsText(PreOrderComposite), "S%V");
}

// For display the tags go, the groups are joined with "; " and escapes are decoded, so a&comma;b
// shows as a,b. An unclosed group ends the text but keeps what came before it, and an empty group
// adds no separator.
TEST(PreOrderCode, PackageOptionsForDisplay)
{
    const struct {
        const char* options;
        const char* text;
    } cases[] = {
        {"", ""},
        {"<portrait>item-key=K1,pose=2</portrait>", "item-key=K1,pose=2"},
        {"<group>version=a&comma;b</group><portrait>pose=3</portrait>", "version=a,b; pose=3"},
        {"<a>1</a><b>unclosed", "1"},
        {"<>x</><a>1</a>", ""},
        {"<a></a><b>2</b>", "2"},
        {"no groups", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(FormatPreOrderOptions(QString::fromUtf8(c.options)), QString::fromUtf8(c.text));
    }
}

TEST(PreOrderItems, ConvertAndCompare)
{
    CPreOrderItems items;
    // The .2 belongs to the portrait, not to the item: the result is one copy of an item without a
    // package code, holding a portrait A%K%3 with count 2.
    ASSERT_TRUE(ParsePreOrderCode(items, "/PA%K%3.2", PreOrderForm::Components));
    const CPreOrderItems keyed = ConvertComponentsToOptions(items);
    ASSERT_EQ(keyed.size(), 1);
    // Conversion takes the package code from the component's first field and the copies from its
    // count, leaving K and 3 as item-key and pose.
    EXPECT_EQ(keyed[0].PackageCode, "A");
    EXPECT_EQ(keyed[0].Copies, 2);
    EXPECT_EQ(keyed[0].GetOptionsText(), "<portrait>item-key=K,pose=3</portrait>");
    CPreOrderItems other = items;
    EXPECT_TRUE(ArePreOrderItemsEqual(items, other));
    // The auxiliary text takes part in the comparison, so a difference there alone makes two lists
    // unequal.
    other[0].AuxText = "aux";
    EXPECT_FALSE(ArePreOrderItemsEqual(items, other));
    EXPECT_EQ(CountComponentCopies(items, PreOrderPortrait), 2);
}

// The writer picks the layout by content. One copy without auxiliary text fits schema 0x0100;
// other copy numbers or an auxiliary text need 0x0200. Zero copies also use 0x0100 and are read
// back as 1.
TEST(PreOrderRecords, ItemListLayouts)
{
    const struct {
        const char* name;
        std::int32_t copies;
        QString aux;
        std::uint16_t schema;
        std::int32_t readCopies;
    } cases[] = {
        {"one copy", 1, {}, 0x0100, 1},
        {"no copies", 0, {}, 0x0100, 1},
        {"two copies", 2, {}, 0x0200, 2},
        {"minus one", -1, {}, 0x0200, -1},
        {"aux text", 1, "x", 0x0200, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPreOrderItems items(1);
        items[0].PackageCode = "A";
        items[0].Copies = c.copies;
        items[0].AuxText = c.aux;
        items[0].ComponentList = {CPreOrderComponent{1, "%K", 3}};
        ArchiveMemory ar(4000);
        WriteArchivePreOrderItems(ar, items);
        const QByteArray bytes = Bytes(ar);
        EXPECT_EQ(bytes.left(2), W(c.schema));
        if (c.copies == -1) {
            // Minus one is stored in 16 bits as FFFF and must be sign-extended on reading to give
            // -1 and not 65535.
            EXPECT_TRUE(bytes.contains(W(0xFFFF) + D(1)));
        }
        Reader reader(bytes);
        CPreOrderItems back;
        ReadArchivePreOrderItems(reader.ar, back);
        ASSERT_EQ(back.size(), 1);
        EXPECT_EQ(back[0].Copies, c.readCopies);
        EXPECT_EQ(back[0].AuxText, c.aux);
        EXPECT_EQ(back[0].ComponentList.size(), 1);
    }
    CPreOrderItems many(1);
    // 40000 is above 32767, the largest signed 16-bit number. The writer has to throw, as a cut
    // value would be read back as -25536.
    many[0].Copies = 40000;
    ArchiveMemory ar(4000);
    EXPECT_ANY_THROW(WriteArchivePreOrderItems(ar, many));
}

TEST(PreOrderRecords, MapsAndSchemaChecks)
{
    CPreOrderObjectOrders orders;
    orders[CObjectID("10")][CObjectID("2")] = CPreOrderItems(1);
    orders[CObjectID("10")][CObjectID("1")] = CPreOrderItems(2);
    // Naming the key is enough to create the entry, so object 9 is stored although it has no
    // pre-orders.
    orders[CObjectID("9")];
    ArchiveMemory ar(4000);
    WriteArchivePreOrderObjectOrders(ar, orders);
    const QByteArray bytes = Bytes(ar);
    // Number-aware order: 9 before 10; an object without pre-orders has a count of 0.
    EXPECT_EQ(bytes.mid(2, 4 + 4 + 4), D(2) + ID("9") + D(0));
    Reader reader(bytes);
    CPreOrderObjectOrders back;
    ReadArchivePreOrderObjectOrders(reader.ar, back);
    EXPECT_EQ(back.size(), 2u);
    // Flattening joins the sets of an object into one list: two items under key 1 and one under
    // key 2 make 3.
    EXPECT_EQ(FlattenObjectPreOrders(back)[CObjectID("10")].size(), 3);
    // Schema 0x0200 is valid for an item list, but these two records refuse it.
    for (const QByteArray& bad : {W(0x0200) + D(0)}) {
        Reader r(bad);
        CPreOrderObjectItems items;
        EXPECT_THROW(ReadArchivePreOrderObjectItems(r.ar, items), Archive::BadSchema);
        // A second reader is needed because the first one has already moved past the schema.
        Reader s(bad);
        CPreOrderSetNames names;
        EXPECT_THROW(ReadArchivePreOrderSetNames(s.ar, names), Archive::BadSchema);
    }
    Reader list(W(0x0300) + D(0));
    CPreOrderItems items;
    EXPECT_THROW(ReadArchivePreOrderItems(list.ar, items), Archive::BadSchema);
}

TEST(PreOrderRecords, CountersAndDecimals)
{
    CPreOrderIdCounters counters;
    // The counters hold the last number given out, separately for orders and sets. New ids add one
    // first: 7 gives 8 and 3 gives 4.
    counters.SetPreOrderIdCounters(7, 3);
    EXPECT_EQ(counters.NewPreOrderId(), "8");
    EXPECT_EQ(counters.NewPreOrderSetId(), "4");
    counters.SetPreOrderIdCounters(0, 0);
    EXPECT_EQ(counters.NewPreOrderId(), "1");
    // This is the largest 32-bit number, and one more gives 0. A letter at the end spoils the
    // whole number: "12a" gives 0, not 12.
    EXPECT_EQ(ParseUnsignedDecimal("4294967295"), 4294967295u);
    EXPECT_EQ(ParseUnsignedDecimal("4294967296"), 0u);
    EXPECT_EQ(ParseUnsignedDecimal("12a"), 0u);
    EXPECT_EQ(ParseUnsignedDecimal(""), 0u);
}
