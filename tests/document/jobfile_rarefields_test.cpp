// The rarely set fields of a job file's subjects and families (held apart from the records): each
// set alone, read back before and after a save and reopen, and through copies and moves of the
// records; a record that sets none reads them as a new one does.
#include "document/thedocument.h"
#include "model/detailsfields.h"
#include "model/familieslist.h"
#include "model/itemslist.h"
#include "tests/document/jobfiletestutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace jobfiletest;

namespace {

// Letters outside the code page, quotes, delimiters, a tab and line ends.
const QString kAwkward = QStringLiteral("\"Ann\" O'Neil,\tř\r\nŁ;|");

// One field and a value stored under that field's id, so a comparison of the result covers both
// halves of the details. The value carries the awkward text and the field's name carries quotes.
CObjectDetails SomeDetails()
{
    CDetailsField field;
    field.id = CObjectID(QStringLiteral("F-own"));
    field.name = QStringLiteral("Own \"field\"");
    CDetailsFields fields;
    fields.Add(field);
    CDetailsValues values;
    values.SetValue(field.id, Variant(kAwkward));
    return CObjectDetails(fields, values);
}

// What a subject's or family's getters answer, compared whole.
struct SubjectAnswers {
    QString labels;
    // Kept beside the text because Qt holds a null QString equal to an empty one, so comparing the
    // labels alone would not show the difference.
    bool labelsNull;
    CObjectDetails ownDetails;
    QByteArray gid;
    QString identifier;
    bool flag;
    bool retouchPending;
    QString keyText;
};

SubjectAnswers AnswersOf(const CSubjectRecord& r)
{
    // The values are matched to the members by position, so this order must follow the struct.
    // Swapping the two flags at the end would still compile, and a failure would then name the
    // wrong one.
    return {r.labels, r.labels.isNull(), r.GetOwnDetails(), r.GetGID(), r.GetIdentifier(), r.flag,
            r.retouchPending, r.keyText.Text()};
}

// Uses expectations that do not stop at the first mismatch, so one failure lists each field that
// differs. The details are compared with their own operator inside EXPECT_TRUE, so a mismatch
// there is reported without the contents.
void ExpectSame(const SubjectAnswers& a, const SubjectAnswers& b)
{
    EXPECT_EQ(a.labels, b.labels);
    EXPECT_EQ(a.labelsNull, b.labelsNull);
    EXPECT_TRUE(a.ownDetails == b.ownDetails);
    EXPECT_EQ(a.gid, b.gid);
    EXPECT_EQ(a.identifier, b.identifier);
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.retouchPending, b.retouchPending);
    EXPECT_EQ(a.keyText, b.keyText);
}

// Unlike the subject's answers this has no null marker, so a null label and an empty one count as
// the same.
struct FamilyAnswers {
    QString label;
    QString tags;
    CObjectDetails extras;
    QByteArray gid;
    QString identifier;
    QString name;
    bool flag;
};

FamilyAnswers AnswersOf(const CFamilyRecord& r)
{
    // Positional as well: label, tags, identifier and name are all QStrings, so the compiler would
    // not notice two of them changing places.
    return {r.label, r.GetTags(), r.GetExtras(), r.GetGID(), r.GetIdentifier(), r.Name, r.flag};
}

void ExpectSame(const FamilyAnswers& a, const FamilyAnswers& b)
{
    EXPECT_EQ(a.label, b.label);
    EXPECT_EQ(a.tags, b.tags);
    EXPECT_TRUE(a.extras == b.extras);
    EXPECT_EQ(a.gid, b.gid);
    EXPECT_EQ(a.identifier, b.identifier);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.flag, b.flag);
}

// Copies and moves of a record answer as the record does, and a change to a copy leaves the
// record as it was.
template <typename Record, typename Change>
void ExpectCopiesAndMoves(const Record& record, Change change)
{
    // Taken before any copy exists, as the reference for all later comparisons. The overloads of
    // AnswersOf and ExpectSame choose the subject or family form from the record's type.
    const auto answers = AnswersOf(record);
    Record copied(record);
    ExpectSame(AnswersOf(copied), answers);
    // Default-constructed first, so that the next line runs the assignment operator and not the
    // copy constructor.
    Record assigned;
    assigned = record;
    ExpectSame(AnswersOf(assigned), answers);
    // The source of this move, like that of the move assignment below, is not read again, so
    // nothing is asked of a moved-from record.
    Record moved(std::move(copied));
    ExpectSame(AnswersOf(moved), answers);
    Record moveAssigned;
    moveAssigned = std::move(assigned);
    ExpectSame(AnswersOf(moveAssigned), answers);
    // The changed object descends from the record by copy and then move, while the move-assigned
    // one came by a separate assignment. If any of them shared storage for a field, the change
    // would show in one of the two checks that follow.
    change(moved);
    ExpectSame(AnswersOf(record), answers);
    ExpectSame(AnswersOf(moveAssigned), answers);
}

// Each test gets its own document and a new job file. The document object itself lives through the
// whole test and is used again for the reopened job.
class JobFileRareFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = PrepareJobFileFolder() + QStringLiteral("/Rare.qwf");
        // A fatal failure here keeps the test body from running, so the tests can count on an open
        // job.
        ASSERT_TRUE(m_doc.NewDocument(m_path, 0, JobAttributes(), false));
    }
    // Saves, closes and opens the same path in the same document object. Ids taken before the call
    // are used again after it, so the tests also rely on ids surviving the round trip.
    void Reopen()
    {
        ASSERT_TRUE(m_doc.SaveDocument());
        ASSERT_TRUE(m_doc.CloseDocument());
        ASSERT_TRUE(m_doc.OpenDocument(m_path, 0));
    }
    QString m_path;
    CTheDocument m_doc{2};
};

} // namespace

TEST_F(JobFileRareFields, EachSubjectFieldAloneThroughSaveReopenCopiesAndMoves)
{
    // "before" edits the record while it is still outside the job, and "after" works through the
    // document once the subject has an id. "check" runs twice, before and after the reopen, so it
    // may only ask for what holds in both.
    struct Case {
        const char* name;
        std::function<void(CSubjectRecord&)> before;
        std::function<void(CTheDocument&, const CObjectID&)> after;
        std::function<void(const CTheDocument&, const CObjectID&)> check;
    };
    // The lambdas below hold this by reference, so it must be declared ahead of the cases and
    // outlive them.
    const CObjectDetails own = SomeDetails();
    const Case cases[] = {
        {"nothing set", [](CSubjectRecord&) {}, [](CTheDocument&, const CObjectID&) {},
         [](const CTheDocument& d, const CObjectID& s) {
             EXPECT_TRUE(d.GetSubjectName(s).isEmpty());
             EXPECT_TRUE(d.GetSubject(s).GetOwnDetails().fields.IsEmpty());
         }},
        {"labels in the record", [](CSubjectRecord& r) { r.labels = kAwkward; }, [](CTheDocument&, const CObjectID&) {},
         [](const CTheDocument& d, const CObjectID& s) {
             EXPECT_EQ(d.GetSubjectName(s), kAwkward);
             // Expects exactly one subject, so no other case may use this text as its labels.
             EXPECT_EQ(d.FindSubjectsByLabel(kAwkward), CObjectIDList{s});
         }},
        {"labels set later", [](CSubjectRecord&) {},
         [](CTheDocument& d, const CObjectID& s) { d.SetSubjectLabels(s, QStringLiteral("Lbl, \"two\"")); },
         [](const CTheDocument& d, const CObjectID& s) {
             EXPECT_EQ(d.GetSubjectName(s), QStringLiteral("Lbl, \"two\""));
         }},
        {"own details", [&own](CSubjectRecord& r) { r.SetOwnDetails(own); }, [](CTheDocument&, const CObjectID&) {},
         [&own](const CTheDocument& d, const CObjectID& s) { EXPECT_TRUE(d.GetSubject(s).GetOwnDetails() == own); }},
        {"a GID given", [](CSubjectRecord& r) { r.SetGID("GID-\"given\""); }, [](CTheDocument&, const CObjectID&) {},
         [](const CTheDocument& d, const CObjectID& s) {
             // Does not compare with the GID given above, since that one does not survive the
             // reopen. It asks that whatever GID the job answers leads back to this subject.
             const QByteArray gid = d.GetSubjectGIDString(s);
             EXPECT_FALSE(gid.isEmpty());
             EXPECT_EQ(d.FindSubjectByGID(gid), s);
         }},
        {"flag and retouch pending beside labels",
         [](CSubjectRecord& r) {
             r.flag = true;
             r.retouchPending = true;
             r.labels = QStringLiteral("L");
         },
         [](CTheDocument&, const CObjectID&) {},
         [](const CTheDocument& d, const CObjectID& s) {
             EXPECT_TRUE(d.GetSubject(s).flag);
             EXPECT_TRUE(d.GetSubject(s).retouchPending);
             EXPECT_EQ(d.GetSubjectName(s), QStringLiteral("L"));
         }},
    };
    // Runs parallel to the cases: ids[i] belongs to cases[i].
    std::vector<CObjectID> ids;
    for (const Case& c : cases) {
        CSubjectRecord record;
        record.key = CObjectID(QString::fromLatin1(c.name));
        // The size is read before this subject's id is added, so the first case gets K0 and the
        // sixth K5.
        record.keyText = QStringLiteral("K%1").arg(ids.size());
        c.before(record);
        ids.push_back(m_doc.AddSubject(record, CObjectID()));
        c.after(m_doc, ids.back());
    }
    // Another subject's fields stay its own.
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        cases[i].check(m_doc, ids[i]);
        ExpectCopiesAndMoves(m_doc.GetSubject(ids[i]), [](CSubjectRecord& r) {
            r.labels = QStringLiteral("changed");
            r.SetOwnDetails(CObjectDetails());
            r.SetGID("changed");
            r.SetIdentifier(QStringLiteral("changed"));
        });
    }
    std::vector<SubjectAnswers> before;
    // Taken after the checks above, which changed only copies of the records, so it also holds
    // what the job answers after those copies were altered.
    for (const CObjectID& id : ids)
        before.push_back(AnswersOf(m_doc.GetSubject(id)));
    Reopen();
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        cases[i].check(m_doc, ids[i]);
        SubjectAnswers after = AnswersOf(m_doc.GetSubject(ids[i]));
        // Stored texts read back as texts: an empty one is not null after a reopen.
        EXPECT_FALSE(after.labelsNull);
        // Taken over only once the expectation above has tested it, so the whole comparison can
        // still cover the label text and the other fields.
        after.labelsNull = before[i].labelsNull;
        // The GID is not stored: the reopened job makes it from the key when asked.
        after.gid = before[i].gid;
        ExpectSame(after, before[i]);
        // Sets a single field this time, on a copy of a record that was read from the file.
        ExpectCopiesAndMoves(m_doc.GetSubject(ids[i]), [](CSubjectRecord& r) { r.SetIdentifier(QStringLiteral("after")); });
    }
}

TEST_F(JobFileRareFields, EachFamilyFieldAloneThroughSaveReopenCopiesAndMoves)
{
    struct Case {
        const char* name;
        std::function<void(CFamilyRecord&)> before;
        std::function<void(CTheDocument&, const CObjectID&)> after;
        std::function<void(const CTheDocument&, const CObjectID&)> check;
    };
    const CObjectDetails extras = SomeDetails();
    const Case cases[] = {
        {"nothing set", [](CFamilyRecord&) {}, [](CTheDocument&, const CObjectID&) {},
         [](const CTheDocument& d, const CObjectID& f) {
             EXPECT_TRUE(d.GetFamilyLabel(f).isEmpty());
             EXPECT_TRUE(d.GetFamilyTags(f).empty());
         }},
        {"label in the record", [](CFamilyRecord& r) { r.label = kAwkward; }, [](CTheDocument&, const CObjectID&) {},
         [](const CTheDocument& d, const CObjectID& f) { EXPECT_EQ(d.GetFamilyLabel(f), kAwkward); }},
        {"label set later", [](CFamilyRecord&) {},
         [](CTheDocument& d, const CObjectID& f) { d.SetFamilyLabel(f, QStringLiteral("Fam; \"lbl\"")); },
         [](const CTheDocument& d, const CObjectID& f) { EXPECT_EQ(d.GetFamilyLabel(f), QStringLiteral("Fam; \"lbl\"")); }},
        {"tags", [](CFamilyRecord&) {},
         [](CTheDocument& d, const CObjectID& f) { d.SetFamilyTags(f, TextSet{QStringLiteral("a,b"), QStringLiteral("Ł\"q\"")}); },
         [](const CTheDocument& d, const CObjectID& f) {
             // The record gives its tags as one text, so a tag with a comma in it tests the
             // separation: "a,b" must come back as one tag, making two in the set and not three.
             EXPECT_EQ(d.GetFamilyTags(f), (TextSet{QStringLiteral("a,b"), QStringLiteral("Ł\"q\"")}));
         }},
        {"extras", [&extras](CFamilyRecord& r) { r.SetExtras(extras); }, [](CTheDocument&, const CObjectID&) {},
         [&extras](const CTheDocument& d, const CObjectID& f) { EXPECT_TRUE(d.GetFamily(f).GetExtras() == extras); }},
        {"a GID made", [](CFamilyRecord&) {}, [](CTheDocument& d, const CObjectID& f) { d.GetFamilyGIDString(f); },
         [](const CTheDocument& d, const CObjectID& f) {
             // The case has already asked for the GID once and dropped the answer. This asks
             // again, and the result must find the same family, before the reopen as well as after
             // it.
             const QByteArray gid = d.GetFamilyGIDString(f);
             EXPECT_FALSE(gid.isEmpty());
             EXPECT_EQ(d.FindFamilyByGID(gid), f);
         }},
        {"flag beside a label",
         [](CFamilyRecord& r) {
             r.flag = true;
             r.label = QStringLiteral("L");
         },
         [](CTheDocument&, const CObjectID&) {},
         [](const CTheDocument& d, const CObjectID& f) {
             EXPECT_TRUE(d.GetFamily(f).flag);
             EXPECT_EQ(d.GetFamilyLabel(f), QStringLiteral("L"));
         }},
    };
    std::vector<CObjectID> ids;
    for (const Case& c : cases) {
        CFamilyRecord record;
        record.Name = QString::fromLatin1(c.name);
        // Numbered from the ids gathered so far, FK0 to FK6 for the seven cases, so that no two
        // families share a key.
        record.FamilyKey = QStringLiteral("FK%1").arg(ids.size());
        c.before(record);
        ids.push_back(m_doc.AddFamily(record, CObjectID(), CObjectID()));
        c.after(m_doc, ids.back());
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        cases[i].check(m_doc, ids[i]);
        // Changes the label and all four fields that have setters, on a moved copy; the family in
        // the job is left alone, as the snapshot below needs.
        ExpectCopiesAndMoves(m_doc.GetFamily(ids[i]), [](CFamilyRecord& r) {
            r.label = QStringLiteral("changed");
            r.SetTags(QStringLiteral("changed"));
            r.SetExtras(CObjectDetails());
            r.SetGID("changed");
            r.SetIdentifier(QStringLiteral("changed"));
        });
    }
    std::vector<FamilyAnswers> before;
    for (const CObjectID& id : ids)
        before.push_back(AnswersOf(m_doc.GetFamily(id)));
    Reopen();
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        cases[i].check(m_doc, ids[i]);
        FamilyAnswers after = AnswersOf(m_doc.GetFamily(ids[i]));
        // Only the GID is taken over from the snapshot, so a different one after the reopen is no
        // failure here; the GID case tests it by lookup. Label, tags, extras, identifier, name and
        // flag must all match.
        after.gid = before[i].gid;
        ExpectSame(after, before[i]);
        ExpectCopiesAndMoves(m_doc.GetFamily(ids[i]), [](CFamilyRecord& r) { r.SetTags(QStringLiteral("after")); });
    }
}
