// The job selection dialog of the job database against the private test server, headless.
#include "tests/views/jobs/databaseservertest.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "sql/server.h"
#include "views/controls/picklist.h"
#include "views/jobs/sqljobselectdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class JobSelect : public DatabaseServerTest {
protected:
    void SetUp() override
    {
        DatabaseServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CSqlJobSelectDlg::ResetLastScope();
        m_responder = std::make_unique<ScopedMessageBoxResponder>([this](const QString&, const QString& text, UINT) {
            m_boxes << text;
            return m_answer;
        });
    }
    void TearDown() override
    {
        m_responder.reset();
        DatabaseServerTest::TearDown();
    }
    QByteArray Insert(const QByteArray& sql)
    {
        m_db->Query(sql);
        return m_db->Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToQString().toLatin1();
    }
    QByteArray Scope(const char* table, const char* description, int isDefault = 0)
    {
        return Insert(QByteArray("INSERT INTO ") + table + " (Code,Description,IsDefault) VALUES ('" + description + "','"
                      + description + "'," + QByteArray::number(isDefault) + ")");
    }
    QByteArray Job(const char* name, const QByteArray& season = "NULL", const QByteArray& account = "NULL", int active = 1)
    {
        return Insert(QByteArray("INSERT INTO Jobs (JobKey,Name,SeasonID,AccountID,IsActive) VALUES (LEFT(MD5(RAND()),8),'")
                      + name + "'," + season + "," + account + "," + QByteArray::number(active) + ")");
    }
    std::unique_ptr<CSqlJobSelectDlg> Dialog(CSqlJobSelectDlg::JobSelectMode mode, const QString& name = QString(),
                                             unsigned flags = 0, qint32 season = 0)
    {
        auto dialog = std::make_unique<CSqlJobSelectDlg>(nullptr, QStringLiteral("Open job"), name, m_server, mode, flags,
                                                         0u, season, 0, 0, 0, QString(), QString());
        Drain(*dialog);
        return dialog;
    }
    static void Drain(CSqlJobSelectDlg& dialog)
    {
        for (int i = 0; i < 10000 && dialog.IsFetching(); ++i)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    static QStringList Items(const CSqlJobSelectDlg& dialog)
    {
        QStringList items;
        for (int i = 0; i < dialog.List()->GetCount(); ++i)
            items << dialog.List()->GetItemText(i);
        return items;
    }
    static QStringList Entries(const QComboBox* box)
    {
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries << box->itemText(i);
        return entries;
    }
    static void Choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    QStringList m_boxes;
    int m_answer = IDYES;
    std::unique_ptr<ScopedMessageBoxResponder> m_responder;
};

TEST_F(JobSelect, OpenListsTheActiveJobsOfTheChosenScopeByName)
{
    const QByteArray spring = Scope("Seasons", "Spring");
    const QByteArray fall = Scope("Seasons", "Fall");
    const QByteArray north = Scope("Accounts", "North");
    Job("Lincoln", spring, north);
    Job("Adams", spring);
    Job("Adams", fall);
    Job("Archived", spring, "NULL", 0);
    Job("100%_done", fall);

    auto dialog = Dialog(CSqlJobSelectDlg::OpenJob);
    EXPECT_EQ(Entries(dialog->SeasonBox()), QStringList({"*", "Fall", "Spring"}));
    EXPECT_EQ(dialog->SeasonBox()->currentIndex(), 0);
    EXPECT_TRUE(dialog->SeasonBox()->isEnabled());
    EXPECT_EQ(Entries(dialog->WorkspaceBox()), QStringList({"*"})) << "a database without workspaces";
    EXPECT_FALSE(dialog->WorkspaceBox()->isEnabled());
    EXPECT_FALSE(dialog->SetupButton()->isVisibleTo(dialog.get()));
    EXPECT_EQ(Items(*dialog), QStringList({"100%_done", "Adams", "Adams", "Lincoln"})) << "every active job, by name then id";
    for (int i = 0; i < dialog->List()->GetCount(); ++i)
        EXPECT_FALSE(dialog->List()->IsGreyed(i)) << "jobs to open are not greyed";
    EXPECT_FALSE(dialog->Ok()->isEnabled());

    struct Case {
        const char* name;
        const char* season;
        const char* account;
        const char* typed;
        QStringList jobs;
    } cases[] = {
        {"season only", "Spring", "*", "", {"Adams", "Lincoln"}},
        {"season and account", "Spring", "North", "", {"Lincoln"}},
        {"name prefix in a season", "Fall", "*", "Ad", {"Adams"}},
        {"a name holding the wildcard characters is found by them", "*", "*", "100%_", {"100%_done"}},
        // A typed "%" or "_" is the LIKE wildcard it is.
        {"an underscore stands for any one character", "*", "*", "A_a", {"Adams", "Adams"}},
        {"a percent sign stands for any text", "*", "*", "%n", {"100%_done", "Lincoln"}},
        {"an underscore alone matches every name", "*", "*", "_", {"100%_done", "Adams", "Adams", "Lincoln"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(dialog->SeasonBox(), QString::fromLatin1(c.season));
        Choose(dialog->AccountBox(), QString::fromLatin1(c.account));
        dialog->NameBox()->setText(QString::fromLatin1(c.typed));
        Drain(*dialog);
        EXPECT_EQ(Items(*dialog), c.jobs);
    }
}

TEST_F(JobSelect, OneMatchIsSelectedAtOnceAndTheScopeIsKeptForTheNextOpen)
{
    const QByteArray spring = Scope("Seasons", "Spring");
    Job("Lincoln", spring);
    Job("Lincoln West", spring);
    const QByteArray adams = Job("Adams", spring);
    const QString adamsKey = m_db->Query("SELECT JobKey FROM Jobs WHERE JobID=" + adams)->GetSingleValue().ToQString();

    {
        auto dialog = Dialog(CSqlJobSelectDlg::OpenJob, QStringLiteral("Lin"));
        EXPECT_EQ(Items(*dialog), QStringList({"Lincoln", "Lincoln West"}));
        EXPECT_FALSE(dialog->Ok()->isEnabled());
        // Choosing a listed job copies its name and narrows the list to it.
        dialog->List()->SetCurSel(1);
        Drain(*dialog);
        EXPECT_EQ(dialog->NameBox()->text(), QStringLiteral("Lincoln West"));
        EXPECT_EQ(Items(*dialog), QStringList({"Lincoln West"}));
        EXPECT_EQ(dialog->List()->GetCurSel(), 0);
        EXPECT_TRUE(dialog->Ok()->isEnabled());

        Choose(dialog->SeasonBox(), QStringLiteral("Spring"));
        dialog->NameBox()->setText(QStringLiteral("Ada"));
        Drain(*dialog);
        ASSERT_EQ(dialog->List()->GetCurSel(), 0) << "a single match is selected";
        EXPECT_EQ(dialog->NameBox()->text(), QStringLiteral("Ada")) << "the dialog's own selection leaves the name";
        dialog->accept();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->JobId(), adams.toUInt());
        EXPECT_EQ(dialog->JobName(), QStringLiteral("Adams"));
        EXPECT_EQ(dialog->JobKey(), adamsKey);
        EXPECT_EQ(QByteArray::number(dialog->SeasonId()), spring);
    }
    auto next = Dialog(CSqlJobSelectDlg::OpenJob);
    EXPECT_EQ(next->SeasonBox()->currentText(), QStringLiteral("Spring")) << "the last open's scope";
    EXPECT_EQ(Items(*next), QStringList({"Adams", "Lincoln", "Lincoln West"}));
    // OK with nothing selected is Cancel.
    next->accept();
    EXPECT_EQ(next->result(), QDialog::Rejected);
}

TEST_F(JobSelect, NewJobListsSimilarNamesGreyedAndAsksAboutATakenName)
{
    const QByteArray spring = Scope("Seasons", "Spring", 1);
    Insert("INSERT INTO SubSamples (Type,Name,Description,IsDefault) VALUES (-2,'a','Small',0),(-2,'b','Large',1),(-1,'c','Group',1)");
    Insert("INSERT INTO Offers (Code,Description,IsDefault) VALUES ('o1','Basic',0),('o2','Deluxe',1)");
    Insert("INSERT INTO Offers (Code,Description,IsActive) VALUES ('o3','Retired',0)");
    Job("Lincoln", spring);
    Job("Lincoln");

    auto dialog = Dialog(CSqlJobSelectDlg::NewJob, QStringLiteral("Lincoln"));
    EXPECT_EQ(Entries(dialog->SeasonBox()), QStringList({"[none]", "Spring"}));
    EXPECT_EQ(dialog->SeasonBox()->currentText(), QStringLiteral("Spring")) << "the default season";
    EXPECT_EQ(Entries(dialog->SubSampleBox()), QStringList({"Large", "Small"}));
    EXPECT_EQ(dialog->SubSampleBox()->currentText(), QStringLiteral("Large"));
    EXPECT_EQ(Entries(dialog->OfferBox()), QStringList({"[none]", "Basic", "Deluxe"}));
    EXPECT_EQ(dialog->OfferBox()->currentText(), QStringLiteral("Deluxe"));
    EXPECT_EQ(dialog->PathBox()->currentText(), QStringLiteral("No paths defined. Cannot create job."));
    ASSERT_EQ(dialog->List()->GetCount(), 1) << "the jobs of the default season";
    EXPECT_EQ(dialog->List()->GetItemText(0), QStringLiteral("Lincoln"));
    EXPECT_TRUE(dialog->List()->IsGreyed(0)) << "a similar name of a new job is greyed";
    EXPECT_EQ(dialog->List()->GetCurSel(), -1) << "a new job selects none of them";
    EXPECT_TRUE(dialog->Ok()->isEnabled());

    // An auxiliary file without a name blocks OK.
    dialog->AuxiliaryBox()->click();
    EXPECT_EQ(dialog->FileNameBox()->text(), QStringLiteral("Lincoln")) << "the file is named after the job";
    dialog->FileNameBox()->clear();
    EXPECT_FALSE(dialog->Ok()->isEnabled());
    dialog->AuxiliaryBox()->click();
    EXPECT_TRUE(dialog->Ok()->isEnabled());

    m_answer = IDNO;
    dialog->accept();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].startsWith(QStringLiteral("A job with this name already exists.")));
    EXPECT_NE(dialog->result(), QDialog::Accepted) << "No keeps the dialog open";
    m_answer = IDYES;
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_boxes.size(), 2);
    EXPECT_EQ(dialog->JobName(), QStringLiteral("Lincoln"));
    EXPECT_NE(dialog->OfferId(), 0);
    EXPECT_NE(dialog->SubSampleId(), 0);
    EXPECT_FALSE(dialog->AuxiliaryChosen());
}

TEST_F(JobSelect, AFixedOfferAndEmptyBoxesAnswerByMode)
{
    Insert("INSERT INTO Offers (Code,Description,IsDefault) VALUES ('o1','Basic',1)");
    struct Case {
        const char* name;
        CSqlJobSelectDlg::JobSelectMode mode;
        qint32 emptyOutcome;
    } cases[] = {{"new job", CSqlJobSelectDlg::NewJob, 0}, {"properties", CSqlJobSelectDlg::Properties, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = Dialog(c.mode, QStringLiteral("Unique"), CSqlJobSelectDlg::OfferFixed);
        EXPECT_EQ(dialog->OfferBox()->count(), 0);
        EXPECT_FALSE(dialog->OfferBox()->isEnabled());
        dialog->accept();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->OfferId(), c.emptyOutcome);
        EXPECT_EQ(dialog->SeasonId(), c.emptyOutcome) << "a season box without a selection";
    }
}

TEST_F(JobSelect, WithoutPathsANewJobGetsNoAuxiliaryFile)
{
    auto dialog = Dialog(CSqlJobSelectDlg::NewJob, QStringLiteral("Unique"));
    EXPECT_EQ(dialog->PathBox()->currentText(), QStringLiteral("No paths defined. Cannot create job."));
    EXPECT_TRUE(dialog->Ok()->isEnabled()) << "without an auxiliary file the job can be made";
    dialog->AuxiliaryBox()->click();
    ASSERT_TRUE(dialog->AuxiliaryBox()->isChecked());
    dialog->FileNameBox()->setText(QStringLiteral("unique.aux"));
    EXPECT_FALSE(dialog->Ok()->isEnabled()) << "the notice is not a path";
    dialog->PathBox()->setEditText(QStringLiteral("/srv/aux"));
    EXPECT_TRUE(dialog->Ok()->isEnabled()) << "a typed path is";
}

TEST_F(JobSelect, TheSetupButtonRunsItsActionWithTheDialog)
{
    auto dialog = Dialog(CSqlJobSelectDlg::OpenJob);
    QWidget* seen = nullptr;
    dialog->SetSetupCallback([&seen](QWidget* window) { seen = window; }, QStringLiteral("Press to set merge parameters"));
    EXPECT_TRUE(dialog->SetupButton()->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->SetupText()->text(), QStringLiteral("Press to set merge parameters"));
    dialog->SetupButton()->click();
    EXPECT_EQ(seen, dialog.get());
}

} // namespace

namespace {

TEST_F(JobSelect, OffersAndPathsFollowTheScopeAndPropertiesStartFromTheGivenIds)
{
    const QByteArray spring = Scope("Seasons", "Spring", 1);
    const QByteArray fall = Scope("Seasons", "Fall");
    Insert("INSERT INTO Offers (Code,Description) VALUES ('o1','Basic')");
    const QByteArray basic = m_db->Query("SELECT OfferID FROM Offers WHERE Code='o1'")->GetSingleValue().ToQString().toLatin1();
    Insert("INSERT INTO Offers (Code,Description,IsDefault,SeasonID) VALUES ('o2','Spring deal',1," + spring + ")");
    Insert("INSERT INTO Offers (Code,Description,SeasonID) VALUES ('o3','Fall deal'," + fall + ")");
    Insert("INSERT INTO Paths (Type,Path,Sequence) VALUES (0,'/srv/any',2),(0,'/srv/any-first',1),(1,'/srv/images',0)");
    Insert("INSERT INTO Paths (Type,Path,SeasonID) VALUES (0,'/srv/spring'," + spring + "),(0,'/srv/fall'," + fall + ")");
    Insert("INSERT INTO SubSamples (Type,Name,Description,IsDefault) VALUES (-2,'a','Small',1)");

    auto dialog = Dialog(CSqlJobSelectDlg::NewJob, QStringLiteral("Unique"));
    const struct {
        const char* name;
        const char* season;
        QStringList offers;
        const char* offer;
        QStringList paths;
    } cases[] = {
        {"the default season: its default offer, its own path first", "Spring",
         {"[none]", "Basic", "Spring deal"}, "Spring deal", {"/srv/spring", "/srv/any-first", "/srv/any"}},
        {"another season: the chosen offer is gone and none is the default", "Fall",
         {"[none]", "Basic", "Fall deal"}, "[none]", {"/srv/fall", "/srv/any-first", "/srv/any"}},
        {"no season: the unscoped rows only", "[none]", {"[none]", "Basic"}, "[none]", {"/srv/any-first", "/srv/any"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (dialog->SeasonBox()->currentText() != QString::fromLatin1(c.season))
            Choose(dialog->SeasonBox(), QString::fromLatin1(c.season));
        Drain(*dialog);
        EXPECT_EQ(Entries(dialog->OfferBox()), c.offers);
        EXPECT_EQ(dialog->OfferBox()->currentText(), QString::fromLatin1(c.offer));
        EXPECT_EQ(Entries(dialog->PathBox()), c.paths);
        EXPECT_EQ(dialog->PathBox()->currentText(), c.paths.value(0)) << "a new job takes the first path";
    }

    // Properties start from the job's own ids, not the defaults, and keep its path unselected.
    CSqlJobSelectDlg properties(nullptr, QStringLiteral("Properties"), QStringLiteral("Unique"), m_server,
                                CSqlJobSelectDlg::Properties, 0, 0u, fall.toInt(), 0, 0, basic.toInt(),
                                QStringLiteral("unique.aux"), QStringLiteral("/given"));
    Drain(properties);
    EXPECT_EQ(properties.SeasonBox()->currentText(), QStringLiteral("Fall"));
    EXPECT_EQ(properties.OfferBox()->currentText(), QStringLiteral("Basic"));
    EXPECT_EQ(Entries(properties.PathBox()), QStringList({"/srv/fall", "/srv/any-first", "/srv/any"}));
    EXPECT_EQ(properties.PathBox()->currentText(), QStringLiteral("/given"));
    EXPECT_EQ(properties.SubSampleBox()->currentIndex(), -1) << "properties select no default sub-sample set";
    properties.accept();
    ASSERT_EQ(properties.result(), QDialog::Accepted);
    EXPECT_EQ(properties.SeasonId(), fall.toInt());
    EXPECT_EQ(properties.OfferId(), basic.toInt());
    EXPECT_EQ(properties.SubSampleId(), -1) << "an empty box leaves the value as it is";
}

} // namespace

namespace {

TEST_F(JobSelect, PageAndArrowKeysInTheNameBoxMoveThroughTheList)
{
    for (int i = 1; i <= 30; ++i)
        Job(QStringLiteral("Job %1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData());
    auto dialog = Dialog(CSqlJobSelectDlg::OpenJob);
    CPickList* list = dialog->List();
    ASSERT_EQ(list->GetCount(), 30);
    list->resize(200, 5 * list->GetLineHeight());
    // A page is the lines the list shows; a page down keeps the last line of the page in view.
    const int page = list->VisibleLines();
    ASSERT_GE(page, 2);
    ASSERT_LE(page, 10);

    struct Step {
        const char* name;
        Qt::Key key;
        int top;
    } pages[] = {{"page down", Qt::Key_PageDown, page - 1},
                 {"page down again", Qt::Key_PageDown, 2 * (page - 1)},
                 {"page up", Qt::Key_PageUp, page - 1}};
    for (const Step& step : pages) {
        SCOPED_TRACE(step.name);
        QTest::keyClick(dialog->NameBox(), step.key);
        EXPECT_EQ(list->GetTopIndex(), step.top);
        EXPECT_EQ(list->GetCurSel(), -1) << "paging scrolls without choosing";
        EXPECT_TRUE(dialog->NameBox()->text().isEmpty());
    }

    // From no selection Down takes the first job and Up the last; the chosen name goes into the box,
    // which narrows the list to it.
    dialog->NameBox()->setText(QStringLiteral("Job 1"));
    Drain(*dialog);
    ASSERT_EQ(list->GetCount(), 10);
    QTest::keyClick(dialog->NameBox(), Qt::Key_Down);
    EXPECT_EQ(dialog->NameBox()->text(), QStringLiteral("Job 10"));
    Drain(*dialog);
    EXPECT_EQ(Items(*dialog), QStringList({"Job 10"}));
    EXPECT_TRUE(dialog->Ok()->isEnabled());

    dialog->NameBox()->setText(QStringLiteral("Job 1"));
    Drain(*dialog);
    QTest::keyClick(dialog->NameBox(), Qt::Key_Up);
    EXPECT_EQ(dialog->NameBox()->text(), QStringLiteral("Job 19"));
}

TEST_F(JobSelect, AnAuxiliaryFileThatExistsIsOverwrittenOnlyWhenTheUserSaysSo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile existing(folder.filePath(QStringLiteral("Taken.auxiliary")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    Insert("INSERT INTO Paths (Type,Path) VALUES (0,'" + folder.path().toUtf8() + "')");
    const QString question = QStringLiteral("An auxiliary file with this path/name already exists.");

    auto dialog = Dialog(CSqlJobSelectDlg::NewJob, QStringLiteral("Taken"));
    ASSERT_EQ(dialog->PathBox()->currentText(), folder.path());
    dialog->AuxiliaryBox()->click();
    ASSERT_EQ(dialog->FileNameBox()->text(), QStringLiteral("Taken"));
    m_answer = IDNO;
    dialog->accept();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].startsWith(question)) << m_boxes[0].toStdString();
    EXPECT_TRUE(m_boxes[0].contains(QStringLiteral("auxiliary name. \n\nAre you sure"))) << "two line breaks";
    EXPECT_NE(dialog->result(), QDialog::Accepted) << "No keeps the dialog open";
    m_answer = IDYES;
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->AuxiliaryChosen());
    EXPECT_EQ(dialog->AuxiliaryName(), QStringLiteral("Taken"));

    // A free name asks nothing, nor do unchanged settings of an open job's properties.
    auto free = Dialog(CSqlJobSelectDlg::NewJob, QStringLiteral("Free"));
    free->AuxiliaryBox()->click();
    free->accept();
    EXPECT_EQ(free->result(), QDialog::Accepted);
    CSqlJobSelectDlg properties(nullptr, QStringLiteral("Properties"), QStringLiteral("Taken"), m_server,
                                CSqlJobSelectDlg::Properties, 0, 0u, 0, 0, 0, 0, QStringLiteral("Taken"), folder.path());
    Drain(properties);
    ASSERT_TRUE(properties.AuxiliaryBox()->isChecked());
    properties.accept();
    EXPECT_EQ(properties.result(), QDialog::Accepted);
    EXPECT_EQ(m_boxes.size(), 2) << "only the first dialog asked";
}

TEST_F(JobSelect, DefaultsArePickedByModeAndPathsComeByAccountSeasonAndSequence)
{
    const QByteArray spring = Scope("Seasons", "Spring", 1);
    Scope("Seasons", "Fall");
    const QByteArray north = Scope("Accounts", "North", 1);
    Insert("INSERT INTO SubSamples (Type,Name,Description,IsDefault) VALUES (-2,'a','Small',1),(-2,'b','Large',0),"
           "(-2,'c','Medium',1)");
    Insert("INSERT INTO Offers (Code,Description,IsDefault) VALUES ('o2','Deluxe',1),('o1','Basic',1),('o3','Plain',0)");
    Insert("INSERT INTO Paths (Type,Path,Sequence) VALUES (0,'/srv/any-2',2),(0,'/srv/any-1',1)");
    Insert("INSERT INTO Paths (Type,Path,SeasonID) VALUES (0,'/srv/spring'," + spring + ")");
    Insert("INSERT INTO Paths (Type,Path,AccountID) VALUES (0,'/srv/north'," + north + ")");

    const struct {
        const char* name;
        CSqlJobSelectDlg::JobSelectMode mode;
        const char* season;
        const char* account;
        const char* subSample;
        const char* offer;
    } cases[] = {
        {"a new job: the default scope, the last default sub-sample set, the first default offer", CSqlJobSelectDlg::NewJob,
         "Spring", "North", "Small", "Basic"},
        {"open: the default scope", CSqlJobSelectDlg::OpenJob, "Spring", "North", nullptr, nullptr},
        {"properties: no default scope or sub-sample set, the first default offer", CSqlJobSelectDlg::Properties, "", "",
         "", "Basic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = Dialog(c.mode, QStringLiteral("Unique"));
        EXPECT_EQ(dialog->SeasonBox()->currentText(), QString::fromLatin1(c.season));
        EXPECT_EQ(dialog->AccountBox()->currentText(), QString::fromLatin1(c.account));
        if (c.subSample) {
            EXPECT_EQ(dialog->SubSampleBox()->currentText(), QString::fromLatin1(c.subSample));
        }
        if (c.offer) {
            EXPECT_EQ(dialog->OfferBox()->currentText(), QString::fromLatin1(c.offer));
        }
    }

    // Account rows before season rows before the rest by sequence; a new job takes the entry equal
    // to its path without regard to case.
    CSqlJobSelectDlg dialog(nullptr, QStringLiteral("New job"), QStringLiteral("Unique"), m_server, CSqlJobSelectDlg::NewJob,
                            0, 0u, 0, 0, 0, 0, QString(), QStringLiteral("/SRV/SPRING"));
    Drain(dialog);
    EXPECT_EQ(Entries(dialog.PathBox()), QStringList({"/srv/north", "/srv/spring", "/srv/any-1", "/srv/any-2"}));
    EXPECT_EQ(dialog.PathBox()->currentIndex(), 1);
}

} // namespace
