// The program's frame over a job file and over a database job: the aspect ratios and the pack
// sets edited from the Setup menu, the notes of online orders marked read from the Orders mode, the control bar's pack-set and template lists as the job's design library loads and
// changes, the Details mode's Historical collection command of a database job, and the Images
// menu's face lines switch and discarding of detected faces.
#include "tests/document/jobfiletestutil.h"
#include "tests/support/bothbackendstest.h"
#include "tests/support/testenv.h"

#include "app/childframe.h"
#include "app/commandids.h"
#include "app/individualimagesframe.h"
#include "app/mainctldlg.h"
#include "app/mainframe.h"
#include "app/menuresources.h"
#include "app/options.h"
#include "app/ordersframe.h"
#include "app/queuepackframe.h"
#include "core/pathssettings.h"
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "design/packs.h"
#include "document/aspectratios.h"
#include "document/createdocument.h"
#include "document/imageimport.h"
#include "faces/facesaccess.h"
#include "document/thedocument.h"
#include "model/orderrecords.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "views/setup/aspectratiosdlg.h"
#include "views/controls/gridctrl.h"
#include "views/setup/packsdlg.h"
#include "views/jobs/sqljobcollectiondlg.h"
#include "views/identify/collectionidentifydlg.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesoptions.h"
#include "views/images/individualimagesview.h"
#include "views/match/matchcommandids.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/orderspage.h"
#include "views/orders/orderstoolsdlg.h"
#include "views/orders/preorderspage.h"
#include "views/orders/ordersview.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Drives the real main frame over a document, and each test runs once for every back end that
// BackEnds() supplies. A test first calls MakeFrame, which makes m_document for the current
// parameter and builds the frame on it, and then NewJob, so the job arrives in a frame that is
// already shown. The tests work through menu actions, keys and dialogs and then read the result
// back from m_document. Where the two kinds of job differ, the expected value is usually just
// Database().
class BothBackEndsFrame : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it is
        // asked for here before anything is installed.
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallDesignLibrary();
        InstallPacksDialog();
        InstallAspectRatiosDialog();
        CDesigns::StartWatching();
        // Only the path is set here. The folder comes into being with the first SaveDesign.
        m_templates = m_dir.filePath(QStringLiteral("templates"));
    }
    void TearDown() override
    {
        // The frame goes first, while the document it was built on still has its job, and the
        // design watching stops only once the job is closed. GoogleTest calls TearDown after a
        // skipped SetUp too, so each step must also work when the frame is null and StartWatching
        // was never reached.
        frame.reset();
        CloseJob();
        CDesigns::StopWatching();
        BothBackEndsTest::TearDown();
    }
    // The relative path has no extension, because the kind chooses it along with the template's
    // type. "Seniors/Fall/Senior1" lands under m_templates in Seniors/Fall, and the missing
    // folders are made on the way. A failed save ends only this helper, not the test that called
    // it.
    void SaveDesign(const QString& relative, int kind)
    {
        const QString path = m_templates + QLatin1Char('/') + relative + QLatin1Char('.') + DesignFileExtension(kind);
        QDir().mkpath(QFileInfo(path).absolutePath());
        std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, false);
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    }
    // The templates folder as the job's design folder: the program's list for a job file, the
    // database's paths for a database job.
    void PointAtTemplates()
    {
        if (Database())
            m_db->Query("INSERT INTO Paths (Type,Path) VALUES (3,'" + m_templates.toUtf8() + "')");
        else
            SetPathsList(PathsList::Designs, {m_templates});
    }
    // The document has no job yet when this returns. Anything a test wants in place before the job
    // loads, such as design files or a mode frame, can be set up before NewJob.
    void MakeFrame()
    {
        m_document = MakeDocument(GetParam());
        ASSERT_TRUE(m_document);
        frame = std::make_unique<CMainFrame_Item>(m_document);
        ASSERT_TRUE(frame->Create());
        frame->show();
    }
    void NewJob() { BothBackEndsTest::NewJob(QStringLiteral("Frame"), true); }
    // The title must match the popup's text including its ampersand. UpdateCommands runs before
    // the action is returned, so its enabled and checked states fit the current selection. Some
    // tests call this again only for that refresh and go on using the action they already hold.
    // The result is nullptr when the menu or the command is not there.
    QAction* MenuCommand(const QString& title, UINT id)
    {
        for (QAction* popup : frame->menuBar()->actions()) {
            if (popup->menu() && popup->text() == title) {
                frame->UpdateCommands(popup->menu());
                return FindMenuCommand(popup->menu(), id);
            }
        }
        return nullptr;
    }
    static QStringList Items(QComboBox* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }
    // Runs Pack sets from the Setup menu: a new set of that description, then OK or Cancel.
    void EditPackSets(const QString& description, bool accept)
    {
        QAction* command = MenuCommand(QStringLiteral("&Setup"), ID_PACK_SETS);
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled());
        // The answerer must exist before the command is triggered, because trigger() returns only
        // after the modal dialog has closed.
        jobfiletest::ModalAnswer answer(QString(), [&](QDialog* dialog) {
            auto* packs = qobject_cast<CPacksDlg*>(dialog);
            ASSERT_NE(packs, nullptr);
            CGridCtrl* sets = packs->SetsPage()->SetGrid();
            packs->SetsPage()->Button(CPacksSetsPpg::IDC_NEW_SET)->click();
            // The new set's row is found through the focus cell, so nothing may move the focus
            // between the click on New set and this write. Editing is ended before the text is set
            // in column 1, the description.
            sets->EndEditing();
            sets->SetItemText(sets->GetFocusCell().row, 1, description);
            packs->findChild<QPushButton*>(QString::fromLatin1(accept ? "okButton" : "cancelButton"))->click();
        });
        command->trigger();
        // Exactly one dialog must have been answered. Without this check, a command that opened
        // nothing would look the same as Cancel.
        EXPECT_EQ(answer.Answered(), 1);
    }
    // Reads the sets from the document and not from the control bar, so a test can tell what is
    // stored from what is shown.
    QStringList StoredSets()
    {
        CPacks packs;
        m_document->GetPackSets(packs);
        QStringList descriptions;
        for (int i = 0; i < packs.GetSetCount(); ++i)
            descriptions << packs.GetSet(i).description;
        return descriptions;
    }

    QString m_templates;
    std::unique_ptr<CMainFrame_Item> frame;
};

} // namespace

TEST_P(BothBackEndsFrame, TheControlBarListsTheLibrarysFoldersAndTheSetsEditedFromTheMenu)
{
    if (IsSkipped())
        return;
    SaveDesign(QStringLiteral("Seniors/Fall/Senior1"), 0);
    SaveDesign(QStringLiteral("Kinder/Kinder1"), 0);
    SaveDesign(QStringLiteral("Plates/Plate1"), 1);
    PointAtTemplates();
    MakeFrame();
    // The mode is opened before there is a job, so the lists checked below were filled by the
    // job's loading and not by the creation of the control bar.
    frame->SetMode(6);
    auto* mode = qobject_cast<CQueuePackFrame*>(frame->GetModeFrame(6));
    ASSERT_NE(mode, nullptr);
    CMainCtlDlg* bar = mode->ControlBar();
    ASSERT_NE(bar, nullptr);
    NewJob();
    ASSERT_NE(m_document->GetDesigns(), nullptr);
    ASSERT_TRUE(m_document->GetDesigns()->GetPackLayoutSet().Contains(QStringLiteral("Senior1")));

    // The first entry is the empty one, followed by the folders in order of name. "Seniors" is
    // listed although it holds no design itself, only the subfolder Fall: three designs in three
    // folders give five entries.
    const QStringList folders{"", "Kinder", "Plates", "Seniors", "Seniors/Fall"};
    EXPECT_EQ(Items(bar->TemplatesList()), folders) << "the library loaded with the job";
    EXPECT_EQ(bar->TemplatesList()->currentIndex(), 0);
    EXPECT_TRUE(bar->TemplatesList()->isEnabled());
    EXPECT_TRUE(bar->PackSetList()->isHidden()) << "no pack sets yet";

    // Cancel leaves the list as it was; OK shows the new set after "[none]".
    EditPackSets(QStringLiteral("Winter"), false);
    EXPECT_TRUE(StoredSets().isEmpty());
    EXPECT_TRUE(bar->PackSetList()->isHidden());
    EditPackSets(QStringLiteral("Spring"), true);
    EXPECT_EQ(StoredSets(), QStringList{"Spring"});
    EXPECT_EQ(Items(bar->PackSetList()), (QStringList{"[none]", "Spring"}));
    EXPECT_FALSE(bar->PackSetList()->isHidden());
    EXPECT_TRUE(bar->PackSetList()->isEnabled());

    // A design filed in a new folder reaches the list when the library rescans its folders.
    SaveDesign(QStringLiteral("Events/Gala"), 0);
    // The rescan is called directly, so the test need not wait for the folder watching to notice
    // the new file.
    RescanTemplateFolders();
    EXPECT_TRUE(m_document->GetDesigns()->GetPackLayoutSet().Contains(QStringLiteral("Gala")));
    EXPECT_EQ(Items(bar->TemplatesList()), (QStringList{"", "Events", "Kinder", "Plates", "Seniors", "Seniors/Fall"}));

    // Opened again, the job's stored sets and its library fill the lists.
    Reopen();
    EXPECT_EQ(Items(bar->PackSetList()), (QStringList{"[none]", "Spring"}));
    EXPECT_FALSE(bar->PackSetList()->isHidden());
    EXPECT_EQ(Items(bar->TemplatesList()), (QStringList{"", "Events", "Kinder", "Plates", "Seniors", "Seniors/Fall"}));
}

TEST_P(BothBackEndsFrame, AspectRatiosFromTheSetupMenuAreStoredInTheJobOnOkOnly)
{
    if (IsSkipped())
        return;
    MakeFrame();
    NewJob();
    AspectRatios before;
    m_document->GetAspectRatios(ImageTypeIndividual, before);
    const auto descriptions = [this] {
        AspectRatios ratios;
        m_document->GetAspectRatios(ImageTypeIndividual, ratios);
        QStringList texts;
        for (const AspectRatio& ratio : ratios.List())
            texts << ratio.description;
        return texts;
    };
    // Both passes of the loop are measured against this list, so Cancel has to come first. After
    // an accepted pass the job holds one entry more, and a later Cancel could no longer be
    // compared with the original.
    const QStringList original = descriptions();
    // Cancel first, then OK: a new entry with a name the table must keep as typed.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        QAction* command = MenuCommand(QStringLiteral("&Setup"), ID_ASPECT_RATIOS);
        ASSERT_NE(command, nullptr);
        // In a Qt action text a single ampersand marks the access key and a doubled one stands for
        // a real ampersand, so the user reads "Aspect ratio & head guides ...".
        EXPECT_EQ(command->text(), QStringLiteral("&Aspect ratio && head guides ..."));
        ASSERT_TRUE(command->isEnabled());
        jobfiletest::ModalAnswer answer(QString(), [accept](QDialog* dialog) {
            auto* ratios = qobject_cast<CAspectRatiosDlg*>(dialog);
            ASSERT_NE(ratios, nullptr);
            ratios->findChild<QPushButton*>(QStringLiteral("newButton"))->click();
            // The new entry is the last row of the grid. Its name mixes a colon, double quotes, an
            // apostrophe and letters outside ASCII, which are the characters that quoting or a
            // change of encoding on the way to storage would spoil.
            ratios->Grid()->item(ratios->Grid()->rowCount() - 1, 0)->setText(QStringLiteral("8:10 \"Ann's\" ÄÖ"));
            ratios->findChild<QPushButton*>(QString::fromLatin1(accept ? "okButton" : "cancelButton"))->click();
        });
        command->trigger();
        EXPECT_EQ(answer.Answered(), 1);
        EXPECT_EQ(descriptions(), accept ? original + QStringList{"8:10 \"Ann's\" ÄÖ"} : original);
    }

    // Opened again, the job holds the entry: the database wrote it at once, the file on save.
    Reopen();
    EXPECT_EQ(descriptions(), original + QStringList{"8:10 \"Ann's\" ÄÖ"});

    // Closed, there is nothing to edit.
    ASSERT_TRUE(m_document->CloseDocument());
    QAction* command = MenuCommand(QStringLiteral("&Setup"), ID_ASPECT_RATIOS);
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->isEnabled());
}

TEST_P(BothBackEndsFrame, NotesReadInTheOrdersModeMarksTheSelectedOrdersNotesRead)
{
    if (IsSkipped())
        return;
    // The factory is registered for mode 2, the same number that SetMode and GetModeFrame use
    // below, and before the frame is made.
    SetModeFrameFactory(2, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* { return new COrdersFrame(doc, parent); });
    struct Unset {
        // Clears the global factory however the test ends, including an early return from a failed
        // ASSERT, so later tests do not inherit it.
        ~Unset() { SetModeFrameFactory(2, nullptr); }
    } unset;
    MakeFrame();
    NewJob();
    // Three online orders with notes and one without.
    for (const char* key : {"W1", "W2", "W3", "W4"}) {
        COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(2026, 3, 1), QString::fromLatin1(key), QString(),
                           CTypedObjectID());
        // W3 is the order without notes. The others carry quotes, an apostrophe, a tab and an
        // umlaut, so the note text also tries out the storing of such characters.
        if (QByteArray(key) != "W3")
            order.Notes = QStringLiteral("Please \"retouch\", Ann's\tÄ");
        COrderItemRecord item;
        item.OrderItemKey = QString::fromLatin1(key) + QStringLiteral("-1");
        item.Copies = 1;
        order.Items = {item};
        m_document->ImportOnlineOrder(order);
    }
    const auto unread = [this](const char* key) {
        return m_document->HasUnreadOrderNotes(CObjectIDList{CObjectID(QString::fromLatin1(key))});
    };
    EXPECT_EQ(unread("W1"), Database());
    EXPECT_EQ(unread("W2"), Database());
    EXPECT_FALSE(unread("W3"));

    ASSERT_TRUE(frame->SetMode(2));
    auto* orders = dynamic_cast<COrdersFrame*>(frame->GetModeFrame(2));
    ASSERT_TRUE(orders && orders->View());
    orders->View()->SelectTab(1);
    auto* page = dynamic_cast<COrdersPage*>(orders->View()->Page(1));
    ASSERT_NE(page, nullptr);
    const auto headerRow = [page](const char* key) {
        // Row 0 is left out of the search. An order's own row is the one whose tag has item -1,
        // which tells it from the rows of its items under the same order key.
        for (int row = 1; row < page->Grid()->GetRowCount(); ++row) {
            const auto tag = page->GetRowTag(row);
            if (tag.orderKey == QLatin1String(key) && tag.item == -1)
                return row;
        }
        return -1;
    };
    const auto select = [&](const char* key) {
        page->Grid()->SelectAll(false);
        const int row = headerRow(key);
        // headerRow gives -1 for an order that is not in the grid, so this stops before a row that
        // does not exist is selected.
        ASSERT_GT(row, 0) << key;
        page->Grid()->SelectRow(row, true);
    };
    QAction* command = MenuCommand(QStringLiteral("&Orders"), OrdersCmd::NotesRead);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("&Notes read"));
    EXPECT_EQ(command->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));

    // An order without notes has nothing to read; a job file keeps no marks at all.
    select("W3");
    EXPECT_FALSE(MenuCommand(QStringLiteral("&Orders"), OrdersCmd::NotesRead)->isEnabled());
    select("W1");
    EXPECT_EQ(MenuCommand(QStringLiteral("&Orders"), OrdersCmd::NotesRead)->isEnabled(), Database());
    command->trigger();
    EXPECT_FALSE(unread("W1"));
    EXPECT_EQ(unread("W2"), Database()) << "not selected";
    EXPECT_FALSE(MenuCommand(QStringLiteral("&Orders"), OrdersCmd::NotesRead)->isEnabled()) << "read already";
    // The key does it with the menu closed, for the selection as it now stands.
    select("W2");
    // Key shortcuts in Qt depend on the active window, so the frame is activated and waited for
    // before the key is sent.
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    page->Grid()->setFocus();
    // The command was last refreshed with W1 selected and already read, which left it disabled.
    // The key can mark W2 only if the state is worked out again for the new selection.
    QTest::keyClick(page->Grid(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(unread("W2"));
    EXPECT_EQ(unread("W4"), Database()) << "not selected";

    // Opened again, the marks stay as they were left.
    Reopen();
    EXPECT_FALSE(unread("W1"));
    EXPECT_FALSE(unread("W2"));
    EXPECT_EQ(unread("W4"), Database());

    // A selection of many orders is asked and marked in a few statements: the unread one comes
    // after the first statement's keys.
    CObjectIDList many;
    // The keys X0 to X699 belong to no order of this job, so a true answer can come only from W4,
    // the 701st key. It also means that both calls must accept keys they do not find.
    for (int i = 0; i < 700; ++i)
        many.append(CObjectID(QStringLiteral("X%1").arg(i)));
    many.append(CObjectID(QStringLiteral("W4")));
    EXPECT_EQ(m_document->HasUnreadOrderNotes(many), Database());
    m_document->SetOrderNotesRead(many);
    EXPECT_FALSE(unread("W4"));
    EXPECT_FALSE(m_document->HasUnreadOrderNotes(many));
}

// F3 in the Orders mode's Find subject field before Enter: one match is ordered for, as Enter would
// have chosen it; several matches, none of them the pupil chosen, open no order window and leave
// every pupil's order as it was.
TEST_P(BothBackEndsFrame, AddOrderFromTheFindFieldNeverGoesToThePupilChosenBefore)
{
    if (IsSkipped())
        return;
    SetModeFrameFactory(2, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* { return new COrdersFrame(doc, parent); });
    struct Unset {
        ~Unset() { SetModeFrameFactory(2, nullptr); }
    } unset;
    MakeFrame();
    NewJob();
    CDetailsFields fields = m_document->GetItemDetailFields();
    for (const auto& role : {std::make_pair(QStringLiteral("Last"), DSR_LAST_NAME), std::make_pair(QStringLiteral("First"), DSR_FIRST_NAME)}) {
        // A field is added only when the job has none with that role, so the job's own name fields
        // are kept and no role appears twice. The pupils below look their fields up by role and
        // need both to be there.
        if (fields.ContainsSpecial(role.second))
            continue;
        CDetailsField field;
        field.name = role.first;
        field.special = role.second;
        fields.Add(field);
    }
    m_document->SetItemDetailFields(fields);
    const auto pupil = [this](const char* last, const char* first) {
        // The fields are read back from the document, because the values are stored under the ids
        // the document holds and not under those of the local list.
        const CDetailsFields f = m_document->GetItemDetailFields();
        CDetailsValues values;
        values.SetValue(f.GetBySpecial(DSR_LAST_NAME).id, Variant(QString::fromUtf8(last)));
        values.SetValue(f.GetBySpecial(DSR_FIRST_NAME).id, Variant(QString::fromUtf8(first)));
        return m_document->CreateSubject(CObjectID(), QString(), values, QString());
    };
    // The names are chosen for their number of matches: "macd" and "khan" each find one pupil,
    // while "lee" finds both Bob and Dan.
    const CObjectID anna = pupil("MacDonald", "Anna");
    const CObjectID khan = pupil("Khan", "Omar");
    const CObjectID bob = pupil("Lee", "Bob");
    const CObjectID dan = pupil("Lee", "Dan");
    ASSERT_TRUE(frame->SetMode(2));
    auto* orders = dynamic_cast<COrdersFrame*>(frame->GetModeFrame(2));
    ASSERT_TRUE(orders && orders->View());
    orders->View()->SelectTab(0);
    auto* page = dynamic_cast<CPreOrdersPage*>(orders->View()->Page(0));
    ASSERT_NE(page, nullptr);
    page->FillTree();
    auto* tools = orders->findChild<COrdersToolsDlg*>();
    ASSERT_NE(tools, nullptr);
    QLineEdit* find = tools->State(COrdersToolsDlg::Subject).findField;
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QStringList messages;
    // Collects every message text and answers OK, so that no box waits for a user and the test can
    // check both that a message came and that none did.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        messages << text;
        return IDOK;
    });
    const auto code = [this](const CObjectID& subject) {
        return m_document->GetPreOrderCode(CTypedObjectID(OT_SUBJECT, subject), CObjectID());
    };
    // Answers the order window with the code and Enter.
    QString typed = QStringLiteral("A");
    int shown = 0;
    QPointer<QDialog> last;
    QTimer timer;
    // The order window runs its own modal event loop inside the key press, so the test cannot type
    // into it from the next statement. The timer keeps firing within that loop and finds the
    // window there.
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("COrderCodeDlg") || dialog == last)
            return;
        // Remembered before the typing starts, because typing can process events and let the timer
        // fire again for the same window. As a QPointer it turns null when the dialog is deleted,
        // so a later dialog at the same address still counts as new.
        last = dialog;
        ++shown;
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("code"));
        // Without the field the dialog is rejected, since otherwise its modal loop would never end
        // and the test would hang.
        if (!field)
            return dialog->reject();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
    });
    timer.start();
    // Types the text into the find field, presses Enter if asked, then F3, and tells whether
    // exactly one order window opened. Because the window is modal, its code has been entered by
    // the time the key press returns.
    const auto f3 = [&](const char* text, bool enter) {
        find->setFocus();
        find->selectAll();
        QTest::keyClicks(find, QString::fromUtf8(text));
        QTest::qWait(300);
        if (QApplication::activeWindow() != frame.get()) {
            QApplication::setActiveWindow(frame.get());
            find->setFocus();
        }
        if (enter)
            QTest::keyClick(find, Qt::Key_Return);
        // Counted after the optional Enter, so a window opened by Enter is not taken for one
        // opened by F3.
        const int before = shown;
        // F3 goes to whatever has the focus, as a real key press would, because Enter may have
        // moved the focus out of the find field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QTest::qWait(50);
        return shown == before + 1;
    };
    // Makes Anna the chosen pupil and gives her the code A. She is the one who would wrongly
    // receive the later orders.
    ASSERT_TRUE(f3("macd", true));
    // The entry mode (package code first or pack layout first) depends on the job; the codes
    // entered differ from it in their last letter only.
    const QString first = code(anna);
    ASSERT_TRUE(first.endsWith(QLatin1Char('A'))) << first.toStdString();
    // Swaps the last letter of Anna's code for another: if her code were "1A", entered("B") would
    // be "1B".
    const auto entered = [&first](const char* letter) { return first.chopped(1) + QLatin1String(letter); };
    typed = QStringLiteral("B");
    EXPECT_TRUE(f3("khan", false)) << "one match is taken as Enter would";
    EXPECT_EQ(code(khan), entered("B"));
    EXPECT_EQ(code(anna), entered("A")) << "the pupil chosen before keeps her order";
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // C is the letter the timer would type if a window opened. Any pupil's code ending in C would
    // therefore show that the order went through.
    typed = QStringLiteral("C");
    const int beeps = tools->BeepCount();
    EXPECT_FALSE(f3("lee", false)) << "the order window stays shut";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QLatin1String("2 subjects match \"lee\". Choose the subject to order for")))
        << messages.first().toStdString();
    EXPECT_GT(tools->BeepCount(), beeps);
    EXPECT_EQ(code(khan), entered("B"));
    EXPECT_EQ(code(anna), entered("A"));
    EXPECT_TRUE(code(bob).isEmpty());
    EXPECT_TRUE(code(dan).isEmpty());
    // Closed while the message responder is still in place, so a box raised by the closing would
    // be answered. TearDown closes once more, so CloseJob has to bear being called twice.
    CloseJob();
}

TEST_P(BothBackEndsFrame, PackSetsWithoutTheirDialogTellTheUserAndChangeNothing)
{
    if (IsSkipped())
        return;
    MakeFrame();
    NewJob();
    // The runner is global and not part of the frame, so emptying it affects the menu command of
    // the frame that already exists.
    SetPacksDialogRunner(nullptr);
    QStringList boxes;
    {
        ScopedMessageBoxResponder responder([&boxes](const QString&, const QString& text, UINT) {
            boxes << text;
            return IDOK;
        });
        QAction* command = MenuCommand(QStringLiteral("&Setup"), ID_PACK_SETS);
        ASSERT_NE(command, nullptr);
        command->trigger();
    }
    // Put back before the checks, so that a failed ASSERT on the number of boxes cannot leave the
    // runner empty.
    InstallPacksDialog();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("The pack sets dialog is not available."))) << boxes[0].toStdString();
    EXPECT_TRUE(StoredSets().isEmpty());
    EXPECT_FALSE(m_document->IsModified());
}

TEST_P(BothBackEndsFrame, HistoricalOpensTheCollectionsOfADatabaseJobOnly)
{
    if (IsSkipped())
        return;
    MakeFrame();
    NewJob();
    frame->OnCommand(ID_MODE_DETAILS);
    QAction* historical = nullptr;
    for (QAction* popup : frame->menuBar()->actions()) {
        // The assignment inside the condition is intended: the first popup that holds the command
        // ends the search, and the pointer stays null if none does.
        if (popup->menu() && (historical = FindMenuCommand(popup->menu(), ID_HISTORICAL_JOB_COLLECTION))) {
            frame->UpdateCommands(popup->menu());
            break;
        }
    }
    ASSERT_NE(historical, nullptr);
    EXPECT_EQ(historical->isEnabled(), Database());
    QString shown;
    jobfiletest::ModalAnswer answer(QString(), [&shown](QDialog* dialog) {
        shown = QString::fromLatin1(dialog->metaObject()->className());
        dialog->reject();
    });
    // Sent straight to the frame and not through the menu action. For a job file the action is
    // disabled, and this shows that the command itself opens no dialog either.
    frame->OnCommand(ID_HISTORICAL_JOB_COLLECTION);
    if (Database()) {
        EXPECT_EQ(answer.Answered(), 1);
        EXPECT_EQ(shown, QStringLiteral("SqlJobCollectionDlg"));
    } else {
        EXPECT_EQ(answer.Answered(), 0) << "a job file has no collections";
    }
}

TEST_P(BothBackEndsFrame, LegacyIdentifyFacesAsksItsOptionsForADatabaseJobOnly)
{
    if (IsSkipped())
        return;
    MakeFrame();
    NewJob();
    frame->OnCommand(ID_MODE_DETAILS);
    QAction* legacy = nullptr;
    for (QAction* popup : frame->menuBar()->actions()) {
        if (popup->menu() && popup->text() == QStringLiteral("&Collection") &&
            (legacy = FindMenuCommand(popup->menu(), ID_IDENTIFY_BY_FACES))) {
            frame->UpdateCommands(popup->menu());
            break;
        }
    }
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->text(), QStringLiteral("Legacy &identify faces ..."));
    EXPECT_EQ(legacy->isEnabled(), Database());
    const bool detect = COptions::s_CollectionIdentifyDetectFaces, discard = COptions::s_CollectionIdentifyDetectedFacesDiscard;
    QString shown;
    jobfiletest::ModalAnswer answer(QString(), [&shown](QDialog* dialog) {
        shown = QString::fromLatin1(dialog->metaObject()->className());
        auto* options = qobject_cast<CollectionIdentifyDlg*>(dialog);
        ASSERT_NE(options, nullptr);
        // Cancel keeps the options as they were.
        options->detectBox()->setChecked(!options->detectBox()->isChecked());
        options->discardButton()->setChecked(true);
        dialog->reject();
    });
    frame->OnCommand(ID_IDENTIFY_BY_FACES);
    if (Database()) {
        EXPECT_EQ(answer.Answered(), 1);
        EXPECT_EQ(shown, QStringLiteral("CollectionIdentifyDlg"));
    } else {
        EXPECT_EQ(answer.Answered(), 0) << "a job file has no collections";
    }
    EXPECT_EQ(COptions::s_CollectionIdentifyDetectFaces, detect);
    EXPECT_EQ(COptions::s_CollectionIdentifyDetectedFacesDiscard, discard);
    // The document's own command is the one the menu reaches.
    shown.clear();
    m_document->OnIdentifyByFaces(frame.get());
    // The count runs on from the menu command above, so the second dialog makes it 2 for a
    // database job.
    EXPECT_EQ(answer.Answered(), Database() ? 2 : 0);
    EXPECT_EQ(shown, Database() ? QStringLiteral("CollectionIdentifyDlg") : QString());

    // The images and Find and Match modes offer the identification from the collection.
    frame->OnCommand(ID_MODE_IMAGES);
    EXPECT_NE(FindMenuCommand(frame->menuBar(), ImagesCmd::IdentifyFromCollection), nullptr);
    EXPECT_NE(FindMenuCommand(frame->menuBar(), ImagesCmd::DetectFaces), nullptr);
    frame->OnCommand(ID_MODE_MATCH);
    EXPECT_NE(FindMenuCommand(frame->menuBar(), MatchCmd::IdentifyFromCollection), nullptr);
}

TEST_P(BothBackEndsFrame, TheImagesMenuSwitchesTheFaceLinesAndDiscardsTheSelectedImagesFaces)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(FacesAccess::IsFacesServiceAvailable()) << "the engine's data files (opencv-data, libdlib-data) are installed";
    FacesAccess::InstallDocumentFacesService();
    // The real Images mode frame, for this test only.
    struct RealImagesMode {
        // Keeps the factory that was registered for mode 3 and puts that one back at the end of
        // the test, where the Orders tests simply clear theirs.
        ModeFrameFactory previous = SetModeFrameFactory(
            3, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* { return new CIndividualImagesFrame(doc, parent); });
        ~RealImagesMode() { SetModeFrameFactory(3, previous); }
    } realImages;
    MakeFrame();
    NewJob();
    ImportImageFiles(*m_document, {testenv::DataPath(QStringLiteral("faces/astronaut.jpg")), testenv::DataPath(QStringLiteral("faces/messi5.jpg"))},
                     false);
    const CObjectIDList images = m_document->GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), 2);
    frame->OnCommand(ID_MODE_IMAGES);
    auto* mode = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_NE(mode, nullptr);
    CIndividualImagesView& view = *mode->View();
    // The view is refilled after the import so that it lists the new images before any are
    // selected.
    view.Refill();

    // Show face lines: always there, checked while the lines are on; twice leaves them as they were.
    QAction* lines = MenuCommand(QStringLiteral("&Images"), ImagesCmd::ShowFaceLines);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->text().section(QLatin1Char('\t'), 0, 0), QStringLiteral("Show face lines"));
    EXPECT_EQ(lines->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F5));
    EXPECT_TRUE(lines->isEnabled()) << "with no image selected too";
    EXPECT_TRUE(lines->isCheckable());
    const bool before = *ImagesOptions::Get().faceLinesOn;
    EXPECT_EQ(lines->isChecked(), before);
    for (const bool expected : {!before, before}) {
        lines->trigger();
        EXPECT_EQ(*ImagesOptions::Get().faceLinesOn, expected);
        // Called only to refresh the check mark, so its result is dropped and the action held in
        // lines is checked.
        MenuCommand(QStringLiteral("&Images"), ImagesCmd::ShowFaceLines);
        EXPECT_EQ(lines->isChecked(), expected);
    }

    // Discard detected faces: only with images selected; their stored faces go, the others stay.
    QAction* discard = MenuCommand(QStringLiteral("&Images"), ImagesCmd::DiscardFaces);
    ASSERT_NE(discard, nullptr);
    EXPECT_EQ(discard->text(), QStringLiteral("Discard detected faces"));
    EXPECT_EQ(discard->statusTip(), QStringLiteral("Discard all face details for selected images"));
    EXPECT_EQ(discard->toolTip(), QStringLiteral("Discard faces"));
    EXPECT_FALSE(discard->isEnabled()) << "no image selected";
    view.SelectImages(images);
    QAction* detect = MenuCommand(QStringLiteral("&Images"), ImagesCmd::DetectFaces);
    ASSERT_NE(detect, nullptr);
    ASSERT_TRUE(detect->isEnabled());
    detect->trigger();
    ASSERT_EQ(m_document->GetImageFaces(images[0]).size(), 1) << "the astronaut";
    // Whether an image was examined is kept apart from how many faces it has. The second picture
    // counts as detected although the status message below reports it as the one without a face.
    ASSERT_TRUE(m_document->AreImageFacesDetected(images[1]));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Faces detected: 1 face on 1 of 2 pictures; 1 picture without a face.")
        << "the run says what it found";
    view.SelectImages({images[0]});
    MenuCommand(QStringLiteral("&Images"), ImagesCmd::DiscardFaces);
    ASSERT_TRUE(discard->isEnabled());
    discard->trigger();
    EXPECT_TRUE(m_document->GetImageFaces(images[0]).isEmpty());
    EXPECT_FALSE(m_document->AreImageFacesDetected(images[0])) << "the next detection detects afresh";
    EXPECT_TRUE(m_document->AreImageFacesDetected(images[1])) << "not selected";

    // Stored so by the job's own back end; detecting again brings the face back.
    Reopen();
    frame->OnCommand(ID_MODE_IMAGES);
    EXPECT_FALSE(m_document->AreImageFacesDetected(images[0]));
    EXPECT_TRUE(m_document->AreImageFacesDetected(images[1])) << "detected with no face found, kept so";
    // The mode frame outlives the reopening of the job, and the image ids still name the same
    // images. The view is filled again before one of them is selected.
    mode->View()->Refill();
    mode->View()->SelectImages({images[0]});
    MenuCommand(QStringLiteral("&Images"), ImagesCmd::DetectFaces)->trigger();
    EXPECT_EQ(m_document->GetImageFaces(images[0]).size(), 1);
}

// Runs every TEST_P above once for each back end, with Name supplying the suffix that tells the
// runs apart in the test output.
INSTANTIATE_TEST_SUITE_P(JobFileAndDatabase, BothBackEndsFrame, testenv::BothBackEndsTest::BackEnds(),
                         testenv::BothBackEndsTest::Name);
