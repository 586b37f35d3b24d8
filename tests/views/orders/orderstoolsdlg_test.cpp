// The orders tool window over a real job file: a folder search through its pick list and the
// choice announced through the job, the order key field handed to the find target, and the steps.
#include "views/orders/orderstoolsdlg.h"

#include "document/documenttypes.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "views/match/objectpicklist.h"
#include "views/orders/ordersactions.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/orderselectevents.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Stands in for the page as find target. It reports success for keys starting with "12", whatever
// orders the job holds, so a test picks the outcome by the text it types.
struct RecordingTarget : COrdersActions {
    bool FindOrder(const QString& key) override
    {
        orders << key;
        return key.startsWith(QLatin1String("12"));
    }
    bool CanFindNext() override { return true; }
    void FindNext() override { ++nexts; }
    QStringList orders;
    int nexts = 0;
};

// Receives the document's events and keeps the ids of folder choices in order of arrival. Events
// of other types fail the cast and are ignored.
struct FolderChoices : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* folder = dynamic_cast<SelectOrderFolderEvent*>(event))
            chosen << folder->GetID();
    }
    CObjectIDList chosen;
};

struct ToolsJob {
    CTheDocument doc{2};
    std::unique_ptr<COrdersToolsDlg> tools;
    RecordingTarget target;
    FolderChoices choices;

    ToolsJob()
    {
        const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/tools.qwf");
        QFile::remove(path);
        tools = std::make_unique<COrdersToolsDlg>(DocumentPtr(&doc));
        EXPECT_TRUE(tools->Create());
        // The tool window holds a plain pointer to target, which is declared after tools and would
        // be destroyed before it. That is why the destructor resets tools first.
        tools->SetFindTarget(&target);
        // The window must be active to carry out commands, and it is shown so that its fields can
        // take focus and key presses.
        tools->SetActive(true);
        tools->show();
        // The sink is registered before the file is created, so it also hears the events of the
        // opening.
        doc.Advise(&choices);
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
    }
    ~ToolsJob()
    {
        tools.reset();
        doc.CloseDocument();
    }
};

} // namespace

TEST(OrdersTools, FolderSearchChoosesThroughThePickList)
{
    ToolsJob job;
    const CObjectID smith = job.doc.CreateFolder(CObjectID(), QStringLiteral("Smith class"), CDetailsValues(), QString());
    job.doc.CreateFolder(CObjectID(), QStringLiteral("Smart"), CDetailsValues(), QString());
    job.doc.CreateFolder(CObjectID(), QStringLiteral("Jones"), CDetailsValues(), QString());
    COrdersToolsDlg::KindState& folders = job.tools->State(COrdersToolsDlg::Folder);
    ASSERT_TRUE(folders.findField->isEnabled());
    folders.findField->setFocus();
    // Case is ignored: "sm" matches "Smith class" and "Smart" but not "Jones".
    QTest::keyClicks(folders.findField, QStringLiteral("sm"));
    ASSERT_NE(folders.pickList, nullptr);
    EXPECT_EQ(folders.pickList->GetCount(), 2);
    // With two candidates nothing is preselected, so Enter has nothing to choose and beeps. Typing
    // "i" makes the text "smi", which leaves one folder, and a sole match is selected by itself.
    EXPECT_EQ(folders.pickList->GetCurSel(), -1);
    const int beeps = job.tools->BeepCount();
    QTest::keyClick(folders.findField, Qt::Key_Return);
    EXPECT_EQ(job.tools->BeepCount(), beeps + 1) << "nothing chosen yet";
    QTest::keyClicks(folders.findField, QStringLiteral("i"));
    ASSERT_EQ(folders.pickList->GetCount(), 1);
    EXPECT_EQ(folders.pickList->GetCurSel(), 0);
    QTest::keyClick(folders.findField, Qt::Key_Return);
    // The list holds exactly one id, which also shows that the earlier Enter announced nothing.
    EXPECT_EQ(job.choices.chosen, CObjectIDList{smith});
}

TEST(OrdersTools, TheOrderFieldAsksTheTargetAndBeepsWhenNothingIsFound)
{
    ToolsJob job;
    QLineEdit* order = job.tools->OrderField();
    ASSERT_TRUE(order->isEnabled());
    order->setFocus();
    int beeps = job.tools->BeepCount();
    QTest::keyClick(order, Qt::Key_Return);
    // The increment moves the baseline along with the expected beep, so the later checks count
    // from here.
    EXPECT_EQ(job.tools->BeepCount(), ++beeps) << "an empty field beeps";
    QTest::keyClicks(order, QStringLiteral("12a"));
    // Typed letters are turned into capitals in the field, and the target receives the key in that
    // form.
    EXPECT_EQ(order->text(), QStringLiteral("12A"));
    QTest::keyClick(order, Qt::Key_Return);
    // One entry only: Enter in the empty field beeped without asking the target.
    EXPECT_EQ(job.target.orders, QStringList{"12A"});
    EXPECT_EQ(job.tools->BeepCount(), beeps);
    order->setText(QStringLiteral("9"));
    // The target returns false for "9", and that answer is what makes the window beep.
    QTest::keyClick(order, Qt::Key_Return);
    EXPECT_EQ(job.tools->BeepCount(), beeps + 1);

    QAction probe;
    // The return value says that the window handles the command, while the enabled state follows
    // the target's CanFindNext, which is always true here.
    EXPECT_TRUE(job.tools->OnUpdateCommand(OrdersCmd::FindNext, &probe));
    EXPECT_TRUE(probe.isEnabled());
    job.tools->OnCommand(OrdersCmd::FindNext);
    EXPECT_EQ(job.target.nexts, 1);
    job.tools->SetActive(false);
    job.tools->OnCommand(OrdersCmd::FindNext);
    EXPECT_EQ(job.target.nexts, 1) << "an inactive window does nothing";
}

namespace {

// The counterpart of FolderChoices for subjects, whose choice arrives as a SelectOrderItemEvent.
struct SubjectChoices : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* subject = dynamic_cast<SelectOrderItemEvent*>(event))
            chosen << subject->GetID();
    }
    CObjectIDList chosen;
};

} // namespace

// The subject lookup finds by last name, a space and the first name. A text that matches no
// subject (as "MacDonald, Anna", the list's own form) tints the field and says in its tip that
// Enter chooses nothing and the subject chosen before stays chosen; the mark goes with the next
// text that matches.
TEST(OrdersTools, ASubjectLookupThatMatchesNothingSaysSoInTheField)
{
    ToolsJob job;
    CDetailsFields fields;
    // The lookup works on last and first names, so the job needs detail fields carrying these two
    // roles before any subject is created.
    for (const auto& role : {std::make_pair(QStringLiteral("Last"), DSR_LAST_NAME), std::make_pair(QStringLiteral("First"), DSR_FIRST_NAME)}) {
        CDetailsField field;
        field.name = role.first;
        field.special = role.second;
        fields.Add(field);
    }
    job.doc.SetItemDetailFields(fields);
    // Field ids are looked up by role in the document's own list, not in the local copy. The name
    // argument stays empty, so the subject is named by its details alone.
    const auto pupil = [&](const char* last, const char* first) {
        const CDetailsFields f = job.doc.GetItemDetailFields();
        CDetailsValues values;
        values.SetValue(f.GetBySpecial(DSR_LAST_NAME).id, Variant(QString::fromUtf8(last)));
        values.SetValue(f.GetBySpecial(DSR_FIRST_NAME).id, Variant(QString::fromUtf8(first)));
        return job.doc.CreateSubject(CObjectID(), QString(), values, QString());
    };
    const CObjectID lee = pupil("Lee", "Bob");
    const CObjectID anna = pupil("MacDonald", "Anna");
    SubjectChoices choices;
    job.doc.Advise(&choices);
    COrdersToolsDlg::KindState& subjects = job.tools->State(COrdersToolsDlg::Subject);
    QLineEdit* find = subjects.findField;
    find->setFocus();

    // Choosing Lee first gives the later cases an earlier choice that a failed lookup must leave
    // alone. It also provides the untinted colour of a matching field as the reference.
    QTest::keyClicks(find, QStringLiteral("lee"));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(choices.chosen, CObjectIDList{lee});
    EXPECT_FALSE(CObjectFindBar::IsMarkedNoMatch(find));
    const QColor plain = find->palette().color(QPalette::Base);

    // The text is matched from the start of the name without regard to case, so "MACD" finds
    // MacDonald while "Anna" alone, being the first name, does not. The order puts matching texts
    // after failing ones, so a mark that stayed behind would show.
    const struct {
        const char* typed;
        bool matches;
    } cases[] = {
        // The name as the pick list shows it, with its comma, finds the subject; another first
        // name after the comma does not.
        {"MacDonald, Anna", true},
        {"MacDonald, Bob", false},
        {"macdonald anna", true},
        {"MACD", true},
        {"Anna", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The field is emptied with key presses, as a user would do it, so each case passes
        // through the empty text before the new one.
        find->selectAll();
        QTest::keyClick(find, Qt::Key_Delete);
        QTest::keyClicks(find, QString::fromUtf8(c.typed));
        // An empty text matches nothing but is no failed search, so it must stay unmarked: for ""
        // the second condition is false, for "Anna" both hold.
        const bool none = !c.matches && *c.typed;
        EXPECT_EQ(CObjectFindBar::IsMarkedNoMatch(find), none);
        if (none) {
            EXPECT_NE(find->palette().color(QPalette::Base), plain) << "the field is tinted";
            EXPECT_TRUE(find->toolTip().contains(QStringLiteral("No subject matches \"%1\"").arg(QString::fromUtf8(c.typed))))
                << find->toolTip().toStdString();
            const int beeps = job.tools->BeepCount();
            // The count is taken before Enter, because a wrong choice would add an entry even if
            // it named the same subject again.
            const int chosen = choices.chosen.size();
            QTest::keyClick(find, Qt::Key_Return);
            EXPECT_EQ(job.tools->BeepCount(), beeps + 1);
            EXPECT_EQ(choices.chosen.size(), chosen) << "Enter chooses nothing";
        } else {
            EXPECT_EQ(find->palette().color(QPalette::Base), plain);
            EXPECT_TRUE(find->toolTip().isEmpty());
        }
        if (c.matches) {
            QTest::keyClick(find, Qt::Key_Return);
            // Each matching case adds one more entry, so only the newest is compared.
            EXPECT_EQ(choices.chosen.last(), anna);
        }
    }
    // This sink is a local declared after job and is destroyed before it. It must be taken off the
    // document here, since job's destructor still closes the document afterwards.
    job.doc.Unadvise(&choices);
}
