// The details data pages and the images of their objects: Delete and Duplicate with images and
// objects made for unmatched images.
#include "tests/views/details/detailspagesfixture.h"

namespace {

// Runs the same steps on all three pages: answer No and find everything unchanged, then answer Yes
// and find the object, its image and its row gone. Bob's picture is the control, an image of an
// object that is never selected.
TEST_F(DetailsPagesTest, DeleteWithImagesTakesEachObjectsImagesAlong)
{
    // The declarations run from left to right, so the pictures are imported in the order 1, 2, 3.
    // The match calls below address them by these numbers.
    const CObjectID first = AddPicture(doc, 1), second = AddPicture(doc, 2), third = AddPicture(doc, 3);
    const CObjectID kept = AddPicture(doc, 4);
    doc.MatchImageToSubject(1, ann);
    doc.MatchImageToFamily(2, fam);
    doc.MatchImageToFolder(3, desk);
    doc.MatchImageToSubject(4, bob);
    // This mode lists Ann, the family and Desk at the same time, so Select finds a row for each
    // case without a change of list in between.
    view->ShowAll();
    // The exists functions ask the document anew at each call, so one function serves both the
    // check after No and the check after Yes. The cases share one document and their order is
    // harmless: deleting Ann takes a member from the family but leaves the family itself for the
    // second case.
    struct Case {
        const char* name;
        CDetailsDataPage* page;
        CObjectID object;
        CObjectID image;
        const char* question;
        std::function<bool()> exists;
    } cases[] = {
        {"subject", itemsPage, ann, first, "Are you sure you want to delete these subjects?", [&] { return doc.SubjectExists(ann); }},
        {"family", familiesPage, fam, second, "Are you sure you want to delete these families?", [&] { return doc.FamilyExists(fam); }},
        {"folder", foldersPage, desk, third, "Are you sure you want to delete these folders?", [&] { return doc.FolderExists(desk); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.page, {c.object});
        QString asked;
        // The responder captures the answer by reference, so changing the variable below turns the
        // same responder from No to Yes.
        int answer = IDNO;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            asked = text;
            return answer;
        });
        // The command counts as handled even when the user says No; the return value doesn't tell
        // whether anything was deleted.
        ASSERT_TRUE(c.page->OnCmdMsg(DetailsCmd::DeleteWithImages));
        EXPECT_EQ(asked, QString::fromLatin1(c.question));
        EXPECT_TRUE(c.exists()) << "No keeps everything";
        EXPECT_TRUE(doc.ImageExists(c.image));
        answer = IDYES;
        // Counted just before the deletion. The row could be taken out by the page itself and
        // again by the document's delete event, so a difference of exactly one shows that only one
        // of them counts.
        const int rows = c.page->Grid()->GetRowCount();
        ASSERT_TRUE(c.page->OnCmdMsg(DetailsCmd::DeleteWithImages));
        EXPECT_FALSE(c.exists());
        EXPECT_FALSE(doc.ImageExists(c.image)) << "the object's image went with it";
        EXPECT_EQ(c.page->FindRow(c.object), -1);
        EXPECT_EQ(c.page->Grid()->GetRowCount(), rows - 1) << "its row went once";
    }
    EXPECT_TRUE(doc.ImageExists(kept)) << "another subject's image stays";
    EXPECT_EQ(doc.GetSubjectImages(bob), CObjectIDList{kept});
    // Nothing selected: the command is not the page's.
    itemsPage->Grid()->SelectAll(false);
    EXPECT_FALSE(itemsPage->OnCmdMsg(DetailsCmd::DeleteWithImages));
}

// Create for unmatched images on each page: after the setup's OK, every unmatched image of the job
// gets an object of the page's kind, in the listed folder in a folder list and nowhere otherwise.
TEST_F(DetailsPagesTest, CreateForUnmatchedMakesAnObjectForEachUnmatchedImage)
{
    std::vector<CObjectID> pictures;
    for (int n = 1; n <= 3; ++n)
        pictures.push_back(AddPicture(doc, n));
    doc.MatchImageToSubject(1, ann);
    // Image n sits at index n - 1. The vector is captured by reference, so pictures added later in
    // the test are found as well.
    const auto matchOf = [&](int n) { return doc.GetMatchTableKey(pictures[size_t(n - 1)]); };
    const CObjectIDList subjectsBefore = doc.GetSubjects();
    // The listed folder matters for the result: it becomes the home folder of the subjects made
    // below.
    view->ShowFolder(room);
    QAction action(nullptr);
    ASSERT_TRUE(itemsPage->OnUpdateCommand(DetailsCmd::SubjectsForUnmatched, &action));
    EXPECT_TRUE(action.isEnabled());
    {
        // The setup dialog runs inside OnCmdMsg, which doesn't return until it is closed, so the
        // answer has to be in place before the command is sent. The block ends its life before the
        // next answer is set up.
        ModalAnswer cancel(QString(), [](QDialog* dialog) { dialog->reject(); });
        // A cancelled setup still counts as a handled command, so only the number of subjects can
        // show that nothing was made.
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsForUnmatched));
        EXPECT_EQ(cancel.Answered(), 1);
    }
    EXPECT_EQ(doc.GetSubjects().size(), subjectsBefore.size()) << "a cancelled setup makes nothing";
    {
        ModalAnswer ok(QString(), [](QDialog* dialog) { dialog->accept(); });
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsForUnmatched));
        EXPECT_EQ(ok.Answered(), 1);
    }
    // Three pictures are in the job and image 1 already belongs to Ann, so the four subjects of
    // the fixture become six.
    EXPECT_EQ(doc.GetSubjects().size(), subjectsBefore.size() + 2) << "images 2 and 3";
    EXPECT_EQ(doc.GetMatchSubject(matchOf(1)), ann) << "a matched image is left";
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        const CObjectID made = doc.GetMatchSubject(matchOf(n));
        ASSERT_FALSE(made.IsEmpty());
        EXPECT_EQ(doc.GetSubjectHomeFolder(made), room) << "the listed folder";
        EXPECT_GE(itemsPage->FindRow(made), 0) << "the page reloaded";
    }

    // A family outside a folder list has no folder; new folders go under the listed folder.
    pictures.push_back(AddPicture(doc, 4));
    // Images 1 to 3 all have a subject by now, which leaves picture 4 as the only one the families
    // command can take.
    view->ShowAll();
    {
        ModalAnswer ok(QString(), [](QDialog* dialog) { dialog->accept(); });
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FamiliesForUnmatched));
    }
    const CObjectID family = doc.GetMatchFamily(matchOf(4));
    ASSERT_FALSE(family.IsEmpty());
    EXPECT_TRUE(doc.GetFamilyFolder(family).IsEmpty());
    EXPECT_GE(familiesPage->FindRow(family), 0);
    pictures.push_back(AddPicture(doc, 5));
    // School is listed here instead of Room, so the parent check below can tell the listed folder
    // from the one used for the subjects.
    view->ShowFolder(school);
    {
        ModalAnswer ok(QString(), [](QDialog* dialog) { dialog->accept(); });
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FoldersForUnmatched));
    }
    const CObjectID folder = doc.GetMatchFolder(matchOf(5));
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(doc.GetFolderParent(folder), school);
    EXPECT_GE(foldersPage->FindRow(folder), 0);
    EXPECT_EQ(doc.GetMatchFamily(matchOf(4)), family) << "the family's image stays with it";

    // One object chosen after a folder: the page's folder is still the current one.
    pictures.push_back(AddPicture(doc, 6));
    // The order of these two calls is the point: the first sets the current folder, and the second
    // changes what is listed without clearing it.
    view->ShowFolder(room);
    view->ShowSingle(fam);
    ASSERT_EQ(itemsPage->GetCurrentFolder(), room);
    {
        ModalAnswer ok(QString(), [](QDialog* dialog) { dialog->accept(); });
        // Sent to the page itself this time, where the earlier commands went through the view.
        ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::SubjectsForUnmatched));
    }
    const CObjectID single = doc.GetMatchSubject(matchOf(6));
    ASSERT_FALSE(single.IsEmpty());
    EXPECT_EQ(doc.GetSubjectHomeFolder(single), room) << "the page's current folder in a single list";
}

// Ann is duplicated twice, first without and then with her image, and a family once. The commands
// return no id, so the copies are found by comparing the document before and after, or by the new
// selection.
TEST_F(DetailsPagesTest, DuplicateCopiesTheDetailsAndWithImagesTheImages)
{
    const CObjectID picture = AddPicture(doc, 1);
    doc.MatchImageToSubject(1, ann);
    // The primary mark and the pose are set so that the test can see whether the copied image
    // carries them over.
    doc.SetMatchPrimary(doc.GetMatchTableKey(picture), true);
    doc.SetImagePose(picture, QStringLiteral("front"));
    view->ShowAll();
    // Returns the subjects that are in the document now but not in the given set. Each copy must
    // be added to that set before the next command, or the next result would hold two ids and fail
    // the size check.
    const auto newSubjects = [&](const QSet<CObjectID>& before) {
        QSet<CObjectID> now;
        for (const CObjectID& id : doc.GetSubjects())
            if (!before.contains(id))
                now.insert(id);
        return now;
    };
    QSet<CObjectID> before;
    for (const CObjectID& id : doc.GetSubjects())
        before.insert(id);

    Select(itemsPage, {ann});
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::Duplicate));
    const QSet<CObjectID> plain = newSubjects(before);
    // Checked with ASSERT because the next line reads the first element, which an empty set
    // doesn't have.
    ASSERT_EQ(plain.size(), 1);
    const CObjectID copy = *plain.begin();
    EXPECT_EQ(VariantToTextOf(doc.GetSubjectDetail(copy, CObjectID("L"))), QStringLiteral("Ann"));
    EXPECT_EQ(doc.GetSubjectHomeFolder(copy), room);
    EXPECT_TRUE(doc.GetSubjectImages(copy).isEmpty());
    EXPECT_FALSE(FamilyHas(copy)) << "the copy joins no family";
    EXPECT_EQ(itemsPage->SelectedIds(), CObjectIDList{copy}) << "the copy is selected";
    before.insert(copy);

    // Ann has to be selected again, since the first copy took over the selection and would
    // otherwise be the one duplicated.
    Select(itemsPage, {ann});
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::DuplicateWithImages));
    const QSet<CObjectID> pictured = newSubjects(before);
    ASSERT_EQ(pictured.size(), 1);
    const CObjectID second = *pictured.begin();
    const CObjectIDList images = doc.GetSubjectImages(second);
    ASSERT_EQ(images.size(), 1);
    // A different id means that the image itself was copied. Had the same image been matched to
    // the copy, Ann would have lost it or shared it.
    EXPECT_NE(images.first(), picture);
    EXPECT_EQ(doc.GetSubjectPrimaryImage(second), images.first()) << "the copy of the primary image is primary";
    EXPECT_TRUE(doc.GetImagePose(images.first()).count(QStringLiteral("front")) != 0);
    EXPECT_EQ(doc.GetSubjectImages(ann), CObjectIDList{picture}) << "the source keeps its image";
    // Both subjects have one primary image, so their image cells should show the same picture.
    EXPECT_EQ(itemsPage->Grid()->GetItemImage(itemsPage->FindRow(second), itemsPage->ColumnOf(QStringLiteral("\timage"))),
              itemsPage->Grid()->GetItemImage(itemsPage->FindRow(ann), itemsPage->ColumnOf(QStringLiteral("\timage"))));

    // A family's copy has its folder and set and no name.
    const int families = doc.GetFamilies().size();
    Select(familiesPage, {fam});
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::Duplicate));
    ASSERT_EQ(doc.GetFamilies().size(), families + 1);
    // value(0) gives an empty id when nothing is selected, so a missing selection fails the ASSERT
    // below and doesn't read past the list.
    const CObjectID familyCopy = familiesPage->SelectedIds().value(0);
    ASSERT_FALSE(familyCopy.IsEmpty());
    EXPECT_NE(familyCopy, fam);
    EXPECT_EQ(doc.GetFamilyFolder(familyCopy), room);
    EXPECT_TRUE(doc.GetFamilyName(familyCopy).isEmpty());
}

} // namespace
