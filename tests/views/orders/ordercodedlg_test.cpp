// The keyboard order entry driven key by key in both modes: the parts handed back, the state, the
// prompts and the summary; the package check and the customer behind Ctrl+Plus.
#include "views/orders/ordercodedlg.h"

#include "views/setup/customerdlg.h"
#include "views/orders/ordersoptions.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Offer with two packages whose codes differ in length, "A" and "B2". The tests type them as they
// are, in lower case ("b2"), or type a code that neither has ("Z").
COfferRecord TwoPackages()
{
    COfferRecord offer(QStringLiteral("O1"), QStringLiteral("SPRING"), QStringLiteral("Spring offer"), QStringLiteral("USD"));
    COfferPackage a;
    a.PackageKey = QStringLiteral("K1");
    a.Code = QStringLiteral("A");
    a.Name = QStringLiteral("Alpha pack");
    offer.AddPackage(a);
    COfferPackage b;
    b.PackageKey = QStringLiteral("K2");
    b.Code = QStringLiteral("B2");
    b.Name = QStringLiteral("Beta pack");
    offer.AddPackage(b);
    return offer;
}

// Keys as text: {Tab}, {Enter}, {/}, {^C}, {^G}, {^P}; every other character is typed.
void Type(COrderCodeDlg& dialog, const QString& keys)
{
    // The edit is fetched once and takes all the keys, so a sequence that crosses several fields
    // relies on the dialog using one line edit for all of them.
    QLineEdit* edit = dialog.Input();
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i] == QLatin1Char('{')) {
            // The name is what stands between the braces, and i then jumps to the closing one: in
            // "A{^C}" the brace is at 1 and end at 4, so the name is "^C" and the loop goes on at
            // 5. Every opening brace needs its closing one, as i is taken from end.
            const int end = keys.indexOf(QLatin1Char('}'), i);
            const QString name = keys.mid(i + 1, end - i - 1);
            i = end;
            // {Bksp} is understood as well. After ^ an upper-case letter is expected, since the
            // key is counted from 'A': "^C" gives Qt::Key_A + 2, which is Qt::Key_C, sent with
            // Ctrl. An unknown name fails the test but the remaining keys are still sent.
            if (name == QLatin1String("Tab"))
                QTest::keyClick(edit, Qt::Key_Tab);
            else if (name == QLatin1String("Enter"))
                QTest::keyClick(edit, Qt::Key_Return);
            else if (name == QLatin1String("/"))
                QTest::keyClick(edit, Qt::Key_Slash, Qt::NoModifier);
            else if (name == QLatin1String("Bksp"))
                QTest::keyClick(edit, Qt::Key_Backspace);
            else if (name.startsWith(QLatin1Char('^')))
                QTest::keyClick(edit, Qt::Key(Qt::Key_A + (name[1].unicode() - 'A')), Qt::ControlModifier);
            else
                ADD_FAILURE() << "unknown key " << name.toStdString();
        } else {
            // Goes through Latin-1, so the keys of a sequence must be Latin-1 characters; any
            // other would arrive as 0.
            QTest::keyClick(edit, keys[i].toLatin1());
        }
    }
}

// The order options are reached through static calls and are shared by the tests, so they are
// unbound on both sides of each test.
class OrderCodeDlgTest : public ::testing::Test {
protected:
    void SetUp() override { OrdersOptions::Unbind(); }
    void TearDown() override { OrdersOptions::Unbind(); }
    // Writes the shared option, not a setting of one dialog. The tests call it before they build
    // the dialog.
    void SetCheck(bool on) { *OrdersOptions::Get().checkPreOrders = on; }
};

// One row of the key table: how the dialog is built, the keys it gets, and what it must report
// afterwards.
struct KeyCase {
    const char* name;
    bool offerMode;
    // Read only in layout mode; an offer dialog is built from the offer alone, so the value has no
    // effect in the offer rows.
    bool startWithPackageCode;
    bool checkPreOrders;
    const char* keys;
    // The package code as typed, not as the offer spells it ("b2" stays "b2"). Copies follow a
    // dot, but a single copy is left out: "A.3{Tab}" gives "A.3", "A.{Tab}" just "A".
    const char* packagePart;
    // Each item starts with a slash and P, C or G for pack, composite or group; % separates its
    // fields. "/P2%3%A.2" is layout 2, item 3, pose A, two copies.
    const char* itemsPart;
    // The dialog's state as a number. The rows show 1 for the package code, 3 for the offer's pack
    // item, 4 for the pack layout, 8 for copies, 9 and 10 for composite subtype and version, 11
    // and 12 for group subtype and version.
    int state;
    const char* input;
    bool accepted;
    // One for each refused key: with the check on, "Z{Tab}{Enter}" is refused twice and stays in
    // the field. Characters a field merely ignores do not count: "x%" in the copies gives 0.
    int beeps;
    const char* summary; // null: not compared
};

// Several rows differ in one key or in the mode only. Enter straight after Ctrl+C adds nothing in
// offer mode but "/C" in layout mode; a slash is an ordinary character of an offer's package code,
// while in layout mode it leads back to the package code.
const KeyCase kKeyCases[] = {
    {"offer pack item, pose, view back to the package", true, true, false, "A{Tab}1{Tab}x{Tab}{Tab}", "A", "/P%1%x%", 1, "", false,
     0, "[A] pp(\u00b71\u00b7x\u00b7)"},
    {"offer composite then enter adds nothing", true, true, false, "A{^C}{Enter}", "A", "", 9, "", true, 0, "[A] "},
    {"offer composite tab enter adds the part", true, true, false, "A{^C}{Tab}{Enter}", "A", "/C", 10, "", true, 0, nullptr},
    {"offer group subtype and version", true, true, false, "A{^G}S{Tab}V{Enter}", "A", "/GS%V", 12, "V", true, 0, nullptr},
    {"offer package copies", true, true, false, "A.3{Tab}", "A.3", "", 3, "", false, 0, "[A].3 "},
    {"offer copies of one add nothing", true, true, false, "A.{Tab}", "A", "", 3, "", false, 0, nullptr},
    {"offer tab on an empty package does nothing", true, true, false, "{Tab}", "", "", 1, "", false, 0, nullptr},
    {"offer dot on an empty package only refreshes", true, true, false, ".", "", "", 1, "", false, 0, nullptr},
    {"offer unknown code refused", true, true, true, "Z{Tab}{Enter}", "", "", 1, "Z", false, 2, nullptr},
    {"offer code in other case accepted", true, true, true, "b2{Tab}{Enter}", "b2", "", 3, "", true, 0, nullptr},
    {"offer slash is typed", true, true, false, "A/{Tab}", "A/", "", 3, "", false, 0, nullptr},
    {"layout pack layout item pose view copies", false, false, false, "2{Tab}3{Tab}A{Tab}{Tab}2{Enter}", "", "/P2%3%A.2", 8, "2",
     true, 0, "pp(2\u00b73\u00b7A).2"},
    {"layout composite then enter adds it", false, false, false, "{^C}{Enter}", "", "/C", 9, "", true, 0, "cmp"},
    {"layout dot in copies starts another pack", false, false, false, "2{Tab}3{Tab}A{Tab}{Tab}3.", "", "/P2%3%A.3", 4, "1",
     false, 0, nullptr},
    {"layout dot after a layout goes to copies", false, false, false, "7.", "", "/P7", 8, "1", false, 0, nullptr},
    {"layout only digits in copies", false, false, false, "2{Tab}{Tab}{Tab}{Tab}x%{Bksp}4", "", "/P2%%", 8, "4", false, 0, nullptr},
    {"layout percent never typed", false, false, false, "2%5", "", "", 4, "25", false, 0, nullptr},
    {"layout empty pack layout tab stays", false, false, false, "{Tab}", "", "", 4, "", false, 0, nullptr},
    {"layout ctrl+p starts another pack", false, false, false, "2{Tab}{^P}3{Enter}", "", "/P2/P3", 4, "3", true, 0, nullptr},
    {"layout slash brings the package back once", false, true, false, "PK{Tab}2{Tab}{/}{Tab}5{Enter}", "PK", "/P2/P5", 4, "5", true,
     0, nullptr},
    {"layout package then composite and group", false, true, false, "PK{Tab}2{^C}X{Tab}{Tab}{^G}{Enter}", "PK", "/P2/CX%/G", 11,
     "", true, 0, nullptr},
    {"layout refused package kept with a warning", false, true, true, "PK{Tab}", "", "", 1, "PK", false, 1, nullptr},
    {"layout empty package passes the check", false, true, true, "{Tab}4{Enter}", "", "/P4", 4, "4", true, 0, nullptr},
};

} // namespace

TEST_F(OrderCodeDlgTest, KeySequences)
{
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        // Set for every row, because the option would otherwise keep the value of the row before.
        SetCheck(c.checkPreOrders);
        // Both constructors are wrapped in the same pointer type so that one conditional can
        // choose between them. Each row gets a new dialog, so no state or beep carries over.
        std::unique_ptr<COrderCodeDlg> dialog = c.offerMode ? std::make_unique<COrderCodeDlg>(TwoPackages())
                                                            : std::make_unique<COrderCodeDlg>(c.startWithPackageCode);
        dialog->show();
        Type(*dialog, QString::fromUtf8(c.keys));
        // The parts are read whether or not the dialog was accepted. Copies still being typed are
        // not in them: the row ending in "4" expects "/P2%%" with the 4 only in the input.
        EXPECT_EQ(dialog->PackagePart(), QString::fromUtf8(c.packagePart));
        EXPECT_EQ(dialog->ItemsPart(), QString::fromUtf8(c.itemsPart));
        EXPECT_EQ(dialog->State(), c.state);
        EXPECT_EQ(dialog->Input()->text(), QString::fromUtf8(c.input));
        // A QDialog that is still open has the result 0, the same as Rejected, so false here also
        // covers a dialog that no key has closed.
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog->BeepCount(), c.beeps);
        if (c.summary) {
            EXPECT_EQ(dialog->Summary(), QString::fromUtf8(c.summary));
        }
    }
}

TEST_F(OrderCodeDlgTest, OfferPromptsFollowThePackageCheck)
{
    SetCheck(true);
    COrderCodeDlg dialog(TwoPackages());
    dialog.show();
    EXPECT_EQ(dialog.FieldLabel(), QStringLiteral("Set package code"));
    EXPECT_EQ(dialog.KeyHints(), QStringLiteral("Esc to cancel"));
    // With the check on, a code the offer lacks shows no package name and Enter is not offered.
    Type(dialog, QStringLiteral("Z"));
    EXPECT_TRUE(dialog.PackageName().isEmpty());
    EXPECT_FALSE(dialog.KeyHints().contains(QStringLiteral("Enter to accept")));
    // Backspace removes the refused Z first. "b2" then finds "B2", as the comparison ignores case,
    // and the name shown is the offer's.
    Type(dialog, QStringLiteral("{Bksp}b2"));
    EXPECT_EQ(dialog.PackageName(), QStringLiteral("Beta pack"));
    // The hints are compared as one string, so the order of the lines counts as well as their
    // wording.
    EXPECT_EQ(dialog.KeyHints(), QStringLiteral("dot to set copies\nTab to set item\nCtrl+C to set composite options\n"
                                                "Ctrl+G to set group options\nEnter to accept\nEsc to cancel"));
    // The package name belongs to the package code field and disappears once the item field is
    // reached.
    Type(dialog, QStringLiteral("{Tab}"));
    EXPECT_EQ(dialog.FieldLabel(), QStringLiteral("Set portrait pack item"));
    EXPECT_TRUE(dialog.PackageName().isEmpty());
    EXPECT_EQ(dialog.KeyHints(), QStringLiteral("dot to set copies\nTab to set pose\nCtrl+C to set composite options\n"
                                                "Ctrl+G to set group options\nEnter to accept\nEsc to cancel"));
    Type(dialog, QStringLiteral("{^G}"));
    EXPECT_EQ(dialog.FieldLabel(), QStringLiteral("Set group subtype"));
    EXPECT_EQ(dialog.KeyHints(), QStringLiteral("dot to set copies\nCtrl+C to set composite options\nTab to set group version\n"
                                                "Enter to accept\nEsc to cancel"));
}

TEST_F(OrderCodeDlgTest, LayoutPromptsAndTheDotAfterCopies)
{
    // false starts without the package code, directly on the pack layout.
    COrderCodeDlg dialog(false);
    dialog.show();
    EXPECT_EQ(dialog.FieldLabel(), QStringLiteral("Set portrait pack layout"));
    // Enter is not offered while nothing has been entered; it appears below, once a layout is in.
    EXPECT_EQ(dialog.KeyHints(), QStringLiteral("dot to set copies\nCtrl+C to add composite\n"
                                                "Ctrl+G to add group\n/ to set package code\nEsc to cancel"));
    Type(dialog, QStringLiteral("2{Tab}"));
    EXPECT_EQ(dialog.KeyHints(), QStringLiteral("Tab to set pose\ndot to set copies\nCtrl+C to add composite\n"
                                                "Ctrl+G to add group\n/ to set package code\nEnter to accept\nEsc to cancel"));
    // From the item field the three tabs pass pose and view and end on the copies, where 3 is
    // typed and the dot closes the pack.
    Type(dialog, QStringLiteral("{Tab}{Tab}{Tab}3."));
    // The copies are committed and a new pack layout starts with "1" selected.
    EXPECT_EQ(dialog.FieldLabel(), QStringLiteral("Set portrait pack layout"));
    // Selected, so that the next digit typed replaces the 1 instead of following it.
    EXPECT_EQ(dialog.Input()->selectedText(), QStringLiteral("1"));
    // Layout 2, empty item and pose, three copies. The suggested 1 of the next pack is not yet
    // part of the summary.
    EXPECT_EQ(dialog.Summary(), QStringLiteral("pp(2\u00b7\u00b7).3"));
}

// While a composite subtype is typed, the job's composites are named under the keys (or that the
// job has none and where they are made); the key hints stay as they are; in no other field.
TEST_F(OrderCodeDlgTest, TheCompositeSubtypeFieldNamesTheJobsComposites)
{
    struct Case {
        const char* name;
        bool offerMode;
        QStringList choices;
        const char* shown;
    };
    const Case cases[] = {
        {"layout mode, two subtypes", false, {QStringLiteral("CC: Class composite 1A"), QStringLiteral("BIG: Big class")},
         "Subtypes: CC: Class composite 1A; BIG: Big class"},
        {"offer mode, one subtype", true, {QStringLiteral("CC: Class composite 1A")}, "Subtypes: CC: Class composite 1A"},
        {"no composites", false, {}, "The job has no composites: Point 'n Click, Queue > New class composite makes them."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<COrderCodeDlg> dialog =
            c.offerMode ? std::make_unique<COrderCodeDlg>(TwoPackages()) : std::make_unique<COrderCodeDlg>(false);
        dialog->SetCompositeChoices(c.choices);
        dialog->show();
        EXPECT_TRUE(dialog->CompositeChoicesText().isEmpty()) << "not before the composite field";
        // An offer dialog starts on the package code, so A comes before Ctrl+C; a layout dialog
        // takes Ctrl+C at once.
        Type(*dialog, c.offerMode ? QStringLiteral("A{^C}") : QStringLiteral("{^C}"));
        // Stops the whole test, not just this case, since the texts below mean nothing in another
        // field.
        ASSERT_EQ(dialog->State(), int(COrderCodeDlg::SetCompositeSubtype));
        EXPECT_EQ(dialog->CompositeChoicesText(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(dialog->KeyHints().contains(QStringLiteral("Subtypes"))) << "the key hints are the keys' own";
        Type(*dialog, QStringLiteral("CC{Tab}"));
        EXPECT_EQ(dialog->State(), int(COrderCodeDlg::SetCompositeVersion));
        EXPECT_TRUE(dialog->CompositeChoicesText().isEmpty()) << "gone with the subtype field";
    }
}

TEST_F(OrderCodeDlgTest, CtrlPlusEditsTheCustomerOnly)
{
    COrderCodeDlg dialog(TwoPackages());
    dialog.show();
    Type(dialog, QStringLiteral("A{Tab}"));
    // Queues the answer to the customer dialog. It must be called before the key click, which
    // returns only when the modal dialog has closed; the zero timer fires in that dialog's own
    // event loop.
    const auto answer = [](bool ok, const QString& lastName) {
        QTimer::singleShot(0, [ok, lastName] {
            auto* customer = qobject_cast<CCustomerDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(customer, nullptr);
            customer->Edit(CCustomer::FieldLastname)->setText(lastName);
            if (ok)
                customer->accept();
            else
                customer->reject();
        });
    };
    answer(true, QStringLiteral("Smith"));
    QTest::keyClick(dialog.Input(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(dialog.Customer()[CCustomer::FieldLastname], QStringLiteral("Smith"));
    // The order entry stays where it was: still on the item field, with only the package in its
    // code.
    EXPECT_EQ(dialog.State(), COrderCodeDlg::SetOfferPackItem);
    EXPECT_EQ(dialog.OrderCode(), QStringLiteral("A"));
    answer(false, QStringLiteral("Jones"));
    // Ctrl with the equals key opens the same dialog. Here it is cancelled, so Jones is dropped
    // and Smith stays.
    QTest::keyClick(dialog.Input(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(dialog.Customer()[CCustomer::FieldLastname], QStringLiteral("Smith"));
}
