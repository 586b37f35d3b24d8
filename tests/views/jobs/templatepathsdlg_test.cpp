// The template paths dialog driven through its buttons and grid: the rows a value opens, adding,
// removing and ordering them, and the value OK writes.
#include "views/jobs/templatepathsdlg.h"
#include "platform/registry/profile.h"
#include "views/controls/gridctrl.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Drives the template paths dialog from code: each test opens it over a local QString, acts on the
// grid and buttons, then compares the rows or the string. The dialog writes into the caller's
// string, and only on accept(), so that string has to outlive the dialog and is checked again
// after accept() or reject(). Column 1 holds the folder text and there is no header row, so row 0
// is the first folder.
QStringList Rows(CTemplatePathsDlg& dialog)
{
    QStringList rows;
    for (int row = 0; row < dialog.Grid()->GetRowCount(); ++row)
        rows << dialog.Grid()->GetItemText(row, 1);
    return rows;
}

// Opens the dialog on a copy and accepts it without an edit, so the result shows what opening and
// OK alone do to a value: "a\tb\t" comes back as "a\tb".
QString RoundTrip(const QString& value)
{
    QString edited = value;
    CTemplatePathsDlg dialog(edited);
    dialog.accept();
    return edited;
}

TEST(TemplatePathsDlg, ValuesOpenAsRowsAndComeBackJoinedByTabs)
{
    // Here rows is what the grid shows on opening and ok is what an unedited OK writes. They are
    // separate because the value can change on the way: an empty entry between two tabs keeps its
    // row, but the one after a last tab gets none.
    const struct {
        const char* name;
        const char* value;
        QStringList rows;
        const char* ok;
    } cases[] = {
        {"empty", "", {}, ""},
        {"empty middle row", "a\t\tb", {"a", "", "b"}, "a\t\tb"},
        {"blanks around a folder go", "  /srv/t  \t/x", {"/srv/t", "/x"}, "/srv/t\t/x"},
        {"a trailing tab is lost", "a\tb\t", {"a", "b"}, "a\tb"},
        {"one folder", "/srv/templates", {"/srv/templates"}, "/srv/templates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString value = QString::fromUtf8(c.value);
        CTemplatePathsDlg dialog(value);
        EXPECT_EQ(Rows(dialog), c.rows);
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << "nothing is written before OK";
        EXPECT_EQ(RoundTrip(QString::fromUtf8(c.value)), QString::fromUtf8(c.ok));
    }
}

TEST(TemplatePathsDlg, ButtonsFollowTheFocusRow)
{
    QString value = QStringLiteral("a\tb\tc");
    CTemplatePathsDlg dialog(value);
    // No row has the focus on opening, so New, which needs no row, is the only one of the five
    // enabled.
    EXPECT_TRUE(dialog.NewButton()->isEnabled());
    EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
    EXPECT_FALSE(dialog.BrowseButton()->isEnabled());
    EXPECT_FALSE(dialog.UpButton()->isEnabled());
    EXPECT_FALSE(dialog.DownButton()->isEnabled());
    const struct {
        int row;
        bool up, down;
    } cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    // With three rows, row 0 has nothing above it and row 2 nothing below it, so each end loses
    // one direction and row 1 has both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        dialog.Grid()->SetFocusCell(c.row, 1);
        EXPECT_TRUE(dialog.RemoveButton()->isEnabled());
        EXPECT_TRUE(dialog.BrowseButton()->isEnabled());
        EXPECT_EQ(dialog.UpButton()->isEnabled(), c.up);
        EXPECT_EQ(dialog.DownButton()->isEnabled(), c.down);
    }
}

TEST(TemplatePathsDlg, AddRemoveAndOrder)
{
    QString value = QStringLiteral("/a\t/b\t/c");
    CTemplatePathsDlg dialog(value);
    dialog.show();
    dialog.Grid()->SetFocusCell(2, 1);
    dialog.UpButton()->click();
    EXPECT_EQ(Rows(dialog), (QStringList{"/a", "/c", "/b"}));
    EXPECT_EQ(dialog.Grid()->GetFocusCell().row, 1) << "the moved entry keeps the focus";
    // Works without setting the focus again because the focus went along with "/c" to row 1; this
    // click takes it on to row 0, where Up has to go off.
    dialog.UpButton()->click();
    EXPECT_EQ(Rows(dialog), (QStringList{"/c", "/a", "/b"}));
    EXPECT_FALSE(dialog.UpButton()->isEnabled());
    dialog.DownButton()->click();
    EXPECT_EQ(Rows(dialog), (QStringList{"/a", "/c", "/b"}));
    dialog.RemoveButton()->click();
    EXPECT_EQ(Rows(dialog), (QStringList{"/a", "/b"}));
    EXPECT_FALSE(dialog.RemoveButton()->isEnabled()) << "no row has the focus after a removal";

    // Two rows are left at this point, so the appended one gets index 2.
    dialog.NewButton()->click();
    EXPECT_EQ(dialog.Grid()->GetFocusCell(), CCellID(2, 1));
    ASSERT_NE(dialog.Grid()->GetInPlaceEditor(), nullptr) << "the new row is edited at once";
    dialog.Grid()->EndEditing();
    dialog.Grid()->SetItemText(2, 1, QStringLiteral("/new"));
    dialog.accept();
    EXPECT_EQ(value, QStringLiteral("/a\t/b\t/new"));
}

TEST(TemplatePathsDlg, CancelKeepsTheValue)
{
    QString value = QStringLiteral("/a\t/b");
    CTemplatePathsDlg dialog(value);
    dialog.Grid()->SetFocusCell(0, 1);
    // The removal touches the dialog's rows alone, which is why reject() has nothing to undo in
    // the string.
    dialog.RemoveButton()->click();
    dialog.reject();
    EXPECT_EQ(value, QStringLiteral("/a\t/b"));
}

TEST(TemplatePathsDlg, TheEditedListKeepsItsOrderThroughTheProfile)
{
    // A workspace keeps the list as its "Templates" text under its profile key.
    const QString section = QStringLiteral("Workspaces\\Workspace1");
    WriteProfileString(section, QStringLiteral("Templates"), QStringLiteral("/srv/a\t/srv/b"));
    QString value = GetProfileString(section, QStringLiteral("Templates"));
    {
        CTemplatePathsDlg dialog(value);
        dialog.show();
        // Moving row 1 up gives /srv/b, /srv/a, and the new row then lands at index 2. Its text
        // has a blank inside, which has to survive although blanks around a folder are dropped.
        dialog.Grid()->SetFocusCell(1, 1);
        dialog.UpButton()->click();
        dialog.NewButton()->click();
        dialog.Grid()->EndEditing();
        dialog.Grid()->SetItemText(2, 1, QStringLiteral("/srv/c d"));
        dialog.accept();
    }
    WriteProfileString(section, QStringLiteral("Templates"), value);
    const QString stored = GetProfileString(section, QStringLiteral("Templates"));
    EXPECT_EQ(stored, QStringLiteral("/srv/b\t/srv/a\t/srv/c d"));
    // The dialog takes a string it can write to, so the const text is copied first.
    QString reopened = stored;
    CTemplatePathsDlg again(reopened);
    EXPECT_EQ(Rows(again), (QStringList{"/srv/b", "/srv/a", "/srv/c d"}));
}

TEST(TemplatePathsDlg, ArrowIconsAreNineByThirteen)
{
    for (bool up : {true, false}) {
        SCOPED_TRACE(up);
        const QImage image = CTemplatePathsDlg::ArrowIcon(up).pixmap(9, 13).toImage();
        ASSERT_EQ(image.size(), QSize(9, 13));
        // The point of the arrow is dark, the corners on the stem's side are clear.
        EXPECT_GT(qAlpha(image.pixel(4, up ? 1 : 11)), 128);
        // The down arrow is the up arrow mirrored over rows 0 to 12, so a row r becomes 12 - r:
        // the point moves from 1 to 11, the clear corner from 12 to 0 and the stem sample from 9
        // to 3. Column 4 is the middle of the nine.
        EXPECT_EQ(qAlpha(image.pixel(0, up ? 12 : 0)), 0);
        EXPECT_GT(qAlpha(image.pixel(4, up ? 9 : 3)), 128) << "the stem";
    }
}

} // namespace
