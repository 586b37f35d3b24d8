// Link tables: walks, moves and removals in both directions, and their records.
#include "model/linktables.h"

#include "core/archive.h"
#include "core/archivememory.h"

#include "tests/model/objectkeys.h"
#include "tests/support/testbytes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>
#include <initializer_list>
#include <ostream>
#include <string>

namespace {

using testbytes::Bytes;
using testbytes::Contents;
using objectkeys::K;
using objectkeys::Keys;

// Exercises the many-to-many, one-to-many and one-to-one link tables through links, moves and
// removals, asking for the answers from both sides after each change. The short tests pin single
// rules, such as keys in key order but partners in the order they were linked, and spellings of
// one number kept apart. The long ones repeat every change on plain maps and vectors and compare
// whole answers with them. The record tests write tables to an ArchiveMemory, compare exact bytes,
// rewind and read them back, including records with a wrong schema or a cut end.
TEST(KeyLinksManyMany, AddLinkIsUniqueLinkIsNot)
{
    CObjectLinksManyMany t;
    t.AddLink(K("a"), K("b"));
    t.AddLink(K("a"), K("b"));
    EXPECT_EQ(t.GetLinked(K("b")), Keys({"a"}));
    t.Link(K("a"), K("b"));
    EXPECT_EQ(t.GetLinked(K("b")), Keys({"a", "a"}));
    // Takes away one of the two equal pairs, not both, and must do so in both directions.
    t.Unlink(K("a"), K("b"));
    EXPECT_EQ(t.GetLinked(K("b")), Keys({"a"}));
    EXPECT_EQ(t.GetLinkedReverse(K("a")), Keys({"b"}));
    EXPECT_TRUE(t.IsLinked(K("a"), K("b")));
    // A pair has a direction: a linked to b says nothing of b linked to a.
    EXPECT_FALSE(t.IsLinked(K("b"), K("a")));
}

TEST(KeyLinksManyMany, IsLinkedWhicheverSideIsLonger)
{
    // s1..s5 in folder f, s3 also in g: each pair is found, or not, from either side's length.
    CObjectLinksManyMany t;
    // Folder f gets five members while s1 has one folder, so s1-f is shorter from its first side;
    // s3 has two folders and g one member, so s3-g is shorter from its second.
    for (const char* s : {"s1", "s2", "s3", "s4", "s5"})
        t.AddLink(K(s), K("f"));
    t.AddLink(K("s3"), K("g"));
    struct {
        const char* first;
        const char* second;
        bool linked;
    } cases[] = {
        {"s1", "f", true}, {"s5", "f", true}, {"s3", "g", true}, {"s4", "g", false},
        {"s9", "f", false}, {"s1", "h", false}, {"f", "s1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "-" + c.second);
        EXPECT_EQ(t.IsLinked(K(c.first), K(c.second)), c.linked);
    }
    // Repeats a pair whose second key has a long list and whose first key has a short one; the
    // size must stay 5.
    t.AddLink(K("s5"), K("f"));
    EXPECT_EQ(t.GetLinked(K("f")).size(), 5) << "a pair is added once";
}

TEST(KeyLinksManyMany, UnlinkAllOfOneKey)
{
    CObjectLinksManyMany t;
    t.AddLink(K("s1"), K("F1"));
    t.AddLink(K("s1"), K("F2"));
    t.AddLink(K("s2"), K("F1"));
    // The links must leave the second keys' lists too: F2 loses its only member, F1 keeps s2.
    t.UnlinkFirst(K("s1"));
    EXPECT_EQ(t.GetLinked(K("F1")), Keys({"s2"}));
    EXPECT_TRUE(t.GetLinked(K("F2")).isEmpty());
    EXPECT_EQ(t.GetAllFirsts(), Keys({"s2"}));
    // F1's last link is s2's, so removing it must leave nothing under either side.
    t.UnlinkSecond(K("F1"));
    EXPECT_TRUE(t.IsEmpty());
}

TEST(KeyLinksManyMany, SpellingsOfOneNumberStayApart)
{
    // "7" and "07" are equivalent in the key order; interleaved links of both must not hide
    // each other or be removed for each other.
    CObjectLinksManyMany t;
    t.AddLink(K("7"), K("F"));
    t.AddLink(K("07"), K("F"));
    t.AddLink(K("7"), K("G"));
    t.AddLink(K("07"), K("G"));
    EXPECT_EQ(t.GetLinkedReverse(K("07")), Keys({"F", "G"}));
    EXPECT_EQ(t.GetLinkedReverse(K("7")), Keys({"F", "G"}));
    EXPECT_TRUE(t.IsLinked(K("07"), K("G")));
    // Removal has to compare the key's text and not just its place in the order, or the links of
    // "7" would go as well.
    t.UnlinkFirst(K("07"));
    EXPECT_EQ(t.GetLinkedReverse(K("7")), Keys({"F", "G"}));
    EXPECT_TRUE(t.GetLinkedReverse(K("07")).isEmpty());
    EXPECT_EQ(t.GetLinked(K("F")), Keys({"7"}));
}

TEST(KeyLinksManyMany, NewFirstKeysLandInKeyOrderAmongOthers)
{
    // New first keys before, between and after others, spellings of one number included.
    CObjectLinksManyMany t;
    // Ten first keys, linked out of order so that new ones must go in at the front, in the middle
    // and at the end.
    for (const char* s : {"m", "7", "{B", "a", "07", "{A", "", "10", "z", "{C"})
        t.AddLink(K(s), K("f"));
    t.AddLink(K("m"), K("g"));
    // This pair is already there, so it adds nothing; only m-g raises the count from 10 to 11.
    t.AddLink(K("m"), K("f"));
    // A first key is listed once for each of its links, hence m twice. Numbers come first by
    // value, then the empty key, then the other texts; "07" stands before "7" although it was
    // linked later.
    EXPECT_EQ(t.GetAllFirsts(), Keys({"07", "7", "10", "", "a", "m", "m", "z", "{A", "{B", "{C"}));
    // From the second side the order is that of linking, not key order.
    EXPECT_EQ(t.GetLinked(K("f")), Keys({"m", "7", "{B", "a", "07", "{A", "", "10", "z", "{C"}));
    EXPECT_EQ(t.GetLinkedReverse(K("m")), Keys({"f", "g"}));
    EXPECT_EQ(t.GetCount(), 11);
}

// Many children from one end (a folder's or a family's thousands, in turns with other parents'),
// children removed while their parent's list is walked, removed ones linked again (to the same
// parent or another), children moved, a parent unlinked whole, the table emptied and filled
// again: every answer is a plain list's (a child's parent, each parent's children in the order
// they came, the parents in key order, the stored pairs in children's key order).
TEST(ObjectLinksOneMany, LongRunsOfChildrenAnswerAsAPlainListDoes)
{
    struct Case {
        const char* name;
        int parents;
        int children;
    };
    const Case cases[] = {{"one parent", 1, 6000}, {"three in turns", 3, 9000}, {"forty in turns", 40, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObjectLinksOneMany table;
        // The plain form: each child's parent, and the order children came to a parent.
        std::map<QString, QString> parentOf;
        // A vector in order of arrival, since the map sorts by child and cannot tell in which
        // order a parent got its children.
        std::vector<std::pair<QString, QString>> arrivals;
        std::mt19937 random(std::uint32_t(c.children));
        // The multiplication scatters the numbers so that children do not arrive in key order, and
        // the trailing i keeps keys distinct: 13 gives 102947 % 100003 = 2944, so "k2944-13".
        auto childKey = [](int i) { return CObjectID(QStringLiteral("k%1-%2").arg(i * 7919 % 100003).arg(i)); };
        auto parentKey = [](int p) { return CObjectID(QStringLiteral("F%1").arg(p)); };
        auto link = [&](const CObjectID& child, const CObjectID& parent) {
            const auto was = parentOf.find(child.Text());
            // Linking a child to the parent it already has must not move it to the end of that
            // parent's list, so the arrivals stay untouched.
            if (was != parentOf.end() && was->second == parent.Text()) {
                table.Link(child, parent);
                return;
            }
            // The old arrival is found by the old parent's text, so this must come before parentOf
            // is overwritten. A moved child then joins the end of its new parent's list.
            if (was != parentOf.end())
                arrivals.erase(std::find(arrivals.begin(), arrivals.end(), std::make_pair(child.Text(), was->second)));
            parentOf[child.Text()] = parent.Text();
            arrivals.emplace_back(child.Text(), parent.Text());
            table.Link(child, parent);
        };
        auto unlink = [&](const CObjectID& child) {
            const auto was = parentOf.find(child.Text());
            if (was != parentOf.end()) {
                // Reads was->second, so it must run before the map entry is erased.
                arrivals.erase(std::find(arrivals.begin(), arrivals.end(), std::make_pair(child.Text(), was->second)));
                parentOf.erase(was);
            }
            table.UnlinkChild(child);
        };
        auto check = [&] {
            ASSERT_EQ(table.GetCount(), int(parentOf.size()));
            QStringList stored, expected;
            for (const auto& e : table.ChildToParent())
                stored << e.first.Text() + QLatin1Char('>') + e.second.Text();
            std::vector<CObjectID> children;
            for (const auto& p : parentOf)
                children.emplace_back(p.first);
            // The map is sorted by plain text, which differs from the table's key order, so the
            // children are sorted again before the stored pairs are compared.
            std::stable_sort(children.begin(), children.end(), ObjectIDOrder());
            for (const CObjectID& child : children)
                expected << child.Text() + QLatin1Char('>') + parentOf[child.Text()];
            ASSERT_EQ(stored, expected);
            std::set<QString> parents;
            for (int p = 0; p < c.parents; ++p) {
                QStringList want;
                for (const auto& a : arrivals)
                    if (a.second == parentKey(p).Text())
                        want << a.first;
                QStringList got;
                for (const CObjectID& child : table.GetChildren(parentKey(p)))
                    got << child.Text();
                ASSERT_EQ(got, want) << p;
                // Only parents that still have a child are expected; one whose last child has left
                // must drop out of GetParents.
                if (!want.isEmpty())
                    parents.insert(parentKey(p).Text());
            }
            std::vector<CObjectID> sortedParents(parents.begin(), parents.end());
            std::stable_sort(sortedParents.begin(), sortedParents.end(), ObjectIDOrder());
            ASSERT_EQ(table.GetParents(), CObjectIDList(sortedParents.begin(), sortedParents.end()));
            // Samples every 97th child, linked or not. An unlinked one must give an empty parent
            // and no HasParent.
            for (int i = 0; i < c.children; i += 97) {
                const auto was = parentOf.find(childKey(i).Text());
                ASSERT_EQ(table.GetParent(childKey(i)).Text(), was == parentOf.end() ? QString() : was->second);
                ASSERT_EQ(table.HasParent(childKey(i)), was != parentOf.end());
            }
        };
        auto fill = [&] {
            // Deals the children out in turns: with three parents, F0 gets 0, 3, 6 and so on, so
            // the parents' runs grow side by side.
            for (int i = 0; i < c.children; ++i)
                link(childKey(i), parentKey(i % c.parents));
        };
        fill();
        check();
        if (HasFatalFailure())
            return;
        // Every third child of the first parent removed while its list is walked.
        {
            // The list is held in a local variable, and the indexes below rely on it staying whole
            // while the table changes. With three parents it has 3000 children, of which 1000 are
            // removed.
            const CObjectIDList children = table.GetChildren(parentKey(0));
            for (int i = 0; i < children.size(); i += 3)
                unlink(children[i]);
        }
        check();
        if (HasFatalFailure())
            return;
        // The removed linked again, half to their parent, half to another; some others moved.
        for (int i = 0; i < c.children; ++i) {
            // With one parent, both picks give F0. With more, a removed child has an even chance
            // of going straight to F0, and otherwise gets a random parent that may be F0 too.
            if (parentOf.count(childKey(i).Text()) == 0)
                link(childKey(i), parentKey(int(random() % 2 ? 0 : random() % c.parents)));
            else if (random() % 50 == 0)
                link(childKey(i), parentKey(int(random() % c.parents)));
        }
        check();
        if (HasFatalFailure())
            return;
        // A parent unlinked whole.
        {
            // In the one-parent case this is F0 itself, so the next check runs on an empty table.
            const CObjectID parent = parentKey(c.parents - 1);
            table.UnlinkParent(parent);
            // The map's erase returns the next entry, so the loop steps forward only when it keeps
            // one.
            for (auto it = parentOf.begin(); it != parentOf.end();)
                it = it->second == parent.Text() ? parentOf.erase(it) : std::next(it);
            arrivals.erase(std::remove_if(arrivals.begin(), arrivals.end(), [&](const auto& a) { return a.second == parent.Text(); }),
                           arrivals.end());
        }
        check();
        if (HasFatalFailure())
            return;
        // Emptied and filled again.
        table.Clear();
        // The plain records must be emptied along with the table, or link would take the refilled
        // children for old ones and leave the arrivals out of step.
        parentOf.clear();
        arrivals.clear();
        EXPECT_EQ(table.GetCount(), 0);
        EXPECT_TRUE(table.GetParents().isEmpty());
        fill();
        check();
        if (HasFatalFailure())
            return;
    }
}

// The many-to-many form with long runs on the second side (a folder's members): the same through
// members added, removed while walked, added again, a folder's and a subject's links removed whole.
TEST(KeyLinksManyMany, LongRunsOfMembersAnswerAsAPlainListDoes)
{
    // One folder puts all 8000 subjects in a single run; 30 folders give many shorter runs that
    // grow in turns.
    for (const int folders : {1, 4, 30}) {
        SCOPED_TRACE(folders);
        CObjectLinksManyMany table;
        std::vector<std::pair<QString, QString>> links; // (subject, folder) in the order linked
        std::mt19937 random{std::uint32_t(folders)};
        // Scatters the subjects in key order while i keeps them distinct: 1 gives 104729 % 65537 =
        // 39192, so "s39192.1".
        auto subject = [](int i) { return CObjectID(QStringLiteral("s%1.%2").arg(i * 104729 % 65537).arg(i)); };
        auto folder = [](int f) { return CObjectID(QStringLiteral("D%1").arg(f)); };
        const int subjects = 8000;
        auto add = [&](const CObjectID& s, const CObjectID& f) {
            // The list skips a pair it already has, but the table is still called, so AddLink's
            // own refusal of repeats is tested against it.
            if (std::find(links.begin(), links.end(), std::make_pair(s.Text(), f.Text())) == links.end())
                links.emplace_back(s.Text(), f.Text());
            table.AddLink(s, f);
        };
        auto check = [&] {
            ASSERT_EQ(table.GetCount(), int(links.size()));
            for (int f = 0; f < folders; ++f) {
                QStringList want, got;
                for (const auto& l : links)
                    if (l.second == folder(f).Text())
                        want << l.first;
                for (const CObjectID& s : table.GetLinked(folder(f)))
                    got << s.Text();
                ASSERT_EQ(got, want) << f;
            }
            // Every 89th subject is looked up from its own side and tried against each folder, so
            // IsLinked is asked about absent pairs as well as present ones.
            for (int i = 0; i < subjects; i += 89) {
                QStringList want, got;
                for (const auto& l : links)
                    if (l.first == subject(i).Text())
                        want << l.second;
                for (const CObjectID& f : table.GetLinkedReverse(subject(i)))
                    got << f.Text();
                ASSERT_EQ(got, want) << i;
                for (int f = 0; f < folders; ++f)
                    ASSERT_EQ(table.IsLinked(subject(i), folder(f)), want.contains(folder(f).Text()));
            }
        };
        for (int i = 0; i < subjects; ++i) {
            add(subject(i), folder(i % folders));
            // Every fifth subject gets a second folder, which may be the one it has. With a single
            // folder it is always a repeat, and the count stays 8000.
            if (i % 5 == 0)
                add(subject(i), folder(int(random() % folders)));
        }
        check();
        if (HasFatalFailure())
            return;
        // Every other member of the first folder unlinked while its list is walked, then linked again.
        const CObjectIDList members = table.GetLinked(folder(0));
        // Walks the list taken before the removals, so the indexes still mean the same members as
        // links go.
        for (int i = 0; i < members.size(); i += 2) {
            table.Unlink(members[i], folder(0));
            links.erase(std::find(links.begin(), links.end(), std::make_pair(members[i].Text(), folder(0).Text())));
        }
        check();
        if (HasFatalFailure())
            return;
        // The same members return at the end of the folder's list: m0 m1 m2 m3 becomes m1 m3 after
        // the removal and m1 m3 m0 m2 now.
        for (int i = 0; i < members.size(); i += 2)
            add(members[i], folder(0));
        check();
        if (HasFatalFailure())
            return;
        // A folder's links and a subject's removed whole.
        table.UnlinkSecond(folder(folders - 1));
        links.erase(std::remove_if(links.begin(), links.end(), [&](const auto& l) { return l.second == folder(folders - 1).Text(); }),
                    links.end());
        // With one folder, the removal above has already taken this subject's link, so this also
        // tries a first key that has none.
        table.UnlinkFirst(subject(0));
        links.erase(std::remove_if(links.begin(), links.end(), [&](const auto& l) { return l.first == subject(0).Text(); }), links.end());
        check();
        if (HasFatalFailure())
            return;
        table.Clear();
        links.clear();
        // On an empty table the check still asks for each folder and the sampled subjects, so a
        // link left under either side would show.
        check();
    }
}

TEST(ObjectLinksOneMany, NewChildrenLandInKeyOrderAmongOthers)
{
    CObjectLinksOneMany t;
    for (const char* s : {"m", "7", "a", "07", "", "z"})
        t.Link(K(s), K("p"));
    // A move changes the parent in the child's entry: a keeps its place in key order here but
    // leaves p's list.
    t.Link(K("a"), K("q"));
    QStringList children;
    for (const auto& e : t.ChildToParent())
        children << e.first.Text() + QLatin1Char('>') + e.second.Text();
    EXPECT_EQ(children, QStringList({"07>p", "7>p", ">p", "a>q", "m>p", "z>p"}));
    EXPECT_EQ(t.GetChildren(K("p")), Keys({"m", "7", "07", "", "z"}));
}

// The top of a tree is the empty parent, whether its key was made empty or from an empty text.
TEST(ObjectLinksOneMany, ChildrenMovedToTheEmptyParentAreItsChildren)
{
    CObjectLinksOneMany t;
    // An empty parent is stored like any other, so top has an entry that UnlinkChild can remove.
    t.Link(K("top"), CObjectID());
    t.Link(K("child"), K("top"));
    // Takes away top's own parent only; its child must still be found in the next line.
    t.UnlinkChild(K("top"));
    // Each Link takes the child out of top's list and puts it in the empty parent's.
    for (const CObjectID& child : t.GetChildren(K("top")))
        t.Link(child, CObjectID());
    EXPECT_EQ(t.GetChildren(CObjectID()), Keys({"child"}));
    EXPECT_EQ(t.GetChildren(K("")), Keys({"child"}));
    // Top has lost its only child, so it is no longer listed as a parent.
    EXPECT_EQ(t.GetParents(), Keys({""}));
    EXPECT_FALSE(t.HasParent(K("top")));
}

TEST(ObjectLinksOneMany, SecondLinkMovesTheChild)
{
    CObjectLinksOneMany t;
    t.Link(K("c"), K("p1"));
    t.Link(K("c"), K("p2"));
    EXPECT_EQ(t.GetParent(K("c")), K("p2"));
    EXPECT_TRUE(t.GetChildren(K("p1")).isEmpty());
    // The child already has this parent, so the list must not show it twice.
    t.Link(K("c"), K("p2"));
    EXPECT_EQ(t.GetChildren(K("p2")), Keys({"c"}));
    // p1 went with its only child; p2 goes the same way after the unlink below.
    EXPECT_EQ(t.GetParents(), Keys({"p2"}));
    t.UnlinkChild(K("c"));
    EXPECT_FALSE(t.HasParent(K("c")));
    EXPECT_TRUE(t.GetParents().isEmpty());
}

TEST(ObjectLinksOneMany, UnlinkParentAndParentOrder)
{
    CObjectLinksOneMany t;
    for (const char* c : {"c1", "c2", "c3"})
        t.Link(K(c), K("p"));
    // Linked before "2" on purpose: numbers are ordered by value, so 2 must precede 10, though as
    // plain text "10" would come first.
    t.Link(K("x"), K("10"));
    t.Link(K("y"), K("2"));
    t.Link(K("z"), K("A"));
    EXPECT_EQ(t.GetParents(), Keys({"2", "10", "A", "p"}));
    EXPECT_EQ(t.GetChildren(K("p")), Keys({"c1", "c2", "c3"}));
    t.UnlinkParent(K("p"));
    // A child without a parent answers with an empty key.
    for (const char* c : {"c1", "c2", "c3"})
        EXPECT_TRUE(t.GetParent(K(c)).IsEmpty());
    EXPECT_EQ(t.GetParents(), Keys({"2", "10", "A"}));
}

TEST(ObjectLinksOneMany, ChildrenOfTwinParentsStayApart)
{
    CObjectLinksOneMany t;
    t.Link(K("a"), K("7"));
    t.Link(K("b"), K("07"));
    // Comes after b, so the children of the two equivalent parents arrive interleaved, and neither
    // list may pick up the other's.
    t.Link(K("c"), K("7"));
    EXPECT_EQ(t.GetChildren(K("7")), Keys({"a", "c"}));
    EXPECT_EQ(t.GetChildren(K("07")), Keys({"b"}));
    // Only children whose parent's text is "07" may be unlinked; a and c stay with "7".
    t.UnlinkParent(K("07"));
    EXPECT_EQ(t.GetParent(K("a")), K("7"));
    EXPECT_FALSE(t.HasParent(K("b")));
}

TEST(ObjectLinksOneOne, LinkLookupUnlink)
{
    CObjectLinksOneOne t;
    t.Link(K("folder"), K("image"));
    EXPECT_EQ(t.GetSecond(K("folder")), K("image"));
    EXPECT_EQ(t.GetFirst(K("image")), K("folder"));
    // Relinking does not unlink an earlier partner: image still points back at folder.
    t.Link(K("folder"), K("image2"));
    EXPECT_EQ(t.GetSecond(K("folder")), K("image2"));
    EXPECT_EQ(t.GetFirst(K("image")), K("folder"));
    EXPECT_EQ(t.GetFirst(K("image2")), K("folder"));
    // A second first key for image2 leaves folder's entry in place.
    t.Link(K("other"), K("image2"));
    EXPECT_EQ(t.GetSecond(K("folder")), K("image2"));
    EXPECT_EQ(t.GetFirst(K("image2")), K("other"));
    // Counts the entries from first to second: folder and other, both pointing at image2. The two
    // second-side entries, image and image2, are not added.
    EXPECT_EQ(t.GetCount(), 2);
    // Follows image2's back entry to other and removes that pair. The folder's entry also names
    // image2, but the back entry no longer points to it, so it stays.
    t.UnlinkSecond(K("image2"));
    EXPECT_TRUE(t.GetSecond(K("other")).IsEmpty());
    EXPECT_TRUE(t.GetFirst(K("image2")).IsEmpty());
    EXPECT_EQ(t.GetSecond(K("folder")), K("image2"));
    EXPECT_EQ(t.GetCount(), 1);
    t.UnlinkFirst(K("folder"));
    EXPECT_EQ(t.GetCount(), 0);
    // Unlinking folder follows only its current partner, image2, so the back entry left by the
    // first link remains even with a count of 0.
    EXPECT_EQ(t.GetFirst(K("image")), K("folder"));
}

TEST(LinkRecords, OneOneRecordCarriesEarlierPartners)
{
    // Two folders linked to one image: both first -> second entries are written and read back.
    CObjectLinksOneOne one;
    one.Link(K("a"), K("I"));
    one.Link(K("b"), K("I"));
    ArchiveMemory out(4000);
    WriteArchiveObjectLinksOneMany(out, one);
    // The schema 0x0100 and the count 2 are stored low byte first. Each key then has a two-byte
    // schema, a length byte and its text, four bytes here, so the record is 6 + 4 * 4 = 22 bytes.
    const QByteArray expected = Bytes({0x00, 0x01, 2, 0, 0, 0,                      //
                                       0x00, 0x01, 1, 'a', 0x00, 0x01, 1, 'I',       //
                                       0x00, 0x01, 1, 'b', 0x00, 0x01, 1, 'I'});
    EXPECT_EQ(Contents(out), expected);
    // Writing left the position at the end, so it must go back to the start before reading.
    out.Seek(0, 0);
    CObjectLinksOneOne back;
    ReadArchiveObjectLinksOneOne(out, back);
    EXPECT_EQ(back.GetSecond(K("a")), K("I"));
    EXPECT_EQ(back.GetSecond(K("b")), K("I"));
    // The pairs are linked again in record order, a and then b, so the later one holds the back
    // entry, as it did in the table written.
    EXPECT_EQ(back.GetFirst(K("I")), K("b"));
}

TEST(LinkRecords, ManyManyGoldenAndReadOrder)
{
    CObjectLinksManyMany t;
    t.AddLink(K("3"), K("F"));
    t.AddLink(K("1"), K("F"));
    ArchiveMemory out(4000);
    WriteArchiveObjectLinksManyMany(out, t);
    // Pairs are written in the order of their first keys, so "1" comes before "3" although it was
    // linked later.
    const QByteArray expected = Bytes({0x00, 0x01, 2, 0, 0, 0,                      //
                                       0x00, 0x01, 1, '1', 0x00, 0x01, 1, 'F',       //
                                       0x00, 0x01, 1, '3', 0x00, 0x01, 1, 'F'});
    EXPECT_EQ(Contents(out), expected);
    out.Seek(0, 0);
    CObjectLinksManyMany back;
    // A link that is not in the record, to show that reading replaces the table's content and does
    // not add to it.
    back.AddLink(K("stale"), K("S"));
    ReadArchiveObjectLinksManyMany(out, back);
    // The order of linking is not stored: F's members were 3, 1 before writing and come back as 1,
    // 3.
    EXPECT_EQ(back.GetLinked(K("F")), Keys({"1", "3"}));
    EXPECT_TRUE(back.GetLinked(K("S")).isEmpty());
}

TEST(LinkRecords, OneManyAndOneOneGolden)
{
    CObjectLinksOneMany t;
    t.Link(K("b"), K("P"));
    t.Link(K("a"), K("Q"));
    ArchiveMemory out(4000);
    WriteArchiveObjectLinksOneMany(out, t);
    const QByteArray expected = Bytes({0x00, 0x01, 2, 0, 0, 0,                      //
                                       0x00, 0x01, 1, 'a', 0x00, 0x01, 1, 'Q',       //
                                       0x00, 0x01, 1, 'b', 0x00, 0x01, 1, 'P'});
    EXPECT_EQ(Contents(out), expected);
    out.Seek(0, 0);
    CObjectLinksOneMany back;
    ReadArchiveObjectLinksOneMany(out, back);
    EXPECT_EQ(back.GetParent(K("a")), K("Q"));
    EXPECT_EQ(back.GetChildren(K("P")), Keys({"b"}));

    CObjectLinksOneOne one;
    one.Link(K("b"), K("P"));
    one.Link(K("a"), K("Q"));
    ArchiveMemory out1(4000);
    WriteArchiveObjectLinksOneMany(out1, one);
    // A one-to-one table with the same pairs gives the same bytes as the one-to-many table, so the
    // layout does not tell which kind was written.
    EXPECT_EQ(Contents(out1), expected);
    out1.Seek(0, 0);
    CObjectLinksOneOne back1;
    ReadArchiveObjectLinksOneOne(out1, back1);
    EXPECT_EQ(back1.GetFirst(K("P")), K("b"));
    EXPECT_EQ(back1.GetSecond(K("a")), K("Q"));
}

TEST(LinkRecords, EmptyBadSchemaAndShortReads)
{
    // A count of zero is a whole record: the reader must still empty the table.
    QByteArray empty = Bytes({0x00, 0x01, 0, 0, 0, 0});
    ArchiveMemory in(empty.data(), std::uint32_t(empty.size()));
    CObjectLinksManyMany t;
    t.AddLink(K("x"), K("y"));
    ReadArchiveObjectLinksManyMany(in, t);
    EXPECT_TRUE(t.IsEmpty());

    // Reads as schema 0x0200, which must be refused before the table is touched.
    QByteArray bad = Bytes({0x00, 0x02, 0, 0, 0, 0});
    struct Reader {
        const char* name;
        std::function<void(Archive&)> read;
        std::function<int()> count;
    };
    CObjectLinksManyMany mm;
    CObjectLinksOneMany om;
    CObjectLinksOneOne oo;
    mm.AddLink(K("x"), K("y"));
    om.Link(K("x"), K("y"));
    oo.Link(K("x"), K("y"));
    // The readers hold the three tables by reference, so each table carries its content from the
    // bad record on to the truncated one.
    const Reader readers[] = {
        {"many-many", [&](Archive& a) { ReadArchiveObjectLinksManyMany(a, mm); }, [&] { return mm.GetCount(); }},
        {"one-many", [&](Archive& a) { ReadArchiveObjectLinksOneMany(a, om); }, [&] { return om.GetCount(); }},
        {"one-one", [&](Archive& a) { ReadArchiveObjectLinksOneOne(a, oo); }, [&] { return oo.GetCount(); }},
    };
    // Promises two pairs but holds one, a-Q, and ends after the schema of the next key.
    QByteArray truncated = Bytes({0x00, 0x01, 2, 0, 0, 0, 0x00, 0x01, 1, 'a', 0x00, 0x01, 1, 'Q', 0x00, 0x01});
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        ArchiveMemory b(bad.data(), std::uint32_t(bad.size()));
        EXPECT_THROW(r.read(b), Archive::BadSchema);
        EXPECT_EQ(r.count(), 1); // nothing stored, nothing emptied
        ArchiveMemory s(truncated.data(), std::uint32_t(truncated.size()));
        EXPECT_THROW(r.read(s), Archive::EndOfFile);
        // The count is 1 both before and after, but by then the entry is a-Q and no longer x-y.
        EXPECT_EQ(r.count(), 1); // emptied, then the one whole entry
    }
}

} // namespace

namespace {

// A table long enough to be written in shares writes its pairs in their order, as one by one.
TEST(KeyLinksManyMany, ALongTableWritesItsPairsInOrder)
{
    CKeyLinksManyMany table;
    // The subjects are all different, so plain Link makes no repeats. The 900 families recur: S7,
    // S907 and S1807 share Family 7, which gives seven or eight members each.
    for (int i = 0; i < 7000; ++i)
        table.Link(CObjectID(QString("S%1").arg(i)), CObjectID(QString("Family %1").arg(i % 900)));
    ArchiveMemory written(4000);
    WriteArchiveObjectLinksManyMany(written, table);
    ArchiveMemory expected(4000);
    // Builds the expected record by hand in one pass: schema, four-byte count, then both keys of
    // each pair in ByFirst order.
    expected.WriteSchema(0x0100);
    const std::int32_t count = std::int32_t(table.ByFirst().size());
    expected.Write(&count, 4);
    for (const auto& entry : table.ByFirst()) {
        WriteArchiveObjectID(expected, entry.first);
        WriteArchiveObjectID(expected, entry.second);
    }
    // Comparing whole byte arrays also compares their lengths, so a pair that is missing, repeated
    // or out of order at the edge of a share would fail here.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(written.Buffer()), int(written.Length())),
              QByteArray(reinterpret_cast<const char*>(expected.Buffer()), int(expected.Length())));
}

} // namespace
