// Display texts of families and folders and their caches.
#include "tests/document/samplejob.h"

#include <gtest/gtest.h>

// The name and the detail value are joined with a comma, so "Brown" and 7 give "Brown, 7"; with
// the name empty only "7" remains, without a leading comma.
TEST(ObjectTexts, FamilyDisplayNameFromItsFields)
{
    samplejob::Job job;
    // The store beneath the document. Writing through it goes past the document, whose caches do
    // not notice.
    MemoryBackEnd& b = *job.backEnd;
    b.families[QStringLiteral("fam1")].name = QStringLiteral("Brown");
    b.families[QStringLiteral("fam1")].values = CDetailsValues();
    b.families[QStringLiteral("fam1")].values.SetValue(CObjectID("m1"), Variant(LONG(7)));
    EXPECT_EQ(job.document->GetFamilyDisplayName(CObjectID("fam1")), QStringLiteral("Brown, 7"));
    // Cached: a change behind the document's back is not seen ...
    b.families[QStringLiteral("fam1")].name = QString();
    EXPECT_EQ(job.document->GetFamilyDisplayName(CObjectID("fam1")), QStringLiteral("Brown, 7"));
    // ... a change through the document is.
    job.document->SetFamilyName(CObjectID("fam1"), QString());
    EXPECT_EQ(job.document->GetFamilyDisplayName(CObjectID("fam1")), QStringLiteral("7"));
}

TEST(ObjectTexts, FamilyCodeIsAnInfoSourceTextFolderCodeAPattern)
{
    samplejob::Job job;
    MemoryBackEnd& b = *job.backEnd;
    EXPECT_EQ(job.document->GetFolderDisplayName(CObjectID("c5a")), QStringLiteral("5A"));
    b.setup.familyTags[CDetailsTags::TagUnique].text = QStringLiteral("@familyname of @folder");
    b.setup.folderTags[CDetailsTags::TagUnique].text = QStringLiteral("@name/@Teacher");
    // The folder's text was already read above and is cached as "5A". Without clearing, the new
    // codes in the setup would not show.
    job.document->ClearFamilyCaches();
    job.document->ClearFolderCaches();
    EXPECT_EQ(job.document->GetFamilyDisplayName(CObjectID("fam1")), QStringLiteral("Smith of 5A"));
    EXPECT_EQ(job.document->GetFolderDisplayName(CObjectID("c5a")), QStringLiteral("5A/Mrs Lee"));
}

// A caption depends on the image in whose context it is asked for: "@imageno" becomes that image's
// index, 7 or 8.
TEST(ObjectTexts, CaptionsPerContext)
{
    samplejob::Job job;
    MemoryBackEnd& b = *job.backEnd;
    b.setup.familyTags[CDetailsTags::TagMatching].text = QStringLiteral("@name #@imageno");
    b.images[QStringLiteral("img8")].index = 8;
    CTheDocument& doc = *job.document;
    EXPECT_EQ(doc.GetFamilyCaption(CObjectID("fam1"), QStringLiteral("img7")), QStringLiteral("Smith (2) #7"));
    EXPECT_EQ(doc.GetFamilyCaption(CObjectID("fam1"), QStringLiteral("img8")), QStringLiteral("Smith (2) #8"));
    // Both captions have been read and cached by now, so one rename has to drop the texts of every
    // context, not just the latest.
    doc.SetFamilyName(CObjectID("fam1"), QStringLiteral("Jones"));
    EXPECT_EQ(doc.GetFamilyCaption(CObjectID("fam1"), QStringLiteral("img7")), QStringLiteral("Jones #7"));
    EXPECT_EQ(doc.GetFamilyCaption(CObjectID("fam1"), QStringLiteral("img8")), QStringLiteral("Jones #8"));
    // Without a matching text the caption is the display name.
    EXPECT_EQ(doc.GetFolderCaption(CObjectID("c5a"), QStringLiteral("x")), QStringLiteral("5A"));
}

// The parts are separated by "/". The leading number is set right in ten places, so that 2 sorts
// before 12 as text; then come the field's text, the display name and FAM1. With false the last
// two stay empty. Without a sort value the text begins with "_" or, for false, with "?" and the
// display name.
TEST(ObjectTexts, SortTexts)
{
    samplejob::Job job;
    MemoryBackEnd& b = *job.backEnd;
    CTheDocument& doc = *job.document;
    b.setup.familyTags[CDetailsTags::TagSorting].text = QStringLiteral("@Phone");
    b.families[QStringLiteral("fam1")].values.SetValue(CObjectID("m1"), samplejob::Text("12b"));
    EXPECT_EQ(doc.GetFamilySortText(CObjectID("fam1"), true), QStringLiteral("        12/12b/Smith (2), 12b/FAM1"));
    EXPECT_EQ(doc.GetFamilySortText(CObjectID("fam1"), false), QStringLiteral("        12/12b//"));
    b.families[QStringLiteral("fam1")].values = CDetailsValues();
    // The values were replaced directly in the store, so this family's cached texts must be
    // dropped by hand before they are read again.
    doc.InvalidateFamilyCaches(CObjectID("fam1"));
    EXPECT_EQ(doc.GetFamilySortText(CObjectID("fam1"), true), QStringLiteral("_//Smith (2)/FAM1"));
    EXPECT_EQ(doc.GetFamilySortText(CObjectID("fam1"), false), QStringLiteral("?/Smith (2)//"));
}

// An identity pairs the object's own identifier with the value of its "Id" field. Families and
// folders may share an id, here "c5a", so their cached entries must be kept apart.
TEST(ObjectTexts, IdentityAndDeletedObjects)
{
    samplejob::Job job;
    MemoryBackEnd& b = *job.backEnd;
    CTheDocument& doc = *job.document;
    b.setup.folderFields.Add(samplejob::Field("d9", "Id"));
    b.folders[QStringLiteral("c5a")].values.SetValue(CObjectID("d9"), samplejob::Text("C-5"));
    EXPECT_TRUE(doc.GetFolderIdentity(CObjectID("c5a")) == IdentityTexts(QStringLiteral("class-5a"), QStringLiteral("C-5")));
    EXPECT_TRUE(doc.HasFolderIdField());
    EXPECT_EQ(doc.GetFolderIdValue(CObjectID("c5a")), QStringLiteral("C-5"));
    // A family with the folder's id keeps its own entries.
    b.families[QStringLiteral("c5a")].identifier = QStringLiteral("fam-ident");
    EXPECT_TRUE(doc.GetFamilyIdentity(CObjectID("c5a")) == IdentityTexts(QStringLiteral("fam-ident"), QString()));
    EXPECT_TRUE(doc.GetFolderIdentity(CObjectID("c5a")) == IdentityTexts(QStringLiteral("class-5a"), QStringLiteral("C-5")));

    // No text of fam1 has been read in this test so far; a cached one would hide the removal.
    b.families.remove(QStringLiteral("fam1"));
    EXPECT_TRUE(doc.GetFamilyDisplayName(CObjectID("fam1")).isEmpty());
    EXPECT_TRUE(doc.GetFamilySortText(CObjectID("fam1"), true).isEmpty());
    EXPECT_TRUE(doc.GetFamilyCaption(CObjectID("fam1"), QString()).isEmpty());
    // Nothing was cached for it: it shows once it exists again.
    b.families[QStringLiteral("fam1")].name = QStringLiteral("Back");
    EXPECT_EQ(doc.GetFamilyDisplayName(CObjectID("fam1")), QStringLiteral("Back"));
}
