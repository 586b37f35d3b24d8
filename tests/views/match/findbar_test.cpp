// The search fields and pick lists of the find bars, the Find & Match bar's matching through its
// fields (with the events it raises and the table surviving save and reopen), and the search
// index's order.
#include "tests/views/match/matchjob.h"

#include "core/programevents.h"
#include "document/objectselectevents.h"
#include "document/matchevents.h"
#include "views/controls/menulist.h"
#include "views/match/collectcolumntexts.h"
#include "views/match/imagefinddlg.h"
#include "views/match/matchcommandids.h"
#include "views/match/matchviewevents.h"
#include "views/match/objectpicklist.h"
#include "views/match/objectsearchindex.h"

#include <QAction>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

using namespace matchtest;

namespace {

// Looks a control up by its number. The cast gives null both when the bar has no such control and
// when the control is not a line edit, so tests assert the pointer before typing where a missing
// field is possible.
QLineEdit* Field(CObjectFindBar& bar, int id) { return qobject_cast<QLineEdit*>(bar.Control(id)); }

} // namespace

// The ids are single letters, so the order of a whole result reads as a short list.
TEST(ObjectSearchIndex, OrderAndPrefixes)
{
    CObjectSearchIndex index;
    // The keys go in unsorted, with "c" and "d" sharing one key, so the expected order has to come
    // from the index and not from the order of insertion alone.
    const char* keys[][2] = {{"9", "a"}, {"10", "b"}, {"SMITH JOHN ", "c"}, {"SMITH JOHN ", "d"}, {"SMYTHE ANN B", "e"},
                             {"ASMUS EVA ", "f"}, {"", "g"}};
    for (const auto& k : keys)
        index.Insert(QString::fromLatin1(k[0]), CObjectID(k[1]));
    // Code-unit order: "10" before "9"; equal keys in insertion order; the empty key left out.
    QStringList order;
    for (const auto& entry : index.GetEntries())
        order << entry.second.Text();
    EXPECT_EQ(order, QStringList({"b", "a", "f", "c", "d", "e"}));
    struct Case {
        const char* typed;
        QStringList ids;
    };
    // The typed text is matched as the start of a key, not as a number: "1" finds the key "10".
    // "SMITH JOHN " is the complete key of "c" and "d"; a second blank makes the text longer than
    // the key, so nothing is left to find.
    const Case cases[] = {
        {"SM", {"c", "d", "e"}}, {"SMITH JOHN ", {"c", "d"}}, {"SMITH JOHN  ", {}}, {"1", {"b"}}, {"9", {"a"}}, {"S", {"c", "d", "e"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        QStringList found;
        for (const CObjectID& id : index.Find(QString::fromLatin1(k.typed)))
            found << id.Text();
        EXPECT_EQ(found, k.ids);
    }
}

// Covers the two steps behind a name typed with commas: CommasAsBlanks turns the text into the
// form the keys have, and FindEither searches for two texts at once, so a comma that belongs to
// the name itself still counts.
TEST(ObjectSearchIndex, CommasTypedAsTheListShowsThemFindTheNameKey)
{
    struct Spaced {
        const char* typed;
        const char* spaced;
    };
    // A comma, together with the blanks and commas next to it, becomes one blank: "A, , B" gives
    // "A B". A comma at the end also leaves its blank, so "SMITH," becomes "SMITH " and no longer
    // fits a longer name such as SMITHERS.
    const Spaced spaced[] = {{"SMITH, JOHN", "SMITH JOHN"}, {"SMITH,JOHN", "SMITH JOHN"}, {"SMITH ,  JOHN ", "SMITH JOHN "},
                             {"SMITH,", "SMITH "},          {"SMITH", "SMITH"},           {",", " "},
                             {"A, , B", "A B"}};
    for (const Spaced& k : spaced) {
        SCOPED_TRACE(k.typed);
        EXPECT_EQ(CObjectSearchIndex::CommasAsBlanks(QString::fromLatin1(k.typed)), QString::fromLatin1(k.spaced));
    }
    CObjectSearchIndex index;
    const char* keys[][2] = {{"SMITH JOHN ", "a"}, {"SMITH, JR. TOM ", "b"}, {"SMITHERS ANN ", "c"}, {"SMITH ANN ", "d"}};
    for (const auto& k : keys)
        index.Insert(QString::fromLatin1(k[0]), CObjectID(k[1]));
    // A blank sorts before a comma and a comma before a letter, so the keys stand as d, a, b, c.
    // "SMITH, " finds only b and "SMITH " finds d and a; joined in key order that is d, a, b.
    // "SMITH" covers all four, including what "SMITH " finds, and each id must still come once.
    struct Case {
        const char* typed;
        const char* other;
        QStringList ids;
    };
    // Ranges apart come in key order whichever text is given first; nested ones once.
    const Case cases[] = {{"SMITH, ", "SMITH ", {"d", "a", "b"}}, {"SMITH ", "SMITH, ", {"d", "a", "b"}},
                          {"SMITH", "SMITH ", {"d", "a", "b", "c"}}, {"SMITH ", "SMITH", {"d", "a", "b", "c"}},
                          {"SMITH, J", "SMITH J", {"a", "b"}}, {"X,", "X ", {}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        QStringList found;
        for (const CObjectID& id : index.FindEither(QString::fromLatin1(k.typed), QString::fromLatin1(k.other)))
            found << id.Text();
        EXPECT_EQ(found, k.ids);
    }
}

// Follows typed text from the field through the search to the pick list, including the delay
// before the list appears.
TEST(FindAndMatchBar, TypingListsCandidatesInKeyOrder)
{
    MatchJob job(3);
    QLineEdit* find = Field(*job.bar, 3035);
    ASSERT_TRUE(find && find->isEnabled());
    // The typed text is in small letters while the search still finds the names. "smith john "
    // reaches the end of Smith's key, and one more blank goes past it, which gives 0.
    struct Case {
        const char* typed;
        int count;
    };
    // Smith has no middle name: his key ends in one blank.
    const Case cases[] = {{"sm", 2}, {"smith john ", 1}, {"smith john  ", 0}, {"asm", 1}, {"x", 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        Type(find, QString::fromLatin1(k.typed));
        const CObjectPickList* list = job.bar->State(CObjectFindBar::Subject).pickList;
        ASSERT_TRUE(list);
        EXPECT_EQ(list->ids.size(), k.count);
        // One candidate is selected at once, several wait for the arrows.
        EXPECT_EQ(list->GetCurSel(), k.count == 1 ? 0 : -1);
    }
    // Two candidates are typed again because the last case above left the list empty, and the
    // checks of order and timer need entries.
    Type(find, QStringLiteral("sm"));
    const CObjectPickList* list = job.bar->State(CObjectFindBar::Subject).pickList;
    EXPECT_EQ(list->ids, (CObjectIDList{job.smith, job.smythe}));
    // The shown texts are the document's own subject captions, in the same order as the ids.
    EXPECT_EQ(Items(list), QStringList({job.doc.GetSubjectCaption(job.smith, QString()), job.doc.GetSubjectCaption(job.smythe, QString())}));
    // The list shows once typing pauses.
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(list->showTimer.isActive());
    // Only this wait runs the event loop, which the timer needs to fire. The two checks before it
    // must therefore come straight after typing.
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 2000);
    // Clearing the field hides and empties the list.
    find->clear();
    // clear() changes the text from code, for which Qt sends no textEdited signal. Typing one
    // letter and deleting it empties the field the way a user does.
    QTest::keyClick(find, Qt::Key_A);
    QTest::keyClick(find, Qt::Key_Backspace);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(list->GetCount(), 0);
}

// Enter must work on the candidates already in the list, before the timer has shown it.
TEST(FindAndMatchBar, EnterWithin250msTakesThePick)
{
    MatchJob job(3);
    // Two rows go to Smythe so that the search finds two images and Next and Previous have
    // somewhere to go.
    job.doc.MatchImagesToSubject(job.Row(2), job.smythe);
    job.doc.MatchImagesToSubject(job.Row(3), job.smythe);
    QLineEdit* find = Field(*job.bar, 3035);
    Type(find, QStringLiteral("smy"));
    QTest::keyClick(find, Qt::Key_Return);
    const CObjectPickList* list = job.bar->State(CObjectFindBar::Subject).pickList;
    EXPECT_FALSE(list->isVisible());
    // A timer still running here would open the list after the search was finished.
    EXPECT_FALSE(list->showTimer.isActive());
    EXPECT_EQ(job.bar->FoundImages(), (CObjectIDList{job.Row(2), job.Row(3)}));
    EXPECT_EQ(job.bar->FoundIndex(), 0);
    EXPECT_EQ(job.view->GetCurrentKey(), job.Row(2));
    // The text stays selected, so the next name typed replaces it.
    EXPECT_EQ(find->selectedText(), QStringLiteral("smy"));
    // Next reaches the last, and then is disabled; Previous is disabled on the first.
    QAction next, previous;
    job.bar->OnCommand(MatchCmd::FindNext);
    EXPECT_EQ(job.view->GetCurrentKey(), job.Row(3));
    // A new QAction is enabled, so a disabled one here shows that the bar itself switched it off.
    job.bar->OnUpdateCommand(MatchCmd::FindNext, &next);
    EXPECT_FALSE(next.isEnabled());
    job.bar->OnCommand(MatchCmd::FindPrevious);
    job.bar->OnUpdateCommand(MatchCmd::FindPrevious, &previous);
    EXPECT_FALSE(previous.isEnabled());
    // Several candidates and no arrow: Enter beeps and keeps what was found.
    const int beeps = job.bar->BeepCount();
    Type(find, QStringLiteral("sm"));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(job.bar->BeepCount(), beeps + 1);
    // The two images are still those found for "smy"; the refused Enter did not clear them.
    EXPECT_EQ(job.bar->FoundImages().size(), 2);
}

TEST(FindAndMatchBar, EscapeKeepsTheSelection)
{
    MatchJob job(3);
    job.doc.MatchImagesToSubject(job.Row(1), job.smith);
    QLineEdit* find = Field(*job.bar, 3035);
    Type(find, QStringLiteral("sm"));
    CObjectPickList* list = job.bar->State(CObjectFindBar::Subject).pickList;
    // Nothing is selected while there are two candidates. The first Down selects entry 0, and Up
    // on entry 0 stays there instead of leaving the list.
    QTest::keyClick(find, Qt::Key_Down);
    EXPECT_EQ(list->GetCurSel(), 0);
    QTest::keyClick(find, Qt::Key_Up);
    EXPECT_EQ(list->GetCurSel(), 0);
    QTest::keyClick(find, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(list->showTimer.isActive());
    // Escape only hides the list. Its entries and selection remain, so the Enter below still takes
    // Smith and finds row 1.
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetCurSel(), 0);
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(job.bar->FoundImages(), CObjectIDList{job.Row(1)});
}

TEST(FindAndMatchBar, MatchingChangesTheTableAndSurvivesReopening)
{
    MatchJob job(3);
    EventLog log;
    job.doc.Advise(&log);
    // The match fields act on the view's current row, so each match below is preceded by a
    // selection.
    job.view->SelectKey(job.Row(2));
    QLineEdit* match = Field(*job.bar, 3037);
    ASSERT_TRUE(match && match->isEnabled());
    Type(match, QStringLiteral("smythe"));
    QTest::keyClick(match, Qt::Key_Return);
    EXPECT_EQ(job.doc.GetMatchSubject(job.Row(2)), job.smythe);
    // The number of change events for one match is left open, while the subject selection must be
    // raised exactly once.
    EXPECT_GE(log.Count<MatchChangedEvent>(), 1);
    EXPECT_EQ(log.Count<ItemSelectEvent>(), 1);
    EXPECT_EQ(match->selectedText(), QStringLiteral("smythe"));

    // A folder match raises no subject selection.
    job.view->SelectKey(job.Row(3));
    Type(Field(*job.bar, 3036), QStringLiteral("room"));
    QTest::keyClick(Field(*job.bar, 3036), Qt::Key_Return);
    EXPECT_EQ(job.doc.GetMatchFolder(job.Row(3)), job.folder);
    EXPECT_EQ(log.Count<ItemSelectEvent>(), 1);

    // Miscellaneous through the prompt; cancelling changes nothing.
    job.view->SelectKey(job.Row(1));
    // The prompt is replaced so that no dialog waits for a user. Returning false stands for
    // Cancel; the second prompt fills the text and returns true for OK.
    job.bar->SetTextPrompt([](QWidget*, QString&) { return false; });
    job.bar->OnCommand(MatchCmd::MatchMiscellaneous);
    EXPECT_FALSE(job.doc.IsMatched(job.Row(1)));
    job.bar->SetTextPrompt([](QWidget*, QString& text) {
        text = QStringLiteral("Staff");
        return true;
    });
    job.bar->OnCommand(MatchCmd::MatchMiscellaneous);
    EXPECT_EQ(job.doc.GetMatchMiscellaneous(job.Row(1)), QStringLiteral("Staff"));
    // The log is declared after the job and so is destroyed first. It has to leave the document's
    // sinks before that, because the job's destructor still closes the document.
    job.doc.Unadvise(&log);

    // Row() reads the table of the open document, so the keys are kept before closing. The bar and
    // the view go before CloseDocument, the same order as in the job's destructor.
    const CObjectID two = job.Row(2), three = job.Row(3), one = job.Row(1);
    ASSERT_TRUE(job.doc.SaveDocument());
    job.bar.reset();
    job.view.reset();
    job.doc.CloseDocument();
    ASSERT_TRUE(job.doc.OpenDocument(job.path, 0));
    EXPECT_EQ(job.doc.GetMatchSubject(two), job.smythe);
    EXPECT_EQ(job.doc.GetMatchFolder(three), job.folder);
    EXPECT_EQ(job.doc.GetMatchMiscellaneous(one), QStringLiteral("Staff"));
}

TEST(FindAndMatchBar, LockedTableDisablesTheMatchFields)
{
    MatchJob job(2);
    QAction misc;
    job.doc.SetMatchTableLocked(true);
    // The fields are checked straight after the lock changes, with no refresh asked for by the
    // test; unlocking must enable them again in the same way.
    for (int id : {3036, 3037, 3419})
        EXPECT_FALSE(Field(*job.bar, id)->isEnabled());
    job.bar->OnUpdateCommand(MatchCmd::MatchMiscellaneous, &misc);
    EXPECT_FALSE(misc.isEnabled());
    job.doc.SetMatchTableLocked(false);
    for (int id : {3036, 3037, 3419})
        EXPECT_TRUE(Field(*job.bar, id)->isEnabled());
}

// The same code is fired twice on the same row and only the bar's active state differs. The first
// event must stay unhandled, so that other receivers can tell nobody took it.
TEST(FindAndMatchBar, ScansMatchOnlyWhileActive)
{
    MatchJob job(2);
    job.doc.SetSubjectKey(job.smith, QStringLiteral("K-SMITH"));
    job.view->SelectKey(job.Row(1));
    BCKeyEvent inactive(QStringLiteral("K-SMITH"));
    job.bar->SetActive(false);
    job.doc.FireEvent(&inactive);
    EXPECT_FALSE(inactive.handled);
    EXPECT_FALSE(job.doc.IsMatched(job.Row(1)));
    job.bar->SetActive(true);
    BCKeyEvent active(QStringLiteral("K-SMITH"));
    job.doc.FireEvent(&active);
    EXPECT_TRUE(active.handled);
    EXPECT_EQ(job.doc.GetMatchSubject(job.Row(1)), job.smith);
}

TEST(FindAndMatchBar, ViaFieldAndFindByNumber)
{
    MatchJob job(3);
    job.doc.SetSubjectDetail(job.asmus, CObjectID("ID"), Variant(QStringLiteral("1001")));
    CObjectFindBar::KindState& subjects = job.bar->State(CObjectFindBar::Subject);
    // The test sets the list from code and then calls OnViaChanged itself. With the value 4 the
    // search goes by the ID detail, so "10" finds Asmus through "1001", and "sm" no longer finds
    // anyone by name.
    subjects.viaList->SetIntValue(4);
    job.bar->OnViaChanged(subjects);
    Type(subjects.findField, QStringLiteral("10"));
    // Only Asmus has a value; the others have none and are not listed.
    EXPECT_EQ(subjects.pickList->ids, CObjectIDList{job.asmus});
    Type(subjects.findField, QStringLiteral("sm"));
    EXPECT_TRUE(subjects.pickList->ids.isEmpty());

    struct Case {
        const char* text;
        int row;
    };
    // Leading blanks are skipped and the digits at the start count, so "2abc" goes to row 2. Text
    // without a number, or a number beyond the three rows, beeps and leaves the current row alone.
    const Case cases[] = {{"2abc", 2}, {" 3", 3}, {"abc", 0}, {"9", 0}};
    QLineEdit* number = Field(*job.bar, 3033);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        job.view->SelectKey(job.Row(1));
        const int beeps = job.bar->BeepCount();
        Type(number, QString::fromLatin1(k.text));
        QTest::keyClick(number, Qt::Key_Return);
        // Row() counts from 1, so a case with row 0 is compared with row 1, which was selected
        // before typing.
        EXPECT_EQ(job.view->GetCurrentKey(), k.row ? job.Row(k.row) : job.Row(1));
        EXPECT_EQ(job.bar->BeepCount(), beeps + (k.row ? 0 : 1));
    }
}

TEST(ImageFindBar, FindsWithoutMatchingAndIgnoresKeyScans)
{
    MatchJob job(3);
    job.doc.MatchImagesToFamily(job.Row(1), job.family);
    CImageFindDlg find{DocumentPtr(&job.doc)};
    find.Create();
    find.SetActive(true);
    find.show();
    EXPECT_EQ(find.Control(3037), nullptr);
    QLineEdit* family = Field(find, 3418);
    Type(family, QStringLiteral("par"));
    QTest::keyClick(family, Qt::Key_Return);
    EXPECT_EQ(find.FoundImages(), CObjectIDList{job.Row(1)});
    // A family renamed through the change event alone is seen by the next search: the bar does
    // not hear the rename itself.
    job.doc.Unadvise(&find);
    // The bar is taken off the document's sinks for the rename, so its search still knows only the
    // old name and "qu" finds nothing. After it is back, the fired event alone has to make "Quinn"
    // findable.
    job.doc.SetFamilyName(job.family, QStringLiteral("Quinn"));
    job.doc.Advise(&find);
    Type(family, QStringLiteral("qu"));
    EXPECT_TRUE(find.State(CObjectFindBar::Family).pickList->ids.isEmpty());
    ChangeFamilyEvent changed(job.family);
    job.doc.FireEvent(&changed);
    Type(family, QStringLiteral("qu"));
    EXPECT_EQ(find.State(CObjectFindBar::Family).pickList->ids, CObjectIDList{job.family});
    BCKeyEvent key(QStringLiteral("anything"));
    // With the match bar inactive, a handled mark on the event could not come from it.
    job.bar->SetActive(false);
    job.doc.FireEvent(&key);
    EXPECT_FALSE(key.handled);
}

// The find bar's result is a match-table row, while the images view selects by image, so the
// selection has to pass from one to the other.
TEST(ImageFindBar, ImagesModeFindSelectsTheFoundImageInTheImagesView)
{
    MatchJob job(3);
    job.doc.MatchImagesToFamily(job.Row(1), job.family);
    // The match view picked another row before the mode changed to Images.
    job.view->SelectKey(job.Row(3));
    ASSERT_EQ(job.view->GetSelectedKey(), job.Row(3));
    // The match view and its bar are made inactive, as after a change of mode, and row 3 stays
    // selected there. The images view must follow the found row 1 and not that older selection.
    job.view->SetActive(false);
    job.bar->SetActive(false);
    CIndividualImagesView images{DocumentPtr(&job.doc)};
    ASSERT_TRUE(images.Create());
    images.resize(800, 640);
    images.show();
    images.SetActive(true);
    CImageFindDlg find{DocumentPtr(&job.doc)};
    find.Create();
    find.SetActive(true);
    find.show();
    QLineEdit* family = Field(find, 3418);
    Type(family, QStringLiteral("par"));
    QTest::keyClick(family, Qt::Key_Return);
    ASSERT_EQ(find.FoundImages(), CObjectIDList{job.Row(1)});
    // The row gives its match number, and that number gives the key of the image the view should
    // select.
    const CObjectID first = job.doc.GetImageAt(ImageTypeIndividual, job.doc.GetMatchNumber(job.Row(1)));
    EXPECT_EQ(images.GetSelectedImageKeys(), CObjectIDList{first});
}

TEST(CollectColumnTexts, Cases)
{
    QStandardItemModel model(1, 4);
    model.setData(model.index(0, 0), QStringLiteral("Ann"), Qt::EditRole);
    model.setData(model.index(0, 1), QString(), Qt::EditRole);
    model.setData(model.index(0, 2), QStringLiteral("  "), Qt::EditRole);
    model.setData(model.index(0, 3), QStringLiteral("edit"), Qt::EditRole);
    model.setData(model.index(0, 3), QStringLiteral("display"), Qt::DisplayRole);
    struct Case {
        const char* name;
        QStringList start;
        QList<int> columns;
        QStringList expected;
    };
    // Texts are added after the start list in the order the columns are given. For {1, 0, 9},
    // column 1 is empty and column 9 does not exist, so only "Ann" from column 0 is added.
    const Case cases[] = {
        {"no columns", {"x"}, {}, {"x"}},
        {"empty cells and columns beyond the model add nothing", {}, {1, 0, 9}, {"Ann"}},
        {"blanks are kept", {}, {2}, {"  "}},
        {"a column twice", {}, {0, 0}, {"Ann", "Ann"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(CollectColumnTexts(k.start, model, 0, k.columns), k.expected);
    }
    // QStandardItemModel keeps one value for both roles; a model of two answers the edit role.
    struct TwoRoles : QStandardItemModel {
        using QStandardItemModel::QStandardItemModel;
        // The index is ignored; only the role decides the text, so the result shows which role was
        // asked for.
        QVariant data(const QModelIndex&, int role) const override
        {
            return role == Qt::EditRole ? QVariant(QStringLiteral("edit")) : QVariant(QStringLiteral("display"));
        }
    } twoRoles(1, 1);
    EXPECT_EQ(CollectColumnTexts({}, twoRoles, 0, {0}), QStringList{"edit"});
}
