// Subjects and families through the document over a real job file: their cached display texts and
// the setters that drop them, field specs and barcode details texts, comparing and sorting
// subjects, families built from subjects, member entries, the selection of subjects and lookups.
#include "core/events.h"
#include "document/documentevents.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/objectssort.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Given to the constructor of the fixture's document. The last test builds a second document with
// 0 instead.
constexpr int kJobFilePeople = 2;

// Id and name are kept apart: values are stored under the id, while templates, sort keys and field
// specs find the field by its name. "F" holds the value that "@Firstname" and "firstname%Bo" refer
// to.
CDetailsField FieldPeople(const char* id, const char* name, int type = DFT_TEXT, int role = DSR_NONE)
{
    CDetailsField field;
    field.id = CObjectID(QString::fromLatin1(id));
    field.name = QString::fromLatin1(name);
    field.type = type;
    field.special = role;
    return field;
}

// The keys are field ids, not names, and each value is stored as a text Variant. A field left out
// of the list gets no value at all, which is not the same as an empty text.
CDetailsValues ValuesPeople(std::initializer_list<std::pair<const char*, QString>> values)
{
    CDetailsValues out;
    for (const auto& value : values)
        out.SetValue(CObjectID(QString::fromLatin1(value.first)), Variant(value.second));
    return out;
}

// A variant of any other type gives an empty string, so an empty result does not tell an empty
// text from no value. Tests that need the difference look at vt as well.
QString TextPeople(const Variant& value)
{
    return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QString();
}

// Builds a sort from up to as many pairs of key type and field name as sort.keys has slots; the
// index is not checked against that size. Slots beyond the list hold default keys.
CItemsSort SortBy(std::initializer_list<std::pair<int, const char*>> keys, bool ascending = true)
{
    CItemsSort sort;
    // Reset all slots first, so that no key a new CItemsSort might start with takes part in a
    // comparison.
    for (CObjectsSort::Key& key : sort.keys)
        key = CObjectsSort::Key();
    int i = 0;
    for (const auto& key : keys) {
        sort.keys[size_t(i)].type = key.first;
        sort.keys[size_t(i)].field = QString::fromLatin1(key.second);
        // Only the first key can be descending: with ascending false, slot 0 gets false || false
        // and slot 1 gets false || true.
        sort.keys[size_t(i)].ascending = ascending || i > 0;
        ++i;
    }
    return sort;
}

// Each test runs on a fixture object of its own, so subjects, families and templates made in one
// test are not seen by the next.
class People : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString folder = PrepareJobFileFolder();
        // A failed ASSERT leaves SetUp at once and googletest then skips the test body, so no test
        // runs on a document without its fields and folders.
        ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/People.qwf"), 0, JobAttributes(), false));
        CDetailsFields subjects;
        // The order of the Add calls matters. Field specs count from 1 in this order, so "2%Ann"
        // means Firstname and "4%160" the height field, and display names join the values in the
        // same order.
        subjects.Add(FieldPeople("L", "Lastname"));
        subjects.Add(FieldPeople("F", "Firstname"));
        subjects.Add(FieldPeople("U", "id"));
        // The height field by its role, not its name.
        subjects.Add(FieldPeople("H", "Size cm", DFT_TEXT, DSR_HEIGHT));
        doc.SetItemDetailFields(subjects);
        CDetailsFields families;
        // The positions count here too: "3%555" in FamilyDetailTexts means Phone because it is
        // added third.
        families.Add(FieldPeople("C", "Colour"));
        families.Add(FieldPeople("N", "Size", DFT_INTEGER));
        families.Add(FieldPeople("P", "Phone"));
        doc.SetFamilyDetailFields(families);
        room = doc.CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QString());
        hall = doc.CreateFolder(CObjectID(), QStringLiteral("Hall"), CDetailsValues(), QString());
    }

    // Puts the subject into Room 4 and leaves the height without a value. Tests that need another
    // folder or a height set it afterwards.
    CObjectID Subject(const char* last, const char* first, const char* id, const char* key)
    {
        return doc.CreateSubject(room, QString(),
                                 ValuesPeople({{"L", QString::fromLatin1(last)}, {"F", QString::fromLatin1(first)},
                                         {"U", QString::fromLatin1(id)}}),
                                 QString::fromLatin1(key));
    }

    CTheDocument doc{kJobFilePeople};
    CObjectID room, hall;
};

TEST_F(People, SubjectTextsFromTheDetailsAndTheTagTemplates)
{
    const CObjectID ann = Subject("Smith", "Ann", "X-17", "SUBJ0001");
    // Without a template the display name joins the field values with ", " in field order. The
    // height has no value and leaves no separator behind.
    EXPECT_EQ(doc.GetSubjectDisplayName(ann), QStringLiteral("Smith, Ann, X-17"));
    EXPECT_EQ(doc.GetSubjectCaption(ann, QStringLiteral("any")), QStringLiteral("Smith, Ann, X-17"));
    EXPECT_TRUE(doc.GetSubjectIdentity(ann) == IdentityTexts(QString(), QStringLiteral("X-17")));
    // No sort field and no sorting template: the first mode falls back to the display name.
    EXPECT_EQ(doc.GetSubjectSortText(ann, true, false), QStringLiteral("?/Smith, Ann, X-17//"));
    // The sort text has four parts divided by slashes: a mark, the sorting text, the display name
    // and the key. The mark is "?" when there is a sorting text and "_" when there is none. The
    // third argument adds the last two parts; the second one, false here, allows the fallback, so
    // the sorting part stays empty.
    EXPECT_EQ(doc.GetSubjectSortText(ann, false, true), QStringLiteral("_//Smith, Ann, X-17/SUBJ0001"));
    EXPECT_EQ(doc.GetSubjectSortText(ann, false, false), QStringLiteral("_///"));

    // The templates are read, changed and written back as a whole, so the entries not touched here
    // keep what they had.
    CDetailsTags tags = doc.GetItemAsTags();
    // Each template feeds one text: TagUnique the display name, TagMatching the caption,
    // TagSorting the second part of the sort text.
    tags[CDetailsTags::TagUnique].text = QStringLiteral("@Firstname @Lastname");
    tags[CDetailsTags::TagMatching].text = QStringLiteral("@Lastname in @folder");
    tags[CDetailsTags::TagSorting].text = QStringLiteral("@id");
    doc.SetItemAsTags(tags);
    // The new templates reset the caches.
    EXPECT_EQ(doc.GetSubjectDisplayName(ann), QStringLiteral("Ann Smith"));
    EXPECT_EQ(doc.GetSubjectCaption(ann, QStringLiteral("any")), QStringLiteral("Smith in Room 4"));
    EXPECT_EQ(doc.GetSubjectSortText(ann, true, false), QStringLiteral("?/X-17//"));
    // Both templates show here: X-17 comes from the sorting template and Ann Smith from the one
    // for the display name. With a sorting text present the mark is "?" even without the fallback.
    EXPECT_EQ(doc.GetSubjectSortText(ann, false, true), QStringLiteral("?/X-17/Ann Smith/SUBJ0001"));

    EXPECT_EQ(doc.GetSubjectIdValue(ann), QStringLiteral("X-17"));
    EXPECT_TRUE(doc.HasSubjectIdField());
    // A subject that does not exist has no texts.
    EXPECT_TRUE(doc.GetSubjectDisplayName(CObjectID("nobody")).isEmpty());
    EXPECT_TRUE(doc.GetSubjectSortText(CObjectID("nobody"), false, true).isEmpty());
}

TEST_F(People, SubjectSettersDropTheCachedTexts)
{
    // Each setter writes what the subject already has, or something that does not appear in the
    // compared texts. A text that changes after the call can therefore only come from a dropped
    // cache, not from the written value.
    struct Case {
        const char* name;
        std::function<void(CTheDocument&, const CObjectID&)> set;
        bool dropsAll; // else only the identity
    } cases[] = {
        {"detail", [](CTheDocument& d, const CObjectID& s) { d.SetSubjectDetail(s, CObjectID("F"), Variant(QStringLiteral("Ann"))); }, true},
        {"details", [](CTheDocument& d, const CObjectID& s) { d.SetSubjectDetails(s, d.GetSubjectDetails(s)); }, true},
        {"label", [](CTheDocument& d, const CObjectID& s) { d.SetSubjectLabel(s, QStringLiteral("tall")); }, true},
        {"labels", [](CTheDocument& d, const CObjectID& s) { d.SetSubjectLabels(s, QStringLiteral("tall")); }, true},
        {"home folder", [](CTheDocument& d, const CObjectID& s) { d.SetSubjectHomeFolder(s, d.GetSubjectHomeFolder(s)); }, true},
        {"height", [](CTheDocument& d, const CObjectID& s) { d.SetSubjectHeight(s, QString()); }, true},
        {"key", [](CTheDocument& d, const CObjectID& s) { d.SetSubjectKey(s, QStringLiteral("SUBJ0001")); }, true},
        {"detail from field text", [](CTheDocument& d, const CObjectID& s) { d.SetSubjectDetail(s, QStringLiteral("Firstname%Ann")); }, true},
        {"identifier", [](CTheDocument& d, const CObjectID& s) { d.SetSubjectIdentifier(s, QString()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new subject, because the one before has had its name and id
        // changed behind the document's back.
        const CObjectID s = Subject("Smith", "Ann", "X-17", "SUBJ0001");
        const QString name = doc.GetSubjectDisplayName(s);
        const QString caption = doc.GetSubjectCaption(s, QStringLiteral("ctx"));
        const QString sort = doc.GetSubjectSortText(s, false, true);
        // The result is not used; the call fills the identity cache. Without it the identity would
        // first be built after the direct writes, and the ASSERT below would find Y-2 instead of
        // X-17.
        doc.GetSubjectIdentity(s);
        // Behind the document's back: the cached texts stay.
        doc.Impl()->SetSubjectDetail(s, CObjectID("L"), Variant(QStringLiteral("Jones")));
        doc.Impl()->SetSubjectDetail(s, CObjectID("U"), Variant(QStringLiteral("Y-2")));
        // These two asserts prove that the old texts really come from the cache. If they did not
        // hold, the checks after the setter would show nothing about dropping it.
        ASSERT_EQ(doc.GetSubjectDisplayName(s), name);
        ASSERT_EQ(doc.GetSubjectIdentity(s).second, QStringLiteral("X-17"));
        c.set(doc, s);
        EXPECT_EQ(doc.GetSubjectIdentity(s).second, QStringLiteral("Y-2"));
        if (c.dropsAll) {
            EXPECT_EQ(doc.GetSubjectDisplayName(s), QStringLiteral("Jones, Ann, Y-2"));
            EXPECT_EQ(doc.GetSubjectCaption(s, QStringLiteral("ctx")), QStringLiteral("Jones, Ann, Y-2"));
            EXPECT_EQ(doc.GetSubjectSortText(s, false, true), QStringLiteral("_//Jones, Ann, Y-2/SUBJ0001"));
        } else {
            // After the identifier setter only the identity is built again. The other three texts
            // still say Smith although the stored last name is already Jones.
            EXPECT_EQ(doc.GetSubjectDisplayName(s), name);
            EXPECT_EQ(doc.GetSubjectCaption(s, QStringLiteral("ctx")), caption);
            EXPECT_EQ(doc.GetSubjectSortText(s, false, true), sort);
        }
        // Deleted before the next case creates another subject with the same key.
        doc.DeleteSubject(s);
    }
}

TEST_F(People, SubjectFieldSpecs)
{
    // The text is split at the first "%", so "1%a%b" keeps "a%b" as the value. The part before it
    // is a position counted from 1 or a field name without regard to case. A position is read from
    // the leading number, so "2x" means 2 and " 4" means 4; with four fields, 0, 5 and -1 find
    // nothing. The word "height" gives the special field "{height}" instead of the id H.
    struct Case {
        const char* text;
        const char* field;
        const char* value;
    } cases[] = {
        {"2%Ann", "F", "Ann"},
        {"firstname%Bo", "F", "Bo"},
        {"Lastname", "L", ""},
        {"HEIGHT%172", "{height}", "172"},
        {"%x", "", ""},
        {"0%x", "", ""},
        {"4%160", "H", "160"},
        {"5%x", "", ""},
        {"colour%x", "", ""},
        {"1%a%b", "L", "a%b"},
        {"2x%Cy", "F", "Cy"},
        {" 4%150", "H", "150"},
        {"-1%x", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = doc.ParseSubjectFieldSpec(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.first.Text(), QString::fromLatin1(c.field));
        EXPECT_EQ(TextPeople(parsed.second), QString::fromLatin1(c.value));
        // The variant is empty exactly when no field was found. "Lastname" without "%" finds its
        // field and gives an empty text, which TextPeople alone could not tell from no value.
        EXPECT_EQ(parsed.second.vt == VT_EMPTY, parsed.first.IsEmpty());
    }
    const CObjectID s = Subject("Smith", "Ann", "X-17", "SUBJ0001");
    doc.SetSubjectDetail(s, QStringLiteral("2%Bo"));
    // This goes through "{height}", yet the value also shows up as the fourth detail: the display
    // name below ends with 172, because field H carries the height role.
    doc.SetSubjectDetail(s, QStringLiteral("height%172"));
    EXPECT_EQ(TextPeople(doc.GetSubjectDetail(s, CObjectID("F"))), QStringLiteral("Bo"));
    EXPECT_EQ(doc.GetSubjectHeight(s), QStringLiteral("172"));
    EXPECT_EQ(doc.GetSubjectDisplayName(s), QStringLiteral("Smith, Bo, X-17, 172"));
}

TEST_F(People, SubjectsCompareByTheirKeysThenTheTieBreaks)
{
    // The values are such that a wrong rule gives another order. Compared with case, "jones" would
    // come after "Smith" and label "C" before "a". The heights 150, 160 and 170 order the subjects
    // differently from their last names.
    const CObjectID smith = Subject("Smith", "Ann", "3", "K-SMITH");
    const CObjectID jones = Subject("jones", "Bo", "10", "K-JONES");
    const CObjectID adams = Subject("Adams", "Cy", "2", "K-ADAMS");
    doc.SetSubjectLabels(smith, QStringLiteral("b"));
    doc.SetSubjectLabels(jones, QStringLiteral("C"));
    doc.SetSubjectLabels(adams, QStringLiteral("a"));
    doc.SetSubjectHeight(smith, QStringLiteral("160"));
    doc.SetSubjectHeight(jones, QStringLiteral("150"));
    doc.SetSubjectHeight(adams, QStringLiteral("170"));
    doc.SetSubjectHomeFolder(adams, hall);
    const ObjectIDSet all{smith, jones, adams};
    const auto ids = [](const CObjectIDList& list) {
        QStringList texts;
        for (const CObjectID& id : list)
            texts << id.Text();
        return texts;
    };
    const QStringList byLast{adams.Text(), jones.Text(), smith.Text()};
    // A key of type 1 compares by the field it names, by "{label}" or "{height}", or by the name
    // keys when the name is empty. Type 2 compares by home folder. In the folder case adams comes
    // first, being alone in Hall, then Ann Smith before Bo Jones, both in Room 4.
    struct Case {
        const char* name;
        CItemsSort sort;
        QStringList expected;
    } cases[] = {
        {"last name field, without case", SortBy({{1, "Lastname"}}), byLast},
        {"descending", SortBy({{1, "Lastname"}}, false), {smith.Text(), jones.Text(), adams.Text()}},
        {"label", SortBy({{1, "{label}"}}), {adams.Text(), smith.Text(), jones.Text()}},
        {"height as a number", SortBy({{1, "{height}"}}), {jones.Text(), smith.Text(), adams.Text()}},
        {"the name keys", SortBy({{1, ""}}), byLast},
        // Hall collates before Room 4; the other key decides within a folder.
        {"home folder, then first name", SortBy({{2, ""}, {1, "Firstname"}}), {adams.Text(), smith.Text(), jones.Text()}},
        {"types 3 to 255 are skipped", SortBy({{3, "Lastname"}, {1, "{height}"}}), {jones.Text(), smith.Text(), adams.Text()}},
        {"all keys empty: the tie-breaks", SortBy({}), byLast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(doc.SortItems(all, c.sort, nullptr)), c.expected);
    }
    // CompareSubjects takes its cache from the caller, and here each cache is made from the same
    // keys as the comparisons that use it.
    std::shared_ptr<CSubjectSortCache> cache = doc.MakeSubjectSortCache(SortBy({{1, "{label}"}}));
    const CItemsSort byLabel = SortBy({{1, "{label}"}});
    EXPECT_LT(doc.CompareSubjects(adams, smith, byLabel, nullptr, false, *cache), 0);
    EXPECT_GT(doc.CompareSubjects(smith, adams, byLabel, nullptr, false, *cache), 0);
    // A descending key inverts only itself: equal labels fall to the tie-breaks, ascending.
    doc.SetSubjectLabels(jones, QStringLiteral("b"));
    const CItemsSort labelDown = SortBy({{1, "{label}"}}, false);
    // Made only after jones has its new label, so the cache cannot hold the old one.
    std::shared_ptr<CSubjectSortCache> down = doc.MakeSubjectSortCache(labelDown);
    // Both labels are "b" now, so the last names decide and jones stays before smith. If the
    // descending direction also reached the tie-breaks, the signs of this check and the next would
    // be swapped.
    EXPECT_LT(doc.CompareSubjects(jones, smith, labelDown, nullptr, false, *down), 0);
    EXPECT_GT(doc.CompareSubjects(smith, jones, labelDown, nullptr, false, *down), 0);
    // With the fifth argument true the tie-breaks are left out, and subjects with equal keys
    // compare as equal.
    EXPECT_EQ(doc.CompareSubjects(smith, jones, labelDown, nullptr, true, *down), 0);
    // A subject that does not exist comes first; two of them by their ids.
    std::shared_ptr<CSubjectSortCache> none = doc.MakeSubjectSortCache(SortBy({}));
    EXPECT_LT(doc.CompareSubjects(CObjectID("gone"), adams, SortBy({}), nullptr, false, *none), 0);
    EXPECT_GT(doc.CompareSubjects(adams, CObjectID("gone"), SortBy({}), nullptr, false, *none), 0);
    // The ids are not compared as plain text: character by character "10" would come before "2".
    EXPECT_LT(doc.CompareSubjects(CObjectID("2"), CObjectID("10"), SortBy({}), nullptr, false, *none), 0);
    // A subject compared with itself gives 0 even with the tie-breaks on, as a sort needs.
    EXPECT_EQ(doc.CompareSubjects(adams, adams, SortBy({}), nullptr, false, *none), 0);
}

TEST_F(People, SubjectSelectionThroughTheDocument)
{
    const CObjectID a = Subject("A", "a", "1", "KA");
    const CObjectID b = Subject("B", "b", "2", "KB");
    // The only subject in Hall, and one without any details, so selection does not depend on a
    // name being present.
    const CObjectID c = doc.CreateSubject(hall, QString(), CDetailsValues(), QStringLiteral("KC"));
    // The order in which a set is walked is not part of the result, so ids are compared as sorted
    // texts. The expected lists go through the same sort.
    const auto texts = [](const ObjectIDSet& set) {
        QStringList out;
        for (const CObjectID& id : set)
            out << id.Text();
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto sorted = [](QStringList list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    // An empty id among the included folders stands for every subject. From a, b and c the
    // exclusion of b leaves a and c, and the exclusion of Room 4 leaves only c. Ids that match
    // nothing, such as "missing" and "nowhere", are passed over without an error.
    struct Case {
        const char* name;
        CObjectIDList includeFolders, excludeFolders, includeSubjects, excludeSubjects;
        QStringList expected;
    } cases[] = {
        {"every subject but one", {CObjectID()}, {}, {}, {b}, sorted({a.Text(), c.Text()})},
        {"a folder and a subject by id", {hall}, {}, {a, CObjectID("missing")}, {}, sorted({a.Text(), c.Text()})},
        {"an excluded folder", {CObjectID()}, {room}, {}, {}, {c.Text()}},
        {"a folder that does not exist", {CObjectID("nowhere")}, {CObjectID("nowhere")}, {}, {}, {}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // The result is a pair of sets, and both are checked against the same expected list.
        const SubjectSelection selection =
            doc.ResolveSubjectSelection(cs.includeFolders, cs.excludeFolders, cs.includeSubjects, cs.excludeSubjects);
        EXPECT_EQ(texts(selection.first), cs.expected);
        // No subject has images yet.
        EXPECT_EQ(texts(selection.second), cs.expected);
    }
}

// Logs family events in the order they arrive; events of other kinds leave no entry. The sink
// keeps a reference to the document, which must outlive it.
struct FamilyEvents : EventSink {
    explicit FamilyEvents(CTheDocument& d) : doc(d) {}
    void OnEvent(EventSource*, Event* event) override
    {
        // The home folder is asked for while the event is being handled, so the log shows what a
        // listener can already read at that moment, not the state after creation has finished.
        if (auto* added = dynamic_cast<AddFamilyEvent*>(event))
            log << QStringLiteral("added home=") + doc.GetFamilyFolder(added->GetID()).Text();
        else if (dynamic_cast<FamilyFolderEvent*>(event))
            log << QStringLiteral("folder");
        else if (dynamic_cast<FamilyItemsEvent*>(event))
            log << QStringLiteral("members");
    }
    CTheDocument& doc;
    QStringList log;
};

TEST_F(People, FamilyFromSubjectsIsNamedAndFiledBeforeItIsAnnounced)
{
    const CObjectID s1 = Subject("Smith", "Ann", "1", "K1");
    const CObjectID s2 = Subject("Jones", "Bo", "2", "K2");
    const CObjectID s3 = Subject("Smith", "Cy", "3", "K3");
    // A member without a last name: it joins the family but adds nothing to the family's name.
    const CObjectID s4 = doc.CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("K4"));
    FamilyEvents events(doc);
    doc.Advise(&events);
    const CObjectID family = doc.CreateFamilyFromSubjects(CObjectID(), room, {s1, s2, s3, s4}, ValuesPeople({{"C", "red"}}));
    // The name lists the different last names in sorted order. Smith occurs twice among the
    // subjects but only once here, and Jones comes first although its subject is second.
    EXPECT_EQ(doc.GetFamilyName(family), QStringLiteral("Jones, Smith"));
    EXPECT_EQ(doc.GetFamilyFolder(family), room);
    // Folder, families and subjects are checked from both sides: the family knows its folder and
    // the folder lists the family.
    EXPECT_EQ(doc.GetFamiliesInFolder(room), CObjectIDList{family});
    EXPECT_EQ(doc.GetSubjectFamilies(s4), CObjectIDList{family});
    EXPECT_EQ(TextPeople(doc.GetFamilyDetail(family, CObjectID("C"))), QStringLiteral("red"));
    // The family is announced with its home folder already set, then its four members.
    EXPECT_EQ(events.log, QStringList({QStringLiteral("added home=") + room.Text(), "members", "members", "members", "members"}));
    // Taken off before the next families are made. The sink is a local object and dies before the
    // document, which belongs to the fixture, so it must not stay registered.
    doc.Unadvise(&events);

    // Long names are cut at 255 characters; no folder leaves the family without one.
    QList<CObjectID> many;
    // Each name has nine characters, so thirty of them with 29 separators of two make 328, well
    // over the limit. The two padded digits keep the text order equal to the number order, so
    // Surname00 and Surname01 lead.
    for (int i = 0; i < 30; ++i)
        many << doc.CreateSubject(hall, QString(), ValuesPeople({{"L", QStringLiteral("Surname%1").arg(i, 2, 10, QLatin1Char('0'))}}),
                                  QString());
    const CObjectID big = doc.CreateFamilyFromSubjects(CObjectID(), CObjectID(), many, CDetailsValues());
    EXPECT_EQ(doc.GetFamilyName(big).size(), 255);
    EXPECT_TRUE(doc.GetFamilyName(big).startsWith(QStringLiteral("Surname00, Surname01, ")));
    // Checked from both sides again: the family reports no folder, and the list of families
    // without a folder contains it.
    EXPECT_FALSE(doc.HasFamilyFolder(big));
    EXPECT_TRUE(doc.GetFamiliesWithoutFolder().contains(big));
    // No subjects give no last names, so the name is empty.
    EXPECT_TRUE(doc.GetFamilyName(doc.CreateFamilyFromSubjects(CObjectID(), CObjectID(), {}, CDetailsValues())).isEmpty());
}

TEST_F(People, FamilyDetailTexts)
{
    const CObjectID family = doc.CreateFamily(CObjectID(), room, QStringLiteral("Browns"), CDetailsValues(), QString());
    // The text form is the one used for subjects, applied to the three family fields: 3 is Phone,
    // while 9 and 0 find no field.
    struct Case {
        const char* text;
        const char* field;
        const char* value;
    } cases[] = {
        {"3%555", "P", "555"}, {"Colour%Blue", "C", "Blue"}, {"colour%Red", "C", "Red"}, {"%Blue", "", "Blue"},
        {"Colour", "C", ""},   {"9%x", "", ""},             {"0%x", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = doc.ParseFamilyDetailText(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.first.Text(), QString::fromLatin1(c.field));
        // The value is compared only when a field was found. Where the field is empty the value
        // carries no promise.
        if (!parsed.first.IsEmpty()) {
            EXPECT_EQ(TextPeople(parsed.second), QString::fromLatin1(c.value));
        }
    }
    // This first read also fills the cache, so the difference at the end shows that writing the
    // detail dropped the old text.
    const QString before = doc.GetFamilyDisplayName(family);
    doc.SetFamilyDetailFromText(family, QStringLiteral("Colour%Blue"));
    EXPECT_EQ(TextPeople(doc.GetFamilyDetail(family, CObjectID("C"))), QStringLiteral("Blue"));
    EXPECT_NE(doc.GetFamilyDisplayName(family), before);
}

TEST_F(People, FamilyTagsAndMemberEntriesDropTheCachedTexts)
{
    const CObjectID a = Subject("Smith", "Ann", "1", "K1");
    const CObjectID b = Subject("Smith", "Bo", "2", "K2");
    const CObjectID family = doc.CreateFamily(CObjectID(), room, QStringLiteral("Smiths"), ValuesPeople({{"C", "red"}}), QString());
    const CObjectID other = doc.CreateFamily(CObjectID(), room, QStringLiteral("Others"), CDetailsValues(), QString());
    // Both subjects join both families, which lets the checks below show that member entries
    // belong to one pair of family and subject.
    for (const CObjectID& f : {family, other})
        for (const CObjectID& s : {a, b})
            doc.AddFamilyMember(f, s, QString());
    // Neither setter touches the name or the colour, so a new display name can only come from a
    // dropped cache.
    struct Case {
        const char* name;
        std::function<void()> set;
    } cases[] = {
        {"tags", [&] { doc.SetFamilyTags(family, TextSet{QStringLiteral("twins")}); }},
        {"member entry", [&] { doc.SetFamilyMemberOrder(family, a, CFamilyMember{QStringLiteral("1"), false}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes back the name Smythes that the case before left in the store, and drops the cached
        // text with it.
        doc.SetFamilyName(family, QStringLiteral("Smiths"));
        ASSERT_EQ(doc.GetFamilyDisplayName(family), QStringLiteral("Smiths, red"));
        // Written past the document, so the cached "Smiths, red" must survive until the setter of
        // the case runs.
        doc.Impl()->SetFamilyName(family, QStringLiteral("Smythes"));
        ASSERT_EQ(doc.GetFamilyDisplayName(family), QStringLiteral("Smiths, red"));
        c.set();
        EXPECT_EQ(doc.GetFamilyDisplayName(family), QStringLiteral("Smythes, red"));
    }
    EXPECT_EQ(doc.GetFamilyTags(family), TextSet{QStringLiteral("twins")});

    // The responsibility is read and written with the member entry; one member of a family holds it.
    doc.SetFamilyMemberOrder(other, b, CFamilyMember{QStringLiteral("1"), true});
    doc.SetFamilyMemberOrder(family, b, CFamilyMember{QStringLiteral("2"), true});
    // Making a responsible takes the role from b within this family only: b keeps its order "2",
    // and its role in the other family is untouched.
    doc.SetFamilyMemberOrder(family, a, CFamilyMember{QStringLiteral("3"), true});
    // The last entry was never set, so it reads as an empty order without responsibility.
    struct Entry {
        CObjectID family, subject;
        const char* order;
        bool responsible;
    } entries[] = {
        {family, a, "3", true},
        {family, b, "2", false},
        {other, b, "1", true},
        {other, a, "", false},
    };
    // Read before the document is closed, because the path is needed to open it again.
    const QString path = doc.GetPathName();
    // Each pass checks the entries and then saves, closes and opens the document, so the second
    // pass sees only what the job file kept. The same ids are used in both, so they have to
    // survive the round trip.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "saved and read back");
        for (const Entry& e : entries) {
            const CFamilyMember entry = doc.GetFamilyMember(e.family, e.subject);
            EXPECT_EQ(entry.SortOrder, QString::fromLatin1(e.order));
            EXPECT_EQ(entry.Responsibility, e.responsible);
        }
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
        ASSERT_TRUE(doc.OpenDocument(path, 0));
    }
}

TEST_F(People, FamilyKeysAreNewRandomOnesAndAGivenKeyIsStoredAsItIs)
{
    const CObjectID family = doc.CreateFamily(CObjectID(), room, QStringLiteral("Keyed"), CDetailsValues(), QStringLiteral("FAMKEY01"));
    const CObjectID set = doc.CreateFamilySet(QStringLiteral("Twins"), QStringLiteral("SETKEY01"));
    // Names the kind of each event without reading its content, so that the cases can compare the
    // exact sequence.
    struct Kinds : EventSink {
        QStringList kinds;
        void OnEvent(EventSource*, Event* event) override
        {
            // The more specific type is asked for first. A change event that is also a FamilyEvent
            // would otherwise be logged as "families".
            if (dynamic_cast<ChangeFamilyEvent*>(event))
                kinds << QStringLiteral("changed");
            else if (dynamic_cast<FamilyEvent*>(event))
                kinds << QStringLiteral("families");
            else
                kinds << QStringLiteral("other");
        }
    } log;
    struct Case {
        const char* name;
        std::function<void()> run;
        QStringList events;
    } cases[] = {
        {"new family key",
         [&] {
             const QString key = doc.SetFamilyKey(family);
             EXPECT_EQ(key.size(), 8);
             EXPECT_NE(key, QStringLiteral("FAMKEY01"));
             // This second call replaces the key just made, which is why the case expects two
             // "changed" events and the lookup below asks for the current key again.
             EXPECT_NE(doc.SetFamilyKey(family), key) << "each call makes its own key";
             EXPECT_EQ(doc.FindFamilyByKey(QStringLiteral("FAMKEY01")), CObjectID());
             EXPECT_EQ(doc.FindFamilyByKey(doc.GetFamilyKey(family)), family);
         },
         {QStringLiteral("changed"), QStringLiteral("changed")}},
        {"given family key",
         [&] {
             // A given key sends a second, more general event after "changed", unlike a generated
             // one.
             doc.SetFamilyKeyText(family, QStringLiteral("GIVEN234"));
             EXPECT_EQ(doc.GetFamilyKey(family), QStringLiteral("GIVEN234"));
             EXPECT_EQ(doc.FindFamilyByKey(QStringLiteral("GIVEN234")), family);
         },
         {QStringLiteral("changed"), QStringLiteral("families")}},
        {"new set key",
         [&] {
             const QString key = doc.SetFamilySetKey(set);
             EXPECT_EQ(key.size(), 8);
             EXPECT_NE(key, QStringLiteral("SETKEY01"));
             EXPECT_EQ(doc.GetFamilySetKey(set), key);
             EXPECT_EQ(doc.FindFamilySetByKey(key), set);
             // No event is expected for set keys, not even for the known set above, yet the loop
             // still requires the document to be modified.
             EXPECT_EQ(doc.SetFamilySetKey(CObjectID(QStringLiteral("4711"))).size(), 8) << "an unknown set still gets a key";
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saving clears the modified flag, so the check at the end of the loop can only be met by
        // the case itself.
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_FALSE(doc.IsModified());
        log.kinds.clear();
        // The sink is attached just around the run, and its list is emptied before, so events of
        // saving or of an earlier case cannot get into the comparison.
        doc.Advise(&log);
        c.run();
        doc.Unadvise(&log);
        EXPECT_EQ(log.kinds, c.events);
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST_F(People, LookupsAreForTheJobDatabase)
{
    // A job file has no lookup dialog: the commands stay disabled and do nothing.
    EXPECT_FALSE(doc.OnUpdateLookup());
    EXPECT_FALSE(doc.OnLookupSubject(nullptr));
    EXPECT_FALSE(doc.OnLookupFamily(nullptr));
    // This document is never given a job by NewDocument or OpenDocument; the command is disabled
    // there as well.
    CTheDocument none(0);
    EXPECT_FALSE(none.OnUpdateLookup());
}

} // namespace
