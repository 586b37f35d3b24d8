// The details data pages' commands: orders, comments, open edits, the filter, the clipboard, sorting,
// scanned codes, graphic cells and customer order numbers.
#include "tests/views/details/detailspagesfixture.h"
#include "tests/support/gridlineeditor.h"
#include "tests/views/imagedialogs/graphicdlgdriver.h"

#include <QFile>
#include <QLabel>

namespace {

// Each test feeds the fixture's view or one of its pages with a command, a typed cell, a filter
// text or an event, then reads the result back from the document, the grid or both. Rows are found
// by object id with FindRow and columns by name with ColumnOf, after a Show call has filled the
// lists. Commands go through OnCmdMsg, whose result says whether the command was taken, and work
// on the selection or focus cell set just before. A modal dialog blocks the call that opens it, so
// its answer is queued on a zero timer beforehand.
TEST_F(DetailsPagesTest, OrderCommandsWriteThePreOrdersOfTheSelection)
{
    // All three subjects get an order though only two are selected later. Dee is the control: she
    // would show a command that works on the whole list instead of the selection.
    for (const CObjectID& subject : {ann, bob, dee})
        ASSERT_FALSE(doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, subject), QStringLiteral("B"), CObjectID(), CObjectID()).IsEmpty());
    view->ShowAll();
    // A name with a leading tab picks one of the page's own columns, while a plain id such as L or
    // G picks a detail field. The asserts stop the test before a negative index can reach the
    // grid.
    const int paidCol = itemsPage->ColumnOf(QStringLiteral("\tcost-paid"));
    const int orderCol = itemsPage->ColumnOf(QStringLiteral("\torder"));
    ASSERT_GE(paidCol, 0);
    ASSERT_GE(orderCol, 0);
    // This lambda reads the paid mark from the document and the next one reads it from the grid
    // cell. Checking both catches a command that writes the order but leaves the cell stale.
    const auto paid = [&](const CObjectID& s) { return doc.HasPreOrderPaid(CTypedObjectID(OT_SUBJECT, s), CObjectID()); };
    const auto cellPaid = [&](const CObjectID& s) {
        const Variant v = itemsPage->Grid()->GetItemValue(itemsPage->FindRow(s), paidCol);
        // The type tag is tested first because boolVal means nothing in a Variant of another type.
        // VARIANT_TRUE is -1, so the value is compared with VARIANT_FALSE and not with 1.
        return v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
    };
    Select(itemsPage, {ann, bob});
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::MarkPaid));
    EXPECT_TRUE(paid(ann) && paid(bob));
    EXPECT_FALSE(paid(dee)) << "only the selection";
    EXPECT_TRUE(cellPaid(ann) && cellPaid(bob));
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::MarkUnpaid));
    EXPECT_FALSE(paid(ann) || paid(bob));
    EXPECT_FALSE(cellPaid(ann));
    // Nothing selects the rows again here, so the selection made for MarkPaid has to survive the
    // cell updates of the two commands before this one.
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::RemoveOrder));
    EXPECT_FALSE(doc.HasPreOrder(CTypedObjectID(OT_SUBJECT, ann), CObjectID()));
    EXPECT_FALSE(doc.HasPreOrder(CTypedObjectID(OT_SUBJECT, bob), CObjectID()));
    EXPECT_TRUE(doc.HasPreOrder(CTypedObjectID(OT_SUBJECT, dee), CObjectID()));
    EXPECT_TRUE(itemsPage->Grid()->GetItemText(itemsPage->FindRow(ann), orderCol).isEmpty()) << "the order cell follows";
    EXPECT_FALSE(itemsPage->Grid()->GetItemText(itemsPage->FindRow(dee), orderCol).isEmpty());

    // The job's pre-paid choice: each command checks its own state.
    QAction action(nullptr);
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::AssumePaid));
    EXPECT_TRUE(doc.IsPrePaid());
    ASSERT_TRUE(itemsPage->OnUpdateCommand(DetailsCmd::AssumePaid, &action));
    EXPECT_TRUE(action.isChecked());
    // The same QAction was just left checked by the AssumePaid query, so the page has to clear the
    // mark itself; leaving the action alone would fail the next check.
    ASSERT_TRUE(itemsPage->OnUpdateCommand(DetailsCmd::AssumeUnpaid, &action));
    EXPECT_FALSE(action.isChecked());
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::AssumeUnpaid));
    EXPECT_FALSE(doc.IsPrePaid());

    // Nothing listed: the order commands are not taken.
    view->ShowNothing();
    // Dee still has her order in the document, yet the command is refused, because the page works
    // from its listed rows and not from the document's orders.
    EXPECT_FALSE(itemsPage->OnCmdMsg(DetailsCmd::MarkPaid));
}

TEST_F(DetailsPagesTest, EnterCommentOpensTheEditorOnTheFocusRowsCommentCell)
{
    // The editor opens only over a cell that is on the screen.
    view->resize(1600, 600);
    view->show();
    view->ShowAll();
    // Showing and resizing take effect through queued events. Without this turn of the event loop
    // the grid might not be laid out yet and the cell would not count as visible.
    QApplication::processEvents();
    const int comment = itemsPage->ColumnOf(QStringLiteral("\tcomment"));
    ASSERT_GE(comment, 0);
    CGridCtrl* grid = itemsPage->Grid();
    // Row 0 is the header, so data rows start at 1. The command takes only the row from the focus
    // cell and has to find the comment column itself.
    grid->SetFocusCell(0, 1);
    EXPECT_FALSE(itemsPage->OnCmdMsg(DetailsCmd::EnterComment)) << "the header row takes no comment";
    grid->SetFocusCell(1, 1);
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::EnterComment)) << "the first data row qualifies";
    EXPECT_EQ(grid->GetFocusCell().row, 1);
    EXPECT_EQ(grid->GetFocusCell().col, comment);
    // The editor is closed before the focus moves, so that the next command starts from a grid
    // with no edit in progress.
    grid->EndEditing();
    grid->SetFocusCell(2, 1);
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::EnterComment));
    EXPECT_EQ(grid->GetFocusCell().row, 2);
    EXPECT_EQ(grid->GetFocusCell().col, comment);
    EXPECT_NE(grid->GetInPlaceEditor(), nullptr) << "the editor is open";
    grid->EndEditing();
}

TEST_F(DetailsPagesTest, AFreezeOrAPrintRunStoresTheOpenEdit)
{
    view->resize(1600, 600);
    view->show();
    // Qt gives keyboard focus only to widgets of the active window, so without this the editor
    // could open without the focus.
    QApplication::setActiveWindow(view.get());
    view->ShowAll();
    QApplication::processEvents();
    // Both triggers go through the same steps, so a further event that must store an open edit
    // needs just one more entry here.
    const struct {
        const char* name;
        std::function<void()> fire;
    } cases[] = {
        {"freeze", [&] { FileFreezeEvent e; doc.FireEvent(e); }},
        {"print run", [&] { doc.FirePrePrintEvent(); }},
    };
    const int col = itemsPage->ColumnOf(QStringLiteral("L"));
    ASSERT_GE(col, 0);
    CGridCtrl* grid = itemsPage->Grid();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = itemsPage->FindRow(ann);
        ASSERT_GE(row, 1);
        QLineEdit* editor = nullptr;
        // A fatal failure inside a helper returns from that helper alone. The wrapper also ends
        // this test, so a null editor is not used on the next lines.
        ASSERT_NO_FATAL_FAILURE(gridtest::OpenLineEditor(grid, row, col, &editor));
        // The trigger's name is part of the text: the second pass writes "Ann print run" over "Ann
        // freeze", so it cannot pass on the value that the first pass stored.
        const QString typed = QStringLiteral("Ann ") + QString::fromLatin1(c.name);
        editor->setText(typed);
        // The editor is still open at this point and no events run before the check, so the text
        // has to be stored by the time the event call returns.
        c.fire();
        EXPECT_EQ(VariantToText(doc.GetSubjectDetails(ann).GetValue(CObjectID("L"))), typed);
        // Work that closing the editor left in the event queue is finished here, before the next
        // pass opens an editor on the same cell.
        QApplication::processEvents();
    }
}

TEST_F(DetailsPagesTest, TheFilterHidesRowsWithoutTheTextInAnyCell)
{
    view->ShowAll();
    CGridCtrl* grid = familiesPage->Grid();
    // The filter works through the rows in steps run by the event loop, so one turn may not be
    // enough. Fifty turns are a fixed allowance, not a wait for an end signal; a much longer list
    // could need more.
    const auto settle = [] {
        for (int i = 0; i < 50; ++i)
            QApplication::processEvents();
    };
    // A filtered row stays in the grid with height 0, so FindRow still finds it and the height
    // tells whether it is shown.
    const auto shown = [&](const CObjectID& id) { return grid->GetRowHeight(familiesPage->FindRow(id)) > 0; };
    familiesPage->SetFilterText(QStringLiteral("mi"));
    settle();
    EXPECT_TRUE(shown(fam)) << "SMITHS holds MI, typed in any case";
    EXPECT_FALSE(shown(loose));
    // A newer filter drops the steps of the one before it.
    familiesPage->SetFilterText(QStringLiteral("oo"));
    // The event loop gets no turn between the two calls, so steps the first filter left to it are
    // still waiting when the second one takes over.
    familiesPage->SetFilterText(QStringLiteral("SMI"));
    settle();
    EXPECT_TRUE(shown(fam));
    EXPECT_FALSE(shown(loose));
    // Rows that arrive while a filter is set are hidden at once when they do not match.
    const CObjectID amity = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smiley"), CDetailsValues(), QString());
    const CObjectID zed = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Zed"), CDetailsValues(), QString());
    // There is no settle call before these checks: a row that arrives is judged while it is added,
    // unlike the rows already listed, which wait for the filter's steps. Smiley holds SMI and Zed
    // does not.
    EXPECT_TRUE(shown(amity));
    EXPECT_FALSE(shown(zed));
    familiesPage->SetFilterText(QString());
    for (const CObjectID& id : {fam, loose, amity, zed})
        EXPECT_TRUE(shown(id)) << "an empty filter shows every row at once";
}

TEST_F(DetailsPagesTest, TheClipboardCarriesTheFocusCellsLineBreaks)
{
    view->ShowAll();
    // Tab 1 is the families page; the test of scanned codes uses tab 0 for the items page.
    view->Tabs()->setCurrentIndex(1);
    CGridCtrl* grid = familiesPage->Grid();
    const int name = familiesPage->ColumnOf(QStringLiteral("\tname"));
    ASSERT_GE(name, 1);
    // The document keeps a line break as a single CR. Copying turns it into the CR LF pair that
    // other programs expect, so Line1, CR, Line2 arrives on the clipboard with both characters.
    doc.SetFamilyName(fam, QStringLiteral("Line1\rLine2"));
    grid->SetFocusCell(familiesPage->FindRow(fam), name);
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::EditCopy));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Line1\r\nLine2"));

    // The text mixes both kinds of break on purpose. The CR LF pair has to collapse into one CR:
    // handling its two characters separately would put an empty line between A and B.
    QApplication::clipboard()->setText(QStringLiteral("A\r\nB\nC"));
    grid->SetFocusCell(familiesPage->FindRow(loose), name);
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::EditPaste));
    EXPECT_EQ(doc.GetFamilyName(loose), QStringLiteral("A\rB\rC")) << "CRLF and LF become CR";

    // A paste into the new-entry row makes the object, and a fresh new-entry row follows.
    const int rows = grid->GetRowCount(NewEntry::Included);
    QApplication::clipboard()->setText(QStringLiteral("Pasted"));
    // The count includes the header and the new-entry row, so that row is rows - 1. With 4 rows
    // the paste goes to row 3, which then holds the new family; the count becomes 5 and the empty
    // row is row 4.
    grid->SetFocusCell(rows - 1, name);
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::EditPaste));
    const CObjectID pasted = familiesPage->RowId(rows - 1);
    // An empty id marks a row without an object, so a filled one shows that the paste created the
    // family and tied it to this row.
    ASSERT_FALSE(pasted.IsEmpty());
    EXPECT_EQ(doc.GetFamilyName(pasted), QStringLiteral("Pasted"));
    EXPECT_EQ(grid->GetRowCount(NewEntry::Included), rows + 1);
    EXPECT_TRUE(familiesPage->RowId(rows).IsEmpty()) << "the new-entry row is empty again";

    // Cut empties the cell and writes it.
    grid->SetFocusCell(familiesPage->FindRow(pasted), name);
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::EditCut));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Pasted"));
    EXPECT_TRUE(doc.GetFamilyName(pasted).isEmpty());
}

TEST_F(DetailsPagesTest, CreatedAtSortsByTheCreationTime)
{
    view->ShowAll();
    CGridCtrl* grid = familiesPage->Grid();
    const int col = familiesPage->ColumnOf(QStringLiteral("\tcreated-at"));
    ASSERT_GE(col, 1);
    // The sort text is the ISO form, which orders as the times do whatever the shown format.
    for (const CObjectID& id : {fam, loose}) {
        // This is the text the grid sorts by, not the one it shows. ISO text runs from year to
        // second at fixed widths, so 2024-09-30 comes before 2024-10-01 in plain text order, which
        // a day-first format would not give.
        const QString sortText = grid->GetItemTextUpper(familiesPage->FindRow(id), col);
        const QDateTime when = QDateTime::fromString(sortText, Qt::ISODate);
        ASSERT_TRUE(when.isValid()) << sortText.toStdString();
        // A family without a stamp would have no time to compare with, so the test stops here in
        // that case.
        ASSERT_FALSE(doc.GetFamily(id).creation.isNull);
        // The comparison is in whole seconds because the ISO text carries no milliseconds while
        // the stamp may.
        EXPECT_EQ(when.toSecsSinceEpoch(), doc.GetFamily(id).creation.created.toSecsSinceEpoch());
    }
}

TEST_F(DetailsPagesTest, TheLabelOfARelatedSubjectIsItsRelationship)
{
    // Cy is listed in the room as a related subject. A label of its own lets the later checks tell
    // the label from the relationship text.
    doc.SetSubjectLabels(cy, QStringLiteral("Cy Label"));
    view->ShowFolder(room);
    const int col = itemsPage->ColumnOf(QStringLiteral("\tlabel"));
    ASSERT_GE(col, 1);
    CGridCtrl* grid = itemsPage->Grid();
    int row = itemsPage->FindRow(cy);
    EXPECT_EQ(grid->GetItemText(row, col), doc.GetSubjectName(cy)) << "no relationship text: the label";
    // Italic marks a borrowed text: the cell shows the label as long as no relationship is stored,
    // and turns upright once Cousin is typed.
    EXPECT_TRUE(grid->GetItemFont(row, col).italic());
    // One column writes to two places, depending on the row. For Cy the text becomes the
    // relationship to this folder, for Ann further down it becomes the subject's own label.
    Type(itemsPage, row, col, QStringLiteral("Cousin"));
    EXPECT_EQ(doc.GetSubjectRelationship(cy, room), QStringLiteral("Cousin"));
    EXPECT_EQ(doc.GetSubjectName(cy), QStringLiteral("Cy Label")) << "the label itself stays";
    // The row is looked up again, so the check does not rely on the row keeping its place after
    // the edit.
    row = itemsPage->FindRow(cy);
    EXPECT_EQ(grid->GetItemText(row, col), QStringLiteral("Cousin"));
    EXPECT_FALSE(grid->GetItemFont(row, col).italic());
    // A subject at home in the folder edits its label.
    Type(itemsPage, itemsPage->FindRow(ann), col, QStringLiteral("Annie"));
    EXPECT_EQ(doc.GetSubjectName(ann), QStringLiteral("Annie"));
    // The changed name alone would not rule out that the text was also stored as a relationship,
    // so its absence is checked too.
    EXPECT_FALSE(doc.HasSubjectRelationship(ann, room));
    // Outside the folder the related subject shows its label.
    view->ShowAll();
    // A relationship belongs to the pair of subject and folder, so a list that is not of that
    // folder has none to show and uses the label.
    EXPECT_EQ(grid->GetItemText(itemsPage->FindRow(cy), col), QStringLiteral("Cy Label"));
}

TEST_F(DetailsPagesTest, AFamilyListFollowsItsMembers)
{
    view->ShowSingle(fam);
    // Listed gives a set, so these checks cover which subjects are listed and not their order.
    ASSERT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, bob}));
    // The view is not told to refresh here or below; the page has to follow the document's own
    // change notices.
    doc.AddFamilyMember(fam, dee, QString());
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, bob, dee})) << "a new member gets a row";
    doc.RemoveFamilyMember(fam, bob);
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, dee})) << "a former member loses it";
    // The page has to test a new subject for membership before adding a row. Being created while
    // the list is open is not enough.
    doc.CreateSubject(room, QString(), Last("Stranger"), QString());
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, dee})) << "a new subject is no member";
    doc.DeleteFamily(fam);
    // Once the listed family is gone the page has to leave its mode, or it would go on listing by
    // an id that no longer exists.
    EXPECT_EQ(itemsPage->GetListMode(), CDetailsDataPage::None) << "the listed family went away";
}

TEST_F(DetailsPagesTest, UniqueKeysGiveEveryFamilyWithoutAKeyANewOne)
{
    // The given key has 6 characters and a made one has 8, so the length checks below also show
    // that the two other families did not take over this one.
    const CObjectID keyed = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Keyed"), CDetailsValues(), QStringLiteral("KEEPME"));
    view->ShowAll();
    familiesPage->UniqueKeys();
    EXPECT_EQ(doc.GetFamilyKey(keyed), QStringLiteral("KEEPME"));
    for (const CObjectID& family : {fam, loose})
        EXPECT_EQ(doc.GetFamilyKey(family).size(), 8) << doc.GetFamilyKey(family).toStdString();
    // Two families could both get a key of the right length and still share it, so the difference
    // is checked separately.
    EXPECT_NE(doc.GetFamilyKey(fam), doc.GetFamilyKey(loose));
    EXPECT_EQ(familiesPage->Grid()->GetItemText(familiesPage->FindRow(fam), familiesPage->ColumnOf(QStringLiteral("\tkey"))),
              doc.GetFamilyKey(fam)) << "the key cells follow";
}

TEST_F(DetailsPagesTest, ScannedCodesActOnTheSelectionOfTheActivePage)
{
    view->ShowAll();
    view->Tabs()->setCurrentIndex(0);
    Select(itemsPage, {ann});
    const CTypedObjectID annRef(OT_SUBJECT, ann), bobRef(OT_SUBJECT, bob);
    // The event goes to the program-wide source, not to the view, so the view has to be listening
    // there. It is a temporary that lives only until the call returns, so a receiver must not keep
    // the pointer.
    const auto scan = [&](Event&& event) { GetProgramEventSource()->FireEvent(&event); };
    scan(BCOrderEvent(QStringLiteral("B")));
    EXPECT_TRUE(doc.HasPreOrder(annRef, CObjectID()));
    EXPECT_FALSE(doc.HasPreOrder(bobRef, CObjectID()));
    // The retouch code is a text: "yes" sets the mark and "-" takes it away.
    scan(BCRetouchEvent(QStringLiteral("yes")));
    EXPECT_TRUE(doc.IsRetouchPending(annRef));
    scan(BCRetouchEvent(QStringLiteral("-")));
    EXPECT_FALSE(doc.IsRetouchPending(annRef));
    scan(BCOrderEvent(QString()));
    EXPECT_FALSE(doc.HasPreOrder(annRef, CObjectID())) << "an empty code removes the order";
    // While the mode is not shown a scan changes nothing.
    view->SetActive(false);
    // Ann is still selected and the items page is still the current tab, so the inactive view is
    // the one thing that can stop this order.
    scan(BCOrderEvent(QStringLiteral("B")));
    EXPECT_FALSE(doc.HasPreOrder(annRef, CObjectID()));
    // Nor on a page that is not shown.
    view->SetActive(true);
    // The view is active again and Ann is still selected on the page behind, so now the tab in
    // front decides.
    view->Tabs()->setCurrentIndex(1);
    scan(BCOrderEvent(QStringLiteral("B")));
    EXPECT_FALSE(doc.HasPreOrder(annRef, CObjectID()));
}

TEST_F(DetailsPagesTest, GraphicCellsAreEditedThroughTheGraphicDialog)
{
    // The field list is read, extended and set back as a whole. This has to come before ColumnOf
    // looks for G, since the column exists only through its field.
    CDetailsFields subjects = doc.GetItemDetailFields();
    subjects.Add(Named("G", "Badge", DFT_GRAPHIC));
    doc.SetItemDetailFields(subjects);
    const QString folder = testenv::NewFolder(QStringLiteral("details-graphics"));
    const QString file = folder + QStringLiteral("/badge.png");
    QImage badge(24, 16, QImage::Format_RGB32);
    badge.fill(Qt::red);
    ASSERT_TRUE(badge.save(file, "PNG"));
    view->resize(1600, 600);
    view->show();
    view->ShowAll();
    QApplication::processEvents();
    const int col = itemsPage->ColumnOf(QStringLiteral("G"));
    ASSERT_GE(col, 0);
    CGridCtrl* grid = itemsPage->Grid();
    QStringList boxes;
    // Message boxes are answered with OK so that none can block the test, and their texts are kept
    // because the graphic steps must not raise one.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDOK;
    });
    const int row = itemsPage->FindRow(ann);
    // The dialog is answered through its widgets once it shows; Space on the cell opens it.
    const auto answer = [&](const QString& text, bool clear) {
        // The timer is set before the key press because the dialog runs its own event loop inside
        // keyClick; code after that call runs only once the dialog is closed. The timer fires
        // inside that loop.
        QTimer::singleShot(0, [text, clear] {
            auto* dialog = qobject_cast<CGraphicDlg*>(QApplication::activeModalWidget());
            // The cast gives null when another modal widget, or none, is up. The assert then
            // leaves this lambda only, not the test.
            ASSERT_NE(dialog, nullptr);
            if (clear)
                dialog->Button(CGraphicDlg::IDC_EMPTY)->click();
            else
                SelectGraphicDlgFile(dialog, text);
            dialog->OkButton()->click();
            // A dialog left open must not hold the test.
            EXPECT_FALSE(dialog->isVisible());
            if (dialog->isVisible())
                dialog->reject();
        });
        grid->SetFocusCell(row, col);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Space);
    };
    answer(file, false);
    const Variant stored = doc.GetSubjectDetail(ann, CObjectID("G"));
    ASSERT_NE(stored.vt, VT_EMPTY) << "the graphic's id is the value";
    const CObjectID graphic(VariantToTextOf(stored));
    EXPECT_EQ(doc.GetGraphicName(graphic), file);
    // The cell shows a short form, dots and the file name, while the document keeps the full path
    // as the graphic's name.
    EXPECT_EQ(grid->GetItemText(row, col), QStringLiteral("...\\badge.png"));
    EXPECT_FALSE(grid->GetModified(row, col));

    // The job is saved, closed and opened again to show that the value comes from the file. Object
    // ids stay valid across this, while rows and columns are looked up afresh.
    ASSERT_TRUE(doc.SaveDocument());
    doc.CloseDocument();
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    view->ShowAll();
    EXPECT_EQ(VariantToTextOf(doc.GetSubjectDetail(ann, CObjectID("G"))), graphic.Text()) << "kept by the job file";
    EXPECT_EQ(itemsPage->Grid()->GetItemText(itemsPage->FindRow(ann), itemsPage->ColumnOf(QStringLiteral("G"))),
              QStringLiteral("...\\badge.png"));

    // A file that is no picture leaves the dialog as it was, without a message: OK stays
    // disabled and the reference shown is the stored one; Cancel then changes nothing.
    grid = itemsPage->Grid();
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("; ")).toStdString();
    const QString junk = folder + QStringLiteral("/junk.png");
    {
        // The inner block closes the file, which writes its buffered text to disk before the
        // dialog tries to read it.
        QFile out(junk);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("no picture here");
    }
    QTimer::singleShot(0, [junk, file] {
        auto* dialog = qobject_cast<CGraphicDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The dialog opens on the stored graphic and shows its full path, not the short form of
        // the cell.
        EXPECT_EQ(dialog->ReferenceLabel()->text(), file);
        SelectGraphicDlgFile(dialog, junk);
        EXPECT_FALSE(dialog->OkButton()->isEnabled());
        EXPECT_EQ(dialog->ReferenceLabel()->text(), file);
        EXPECT_EQ(dialog->Kind(), 1);
        dialog->reject();
    });
    const int reopened = itemsPage->FindRow(ann);
    const int badgeCol = itemsPage->ColumnOf(QStringLiteral("G"));
    grid->SetFocusCell(reopened, badgeCol);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(VariantToTextOf(doc.GetSubjectDetail(ann, CObjectID("G"))), graphic.Text());

    // Cleared: the value goes.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CGraphicDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Button(CGraphicDlg::IDC_EMPTY)->click();
        dialog->OkButton()->click();
        if (dialog->isVisible())
            dialog->reject();
    });
    grid->SetFocusCell(reopened, badgeCol);
    QTest::keyClick(grid, Qt::Key_Space);
    // VT_EMPTY means that no value is stored, which differs from a stored empty text.
    EXPECT_EQ(doc.GetSubjectDetail(ann, CObjectID("G")).vt, VT_EMPTY);
    EXPECT_TRUE(grid->GetItemText(reopened, badgeCol).isEmpty());
    (void)answer;
}

TEST_F(DetailsPagesTest, CustomerOrderNumbersChooseOrMakeTheCurrentCustomer)
{
    // With no options bound, a new number makes the customer directly. The last part of the test
    // binds the option and gets the dialog instead.
    DetailsOptions::Unbind();
    QStringList boxes;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDOK;
    });
    const auto scan = [&](const QString& text) {
        BCCustomerEvent event(text);
        GetProgramEventSource()->FireEvent(&event);
    };
    scan(QStringLiteral("AB12CD34"));
    ASSERT_FALSE(view->CurrentCustomer().IsEmpty()) << "a new number makes a customer";
    const CObjectID made = view->CurrentCustomer();
    // The number is kept as the user name behind the prefix Order#, and the customer box shows it
    // without the prefix. A later scan finds the customer through this name.
    EXPECT_EQ(doc.GetCustomer(made).Username, QStringLiteral("Order#AB12CD34"));
    EXPECT_EQ(doc.GetCustomer(made).CustomerKey.size(), 8);
    EXPECT_EQ(view->CustomerBox()->OrderNumber(), QStringLiteral("AB12CD34"));
    const int customers = doc.GetCustomers().size();
    // Clearing only drops the current choice; the customer stays in the document, which is why the
    // next scan can find it.
    view->ClearCustomer();
    EXPECT_TRUE(view->CurrentCustomer().IsEmpty());
    scan(QStringLiteral("AB12CD34"));
    EXPECT_EQ(view->CurrentCustomer(), made) << "the same number finds the same customer";
    EXPECT_EQ(doc.GetCustomers().size(), customers);
    EXPECT_TRUE(boxes.isEmpty());

    // Each entry breaks one rule. Letters must be upper case, the length must be eight (AB12CD3
    // has seven), and a hyphen is refused even though AB-2CD34 has the right length.
    struct Bad {
        const char* name;
        const char* text;
    } bad[] = {{"lower case", "ab12CD34"}, {"seven", "AB12CD3"}, {"hyphen", "AB-2CD34"}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        boxes.clear();
        scan(QString::fromLatin1(b.text));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Invalid customer order number: ") + QString::fromLatin1(b.text)));
        EXPECT_EQ(view->CurrentCustomer(), made) << "the customer stays";
    }

    // Two customers of one number: neither is chosen.
    boxes.clear();
    CCustomer twin;
    twin.Username = QStringLiteral("Order#ZZ99ZZ99");
    // The same record is added twice, which gives two customers with one user name, since the
    // document does not merge them.
    doc.AddCustomer(twin);
    doc.AddCustomer(twin);
    scan(QStringLiteral("ZZ99ZZ99"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), QStringLiteral("Customer order number ZZ99ZZ99 exists for multiple customers!"));
    EXPECT_EQ(view->CurrentCustomer(), made);

    // An empty scan clears the search and keeps the customer.
    view->SearchEdit()->setText(QStringLiteral("Ann"));
    scan(QString());
    EXPECT_TRUE(view->SearchEdit()->text().isEmpty());
    EXPECT_EQ(view->CurrentCustomer(), made);

    // While the mode is not shown scans are ignored.
    view->SetActive(false);
    // The number is well formed and new, so only the inactive view can keep it from making a
    // customer.
    scan(QStringLiteral("QQ11QQ11"));
    EXPECT_EQ(view->CurrentCustomer(), made);
    view->SetActive(true);

    // With the customer window option on, a cancelled dialog or an e-mail alone makes none.
    bool open = true;
    // The options hold a pointer to this local flag, so the binding has to be undone before the
    // flag goes out of scope; the Unbind call further down does that.
    DetailsOptions::Bind(DetailsOptions{&open});
    ProgramUserInterface ui;
    // The scoped object installs the interface while it lives. It is declared after the interface,
    // so it is destroyed first and does not outlast what it points to.
    ScopedUserInterface installed(&ui);
    const int before = doc.GetCustomers().size();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CCustomerDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    // The same number is scanned three times. The first two attempts make no customer, so the
    // number stays unknown and the dialog comes up again each time.
    scan(QStringLiteral("NEW00001"));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CCustomerDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("Email"))->setText(QStringLiteral("a@b.c"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    scan(QStringLiteral("NEW00001"));
    // One count covers both attempts, the cancelled dialog and the one confirmed with just an
    // e-mail.
    EXPECT_EQ(doc.GetCustomers().size(), before);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CCustomerDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("Lastname"))->setText(QStringLiteral("Gray"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    scan(QStringLiteral("NEW00001"));
    EXPECT_EQ(doc.GetCustomers().size(), before + 1);
    EXPECT_EQ(doc.GetCustomer(view->CurrentCustomer()).Lastname, QStringLiteral("Gray"));
    EXPECT_EQ(view->CustomerBox()->DetailsLine(), QStringLiteral("Gray"));
    DetailsOptions::Unbind();

    // Clear empties the box; Edit and Clear then have nothing to act on.
    QAction action(nullptr);
    ASSERT_TRUE(view->OnUpdateCommand(DetailsCmd::ClearCustomer, &action));
    EXPECT_TRUE(action.isEnabled());
    ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::ClearCustomer));
    EXPECT_TRUE(view->CurrentCustomer().IsEmpty());
    EXPECT_TRUE(view->CustomerBox()->OrderNumber().isEmpty());
    // The action was left enabled by the query for ClearCustomer, so the view has to disable it
    // itself now that there is no customer to edit.
    ASSERT_TRUE(view->OnUpdateCommand(DetailsCmd::EditCustomer, &action));
    EXPECT_FALSE(action.isEnabled());
}

// A job file opened read-only still takes the page's commands; only saving the changes is refused.
TEST_F(DetailsPagesTest, AReadOnlyJobTakesTheCommandsOverManyObjects)
{
    ASSERT_TRUE(doc.SaveDocument());
    doc.CloseDocument();
    // The file stays writable for its owner, so the read-only state comes from the open mode alone
    // and not from the file system.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(doc.OpenDocument(path, OpenReadOnly));
    ASSERT_TRUE(doc.IsReadOnly());
    view->ShowAll();
    // The order is entered after the job was opened read-only, which shows that the document
    // itself takes changes in memory. The order commands below need it to act on.
    ASSERT_FALSE(doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, ann), QStringLiteral("B"), CObjectID(), CObjectID()).IsEmpty());
    Select(itemsPage, {ann});
    // The loop only asks for the state of these commands and runs none of them, so deleting ones
    // can be listed without changing the job.
    const struct {
        UINT command;
        const char* what;
    } commands[] = {
        {DetailsCmd::MarkPaid, "mark paid"},      {DetailsCmd::MarkUnpaid, "mark unpaid"},
        {DetailsCmd::RemoveOrder, "remove order"}, {DetailsCmd::Duplicate, "duplicate"},
        {DetailsCmd::DeleteWithImages, "delete with images"}, {DetailsCmd::AssumePaid, "assume paid"},
        {DetailsCmd::AssumeUnpaid, "assume unpaid"},
    };
    for (const auto& c : commands) {
        // A new QAction starts enabled, so the check fails if the page either does not know the
        // command or turns it off.
        QAction action(nullptr);
        EXPECT_TRUE(itemsPage->OnUpdateCommand(c.command, &action) && action.isEnabled()) << c.what;
    }
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::MarkPaid));
    EXPECT_TRUE(doc.HasPreOrderPaid(CTypedObjectID(OT_SUBJECT, ann), CObjectID()));
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::AssumePaid));
    EXPECT_TRUE(doc.IsPrePaid());
    const int subjects = Listed(itemsPage).size();
    // The selection is made again so that Duplicate works on exactly one subject and the count has
    // to grow by one.
    Select(itemsPage, {ann});
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::Duplicate));
    EXPECT_EQ(Listed(itemsPage).size(), subjects + 1);
}

} // namespace
