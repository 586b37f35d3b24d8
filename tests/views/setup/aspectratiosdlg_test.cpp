// The aspect ratio and head guides dialog driven through its widgets, and a job file's aspect
// ratios edited through it.
#include "document/aspectratios.h"
#include "document/jobfileevents.h"
#include "document/thedocument.h"
#include "tests/support/testenv.h"
#include "tests/document/jobfiletestutil.h"
#include "views/setup/aspectratiosdlg.h"
#include "views/setup/viewoptions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Every entry gets a non-empty key built from its description ("Own" gives "KOwn"), so a later
// check that keys are empty proves the dialog cleared them. The read-only flag goes in through the
// constructor and marks an inherited entry; colour and the on switch keep their constructor
// values.
AspectRatio Entry(const char* description, std::int32_t width, std::int32_t height, bool readOnly = false)
{
    AspectRatio entry(readOnly);
    entry.description = QString::fromLatin1(description);
    entry.width = width;
    entry.height = height;
    entry.key = CObjectID(QStringLiteral("K") + entry.description);
    return entry;
}

// The search matches both object name and type and goes through all nested children. A mismatch is
// recorded as a failure and null is returned, because ASSERT macros cannot be used in a function
// that returns a value.
template <typename T> T* Child(QWidget* dialog, const char* name)
{
    T* child = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Uses a real click rather than setChecked, so handlers tied to the clicked signal run as they
// would for a user. A click toggles, hence the test of the current state first: a button already
// in the wanted state is left alone.
void SetChecked(QAbstractButton* button, bool checked)
{
    if (button->isChecked() != checked)
        button->click();
}

// Keeps list order, so a comparison with the result checks the order of the rows as well as their
// texts.
QStringList Descriptions(const AspectRatios& ratios)
{
    QStringList texts;
    for (const AspectRatio& entry : ratios.List())
        texts << entry.description;
    return texts;
}

// Gives each test its own storage for the solid lines option. The option is bound by address, so
// dialogs read and write m_solid directly, and the binding has to end before the fixture object
// does.
class AspectRatiosDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::ResetGlobals();
        m_solid = false;
        BindSolidARLinesOption(&m_solid);
    }
    void TearDown() override
    {
        // googletest destroys the fixture after each test; without this the option would keep
        // pointing at a member that no longer exists.
        BindSolidARLinesOption(nullptr);
    }

    bool m_solid = false;
};

TEST_F(AspectRatiosDlgTest, ShowsTheValueAndTheProgramSettings)
{
    AspectRatios ratios;
    ratios.SetList({Entry("Inherited", 4, 5, true), Entry("Own", 5, 7)});
    // Trim is on with a zero side, which serves two checks below: the zero is shown as an empty
    // field, and the OK button is disabled from the start.
    ratios.trim.IsOn = true;
    ratios.trim.X = 0;
    ratios.trim.Y = 3;
    // The program settings are changed before the dialog is built, because the widgets are
    // examined straight after construction, without showing the dialog.
    GetHeadGuideStyle().LineType = 2;
    GetHeadGuideStyle().FadeAmount = 45;
    m_solid = true;
    CAspectRatiosDlg dlg(&ratios, true, nullptr);

    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Aspect Ratio & Head Guides"));
    EXPECT_TRUE(Child<QCheckBox>(&dlg, "trimOn")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(&dlg, "trimX")->text(), QString()) << "0 shows as empty";
    EXPECT_EQ(Child<QLineEdit>(&dlg, "trimY")->text(), QStringLiteral("3"));
    EXPECT_EQ(Child<QLineEdit>(&dlg, "ovalX")->text(), QStringLiteral("2"));
    EXPECT_EQ(Child<QLineEdit>(&dlg, "ovalY")->text(), QStringLiteral("3"));
    // The head guide of ratios was not touched, so these are its initial values, shown as whole
    // percentages: a stored 0.10 corresponds to 10 in the field.
    EXPECT_EQ(Child<QLineEdit>(&dlg, "top")->text(), QStringLiteral("8"));
    EXPECT_EQ(Child<QLineEdit>(&dlg, "bottom")->text(), QStringLiteral("82"));
    EXPECT_EQ(Child<QLineEdit>(&dlg, "center")->text(), QStringLiteral("50"));
    EXPECT_FALSE(Child<QLineEdit>(&dlg, "top")->isEnabled()) << "head guide off";
    EXPECT_TRUE(Child<QRadioButton>(&dlg, "outlineSolid")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(&dlg, "fadeAmount")->text(), QStringLiteral("45"));
    EXPECT_TRUE(Child<QRadioButton>(&dlg, "solidGuides")->isChecked());
    EXPECT_FALSE(Child<QPushButton>(&dlg, "okButton")->isEnabled()) << "trim on with an empty side";

    QTableWidget* grid = dlg.Grid();
    ASSERT_EQ(grid->rowCount(), 2);
    ASSERT_EQ(grid->columnCount(), 5);
    QStringList headers;
    for (int c = 0; c < 5; ++c)
        headers << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers.join(QLatin1Char('|')), QStringLiteral("Description|Width|Height|Color|On"));
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("Own"));
    EXPECT_EQ(grid->item(1, 1)->data(Qt::EditRole), QVariant(5));
    EXPECT_EQ(grid->item(1, 2)->data(Qt::EditRole), QVariant(7));
    // Stops before column 4, the On column, which follows another rule: its check box can be used
    // even in an inherited row.
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(grid->item(0, c)->flags() & Qt::ItemIsEditable) << "inherited";
        EXPECT_TRUE(grid->item(1, c)->flags() & Qt::ItemIsEditable);
    }
    EXPECT_TRUE(grid->item(0, 4)->flags() & Qt::ItemIsUserCheckable) << "inherited entries still switch";
}

TEST_F(AspectRatiosDlgTest, ListButtonsFollowTheFocusRow)
{
    AspectRatios ratios;
    // One inherited row followed by three own rows gives a first, a middle and a last movable row,
    // the three positions where the up and down buttons differ.
    ratios.SetList({Entry("R", 1, 1, true), Entry("A", 1, 1), Entry("B", 1, 1), Entry("C", 1, 1)});
    CAspectRatiosDlg dlg(&ratios, true, nullptr);
    struct Case {
        int row;
        bool remove, up, down;
    };
    const Case cases[] = {
        {-1, false, false, false}, // no focus row
        {0, false, false, false},  // inherited
        {1, true, false, true},    // below an inherited row
        {2, true, true, true},
        {3, true, true, false},    // last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Row -1 with column -1 clears the current cell, which gives the state without a focus
        // row.
        dlg.Grid()->setCurrentCell(c.row, c.row < 0 ? -1 : 0);
        EXPECT_EQ(Child<QPushButton>(&dlg, "removeButton")->isEnabled(), c.remove);
        EXPECT_EQ(Child<QAbstractButton>(&dlg, "upButton")->isEnabled(), c.up);
        EXPECT_EQ(Child<QAbstractButton>(&dlg, "downButton")->isEnabled(), c.down);
    }
}

TEST_F(AspectRatiosDlgTest, OkFollowsTheTrimTheOvalAndTheFade)
{
    struct Case {
        const char* name;
        bool trimOn;
        const char* trimX;
        bool guideOn;
        const char* ovalY;
        const char* fade;
        bool ok;
    };
    // Each row departs from the defaults in one respect. A side must be above zero, but only while
    // its check box is on; "4x" passes because the leading number 4 is read. The fade amount is
    // accepted up to and including 100.
    const Case cases[] = {
        {"defaults", false, "1", false, "3", "60", true},
        {"trim zero", true, "0", false, "3", "60", false},
        {"trim empty", true, "", false, "3", "60", false},
        {"trim negative", true, "-2", false, "3", "60", false},
        {"trim number first", true, "4x", false, "3", "60", true},
        {"trim off ignores its sides", false, "0", false, "3", "60", true},
        {"oval zero", false, "1", true, "0", "60", false},
        {"oval off ignores its sides", false, "1", false, "0", "60", true},
        {"fade 100", false, "1", false, "3", "100", true},
        {"fade 101", false, "1", false, "3", "101", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AspectRatios ratios;
        // A new dialog for each case keeps the texts and check states of one case from affecting
        // the next.
        CAspectRatiosDlg dlg(&ratios, true, nullptr);
        SetChecked(Child<QCheckBox>(&dlg, "trimOn"), c.trimOn);
        // setText also works on a disabled field, which lets the cases with trim off still put a
        // bad side in place.
        Child<QLineEdit>(&dlg, "trimX")->setText(QString::fromLatin1(c.trimX));
        SetChecked(Child<QCheckBox>(&dlg, "headGuideOn"), c.guideOn);
        Child<QLineEdit>(&dlg, "ovalY")->setText(QString::fromLatin1(c.ovalY));
        Child<QLineEdit>(&dlg, "fadeAmount")->setText(QString::fromLatin1(c.fade));
        EXPECT_EQ(Child<QPushButton>(&dlg, "okButton")->isEnabled(), c.ok);
        // The side fields follow their own check box and not the validity of their contents, so
        // they stay editable while OK is disabled.
        EXPECT_EQ(Child<QLineEdit>(&dlg, "trimX")->isEnabled(), c.trimOn);
        EXPECT_EQ(Child<QLineEdit>(&dlg, "ovalX")->isEnabled(), c.guideOn);
    }
}

TEST_F(AspectRatiosDlgTest, NewRemoveUpDownAndOkStoreTheList)
{
    AspectRatios ratios;
    ratios.SetList({Entry("R", 4, 5, true), Entry("A", 5, 7), Entry("B", 2, 3)});
    CAspectRatiosDlg dlg(&ratios, true, nullptr);
    QTableWidget* grid = dlg.Grid();

    Child<QPushButton>(&dlg, "newButton")->click();
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentColumn(), 0);
    // indexWidget also returns an editor the view has opened for a cell, so a non-null result
    // means editing has begun.
    EXPECT_NE(grid->indexWidget(grid->model()->index(3, 0)), nullptr) << "the new description is being edited";

    // The rows are now R, A, B, new, and row 2 is B. Up gives R, B, A, new; the first down
    // restores R, A, B, new; the second gives R, A, new, B. The current row moves along with B.
    grid->setCurrentCell(2, 0);
    Child<QAbstractButton>(&dlg, "upButton")->click();
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_FALSE(Child<QAbstractButton>(&dlg, "upButton")->isEnabled()) << "cannot pass the inherited row";
    Child<QAbstractButton>(&dlg, "downButton")->click();
    Child<QAbstractButton>(&dlg, "downButton")->click();
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_FALSE(Child<QAbstractButton>(&dlg, "downButton")->isEnabled());
    // R, A, new, B
    grid->setCurrentCell(0, 0);
    // The button is disabled on an inherited row, and click does nothing on a disabled button.
    Child<QPushButton>(&dlg, "removeButton")->click();
    EXPECT_EQ(grid->rowCount(), 4) << "an inherited row stays";
    grid->item(0, 4)->setCheckState(Qt::Unchecked);
    // Row 1 is A again after the moves, so its width goes from 5 to 16. Row 3, removed next, is B,
    // which leaves R, A and the new row.
    grid->item(1, 1)->setData(Qt::EditRole, 16);
    grid->setCurrentCell(3, 0);
    Child<QPushButton>(&dlg, "removeButton")->click();
    ASSERT_EQ(grid->rowCount(), 3);

    Child<QPushButton>(&dlg, "okButton")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The empty last text is the new row, whose description was never filled in; OK stores it all
    // the same.
    EXPECT_EQ(Descriptions(ratios), (QStringList{"R", "A", ""}));
    const AspectRatioList& list = ratios.List();
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(list[0].readOnly);
    EXPECT_FALSE(list[0].on) << "inherited entries switch off";
    EXPECT_EQ(list[0].width, 4);
    EXPECT_EQ(list[1].width, 16);
    EXPECT_FALSE(list[1].readOnly);
    AspectRatio fresh;
    EXPECT_EQ(list[2], fresh) << "a new row: empty, 1 by 1, black, on";
    // R and A went in with the keys "KR" and "KA", so empty keys here are the result of storing.
    for (const AspectRatio& entry : list)
        EXPECT_TRUE(entry.key.IsEmpty()) << "keys are emptied";
}

TEST_F(AspectRatiosDlgTest, OkStoresTheGuideAndTheProgramSettings)
{
    AspectRatios ratios;
    CAspectRatiosDlg dlg(&ratios, true, nullptr);
    SetChecked(Child<QCheckBox>(&dlg, "trimOn"), true);
    Child<QLineEdit>(&dlg, "trimX")->setText(QStringLiteral("4"));
    Child<QLineEdit>(&dlg, "trimY")->setText(QStringLiteral("6"));
    SetChecked(Child<QCheckBox>(&dlg, "headGuideOn"), true);
    Child<QLineEdit>(&dlg, "ovalX")->setText(QStringLiteral("3"));
    Child<QLineEdit>(&dlg, "ovalY")->setText(QStringLiteral("4"));
    // Entered the wrong way round: stored top above bottom.
    Child<QLineEdit>(&dlg, "top")->setText(QStringLiteral("90"));
    // The pair is put in order when stored: 90 and 10 become Top 0.10 and Bottom 0.90.
    Child<QLineEdit>(&dlg, "bottom")->setText(QStringLiteral("10"));
    Child<QLineEdit>(&dlg, "center")->setText(QStringLiteral("45"));
    Child<QRadioButton>(&dlg, "outlineNone")->click();
    SetChecked(Child<QCheckBox>(&dlg, "fadeOn"), false);
    // The amount is entered while fading is off and is still expected to be stored, so switching
    // the fade off does not discard it.
    Child<QLineEdit>(&dlg, "fadeAmount")->setText(QStringLiteral("100"));
    Child<QRadioButton>(&dlg, "solidGuides")->click();
    {
        // The answer has to be set up before the click, since the colour dialog runs inside it and
        // the click returns only once that dialog is closed. The surrounding block ends the answer
        // before OK is clicked.
        ModalAnswer answer(QString(), [](QDialog* d) {
            auto* colors = qobject_cast<QColorDialog*>(d);
            ASSERT_NE(colors, nullptr);
            colors->setCurrentColor(QColor(0x11, 0x22, 0x33));
            colors->accept();
        });
        Child<QAbstractButton>(&dlg, "lineColor")->click();
        EXPECT_EQ(answer.Answered(), 1);
    }
    Child<QPushButton>(&dlg, "okButton")->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);

    EXPECT_EQ(ratios.trim, (ImageTrim{true, 4, 6}));
    EXPECT_TRUE(ratios.headGuide.IsOn);
    // Compared exactly, not within a tolerance: the percentage typed must convert to the very
    // float the literal denotes.
    EXPECT_EQ(ratios.headGuide.Top, 0.10f);
    EXPECT_EQ(ratios.headGuide.Bottom, 0.90f);
    EXPECT_EQ(ratios.headGuide.Center, 0.45f);
    EXPECT_EQ(ratios.headGuide.X, 3);
    EXPECT_EQ(ratios.headGuide.Y, 4);
    const HeadGuideStyle& style = GetHeadGuideStyle();
    EXPECT_EQ(style.LineType, 0);
    // The colour is stored with red in the lowest byte: red 0x11, green 0x22 and blue 0x33 give
    // 0x00332211.
    EXPECT_EQ(style.LineColor, 0x00332211u);
    EXPECT_FALSE(style.FadeOn);
    EXPECT_EQ(style.FadeAmount, 100);
    EXPECT_TRUE(m_solid);
}

TEST_F(AspectRatiosDlgTest, CancelAndUnreadableFieldsChangeNothing)
{
    AspectRatios ratios;
    ratios.SetList({Entry("A", 5, 7)});
    // A full copy, so the comparisons cover the trim and the head guide as well as the list.
    const AspectRatios before = ratios;
    {
        CAspectRatiosDlg dlg(&ratios, true, nullptr);
        Child<QPushButton>(&dlg, "newButton")->click();
        SetChecked(Child<QCheckBox>(&dlg, "headGuideOn"), true);
        Child<QRadioButton>(&dlg, "solidGuides")->click();
        Child<QPushButton>(&dlg, "cancelButton")->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(ratios, before);
    EXPECT_FALSE(m_solid);

    // An empty field here does not disable OK; it is caught on the click. The head guide is off in
    // these dialogs, so its three percentages are checked even while their fields are disabled.
    for (const char* field : {"top", "bottom", "center", "fadeAmount"}) {
        SCOPED_TRACE(field);
        CAspectRatiosDlg dlg(&ratios, true, nullptr);
        dlg.show();
        // Adds a pending change, so the later comparison shows that a refused OK stores nothing at
        // all, not even the valid part.
        Child<QPushButton>(&dlg, "newButton")->click();
        QLineEdit* edit = Child<QLineEdit>(&dlg, field);
        edit->setText(QString());
        // Must exist before the click in order to record the message box that the click brings up.
        MessageLog boxes;
        Child<QPushButton>(&dlg, "okButton")->click();
        EXPECT_EQ(boxes.Texts(), QStringList{"Please enter an unsigned integer."});
        EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
        EXPECT_EQ(ratios, before);
        dlg.reject();
    }
}

// Sends the full event sequence of a double click to the viewport, which is the widget that
// receives a table's mouse events. The position comes from the cell's laid-out rectangle, so the
// grid should be shown first.
void DoubleClick(QTableWidget* grid, int row, int column)
{
    const QPoint at = grid->visualItemRect(grid->item(row, column)).center();
    QWidget* viewport = grid->viewport();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // The buttons argument lists what is still held after the event, hence none for a release.
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }
}

TEST_F(AspectRatiosDlgTest, ColourCellsOpenTheColourDialogUnlessInherited)
{
    AspectRatios ratios;
    ratios.SetList({Entry("R", 4, 5, true), Entry("A", 5, 7)});
    CAspectRatiosDlg dlg(&ratios, true, nullptr);
    dlg.show();
    QTableWidget* grid = dlg.Grid();
    enum Trigger { DoubleClicked, EditStarted, Direct };
    struct Case {
        const char* name;
        int row;
        Trigger trigger;
        int answered;
        QColor chosen;
    };
    // Three ways to start editing a colour are tried on an own row and on an inherited one. Red is
    // never expected anywhere: it would reach the inherited row only if a dialog had opened there.
    const Case cases[] = {
        {"double click", 1, DoubleClicked, 1, QColor(0x10, 0x20, 0x30)},
        {"edit key or call", 1, EditStarted, 1, QColor(0x40, 0x50, 0x60)},
        {"direct", 1, Direct, 1, QColor(0x40, 0x80, 0xC0)},
        {"inherited, double click", 0, DoubleClicked, 0, Qt::red},
        {"inherited, edit", 0, EditStarted, 0, Qt::red},
        {"inherited, direct", 0, Direct, 0, Qt::red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QColor chosen = c.chosen;
        ModalAnswer answer(QString(), [chosen](QDialog* d) {
            if (auto* colors = qobject_cast<QColorDialog*>(d)) {
                colors->setCurrentColor(chosen);
                colors->accept();
            }
        });
        if (c.trigger == DoubleClicked)
            DoubleClick(grid, c.row, 3);
        else if (c.trigger == EditStarted)
            grid->editItem(grid->item(c.row, 3));
        else
            dlg.EditColorCell(c.row);
        // The dialog opens once the grid has finished with the event that began the edit.
        QCoreApplication::processEvents();
        EXPECT_EQ(answer.Answered(), c.answered);
        EXPECT_EQ(grid->indexWidget(grid->model()->index(c.row, 3)), nullptr) << "no cell editor";
    }
    Child<QPushButton>(&dlg, "okButton")->click();
    ASSERT_EQ(ratios.List().size(), 2);
    // The three own-row cases run in order on the same dialog, so the last colour wins: red 0x40,
    // green 0x80 and blue 0xC0 give 0x00C08040.
    EXPECT_EQ(ratios.List()[1].color, 0x00C08040u);
    EXPECT_EQ(ratios.List()[0].color, 0u);
}

TEST_F(AspectRatiosDlgTest, WithoutTheGeneralBlockTheProgramSettingsStay)
{
    // A reference to the live settings, while before is a copy; the checks at the end compare the
    // two. The values differ from what a fresh dialog would be likely to write, so an overwrite
    // shows up.
    HeadGuideStyle& style = GetHeadGuideStyle();
    style.LineType = 2;
    style.LineColor = 0x00010203;
    style.FadeOn = false;
    style.FadeAmount = 12;
    m_solid = true;
    const HeadGuideStyle before = style;

    AspectRatios shown;
    // A dialog with the block serves as the yardstick for height and button position. Both are
    // shown, because visibility and final layout are only meaningful then.
    CAspectRatiosDlg full(&shown, true, nullptr);
    full.show();
    AspectRatios ratios;
    CAspectRatiosDlg dlg(&ratios, false, nullptr);
    dlg.show();
    QGroupBox* general = Child<QGroupBox>(&dlg, "generalGroup");
    // The block is still created and can be found by name; it is merely hidden.
    EXPECT_EQ(general->title(), QStringLiteral("General head guide parameters"));
    EXPECT_FALSE(general->isVisible());
    EXPECT_TRUE(Child<QGroupBox>(&full, "generalGroup")->isVisible());
    EXPECT_LT(dlg.height(), full.height()) << "the dialog closes up over the block";
    QPushButton* ok = Child<QPushButton>(&dlg, "okButton");
    EXPECT_TRUE(ok->isVisible());
    QPushButton* fullOk = Child<QPushButton>(&full, "okButton");
    // Mapping each button's origin into its own dialog makes the two positions comparable wherever
    // the windows are placed.
    EXPECT_LT(ok->mapTo(&dlg, QPoint()).y(), fullOk->mapTo(&full, QPoint()).y());

    SetChecked(Child<QCheckBox>(&dlg, "headGuideOn"), true);
    ok->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(ratios.headGuide.IsOn);
    EXPECT_EQ(style.LineType, before.LineType);
    EXPECT_EQ(style.LineColor, before.LineColor);
    EXPECT_EQ(style.FadeOn, before.FadeOn);
    EXPECT_EQ(style.FadeAmount, before.FadeAmount);
    EXPECT_TRUE(m_solid);
}

// Counts aspect ratio changes only; the cast yields null for other kinds of event, which are
// ignored.
struct ChangeSink : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        if (dynamic_cast<AspectRatiosChangeEvent*>(event))
            ++changes;
    }
    int changes = 0;
};

TEST_F(AspectRatiosDlgTest, EditingAJobFilesRatiosStoresOnOkOnly)
{
    InstallAspectRatiosDialog();
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        const QString folder = PrepareJobFileFolder();
        CTheDocument doc(2);
        const QString path = folder + (accept ? "/Ok.qwf" : "/Cancel.qwf");
        JobAttributes attributes;
        attributes.insert(QStringLiteral("FileKey"), QStringLiteral("ABCD2345"));
        ASSERT_TRUE(doc.NewDocument(path, 0, attributes, false));
        // Saving clears the modified state, so a modified document later on can only come from the
        // edit.
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_FALSE(doc.IsModified());
        AspectRatios before;
        doc.GetAspectRatios(-2, before);
        ChangeSink sink;
        // Attached after the document is created and saved, so the count covers the edit alone.
        doc.Advise(&sink);

        // Runs while EditAspectRatios is waiting on its dialog, so it must be in place before that
        // call. Both passes make the same changes and differ only in the button that closes the
        // dialog.
        ModalAnswer answer(QString(), [accept](QDialog* d) {
            auto* dlg = qobject_cast<CAspectRatiosDlg*>(d);
            ASSERT_NE(dlg, nullptr);
            Child<QPushButton>(dlg, "newButton")->click();
            dlg->Grid()->item(dlg->Grid()->rowCount() - 1, 0)->setText(QStringLiteral("8:10"));
            SetChecked(Child<QCheckBox>(dlg, "headGuideOn"), true);
            Child<QPushButton>(dlg, accept ? "okButton" : "cancelButton")->click();
        });
        EXPECT_EQ(doc.EditAspectRatios(nullptr), accept);
        EXPECT_EQ(answer.Answered(), 1);
        // A new entry and a switched head guide together make one event, not one for each change.
        EXPECT_EQ(sink.changes, accept ? 1 : 0);
        EXPECT_EQ(doc.IsModified(), accept);
        AspectRatios after;
        doc.GetAspectRatios(-2, after);
        if (!accept) {
            EXPECT_EQ(after, before);
        } else {
            // The size is compared with the earlier one because the document may start with
            // entries of its own.
            ASSERT_EQ(after.List().size(), before.List().size() + 1);
            EXPECT_EQ(after.List().last().description, QStringLiteral("8:10"));
            EXPECT_TRUE(after.headGuide.IsOn);
            // Saving, closing and opening again shows that the ratios are in the file and not just
            // in memory.
            ASSERT_TRUE(doc.SaveDocument());
            ASSERT_TRUE(doc.CloseDocument());
            ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
            AspectRatios reopened;
            doc.GetAspectRatios(-2, reopened);
            EXPECT_EQ(reopened, after);
        }
        // The sink is declared after the document and so is destroyed first; it has to be detached
        // while it still exists.
        doc.Unadvise(&sink);
        doc.CloseDocument();
    }
    // Removes the runner installed at the start, so it does not stay in place for later tests.
    SetAspectRatiosDialogRunner(nullptr);
}

} // namespace
