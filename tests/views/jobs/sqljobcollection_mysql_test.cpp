// The job collection models and dialogs and the find dialogs of the job database, against the
// private test server, headless.
#include "tests/views/jobs/databaseservertest.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "sql/server.h"
#include "views/common/busywindow.h"
#include "views/common/programinterface.h"
#include "views/common/programresources.h"
#include "views/controls/picklist.h"
#include "views/jobs/sqlfinddlg.h"
#include "views/jobs/sqljobcollectiondlg.h"
#include "views/jobs/sqljobcollectionmodels.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The tests put rows in with plain SQL over m_db and hand m_server to the model or dialog under
// test, then compare what it shows, or what it wrote, with those rows. The helpers paste their
// arguments into the statements unescaped, so a caller passes text that is already valid inside
// SQL.
class JobCollections : public DatabaseServerTest {
protected:
    QByteArray Insert(const QByteArray& sql)
    {
        m_db->Query(sql);
        // LAST_INSERT_ID() belongs to the connection, so it is asked on the same m_db that ran the
        // INSERT.
        return QByteArray::number(m_db->Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToInt64());
    }
    // The name serves as the key too. The season is put in without quotes, so it is either the
    // word NULL or an id in digits; active = 0 makes a job that the find dialogs must leave out.
    uint Job(const char* name, const char* season = "NULL", int active = 1)
    {
        return Insert(QByteArray("INSERT INTO Jobs (JobKey,Name,SeasonID,IsActive) VALUES ('") + name + "','" + name + "',"
                      + season + "," + QByteArray::number(active) + ")")
            .toUInt();
    }
    // The year goes in as a piece of SQL: a caller writes "'2021'" with its quotes, or "NULL" for
    // a member without a year.
    void Member(const QByteArray& collection, uint job, const char* year, int sequence)
    {
        m_db->Query("INSERT INTO JobCollectionMembers (JobCollectionID,Type,JobID,Year,Sequence) VALUES (" + collection + ",0,"
                    + QByteArray::number(job) + "," + year + "," + QByteArray::number(sequence) + ")");
    }
    // Puts a whole member list into one string for comparing, as job/year/sequence with a dash for
    // a NULL year. Job 7 without a year in first place gives "7/-/0". Sorting by Sequence makes
    // two snapshots comparable.
    QString Members(const QByteArray& collection)
    {
        QStringList rows;
        auto result = m_db->Query("SELECT JobID,IFNULL(Year,'-'),Sequence FROM JobCollectionMembers WHERE JobCollectionID="
                                  + collection + " ORDER BY Sequence");
        while (result->Next()) {
            sql::Value job, year, sequence;
            result->GetValue(0, &job);
            result->GetValue(1, &year);
            result->GetValue(2, &sequence);
            rows << job.ToQString() + QLatin1Char('/') + year.ToQString() + QLatin1Char('/') + sequence.ToQString();
        }
        return rows.join(QLatin1Char(' '));
    }
    // The models read their rows in portions when a view asks for more. With no view attached, the
    // test has to ask until nothing is left.
    static void Drain(QAbstractItemModel& model)
    {
        while (model.canFetchMore(QModelIndex()))
            model.fetchMore(QModelIndex());
    }
    // The find dialogs fetch while the event loop runs, so it is run here until they are done, at
    // most 10000 rounds. The last call handles what the final fetch still posted.
    static void WaitForRows(CSqlFindDlg& dialog)
    {
        for (int i = 0; i < 10000 && dialog.IsFetching(); ++i)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

};

TEST_F(JobCollections, CollectionsAreFoundByTheBeginningOfTheirNameWithTheirMembersInOrder)
{
    const uint a = Job("A"), b = Job("B"), c = Job("C");
    const QByteArray school = Insert("INSERT INTO JobCollections (Name,Type) VALUES ('School',0)");
    Insert("INSERT INTO JobCollections (Name,Type) VALUES ('Scouts',0)");
    Insert("INSERT INTO JobCollections (Name,Type) VALUES ('S%x',0)");
    Insert("INSERT INTO JobCollections (Name,Type) VALUES ('Old School',0)");
    // The members go in with the sequences 2, 0 and 1, so the order A, B, C expected below cannot
    // come from the order of insertion.
    Member(school, c, "'2021'", 2);
    Member(school, a, "'2019'", 0);
    Member(school, b, "NULL", 1);

    SqlJobCollectionModel model(m_server);
    int loaded = 0;
    QObject::connect(&model, &SqlJobCollectionModel::loaded, [&loaded] { ++loaded; });
    model.find(QString());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_EQ(loaded, 0) << "an empty text runs no query";

    // "Sc" begins School and Scouts. "Old School" has it in the middle and "S%x" does not have it,
    // so two rows remain.
    model.find(QStringLiteral("Sc"));
    Drain(model);
    ASSERT_EQ(model.rowCount(), 2);
    // The signal comes once for the whole find, after the empty one before it sent none.
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("School"));
    // The edit role of column 2 carries the members as a list of structures, so one query result
    // serves both the display and the code that needs ids.
    const auto members = model.index(0, 2).data(Qt::EditRole).value<QList<SqlJobCollectionModel::Member>>();
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[0].jobId, a);
    EXPECT_EQ(members[0].year, 2019);
    EXPECT_EQ(members[1].jobId, b);
    // A NULL year arrives as 0.
    EXPECT_EQ(members[1].year, 0);
    EXPECT_EQ(members[2].name, QStringLiteral("C"));
    EXPECT_EQ(model.collectionForJob(b), school.toUInt());
    // The new job D is in no collection, and 0 stands for that; row ids start above it.
    EXPECT_EQ(model.collectionForJob(Job("D")), 0u);

    // A typed "%" or "_" is the LIKE wildcard it is.
    model.find(QStringLiteral("S%"));
    Drain(model);
    ASSERT_EQ(model.rowCount(), 3) << "a percent sign stands for any text";
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("School"));
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("Scouts"));
    EXPECT_EQ(model.index(2, 0).data().toString(), QStringLiteral("S%x"));
    // The underscore takes the "h" of School, and "o" follows. In Scouts the fourth letter is "u",
    // so it drops out.
    model.find(QStringLiteral("Sc_o"));
    Drain(model);
    ASSERT_EQ(model.rowCount(), 1) << "an underscore stands for one character";
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("School"));
}

TEST_F(JobCollections, SavingTheMemberListWritesOnlyItsChangesAndRollsBackOnFailure)
{
    const uint a = Job("A"), b = Job("B"), c = Job("C");
    const QByteArray collection = Insert("INSERT INTO JobCollections (Name,Type) VALUES ('School',0)");
    Member(collection, a, "'2019'", 0);
    Member(collection, b, "'2020'", 1);
    Member(collection, c, "'2021'", 2);
    // A snapshot of the rows before any edit; both the save without changes and the failed one are
    // measured against it.
    const QString stored = Members(collection);

    SqlJobCollectionMemberModel model(m_server);
    model.load(collection.toUInt(), c);
    Drain(model);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(model.isModified());
    EXPECT_TRUE(model.save());
    EXPECT_EQ(Members(collection), stored) << "an unchanged list writes nothing";

    // Moving the third row up turns A, B, C into A, C, B. Then A loses its year and B is removed,
    // so A and C are left. None of this reaches the table before save.
    model.moveUp(model.index(2, 0));
    model.setData(model.index(0, 0), QString());
    model.removeJobs({b});
    EXPECT_EQ(model.rowCount(), 2);
    // A member job that goes before the save makes the write fail half way.
    const uint d = Job("D");
    model.addJobs({d});
    // The model still lists D after its row in Jobs has gone, so the save gets into its writes
    // before it fails.
    m_db->Query("DELETE FROM Jobs WHERE JobID=" + QByteArray::number(d));
    EXPECT_ANY_THROW(model.save());
    EXPECT_EQ(Members(collection), stored) << "nothing of a failed save stays";
    // The edits survive the failed save in memory: A, C and D are still listed and the model still
    // counts as modified, so the save can be repeated once the cause is gone.
    EXPECT_TRUE(model.isModified());
    EXPECT_EQ(model.rowCount(), 3);

    model.removeJobs({d});
    EXPECT_TRUE(model.save());
    // C moves from sequence 2 to 1 because B is gone, and keeps its year 2021; A has sequence 0
    // and a NULL year.
    EXPECT_EQ(Members(collection), QStringLiteral("%1/-/0 %2/2021/1").arg(a).arg(c))
        << "the removed job's row goes, an empty year is NULL, the move renumbers";
    EXPECT_FALSE(model.isModified());
}

TEST_F(JobCollections, TheJobPickerKeepsTicksAcrossRefreshesAndListsPrefixMatchesFirst)
{
    const QByteArray spring = Insert("INSERT INTO Seasons (Code,Description) VALUES ('SP','Spring')");
    const uint school = Job("Smith school", spring.constData());
    const uint blacksmith = Job("Blacksmith club", spring.constData());
    // This job has no season, so the season filter further down takes it out of the list while it
    // is ticked.
    const uint smithy = Job("Smithy", "NULL");
    Job("Unrelated", spring.constData());

    SqlJobCollectionMultipleModel model(m_server);
    int removals = 0;
    // Counts removed rows, to tell a refresh that keeps the rows from one that empties the list
    // and fills it again.
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&removals] { ++removals; });
    model.search(QStringLiteral("Smith"));
    Drain(model);
    ASSERT_EQ(model.rowCount(), 3);
    // The prefix matches "Smith school" and "Smithy" lead. "Blacksmith club" follows, matched
    // inside the word and without regard to case.
    EXPECT_EQ(model.index(0, 0).data().toUInt(), school);
    EXPECT_EQ(model.index(1, 0).data().toUInt(), smithy);
    EXPECT_EQ(model.index(2, 0).data().toUInt(), blacksmith) << "a name containing the text comes after the prefix matches";

    // Column 1 holds the tick. setData answers true when the tick changes and false when the row
    // already has the requested state.
    ASSERT_TRUE(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole)) << "already ticked";
    EXPECT_FALSE(model.setData(model.index(2, 1), Qt::Unchecked, Qt::CheckStateRole)) << "not ticked";
    EXPECT_EQ(model.selectedJobIds(), QList<uint>{smithy});

    model.search(QStringLiteral("Smith"));
    Drain(model);
    EXPECT_EQ(removals, 0) << "an unchanged query keeps every row";
    EXPECT_EQ(model.rowCount(), 3);

    // "Smithy" leaves the list with its tick, and two jobs of the season stay.
    model.season(spring.toUInt());
    Drain(model);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(model.selectedJobIds().isEmpty()) << "a job filtered out is not returned";
    // Season 0 switches the filter off. The tick is remembered by job and not by row, or it would
    // have been lost with the row.
    model.season(0);
    Drain(model);
    EXPECT_EQ(model.selectedJobIds(), QList<uint>{smithy}) << "the tick comes back with the job";
    // The search text is not escaped: "_" stands for any one character, "%" for any text.
    model.search(QStringLiteral("Smith_"));
    Drain(model);
    // The underscore takes the space in "Smith school" and in "Blacksmith club" and the "y" in
    // "Smithy", so the same three jobs match in the same order.
    ASSERT_EQ(model.rowCount(), 3) << "an underscore stands for one character";
    EXPECT_EQ(model.index(0, 0).data().toUInt(), school);
    EXPECT_EQ(model.index(1, 0).data().toUInt(), smithy);
    EXPECT_EQ(model.index(2, 0).data().toUInt(), blacksmith);
    model.search(QStringLiteral("S%y"));
    Drain(model);
    // Of the four names, "Smithy" alone has a "y" after an "s".
    ASSERT_EQ(model.rowCount(), 1) << "a percent sign stands for any text";
    EXPECT_EQ(model.index(0, 0).data().toUInt(), smithy);
}

TEST_F(JobCollections, AMemberOfTheCollectionIsShownTickedAndDisabled)
{
    const uint a = Job("Alpha"), b = Job("Beta");
    const QByteArray collection = Insert("INSERT INTO JobCollections (Name,Type) VALUES ('C',0)");
    Member(collection, a, "'2020'", 0);
    SqlJobCollectionMultipleModel model(m_server);
    model.load(collection.toUInt(), b);
    // An empty search lists every job here, unlike in the collection model, where an empty text
    // gives no rows.
    model.search(QString());
    Drain(model);
    ASSERT_EQ(model.rowCount(), 2);
    // The order of the two jobs is not what is tested, so the member's row is looked up by its id.
    const int row = model.index(0, 0).data().toUInt() == a ? 0 : 1;
    EXPECT_EQ(model.index(row, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_FALSE(model.flags(model.index(row, 1)) & Qt::ItemIsEnabled);
    // The row shows a tick because of its membership, but the result holds what the user ticked,
    // so a member is not handed back to be added twice.
    EXPECT_TRUE(model.selectedJobIds().isEmpty()) << "a member is not ticked by the user";
    EXPECT_EQ(model.index(row, 2).data().toInt(), 2020);
}

TEST_F(JobCollections, TheCollectionDialogOfAJobInNoCollectionShowsNone)
{
    const uint job = Job("Lonely");
    SqlJobCollectionModel collections(m_server);
    SqlJobCollectionMemberModel members(m_server);
    SqlJobCollectionMultipleModel candidates(m_server);
    // The dialog works on models that the test owns. They are declared before it and so are
    // destroyed after it.
    SqlJobCollectionDlg dialog(&collections, &members, &candidates, JobCollectionLookups(), job, nullptr);
    // 0 stands for no collection. What acts on a collection is disabled then, while the select
    // button stays usable as the way to get one.
    EXPECT_EQ(dialog.currentCollection(), 0u);
    EXPECT_TRUE(dialog.collectionLabel()->text().isEmpty());
    EXPECT_FALSE(dialog.removeButton()->isEnabled());
    EXPECT_FALSE(dialog.membersArea()->isEnabled());
    EXPECT_TRUE(dialog.selectButton()->isEnabled());
}

// As File > SQL job > Job collection ... runs it: over the main window, which is greyed meanwhile.
TEST_F(JobCollections, TheCollectionDialogCanBeUsedWhileTheMainWindowIsDisabled)
{
    const uint job = Job("Usable");
    ProgramUserInterface program;
    // Installs the program's user interface for the length of the test, so that the dialog below
    // runs modally as it does in the program.
    ScopedUserInterface ui(&program);
    QMainWindow main;
    main.show();
    SetProgressMainWindow(&main);
    SqlJobCollectionModel collections(m_server);
    SqlJobCollectionMemberModel members(m_server);
    SqlJobCollectionMultipleModel candidates(m_server);
    SqlJobCollectionDlg dialog(&collections, &members, &candidates, JobCollectionLookups(), job, &main);
    // Each value starts as the opposite of what is expected, so a timer that did not run would
    // fail the checks.
    bool mainEnabled = true, dialogEnabled = false, selectEnabled = false;
    // execModal does not return while the dialog is open, so the states are read by a timer that
    // fires inside its event loop.
    QTimer::singleShot(0, &dialog, [&] {
        mainEnabled = main.isEnabled();
        dialogEnabled = dialog.isEnabled();
        selectEnabled = dialog.selectButton()->isEnabled();
        // Ends the modal loop; without it execModal would keep waiting.
        dialog.reject();
    });
    dialog.execModal();
    // The window is a local of this test, so the pointer to it is taken back before it goes out of
    // scope.
    SetProgressMainWindow(nullptr);
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(dialogEnabled);
    EXPECT_TRUE(selectEnabled);
    // The window was disabled for the duration of the dialog and has to be usable again after it.
    EXPECT_TRUE(main.isEnabled());
}

// The flat icon buttons of the three dialogs show the program's pictures "ArrowUp", "ArrowDown"
// and "CrossSmall".
TEST_F(JobCollections, TheIconButtonsShowTheProgramsArrowAndCrossPictures)
{
    // Both sides are brought to 16 by 16 pixels and one pixel format, because comparing two
    // QImages takes their size and format into account as well as the pixels.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); };
    const auto resource = [](const char* name) {
        return LoadPngResource(QString::fromLatin1(name)).scaled(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const auto expectIcons = [&](QWidget& dialog, std::vector<std::pair<const char*, const char*>> buttons) {
        for (const auto& button : buttons) {
            SCOPED_TRACE(button.first);
            // Buttons are found by object name, so a renamed button fails here. The assertion
            // leaves the lambda and the next dialog is still checked.
            auto* found = dialog.findChild<QPushButton*>(QString::fromLatin1(button.first));
            ASSERT_NE(found, nullptr);
            EXPECT_TRUE(found->isFlat());
            // A button that takes no focus leaves the keyboard where it was when it is clicked.
            EXPECT_EQ(found->focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(picture(found->icon()), resource(button.second));
        }
    };
    const uint job = Job("Icons");
    SqlJobCollectionModel collections(m_server);
    SqlJobCollectionMemberModel members(m_server);
    SqlJobCollectionMultipleModel candidates(m_server);
    SqlJobCollectionDlg dialog(&collections, &members, &candidates, JobCollectionLookups(), job, nullptr);
    expectIcons(dialog, {{"memberUp", "ArrowUp"}, {"memberDown", "ArrowDown"}});
    SqlJobCollectionSelectDlg select(&collections, nullptr);
    expectIcons(select, {{"clearFind", "CrossSmall"}});
    SqlJobCollectionMultipleDlg multiple(&candidates, JobCollectionLookups(), nullptr);
    expectIcons(multiple, {{"clearFind", "CrossSmall"}, {"moveUp", "ArrowUp"}, {"moveDown", "ArrowDown"}});
}

TEST_F(JobCollections, TheFolderFindDialogListsFoldersOfActiveJobsAndSelectsALoneMatch)
{
    const QByteArray active = QByteArray::number(Job("Spring 2024"));
    const QByteArray inactive = QByteArray::number(Job("Archive", "NULL", 0));
    // The parent folder. Its name does not begin with "Class", so it shows up below just as the
    // text in parentheses of its child.
    const QByteArray grade = Insert("INSERT INTO Folders (JobID,FolderKey,Name) VALUES (" + active + ",'G2','Grade 2')");
    const QByteArray folder =
        Insert("INSERT INTO Folders (JobID,FolderKey,Name,ParentID) VALUES (" + active + ",'K1','Class 1'," + grade + ")");
    // This folder matches the typed text too and is kept out by its job alone.
    Insert("INSERT INTO Folders (JobID,FolderKey,Name) VALUES (" + inactive + ",'K9','Class 9')");

    CSqlFindFolderDlg dialog(nullptr, m_server);
    EXPECT_FALSE(dialog.Edit(CSqlFindDlg::IdBox)->isEnabled()) << "no id field is defined";
    EXPECT_FALSE(dialog.Ok()->isEnabled());
    // The keys are sent as events, one per character, so the dialog goes through the same steps as
    // with a user typing.
    QTest::keyClicks(dialog.Edit(CSqlFindDlg::NameBox), QStringLiteral("Class"));
    WaitForRows(dialog);
    ASSERT_EQ(dialog.List()->GetCount(), 1) << "the inactive job's folder is not listed";
    // The item is built from the folder's name, its parent in parentheses, the job and the key.
    EXPECT_EQ(dialog.List()->GetItemText(0), QStringLiteral("Class 1,  (Grade 2) Spring 2024  K1"));
    // With one match the row is selected without a click, and that selection is what enables OK.
    EXPECT_EQ(dialog.List()->GetCurSel(), 0);
    EXPECT_TRUE(dialog.Ok()->isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(QByteArray::number(dialog.ChosenId()), folder);
}

TEST_F(JobCollections, TheSubjectFindDialogTakesTypedWildcardsAndPutsTheKeyFirstInAKeySearch)
{
    const QByteArray job = QByteArray::number(Job("Job"));
    // The name fields of a subject are columns that the test adds itself. The rows in Fields then
    // tell the dialog which columns there are, and without them it would have no name to search or
    // show.
    m_db->Query("ALTER TABLE SubjectDetails ADD COLUMN `Last` VARCHAR(64) NULL, ADD COLUMN `First` VARCHAR(64) NULL");
    m_db->Query("INSERT INTO Fields (FieldSet,Sequence,Name,Type,Special) VALUES (3,1,'Last',0,3),(3,2,'First',0,2)");
    const QByteArray folder = Insert("INSERT INTO Folders (JobID,Name) VALUES (" + job + ",'Class')");
    // Writes a subject in two tables joined by its id. The last name is pasted between quotes, so
    // the apostrophe of O'Neil is passed doubled.
    const auto subject = [&](const char* key, const char* last) {
        const QByteArray id =
            Insert("INSERT INTO Subjects (JobID,SubjectKey,FolderID) VALUES (" + job + ",'" + key + "'," + folder + ")");
        m_db->Query("INSERT INTO SubjectDetails (SubjectID,`Last`,`First`) VALUES (" + id + ",'" + last + "','Ann')");
        return id;
    };
    subject("K1", "O''Neil");
    subject("K2", "50%off");
    subject("K3", "500");

    CSqlFindItemDlg dialog(nullptr, m_server);
    EXPECT_TRUE(dialog.Edit(CSqlFindDlg::NameBox)->isEnabled());
    struct Case {
        const char* name;
        CSqlFindDlg::Box box;
        QString text;
        QStringList items;
    } cases[] = {
        {"an apostrophe is an ordinary character", CSqlFindDlg::NameBox, QStringLiteral("O'"),
         {QStringLiteral("O'Neil, Ann,  (Class) Job  K1")}},
        {"a percent sign matches any run", CSqlFindDlg::NameBox, QStringLiteral("50%"),
         {QStringLiteral("50%off, Ann,  (Class) Job  K2"), QStringLiteral("500, Ann,  (Class) Job  K3")}},
        {"an underscore matches one character", CSqlFindDlg::NameBox, QStringLiteral("5_0"),
         {QStringLiteral("500, Ann,  (Class) Job  K3")}},
        {"a key search puts the key first", CSqlFindDlg::KeyBox, QStringLiteral("K"),
         {QStringLiteral("K2: 50%off, Ann,  (Class) Job"), QStringLiteral("K3: 500, Ann,  (Class) Job"),
          QStringLiteral("K1: O'Neil, Ann,  (Class) Job")}},
    };
    // "50%" finds "50%off" as well as "500", since the sign is a wildcard and not a character to
    // look for. "5_0" finds "500" alone, because the third character of "50%off" is a percent
    // sign. The key search lists K2, K3, K1: its rows are ordered by name and not by key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* edit = dialog.Edit(c.box);
        // Emptied first, or the new keys would be added to the text of the case before.
        edit->clear();
        QTest::keyClicks(edit, c.text);
        WaitForRows(dialog);
        QStringList items;
        for (int i = 0; i < dialog.List()->GetCount(); ++i)
            items << dialog.List()->GetItemText(i);
        EXPECT_EQ(items, c.items);
        // A lone match is selected by itself and enables OK; with two or three rows OK waits for a
        // choice.
        EXPECT_EQ(dialog.Ok()->isEnabled(), c.items.size() == 1);
    }
    // The key search came last and left three rows, so nothing is selected when OK is taken.
    ASSERT_EQ(dialog.List()->GetCurSel(), -1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected)) << "OK without a selection is a cancel";
}

} // namespace

namespace {

// The texts of the list from top to bottom, so that one comparison checks count, order and
// wording.
QStringList Items(CSqlFindDlg& dialog)
{
    QStringList items;
    for (int i = 0; i < dialog.List()->GetCount(); ++i)
        items << dialog.List()->GetItemText(i);
    return items;
}

} // namespace

TEST_F(JobCollections, TheFamilyFindDialogSearchesEachBoxOfActiveJobsWithTheImageCounts)
{
    const QByteArray job = QByteArray::number(Job("Spring"));
    const QByteArray archive = QByteArray::number(Job("Archive", "NULL", 0));
    // The column name contains a space, so it needs the backticks wherever it stands in SQL.
    m_db->Query("ALTER TABLE FamilyDetails ADD COLUMN `Fam ID` VARCHAR(64) NULL");
    m_db->Query("INSERT INTO Fields (FieldSet,Sequence,Name,Type,Special) VALUES (5,1,'Fam ID',0,6)");
    const QByteArray folder = Insert("INSERT INTO Folders (JobID,FolderKey,Name) VALUES (" + job + ",'K1','Class 1')");
    // Adds a family with its details and the given number of images, each tied to it by a row in
    // ImageMatches. The dialog's count has to come from those rows: 1 gives "1 image", 12 gives
    // "12 images" and 0 gives no such text.
    const auto addFamily = [&](const QByteArray& inJob, const char* key, const char* name, const char* id, int images) {
        const QByteArray family = Insert("INSERT INTO Families (JobID,FamilyKey,Name,FolderID) VALUES (" + inJob + ",'" + key
                                         + "','" + name + "'," + folder + ")");
        m_db->Query("INSERT INTO FamilyDetails (FamilyID,`Fam ID`) VALUES (" + family + ",'" + id + "')");
        for (int i = 0; i < images; ++i) {
            const QByteArray image = Insert("INSERT INTO Images (JobID) VALUES (" + inJob + ")");
            m_db->Query("INSERT INTO ImageMatches (ImageID,FamilyID) VALUES (" + image + "," + family + ")");
        }
        return family;
    };
    const QByteArray smith = addFamily(job, "F1", "Smith", "77", 1);
    addFamily(job, "F2", "Smithers", "78", 12);
    addFamily(job, "F3", "Jones", "90", 0);
    // Same name as the first family but in the inactive job, so it would show up in the search for
    // "Smith" if the job's state were ignored.
    addFamily(archive, "F9", "Smith", "79", 0);

    CSqlFindFamilyDlg dialog(nullptr, m_server);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Find family"));
    EXPECT_TRUE(dialog.Edit(CSqlFindDlg::IdBox)->isEnabled());
    EXPECT_FALSE(dialog.Ok()->isEnabled());
    const struct {
        const char* name;
        CSqlFindDlg::Box box;
        const char* text;
        QStringList items;
    } cases[] = {
        {"name: by name, with one and twelve images", CSqlFindDlg::NameBox, "Smith",
         {QStringLiteral("Smith, 77 (Class 1) Spring  F1 / 1 image"),
          QStringLiteral("Smithers, 78 (Class 1) Spring  F2 / 12 images")}},
        {"id: the id first", CSqlFindDlg::IdBox, "9", {QStringLiteral("90, Jones (Class 1) Spring  F3")}},
        {"key: the key first", CSqlFindDlg::KeyBox, "F1", {QStringLiteral("F1: Smith, 77 (Class 1) Spring / 1 image")}},
        {"an underscore matches one character", CSqlFindDlg::NameBox, "Smi_h",
         {QStringLiteral("Smith, 77 (Class 1) Spring  F1 / 1 image"),
          QStringLiteral("Smithers, 78 (Class 1) Spring  F2 / 12 images")}},
    };
    // The boxes are searched one after another in the same dialog, so each case also shows that
    // the rows of the case before are replaced. For the id "9" the family with 90 is found and put
    // first in its text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* edit = dialog.Edit(c.box);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.text));
        WaitForRows(dialog);
        EXPECT_EQ(Items(dialog), c.items);
        EXPECT_EQ(dialog.Ok()->isEnabled(), c.items.size() == 1);
    }
    // Typing in the ID box emptied the Name box; the Key box leaves it alone.
    dialog.Edit(CSqlFindDlg::KeyBox)->clear();
    dialog.Edit(CSqlFindDlg::NameBox)->clear();
    // "Jo" is typed first so that the Name box has something to lose when the ID box gets its
    // first key. The same is then tried the other way round, with "Smith" emptying the ID box.
    QTest::keyClicks(dialog.Edit(CSqlFindDlg::NameBox), QStringLiteral("Jo"));
    QTest::keyClicks(dialog.Edit(CSqlFindDlg::IdBox), QStringLiteral("7"));
    EXPECT_TRUE(dialog.Edit(CSqlFindDlg::NameBox)->text().isEmpty());
    QTest::keyClicks(dialog.Edit(CSqlFindDlg::NameBox), QStringLiteral("Smith"));
    EXPECT_TRUE(dialog.Edit(CSqlFindDlg::IdBox)->text().isEmpty());
    WaitForRows(dialog);
    QTest::keyClicks(dialog.Edit(CSqlFindDlg::KeyBox), QStringLiteral("F1"));
    // The key "F1" is typed while "Smith" stands in the Name box, and the name must still be there
    // afterwards.
    EXPECT_EQ(dialog.Edit(CSqlFindDlg::NameBox)->text(), QStringLiteral("Smith"));
    WaitForRows(dialog);
    // "Smith" alone would list two families; with the key typed there is one, and it is selected
    // by itself.
    ASSERT_EQ(dialog.List()->GetCurSel(), 0);
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(QByteArray::number(dialog.ChosenId()), smith);

    // Emptying the box by hand empties the list and disables OK.
    CSqlFindFamilyDlg again(nullptr, m_server);
    QTest::keyClicks(again.Edit(CSqlFindDlg::KeyBox), QStringLiteral("F3"));
    WaitForRows(again);
    EXPECT_TRUE(again.Ok()->isEnabled());
    // Real key presses are used instead of clear(). They take "F3" to "F" and then to nothing, so
    // the list has to follow each step.
    QTest::keyClick(again.Edit(CSqlFindDlg::KeyBox), Qt::Key_Backspace);
    QTest::keyClick(again.Edit(CSqlFindDlg::KeyBox), Qt::Key_Backspace);
    ASSERT_TRUE(again.Edit(CSqlFindDlg::KeyBox)->text().isEmpty());
    WaitForRows(again);
    EXPECT_EQ(again.List()->GetCount(), 0);
    EXPECT_FALSE(again.Ok()->isEnabled());
}

TEST_F(JobCollections, TheImageFindDialogSearchesNamesAndNumbersOfActiveJobs)
{
    const QByteArray job = QByteArray::number(Job("Spring"));
    const QByteArray archive = QByteArray::number(Job("Archive", "NULL", 0));
    const QByteArray first = Insert("INSERT INTO Images (JobID,Name,Number) VALUES (" + job + ",'IMG_0001',120)");
    // A second image in the active job, so the search for "IMG" gives two rows and the search for
    // 120 has something to leave out.
    Insert("INSERT INTO Images (JobID,Name,Number) VALUES (" + job + ",'IMG_0002',121)");
    Insert("INSERT INTO Images (JobID,Name,Number) VALUES (" + archive + ",'IMG_0003',122)");

    CSqlFindImageDlg dialog(nullptr, m_server);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Find image"));
    EXPECT_TRUE(dialog.Ok()->isEnabled()) << "the image dialog starts with OK enabled";
    // The number 122 exists in the inactive job alone, so its expected list is empty.
    const struct {
        const char* name;
        CSqlFindDlg::Box box;
        const char* text;
        QStringList items;
    } cases[] = {
        {"name", CSqlFindDlg::NameBox, "IMG", {QStringLiteral("IMG_0001, Spring"), QStringLiteral("IMG_0002, Spring")}},
        {"number", CSqlFindDlg::IdBox, "120", {QStringLiteral("IMG_0001, Spring")}},
        {"the inactive job's image is not found", CSqlFindDlg::IdBox, "122", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* edit = dialog.Edit(c.box);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.text));
        WaitForRows(dialog);
        EXPECT_EQ(Items(dialog), c.items);
    }
    dialog.Edit(CSqlFindDlg::IdBox)->clear();
    // The last case left the list empty, so the number is typed again to have a row for OK to
    // take.
    QTest::keyClicks(dialog.Edit(CSqlFindDlg::IdBox), QStringLiteral("120"));
    WaitForRows(dialog);
    EXPECT_TRUE(dialog.Edit(CSqlFindDlg::NameBox)->text().isEmpty()) << "typing a number empties the name";
    ASSERT_EQ(dialog.List()->GetCurSel(), 0);
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(QByteArray::number(dialog.ChosenId()), first);
}

TEST_F(JobCollections, TheSelectDialogSelectsALoneMatchAndDeletesOnlyWhenTheUserAgrees)
{
    const QByteArray school = Insert("INSERT INTO JobCollections (Name,Type) VALUES ('School',0)");
    const QByteArray scouts = Insert("INSERT INTO JobCollections (Name,Type) VALUES ('Scouts',0)");
    Insert("INSERT INTO JobCollections (Name,Type) VALUES ('Teams',0)");
    // Counts in the table on each call, so a deletion is confirmed by the server and not by the
    // model.
    const auto count = [this] { return m_db->Query("SELECT COUNT(*) FROM JobCollections")->GetSingleValue().ToInt64(); };

    SqlJobCollectionModel model(m_server);
    SqlJobCollectionSelectDlg dialog(&model, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Collection"));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    QTest::keyClicks(dialog.findEdit(), QStringLiteral("Sc"));
    // The rows are in the model when the typing returns; this dialog needs no waiting loop.
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_FALSE(dialog.okButton()->isEnabled()) << "two matches wait for a pick";
    // Row 1 is "Scouts", and it is the name that the question below has to contain.
    dialog.table()->setCurrentIndex(model.index(1, 0));
    EXPECT_TRUE(dialog.okButton()->isEnabled());

    QStringList asked;
    int answer = IDNO;
    // Takes the answer by reference, so the same responder says No to the first click and Yes to
    // the second.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        asked << text;
        return answer;
    });
    QPushButton* remove = nullptr;
    // The button is looked up by its caption; if there is none, the pointer stays null and the
    // test stops before clicking.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Delete"))
            remove = button;
    ASSERT_NE(remove, nullptr);
    remove->click();
    EXPECT_EQ(asked, QStringList({QStringLiteral("Are you sure you want to delete collection 'Scouts'")}));
    EXPECT_EQ(count(), 3) << "No keeps the collection";
    answer = IDYES;
    remove->click();
    EXPECT_EQ(count(), 2);
    // The total alone would not tell which collection went, so the picked one is looked for by its
    // id.
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM JobCollections WHERE JobCollectionID=" + scouts)->GetSingleValue().ToInt64(), 0);

    // One match left: it is selected and OK hands back its id.
    dialog.findEdit()->clear();
    // "Sch" leaves out "Scouts" by its spelling as well, so the single row does not depend on the
    // deletion above.
    QTest::keyClicks(dialog.findEdit(), QStringLiteral("Sch"));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // The dialog keeps the chosen id in a public member, which the caller reads after it was
    // accepted.
    EXPECT_EQ(QByteArray::number(dialog.collectionId), school);
}

namespace {

TEST_F(JobCollections, AddMultipleLoadsEveryJobFiltersBySeasonAndHandsBackTheTickedInListOrder)
{
    const QByteArray spring = Insert("INSERT INTO Seasons (Code,Description) VALUES ('SP','Spring')");
    const uint alpha = Job("Alpha", spring.constData());
    Job("Beta");
    const uint gamma = Job("Gamma", spring.constData());
    JobCollectionLookups lookups;
    // The dialog gets its seasons from this list and not from the table, so the test fills it with
    // the id of the row it just inserted.
    lookups.seasons.append({spring.toInt(), QStringLiteral("Spring")});

    SqlJobCollectionMultipleModel candidates(m_server);
    SqlJobCollectionMultipleDlg dialog(&candidates, lookups, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Multiple"));
    // The dialog's own timer loads the list without the table asking.
    for (int i = 0; i < 10000 && (candidates.canFetchMore() || candidates.rowCount() < 3); ++i)
        QCoreApplication::processEvents();
    // All three jobs have to be there before the filter is tried, or a count of two below could be
    // a list still loading.
    ASSERT_EQ(candidates.rowCount(), 3);
    EXPECT_TRUE(dialog.okButton()->isEnabled()) << "nothing is pending";
    QStringList seasons;
    for (int i = 0; i < dialog.seasonCombo()->count(); ++i)
        seasons << dialog.seasonCombo()->itemText(i);
    // The dialog puts "*" in front of the seasons it was given; choosing index 1 below is
    // therefore the first real season.
    EXPECT_EQ(seasons, QStringList({"*", "Spring"}));

    dialog.seasonCombo()->setCurrentIndex(1);
    for (int i = 0; i < 10000 && (candidates.canFetchMore() || candidates.rowCount() != 2); ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(candidates.rowCount(), 2) << "the jobs of the season";
    // Ticked last row first: the result follows the list, not the ticks.
    const int last = candidates.rowCount() - 1;
    ASSERT_TRUE(candidates.setData(candidates.index(last, 1), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(candidates.setData(candidates.index(0, 1), Qt::Checked, Qt::CheckStateRole));
    // The order is read from the model, because the test demands that the result follows the list
    // and not a particular sorting.
    QList<uint> inListOrder;
    for (int row = 0; row < candidates.rowCount(); ++row)
        inListOrder << candidates.index(row, 0).data().toUInt();
    // Compared as sets, this checks which jobs passed the filter without saying anything about
    // their order.
    EXPECT_EQ(QSet<uint>(inListOrder.begin(), inListOrder.end()), QSet<uint>({alpha, gamma}));
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.jobIds, inListOrder);
}

} // namespace
