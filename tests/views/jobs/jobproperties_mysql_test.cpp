// A database job's properties through the program's job dialog, driven through its widgets, against
// the private test server: the job row, the main window's caption, the auxiliary store and the
// properties event.
#include "tests/support/bothbackendstest.h"

#include "core/events.h"
#include "core/myexception.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "sql/mysql.h"
#include "sql/server.h"
#include "sql/sqlite.h"
#include "views/common/busywindow.h"
#include "views/common/programinterface.h"
#include "views/jobs/sqljobselectdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Runs the event loop until the dialog has stopped fetching. The bound of 10000 rounds keeps a
// fetch that does not finish from hanging the test run; the checks that follow then see whatever
// has been read so far.
void Drain(CSqlJobSelectDlg& dialog)
{
    for (int i = 0; i < 10000 && dialog.IsFetching(); ++i)
        QCoreApplication::processEvents();
    // One more round, so that events posted by the last fetch are handled before the caller looks
    // at the widgets.
    QCoreApplication::processEvents();
}

// Picks an entry as a user would. findText matches the whole text, case included, and a missing
// entry gives -1, which fails the test and leaves this helper before the box is touched.
void Choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so it is sent by
    // hand; a slot connected to it would otherwise not run.
    emit box->activated(index);
}

// Counts the announcements a test expects. The comparison adds 1 for a PropertiesChangeEvent and 0
// for another event or a null pointer, so other traffic from the document does not disturb the
// count.
struct PropertiesEvents : EventSink {
    void OnEvent(EventSource*, Event* event) override { count += dynamic_cast<PropertiesChangeEvent*>(event) != nullptr; }
    int count = 0;
};

// Each test makes a job with NewJob, runs its properties dialog through Edit, and then compares
// four places that must agree: the Jobs row read by SQL, the back end behind m_back, the caption
// of m_window and the count in m_events. Message boxes are answered from m_answer and their texts
// are kept in m_boxes.
class JobProperties : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked for here before anything builds on the server.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_ui = std::make_unique<ScopedUserInterface>(&m_program);
        // The answer is read from m_answer when a box comes up, not when the responder is
        // installed, so a test can change it between two questions.
        m_responder = std::make_unique<ScopedMessageBoxResponder>([this](const QString&, const QString& text, UINT) {
            m_boxes << text;
            return m_answer;
        });
        SetProgressMainWindow(&m_window);
        // A marker for the caption: a test that still finds "before" knows that the title was not
        // set again.
        m_window.setWindowTitle(QStringLiteral("before"));
        ASSERT_TRUE(m_folder.isValid());
        m_document = MakeDocument(BackEndDatabase);
        m_document->Advise(&m_events);
    }
    void TearDown() override
    {
        // Google Test runs TearDown even when SetUp returned early, and then there is no document
        // to close. The sink is taken off first, so closing is not counted.
        if (m_document) {
            m_document->Unadvise(&m_events);
            m_document->CloseDocument();
        }
        // m_back points into the document, so it is cleared before the document is released. The
        // responder and the user interface go after that, which leaves them in place for a
        // question asked while closing.
        m_back = nullptr;
        m_document = DocumentPtr();
        SetProgressMainWindow(nullptr);
        m_responder.reset();
        m_ui.reset();
        DatabaseJobTest::TearDown();
    }
    // A new job; with a store name its store is a file in the test's folder.
    void NewJob(const QString& name, const QString& store = QString())
    {
        JobAttributes attributes;
        if (!store.isEmpty()) {
            attributes.insert(QStringLiteral("AuxiliaryName"), store);
            attributes.insert(QStringLiteral("AuxiliaryPath"), m_folder.path());
        }
        ASSERT_TRUE(m_document->NewDocument(QStringLiteral("SQL:") + name, 0, attributes, false));
        // Impl() lends the back end; the document keeps it. A document of another kind gives null
        // here and fails the next check.
        m_back = dynamic_cast<CTheDocumentSQL*>(m_document->Impl());
        ASSERT_TRUE(m_back);
        m_job = QByteArray::number(m_back->GetOpenJobID());
        // The sink was attached before the job existed, so whatever creating it announced is
        // dropped and a test counts from its first edit.
        m_events.count = 0;
    }
    // Runs the job's properties with the dialog filled by fill, then OK (or Cancel); the dialog
    // is handed over with its initial rows read.
    bool Edit(const std::function<void(CSqlJobSelectDlg*)>& fill, bool ok = true)
    {
        // EditProperties blocks in the dialog's own event loop, so the dialog has to be driven
        // from a timer that fires inside that loop. The lambda takes its locals by reference,
        // which holds because they outlive the call.
        bool answered = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // A tick can come before the dialog is up, or while another modal widget is active.
            // The cast then gives null and the next tick, 5 ms later, tries again.
            auto* dialog = qobject_cast<CSqlJobSelectDlg*>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            // Set before Drain, because Drain runs the event loop and the timer can fire again
            // inside it. Without the flag the dialog would be filled a second time from within the
            // first.
            answered = true;
            Drain(*dialog);
            // Title and path are taken before fill runs, so they show what the dialog offered and
            // not what the test typed.
            m_shownTitle = dialog->windowTitle();
            m_shownPath = dialog->PathBox()->currentText();
            fill(dialog);
            // Fetches that the filling set going are finished before OK is pressed.
            Drain(*dialog);
            if (ok)
                dialog->Ok()->click();
            else
                dialog->reject();
        });
        timer.start();
        // An exception from EditProperties leaves Edit here and reaches the test, which is how the
        // refused store changes are checked. The timer stops when it is destroyed on the way out.
        const bool result = m_document->EditProperties(&m_window);
        EXPECT_TRUE(answered);
        return result;
    }
    // Tells a NULL from a stored 0, a difference that matters for the scope ids. The column name
    // is pasted into the statement as it is.
    bool IsNull(const QByteArray& column)
    {
        return m_db->Query("SELECT " + column + " FROM Jobs WHERE JobID=" + m_job)->GetSingleValue().IsNull();
    }
    // LAST_INSERT_ID() is kept per connection, so the id has to be read on the connection that ran
    // the INSERT and before another INSERT on it.
    QByteArray Insert(const QByteArray& sql)
    {
        m_db->Query(sql);
        return QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    }
    // Brings a stored path into local form so that it compares with StoreFile; as a std::string it
    // also prints readably in a failure.
    static std::string Local(const QString& stored) { return ToLocalPath(stored).toStdString(); }
    QString StoreFile(const QString& name) const { return m_folder.filePath(name + QStringLiteral(".auxiliary")); }
    // (Size, Quality) rows of the individual images in the store file.
    static QList<QPair<int, int>> FileSizes(const QString& file)
    {
        // A store that cannot be opened fails the test and gives an empty list, so the caller's
        // comparison fails as well instead of crashing.
        auto store = sql::Sqlite::OpenExisting(file);
        EXPECT_TRUE(store);
        QList<QPair<int, int>> sizes;
        if (!store)
            return sizes;
        // Sorted by Size, so that the expected lists do not depend on the order in which the rows
        // were written.
        auto rows = store->Query("SELECT Size,Quality FROM ImageSizes WHERE Type=-2 ORDER BY Size");
        while (rows->Next()) {
            sql::Value size, quality;
            rows->GetValue(0, &size);
            rows->GetValue(1, &quality);
            sizes.append({size.ToInt(), quality.ToInt()});
        }
        return sizes;
    }

    ProgramUserInterface m_program;
    std::unique_ptr<ScopedUserInterface> m_ui;
    std::unique_ptr<ScopedMessageBoxResponder> m_responder;
    QStringList m_boxes;
    int m_answer = IDYES;
    QMainWindow m_window;
    // Removed with its files when the fixture is destroyed, which is after TearDown has closed the
    // document and its store.
    QTemporaryDir m_folder;
    DocumentPtr m_document;
    // Not owned; valid for as long as m_document holds the document, also after CloseDocument.
    CTheDocumentSQL* m_back = nullptr;
    // The job's id as decimal digits, ready to be appended to a statement.
    QByteArray m_job;
    PropertiesEvents m_events;
    QString m_shownTitle;
    QString m_shownPath;
};

TEST_F(JobProperties, CancelWritesNothingAndTellsNobody)
{
    Insert("INSERT INTO Seasons (Code,Description) VALUES ('S1','Spring')");
    NewJob(QStringLiteral("Lincoln"));
    // Two different kinds of change are made, a text and a scope, and both must be lost when the
    // dialog is rejected.
    EXPECT_FALSE(Edit(
        [](CSqlJobSelectDlg* dialog) {
            dialog->NameBox()->setText(QStringLiteral("Renamed"));
            Choose(dialog->SeasonBox(), QStringLiteral("Spring"));
        },
        false));
    EXPECT_EQ(m_shownTitle, QStringLiteral("File Properties"));
    EXPECT_EQ(Text("SELECT Name FROM Jobs WHERE JobID=" + m_job), QStringLiteral("Lincoln"));
    EXPECT_TRUE(IsNull("SeasonID"));
    EXPECT_EQ(m_document->GetTitle(), QStringLiteral("Lincoln"));
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("before"));
    EXPECT_EQ(m_events.count, 0);
}

TEST_F(JobProperties, RenamingWritesTheNameAndTheCaptionAndIsAnnounced)
{
    NewJob(QStringLiteral("Lincoln"));
    ASSERT_TRUE(Edit([](CSqlJobSelectDlg* dialog) { dialog->NameBox()->setText(QStringLiteral("Lincoln High")); }));
    EXPECT_EQ(Text("SELECT Name FROM Jobs WHERE JobID=" + m_job), QStringLiteral("Lincoln High"));
    EXPECT_EQ(m_document->GetTitle(), QStringLiteral("Lincoln High"));
    // The name is followed by a colon and more text in the path name; just the part that the
    // rename decides is compared.
    EXPECT_TRUE(m_document->GetPathName().startsWith(QStringLiteral("SQL:Lincoln High:")));
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Talbrix Professional - Lincoln High"));
    EXPECT_EQ(m_events.count, 1) << "a new name alone is a change";

    // OK with nothing changed writes nothing and tells nobody.
    m_window.setWindowTitle(QStringLiteral("before"));
    // EditProperties answers true for OK even when nothing was changed, so its result says how the
    // dialog ended and not whether something was written.
    ASSERT_TRUE(Edit([](CSqlJobSelectDlg*) {}));
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("before"));
    EXPECT_EQ(m_events.count, 1);
}

// The ids show up a cut to 16 bits: 40000 would come back as -25536, 65537 as 1 and 70000 as 4464.
// The one for the account, 2147480000, is close to the top of a signed 32-bit integer.
TEST_F(JobProperties, ScopeIdsAreWrittenWhenChosenAndChangedAndZeroAsNull)
{
    // Ids past what 16 bits hold.
    const QByteArray spring = "40000", fall = "40001", north = "65537", east = "2147480000", basic = "70000";
    m_db->Query("INSERT INTO Seasons (SeasonID,Code,Description) VALUES (" + spring + ",'S1','Spring'),(" + fall
                + ",'S2','Fall')");
    m_db->Query("INSERT INTO Workspaces (WorkspaceID,Code,Description) VALUES (" + north + ",'N','North')");
    m_db->Query("INSERT INTO Accounts (AccountID,Code,Description) VALUES (" + east + ",'E','East')");
    m_db->Query("INSERT INTO Offers (OfferID,Code,Description) VALUES (" + basic + ",'o1','Basic')");
    NewJob(QStringLiteral("Lincoln"));

    ASSERT_TRUE(Edit([](CSqlJobSelectDlg* dialog) {
        Choose(dialog->SeasonBox(), QStringLiteral("Spring"));
        Choose(dialog->WorkspaceBox(), QStringLiteral("North"));
        Choose(dialog->AccountBox(), QStringLiteral("East"));
        Choose(dialog->OfferBox(), QStringLiteral("Basic"));
    }));
    const char* columns[] = {"SeasonID", "WorkspaceID", "AccountID", "OfferID"};
    const QByteArray expected[] = {spring, north, east, basic};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Text(QByteArray("SELECT ") + columns[i] + " FROM Jobs WHERE JobID=" + m_job), QString::fromLatin1(expected[i]))
            << columns[i] << ": an id above 32767 is written whole";
    EXPECT_EQ(m_back->GetSeasonText(true), QStringLiteral("Spring")) << "the codes are the new rows'";
    EXPECT_EQ(m_back->GetOfferText(true), QStringLiteral("Basic"));
    EXPECT_TRUE(m_back->OfferChanged());
    EXPECT_EQ(m_events.count, 1);

    // The job's own season again runs no statement: a value written behind the back end's back stays.
    m_db->Query("UPDATE Jobs SET SeasonID=" + fall + " WHERE JobID=" + m_job);
    // The flag stays set from the first edit, so it is cleared here to let the check below see
    // whether the second edit raises it.
    m_back->ClearOfferChanged();
    ASSERT_TRUE(Edit([](CSqlJobSelectDlg* dialog) {
        EXPECT_EQ(dialog->SeasonBox()->currentText(), QStringLiteral("Spring")) << "the dialog starts from the job's";
    }));
    // The row holds 40001 and the back end still knows 40000. Had the unchanged season been
    // written again, the row would be back at 40000.
    EXPECT_EQ(Text("SELECT SeasonID FROM Jobs WHERE JobID=" + m_job), QString::fromLatin1(fall));
    EXPECT_FALSE(m_back->OfferChanged());
    EXPECT_EQ(m_events.count, 1);

    // No choice (-1) keeps the value; "[none]" writes NULL.
    ASSERT_TRUE(Edit([](CSqlJobSelectDlg* dialog) {
        dialog->SeasonBox()->setCurrentIndex(-1);
        Choose(dialog->WorkspaceBox(), QStringLiteral("[none]"));
        Choose(dialog->OfferBox(), QStringLiteral("[none]"));
    }));
    EXPECT_EQ(Text("SELECT SeasonID FROM Jobs WHERE JobID=" + m_job), QString::fromLatin1(fall));
    EXPECT_TRUE(IsNull("WorkspaceID"));
    EXPECT_TRUE(IsNull("OfferID"));
    // The account was not touched in this edit and keeps its id, although two other scopes of the
    // same row were set to NULL.
    EXPECT_EQ(Text("SELECT AccountID FROM Jobs WHERE JobID=" + m_job), QString::fromLatin1(east));
    EXPECT_TRUE(m_back->OfferChanged());
    // Two scopes changed under one OK, yet a single event is sent: the count follows the edits and
    // not the columns.
    EXPECT_EQ(m_events.count, 2);
}

TEST_F(JobProperties, ANewStoreNameMovesTheFileWithinItsFolder)
{
    NewJob(QStringLiteral("Lincoln"), QStringLiteral("lincoln"));
    ASSERT_TRUE(QFile::exists(StoreFile(QStringLiteral("lincoln"))));
    ASSERT_TRUE(Edit([](CSqlJobSelectDlg* dialog) {
        ASSERT_TRUE(dialog->AuxiliaryBox()->isChecked());
        EXPECT_EQ(dialog->FileNameBox()->text(), QStringLiteral("lincoln"));
        dialog->FileNameBox()->setText(QStringLiteral("lincoln-2026"));
        // An empty path leaves the store in the folder it has, so the new name alone decides where
        // the file goes.
        dialog->PathBox()->setEditText(QString());
    }));
    EXPECT_EQ(m_shownPath, m_folder.path()) << "the dialog shows the store's folder";
    EXPECT_FALSE(QFile::exists(StoreFile(QStringLiteral("lincoln"))));
    EXPECT_TRUE(QFile::exists(StoreFile(QStringLiteral("lincoln-2026"))));
    EXPECT_EQ(Text("SELECT Auxiliary FROM Jobs WHERE JobID=" + m_job), QStringLiteral("lincoln-2026"));
    EXPECT_EQ(m_back->AuxiliaryName(), QStringLiteral("lincoln-2026"));
    EXPECT_TRUE(m_back->AuxiliaryMoved());
    EXPECT_EQ(m_events.count, 1);

    // The job finds its store under the new name when it opens again.
    const qint32 id = m_back->GetOpenJobID();
    ASSERT_TRUE(m_document->CloseDocument());
    // The job row holds the bare name "lincoln-2026" without a folder. The Paths row names the
    // folder in which the reopened job can find it.
    m_db->Query("INSERT INTO Paths (Type,Path) VALUES (0,'" + m_folder.path().toUtf8() + "')");
    ASSERT_TRUE(m_back->OpenJob(id, false));
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Local(m_back->AuxiliaryPath()), StoreFile(QStringLiteral("lincoln-2026")).toStdString());
}

TEST_F(JobProperties, AStoreIsNeverMovedOverAnotherFileNorOutOfItsFolder)
{
    NewJob(QStringLiteral("Lincoln"), QStringLiteral("lincoln"));
    QFile other(StoreFile(QStringLiteral("adams")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // Known content, read back at the end to show that the file was not overwritten.
    other.write("another job's store");
    other.close();

    struct Case {
        const char* name;
        QString file;
        QString path;
        const char* error;
    } cases[] = {
        {"another job's file", QStringLiteral("adams"), QString(), "exists already"},
        {"a name with a folder", QStringLiteral("../lincoln"), QString(), "is not a plain file name"},
        {"a path template that cannot be filled in", QStringLiteral("lincoln"),
         m_folder.filePath(QStringLiteral("@<nosuchfield>")), "cannot be filled in for this job"},
    };
    // The cases share one job. That works because each refused change must leave the file, the row
    // and the back end as they were, which is checked before the next case starts. "../lincoln"
    // would lead to the parent folder, and the third case keeps the name and fails on its path
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_answer = IDNO;
        try {
            Edit([&c](CSqlJobSelectDlg* dialog) {
                dialog->FileNameBox()->setText(c.file);
                dialog->PathBox()->setEditText(c.path);
            });
            // Reached when Edit returned without an exception. The failure is not fatal, so the
            // state below is still checked.
            ADD_FAILURE() << "no error";
        } catch (const CMyException& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.error))) << e.Message().toStdString();
        }
        EXPECT_TRUE(QFile::exists(StoreFile(QStringLiteral("lincoln"))));
        EXPECT_EQ(Text("SELECT Auxiliary FROM Jobs WHERE JobID=" + m_job), QStringLiteral("lincoln"));
        EXPECT_EQ(Local(m_back->AuxiliaryPath()), StoreFile(QStringLiteral("lincoln")).toStdString());
        EXPECT_FALSE(m_back->AuxiliaryMoved());
    }
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("another job's store"));
    EXPECT_EQ(m_events.count, 0);
}

TEST_F(JobProperties, ClearingTheStoreBoxTurnsToTheSharedStoreAndKeepsTheFile)
{
    NewJob(QStringLiteral("Lincoln"), QStringLiteral("lincoln"));
    // The job has a store of its own, so the box starts ticked and one click clears it.
    ASSERT_TRUE(Edit([](CSqlJobSelectDlg* dialog) { dialog->AuxiliaryBox()->click(); }));
    EXPECT_TRUE(IsNull("Auxiliary"));
    // A NULL name means the shared store, which still counts as using an auxiliary store; the name
    // is empty but the answer stays true.
    EXPECT_TRUE(m_back->UsesAuxiliary());
    EXPECT_TRUE(m_back->AuxiliaryName().isEmpty());
    EXPECT_TRUE(QFile::exists(StoreFile(QStringLiteral("lincoln")))) << "the old file is not deleted";
    EXPECT_EQ(m_events.count, 1);
}

TEST_F(JobProperties, AJobOnTheSharedStoreGetsAFileStore)
{
    // The two sets differ in their sizes, so the rows found in the store tell which set was
    // applied: 100 for set 5, 800 and 1600 for set 6.
    m_db->Query("INSERT INTO SubSamples (SubSampleID,Type,Description) VALUES (5,-2,'Small'),(6,-2,'Large')");
    m_db->Query("INSERT INTO SubSampleSizes VALUES (5,100,70),(6,800,90),(6,1600,95)");
    NewJob(QStringLiteral("Lincoln"));
    // A file already where the store goes is replaced only after the user said Yes.
    QFile old(StoreFile(QStringLiteral("mine")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old bytes");
    old.close();
    m_answer = IDNO;
    ASSERT_TRUE(Edit([this](CSqlJobSelectDlg* dialog) {
        dialog->AuxiliaryBox()->click();
        dialog->FileNameBox()->setText(QStringLiteral("mine"));
        dialog->PathBox()->setEditText(m_folder.path());
        // OK is pressed here inside the filling, while the answer is No, and the dialog stays
        // open. The answer is then turned to Yes and Edit presses OK again, which makes the two
        // boxes counted below.
        dialog->Ok()->click();
        // The dialog asked and stays open after No.
        EXPECT_TRUE(dialog->isVisible());
        m_answer = IDYES;
    }));
    EXPECT_EQ(m_boxes.size(), 2) << "the dialog asked twice, the back end did not ask again: "
                                 << m_boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Text("SELECT Auxiliary FROM Jobs WHERE JobID=" + m_job), QStringLiteral("mine"));
    EXPECT_EQ(Local(m_back->AuxiliaryPath()), StoreFile(QStringLiteral("mine")).toStdString());
    EXPECT_EQ(FileSizes(StoreFile(QStringLiteral("mine"))), (QList<QPair<int, int>>{{100, 70}}))
        << "the default sub-sample set, as none was chosen";
    EXPECT_EQ(m_events.count, 1);

    // A sub-sample choice re-samples the store; -1 leaves its sizes alone.
    ASSERT_TRUE(Edit([](CSqlJobSelectDlg* dialog) { Choose(dialog->SubSampleBox(), QStringLiteral("Large")); }));
    EXPECT_EQ(FileSizes(StoreFile(QStringLiteral("mine"))), (QList<QPair<int, int>>{{800, 90}, {1600, 95}}));
    // The back end's own list has to follow the file; the same two sizes are expected from both.
    EXPECT_EQ(m_back->GetTypeImageSizes(-2), (QList<QPair<int, int>>{{800, 90}, {1600, 95}}));
    EXPECT_EQ(m_events.count, 2);
    // The box starts at -1 although "Large" was chosen the last time, so pressing OK does not
    // sample the store again.
    ASSERT_TRUE(Edit([](CSqlJobSelectDlg* dialog) { EXPECT_EQ(dialog->SubSampleBox()->currentIndex(), -1); }));
    EXPECT_EQ(FileSizes(StoreFile(QStringLiteral("mine"))), (QList<QPair<int, int>>{{800, 90}, {1600, 95}}));
    EXPECT_EQ(m_events.count, 2);
}

} // namespace
