// The details data pages' field tools: the change-case, from-images and populate dialogs and what
// they do to the objects in scope.
#include "tests/views/details/detailspagesfixture.h"

namespace {

// The change case dialog offers "[name]" to families and folders, lets OK through only for the
// name or a text field, and keeps the two scopes apart; OK stores the kind's options.
TEST_F(DetailsPagesTest, TheChangeCaseDialogStoresTheKindsChoice)
{
    SetChangeCaseOptions(OT_FAMILY, ChangeCaseOptions());
    CDetailsChangeCaseDlg families(DocumentPtr(&doc), OT_FAMILY, room, nullptr);
    EXPECT_EQ(families.windowTitle(), QStringLiteral("Change family field case"));
    ASSERT_EQ(families.FieldChooser()->Items().size(), 3u);
    EXPECT_EQ(families.FieldChooser()->SelectedText(), QStringLiteral("[undefined]"));
    EXPECT_FALSE(families.OkButton()->isEnabled());
    EXPECT_EQ(families.FolderText()->text(), QStringLiteral("Room"));
    families.FieldChooser()->SetIntValue(2);
    emit families.FieldChooser()->ItemChosen();
    EXPECT_EQ(families.TypeText()->text(), QStringLiteral("text"));
    EXPECT_TRUE(families.OkButton()->isEnabled());
    families.SelectedOnlyBox()->click();
    families.FolderOnlyBox()->click();
    EXPECT_FALSE(families.SelectedOnlyBox()->isChecked()) << "the scopes exclude each other";
    families.CaseButton(1)->setChecked(true);
    // Select: the folder tree with "[none]", the preselected folder, and its choice shown.
    families.SelectedOnlyBox()->click();
    {
        ModalAnswer answer(QString(), [&](QDialog* dialog) {
            auto* select = dynamic_cast<CFolderSelectDlg*>(dialog);
            ASSERT_TRUE(select);
            QTreeWidget* tree = select->Tree();
            EXPECT_EQ(tree->topLevelItemCount(), 3) << "[none], Office, School";
            ASSERT_TRUE(tree->currentItem());
            EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Room"));
            EXPECT_EQ(tree->currentItem()->parent()->text(0), QStringLiteral("School"));
            QTreeWidgetItem* deskItem = tree->currentItem()->child(0);
            ASSERT_TRUE(deskItem);
            tree->setCurrentItem(deskItem);
            EXPECT_TRUE(select->OkButton()->isEnabled());
            select->accept();
        });
        families.SelectButton()->click();
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(families.FolderId(), desk);
    EXPECT_EQ(families.FolderText()->text(), QStringLiteral("Desk"));
    EXPECT_TRUE(families.FolderOnlyBox()->isChecked());
    EXPECT_FALSE(families.SelectedOnlyBox()->isChecked());
    families.accept();
    const ChangeCaseOptions stored = GetChangeCaseOptions(OT_FAMILY);
    EXPECT_EQ(stored.field, QStringLiteral("CITY"));
    EXPECT_EQ(stored.caseMode, 1);
    EXPECT_TRUE(stored.folderOnly);
    EXPECT_FALSE(stored.selectedOnly);

    // Subjects have no "[name]"; a field that is not text keeps OK off.
    CDetailsChangeCaseDlg subjects(DocumentPtr(&doc), OT_SUBJECT, CObjectID(), nullptr);
    EXPECT_EQ(subjects.FieldChooser()->Items().size(), 3u);
    EXPECT_EQ(subjects.FolderText()->text(), QStringLiteral("[none]"));
    subjects.FieldChooser()->SetIntValue(2);
    emit subjects.FieldChooser()->ItemChosen();
    EXPECT_EQ(subjects.TypeText()->text(), QStringLiteral("integer no."));
    EXPECT_FALSE(subjects.OkButton()->isEnabled());
    EXPECT_EQ(ChangeCaseSectionName(OT_FOLDER), QStringLiteral("Details Change Case Folders"));
}

// The details-from-images setup of each kind: its caption and the text of 3350; a stored field that
// is gone leaves OK off while its box is ticked; which face boxes can be used (the others still show
// and store their ticks); clearing 3349 disables 3350 to 3352 and keeps their ticks.
TEST_F(DetailsPagesTest, TheFromImagesSetupDialogFollowsItsKind)
{
    CDetailsFields folderFields;
    folderFields.Add(Named("R", "Room no"));
    doc.SetFolderDetailFields(folderFields);
    struct Case {
        const char* name;
        int kind;
        const char* caption;
        const char* existing;
        bool associate, nameFromSubjects;
        const char* field;
    } cases[] = {
        {"subjects", OT_SUBJECT, "Create subjects for unmatched images", "also match with existing subjects", false, false, "LASTNAME"},
        {"families", OT_FAMILY, "Create families for unmatched images", "also match with existing families", true, true, "CITY"},
        {"folders", OT_FOLDER, "Create folders for unmatched images", "also match with existing folders", true, false, "ROOM NO"},
    };
    using Dlg = CDetailsFromImagesSetupDlg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DetailsFromImagesSettings stored;
        stored.useImageTag = true;
        stored.imageTagField = QStringLiteral("GONE");
        stored.matchFaces = stored.matchFacesExisting = stored.associateItems = stored.nameFromAssociated = true;
        SetDetailsFromImagesSettings(c.kind, stored);
        Dlg dlg(DocumentPtr(&doc), c.kind, nullptr);
        EXPECT_EQ(dlg.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dlg.FaceBox(Dlg::MatchExisting)->text(), QString::fromLatin1(c.existing));
        EXPECT_TRUE(dlg.UseBox(Dlg::UseTag)->isChecked());
        EXPECT_EQ(dlg.FieldChooser(Dlg::UseTag)->SelectedText(), QStringLiteral("[undefined]")) << "the field is gone";
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        EXPECT_TRUE(dlg.FaceBox(Dlg::MatchExisting)->isEnabled());
        EXPECT_EQ(dlg.FaceBox(Dlg::AssociateSubjects)->isEnabled(), c.associate);
        EXPECT_EQ(dlg.FaceBox(Dlg::NameFromSubjects)->isEnabled(), c.nameFromSubjects);
        for (int face = 0; face < 4; ++face)
            EXPECT_TRUE(dlg.FaceBox(face)->isChecked()) << "shown as stored, face box " << face;
        dlg.FaceBox(Dlg::MatchFaces)->click();
        for (int face = Dlg::MatchExisting; face <= Dlg::NameFromSubjects; ++face) {
            EXPECT_FALSE(dlg.FaceBox(face)->isEnabled()) << face;
            EXPECT_TRUE(dlg.FaceBox(face)->isChecked()) << "the tick stays, face box " << face;
        }
        dlg.FieldChooser(Dlg::UseTag)->SetIntValue(1);
        emit dlg.FieldChooser(Dlg::UseTag)->ItemChosen();
        EXPECT_TRUE(dlg.OkButton()->isEnabled());
        dlg.accept();
        const DetailsFromImagesSettings back = GetDetailsFromImagesSettings(c.kind);
        EXPECT_EQ(back.imageTagField, QString::fromLatin1(c.field));
        EXPECT_FALSE(back.matchFaces);
        EXPECT_TRUE(back.matchFacesExisting && back.associateItems && back.nameFromAssociated)
            << "disabled boxes are stored as shown";
    }
}

// The change case options of the three kinds are written at exit and read at the next start, each
// to its own section: the upper-cased field is preselected again, a "Type" above 2 reads 0, and a
// dialog with no case ticked stores -1, which changes no text.
TEST_F(DetailsPagesTest, TheChangeCaseOptionsSurviveARestart)
{
    for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER})
        SetChangeCaseOptions(kind, ChangeCaseOptions());
    {
        CDetailsChangeCaseDlg subjects(DocumentPtr(&doc), OT_SUBJECT, CObjectID(), nullptr);
        subjects.FieldChooser()->SetIntValue(1);
        emit subjects.FieldChooser()->ItemChosen();
        subjects.CaseButton(2)->setChecked(true);
        subjects.SelectedOnlyBox()->click();
        subjects.accept();
    }
    ChangeCaseOptions families;
    families.field = QStringLiteral("{name}");
    families.caseMode = 1;
    families.folderOnly = true;
    SetChangeCaseOptions(OT_FAMILY, families);
    ChangeCaseOptions folders;
    folders.field = QStringLiteral("ROOMNO");
    folders.caseMode = 2;
    SetChangeCaseOptions(OT_FOLDER, folders);
    SaveChangeCaseOptions();
    struct Stored {
        const char* section;
        const char* field;
        UINT type, folderOnly, selectedOnly;
    } stored[] = {
        {"Details Change Case", "LASTNAME", 2, 0, 1},
        {"Details Change Case Families", "{name}", 1, 1, 0},
        {"Details Change Case Folders", "ROOMNO", 2, 0, 0},
    };
    for (const Stored& c : stored) {
        SCOPED_TRACE(c.section);
        const QString section = QString::fromLatin1(c.section);
        EXPECT_EQ(GetProfileString(section, QStringLiteral("Field")), QString::fromLatin1(c.field));
        EXPECT_EQ(GetProfileInt(section, QStringLiteral("Type"), 9), c.type);
        EXPECT_EQ(GetProfileInt(section, QStringLiteral("FolderOnly"), 9), c.folderOnly);
        EXPECT_EQ(GetProfileInt(section, QStringLiteral("SelectedOnly"), 9), c.selectedOnly);
    }
    // A later program wrote a case this one does not know.
    WriteProfileInt(QStringLiteral("Details Change Case Folders"), QStringLiteral("Type"), 3);

    // The restart: the records in memory go, the start-up reads them back.
    for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER})
        SetChangeCaseOptions(kind, ChangeCaseOptions());
    LoadChangeCaseOptions();
    EXPECT_EQ(GetChangeCaseOptions(OT_SUBJECT).field, QStringLiteral("LASTNAME"));
    EXPECT_EQ(GetChangeCaseOptions(OT_SUBJECT).caseMode, 2);
    EXPECT_TRUE(GetChangeCaseOptions(OT_SUBJECT).selectedOnly);
    EXPECT_EQ(GetChangeCaseOptions(OT_FAMILY).field, QStringLiteral("{name}"));
    EXPECT_EQ(GetChangeCaseOptions(OT_FAMILY).caseMode, 1);
    EXPECT_TRUE(GetChangeCaseOptions(OT_FAMILY).folderOnly);
    EXPECT_EQ(GetChangeCaseOptions(OT_FOLDER).caseMode, 0) << "a Type above 2 reads 0";
    {
        CDetailsChangeCaseDlg subjects(DocumentPtr(&doc), OT_SUBJECT, CObjectID(), nullptr);
        EXPECT_EQ(subjects.FieldChooser()->SelectedText(), QStringLiteral("Lastname")) << "found without regard to case";
        EXPECT_TRUE(subjects.CaseButton(2)->isChecked());
        EXPECT_TRUE(subjects.SelectedOnlyBox()->isChecked());
        EXPECT_TRUE(subjects.OkButton()->isEnabled());
        CDetailsChangeCaseDlg familyBox(DocumentPtr(&doc), OT_FAMILY, CObjectID(), nullptr);
        EXPECT_EQ(familyBox.FieldChooser()->SelectedText(), QStringLiteral("[name]"));
        EXPECT_TRUE(familyBox.CaseButton(1)->isChecked());
    }

    // No case ticked: the radio group reads -1; such a mode changes no text, and it is read back as 0.
    ChangeCaseOptions none = GetChangeCaseOptions(OT_SUBJECT);
    none.caseMode = -1;
    SetChangeCaseOptions(OT_SUBJECT, none);
    {
        CDetailsChangeCaseDlg subjects(DocumentPtr(&doc), OT_SUBJECT, CObjectID(), nullptr);
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_FALSE(subjects.CaseButton(mode)->isChecked()) << mode;
        subjects.accept();
    }
    EXPECT_EQ(GetChangeCaseOptions(OT_SUBJECT).caseMode, -1);
    const QHash<CObjectID, Variant> same =
        ConvertFieldsCase(GetChangeCaseOptions(OT_SUBJECT), {ann}, {{ann, Variant(QStringLiteral("mIxEd"))}});
    EXPECT_EQ(VariantToText(same.value(ann)), QStringLiteral("mIxEd"));
    SaveChangeCaseOptions();
    LoadChangeCaseOptions();
    EXPECT_EQ(GetChangeCaseOptions(OT_SUBJECT).caseMode, 0);
}

// Change field case from each page: the dialog's choice over the selection, the dialog's folder
// or every object; only changed texts are written, with full case mapping and name case.
TEST_F(DetailsPagesTest, ChangeCaseRewritesTheChosenFieldOfTheObjectsInScope)
{
    doc.SetSubjectDetail(ann, CObjectID("L"), Variant(QStringLiteral("straße")));
    doc.SetSubjectDetail(bob, CObjectID("L"), Variant(QStringLiteral("MCDONALD")));
    doc.SetSubjectDetail(cy, CObjectID("L"), Variant(QStringLiteral("o'NEIL")));
    doc.SetSubjectDetail(dee, CObjectID("L"), Variant());
    doc.SetFamilyName(fam, QStringLiteral("smith family"));
    view->ShowAll();
    struct Counter : EventSink {
        int begins = 0, ends = 0;
        void OnEvent(EventSource*, Event* event) override
        {
            begins += dynamic_cast<ItemMultipleBeginEvent*>(event) != nullptr;
            ends += dynamic_cast<ItemMultipleEndEvent*>(event) != nullptr;
        }
    } sink;
    doc.Advise(&sink);
    const auto choose = [](int value, int mode, bool selectedOnly, bool folderOnly) {
        return [=](QDialog* dialog) {
            auto* dlg = dynamic_cast<CDetailsChangeCaseDlg*>(dialog);
            ASSERT_TRUE(dlg);
            dlg->FieldChooser()->SetIntValue(value);
            emit dlg->FieldChooser()->ItemChosen();
            dlg->CaseButton(mode)->setChecked(true);
            dlg->SelectedOnlyBox()->setChecked(selectedOnly);
            dlg->FolderOnlyBox()->setChecked(folderOnly);
            dlg->accept();
        };
    };
    const auto last = [&](const CObjectID& subject) { return VariantToText(doc.GetSubjectDetail(subject, CObjectID("L"))); };
    QAction action(nullptr);
    ASSERT_TRUE(itemsPage->OnUpdateCommand(DetailsCmd::SubjectsChangeCase, &action));
    EXPECT_TRUE(action.isEnabled());
    Select(itemsPage, {ann});
    {
        ModalAnswer answer(QString(), choose(1, 0, true, false));
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsChangeCase));
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(last(ann), QStringLiteral("STRASSE")) << "full case mapping lengthens the text";
    EXPECT_EQ(last(bob), QStringLiteral("MCDONALD")) << "only the selection";
    EXPECT_EQ(sink.begins, 1);
    EXPECT_EQ(sink.ends, 1);
    {
        ModalAnswer answer(QString(), choose(1, 2, false, false));
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsChangeCase));
    }
    struct Case {
        const char* name;
        CObjectID subject;
        const char* expected;
    } cases[] = {
        {"lengthened", ann, "Strasse"}, {"mc", bob, "McDonald"}, {"apostrophe", cy, "O'Neil"}, {"empty", dee, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(last(c.subject), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(doc.GetSubjectDetail(dee, CObjectID("L")).vt, VT_EMPTY) << "an empty value is not written";
    EXPECT_EQ(itemsPage->Grid()->GetItemText(itemsPage->FindRow(bob), itemsPage->ColumnOf(QStringLiteral("L"))),
              QStringLiteral("McDonald"))
        << "the rows follow";

    // A family's own name in name case.
    {
        ModalAnswer answer(QString(), choose(1, 2, false, false));
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FamiliesChangeCase));
    }
    EXPECT_EQ(doc.GetFamilyName(fam), QStringLiteral("Smith Family"));
    EXPECT_TRUE(doc.GetFamilyDisplayName(fam).startsWith(QStringLiteral("Smith Family"))) << "the cached display name went";
    // Folders: the child folders of the dialog's folder, one level down.
    view->ShowFolder(school);
    {
        ModalAnswer answer(QString(), [&](QDialog* dialog) {
            auto* dlg = dynamic_cast<CDetailsChangeCaseDlg*>(dialog);
            ASSERT_TRUE(dlg);
            EXPECT_EQ(dlg->FolderId(), school) << "the listed folder";
            choose(1, 0, false, true)(dialog);
        });
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FoldersChangeCase));
    }
    EXPECT_EQ(doc.GetFolderName(room), QStringLiteral("ROOM"));
    EXPECT_EQ(doc.GetFolderName(desk), QStringLiteral("Desk")) << "one level only";
    EXPECT_EQ(doc.GetFolderName(school), QStringLiteral("School"));
    doc.Unadvise(&sink);
}

// The populate dialog: its field list per kind, the enabling rules by field type and choice, the
// length limits from the field and the number of objects, and the scopes kept apart.
TEST_F(DetailsPagesTest, ThePopulateDialogOffersOnlyWhatTheFieldCanHold)
{
    CDetailsFields subjects = doc.GetItemDetailFields();
    subjects.Add(Named("D", "Born", DFT_DATE));
    doc.SetItemDetailFields(subjects);
    PopulateFieldOptions stored;
    stored.field = QStringLiteral("GONE");
    SetPopulateFieldOptions(OT_SUBJECT, stored);
    for (int i = 0; i < 96; ++i)
        doc.CreateSubject(CObjectID(), QString(), Last("X"), QStringLiteral("K%1").arg(i));
    CDetailsPopulateDlg dlg(DocumentPtr(&doc), OT_SUBJECT, room, nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Populate subject field"));
    QStringList entries;
    for (const auto& item : dlg.FieldChooser()->Items())
        entries << item.label;
    EXPECT_EQ(entries, (QStringList{"[undefined]", "[label]", "[comment]", "Lastname", "Count", "Born"}));
    EXPECT_EQ(dlg.FieldChooser()->SelectedText(), QStringLiteral("[undefined]")) << "a stored field that is gone";
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    EXPECT_EQ(dlg.FolderText()->text(), QStringLiteral("Room"));
    const auto choose = [&](int value) {
        dlg.FieldChooser()->SetIntValue(value);
        emit dlg.FieldChooser()->ItemChosen();
    };
    // Date: nothing but the fixed text button can be chosen, and OK stays off.
    choose(5);
    EXPECT_EQ(dlg.TypeText()->text(), QStringLiteral("date"));
    dlg.TypeButton(0)->click();
    EXPECT_FALSE(dlg.TypeButton(0)->isEnabled());
    EXPECT_FALSE(dlg.TypeButton(1)->isEnabled());
    EXPECT_TRUE(dlg.TypeButton(2)->isEnabled());
    EXPECT_FALSE(dlg.StartEdit()->isEnabled());
    EXPECT_FALSE(dlg.OverwriteBox()->isEnabled());
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    // Integer: random values are numbers only, a fixed text cannot be confirmed, the length is at most 9.
    choose(4);
    EXPECT_EQ(dlg.TypeText()->text(), QStringLiteral("integer no."));
    dlg.RandomButton(0)->setChecked(true);
    dlg.TypeButton(1)->click();
    EXPECT_TRUE(dlg.RandomButton(2)->isChecked());
    EXPECT_FALSE(dlg.RandomButton(0)->isEnabled());
    EXPECT_TRUE(dlg.RandomButton(2)->isEnabled());
    EXPECT_FALSE(dlg.MixedCaseBox()->isEnabled());
    EXPECT_TRUE(dlg.LengthEdit()->isEnabled());
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    EXPECT_EQ(dlg.MaximumLength(), 9);
    dlg.TypeButton(2)->click();
    EXPECT_TRUE(dlg.FixedEdit()->isEnabled());
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.TypeButton(0)->click();
    EXPECT_TRUE(dlg.StartEdit()->isEnabled());
    EXPECT_FALSE(dlg.LeadingZerosBox()->isEnabled()) << "zeros pad texts only";
    EXPECT_FALSE(dlg.LengthEdit()->isEnabled());
    // Text: 100 subjects with letters and numbers in mixed case need at least 3 characters.
    choose(3);
    EXPECT_EQ(dlg.MaximumLength(), 32);
    dlg.TypeButton(1)->click();
    dlg.RandomButton(0)->click();
    dlg.MixedCaseBox()->setChecked(true);
    EXPECT_TRUE(dlg.MixedCaseBox()->isEnabled());
    EXPECT_EQ(dlg.MinimumLength(), 3);
    dlg.RandomButton(2)->click();
    EXPECT_FALSE(dlg.MixedCaseBox()->isEnabled());
    dlg.RandomButton(0)->click();
    dlg.LengthEdit()->setText(QStringLiteral("2"));
    {
        MessageLog log;
        dlg.accept();
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("Please enter an integer between 3 and 32.")});
    }
    EXPECT_EQ(dlg.result(), 0) << "the dialog stays open";
    EXPECT_EQ(GetPopulateFieldOptions(OT_SUBJECT).field, QStringLiteral("GONE"));
    dlg.FolderOnlyBox()->setChecked(false);
    dlg.SelectedOnlyBox()->click();
    dlg.FolderOnlyBox()->click();
    EXPECT_FALSE(dlg.SelectedOnlyBox()->isChecked()) << "the scopes exclude each other";
    dlg.SelectedOnlyBox()->click();
    EXPECT_FALSE(dlg.FolderOnlyBox()->isChecked());
    dlg.LengthEdit()->setText(QStringLiteral("3"));
    dlg.PrefixEdit()->setText(QStringLiteral("P"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    const PopulateFieldOptions chosen = GetPopulateFieldOptions(OT_SUBJECT);
    EXPECT_EQ(chosen.field, QStringLiteral("LASTNAME"));
    EXPECT_EQ(chosen.type, 1);
    EXPECT_EQ(chosen.random, 0);
    EXPECT_TRUE(chosen.mixedCase);
    EXPECT_EQ(chosen.length, 3);
    EXPECT_EQ(chosen.prefix, QStringLiteral("P"));
    EXPECT_TRUE(chosen.selectedOnly);
    EXPECT_FALSE(chosen.folderOnly);

    // 50 families, letters only in one case: at least 4 characters.
    for (int i = 0; i < 48; ++i)
        doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("F%1").arg(i), CDetailsValues(), QString());
    SetPopulateFieldOptions(OT_FAMILY, PopulateFieldOptions());
    CDetailsPopulateDlg families(DocumentPtr(&doc), OT_FAMILY, CObjectID(), nullptr);
    EXPECT_EQ(families.windowTitle(), QStringLiteral("Populate family field"));
    EXPECT_EQ(families.FieldChooser()->Items().size(), 3u) << "[undefined], [comment], City";
    EXPECT_EQ(families.FolderText()->text(), QStringLiteral("[none]"));
    families.FieldChooser()->SetIntValue(2);
    emit families.FieldChooser()->ItemChosen();
    families.TypeButton(1)->click();
    families.RandomButton(1)->click();
    EXPECT_EQ(families.MinimumLength(), 4);
    // The length is checked also while its edit is disabled: a fixed text with 40 stays open.
    families.TypeButton(2)->click();
    families.LengthEdit()->setText(QStringLiteral("40"));
    EXPECT_FALSE(families.LengthEdit()->isEnabled());
    {
        MessageLog log;
        families.accept();
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("Please enter an integer between 1 and 32.")});
    }
    EXPECT_EQ(families.result(), 0) << "the dialog stays open";
    families.LengthEdit()->setText(QStringLiteral("32"));
    {
        MessageLog log;
        families.accept();
        EXPECT_TRUE(log.Texts().isEmpty());
    }
    EXPECT_EQ(families.result(), int(QDialog::Accepted));
    EXPECT_EQ(GetPopulateFieldOptions(OT_FAMILY).field, QStringLiteral("CITY"));
    EXPECT_EQ(GetPopulateFieldOptions(OT_FAMILY).type, 2);
    CDetailsPopulateDlg folders(DocumentPtr(&doc), OT_FOLDER, CObjectID(), nullptr);
    EXPECT_EQ(folders.FieldChooser()->Items()[1].label, QStringLiteral("[tag]"));
    EXPECT_EQ(PopulateSectionName(OT_FOLDER), QStringLiteral("Details Populate Folders"));
    EXPECT_EQ(PopulateSectionName(OT_FAMILY), QStringLiteral("Details Populate Families"));
}

// Populate field from each page's command: the dialog's choice over the selection in the page's
// order, the dialog's folder or every object; only changed values are written, between the
// kind's begin and end events, and they survive saving and reopening.
TEST_F(DetailsPagesTest, PopulateFillsTheChosenFieldOfTheObjectsInScope)
{
    view->ShowAll();
    struct Counter : EventSink {
        int begins = 0, ends = 0;
        void OnEvent(EventSource*, Event* event) override
        {
            begins += dynamic_cast<ItemMultipleBeginEvent*>(event) != nullptr ||
                      dynamic_cast<FamilyMultipleBeginEvent*>(event) != nullptr ||
                      dynamic_cast<FolderMultipleBeginEvent*>(event) != nullptr;
            ends += dynamic_cast<ItemMultipleEndEvent*>(event) != nullptr ||
                    dynamic_cast<FamilyMultipleEndEvent*>(event) != nullptr ||
                    dynamic_cast<FolderMultipleEndEvent*>(event) != nullptr;
        }
    } sink;
    doc.Advise(&sink);
    // Sets the dialog's controls; the field by its place in the list.
    const auto fill = [](int field, std::function<void(CDetailsPopulateDlg*)> more) {
        return [=](QDialog* dialog) {
            auto* dlg = dynamic_cast<CDetailsPopulateDlg*>(dialog);
            ASSERT_TRUE(dlg);
            dlg->FieldChooser()->SetIntValue(field);
            emit dlg->FieldChooser()->ItemChosen();
            dlg->SelectedOnlyBox()->setChecked(false);
            dlg->FolderOnlyBox()->setChecked(false);
            dlg->OverwriteBox()->setChecked(false);
            more(dlg);
            dlg->accept();
        };
    };
    const auto count = [&](const CObjectID& subject) { return VariantToText(doc.GetSubjectDetail(subject, CObjectID("N"))); };
    QAction action(nullptr);
    ASSERT_TRUE(itemsPage->OnUpdateCommand(DetailsCmd::SubjectsPopulate, &action));
    EXPECT_TRUE(action.isEnabled());
    // Sequential numbers into the integer field, the selection only, in the page's order.
    doc.SetSubjectDetail(bob, CObjectID("N"), Variant(LONG(11)));
    itemsPage->Grid()->SortByColumn(itemsPage->ColumnOf(QStringLiteral("L")), false);
    Select(itemsPage, {ann, cy, dee});
    {
        ModalAnswer answer(QString(), fill(4, [](CDetailsPopulateDlg* dlg) {
            dlg->TypeButton(0)->click();
            dlg->StartEdit()->setText(QStringLiteral("10"));
            dlg->SelectedOnlyBox()->setChecked(true);
        }));
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsPopulate));
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(count(dee), QStringLiteral("10")) << "Dee sorts first, descending";
    EXPECT_EQ(count(cy), QStringLiteral("11"));
    EXPECT_EQ(count(ann), QStringLiteral("12"));
    EXPECT_EQ(count(bob), QStringLiteral("11")) << "not selected: outside the run, not counted as used";
    EXPECT_EQ(doc.GetSubjectDetail(ann, CObjectID("N")).vt, VT_I4);
    EXPECT_EQ(sink.begins, 1);
    EXPECT_EQ(sink.ends, 1);
    // A fixed text with a field reference into every subject's label.
    {
        ModalAnswer answer(QString(), fill(1, [](CDetailsPopulateDlg* dlg) {
            dlg->TypeButton(2)->click();
            dlg->FixedEdit()->setText(QStringLiteral("@<Lastname>-pupil"));
        }));
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsPopulate));
    }
    EXPECT_EQ(doc.GetSubjectName(ann), QStringLiteral("Ann-pupil"));
    EXPECT_EQ(doc.GetSubjectName(dee), QStringLiteral("Dee-pupil"));
    EXPECT_EQ(itemsPage->Grid()->GetItemText(itemsPage->FindRow(bob), itemsPage->ColumnOf(QStringLiteral("N"))),
              QStringLiteral("11"));
    // A family's comment in the default pre-order set; existing values are kept unless overwritten.
    doc.SetPreOrderComment(CTypedObjectID(OT_FAMILY, loose), QStringLiteral("keep"), CObjectID());
    {
        ModalAnswer answer(QString(), fill(1, [](CDetailsPopulateDlg* dlg) {
            dlg->TypeButton(0)->click();
            dlg->StartEdit()->setText(QStringLiteral("1"));
            dlg->LeadingZerosBox()->setChecked(true);
            dlg->LengthEdit()->setText(QStringLiteral("3"));
            dlg->PrefixEdit()->setText(QStringLiteral("F-"));
        }));
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FamiliesPopulate));
    }
    EXPECT_EQ(doc.GetPreOrderComment(CTypedObjectID(OT_FAMILY, fam), CObjectID()), QStringLiteral("F-001"));
    EXPECT_EQ(doc.GetPreOrderComment(CTypedObjectID(OT_FAMILY, loose), CObjectID()), QStringLiteral("keep"));
    // Folders: the child folders of the dialog's folder get one random tag each.
    doc.SetFolderTags(room, TextSet{QStringLiteral("a"), QStringLiteral("b")});
    view->ShowFolder(school);
    {
        ModalAnswer answer(QString(), [&](QDialog* dialog) {
            auto* dlg = dynamic_cast<CDetailsPopulateDlg*>(dialog);
            ASSERT_TRUE(dlg);
            EXPECT_EQ(dlg->FolderId(), school) << "the listed folder";
            fill(1, [](CDetailsPopulateDlg* d) {
                d->TypeButton(1)->click();
                d->RandomButton(2)->click();
                d->LengthEdit()->setText(QStringLiteral("5"));
                d->PrefixEdit()->setText(QStringLiteral("T"));
                d->OverwriteBox()->setChecked(true);
                d->FolderOnlyBox()->setChecked(true);
            })(dialog);
        });
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FoldersPopulate));
    }
    const TextSet tags = doc.GetFolderTags(room);
    ASSERT_EQ(tags.size(), 1u) << "all tags replaced by the one value";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^T[1-9][0-9]{4}$")).match(*tags.begin()).hasMatch())
        << tags.begin()->toStdString();
    EXPECT_TRUE(doc.GetFolderTags(desk).empty()) << "one level only";
    EXPECT_TRUE(doc.GetFolderTags(school).empty());
    EXPECT_EQ(sink.begins, 4);
    EXPECT_EQ(sink.ends, 4);
    doc.Unadvise(&sink);
    const QString tag = *tags.begin();
    view.reset();
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(VariantToText(doc.GetSubjectDetail(dee, CObjectID("N"))), QStringLiteral("10"));
    EXPECT_EQ(doc.GetSubjectName(cy), QStringLiteral("Cy-pupil"));
    EXPECT_EQ(doc.GetPreOrderComment(CTypedObjectID(OT_FAMILY, fam), CObjectID()), QStringLiteral("F-001"));
    EXPECT_EQ(doc.GetFolderTags(room), TextSet{tag});
}

} // namespace
