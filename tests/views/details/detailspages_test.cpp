// The details data pages on a real job file: the columns dialog, double entry, a too small view
// and the document operation Delete reaches on each page.
#include "tests/views/details/detailspagesfixture.h"

namespace {

// Works from the dialog alone to the whole program: first the buttons and moves on unshown
// dialogs, then the same dialog opened by a page's command, and last the shared layout that OK
// leaves behind for all three pages.
TEST_F(DetailsPagesTest, TheColumnsDialogMovesBlocksAndItsLayoutReachesEveryPage)
{
    {
        DetailsDataColumnsDlg dialog;
        QListWidget* list = dialog.List();
        // The row numbers below hang on this count: item(21) is the last of 22 rows, and the moves
        // must neither lose nor add one. A new column changes all of these numbers together.
        ASSERT_EQ(list->count(), 22);
        EXPECT_FALSE(dialog.UpButton()->isEnabled());
        EXPECT_FALSE(dialog.DownButton()->isEnabled());
        list->item(0)->setSelected(true);
        EXPECT_FALSE(dialog.UpButton()->isEnabled()) << "the first row cannot go up";
        EXPECT_TRUE(dialog.DownButton()->isEnabled());
        list->clearSelection();
        list->item(21)->setSelected(true);
        EXPECT_FALSE(dialog.DownButton()->isEnabled()) << "the last row cannot go down";
        // Rows 3 and 6 are selected with a gap between them, and a move gathers them into one
        // block one step beyond the leading row. Up: 3 goes to 2 and 6 closes up behind it at 3.
        // Down: 6 goes to 7 and 3 closes up before it at 6. The selection has to travel along, so
        // that a further click moves the same rows.
        struct Move {
            const char* name;
            bool up;
            int first, second;
        } moves[] = {{"up", true, 2, 3}, {"down", false, 6, 7}};
        for (const Move& m : moves) {
            SCOPED_TRACE(m.name);
            // A new dialog for each move, so the order and selection left by the first do not
            // shift the row numbers of the second.
            DetailsDataColumnsDlg fresh;
            QListWidget* rows = fresh.List();
            // The item type holds the column id, so it identifies a row wherever it lands.
            const int a = rows->item(3)->type(), b = rows->item(6)->type();
            rows->item(3)->setSelected(true);
            rows->item(6)->setSelected(true);
            m.up ? fresh.moveUp() : fresh.moveDown();
            EXPECT_EQ(rows->item(m.first)->type(), a);
            EXPECT_EQ(rows->item(m.second)->type(), b);
            EXPECT_TRUE(rows->item(m.first)->isSelected() && rows->item(m.second)->isSelected());
            EXPECT_EQ(rows->count(), 22);
        }
    }
    // Every page must have the key column at the start, or finding -1 after the dialog would prove
    // nothing.
    view->ShowAll();
    for (CDetailsDataPage* page : {static_cast<CDetailsDataPage*>(itemsPage), static_cast<CDetailsDataPage*>(familiesPage),
                                   static_cast<CDetailsDataPage*>(foldersPage)})
        ASSERT_GE(page->ColumnOf(QStringLiteral("\tkey")), 0);
    // Key unticked through the dialog the command opens: no page keeps the column.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<DetailsDataColumnsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QListWidget* list = dialog->List();
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->type() == CDetailsDataPage::ColKey)
                list->item(row)->setCheckState(Qt::Unchecked);
        // Clicking OK closes the dialog and lets the waiting OnCmdMsg below go on.
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::Columns));
    for (CDetailsDataPage* page : {static_cast<CDetailsDataPage*>(itemsPage), static_cast<CDetailsDataPage*>(familiesPage),
                                   static_cast<CDetailsDataPage*>(foldersPage)}) {
        EXPECT_EQ(page->ColumnOf(QStringLiteral("\tkey")), -1);
        // Each page is asked for an object of its own kind, which shows that its grid was filled
        // again after the columns changed.
        EXPECT_GE(page->FindRow(page == itemsPage ? ann : page == familiesPage ? fam : room), 0) << "the rows are back";
    }
    // Starts as true so that a layout with no entry at all for the key column fails too, not just
    // one where it is still ticked.
    bool keyShown = true;
    for (const auto& entry : GetDetailsColumnLayout())
        if (entry.first == CDetailsDataPage::ColKey)
            keyShown = entry.second;
    EXPECT_FALSE(keyShown);
}

// The steps build on each other: the four cases leave some values typed again and one not, and the
// switching off and on at the end checks that exactly this state was remembered.
TEST_F(DetailsPagesTest, DoubleEntryChecksTypedDetailsAgainstTheStoredOnes)
{
    view->ShowAll();
    // A detail's column is found by the detail's id, the same "L" that reads the stored value
    // further down, while the key column goes by a name with a leading tab.
    const int last = itemsPage->ColumnOf(QStringLiteral("L"));
    const int key = itemsPage->ColumnOf(QStringLiteral("\tkey"));
    ASSERT_GE(last, 0);
    ASSERT_GE(key, 0);
    CGridCtrl* grid = itemsPage->Grid();
    // Looks the row up anew on each call, so the checks do not depend on rows staying in place
    // after an edit.
    const auto shown = [&](const CObjectID& s) { return grid->GetItemText(itemsPage->FindRow(s), last); };
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::DoubleEntry));
    ASSERT_TRUE(itemsPage->IsDoubleEntry());
    EXPECT_TRUE(shown(ann).isEmpty()) << "not typed again yet";
    EXPECT_EQ(grid->GetItemText(itemsPage->FindRow(ann), key), QStringLiteral("S1")) << "the key stays";
    EXPECT_EQ(grid->GetRowCount(NewEntry::Included), grid->GetRowCount()) << "no new-entry row";
    EXPECT_FALSE(grid->GetHeaderSort());

    // One typed value and its outcome. A question comes only when the typed text differs from the
    // stored one. Bob typed as Bobby and answered No keeps Bob, yet counts as entered again and
    // shows. Cy typed as Cyrus and answered Yes stores Cyrus. Dee typed as Dora and cancelled
    // stays stored as Dee, with an empty cell that still waits for its entry.
    struct Case {
        const char* name;
        CObjectID subject;
        const char* before;
        const char* typed;
        int answer;
        bool asked;
        const char* stored;
        const char* cell;
        bool reentered;
    } cases[] = {
        {"same text", ann, "Ann", "Ann", IDYES, false, "Ann", "Ann", true},
        {"kept", bob, "Bob", "Bobby", IDNO, true, "Bob", "Bob", true},
        {"replaced", cy, "Cy", "Cyrus", IDYES, true, "Cyrus", "Cyrus", true},
        {"cancelled", dee, "Dee", "Dora", IDCANCEL, true, "Dee", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        // Stands in for the user at the message box and records the question. In the "same text"
        // case the answer goes unused, since nothing may be asked.
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT flags) {
            asked << text;
            // The low four bits of the flags hold the button set; icon and default button lie
            // above them and are masked off.
            EXPECT_EQ(flags & 0xF, UINT(MB_YESNOCANCEL));
            return c.answer;
        });
        Type(itemsPage, itemsPage->FindRow(c.subject), last, QString::fromLatin1(c.typed));
        EXPECT_EQ(asked.size(), c.asked ? 1 : 0);
        // The count check above does not stop the test, so the empty list is ruled out here before
        // first() is called.
        if (c.asked && !asked.isEmpty()) {
            EXPECT_EQ(asked.first(), QStringLiteral("Previous value was '%1'. Replace with '%2'?")
                                         .arg(QString::fromLatin1(c.before), QString::fromLatin1(c.typed)));
        }
        EXPECT_EQ(VariantToTextOf(doc.GetSubjectDetail(c.subject, CObjectID("L"))), QString::fromLatin1(c.stored));
        EXPECT_EQ(shown(c.subject), QString::fromLatin1(c.cell));
        EXPECT_EQ(itemsPage->IsReentered(c.subject, CObjectID("L")), c.reentered);
    }
    // The same command switches the mode off again, which brings back the hidden values and the
    // new-entry row.
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::DoubleEntry));
    EXPECT_EQ(shown(dee), QStringLiteral("Dee")) << "off: every value shows";
    EXPECT_GT(grid->GetRowCount(NewEntry::Included), grid->GetRowCount());
    // Back on, the marks from the first round still hold: bob was settled with No and shows, dee
    // was cancelled and is blank again.
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::DoubleEntry));
    EXPECT_EQ(shown(bob), QStringLiteral("Bob")) << "typed before, shown again";
    EXPECT_TRUE(shown(dee).isEmpty());
}

} // namespace

TEST_F(DetailsPagesTest, ATooSmallViewShowsOnlyTheHintToEnlargeIt)
{
    const QSize least = view->MinimumContentSize();
    ASSERT_GT(least.width(), 0);
    ASSERT_GT(least.height(), 0);
    // Choosing the second tab makes the return to full size meaningful: the families page must
    // come back, not simply the first one.
    view->Tabs()->setCurrentIndex(1);
    view->resize(least.width() + 200, least.height() * 2);
    view->show();
    // Lets the pending show and resize events arrive before visibility is checked; the same is
    // done after each later resize.
    QApplication::processEvents();
    EXPECT_FALSE(view->IsTooSmall());
    EXPECT_TRUE(familiesPage->isVisible());
    // Each case falls one pixel short in one direction and is roomy in the other, so each limit is
    // tested by itself.
    struct {
        const char* name;
        QSize size;
    } cases[] = {
        {"narrower than the controls", QSize(least.width() - 1, least.height() * 2)},
        {"lower than three quarters of them", QSize(least.width() + 200, least.height() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->resize(c.size);
        QApplication::processEvents();
        EXPECT_TRUE(view->IsTooSmall());
        EXPECT_FALSE(view->SearchEdit()->isVisible());
        EXPECT_FALSE(view->Tabs()->isVisible());
        for (auto* page : view->Pages())
            EXPECT_FALSE(page->isVisible());
        const QImage shown = view->grab().toImage();
        // An empty picture of the same size and format in the window colour. As images compare by
        // content, a single drawn pixel tells the two apart.
        const QImage blank = [&] {
            QImage i(shown.size(), shown.format());
            i.fill(view->palette().color(QPalette::Window));
            return i;
        }();
        EXPECT_NE(shown, blank) << "the hint is drawn";
        // Going back to the large size checks the recovery and also gives the next case a view
        // that is not yet too small.
        view->resize(least.width() + 200, least.height() * 2);
        QApplication::processEvents();
        EXPECT_FALSE(view->IsTooSmall());
        EXPECT_TRUE(familiesPage->isVisible()) << "the current tab's page comes back";
        EXPECT_FALSE(itemsPage->isVisible());
        EXPECT_TRUE(view->SearchEdit()->isVisible());
    }
    // The picture only proves that something was drawn; the wording is checked here from the
    // string table.
    EXPECT_EQ(LoadString(1280), QStringLiteral("Enlarge to view contents."));
    view->hide();
}

namespace {

// The storage operations a delete reached, told apart by the one change event each fires first.
struct OperationLog : EventSink {
    // The first cast that fits wins and ends the chain, so an event class derived from one of
    // these must be tested before its base. Events of other kinds add nothing to the log.
    void OnEvent(EventSource*, Event* event) override
    {
        const auto pair = [&](const char* op, const PairEvent* e) {
            calls << QStringLiteral("%1 %2 %3").arg(QLatin1String(op), e->GetFirst().Text(), e->GetSecond().Text());
        };
        const auto one = [&](const char* op, const ObjectEvent* e) {
            calls << QStringLiteral("%1 %2").arg(QLatin1String(op), e->GetID().Text());
        };
        if (auto* removed = dynamic_cast<RemoveItemEvent*>(event)) {
            one("DeleteSubject", removed);
            return;
        }
        if (auto* left = dynamic_cast<ItemRemoveFolderEvent*>(event)) {
            pair("RemoveSubjectFromFolder", left);
            return;
        }
        if (auto* unrelated = dynamic_cast<ItemRemoveRelationshipEvent*>(event)) {
            pair("RemoveSubjectRelationship", unrelated);
            return;
        }
        if (auto* members = dynamic_cast<FamilyItemsEvent*>(event)) {
            one("FamilyMembers", members);
            return;
        }
        if (auto* family = dynamic_cast<RemoveFamilyEvent*>(event)) {
            one("DeleteFamily", family);
            return;
        }
        if (auto* out = dynamic_cast<FamilyRemoveFolderEvent*>(event)) {
            pair("RemoveFamilyFromFolder", out);
            return;
        }
        if (auto* folder = dynamic_cast<RemoveFolderEvent*>(event)) {
            one("DeleteFolder", folder);
            return;
        }
        if (auto* moved = dynamic_cast<MoveFolderEvent*>(event))
            calls << QStringLiteral("MoveFolder %1").arg(moved->GetID().Text());
    }
    // Kept in the order of firing and compared as a whole, so a missing, extra or swapped
    // operation fails the case.
    QStringList calls;
};

} // namespace

TEST_F(DetailsPagesTest, DeleteOnEachPageAndListModeReachesExactlyItsDocumentOperation)
{
    // What to show, which page to delete on, and the log lines expected in order. An empty list
    // means that none of the logged events may fire. Deleting school, which holds room, expects
    // room to be moved out first and school deleted after that.
    struct Case {
        const char* name;
        std::function<void()> show;
        int page; // 0 subjects, 1 families, 2 folders
        CObjectID object;
        QStringList expected;
    };
    // Made anew for each fresh job, whose ids differ.
    const auto cases = [this] {
        const auto T = [](const CObjectID& id) { return id.Text(); };
        return std::vector<Case>{
            {"subjects, all", [this] { view->ShowAll(); }, 0, dee, {"DeleteSubject " + T(dee)}},
            {"subjects, without folder", [this] { view->ShowWithoutFolder(); }, 0, dee, {"DeleteSubject " + T(dee)}},
            {"subjects, in a folder", [this] { view->ShowFolder(room); }, 0, bob,
             {"RemoveSubjectFromFolder " + T(bob) + " " + T(room), "RemoveSubjectRelationship " + T(bob) + " " + T(room)}},
            {"subjects, one family", [this] { view->ShowSingle(fam); }, 0, ann, {"FamilyMembers " + T(fam)}},
            {"families, all", [this] { view->ShowAll(); }, 1, loose, {"DeleteFamily " + T(loose)}},
            {"families, without folder", [this] { view->ShowWithoutFolder(); }, 1, loose, {"DeleteFamily " + T(loose)}},
            {"families, in a folder", [this] { view->ShowFolder(room); }, 1, fam, {"RemoveFamilyFromFolder " + T(fam) + " " + T(room)}},
            {"families, one family", [this] { view->ShowSingle(fam); }, 1, fam, {}},
            {"folders, all", [this] { view->ShowAll(); }, 2, office, {"DeleteFolder " + T(office)}},
            {"folders, without folder", [this] { view->ShowWithoutFolder(); }, 2, school,
             {"MoveFolder " + T(room), "DeleteFolder " + T(school)}},
            // The folders page keeps its list when a family is chosen, so it has no one-family mode.
            {"folders, in a folder", [this] { view->ShowFolder(school); }, 2, room, {}},
        };
    };
    // Only the number of cases is taken here; the ids in this first list are not used.
    const std::size_t count = cases().size();
    for (std::size_t i = 0; i < count; ++i) {
        // A delete changes the job, so each later case gets a new one. The test framework has
        // already called SetUp for the first pass and calls TearDown after the last, which is why
        // the pair is skipped at i = 0.
        if (i > 0) {
            TearDown();
            SetUp();
        }
        // Must come after SetUp, because the list copies the object ids from the fixture at the
        // moment it is built.
        const Case c = cases()[i];
        SCOPED_TRACE(c.name);
        c.show();
        auto* page = static_cast<CDetailsDataPage*>(view->Pages()[std::size_t(c.page)]);
        // The object has to be listed before the delete, or its absence afterwards would mean
        // nothing.
        ASSERT_GE(page->FindRow(c.object), 1);
        Select(page, {c.object});
        OperationLog log;
        // Listening starts only after the view is filled and the row selected, so the log holds
        // nothing but what Delete causes.
        doc.Advise(&log);
        {
            MessageLog yes({IDYES});
            page->Delete();
        }
        // The log lives only for this pass, so it must be taken off the document before it goes
        // out of scope.
        doc.Unadvise(&log);
        EXPECT_EQ(log.calls, c.expected);
        EXPECT_EQ(page->FindRow(c.object), -1) << "the row leaves the grid in every mode";
    }
}

namespace {

// A name with a tab in it (as a lab's office file brings it) reads in the Details table as the
// same name with a blank, on the subjects' and the families' page: drawn as a tab stop it was cut
// to "Lee..." in a column wide enough for it.
TEST_F(DetailsPagesTest, ANameWithATabReadsAsWithABlank)
{
    // Two subjects and two families, each pair differing only in tab against blank, so their name
    // cells can be compared directly.
    const CObjectID tabbed = doc.CreateSubject(room, QString(), Last("Lee\tAnn-Marie"), QStringLiteral("S5"));
    const CObjectID blank = doc.CreateSubject(room, QString(), Last("Lee Ann-Marie"), QStringLiteral("S6"));
    const CObjectID tabbedFamily = doc.CreateFamily(CObjectID(), room, QStringLiteral("Lee\tParker"), CDetailsValues(), QString());
    const CObjectID blankFamily = doc.CreateFamily(CObjectID(), room, QStringLiteral("Lee Parker"), CDetailsValues(), QString());
    view->resize(900, 500);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    const struct {
        const char* name;
        int tab;
        CDetailsDataPage* page;
        QString column;
        CObjectID tabbed, blank;
    } cases[] = {
        {"subjects", 0, itemsPage, QStringLiteral("L"), tabbed, blank},
        {"families", 1, familiesPage, QStringLiteral("\tname"), tabbedFamily, blankFamily},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->ShowAll();
        view->Tabs()->setCurrentIndex(c.tab);
        QApplication::processEvents();
        CGridCtrl* grid = c.page->Grid();
        const int col = c.page->ColumnOf(c.column);
        const int withTab = c.page->FindRow(c.tabbed), withBlank = c.page->FindRow(c.blank);
        ASSERT_GE(col, 0);
        ASSERT_GE(withTab, 0);
        ASSERT_GE(withBlank, 0);
        // The tab stays in the cell's text; only the drawing may turn it into a blank.
        EXPECT_TRUE(grid->GetItemText(withTab, col).contains(QLatin1Char('\t'))) << "the name itself is kept";
        // Just wide enough for the name with a blank.
        grid->SetColumnWidth(col, grid->GetCellExtent(withBlank, col).width() + 2);
        // Both rows are scrolled into view before the grab, and nothing scrolls between the grab
        // and reading the cell rectangles, so the rectangles fit the picture.
        grid->EnsureVisible(withTab, col);
        grid->EnsureVisible(withBlank, col);
        const QImage image = grid->viewport()->grab().toImage();
        QRect a, b;
        ASSERT_TRUE(grid->GetCellRect(withTab, col, &a));
        ASSERT_TRUE(grid->GetCellRect(withBlank, col, &b));
        // Compares the two cells pixel by pixel, so a name cut short in one of them fails, as
        // would any other difference in how the two rows are painted.
        EXPECT_EQ(image.copy(a), image.copy(b));
    }
}

} // namespace
