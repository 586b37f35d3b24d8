// The pack sets dialog driven through its grids and buttons: the sets and packs it opens with, the
// Pack column's choices, new sets and packs, moves that keep each set's packs, read-only sets, and
// what OK and Cancel leave in the pack definitions.
#include "views/setup/packsdlg.h"

#include "platform/com/bstr.h"
#include "platform/ui/messagebox.h"
#include "views/controls/gridctrl.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

CPacks::CSet Set(const char* key, const char* description, std::initializer_list<CPacks::CSet::Entry> entries,
                 bool readOnly = false)
{
    CPacks::CSet set;
    set.key = QString::fromLatin1(key);
    set.description = QString::fromLatin1(description);
    set.readOnly = readOnly;
    for (const CPacks::CSet::Entry& e : entries)
        set.AddEntry(e.layout, e.description, e.keyCode);
    return set;
}

CPacks::Layout Layout(const char* name, const char* description)
{
    CPacks::Layout layout;
    layout.name = QString::fromLatin1(name);
    layout.description = QString::fromLatin1(description);
    return layout;
}

QString Text(const Variant& value) { return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QString(); }

// The sets of the definitions as "description: layout/description/key, ...".
QStringList Describe(const CPacks& packs)
{
    QStringList sets;
    for (int i = 0; i < packs.GetSetCount(); ++i) {
        const CPacks::CSet& set = packs.GetSet(i);
        QStringList entries;
        for (int n = 0; n < set.GetEntryCount(); ++n)
            entries << set.GetEntry(n).layout + QLatin1Char('/') + set.GetEntry(n).description + QLatin1Char('/')
                           + set.GetEntry(n).keyCode;
        sets << set.description + QStringLiteral(": ") + entries.join(QStringLiteral(", "));
    }
    return sets;
}

class PacksDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        packs.AddLayout(Layout("Port8x10", "Portrait 8x10"));
        packs.AddLayout(Layout("Wallets", "Wallets x8"));
        packs.AddSet(Set("S1", "Spring", {{"Port8x10", "One 8x10", "A"}, {"Wallets", "Wallets", "W"}}));
        packs.AddSet(Set("S2", "Fall", {{"Wallets", "Only wallets", ""}}));
        packs.AddSet(Set("S3", "Locked", {{"Port8x10", "Fixed", "L"}}, true));
    }
    static void FocusSet(CPacksDlg& dialog, int row)
    {
        dialog.SetsPage()->SetGrid()->SetFocusRow(row);
        dialog.SetsPage()->SetGrid()->SetFocusCell(row, 1);
    }
    static void FocusPack(CPacksDlg& dialog, int row)
    {
        dialog.SetsPage()->PacksGrid()->SetFocusRow(row);
        dialog.SetsPage()->PacksGrid()->SetFocusCell(row, 2);
    }
    static bool Enabled(CPacksDlg& dialog, int id) { return dialog.SetsPage()->Button(id)->isEnabled(); }
    static QStringList PackRows(CPacksDlg& dialog)
    {
        CGridCtrl* grid = dialog.SetsPage()->PacksGrid();
        QStringList rows;
        for (int row = 1; row < grid->GetRowCount(); ++row)
            rows << Text(grid->GetItemValue(row, 1)) + QLatin1Char('/') + grid->GetItemText(row, 2) + QLatin1Char('/')
                        + grid->GetItemText(row, 3);
        return rows;
    }

    CPacks packs;
    QStringList messages;
    ScopedMessageBoxResponder responder{[this](const QString&, const QString& text, UINT) {
        messages << text;
        return IDOK;
    }};
};

TEST_F(PacksDlgTest, OpensWithTheSetsNoneFocusedAndTheLayoutChoices)
{
    CPacksDlg dialog(packs, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Packs"));
    CGridCtrl* sets = dialog.SetsPage()->SetGrid();
    CGridCtrl* grid = dialog.SetsPage()->PacksGrid();
    EXPECT_EQ(sets->GetItemText(0, 1), QStringLiteral("Description"));
    EXPECT_EQ(grid->GetItemText(0, 1), QStringLiteral("Pack"));
    EXPECT_EQ(grid->GetItemText(0, 2), QStringLiteral("Description"));
    EXPECT_EQ(grid->GetItemText(0, 3), QStringLiteral("Key"));
    ASSERT_EQ(sets->GetRowCount(), 4);
    EXPECT_EQ(sets->GetItemText(1, 1), QStringLiteral("Spring"));
    EXPECT_EQ(sets->GetItemText(3, 1), QStringLiteral("Locked"));
    EXPECT_TRUE(sets->IsItemReadOnly(3, 0));
    EXPECT_TRUE(sets->IsItemReadOnly(3, 1));
    EXPECT_FALSE(sets->IsItemReadOnly(1, 1));
    EXPECT_EQ(grid->GetRowCount(), 1) << "no set focused: no packs";
    for (int id : {CPacksSetsPpg::IDC_ADD_PACK, CPacksSetsPpg::IDC_REMOVE_SET, CPacksSetsPpg::IDC_REMOVE_PACK,
                   CPacksSetsPpg::IDC_SET_UP, CPacksSetsPpg::IDC_SET_DOWN, CPacksSetsPpg::IDC_PACK_UP,
                   CPacksSetsPpg::IDC_PACK_DOWN}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(dialog, id));
    }
    EXPECT_TRUE(Enabled(dialog, CPacksSetsPpg::IDC_NEW_SET));
    const VariantLabels choices = grid->GetColumnChoices(1);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(Text(choices[0].value), QString());
    EXPECT_EQ(choices[0].label, QStringLiteral("[none]"));
    EXPECT_EQ(Text(choices[1].value), QStringLiteral("Port8x10"));
    EXPECT_EQ(choices[1].label, QStringLiteral("Portrait 8x10"));
    EXPECT_EQ(Text(choices[2].value), QStringLiteral("Wallets"));
    EXPECT_EQ(grid->GetColumnItem(1).kind, GVK_CHOICE) << "the Pack column edits with a drop-down list";
}

TEST_F(PacksDlgTest, ButtonsFollowTheFocusedSetAndPack)
{
    const struct {
        const char* name;
        int set, pack;
        bool add, removeSet, removePack, setUp, setDown, packUp, packDown;
    } cases[] = {
        {"first set, no pack", 1, -1, true, true, false, false, true, false, false},
        {"first set, first of two packs", 1, 1, true, true, true, false, true, false, true},
        {"first set, last pack", 1, 2, true, true, true, false, true, true, false},
        {"middle set, its only pack", 2, 1, true, true, true, true, true, false, false},
        {"read-only set: everything off", 3, 1, false, false, false, false, false, false, false},
    };
    CPacksDlg dialog(packs, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FocusSet(dialog, c.set);
        if (c.pack > 0)
            FocusPack(dialog, c.pack);
        EXPECT_EQ(Enabled(dialog, CPacksSetsPpg::IDC_ADD_PACK), c.add);
        EXPECT_EQ(Enabled(dialog, CPacksSetsPpg::IDC_REMOVE_SET), c.removeSet);
        EXPECT_EQ(Enabled(dialog, CPacksSetsPpg::IDC_REMOVE_PACK), c.removePack);
        EXPECT_EQ(Enabled(dialog, CPacksSetsPpg::IDC_SET_UP), c.setUp);
        EXPECT_EQ(Enabled(dialog, CPacksSetsPpg::IDC_SET_DOWN), c.setDown);
        EXPECT_EQ(Enabled(dialog, CPacksSetsPpg::IDC_PACK_UP), c.packUp);
        EXPECT_EQ(Enabled(dialog, CPacksSetsPpg::IDC_PACK_DOWN), c.packDown);
    }
}

TEST_F(PacksDlgTest, FocusShowsEachSetsPacksAndReadOnlyRowsCannotBeEdited)
{
    CPacksDlg dialog(packs, nullptr);
    FocusSet(dialog, 1);
    EXPECT_EQ(PackRows(dialog), QStringList({"Port8x10/One 8x10/A", "Wallets/Wallets/W"}));
    FocusSet(dialog, 3);
    EXPECT_EQ(PackRows(dialog), QStringList({"Port8x10/Fixed/L"}));
    for (int col = 1; col <= 3; ++col)
        EXPECT_TRUE(dialog.SetsPage()->PacksGrid()->IsItemReadOnly(1, col)) << col;
}

TEST_F(PacksDlgTest, OkWritesEditsAndMovesAndKeepsEachSetsPacks)
{
    const CPacks before = packs;
    CPacksDlg dialog(packs, nullptr);
    CPacksSetsPpg* page = dialog.SetsPage();
    // An edited pack row, then the set moved down: the edit is stored before the rows swap.
    FocusSet(dialog, 1);
    page->PacksGrid()->SetItemText(1, 3, QStringLiteral("B"));
    page->Button(CPacksSetsPpg::IDC_SET_DOWN)->click();
    EXPECT_EQ(page->SetGrid()->GetFocusCell().row, 2);
    EXPECT_EQ(PackRows(dialog), QStringList({"Port8x10/One 8x10/B", "Wallets/Wallets/W"}));
    // The second pack moved up within the moved set.
    FocusPack(dialog, 2);
    page->Button(CPacksSetsPpg::IDC_PACK_UP)->click();
    EXPECT_EQ(page->PacksGrid()->GetFocusCell().row, 1);
    // A new set with one pack whose layout stays "[none]".
    page->Button(CPacksSetsPpg::IDC_NEW_SET)->click();
    EXPECT_EQ(page->SetGrid()->GetFocusCell().row, 4);
    page->SetGrid()->EndEditing();
    page->SetGrid()->SetItemText(4, 1, QStringLiteral("Winter"));
    page->Button(CPacksSetsPpg::IDC_ADD_PACK)->click();
    page->PacksGrid()->EndEditing();
    page->PacksGrid()->SetItemText(1, 2, QStringLiteral("Later"));
    // The first set (now Fall) removed.
    FocusSet(dialog, 1);
    page->Button(CPacksSetsPpg::IDC_REMOVE_SET)->click();
    EXPECT_EQ(before.GetSetCount(), 3) << "nothing reaches the definitions before OK";
    EXPECT_EQ(packs.GetSetCount(), 3);
    dialog.accept();
    EXPECT_EQ(Describe(packs), QStringList({"Spring: Wallets/Wallets/W, Port8x10/One 8x10/B", "Locked: Port8x10/Fixed/L",
                                            "Winter: /Later/"}));
    EXPECT_EQ(packs.GetSet(0).key, QStringLiteral("S1"));
    EXPECT_TRUE(packs.GetSet(1).readOnly) << "a read-only set stays read-only";
    EXPECT_EQ(packs.GetSet(2).key.size(), 22) << "a new set has a generated key";
    EXPECT_EQ(packs.GetLayoutCount(), 2) << "layouts are not the dialog's";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PacksDlgTest, CancelThroughEditLeavesTheDefinitionsAsTheyWere)
{
    struct Case {
        const char* name;
        bool accept;
    } cases[] = {{"Cancel", false}, {"OK", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPacks edited = packs;
        static bool s_accept;
        s_accept = c.accept;
        SetPacksDialogRunner([](CPacks& copy, QWidget*) {
            CPacksDlg dialog(copy, nullptr);
            dialog.SetsPage()->SetGrid()->SetFocusRow(2);
            dialog.SetsPage()->SetGrid()->SetFocusCell(2, 1);
            dialog.SetsPage()->Button(CPacksSetsPpg::IDC_REMOVE_SET)->click();
            if (!s_accept)
                return false;
            dialog.accept();
            return true;
        });
        EXPECT_EQ(edited.Edit(nullptr), c.accept);
        SetPacksDialogRunner(nullptr);
        EXPECT_EQ(edited.GetSetCount(), c.accept ? 2 : 3);
        EXPECT_EQ(packs.GetSetCount(), 3) << "the value it was copied from keeps its sets";
    }
}

TEST_F(PacksDlgTest, ANewSetOpensItsDescriptionAndOneSetAloneCannotMove)
{
    CPacks single;
    single.AddLayout(Layout("Port8x10", "Portrait 8x10"));
    single.AddSet(Set("S1", "Spring", {{"Port8x10", "One 8x10", "A"}}));
    CPacksDlg dialog(single, nullptr);
    CPacksSetsPpg* page = dialog.SetsPage();
    FocusSet(dialog, 1);
    EXPECT_TRUE(Enabled(dialog, CPacksSetsPpg::IDC_REMOVE_SET));
    EXPECT_FALSE(Enabled(dialog, CPacksSetsPpg::IDC_SET_UP));
    EXPECT_FALSE(Enabled(dialog, CPacksSetsPpg::IDC_SET_DOWN));

    // Shown (not run), so that the grid has cells on screen to edit in.
    dialog.show();
    EXPECT_FALSE(page->SetGrid()->GetInPlaceEditor());
    page->Button(CPacksSetsPpg::IDC_NEW_SET)->click();
    ASSERT_EQ(page->SetGrid()->GetFocusCell().row, 2);
    EXPECT_EQ(page->SetGrid()->GetFocusCell().col, 1);
    EXPECT_TRUE(page->SetGrid()->GetInPlaceEditor()) << "the new set's description is open for editing";
    page->SetGrid()->EndEditing();
    EXPECT_TRUE(Enabled(dialog, CPacksSetsPpg::IDC_SET_UP)) << "two sets: the second moves up";

    // A removed set is gone with its packs: the set left shows its own.
    page->Button(CPacksSetsPpg::IDC_REMOVE_SET)->click();
    FocusSet(dialog, 1);
    EXPECT_EQ(PackRows(dialog), QStringList({"Port8x10/One 8x10/A"}));
    EXPECT_FALSE(Enabled(dialog, CPacksSetsPpg::IDC_SET_DOWN));
    dialog.accept();
    EXPECT_EQ(Describe(single), QStringList({"Spring: Port8x10/One 8x10/A"}));
}

} // namespace
