// The packages dialog driven through its grids and buttons: what it opens with, the buttons'
// states, the checks OK makes before it writes anything, and prices typed in two locales.
#include "views/packs/packagesdlg.h"

#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "views/controls/gridctrl.h"
#include "views/common/valuetexts.h"
#include "document/fieldtexts.h"

#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// COleCurrency counts in ten-thousandths of a unit, so a cent is 100 of them: Price(1250) holds
// 125000, which Describe prints as 12.5.
COleCurrency Price(qint64 cents) { return COleCurrency(cents * 100); }

// A price whose status is not valid reads "null", which keeps a package without a price apart from
// one that costs 0.
QString Amount(const COleCurrency& price) { return price.m_status == COleCurrency::valid ? CurrencyText(price) : QStringLiteral("null"); }

// Flattens the whole price list into one string, in stored order, so that a single comparison
// notices a changed code, name or price as well as a moved, added or lost row. Loose prices have
// no name, so just their code and amount appear.
QString Describe(const CPackages& packages)
{
    QStringList parts;
    for (auto p = packages.GetFirstPackage(); p.IsValid(); p = packages.GetNextPackage(p))
        parts << p.GetCode() + QLatin1Char('=') + packages.GetName(p.GetCode()) + QLatin1Char('/')
                     + Amount(packages.GetPrice(p.GetCode()));
    for (auto p = packages.GetFirstLoosePrice(); p.IsValid(); p = packages.GetNextLoosePrice(p))
        parts << QStringLiteral("loose ") + p.GetCode() + QLatin1Char('/') + Amount(packages.GetLoosePrice(p.GetCode()));
    parts << QStringLiteral("composite ") + Amount(packages.GetCompositeGroupPrice());
    parts << QStringLiteral("traditional ") + Amount(packages.GetTraditionalGroupPrice());
    return parts.join(QStringLiteral(", "));
}

class PackagesDlgTest : public ::testing::Test {
protected:
    // The tests address these entries by grid row. Row 0 is the heading, so A and B are rows 1 and
    // 2 of the packages grid; in the loose grid the composite and traditional group prices take
    // rows 1 and 2 and W follows in row 3.
    void SetUp() override
    {
        packages.AddPackage(QStringLiteral("A"), QStringLiteral("Basic"), Price(1250));
        packages.AddPackage(QStringLiteral("B"), QStringLiteral("Deluxe"), Price(2500));
        packages.AddLoosePrice(QStringLiteral("W"), Price(300));
        packages.SetCompositeGroupPrice(Price(1500));
        packages.SetTraditionalGroupPrice(Price(1200));
    }
    // Sets the focus row and the focus cell together so that both name the same row. Column 1, the
    // default, is the code column.
    static void Focus(CGridCtrl* grid, int row, int col = 1)
    {
        grid->SetFocusRow(row);
        grid->SetFocusCell(row, col);
    }

    CPackages packages;
    QStringList messages;
    // Answers each message box with OK and keeps its text, so accept() can run without a user. It
    // is declared after the list it fills, which therefore exists before the first box and
    // outlives the responder.
    ScopedMessageBoxResponder responder{[this](const QString&, const QString& text, UINT) {
        messages << text;
        return IDOK;
    }};
};

TEST_F(PackagesDlgTest, OpensWithThePackagesAndTheTwoGroupRowsLocked)
{
    CPackagesDlg dialog(packages);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Packages"));
    CGridCtrl* grid = dialog.PackagesGrid();
    CGridCtrl* loose = dialog.LooseGrid();
    for (CGridCtrl* g : {grid, loose}) {
        EXPECT_EQ(g->GetItemText(0, 1), QStringLiteral("Code"));
        EXPECT_EQ(g->GetItemText(0, 2), QStringLiteral("Description"));
        EXPECT_EQ(g->GetItemText(0, 3), QStringLiteral("Price"));
        EXPECT_EQ(g->GetColumnItem(3).kind, GVK_CURRENCY);
    }
    // The heading and two packages.
    ASSERT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetItemText(2, 1), QStringLiteral("B"));
    EXPECT_EQ(grid->GetItemText(2, 2), QStringLiteral("Deluxe"));
    // The cell holds a currency value rather than its text, although a price may later be typed as
    // text.
    EXPECT_EQ(grid->GetItemValue(2, 3).vt, VT_CY);
    // The heading, the two group rows and W.
    ASSERT_EQ(loose->GetRowCount(), 4);
    EXPECT_EQ(loose->GetItemText(1, 2), QStringLiteral("Composite Group"));
    EXPECT_EQ(loose->GetItemText(2, 2), QStringLiteral("Traditional Group"));
    EXPECT_EQ(loose->GetItemText(3, 1), QStringLiteral("W"));
    for (int row : {1, 2}) {
        EXPECT_TRUE(loose->IsItemReadOnly(row, 1));
        EXPECT_TRUE(loose->IsItemReadOnly(row, 2));
        EXPECT_FALSE(loose->IsItemReadOnly(row, 3)) << "the group prices are edited";
        EXPECT_EQ(loose->GetItemBkColour(row, 1), COLORREF(0xE0E0E0));
    }
    // A component row is the reverse of a group row as far as the code goes: the code can be
    // typed, while the description stays locked in both.
    EXPECT_TRUE(loose->IsItemReadOnly(3, 2)) << "a component has no description";
    EXPECT_FALSE(loose->IsItemReadOnly(3, 1));
}

TEST_F(PackagesDlgTest, ButtonsFollowTheFocusRows)
{
    // With W alone, one row would be first and last at once. X gives rows 3 and 4, so moving up
    // and moving down can be told apart.
    packages.AddLoosePrice(QStringLiteral("X"), Price(100));
    CPackagesDlg dialog(packages);
    // The first three flags depend on the package row and the last three on the loose row. The
    // first component, row 3, cannot move up although two rows stand above it, because those are
    // the group rows.
    const struct {
        const char* name;
        int packageRow, looseRow;
        bool remove, up, down, looseRemove, looseUp, looseDown;
    } cases[] = {
        {"first package, composite group", 1, 1, true, false, true, false, false, false},
        {"last package, traditional group", 2, 2, true, true, false, false, false, false},
        {"first component", 1, 3, true, false, true, true, false, true},
        {"last component", 1, 4, true, false, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Focus(dialog.PackagesGrid(), c.packageRow);
        Focus(dialog.LooseGrid(), c.looseRow);
        dialog.UpdateButtons();
        EXPECT_TRUE(dialog.Button(CPackagesDlg::IDC_PACKAGE_NEW)->isEnabled());
        EXPECT_TRUE(dialog.Button(CPackagesDlg::IDC_LOOSE_NEW)->isEnabled());
        EXPECT_EQ(dialog.Button(CPackagesDlg::IDC_PACKAGE_REMOVE)->isEnabled(), c.remove);
        EXPECT_EQ(dialog.Button(CPackagesDlg::IDC_PACKAGE_UP)->isEnabled(), c.up);
        EXPECT_EQ(dialog.Button(CPackagesDlg::IDC_PACKAGE_DOWN)->isEnabled(), c.down);
        EXPECT_EQ(dialog.Button(CPackagesDlg::IDC_LOOSE_REMOVE)->isEnabled(), c.looseRemove);
        EXPECT_EQ(dialog.Button(CPackagesDlg::IDC_LOOSE_UP)->isEnabled(), c.looseUp);
        EXPECT_EQ(dialog.Button(CPackagesDlg::IDC_LOOSE_DOWN)->isEnabled(), c.looseDown);
    }
    // The group rows can be neither removed nor moved.
    Focus(dialog.LooseGrid(), 2);
    // The handlers are called directly, past their disabled buttons, so they must refuse by
    // themselves. Had the move worked, W would stand in row 2; had the removal worked, four rows
    // would be left instead of five.
    dialog.OnRemoveLoose();
    dialog.OnMove(dialog.LooseGrid(), 1);
    EXPECT_EQ(dialog.LooseGrid()->GetRowCount(), 5);
    EXPECT_EQ(dialog.LooseGrid()->GetItemText(2, 2), QStringLiteral("Traditional Group"));
}

TEST_F(PackagesDlgTest, OkRefusesDuplicateCodesAndNegativePricesAndChangesNothing)
{
    // Taken once for all cases: each opens a new dialog on the same packages, and none may leave a
    // trace in them.
    const QString before = Describe(packages);
    const struct {
        const char* name;
        // Runs on the freshly opened dialog, before OK. The remaining fields give the one message
        // expected and the grid and cell that must have the focus afterwards.
        std::function<void(CPackagesDlg&)> edit;
        const char* message;
        bool packagesGrid;
        int row, col;
    } cases[] = {
        {"codes ab and AB", [](CPackagesDlg& d) {
             // Codes are compared without regard to case, and the focus goes to the later row of
             // the pair, here row 2.
             d.PackagesGrid()->SetItemText(1, 1, QStringLiteral("ab"));
             d.PackagesGrid()->SetItemText(2, 1, QStringLiteral("AB"));
         }, "Duplicate codes not allowed.", true, 2, 1},
        {"k and the Kelvin sign, one code to the price list", [](CPackagesDlg& d) {
             d.PackagesGrid()->SetItemText(1, 1, QStringLiteral("k"));
             // U+212A is a character of its own whose lower case is the plain letter k, so a
             // comparison that folds ASCII letters alone would let this pair through.
             d.PackagesGrid()->SetItemText(2, 1, QString(QChar(0x212A)));
         }, "Duplicate codes not allowed.", true, 2, 1},
        {"a component code twice", [](CPackagesDlg& d) {
             // The new row is appended after W, as row 4.
             d.OnNewLoose();
             d.LooseGrid()->SetItemText(4, 1, QStringLiteral("w"));
         }, "Duplicate codes not allowed.", false, 4, 1},
        {"a negative package price", [](CPackagesDlg& d) {
             // Put in as a floating point value instead of text or currency, so the check has to
             // cope with another variant type.
             d.PackagesGrid()->SetItemValue(2, 3, Variant(-1.0));
         }, "Illegal cost value.", true, 2, 3},
        {"a price that is no amount", [](CPackagesDlg& d) {
             d.PackagesGrid()->SetItemText(1, 3, QStringLiteral("12 dollars"));
         }, "Illegal cost value.", true, 1, 3},
        {"a traditional group price of -0.01", [](CPackagesDlg& d) {
             // One cent below zero is refused, whereas zero itself is a legal price, as the next
             // test shows.
             d.LooseGrid()->SetItemText(2, 3, QStringLiteral("-0.01"));
         }, "Illegal cost value.", false, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        CPackagesDlg dialog(packages);
        c.edit(dialog);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Comparing the whole list also proves that OK stops at the first error and shows one box,
        // not several.
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.message)});
        CGridCtrl* grid = c.packagesGrid ? dialog.PackagesGrid() : dialog.LooseGrid();
        EXPECT_EQ(grid->GetFocusCell().row, c.row);
        EXPECT_EQ(grid->GetFocusCell().col, c.col);
        EXPECT_EQ(Describe(packages), before);
    }
}

TEST_F(PackagesDlgTest, OkStoresTheRowsInTheirOrderAndCancelKeepsThePackages)
{
    {
        CPackagesDlg dialog(packages);
        // Codes have to be unique within one grid, not across both.
        dialog.PackagesGrid()->SetItemText(1, 1, QStringLiteral("w")); // the same code as a component: accepted
        dialog.LooseGrid()->SetItemText(2, 3, QStringLiteral("0"));
        // Deluxe moves from row 2 to row 1, which puts the new package, added at the end, in row
        // 3.
        Focus(dialog.PackagesGrid(), 2);
        dialog.OnMove(dialog.PackagesGrid(), -1);
        dialog.OnNewPackage();
        dialog.PackagesGrid()->SetItemText(3, 1, QStringLiteral("C"));
        dialog.PackagesGrid()->SetItemText(3, 2, QStringLiteral("No price"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    }
    // Deluxe now leads, the code typed in lower case is stored as typed, the price cell left empty
    // is stored as null, and the typed 0 is stored as a real amount.
    EXPECT_EQ(Describe(packages), QStringLiteral("B=Deluxe/25, w=Basic/12.5, C=No price/null, loose W/3, composite 15, traditional 0"));
    const QString kept = Describe(packages);
    CPackagesDlg dialog(packages);
    // Removing and editing touch the dialog's rows alone until OK, so reject() has nothing to
    // undo.
    dialog.OnRemovePackage();
    dialog.PackagesGrid()->SetItemText(1, 2, QStringLiteral("changed"));
    dialog.reject();
    EXPECT_EQ(Describe(packages), kept);
}

TEST_F(PackagesDlgTest, PricesAreTypedInTheUsersLocale)
{
    // A default-constructed QLocale copies the current default, which is put back at the end so
    // that later tests do not inherit the German one.
    const QLocale previous;
    const struct {
        QLocale::Language language;
        QLocale::Country country;
        const char* typed;
    } cases[] = {{QLocale::English, QLocale::UnitedStates, "12.50"}, {QLocale::German, QLocale::Germany, "12,50"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set before the dialog is made, so that its grids and its price check both work in this
        // locale.
        QLocale::setDefault(QLocale(c.language, c.country));
        // Each case edits its own copy, so the fixture's packages stay as SetUp made them.
        CPackages edited(packages);
        CPackagesDlg dialog(edited);
        dialog.PackagesGrid()->SetItemText(1, 3, QString::fromLatin1(c.typed));
        dialog.accept();
        EXPECT_EQ(edited.GetPrice(QStringLiteral("A")), Price(1250)) << CurrencyText(edited.GetPrice(QStringLiteral("A"))).toStdString();
        EXPECT_FALSE(dialog.PackagesGrid()->GetItemText(1, 3).isEmpty());
    }
    QLocale::setDefault(previous);
}

} // namespace
