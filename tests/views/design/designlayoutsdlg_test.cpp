// The layout list dialogs driven through their widgets: listing, editing and leaving a file,
// adding and moving layouts, New, Delete, Done and Cancel, the paper size box.
#include "core/pathssettings.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "tests/support/testenv.h"
#include "views/design/designlayoutsdlg.h"

#include <gtest/gtest.h>
#include <clocale>
#include <string>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class AnsweringUi : public UserInterface {
public:
    // Each choice takes one answer from the front, so the queue order must match the order of
    // clicks. An empty queue gives an empty list, as if nothing had been chosen.
    QStringList answers;
    // Holds the name filters of the latest choice only; the next one overwrites them.
    QStringList filters;
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        filters = choice.nameFilters;
        if (answers.isEmpty())
            return {};
        return {answers.takeFirst()};
    }
};

// A file that cannot be opened reads as empty, so a failed contains() check can also mean that the
// file is absent.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs it. A failed open leaves only this helper, and the caller
// goes on.
void WriteAll(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class LayoutDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = testenv::NewFolder(QStringLiteral("layoutdlg"));
        // b.pct is written before a.pct, so a list that starts with a.pct is not in order of
        // creation. It has two layouts with different CutAfter values, which lets a move show
        // whether the flag travels along.
        WriteAll(m_folder + QStringLiteral("/b.pct"),
                 "<QuorbisDesign type='CompoundLayout'><CompoundLayout Description='B' PaperSize='203.27mm'>"
                 "<Layout File='x.plt' CutAfter='1'/><Layout File='y.plt' CutAfter='0'/></CompoundLayout></QuorbisDesign>");
        WriteAll(m_folder + QStringLiteral("/a.pct"),
                 "<QuorbisDesign type='CompoundLayout'><CompoundLayout Description='A' DefaultItem='Item' PaperSize='8.50inch'/>"
                 "</QuorbisDesign>");
        // Has the extension of a compound layout but the type of a combo, so the compound dialog
        // must leave it out.
        WriteAll(m_folder + QStringLiteral("/bad.pct"), "<QuorbisDesign type='LayoutCombo'><LayoutCombo/></QuorbisDesign>");
        SetPathsFolder(PathsFolder::DesignFiles, m_folder);
    }
    // The folder setting outlives the test, so it is put back here.
    void TearDown() override { ResetPathSettings(); }
    QString m_folder;
    AnsweringUi m_ui;
};

TEST_F(LayoutDialogs, ListsValidFilesAndSavesWhenLeft)
{
    ScopedUserInterface scoped(&m_ui);
    QStringList reported;
    // Records each message instead of showing it. The empty list expected below means that bad.pct
    // is skipped without a word.
    ScopedMessageBoxResponder none([&](const QString&, const QString& text, UINT) {
        reported << text;
        return IDOK;
    });
    CDesignCompoundLayoutsDlg dlg;
    EXPECT_EQ(reported, QStringList());
    ASSERT_EQ(dlg.Files()->count(), 2);
    EXPECT_EQ(dlg.Files()->itemText(0), QStringLiteral("a.pct"));
    EXPECT_EQ(dlg.Edit(IDC_LAYOUT_DEFAULTITEM)->text(), QStringLiteral("Item"));
    EXPECT_EQ(dlg.Edit(IDC_LAYOUT_PAPERSIZE)->text(), QStringLiteral("8.50"));
    EXPECT_FALSE(dlg.Button(IDC_LAYOUT_REVERT)->isEnabled());

    // Inch to mm and back.
    dlg.Units()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand. 8.50 inch * 25.4 gives 215.9 mm.
    emit dlg.Units()->activated(1);
    EXPECT_EQ(dlg.Edit(IDC_LAYOUT_PAPERSIZE)->text(), QStringLiteral("215.9"));
    EXPECT_EQ(dlg.WorkingCopy().PaperUnits(), PaperUnitsMillimetre);
    dlg.Units()->setCurrentIndex(0);
    emit dlg.Units()->activated(0);
    EXPECT_EQ(dlg.Edit(IDC_LAYOUT_PAPERSIZE)->text(), QStringLiteral("8.50"));

    dlg.Edit(IDC_LAYOUT_DEFAULTITEM)->setText(QStringLiteral("Other"));
    EXPECT_TRUE(dlg.Button(IDC_LAYOUT_REVERT)->isEnabled());
    // Add a layout: its name only, cut after.
    m_ui.answers << QStringLiteral("/somewhere/new.plt");
    dlg.Button(IDC_LAYOUT_ADD)->click();
    // Fatal on a wrong size, because the next line indexes the first element.
    ASSERT_EQ(dlg.WorkingCopy().Layouts().size(), 1u);
    EXPECT_EQ(dlg.WorkingCopy().Layouts()[0].file, QStringLiteral("new.plt"));
    // Row 0 is the heading, so one layout makes two rows and layout i stands in grid row i + 1.
    EXPECT_EQ(dlg.Layouts()->GetRowCount(), 2);

    // Another file: the modified one is written first.
    dlg.OnSelectFile(1);
    EXPECT_TRUE(ReadAll(m_folder + QStringLiteral("/a.pct")).contains("DefaultItem='Other'"));
    EXPECT_TRUE(ReadAll(m_folder + QStringLiteral("/a.pct")).contains("<Layout File='new.plt' CutAfter='1'/>"));
    // A millimetre size with two decimals is shown with one, and neither rounded nor marked.
    EXPECT_EQ(dlg.Edit(IDC_LAYOUT_PAPERSIZE)->text(), QStringLiteral("203.3"));
    EXPECT_FALSE(dlg.WorkingCopy().IsModified());
    // The text box holds only the rounded 203.3. Had filling it been taken for an edit, 203.27
    // would be lost from the working copy.
    EXPECT_FLOAT_EQ(dlg.WorkingCopy().PaperSize(), 203.27f);

    // Moving keeps the grid and the list in the same order.
    dlg.Layouts()->SetFocusRow(1);
    // Moves the focused layout one place down: x, y becomes y, x.
    dlg.OnMove(1);
    EXPECT_EQ(dlg.WorkingCopy().Layouts()[0].file, QStringLiteral("y.plt"));
    EXPECT_EQ(dlg.Layouts()->GetItemText(1, 1), QStringLiteral("y.plt"));
    // y.plt came with CutAfter='0', so the flag has moved together with its file name.
    EXPECT_FALSE(dlg.WorkingCopy().Layouts()[0].cutAfter);
    // Cancel keeps what was not saved off the disk.
    const QByteArray before = ReadAll(m_folder + QStringLiteral("/b.pct"));
    // The move above is still unsaved here, so an unchanged file shows that leaving by Cancel does
    // not write, unlike selecting another file.
    dlg.reject();
    EXPECT_EQ(ReadAll(m_folder + QStringLiteral("/b.pct")), before);
}

TEST_F(LayoutDialogs, NewDeleteAndDone)
{
    ScopedUserInterface scoped(&m_ui);
    CDesignCompoundLayoutsDlg dlg;
    m_ui.answers << m_folder + QStringLiteral("/c.pct");
    dlg.Button(IDC_LAYOUT_NEW)->click();
    EXPECT_EQ(m_ui.filters.value(1), QStringLiteral("All Files (*)")) << "names without a dot too";
    ASSERT_EQ(dlg.Files()->count(), 3);
    EXPECT_EQ(dlg.CurrentIndex(), 2);
    // New only adds an entry to the list; the file first appears on disk when Done saves it.
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/c.pct")));
    dlg.Edit(IDC_LAYOUT_DESCRIPTION)->setText(QStringLiteral("C"));
    dlg.Button(IDC_LAYOUT_DONE)->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_TRUE(ReadAll(m_folder + QStringLiteral("/c.pct")).contains("Description='C'"));

    // A second dialog reads the folder afresh, so its three entries show that c.pct was really
    // saved. It starts on a.pct, the file deleted below.
    CDesignCompoundLayoutsDlg again;
    ASSERT_EQ(again.Files()->count(), 3);
    QString asked;
    ScopedMessageBoxResponder yes([&](const QString&, const QString& text, UINT) {
        asked = text;
        return IDYES;
    });
    again.Button(IDC_LAYOUT_DELETE)->click();
    EXPECT_EQ(asked, QStringLiteral("Really delete compound layout file a.pct?"));
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/a.pct")));
    EXPECT_EQ(again.Files()->count(), 2);
    EXPECT_EQ(again.CurrentIndex(), 0);
}

TEST_F(LayoutDialogs, CombosAndMultiLayouts)
{
    ScopedUserInterface scoped(&m_ui);
    // Replaces the folder from SetUp with none, which leaves nothing to list or delete but must
    // keep Open usable.
    SetPathsFolder(PathsFolder::DesignFiles, QString());
    CDesignLayoutCombosDlg empty;
    EXPECT_FALSE(empty.Files()->isEnabled());
    EXPECT_FALSE(empty.Button(IDC_LAYOUT_DELETE)->isEnabled());
    EXPECT_TRUE(empty.Button(IDC_LAYOUT_OPEN)->isEnabled());
    // Open takes the chosen file's folder as the Design Files folder.
    m_ui.answers << m_folder + QStringLiteral("/bad.pct");
    empty.Button(IDC_LAYOUT_OPEN)->click();
    // The folder comes back with a trailing slash, although the fixture sets it without one.
    EXPECT_EQ(GetPathsFolder(PathsFolder::DesignFiles), m_folder + QLatin1Char('/'));
    // bad.pct has the combo type inside, yet choosing it does not put it in the combo list.
    EXPECT_EQ(empty.Files()->count(), 0);

    m_ui.answers << m_folder + QStringLiteral("/m.pmt");
    CDesignMultiLayoutsDlg multi;
    multi.Button(IDC_LAYOUT_NEW)->click();
    m_ui.answers << QStringLiteral("p.plt") << QStringLiteral("q.plt");
    // Each click takes one of the two queued names, so p.plt comes before q.plt.
    multi.Button(IDC_LAYOUT_ADD)->click();
    multi.Button(IDC_LAYOUT_ADD)->click();
    multi.Button(IDC_LAYOUT_DONE)->click();
    // Compares the whole file: empty attributes are still written, and these layouts carry no
    // CutAfter.
    EXPECT_EQ(ReadAll(m_folder + QStringLiteral("/m.pmt")),
              QByteArray("<QuorbisDesign type='MultiLayout'><MultiLayout Description='' Key=''>\n"
                         "\t<Layout File='p.plt'/>\n\t<Layout File='q.plt'/>\n</MultiLayout></QuorbisDesign>"));
}

TEST_F(LayoutDialogs, ThePaperSizeReadsWithAPointInADecimalCommaLocale)
{
    testenv::ScopedDecimalComma comma;
    // Only a missing localedef skips the test; any other failure to set up the locale fails it.
    if (comma.GetState() == testenv::ScopedDecimalComma::NoLocaledef)
        GTEST_SKIP() << comma.Error();
    ASSERT_EQ(comma.GetState(), testenv::ScopedDecimalComma::Ready) << comma.Error();
    // Makes sure the comma is really in force, since with a point the checks below would prove
    // nothing.
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    {
        ScopedUserInterface scoped(&m_ui);
        ScopedMessageBoxResponder none([](const QString&, const QString&, UINT) { return IDOK; });
        CDesignCompoundLayoutsDlg dlg;
        // A number read by the locale's rules would stop at the point and turn 8.50 into 8.
        ASSERT_EQ(dlg.Edit(IDC_LAYOUT_PAPERSIZE)->text(), QStringLiteral("8.50"));
        dlg.Units()->setCurrentIndex(1);
        emit dlg.Units()->activated(1);
        EXPECT_EQ(dlg.Edit(IDC_LAYOUT_PAPERSIZE)->text(), QStringLiteral("215.9"));
        EXPECT_FLOAT_EQ(dlg.WorkingCopy().PaperSize(), 215.9f);
        dlg.Units()->setCurrentIndex(0);
        emit dlg.Units()->activated(0);
        EXPECT_EQ(dlg.Edit(IDC_LAYOUT_PAPERSIZE)->text(), QStringLiteral("8.50"));
        dlg.Edit(IDC_LAYOUT_PAPERSIZE)->setText(QStringLiteral("10.25 in"));
        EXPECT_FLOAT_EQ(dlg.WorkingCopy().PaperSize(), 10.25f) << "the leading number";
        dlg.Edit(IDC_LAYOUT_PAPERSIZE)->setText(QStringLiteral("wide"));
        // Text without a leading number counts as zero rather than keeping the previous size.
        EXPECT_FLOAT_EQ(dlg.WorkingCopy().PaperSize(), 0.f);
        dlg.reject();
    }
}

TEST_F(LayoutDialogs, MovesStopAtTheEndsAndRemoveAndRevertWork)
{
    ScopedUserInterface scoped(&m_ui);
    ScopedMessageBoxResponder none([](const QString&, const QString&, UINT) { return IDOK; });
    CDesignCompoundLayoutsDlg dlg;
    dlg.OnSelectFile(1);
    ASSERT_EQ(dlg.WorkingCopy().Layouts().size(), 2u);
    // Row 1 is the first layout and can only go down; row 2 is the last and can only go up.
    const struct {
        int row;
        bool up, down;
    } ends[] = {{1, false, true}, {2, true, false}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.row);
        dlg.Layouts()->SetFocusRow(end.row);
        dlg.Layouts()->SetFocusCell(end.row, 1);
        EXPECT_EQ(dlg.Button(IDC_LAYOUT_UP)->isEnabled(), end.up);
        EXPECT_EQ(dlg.Button(IDC_LAYOUT_DOWN)->isEnabled(), end.down);
        EXPECT_TRUE(dlg.Button(IDC_LAYOUT_REMOVE)->isEnabled());
    }
    // The loop leaves the focus on row 2, so it is set back to remove x.plt and keep y.plt.
    dlg.Layouts()->SetFocusRow(1);
    dlg.Layouts()->SetFocusCell(1, 1);
    dlg.Button(IDC_LAYOUT_REMOVE)->click();
    ASSERT_EQ(dlg.WorkingCopy().Layouts().size(), 1u);
    EXPECT_EQ(dlg.WorkingCopy().Layouts()[0].file, QStringLiteral("y.plt"));
    EXPECT_EQ(dlg.Layouts()->GetRowCount(), 2);
    EXPECT_TRUE(dlg.Button(IDC_LAYOUT_REVERT)->isEnabled());
    // Revert reads the file again: both layouts are back and nothing is modified.
    dlg.Button(IDC_LAYOUT_REVERT)->click();
    ASSERT_EQ(dlg.WorkingCopy().Layouts().size(), 2u);
    EXPECT_EQ(dlg.WorkingCopy().Layouts()[0].file, QStringLiteral("x.plt"));
    EXPECT_FALSE(dlg.WorkingCopy().IsModified());
    EXPECT_FALSE(dlg.Button(IDC_LAYOUT_REVERT)->isEnabled());
    dlg.reject();
}

} // namespace

// The list's label carries a mnemonic: it leads to the list instead of showing its "&".
TEST_F(LayoutDialogs, TheLayoutsLabelLeadsToTheList)
{
    ScopedUserInterface scoped(&m_ui);
    CDesignCompoundLayoutsDlg compound;
    CDesignLayoutCombosDlg combos;
    CDesignMultiLayoutsDlg multi;
    const std::pair<QDialog*, CGridCtrl*> dialogs[] = {
        {&compound, compound.Layouts()}, {&combos, combos.Layouts()}, {&multi, multi.Layouts()}};
    for (const auto& d : dialogs) {
        const QLabel* label = nullptr;
        // text() returns the raw string with its "&", so the label is found whether or not the
        // mnemonic works.
        for (const QLabel* l : d.first->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("&Layouts:"))
                label = l;
        // Stops before buddy() is called on a null label, and names the dialog at fault.
        ASSERT_NE(label, nullptr) << d.first->windowTitle().toStdString();
        // QLabel treats "&" as a mnemonic only when it has a buddy, and the shortcut then moves
        // the focus there.
        EXPECT_EQ(label->buddy(), d.second) << d.first->windowTitle().toStdString();
    }
}
