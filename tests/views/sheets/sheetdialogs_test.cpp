// The sheet design and sheet settings dialogs and the sheets list control over a job file: what
// the controls show, their enabling rules, what OK, Back and "Save as Default" write, and the
// list's rows and its owner's notifications.
#include "document/createdocument.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "design/designs.h"
#include "model/itemsheetrecord.h"
#include "platform/ui/messagebox.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/testenv.h"
#include "views/controls/buttonlistctl.h"
#include "views/controls/menulist.h"
#include "views/sheets/sheetdesignsdlg.h"
#include "views/sheets/sheetsettingsdlg.h"
#include "views/sheets/sheetslistctl.h"
#include "zorimage/engine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Drives the sheet design dialog, the sheet settings dialog and the sheets list control through
// their accessors and handlers, against a document that SetUp creates in a new folder for each
// test. SetUp also files two plates, which the design dialog tests pick through ChoosePlate. A
// dialog takes its starting values in the constructor and hands results back through Design(), the
// record vector passed in, or the process-wide GetSheetDefaults(). Because those defaults outlive
// a test, they are reset both before and after it. Most tests call OnOK or OnBack directly; one
// runs the real modal loop.
class SheetDialogsJob : public ::testing::Test {
protected:
    // Runs once, before the first SetUp, which needs the engine classes and the design library to
    // build and save its plate designs.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
    }
    void SetUp() override
    {
        testenv::ResetGlobals();
        // The remembered arrangements and the saved defaults live in this global, not in the
        // document, so a new job alone would not clear what an earlier test stored.
        GetSheetDefaults() = CSheetDefaults();
        m_folder = testenv::NewFolder(QStringLiteral("sheetdialogs"));
        // FilesPath ends in a slash while m_folder does not, which is why the paths built below
        // add their own separator.
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        doc = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(doc->NewDocument(m_folder + QStringLiteral("/Dialogs.qwf"), 0, JobAttributes(), false));
        for (const char* name : {"Plate A", "Plate B"}) {
            const QString path = m_folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".pit");
            // The design is written to disk first and then filed under its plain name. That name,
            // not the path, is the key used by ChoosePlate, by the design's Item and by the
            // remembered arrangements.
            packtest::SaveDesign(2, path, {packtest::Hole{}}, DesignSize{zorImage::Inches, 2, 3, 0}, {});
            packtest::FileDesign(doc->GetDesigns()->GetPlateKindSet(true), QString::fromLatin1(name), path);
        }
    }
    void TearDown() override { GetSheetDefaults() = CSheetDefaults(); }
    // Selects the key and then calls the dialog's handler with the same key, so the reaction does
    // not depend on whether a selection made by code notifies the dialog. The plate must be one
    // that SetUp filed.
    static void ChoosePlate(CSheetDesignsDlg& dialog, const char* name)
    {
        dialog.Plates()->SelectKey(QString::fromLatin1(name));
        dialog.SelectionChanged(dialog.Plates(), QString::fromLatin1(name));
    }

    QString m_folder;
    DocumentPtr doc;
};

// One dialog is carried through the whole test, so each step starts from the control values the
// step before left behind; reordering them changes what the later checks see.
TEST_F(SheetDialogsJob, TheDesignDialogKeepsAnArrangementPerPlateAndChecksOk)
{
    CSheetDesignsDlg dialog(doc, CSheetDesign(), false, nullptr);
    // The dialog is never shown here, so isVisible would be false in both modes. isVisibleTo asks
    // whether the button would appear if the dialog did.
    EXPECT_FALSE(dialog.BackButton()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("OK"));
    EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "no item yet";
    ChoosePlate(dialog, "Plate A");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    // This count exists only in the edit box until Plate B is chosen. The switch has to store it
    // for Plate A, which is why 3 comes back when Plate A is chosen again below.
    dialog.Edit(CSheetDesignsDlg::IDC_ACROSS)->setText(QStringLiteral("3"));
    ChoosePlate(dialog, "Plate B");
    // Plate B has no remembered arrangement: the default one.
    EXPECT_EQ(dialog.Edit(CSheetDesignsDlg::IDC_ACROSS)->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.Edit(CSheetDesignsDlg::IDC_DOWN)->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialog.LandscapeButton()->isChecked());
    EXPECT_TRUE(dialog.PlainButton()->isChecked());
    EXPECT_EQ(dialog.Edit(CSheetDesignsDlg::IDC_COPIES)->text(), QStringLiteral("1"));
    ChoosePlate(dialog, "Plate A");
    EXPECT_EQ(dialog.Edit(CSheetDesignsDlg::IDC_ACROSS)->text(), QStringLiteral("3"));

    // A layout background without a layout, or no count across, disables OK.
    dialog.LayoutBackgroundButton()->click();
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_FALSE(dialog.Edit(CSheetDesignsDlg::IDC_ACROSS)->isEnabled());
    // Going back to a plain background is enough to enable OK again, since the count across still
    // holds the 3 from before.
    dialog.PlainButton()->click();
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    // Zero parses as a number but is no usable count, and OK has to follow the changed text
    // without a further call.
    dialog.Edit(CSheetDesignsDlg::IDC_ACROSS)->setText(QStringLiteral("0"));
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.Edit(CSheetDesignsDlg::IDC_ACROSS)->setText(QStringLiteral("2"));
    dialog.SetSizeButton()->click();
    EXPECT_TRUE(dialog.Edit(CSheetDesignsDlg::IDC_WIDTH)->isEnabled());
    EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "a set size needs a width and a height";

    // The duplex cuts exclude each other.
    dialog.CutLeftRightBox()->click();
    dialog.CutTopBottomBox()->click();
    EXPECT_FALSE(dialog.CutLeftRightBox()->isChecked());
    EXPECT_TRUE(dialog.CutTopBottomBox()->isChecked());

    // Millimetres and inches convert the lengths.
    dialog.Units()->SetIntValue(4);
    dialog.OnUnitsChanged();
    // 152.4 / 25.4 = 6, so value 4 of the unit list is millimetres and 3 is inches. Inches are
    // written with two decimals and millimetres with one, and the way back must give 152.4 again
    // without drift.
    dialog.Edit(CSheetDesignsDlg::IDC_WIDTH)->setText(QStringLiteral("152.4"));
    dialog.Units()->SetIntValue(3);
    dialog.OnUnitsChanged();
    EXPECT_EQ(dialog.Edit(CSheetDesignsDlg::IDC_WIDTH)->text(), QStringLiteral("6.00"));
    dialog.Units()->SetIntValue(4);
    dialog.OnUnitsChanged();
    EXPECT_EQ(dialog.Edit(CSheetDesignsDlg::IDC_WIDTH)->text(), QStringLiteral("152.4"));

    // ReadControls builds an arrangement from what the controls hold now, without closing the
    // dialog: 2 across, the second duplex cut, millimetres and the set size.
    const CSheetArrangement read = dialog.ReadControls();
    EXPECT_EQ(read.FormNoAcross, 2);
    EXPECT_EQ(read.Flags & CSheetArrangement::CutTopBottom, CSheetArrangement::CutTopBottom);
    EXPECT_EQ(read.FormUnits, 4);
    EXPECT_TRUE(read.FormExplicitSize);
    // "Save as Default" writes the plate and its arrangement to the defaults' Design. That is
    // separate from Arrangements, the memory per plate, which must still be empty at the end of
    // the test.
    dialog.OnSaveDefault();
    EXPECT_EQ(GetSheetDefaults().Design.Item, QStringLiteral("Plate A"));
    EXPECT_EQ(GetSheetDefaults().Design.Arrangement.FormNoAcross, 2);
    // Calls the handler rather than clicking the button, so the enabled state plays no part; no
    // height has been typed for the set size.
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Design().Arrangement.FormNoAcross, 2);
    // Both plates were visited and Plate A's count came back, yet nothing reached the global map:
    // what is kept while switching plates belongs to the dialog itself.
    EXPECT_TRUE(GetSheetDefaults().Arrangements.empty()) << "outside the wizard OK remembers nothing";
}

// Passing true as the third constructor argument selects the wizard form, with a visible Back
// button and "Next >" on OK. Back does not discard the edits: the 4 down must arrive both in the
// global map under the plate and in Design().
TEST_F(SheetDialogsJob, TheWizardsBackRemembersTheArrangementOfThePlate)
{
    CSheetDesignsDlg dialog(doc, CSheetDesign(), true, nullptr);
    EXPECT_TRUE(dialog.BackButton()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("Next >"));
    ChoosePlate(dialog, "Plate B");
    dialog.Edit(CSheetDesignsDlg::IDC_DOWN)->setText(QStringLiteral("4"));
    dialog.OnBack();
    const auto found = GetSheetDefaults().Arrangements.find(CObjectID(QStringLiteral("Plate B")));
    // Stops the test here when the entry is missing, because the next line dereferences the
    // iterator.
    ASSERT_NE(found, GetSheetDefaults().Arrangements.end());
    EXPECT_EQ(found->second.FormNoDown, 4);
    EXPECT_EQ(dialog.Design().Arrangement.FormNoDown, 4);
}

// Choosing the current plate again is neither ignored nor treated as a switch: the enabling rules
// run, but no remembered arrangement is loaded over the controls, so the typed 3 survives.
TEST_F(SheetDialogsJob, ChoosingTheSamePlateAgainRunsTheEnablingRules)
{
    CSheetDesignsDlg dialog(doc, CSheetDesign(), false, nullptr);
    ChoosePlate(dialog, "Plate A");
    dialog.Edit(CSheetDesignsDlg::IDC_ACROSS)->setText(QStringLiteral("3"));
    ASSERT_TRUE(dialog.OkButton()->isEnabled());
    // Set without a click: the rules have not seen it yet.
    dialog.LayoutBackgroundButton()->setChecked(true);
    // Checks the premise. setChecked emits no clicked signal, so OK is still enabled over an
    // invalid state; without this the later check could pass for another reason.
    ASSERT_TRUE(dialog.OkButton()->isEnabled());
    ChoosePlate(dialog, "Plate A");
    EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "a layout background without a layout";
    EXPECT_FALSE(dialog.Edit(CSheetDesignsDlg::IDC_ACROSS)->isEnabled());
    EXPECT_EQ(dialog.Edit(CSheetDesignsDlg::IDC_ACROSS)->text(), QStringLiteral("3")) << "the controls' own values";
    EXPECT_TRUE(dialog.LayoutBackgroundButton()->isChecked());
}

// A double click in a list ends the dialog with OK even while OK is disabled; in the wizard it
// and OK store the arrangement for the plate; Cancel reads nothing.
TEST_F(SheetDialogsJob, TheDesignDialogsEndingsAndWhatTheyKeep)
{
    // Each row names an action performed inside the modal loop, the code DoModal must return and
    // whether an arrangement for Plate B is in the defaults afterwards.
    struct EndingCase {
        const char* name;
        bool wizard;
        int ending; // 0 OK, 1 double click with OK disabled, 2 Cancel
        int result;
        // True just for the two wizard rows that end in IDOK. The double click outside the wizard
        // also returns IDOK but leaves the map empty.
        bool stored;
    };
    const EndingCase cases[] = {
        {"wizard OK", true, 0, IDOK, true},
        {"wizard double click", true, 1, IDOK, true},
        {"double click", false, 1, IDOK, false},
        {"wizard Cancel", true, 2, IDCANCEL, false},
        {"Cancel", false, 2, IDCANCEL, false},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the entry stored by "wizard OK" would still be there in the later
        // rows, hiding a missing store and failing the rows that expect none.
        GetSheetDefaults() = CSheetDefaults();
        CSheetDesign start;
        start.Item = QStringLiteral("Plate B");
        // Starts from 2 across, different from the default 1 and from the 4 typed below, so the
        // checks can tell which of the three values the dialog ended with.
        start.Arrangement.FormNoAcross = 2;
        CSheetDesignsDlg dialog(doc, start, c.wizard, nullptr);
        dialog.Edit(CSheetDesignsDlg::IDC_ACROSS)->setText(QStringLiteral("4"));
        int result = -1;
        // Queued before DoModal because that call blocks until the dialog ends; the zero timer
        // fires once the modal loop handles events. Passing the dialog as context ties the
        // callback to its lifetime.
        QTimer::singleShot(0, &dialog, [&dialog, &c] {
            if (c.ending == 0) {
                ASSERT_TRUE(dialog.OkButton()->isEnabled());
                dialog.OkButton()->click();
            } else if (c.ending == 1) {
                // A count of 0 down disables OK, so the double click is tried in exactly the state
                // where the button itself would refuse.
                dialog.Edit(CSheetDesignsDlg::IDC_DOWN)->setText(QStringLiteral("0"));
                ASSERT_FALSE(dialog.OkButton()->isEnabled());
                dialog.DoubleClicked(dialog.Plates());
            } else {
                dialog.Edit(CSheetDesignsDlg::IDC_DOWN)->setText(QStringLiteral("5"));
                // The Cancel button is looked up by its object name, "2", which is the value of
                // IDCANCEL as text.
                dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
            }
        });
        result = dialog.DoModal();
        EXPECT_EQ(result, c.result);
        const auto found = GetSheetDefaults().Arrangements.find(CObjectID(QStringLiteral("Plate B")));
        EXPECT_EQ(found != GetSheetDefaults().Arrangements.end(), c.stored);
        // The iterator may be dereferenced only when an entry is expected and, by the check above,
        // found.
        if (c.stored) {
            EXPECT_EQ(found->second.FormNoAcross, 4);
        }
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.Design().Arrangement.FormNoAcross, 4);
        } else {
            // Compares the whole design, so neither the 4 across nor the 5 down typed before
            // Cancel may have leaked into it.
            EXPECT_EQ(dialog.Design(), start) << "Cancel leaves the design as it was";
        }
    }
}

// The first half edits two records at once, where a value on which they differ is shown as
// undetermined and must be left alone by OK. The second half follows a single record through the
// enabling rules, the order filter and Back.
TEST_F(SheetDialogsJob, TheSettingsDialogShowsOnlyWhatEveryRecordAgreesOn)
{
    // Two sheets: one by subject name, one by folder name; the second keys differ in direction.
    CSheetSettings subject, folder;
    subject.keys[0] = CObjectsSort::Key{CObjectsSort::Subject, 0, QString(), true};
    folder.keys[0] = CObjectsSort::Key{CObjectsSort::Folder, 0, QString(), true};
    subject.keys[1] = CObjectsSort::Key{CObjectsSort::Subject, 0, QStringLiteral("Grade"), true};
    folder.keys[1] = CObjectsSort::Key{CObjectsSort::Subject, 0, QStringLiteral("Room"), false};
    // A tab as FilterOrder marks the default order set: it makes the default box appear checked.
    // Other text, such as "Spring" further down, names a set.
    folder.FilterOrder = QStringLiteral("\t");
    subject.FilterOrder = QStringLiteral("\t");
    std::vector<CSheetSettings> records{subject, folder};
    {
        CSheetSettingsDlg dialog(doc, records, false, nullptr);
        EXPECT_FALSE(dialog.TypeList(0)->HasSelection()) << "the types differ";
        // Both second keys have type Subject, yet the second level is disabled because the level
        // above it is undetermined.
        EXPECT_FALSE(dialog.TypeList(1)->isEnabled());
        EXPECT_FALSE(dialog.TypeList(2)->isEnabled());
        EXPECT_EQ(dialog.DefaultSetBox()->checkState(), Qt::Checked) << "both in the default set";
        EXPECT_FALSE(dialog.DefaultSetBox()->isEnabled()) << "without an order filter";
        dialog.OnOK();
    }
    EXPECT_EQ(records[0].keys[0].type, int(CObjectsSort::Subject)) << "an undetermined level changes nothing";
    EXPECT_EQ(records[1].keys[0].type, int(CObjectsSort::Folder));
    // The second keys share their type but not their field or direction. After OK the first record
    // must still have "Grade" ascending and the second "Room" descending, so neither may be
    // overwritten with the other's values.
    for (const auto& [record, field, ascending] :
         {std::tuple{0, "Grade", true}, std::tuple{1, "Room", false}}) {
        EXPECT_EQ(records[size_t(record)].keys[1].type, int(CObjectsSort::Subject)) << record;
        EXPECT_EQ(records[size_t(record)].keys[1].field, QString::fromLatin1(field)) << record;
        EXPECT_EQ(records[size_t(record)].keys[1].ascending, ascending) << record;
    }

    // One subject-sorted sheet with a break on the folder: OK waits for a folder sort.
    CSheetSettings one;
    one.keys[0] = CObjectsSort::Key{CObjectsSort::Subject, 0, QString(), true};
    // A page break on the folder is valid only with a folder sort, and this record sorts by
    // subject. That disables OK, the save button and the folder break button as soon as the dialog
    // opens.
    one.PageBreak = CSheetSettings::FolderBreak;
    std::vector<CSheetSettings> single{one};
    CSheetSettingsDlg dialog(doc, single, true, nullptr);
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("Finish"));
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_FALSE(dialog.SaveDefaultButton()->isEnabled());
    EXPECT_FALSE(dialog.Button(CSheetSettingsDlg::IDC_BREAK_FOLDER)->isEnabled());
    // Sets the value and then calls the handler for level 0 by hand. That one change lifts the
    // block on OK and opens the second level, as the first now has a determined type.
    dialog.TypeList(0)->SetIntValue(CObjectsSort::Folder);
    dialog.OnTypeChanged(0);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_TRUE(dialog.TypeList(1)->isEnabled());
    EXPECT_TRUE(dialog.AscendingButton(0)->isChecked());

    // The order boxes exclude each other; clicking a checked one clears it and the set controls.
    dialog.OrderedBox()->click();
    EXPECT_EQ(dialog.OrderedBox()->checkState(), Qt::Checked);
    EXPECT_TRUE(dialog.DefaultSetBox()->isEnabled());
    dialog.NotOrderedBox()->click();
    EXPECT_EQ(dialog.OrderedBox()->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.NotOrderedBox()->checkState(), Qt::Checked);
    // setCheckState emits no clicked signal, so UpdateEnabling is called explicitly. The set list
    // is enabled only with an order filter on and the default box unchecked, and both hold now.
    dialog.DefaultSetBox()->setCheckState(Qt::Unchecked);
    dialog.UpdateEnabling();
    EXPECT_TRUE(dialog.OrderSetBox()->isEnabled());
    dialog.OrderSetBox()->setEditText(QStringLiteral("Spring"));
    dialog.Button(CSheetSettingsDlg::IDC_POSED_IMAGES)->click();
    dialog.OnBack();
    EXPECT_EQ(single[0].keys[0].type, int(CObjectsSort::Folder)) << "Back keeps the changes";
    // FilterOrdered says that the order filter is on, FilterOrderedValue which side it takes: the
    // "not ordered" box gives true and false, the "ordered" box gives true and true.
    EXPECT_TRUE(single[0].FilterOrdered);
    EXPECT_FALSE(single[0].FilterOrderedValue);
    EXPECT_EQ(single[0].FilterOrder, QStringLiteral("Spring"));
    EXPECT_EQ(single[0].WhatImages, 2);
    // The second click clears the box, and with both order boxes off there is no filter. The
    // default box and the set list are then disabled whatever they contain.
    dialog.NotOrderedBox()->click();
    EXPECT_EQ(dialog.NotOrderedBox()->checkState(), Qt::Unchecked);
    EXPECT_FALSE(dialog.DefaultSetBox()->isEnabled());
    EXPECT_FALSE(dialog.OrderSetBox()->isEnabled());
}

// Records agree on a field only when it is the same text; the shown field then matches a details
// field's name without regard to case and an extra field's token exactly.
TEST_F(SheetDialogsJob, FieldsAgreeByTheirTextAndOnlyDetailsNamesMatchWithoutCase)
{
    // The field list is fetched, extended and set back on the document before a dialog is built,
    // so that "Grade" is there for the field lists to match against.
    CDetailsFields fields = doc->GetItemDetailFields();
    CDetailsField grade;
    grade.id = CObjectID(QStringLiteral("Grade"));
    grade.name = QStringLiteral("Grade");
    fields.Add(grade);
    doc->SetItemDetailFields(fields);
    struct FieldCase {
        const char* first;
        const char* second;
        bool agreed;
        const char* shown;
    };
    // "Grade" and "grade" differ only in case and still count as a disagreement between records.
    // Two records with "grade" agree, and the list then shows the details field under its own
    // spelling, "Grade". "{HEIGHT}" agrees with itself, but the token comparison is exact, so it
    // is not taken for "{height}".
    const FieldCase cases[] = {
        {"Grade", "grade", false, nullptr},
        {"grade", "grade", true, "Grade"},
        {"{height}", "{height}", true, "{height}"},
        {"{HEIGHT}", "{HEIGHT}", true, ""},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.first);
        CSheetSettings one, two;
        one.keys[0] = CObjectsSort::Key{CObjectsSort::Subject, 0, QString::fromLatin1(c.first), true};
        two.keys[0] = CObjectsSort::Key{CObjectsSort::Subject, 0, QString::fromLatin1(c.second), true};
        std::vector<CSheetSettings> records{one, two};
        CSheetSettingsDlg dialog(doc, records, false, nullptr);
        ASSERT_EQ(dialog.FieldList(0)->HasSelection(), c.agreed);
        EXPECT_EQ(dialog.TypeList(1)->isEnabled(), c.agreed) << "later levels stay undetermined when the fields differ";
        if (c.agreed) {
            const Variant value = dialog.FieldList(0)->GetValue();
            // The type has to be confirmed first, because bstrVal is a member of a union and means
            // nothing for another variant type.
            ASSERT_EQ(value.vt, VT_BSTR);
            EXPECT_EQ(BstrToQString(value.bstrVal), QString::fromLatin1(c.shown));
        }
    }
}

// A click on "default" moves it through its three states and only re-runs the enabling rules;
// left undetermined it changes no record's order set.
TEST_F(SheetDialogsJob, TheDefaultBoxKeepsItsThreeStates)
{
    CSheetSettings one, two;
    // Both records filter on ordered items in the named set "Spring", so the default box opens
    // unchecked but enabled, with the set list open too.
    one.FilterOrdered = two.FilterOrdered = true;
    one.FilterOrderedValue = two.FilterOrderedValue = true;
    one.FilterOrder = two.FilterOrder = QStringLiteral("Spring");
    std::vector<CSheetSettings> records{one, two};
    CSheetSettingsDlg dialog(doc, records, false, nullptr);
    ASSERT_EQ(dialog.DefaultSetBox()->checkState(), Qt::Unchecked);
    ASSERT_TRUE(dialog.DefaultSetBox()->isEnabled());
    EXPECT_TRUE(dialog.OrderSetBox()->isEnabled());
    dialog.DefaultSetBox()->click();
    // Qt steps a three-state box from unchecked to partially checked, then checked, then unchecked
    // again. One click therefore lands on undetermined.
    EXPECT_EQ(dialog.DefaultSetBox()->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(dialog.OrderSetBox()->isEnabled());
    // This text goes into a disabled list. OK must not write it to the records, because the box
    // above it is undetermined.
    dialog.OrderSetBox()->setEditText(QStringLiteral("Autumn"));
    dialog.OnOK();
    EXPECT_EQ(records[0].FilterOrder, QStringLiteral("Spring"));
    EXPECT_EQ(records[1].FilterOrder, QStringLiteral("Spring"));
    // A new dialog over the unchanged records starts unchecked again, so two clicks reach checked
    // and a third wraps around to unchecked.
    CSheetSettingsDlg again(doc, records, false, nullptr);
    again.DefaultSetBox()->click();
    again.DefaultSetBox()->click();
    EXPECT_EQ(again.DefaultSetBox()->checkState(), Qt::Checked);
    again.DefaultSetBox()->click();
    EXPECT_EQ(again.DefaultSetBox()->checkState(), Qt::Unchecked);
    EXPECT_TRUE(again.OrderSetBox()->isEnabled());
}

TEST_F(SheetDialogsJob, SaveAsDefaultOutlivesARestart)
{
    CSheetSettings settings;
    settings.keys[0] = CObjectsSort::Key{CObjectsSort::Folder, 0, QString(), false};
    // The folder break is allowed here because the first key sorts by folder; the same break over
    // a subject sort keeps the save button disabled.
    settings.PageBreak = CSheetSettings::FolderBreak;
    settings.WhatImages = 2;
    std::vector<CSheetSettings> records{settings};
    CSheetSettingsDlg dialog(doc, records, false, nullptr);
    ASSERT_TRUE(dialog.SaveDefaultButton()->isEnabled());
    dialog.SaveDefaultButton()->click();
    // Has to be a copy, since the global it comes from is overwritten below and then compared with
    // it.
    const CSheetSettings saved = GetSheetDefaults().Settings;
    EXPECT_EQ(saved.keys[0].type, int(CObjectsSort::Folder));
    EXPECT_FALSE(saved.keys[0].ascending);
    EXPECT_EQ(saved.PageBreak, int(CSheetSettings::FolderBreak));
    EXPECT_EQ(saved.WhatImages, 2);
    // The exit list saves the defaults, the next start loads them.
    SaveSheetDefaults();
    // Wipes the values in memory, so the comparison can succeed only through what
    // SaveSheetDefaults stored and LoadSheetDefaults read back.
    GetSheetDefaults() = CSheetDefaults();
    LoadSheetDefaults();
    EXPECT_EQ(GetSheetDefaults().Settings, saved);
}

TEST_F(SheetDialogsJob, ADefaultOrderSetShowsTheDefaultBoxChecked)
{
    CSheetSettings settings;
    settings.FilterOrdered = settings.FilterOrderedValue = true;
    settings.FilterOrder = QStringLiteral("\t");
    std::vector<CSheetSettings> records{settings};
    CSheetSettingsDlg dialog(doc, records, false, nullptr);
    EXPECT_EQ(dialog.OrderedBox()->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.DefaultSetBox()->checkState(), Qt::Checked);
    // The set list stays closed although the order filter is on, since it opens only while the
    // default box is unchecked.
    EXPECT_FALSE(dialog.OrderSetBox()->isEnabled());
}

// Stands in for the list's owner and appends each reported id in order, so a test can check how
// often the owner was told as well as what.
class SheetsOwnerProbe : public CSheetsListCtlOwner {
public:
    void OnSheetSelected(const CObjectID& sheet) override { selected.push_back(sheet); }
    void OnSheetDoubleClicked() override { ++doubleClicks; }
    CObjectIDList selected;
    int doubleClicks = 0;
};

// The list is compared with the job after each Refresh. Rows are found through RowOf and RowSheet,
// since a refresh can move a sheet to another row.
TEST_F(SheetDialogsJob, TheSheetsListFollowsTheJobsSheets)
{
    const auto add = [&](const char* text) {
        CItemSheetDescription description;
        description.Description = QString::fromLatin1(text);
        return doc->AddItemSheet(description, CItemsSet(), CSheetDesign(), CSheetSettings());
    };
    // Added out of order and with mixed case on purpose. "alpha" must come first, although by
    // character code a lower-case "a" sorts after "B".
    const CObjectID b = add("Beta"), a = add("alpha"), twin = add("Beta");
    SheetsOwnerProbe owner;
    CSheetsListCtl list(&owner, false);
    list.resize(200, 200);
    list.Refresh(doc);
    CGridCtrl* grid = list.Grid();
    // GetRowCount includes the fixed header rows, so the sheets begin at this index and every
    // count below subtracts it.
    const int first = grid->GetFixedRowCount();
    ASSERT_EQ(grid->GetRowCount() - first, 3) << "two sheets of one description are two rows";
    EXPECT_EQ(grid->GetItemText(first, 0), QStringLiteral("alpha"));
    EXPECT_EQ(list.RowSheet(first).Text(), a.Text());
    // A changed description re-sorts; a removed sheet leaves.
    CItemSheetDescription renamed = doc->GetItemSheetDescription(a);
    renamed.Description = QStringLiteral("Zulu");
    doc->SetItemSheetDescription(a, renamed);
    doc->DeleteItemSheet(twin);
    list.Refresh(doc);
    ASSERT_EQ(grid->GetRowCount() - first, 2);
    EXPECT_EQ(grid->GetItemText(first + 1, 0), QStringLiteral("Zulu"));
    // RowOf answers -1 for a sheet that is no longer in the list.
    EXPECT_EQ(list.RowOf(twin), -1);
    // Select does not tell the owner; an unknown id selects nothing.
    EXPECT_TRUE(list.Select(b));
    EXPECT_TRUE(owner.selected.isEmpty());
    // A failed Select leaves the earlier selection alone: the row of "Beta" is still selected
    // afterwards.
    EXPECT_FALSE(list.Select(twin));
    EXPECT_TRUE(grid->IsRowSelected(list.RowOf(b)));
    // A click on a row tells the owner once.
    list.show();
    // Selecting through the grid, unlike the list's own Select, reaches the owner. The exact
    // one-element comparison also confirms that the earlier Select calls reported nothing.
    grid->SelectRows(list.RowOf(a), 0);
    EXPECT_EQ(owner.selected, CObjectIDList{a});
    list.Clear();
    EXPECT_EQ(grid->GetRowCount() - first, 0);
}

// Only Select keeps the owner uninformed: a refresh that deletes the selected row tells it.
TEST_F(SheetDialogsJob, ARefreshThatDeletesTheSelectedRowTellsTheOwner)
{
    CItemSheetDescription description;
    description.Description = QStringLiteral("One");
    const CObjectID one = doc->AddItemSheet(description, CItemsSet(), CSheetDesign(), CSheetSettings());
    description.Description = QStringLiteral("Two");
    doc->AddItemSheet(description, CItemsSet(), CSheetDesign(), CSheetSettings());
    SheetsOwnerProbe owner;
    CSheetsListCtl list(&owner, false);
    list.resize(200, 200);
    list.Refresh(doc);
    list.show();
    CGridCtrl* grid = list.Grid();
    grid->SelectRows(list.RowOf(one), 0);
    // Fixes the count at one before the deletion, so a size of 2 at the end means exactly one more
    // notification came from the refresh.
    ASSERT_EQ(owner.selected, CObjectIDList{one});
    doc->DeleteItemSheet(one);
    list.Refresh(doc);
    // Checks just the number of calls, not which id the second one carries.
    EXPECT_EQ(owner.selected.size(), 2) << "the owner hears of the lost selection";
}

} // namespace
