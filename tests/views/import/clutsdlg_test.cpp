// The LUT editor over real tone curves of the curve library: opening on a choice the list does
// not hold, New with a typed name, moving, Cancel, and the picture buttons of the two import
// setups and of the images export setup.
#include "views/imagedialogs/clutsdlg.h"

#include "model/clut.h"
#include "model/imagesexportoptions.h"
#include "views/controls/gridctrl.h"
#include "views/import/imagesfromdisksettings.h"
#include "views/import/imagesfromdisksetupdlg.h"
#include "views/import/imagesfromhotsettings.h"
#include "views/import/imagesfromhotsetupdlg.h"
#include "views/exports/imagesexportsetupdlg.h"
#include "zorimage/engine.h"
#include "tests/support/regsvr.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Drives the LUT editor dialog first directly and then through the setup dialogs that open it. The
// fixture fills a list with three entries whose curves differ in bit depth, so a test can tell by
// depth which curve an entry holds after a move. The dialog takes that list by reference: names,
// order, additions and removals reach it on accept and are dropped on reject, while curves are
// shared objects whose edits stay either way. The setup tests put the list into process-wide
// settings and handle the modal editor from a timer callback.
SHORT LutEditorDepth(ILut* lut)
{
    SHORT depth = 0;
    EXPECT_EQ(lut->get_BitDepth(&depth), S_OK);
    return depth;
}

CLUT LutEditorEntry(const char* id, const char* name, SHORT depth)
{
    // GetLUT has to succeed before the depth is set, as the next step goes through entry.lut. The
    // checks are EXPECT because a fatal ASSERT does not compile in a function that returns a
    // value.
    CLUT entry;
    entry.id = QString::fromLatin1(id);
    entry.name = QString::fromLatin1(name);
    EXPECT_TRUE(entry.GetLUT());
    EXPECT_EQ(entry.lut->put_BitDepth(depth), S_OK);
    return entry;
}

class LutEditor : public ::testing::Test {
protected:
    // Registration runs once for the suite and before the first SetUp, whose entries already need
    // working curves.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, GRADIX_PATH));
    }
    void SetUp() override
    {
        // The depths 8, 10 and 12 are distinct on purpose: names alone would not show whether a
        // curve travelled with its entry.
        m_luts.Add(LutEditorEntry("A1", "Warm", 8));
        m_luts.Add(LutEditorEntry("B2", "Cool", 10));
        m_luts.Add(LutEditorEntry("C3", "Flat", 12));
    }
    QStringList Names(const CLUTs& list) const
    {
        QStringList names;
        for (int i = 0; i < list.GetCount(); ++i)
            names << list.At(i).name;
        return names;
    }
    // Types into the grid's open in-place editor and ends it with Return.
    void TypeName(CLUTsDlg& dialog, const QString& name)
    {
        // The in-place editor is found through the keyboard focus, so the dialog must be shown and
        // activated, and New clicked, before this is called. A failing ASSERT here leaves just
        // this helper; the calling test goes on.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << "the name is typed in place";
        ASSERT_TRUE(dialog.Grid()->isAncestorOf(editor));
        // Selecting everything first makes the typed name replace the text already in the cell
        // instead of joining it.
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    static bool Enabled(CLUTsDlg& dialog, int id) { return dialog.Button(id)->isEnabled(); }

    CLUTs m_luts;
};

TEST_F(LutEditor, AChoiceTheListDoesNotHoldLeavesOnlyNewEnabled)
{
    // The choice differs from the stored id "A1" in case alone, so this also pins down that ids
    // are matched case-sensitively.
    CLUTsDlg dialog(m_luts, false, QStringLiteral("a1"), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Look Up Table (LUT) Editor"));
    // Row 0 is the header, so three entries give four rows and a grid row is the list index plus
    // one: "Cool", index 1, sits in row 2.
    EXPECT_EQ(dialog.Grid()->GetRowCount(), 4);
    EXPECT_EQ(dialog.Grid()->GetItemText(0, 1), QStringLiteral("Description"));
    EXPECT_EQ(dialog.Grid()->GetItemText(2, 1), QStringLiteral("Cool"));
    EXPECT_EQ(dialog.Current(), -1);
    EXPECT_TRUE(Enabled(dialog, CLUTsDlg::IDC_NEW));
    for (int id : {CLUTsDlg::IDC_REMOVE, CLUTsDlg::IDC_UP, CLUTsDlg::IDC_DOWN})
        EXPECT_FALSE(Enabled(dialog, id)) << id;
    EXPECT_FALSE(dialog.CurveHost()->isEnabled());

    // The chosen entry's own curve is the one the control edits.
    CLUTsDlg chosen(m_luts, false, QStringLiteral("B2"), nullptr);
    EXPECT_EQ(chosen.Current(), 2);
    ComPtr<ILut> shown;
    ASSERT_EQ(chosen.Control()->get_Value(shown.ReleaseAndGetAddressOf()), S_OK);
    // Comparing pointers, not values, proves that the control holds the list's own curve object
    // and no copy.
    EXPECT_EQ(shown.Get(), m_luts.At(1).lut.Get());
    EXPECT_TRUE(Enabled(chosen, CLUTsDlg::IDC_UP));
    EXPECT_TRUE(Enabled(chosen, CLUTsDlg::IDC_DOWN));
    EXPECT_TRUE(chosen.CurveHost()->isEnabled());
}

TEST_F(LutEditor, NewWithATypedNameAndOkAppendsAFreshEntryAndAnswersIt)
{
    // The second argument makes this an editor of output LUTs, which shows below in the new
    // curve's device type.
    CLUTsDlg dialog(m_luts, true, QString(), nullptr);
    dialog.show();
    // The window must be exposed and active before New is clicked, or the in-place editor may not
    // get the focus that TypeName relies on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    dialog.Button(CLUTsDlg::IDC_NEW)->click();
    // The new row follows the three old ones, so it is row 4 and the last, which is why Down is
    // disabled.
    EXPECT_EQ(dialog.Current(), 4);
    EXPECT_TRUE(Enabled(dialog, CLUTsDlg::IDC_REMOVE));
    EXPECT_FALSE(Enabled(dialog, CLUTsDlg::IDC_DOWN));
    TypeName(dialog, QStringLiteral("Press proof"));
    ComPtr<ILut> edited;
    ASSERT_EQ(dialog.Control()->get_Value(edited.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_TRUE(edited) << "the new entry gets a new curve";
    // No fixture entry has depth 14, so finding it in the stored entry shows that the curve edited
    // in the control is the one saved.
    ASSERT_EQ(edited->put_BitDepth(14), S_OK);
    dialog.accept();
    ASSERT_EQ(m_luts.GetCount(), 4);
    const CLUT added = m_luts.At(3);
    EXPECT_EQ(added.name, QStringLiteral("Press proof"));
    EXPECT_EQ(added.id.size(), 22);
    EXPECT_EQ(dialog.Result(), added.id);
    ASSERT_TRUE(added.lut);
    EXPECT_EQ(LutEditorDepth(added.lut.Get()), 14);
    LUT_DEVICETYPE type{};
    ASSERT_EQ(added.lut->get_DeviceType(&type), S_OK);
    EXPECT_EQ(type, dtOutput) << "an editor of output LUTs";
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(Names(m_luts), (QStringList{"Warm", "Cool", "Flat", "Press proof"}));
}

TEST_F(LutEditor, MovingTheSecondEntryUpAndOkStoresTheNewOrder)
{
    CLUTsDlg dialog(m_luts, false, QStringLiteral("B2"), nullptr);
    dialog.Button(CLUTsDlg::IDC_UP)->click();
    EXPECT_FALSE(Enabled(dialog, CLUTsDlg::IDC_UP)) << "now the first row";
    dialog.accept();
    EXPECT_EQ(Names(m_luts), (QStringList{"Cool", "Warm", "Flat"}));
    EXPECT_EQ(dialog.Result(), QStringLiteral("B2"));
    // Index 0 held the 8-bit curve before the move; reading 10 there shows that the whole entry
    // moved, not just its name.
    EXPECT_EQ(LutEditorDepth(m_luts.At(0).lut.Get()), 10) << "the curve moves with its entry";

    // This dialog starts from the order just stored, where "A1" is second. Removing it leaves no
    // row current, so OK answers an empty id.
    CLUTsDlg removing(m_luts, false, QStringLiteral("A1"), nullptr);
    removing.Button(CLUTsDlg::IDC_REMOVE)->click();
    EXPECT_EQ(removing.Current(), -1);
    removing.accept();
    EXPECT_EQ(Names(m_luts), (QStringList{"Cool", "Flat"}));
    EXPECT_TRUE(removing.Result().isEmpty()) << "no entry was current";
}

TEST_F(LutEditor, CancelKeepsNamesAndOrderButACurveEditedStaysEdited)
{
    CLUTsDlg dialog(m_luts, false, QStringLiteral("A1"), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The new name goes into the grid cell alone; the list would get it on OK.
    dialog.Grid()->SetItemText(1, 1, QStringLiteral("Renamed"));
    ComPtr<ILut> shown;
    ASSERT_EQ(dialog.Control()->get_Value(shown.ReleaseAndGetAddressOf()), S_OK);
    // This writes straight into the curve that the list's entry also points to, so the later
    // reject cannot take it back.
    ASSERT_EQ(shown->put_BitDepth(16), S_OK);
    dialog.Button(CLUTsDlg::IDC_DOWN)->click();
    dialog.Button(CLUTsDlg::IDC_NEW)->click();
    dialog.reject();
    EXPECT_EQ(Names(m_luts), (QStringList{"Warm", "Cool", "Flat"}));
    EXPECT_EQ(LutEditorDepth(m_luts.At(0).lut.Get()), 16) << "the control edits the list's own curve";
    EXPECT_TRUE(dialog.Result().isEmpty());
}

// Runs the editor that the click opens: the handler gets it, the click returns after it closed.
void WithLutEditor(QAbstractButton* button, const std::function<void(CLUTsDlg&)>& handle)
{
    bool seen = false;
    // The timer is set before the click because the click blocks in the editor's modal loop; that
    // loop then fires it, with the editor as the active modal widget. The handler must accept or
    // reject the editor, or the click never returns.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<CLUTsDlg*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        seen = true;
        handle(*editor);
    });
    button->click();
    EXPECT_TRUE(seen) << "the picture opens the LUT editor";
}

TEST_F(LutEditor, TheImportSetupsOpenTheEditorOnTheirOwnListsAndChooseItsAnswer)
{
    // From disk: the list's entries carry their ids; the editor's answer becomes the choice.
    GetImagesFromDiskSettings().luts = m_luts;
    // The settings are set before the setup is built, since it takes its list and its choice from
    // them.
    GetImagesFromDiskSettings().LUT = QStringLiteral("A1");
    {
        CImagesFromDiskSetupDlg setup(false, nullptr);
        auto* list = static_cast<QComboBox*>(setup.ControlOf(CImagesFromDiskSetupDlg::IDC_LUT));
        ASSERT_EQ(list->currentText(), QStringLiteral("Warm"));
        auto* picture = qobject_cast<QToolButton*>(setup.ControlOf(CImagesFromDiskSetupDlg::IDC_EDIT_LUTS));
        ASSERT_TRUE(picture);
        WithLutEditor(picture, [](CLUTsDlg& editor) {
            EXPECT_EQ(editor.Current(), 1) << "the setup's choice is current";
            // Row 3 is "Flat"; making it current before OK turns its id into the editor's answer.
            editor.Grid()->SetFocusRow(3);
            editor.Grid()->SetFocusCell(3, 1);
            editor.accept();
        });
        EXPECT_EQ(list->currentText(), QStringLiteral("Flat"));
        // Three LUTs and one further item that stands for no LUT.
        EXPECT_EQ(list->count(), 4);
    }
    // The hot source: the same, with the editor's cancel leaving the choice.
    GetImagesFromHotSettings().luts = m_luts;
    GetImagesFromHotSettings().lutName = QStringLiteral("B2");
    CImagesFromHotSetupDlg hot(nullptr);
    auto* picture = hot.findChild<QToolButton*>(QStringLiteral("ctl%1").arg(int(CImagesFromHotSetupDlg::IDC_EDIT_LUTS)));
    ASSERT_TRUE(picture);
    ASSERT_EQ(hot.LutList()->currentText(), QStringLiteral("Cool"));
    WithLutEditor(picture, [](CLUTsDlg& editor) {
        EXPECT_EQ(editor.Current(), 2);
        // The move is made and then cancelled, so neither the settings' order nor the choice may
        // change.
        editor.Button(CLUTsDlg::IDC_UP)->click();
        editor.reject();
    });
    EXPECT_EQ(hot.LutList()->currentText(), QStringLiteral("Cool"));
    WithLutEditor(picture, [](CLUTsDlg& editor) {
        editor.Button(CLUTsDlg::IDC_UP)->click();
        editor.accept();
    });
    // The reordered list is in the settings already, although the setup itself has not been
    // accepted.
    EXPECT_EQ(Names(GetImagesFromHotSettings().luts), (QStringList{"Cool", "Warm", "Flat"}));
    // "Cool" is now the first LUT, but index 0 belongs to the item for no LUT. The choice follows
    // the id, not the old position.
    EXPECT_EQ(hot.LutList()->currentIndex(), 1);
    EXPECT_EQ(hot.LutList()->currentText(), QStringLiteral("Cool"));
    // These settings outlive the test, so the lists are emptied for the tests that run after it.
    GetImagesFromDiskSettings().luts.Clear();
    GetImagesFromHotSettings().luts.Clear();
}

TEST_F(LutEditor, TheExportSetupOpensTheEditorOnTheOptionsListAndKeepsItsEditsOnCancel)
{
    // A copy, while options below is a reference to the live object; the last line writes the copy
    // back.
    const CImagesExportOptions saved = CImagesExportOptions::Get();
    CImagesExportOptions& options = CImagesExportOptions::Get();
    options.luts = m_luts;
    options.lutName = QStringLiteral("B2");
    {
        CImagesExportSetupDlg setup(DocumentPtr(), false);
        ASSERT_EQ(setup.LutBox()->currentText(), QStringLiteral("Cool"));
        ASSERT_TRUE(setup.EditLutsButton());
        EXPECT_EQ(setup.EditLutsButton()->property("controlId").toInt(), 1933);
        // The editor's cancel leaves the choice.
        WithLutEditor(setup.EditLutsButton(), [](CLUTsDlg& editor) {
            EXPECT_EQ(editor.Current(), 2) << "the setup's choice is current";
            // Another row is made current before the cancel, to show that a rejected editor's row
            // is ignored.
            editor.Grid()->SetFocusRow(3);
            editor.reject();
        });
        EXPECT_EQ(setup.LutBox()->currentText(), QStringLiteral("Cool"));
        // A new entry named in the editor becomes the choice; it is an output curve.
        WithLutEditor(setup.EditLutsButton(), [](CLUTsDlg& editor) {
            editor.OnNew();
            // New opens an in-place editor on the name; it is ended before the cell's text is set
            // directly.
            editor.Grid()->EndEditing();
            editor.Grid()->SetItemText(editor.Current(), 1, QStringLiteral("Print"));
            editor.accept();
        });
        EXPECT_EQ(setup.LutBox()->count(), 5);
        EXPECT_EQ(setup.LutBox()->currentText(), QStringLiteral("Print"));
        setup.reject();
    }
    // Cancel keeps the edited list but not the choice.
    ASSERT_EQ(options.luts.GetCount(), 4);
    EXPECT_EQ(options.luts.At(3).name, QStringLiteral("Print"));
    EXPECT_TRUE(options.luts.At(3).output);
    EXPECT_EQ(options.lutName, QStringLiteral("B2"));
    // The id is generated when the entry is made, so it is read back here to compare with the
    // stored choice.
    const QString added = options.luts.At(3).id;
    {
        CImagesExportSetupDlg setup(DocumentPtr(), true);
        EXPECT_EQ(setup.LutBox()->currentText(), QStringLiteral("Cool"));
        WithLutEditor(setup.EditLutsButton(), [](CLUTsDlg& editor) {
            // The added entry has list index 3 and therefore grid row 4.
            editor.Grid()->SetFocusRow(4);
            editor.Grid()->SetFocusCell(4, 1);
            editor.accept();
        });
        EXPECT_EQ(setup.LutBox()->currentText(), QStringLiteral("Print"));
        setup.accept();
        EXPECT_EQ(setup.result(), QDialog::Accepted);
    }
    EXPECT_EQ(options.lutName, added) << "OK stores the editor's answer";
    CImagesExportOptions::Get() = saved;
}

} // namespace
