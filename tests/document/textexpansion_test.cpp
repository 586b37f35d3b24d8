// Field references expanded through the subject, family, folder and image sources of a job.
#include "document/familyinfosource.h"
#include "document/folderinfosource.h"
#include "document/imageinfosource.h"
#include "document/iteminfosource.h"
#include "tests/document/samplejob.h"

#include <gtest/gtest.h>

namespace {
// Expands short reference texts through ExpandInfoSourceText and compares the whole resulting
// string. The table test builds one of four sources for each row over a single sample job and
// takes the answer from that job's data. Three other tests put a small CInfoSource of their own in
// its place, whose FindField echoes, records or answers in a fixed way, so that the questions
// asked can be checked apart from the data. The last two tests change the job's back end directly,
// one after a first expansion and one before the source is built.
enum class Kind { Subject, Family, Folder, Image };

// A row's id has to name an object of the row's kind in the sample job, since the two together
// choose the source. The name is used just to label a failure.
struct ExpansionCase {
    const char* name;
    Kind kind;
    const char* id;
    const char* text;
    const char* expected;
};

// Brackets around a reference show that an empty answer removes the reference and nothing else:
// "(@Unknown)" gives "()". A colon names a category when the field name follows it directly, so
// "@folder:Teacher" asks the folder, while "@Grade: x" ends at Grade and keeps the blank, giving
// "5 x".
const ExpansionCase kCases[] = {
    {"quoted and angle-bracket names", Kind::Subject, "s1", "@\"First Name\" @<Last Name>", "Anna Smith"},
    {"name from first and last", Kind::Subject, "s1", "@name", "Anna Smith"},
    {"name without a first name", Kind::Subject, "s2", "@name", "Jones"},
    {"category folder", Kind::Subject, "s1", "@folder:Teacher", "Mrs Lee"},
    {"category folder, field left empty there", Kind::Subject, "s1", "@folder:Room", ""},
    {"category family", Kind::Subject, "s1", "@family:Phone", "555"},
    {"category file", Kind::Subject, "s1", "@file:School", "Oak School"},
    {"empty category is not answered", Kind::Subject, "s1", "@:Grade", ""},
    {"unknown category", Kind::Subject, "s1", "@order:Grade", ""},
    {"unknown field leaves its surroundings", Kind::Subject, "s1", "(@Unknown)", "()"},
    {"double at sign", Kind::Subject, "s1", "a@@b", "a@b"},
    {"at sign at the end", Kind::Subject, "s1", "end@", "end"},
    {"optional name, full stop kept", Kind::Subject, "s1", "@?Grade.", "5."},
    {"colon and blank: no category", Kind::Subject, "s1", "@Grade: x", "5 x"},
    {"cascade to the parent folder", Kind::Subject, "s1", "@Room", "B12"},
    {"cascade to the job", Kind::Subject, "s1", "@Motto", "Learn"},
    {"cascade to the document", Kind::Subject, "s1", "@filename", "Smith School.qwf"},
    {"password never expanded", Kind::Subject, "s1", "[@Password]", "[]"},
    {"password quoted", Kind::Subject, "s1", "@\"Password\"", ""},
    {"yes/no", Kind::Subject, "s1", "@Paid", "Yes"},
    {"currency", Kind::Subject, "s1", "@Fee", "12.50"},
    {"initial", Kind::Subject, "s1", "@firstinitial.", "A."},
    {"image number", Kind::Subject, "s1", "@imageno", "7"},
    {"image number padded to the count", Kind::Subject, "s1", "@imageno0", "007"},
    {"image file name", Kind::Subject, "s1", "@imagefilename", "IMG_0007.jpg"},
    {"poses", Kind::Subject, "s1", "@pose", "Full; Head"},
    {"home folder name", Kind::Subject, "s1", "@folder", "5A"},
    {"family name", Kind::Subject, "s1", "@family", "Smith (2)"},
    {"keys", Kind::Subject, "s1", "@key/@jobkey/@folderkey/@familykey", "SUBJ01/JOBKEY12/F5A/FAM1"},
    {"height", Kind::Subject, "s1", "@height cm", "172 cm"},
    {"retouch always answers", Kind::Subject, "s1", "@retouch", "0"},
    {"whole sentence", Kind::Subject, "s1", "@\"First Name\" @<Last Name>, class @folder:Teacher", "Anna Smith, class Mrs Lee"},
    {"family name cut before the number", Kind::Family, "fam1", "@familyname", "Smith"},
    {"family whole name", Kind::Family, "fam1", "@name", "Smith (2)"},
    {"family set", Kind::Family, "fam1", "@set", "Siblings"},
    {"family folder", Kind::Family, "fam1", "@folder", "5A"},
    {"family cascade through its folder chain", Kind::Family, "fam1", "@Room", "B12"},
    {"family category folder", Kind::Family, "fam1", "@folder:Teacher", "Mrs Lee"},
    {"family unique identifier", Kind::Family, "fam1", "@uniqueidentifier", "smith-id"},
    {"family image number", Kind::Family, "fam1", "@imageno0", "007"},
    {"folder counts", Kind::Folder, "c5a", "@subjectscount/@homefamiliescount", "2/1"},
    {"folder category folder is not answered", Kind::Folder, "c5a", "@folder:Teacher", ""},
    {"folder own field", Kind::Folder, "c5a", "@Teacher", "Mrs Lee"},
    {"folder cascade to its parent", Kind::Folder, "c5a", "@Room", "B12"},
    {"folder key and name", Kind::Folder, "c5a", "@key @folder", "F5A 5A"},
    {"image number and alias", Kind::Image, "img7", "@IMAGENO/@no", "7/7"},
    {"image file name only", Kind::Image, "img7", "@Imagefilename", "IMG_0007.jpg"},
    {"image corrections", Kind::Image, "img7", "@corrections", "I+5/C0/R-3/G0/B0/S0"},
    {"image name from its fields", Kind::Image, "img7", "@name", "Ben Ng"},
    {"image folder", Kind::Image, "img7", "@folder: @Teacher", "5A Mrs Lee"},
    {"image without folder", Kind::Image, "img8", "[@folder]", "[]"},
    {"image name without name fields", Kind::Image, "img8", "[@name]", "[]"},
};
} // namespace

TEST(TextExpansion, Table)
{
    samplejob::Job job;
    const DocumentPtr doc(job.document.get());
    for (const ExpansionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const CObjectID id(c.id);
        // Each row gets a new source, because a source keeps the details it has loaded and could
        // otherwise answer from an earlier row.
        std::unique_ptr<CInfoSource> source;
        // There is no default branch: a new Kind needs its own case here, or source stays null
        // when it reaches the expansion.
        switch (c.kind) {
        case Kind::Subject:
            source = std::make_unique<CItemInfoSource>(doc, id);
            break;
        case Kind::Family:
            source = std::make_unique<CFamilyInfoSource>(doc, id);
            break;
        case Kind::Folder:
            source = std::make_unique<CFolderInfoSource>(doc, id);
            break;
        case Kind::Image:
            source = std::make_unique<CImageInfoSource>(doc, id);
            break;
        }
        EXPECT_EQ(ExpandInfoSourceText(source.get(), QString::fromUtf8(c.text)).toStdString(), std::string(c.expected));
    }
}

// The flags a reference is asked with, and the category it names.
TEST(TextExpansion, ReferenceFlagsAndCategory)
{
    // Answers each question with the question itself, so the expanded text shows how the reference
    // was parsed. A missing category prints as "null" and an empty one as nothing, which keeps
    // "@a" and "@:n" apart.
    struct Probe : CInfoSource {
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int) override
        {
            SetVariantText(value, QStringLiteral("[%1|%2|%3]").arg(category ? *category : QStringLiteral("null"), name).arg(flags));
            return true;
        }
    } probe;
    // The flags add up: a quoted or angle-bracketed name gives 1 and a question mark gives 2, so
    // "@?<c d>" arrives with 3. With a category the question mark stands after the colon. A quote
    // that is never closed takes the rest of the text as the name and still counts as quoted.
    struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"@a", "[null|a|0]"},
        {"@\"two words\"", "[null|two words|1]"},
        {"@?b", "[null|b|2]"},
        {"@?<c d>", "[null|c d|3]"},
        {"@cat:name", "[cat|name|0]"},
        {"@cat:?\"x y\"", "[cat|x y|3]"},
        {"@:n", "[|n|0]"},
        {"@\"unterminated", "[null|unterminated|1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExpandInfoSourceText(&probe, QString::fromUtf8(c.text)).toStdString(), std::string(c.expected));
    }
}

TEST(TextExpansion, NonTextAnswerProducesNothing)
{
    struct Number : CInfoSource {
        bool FindField(const QString*, const QString&, int, VARIANT* value, int) override
        {
            // The field is reported as found, but with an integer. The 5 is not turned into text,
            // so the reference vanishes and its surroundings stay.
            value->vt = VT_I4;
            value->lVal = 5;
            return true;
        }
    } number;
    EXPECT_EQ(ExpandInfoSourceText(&number, QStringLiteral("<@n>")), QStringLiteral("<>"));
}

TEST(TextExpansion, ImageFieldsAskForAnObject)
{
    // Finding nothing makes ResolveImageField go on to its next attempt, so the list holds the
    // whole sequence of questions in the order they were asked.
    struct Probe : CInfoSource {
        QStringList asked;
        bool FindField(const QString* category, const QString& name, int flags, VARIANT*, int kind) override
        {
            asked << QStringLiteral("%1|%2|%3|%4").arg(category ? *category : QStringLiteral("null"), name).arg(flags).arg(kind);
            return false;
        }
    } probe;
    // The colon can belong to a field's name or divide category from name. The whole text
    // "folder:Photo" is therefore asked first without a category, and after that fails it is split
    // into folder and Photo.
    const QString reference = QStringLiteral("@folder:Photo");
    Variant v = ResolveImageField(&probe, {}, &reference, true);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(probe.asked, (QStringList{QStringLiteral("null|folder:Photo|16|1"), QStringLiteral("folder|Photo|16|1")}));
}

TEST(TextExpansion, DetailsLoadedOnce)
{
    samplejob::Job job;
    CItemInfoSource source(DocumentPtr(job.document.get()), CObjectID("s1"));
    EXPECT_EQ(ExpandInfoSourceText(&source, QStringLiteral("@Grade")), QStringLiteral("5"));
    // This has to come after the first expansion, which loads the details. If the source read the
    // back end again, the next expansion would give 6.
    job.backEnd->subjects[QStringLiteral("s1")].values.SetValue(CObjectID("f3"), samplejob::Text("6"));
    EXPECT_EQ(ExpandInfoSourceText(&source, QStringLiteral("@Grade")), QStringLiteral("5"));
}

TEST(TextExpansion, FolderChainThatLoopsEnds)
{
    samplejob::Job job;
    // Closes the chain into a ring: the subject's folder c5a leads up to top, and top now leads
    // back to c5a.
    job.backEnd->folders[QStringLiteral("top")].parent = CObjectID("c5a");
    CItemInfoSource source(DocumentPtr(job.document.get()), CObjectID("s1"));
    // The name must match no field at all. A match would stop the search before it came round to a
    // folder already visited.
    EXPECT_EQ(ExpandInfoSourceText(&source, QStringLiteral("[@Nowhere]")), QStringLiteral("[]"));
}
