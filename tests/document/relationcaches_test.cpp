// The database back end's relation caches, sorted id lists, GID texts and details splits, without
// a server.
#include "document/sql/detailssplit.h"
#include "document/sql/relationcaches.h"

#include <gtest/gtest.h>

namespace {

// Checks the caches through small hand-made ids, with Ids building the sets to compare against.
// The link, parent and tag caches share one convention: a null from Find means not loaded, while
// an empty set or empty parent is a loaded answer. The erasing calls are therefore checked for
// what they forget and for what they leave known, in both directions where a cache has two. The
// last tests cover texts derived from ids and the division of fields into columns and extras.
ObjectIDSet Ids(std::initializer_list<const char16_t*> ids)
{
    ObjectIDSet set;
    for (const char16_t* id : ids)
        set.insert(CObjectID(id));
    return set;
}

TEST(RelationCaches, LinksAreKeptInBothDirections)
{
    CLinkCache links;
    EXPECT_EQ(links.Find(u"f1"), nullptr) << "not loaded";
    links.Link(u"f1", u"s1");
    links.Link(u"f1", u"s2");
    links.Link(u"f2", u"s1");
    // EnsureKey records that f3 is loaded and has no links, so Find gives an empty set and not
    // null.
    links.EnsureKey(u"f3");
    ASSERT_NE(links.Find(u"f3"), nullptr);
    EXPECT_TRUE(links.Find(u"f3")->empty()) << "loaded without links";
    EXPECT_EQ(*links.Find(u"f1"), Ids({u"s1", u"s2"}));
    EXPECT_EQ(links.Reverse(u"s1"), Ids({u"f1", u"f2"}));

    links.Unlink(u"f1", u"s1");
    EXPECT_EQ(*links.Find(u"f1"), Ids({u"s2"}));
    EXPECT_EQ(links.Reverse(u"s1"), Ids({u"f2"}));
    // EraseValue takes s1 out of the sets, but f2 stays loaded with an empty one. EraseKey below
    // forgets f1 itself, and its last link to s2 goes from the reverse direction as well.
    links.EraseValue(u"s1");
    EXPECT_TRUE(links.Find(u"f2")->empty());
    EXPECT_TRUE(links.Reverse(u"s1").empty());
    links.EraseKey(u"f1");
    EXPECT_EQ(links.Find(u"f1"), nullptr);
    EXPECT_TRUE(links.Reverse(u"s2").empty());
}

TEST(RelationCaches, AChildHasOneParentAndLeavesTheOldOne)
{
    CParentCache parents;
    parents.SetParent(u"c1", u"p1");
    parents.SetParent(u"c2", u"p1");
    // Setting a second parent moves the child: c1 must leave the children of p1, where c2 stays,
    // and appear under p2.
    parents.SetParent(u"c1", u"p2");
    EXPECT_EQ(*parents.Find(u"c1"), CObjectID(u"p2"));
    EXPECT_EQ(parents.Children(u"p1"), Ids({u"c2"}));
    EXPECT_EQ(parents.Children(u"p2"), Ids({u"c1"}));
    parents.SetParent(u"top", CObjectID());
    EXPECT_TRUE(parents.Find(u"top")->IsEmpty()) << "no parent is an answer too";
    parents.EraseChild(u"c2");
    EXPECT_EQ(parents.Find(u"c2"), nullptr);
    EXPECT_TRUE(parents.Children(u"p1").empty());
    // Forgets the children of p2, so c1 is unknown again and not known to be without a parent;
    // top, stored with an empty parent, stays.
    parents.EraseParents({CObjectID(u"p2")});
    EXPECT_EQ(parents.Find(u"c1"), nullptr);
    EXPECT_NE(parents.Find(u"top"), nullptr);
}

TEST(RelationCaches, LabelsCompareWithoutCaseAndTagsAreReplaced)
{
    CLabelCache labels;
    labels.Link(QStringLiteral("Smith"), u"1");
    labels.Link(QStringLiteral("SMITH"), u"2");
    EXPECT_TRUE(labels.HasLabel(QStringLiteral("smith")));
    EXPECT_EQ(labels.Objects(QStringLiteral("Smith")), Ids({u"1", u"2"}));
    // Objects are erased by id under whatever label they have: 1 goes, and 2 is still found by the
    // label they shared.
    labels.EraseObjects({CObjectID(u"1")});
    EXPECT_EQ(labels.Objects(QStringLiteral("smith")), Ids({u"2"}));

    CTagsCache tags;
    EXPECT_EQ(tags.Find(u"1"), nullptr);
    tags.SetTags(u"1", {QStringLiteral("a"), QStringLiteral("b")});
    // The second call replaces the whole set: a and b are gone, not joined by c.
    tags.SetTags(u"1", {QStringLiteral("c")});
    EXPECT_EQ(*tags.Find(u"1"), TextSet{QStringLiteral("c")});
    tags.EraseKey(u"1");
    EXPECT_EQ(tags.Find(u"1"), nullptr);
}

TEST(RelationCaches, SortedIdListsOrderNumbersByValueAndDropRepeats)
{
    SortedIdList ids;
    EXPECT_FALSE(ids.IsLoaded());
    // By value the numbers sort 2, 9, 10, where text order would put 10 first; x, which is not a
    // number, comes last, and the second 10 is dropped.
    for (const char16_t* id : {u"10", u"x", u"9", u"10", u"2"})
        ids.Append(CObjectID(id));
    ids.SetLoaded();
    EXPECT_EQ(ids.List(), (CObjectIDList{u"2", u"9", u"10", u"x"}));
    EXPECT_TRUE(ids.Contains(u"9"));
    EXPECT_FALSE(ids.Contains(u"11"));
    ids.Remove(u"9");
    EXPECT_EQ(ids.List(), (CObjectIDList{u"2", u"10", u"x"}));
    ids.Reset();
    EXPECT_FALSE(ids.IsLoaded());
    EXPECT_TRUE(ids.List().isEmpty());
}

TEST(RelationCaches, GIDTextsComeFromTheId)
{
    // Expected texts worked out apart from the code: the MD5 digest of the id's UTF-8 bytes in
    // standard base64, without padding, '/' written as '-'.
    struct Case {
        const char* name;
        QString id;
        QByteArray expected;
    } cases[] = {{"a 22-character id is its own GID", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUV"), "ABCDEFGHIJKLMNOPQRSTUV"},
                 {"a number, whose digest has a slash and a plus", QStringLiteral("17"), "cO-fLsmwhgeXlcRCY2tV+w"},
                 {"another text", QStringLiteral("Klasse ä"), "Ri+2e-hUEBWU6vUJCN0hJw"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFolderRecord folder;
        folder.id = c.id;
        const QByteArray gid = EnsureGIDText(folder);
        EXPECT_EQ(gid, c.expected);
        // An MD5 digest has 16 bytes, which base64 turns into 24 characters, the last two of them
        // padding, so 22 remain. An id that already has 22 characters is used as it is.
        EXPECT_EQ(gid.size(), 22);
        EXPECT_FALSE(gid.contains('/'));
        EXPECT_EQ(gid, MakeGIDFromId(c.id)) << "the same id gives the same GID";
        if (c.id.size() == 22) {
            EXPECT_EQ(gid, c.id.toUtf8());
        }
        CFamilyRecord family;
        family.id = c.id;
        EXPECT_EQ(EnsureGIDText(family), gid);
    }
    EXPECT_NE(MakeGIDFromId(QStringLiteral("17")), MakeGIDFromId(QStringLiteral("18")));
    // A stored GID wins over one made from the id; below, a record with neither gives an empty
    // text.
    CFolderRecord stored;
    stored.id = QStringLiteral("5");
    stored.FolderGID = "kept";
    EXPECT_EQ(EnsureGIDText(stored), QByteArray("kept"));
    CFolderRecord unnamed;
    EXPECT_TRUE(EnsureGIDText(unnamed).isEmpty());
}

TEST(RelationCaches, ASplitPutsGlobalFieldsInColumns)
{
    CDetailsFields fields;
    const struct {
        const char16_t* id;
        const char* name;
        std::int32_t scope;
    } defs[] = {{u"1", "Global", DSC_ALL_JOBS}, {u"2", "Season", DSC_GROUP}, {u"3", "Job", DSC_JOB}, {u"4", "Other", DSC_ALL_JOBS}};
    for (const auto& d : defs) {
        CDetailsField field;
        field.id = CObjectID(d.id);
        field.name = QString::fromUtf8(d.name);
        field.scope = d.scope;
        fields.Add(field);
    }
    CDetailsValues values;
    values.SetValue(u"3", Variant(LONG(5)));
    values.SetValue(u"4", Variant(QStringLiteral("x")));
    // With true, fields without a value are listed too: Global and Other, whose scope is all jobs,
    // become columns, Season and Job extras, each group in the order of definition. Global has no
    // value, so its column holds VT_EMPTY.
    const CDetailsSplit all(fields, values, true);
    ASSERT_EQ(all.GetColumnCount(), 2);
    ASSERT_EQ(all.GetExtraCount(), 2);
    EXPECT_EQ(all.GetColumnField(0).name, QStringLiteral("Global"));
    EXPECT_EQ(all.GetColumnField(1).name, QStringLiteral("Other"));
    EXPECT_EQ(all.GetExtraField(0).name, QStringLiteral("Season"));
    EXPECT_EQ(all.GetColumnValue(0).vt, VT_EMPTY);
    EXPECT_TRUE(VariantEqual(all.GetExtraValue(1), Variant(LONG(5))));
    EXPECT_THROW(all.GetExtraField(2), std::out_of_range);
    // With false only fields 3 and 4, which have values, remain, so indexes move: Other is column
    // 0 here and was column 1 above.
    const CDetailsSplit valued(fields, values, false);
    ASSERT_EQ(valued.GetColumnCount(), 1);
    ASSERT_EQ(valued.GetExtraCount(), 1);
    EXPECT_EQ(valued.GetColumnField(0).name, QStringLiteral("Other"));
    EXPECT_EQ(valued.GetExtraField(0).name, QStringLiteral("Job"));
    const CDetailsSplit none(fields, CDetailsValues(), false);
    EXPECT_EQ(none.GetColumnCount() + none.GetExtraCount(), 0);

    // Currency and graphics share column 0 with text, and yes/no shares column 1 with integers;
    // reals and dates have a column each.
    struct TypeCase {
        std::int32_t type;
        int column;
    } types[] = {{DFT_TEXT, 0}, {DFT_INTEGER, 1}, {DFT_REAL, 2}, {DFT_DATE, 3}, {DFT_CURRENCY, 0}, {DFT_YESNO, 1}, {DFT_GRAPHIC, 0}};
    for (const TypeCase& t : types) {
        SCOPED_TRACE(t.type);
        EXPECT_EQ(ExtrasValueColumn(t.type), t.column);
    }
}

} // namespace
