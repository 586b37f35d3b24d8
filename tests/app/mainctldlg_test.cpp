// The main control bar: its lists fill from the job and follow the events of queues, pack sets,
// the design library and the template folder.
#include "tests/app/appfixture.h"

#include "app/mainctldlg.h"
#include "app/windowutils.h"
#include "platform/widgets/dialogunits.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/queueevents.h"
#include "document/jobfileevents.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// A job's queues, pack sets and design folders, and what the bar asked of it.
struct FakeJob : CMainCtlSource {
    QStringList queues;
    std::map<QString, QString> descriptions;
    std::map<QString, QString> queuePackSets;
    std::vector<PackSet> packSets;
    QStringList folders;
    QStringList selectedQueues;
    QStringList selectedPackSets;
    QStringList templateFolders;

    QStringList GetPackQueues() override { return queues; }
    QString GetPackQueueDescription(const QString& queue) override { return descriptions[queue]; }
    QString GetPackQueuePackSet(const QString& queue) override { return queuePackSets[queue]; }
    std::vector<PackSet> GetPackSets() override { return packSets; }
    QStringList GetTemplateFolders() override { return folders; }
    void SelectPackQueue(const QString& queue) override { selectedQueues << queue; }
    void SelectPackSet(const QString& key) override { selectedPackSets << key; }
    void SetTemplateFolder(const QString& folder) override { templateFolders << folder; }
};

QStringList Entries(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

class MainCtlDlgTest : public ::testing::Test {
protected:
    void SetUp() override { previous = SetProgramEventSource(&events); }
    void TearDown() override
    {
        bar.reset();
        SetProgramEventSource(previous);
    }
    // The bar on job, as the point-and-click frame creates it.
    void MakeBar()
    {
        auto source = std::make_unique<FakeJob>(jobTemplate);
        job = source.get();
        bar = std::make_unique<CMainCtlDlg>(DocumentPtr(), std::move(source));
        ASSERT_TRUE(bar->Create(&parent, CMainCtlDlg::IDD, 0, CMainCtlDlg::ID_MAIN_CTL_BAR));
        parent.show();
    }
    void Fire(Event&& event) { events.FireEvent(&event); }

    EventSource events;
    EventSource* previous = nullptr;
    QWidget parent;
    FakeJob jobTemplate;
    FakeJob* job = nullptr;
    std::unique_ptr<CMainCtlDlg> bar;
};

} // namespace

TEST_F(MainCtlDlgTest, TheListsFontHasACellOfSevenAndAFifthDialogUnits)
{
    MakeBar();
    const int cell = int(GetDialogBaseUnits().height * 7.2 * 0.125);
    for (const QComboBox* list : {bar->QueueList(), bar->PackSetList()}) {
        const QFontMetricsF metrics(list->font());
        EXPECT_NEAR(metrics.ascent() + metrics.descent(), cell, 1.0) << "ascent plus descent, not the em";
        EXPECT_EQ(list->font().family(), QFont(GetDialogFontName()).family());
    }
}

TEST_F(MainCtlDlgTest, ListsAreDisabledUntilAJobIsOpenAndFollowItsContents)
{
    jobTemplate.queues = QStringList{"Q1"};
    jobTemplate.descriptions = {{"Q1", "Portraits"}, {"Q2", "Groups"}};
    MakeBar();
    EXPECT_FALSE(bar->QueueList()->isEnabled());
    EXPECT_FALSE(bar->PackSetList()->isEnabled());
    EXPECT_FALSE(bar->TemplatesList()->isEnabled());
    EXPECT_EQ(bar->QueueList()->count(), 0);

    // One queue: shown alone in a disabled list. No pack sets: neither list nor label shows.
    Fire(FileOpenEvent());
    EXPECT_EQ(Entries(bar->QueueList()), QStringList{"Portraits"});
    EXPECT_FALSE(bar->QueueList()->isEnabled());
    EXPECT_TRUE(bar->PackSetList()->isHidden());
    EXPECT_TRUE(bar->PackSetLabel()->isHidden());

    // A second queue enables the list; a pack set shows the list after "[none]".
    job->queues << "Q2";
    Fire(NewQueuesEvent());
    EXPECT_EQ(Entries(bar->QueueList()), (QStringList{"Portraits", "Groups"}));
    EXPECT_TRUE(bar->QueueList()->isEnabled());
    job->packSets = {{"PS1", "Spring"}};
    Fire(PacksChangeEvent());
    EXPECT_EQ(Entries(bar->PackSetList()), (QStringList{"[none]", "Spring"}));
    EXPECT_FALSE(bar->PackSetList()->isHidden());
    EXPECT_FALSE(bar->PackSetLabel()->isHidden());
    EXPECT_TRUE(bar->PackSetList()->isEnabled());
    EXPECT_EQ(bar->PackSetList()->currentIndex(), 0);

    // Closing the job empties and disables the queue list only.
    Fire(FileCloseEvent());
    EXPECT_EQ(bar->QueueList()->count(), 0);
    EXPECT_FALSE(bar->QueueList()->isEnabled());
    EXPECT_EQ(bar->PackSetList()->count(), 2);
}

TEST_F(MainCtlDlgTest, SelectingAQueueElsewhereMovesBothListsAndTellsTheJobOnce)
{
    jobTemplate.queues = QStringList{"Q1", "Q2"};
    jobTemplate.descriptions = {{"Q1", "Portraits"}, {"Q2", "Groups"}};
    jobTemplate.queuePackSets = {{"Q1", "PS2"}, {"Q2", "unknown"}};
    jobTemplate.packSets = {{"PS1", "Spring"}, {"PS2", "Fall"}};
    MakeBar();
    Fire(FileNewEvent());
    Fire(QueuesSelectedEvent(QStringLiteral("Q1")));
    EXPECT_EQ(bar->QueueList()->currentIndex(), 0);
    EXPECT_EQ(bar->PackSetList()->currentText(), QStringLiteral("Fall"));
    EXPECT_EQ(job->selectedPackSets, QStringList{"PS2"});
    EXPECT_TRUE(job->selectedQueues.isEmpty());
    // The same again changes nothing; a queue whose pack set is unknown falls back to "[none]".
    Fire(QueuesSelectedEvent(QStringLiteral("Q1")));
    EXPECT_EQ(job->selectedPackSets, QStringList{"PS2"});
    Fire(QueuesSelectedEvent(QStringLiteral("Q2")));
    EXPECT_EQ(bar->QueueList()->currentIndex(), 1);
    EXPECT_EQ(bar->PackSetList()->currentIndex(), 0);
    EXPECT_EQ(job->selectedPackSets, (QStringList{"PS2", ""}));
    // An unknown queue leaves no entry selected.
    Fire(QueuesSelectedEvent(QStringLiteral("Q9")));
    EXPECT_EQ(bar->QueueList()->currentIndex(), -1);

    // A pack set chosen elsewhere is shown; the job is not called back.
    Fire(PackSetSelectedEvent(QStringLiteral("PS1")));
    EXPECT_EQ(bar->PackSetList()->currentText(), QStringLiteral("Spring"));
    Fire(PackSetSelectedEvent(QStringLiteral("gone")));
    EXPECT_EQ(bar->PackSetList()->currentIndex(), -1);
    Fire(PackSetSelectedEvent(QString()));
    EXPECT_EQ(bar->PackSetList()->currentIndex(), 0);
    EXPECT_EQ(job->selectedPackSets.size(), 2);

    // The user's choices go to the job.
    emit bar->QueueList()->activated(1);
    emit bar->PackSetList()->activated(2);
    emit bar->PackSetList()->activated(0);
    EXPECT_EQ(job->selectedQueues, QStringList{"Q2"});
    EXPECT_EQ(job->selectedPackSets, (QStringList{"PS2", "", "PS2", ""}));

    // A refill keeps the selected pack set by its key.
    bar->PackSetList()->setCurrentIndex(1);
    job->packSets.insert(job->packSets.begin(), {"PS0", "Winter"});
    Fire(PacksChangeEvent());
    EXPECT_EQ(bar->PackSetList()->currentText(), QStringLiteral("Spring"));
}

TEST_F(MainCtlDlgTest, TemplateFoldersListEveryLevelOnceWithoutRegardToCase)
{
    jobTemplate.folders = QStringList{"a/C", "A/B", "a/c"};
    MakeBar();
    EXPECT_EQ(Entries(bar->TemplatesList()), (QStringList{"", "A", "A/B", "a/C"}));
    EXPECT_EQ(bar->TemplatesList()->currentIndex(), 0);
    EXPECT_FALSE(bar->TemplatesList()->isEnabled()) << "disabled until a job opens";
    Fire(FileOpenEvent());
    EXPECT_TRUE(bar->TemplatesList()->isEnabled());

    Fire(TemplateFolderEvent(QStringLiteral("a/b")));
    EXPECT_EQ(bar->TemplatesList()->currentText(), QStringLiteral("A/B"));
    Fire(TemplateFolderEvent(QStringLiteral("elsewhere")));
    EXPECT_EQ(bar->TemplatesList()->currentIndex(), -1);
    emit bar->TemplatesList()->activated(3);
    EXPECT_EQ(job->templateFolders, QStringList{"a/C"});

    // Without folders the list is empty and nothing is selected.
    job->folders.clear();
    Fire(DesignsChange());
    EXPECT_EQ(bar->TemplatesList()->count(), 0);
    EXPECT_EQ(bar->TemplatesList()->currentIndex(), -1);
}
