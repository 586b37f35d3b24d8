// The Color Management dialog: its lists of suitable profiles, the stored profiles, browsing
// with its refusals, the separator, the controls' states and the rules of OK.
#include "bmptool/colormanagementdlg.h"
#include "bmptool/profilecontrols.h"
#include "bmptool/profilelist.h"
#include "bmptool/viewersettings.h"
#include "platform/system/codepage.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "tests/bmptool/iccbytes.h"
#include "tests/bmptool/viewerfixture.h"
#include "tests/support/iccprofiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>

using namespace diffel;
using iccbytes::Sig;

namespace {

// Answers the profile choice with a path, or cancels.
class BrowseAnswer : public UserInterface {
public:
    // Records the request before answering, so a cancelled choice is counted too. An empty answer
    // gives an empty list, which the dialog takes as cancelled; anything else gives a list of that
    // single path.
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        asked = choice;
        ++calls;
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    }
    // Set by a test before it picks the browse entry. Empty from the start, so a browse that no
    // test prepared for is cancelled.
    QString answer;
    // Holds the latest request only; an earlier one is overwritten.
    FileChoice asked;
    int calls = 0;
};

// A global, because the beep handler is a plain function and cannot reach the fixture. SetUp
// empties it, so beeps of one test do not count in the next.
std::vector<UINT> g_beeps;
void RecordBeep(UINT type)
{
    g_beeps.push_back(type);
}

// Builds a profile with the two texts the dialog shows: the "desc" tag becomes the name in the
// lists, the "cprt" tag the notice. Class and colour space decide which list takes it. Signatures
// are four characters, so short ones need their trailing space, as in "RGB ".
QByteArray Profile(const char* description, std::uint32_t deviceClass, std::uint32_t colorSpace,
                   const char* notice = "Free to use")
{
    iccbytes::Profile p;
    p.deviceClass = deviceClass;
    p.colorSpace = colorSpace;
    p.tags = {{Sig("desc"), iccbytes::Description(description)}, {Sig("cprt"), iccbytes::PlainText(notice)}};
    return p.Bytes();
}

class ColorManagementDialog : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        g_beeps.clear();
        // The handler in place before is kept, for TearDown to put back.
        m_previousBeep = SetBeepHandler(&RecordBeep);
        m_messages.clear();
        // Each message box is answered with OK and its text noted; caption and type are ignored.
        // The function captures the fixture, so the responder has to go before the fixture does.
        m_responder = std::make_unique<ScopedMessageBoxResponder>([this](const QString&, const QString& text, UINT) {
            m_messages << text;
            return IDOK;
        });
        // Holds the address of m_browse, which therefore must outlive it. TearDown drops it
        // explicitly, and m_browse is also declared ahead of m_ui.
        m_ui = std::make_unique<ScopedUserInterface>(&m_browse);
        // A folder apart from the colour folder: profiles written here keep their full path when
        // the dialog takes them.
        m_elsewhere = testenv::NewFolder("elsewhere");
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, the base fixture last.
        m_ui.reset();
        m_responder.reset();
        SetBeepHandler(m_previousBeep);
        ViewerTest::TearDown();
    }

    void Install(const QString& name, const QByteArray& bytes) { iccbytes::Write(ColorFolder() + "/" + name, bytes); }
    // The standard installation: two display profiles, an output and a colour-space profile.
    void InstallSet()
    {
        Install("display.icc", Profile("Display RGB", Sig("mntr"), Sig("RGB ")));
        Install("press.icc", Profile("Press CMYK", Sig("prtr"), Sig("CMYK")));
        Install("space.icc", Profile("Wide Space", Sig("spac"), Sig("RGB ")));
        // Tells the two lists apart by colour space alone: a display profile suits the image list
        // by its class, but grey data keeps it out, while the printer list takes it.
        Install("greyscreen.icc", Profile("Grey Screen", Sig("mntr"), Sig("GRAY")));
        // Far shorter than the 128-byte ICC header, so neither list offers it by itself. It
        // appears only when the settings name it.
        Install("broken.icc", "this is no profile at all");
    }

    // Flattens a list into texts that one comparison can check, order included. The separator is
    // written as "---", the browse entry shows as "Load ...", and a profile without a readable
    // description as an empty text.
    static QStringList Descriptions(const CProfileList& list)
    {
        QStringList out;
        for (const ProfileEntry& e : list.Entries())
            out << (e.IsSeparator() ? QStringLiteral("---") : AnsiToQString(e.description));
        return out;
    }
    // The cast gives null for a control of another type, and the callers do not check, so the id
    // has to be that of a combo box.
    static QComboBox* Combo(CColorManagementDlg& d, int id) { return qobject_cast<QComboBox*>(d.GetDlgItem(id)); }
    static QCheckBox* Box(CColorManagementDlg& d, int id) { return qobject_cast<QCheckBox*>(d.GetDlgItem(id)); }
    // The user picks item i of a list.
    static void Choose(CColorManagementDlg& d, int comboId, int i)
    {
        QComboBox* combo = Combo(d, comboId);
        combo->setCurrentIndex(i);
        // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so it
        // is sent by hand. The index is moved first, as it has already moved when a real choice is
        // reported.
        emit combo->activated(i);
    }
    // Holds for a list that was filled to its end, where the browse entry is last. The number
    // shifts when a profile is added: 3 for the four entries of the standard image list, 4 once a
    // fifth is there. So take it just before each use.
    static int BrowseIndex(const CProfileList& list) { return int(list.Entries().size()) - 1; }

    BrowseAnswer m_browse;
    QStringList m_messages;
    QString m_elsewhere;

private:
    BeepHandler m_previousBeep = nullptr;
    std::unique_ptr<ScopedMessageBoxResponder> m_responder;
    std::unique_ptr<ScopedUserInterface> m_ui;
};

} // namespace

// The image list wants RGB data of a display or colour-space profile, so the CMYK press and the
// grey screen fall out. The printer list takes all four readable profiles. The broken file is in
// neither.
TEST_F(ColorManagementDialog, ListsOnlyTheProfilesThatSuitEachList)
{
    InstallSet();
    CColorManagementDlg dialog;
    dialog.OnInitDialog();
    EXPECT_EQ(Descriptions(dialog.ImageList()), (QStringList{"Display RGB", "Wide Space", "---", "Load ..."}));
    EXPECT_EQ(Descriptions(dialog.PrinterList()),
              (QStringList{"Display RGB", "Grey Screen", "Press CMYK", "Wide Space", "---", "Load ..."}));
    // The settings name no profile, so nothing is selected, rather than the first entry.
    EXPECT_EQ(dialog.ImageList().Selected(), -1);
    // Two profiles, the separator and the browse entry. The separator takes up an item of its own,
    // so positions in the combo box and in the list are the same numbers.
    EXPECT_EQ(Combo(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE)->count(), 4);
    EXPECT_EQ(Combo(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE)->currentIndex(), -1);
    EXPECT_TRUE(dialog.ImageList().Entries().back().IsBrowse());
    // A profile inside the colour folder is held by its bare name, not by its full path.
    EXPECT_EQ(dialog.ImageList().Entries().front().path, "display.icc");
}

TEST_F(ColorManagementDialog, WithNothingSuitableOnlyTheBrowseEntryIsListed)
{
    // An output profile does not suit the image list, which thus has no profile to set apart and
    // gets no separator either.
    Install("press.icc", Profile("Press CMYK", Sig("prtr"), Sig("CMYK")));
    CColorManagementDlg dialog;
    dialog.OnInitDialog();
    EXPECT_EQ(Descriptions(dialog.ImageList()), QStringList{"Load ..."});
    EXPECT_EQ(dialog.ImageList().Selected(), -1);
}

TEST_F(ColorManagementDialog, AFullListEndsItsFillingEarly)
{
    InstallSet();
    CColorManagementDlg dialog;
    QComboBox* combo = Combo(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE);
    // Has to come before OnInitDialog, which does the filling. The limit of 2 is just what the two
    // suitable profiles need.
    combo->setMaxCount(2);
    dialog.OnInitDialog();
    // Both profiles fit; the separator does not, so the list gets no browse entry.
    EXPECT_EQ(Descriptions(dialog.ImageList()), (QStringList{"Display RGB", "Wide Space"}));
    EXPECT_EQ(combo->count(), 2);
    // An insert into the full list reports ProfileNoSpace and leaves the entries as they were, so
    // list and combo box stay in step.
    EXPECT_EQ(dialog.ImageList().InsertEntry(dialog, -1, ProfileEntry::Browse()), ProfileNoSpace);
    EXPECT_EQ(dialog.ImageList().Entries().size(), 2u);
    // The other list fills as ever.
    EXPECT_TRUE(dialog.PrinterList().Entries().back().IsBrowse());
}

TEST_F(ColorManagementDialog, TheStoredProfilesAreSelected)
{
    InstallSet();
    struct Case {
        const char* name;
        QString stored;
        QStringList expected;
        int selected;
        QString path;
    };
    // An installed, suitable profile is found among the listed ones, even when stored as a full
    // path in other letter case. One that does not suit is still shown, so that a stored choice is
    // not lost: it goes between the separator and the browse entry, at index 3 of 0 to 4.
    const Case cases[] = {
        {"a bare name of an installed profile", "space.icc", {"Display RGB", "Wide Space", "---", "Load ..."}, 1,
         "space.icc"},
        {"a full path inside the colour folder, in another case", ColorFolder() + "/DISPLAY.ICC",
         {"Display RGB", "Wide Space", "---", "Load ..."}, 0, "display.icc"},
        {"an unreadable profile, forced in", "broken.icc", {"Display RGB", "Wide Space", "---", "", "Load ..."}, 3,
         "broken.icc"},
        {"a printer profile, forced in", "press.icc", {"Display RGB", "Wide Space", "---", "Press CMYK", "Load ..."},
         3, "press.icc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().icmEnabled = true;
        // Set before the dialog is made, so that it opens with this choice.
        Settings().icmImageProfile = c.stored;
        // A new dialog for each case; otherwise a profile forced in by one case would still be
        // listed in the next.
        CColorManagementDlg dialog;
        dialog.OnInitDialog();
        EXPECT_EQ(Descriptions(dialog.ImageList()), c.expected);
        EXPECT_EQ(dialog.ImageList().Selected(), c.selected);
        // The combo box and the list each keep a selection, and the two have to agree.
        EXPECT_EQ(Combo(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE)->currentIndex(), c.selected);
        // The path in the form the settings store, so "/DISPLAY.ICC" in the colour folder comes
        // back as "display.icc".
        EXPECT_EQ(dialog.ImageList().SelectedPath(), c.path);
    }
}

TEST_F(ColorManagementDialog, ShowsTheSelectedProfilesNotice)
{
    // The notice differs from the default of Profile(), so the text found below can only come from
    // this file.
    Install("display.icc", Profile("Display RGB", Sig("mntr"), Sig("RGB "), "(c) The Lab"));
    Settings().icmImageProfile = "display.icc";
    CColorManagementDlg dialog;
    dialog.OnInitDialog();
    auto* notice = qobject_cast<CEllipsisStatic*>(dialog.GetDlgItem(CColorManagementDlg::IDC_IMAGE_TEXT));
    // An assertion that ends the test, as the next line uses the pointer.
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Text(), "(c) The Lab");
}

TEST_F(ColorManagementDialog, BrowsingChecksTheChosenFile)
{
    InstallSet();
    iccbytes::Write(m_elsewhere + "/cmyk.icc", Profile("Other Press", Sig("prtr"), Sig("CMYK")));
    iccbytes::Write(m_elsewhere + "/rgbprinter.icc", Profile("RGB Printer", Sig("prtr"), Sig("RGB ")));
    iccbytes::Write(m_elsewhere + "/text.icm", "just some text");
    struct Case {
        const char* name;
        QString answer;
        QString message; // empty: accepted
    };
    // Browsing is less strict than the filling of the list. An RGB output profile is not offered
    // by itself, since its class does not suit, yet is accepted when the user picks it; a CMYK one
    // is refused. Each way to fail has its own message: wrong kind, no profile at all, or not to
    // be opened.
    const Case cases[] = {
        {"a CMYK output profile", m_elsewhere + "/cmyk.icc", "That is not a valid image/scanner profile"},
        {"a text file", m_elsewhere + "/text.icm", "That is not a valid profile"},
        {"a file that cannot be opened", m_elsewhere + "/missing.icc", "Unable to load profile"},
        {"an RGB output profile", m_elsewhere + "/rgbprinter.icc", QString()},
    };
    // Gives every case a selection, index 1, to fall back to after a refusal.
    Settings().icmImageProfile = "space.icc";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_beeps.clear();
        m_messages.clear();
        CColorManagementDlg dialog;
        dialog.OnInitDialog();
        CProfileList& list = dialog.ImageList();
        m_browse.answer = c.answer;
        // Picks "Load ...", which at this point is index 3.
        Choose(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE, BrowseIndex(list));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(g_beeps.empty());
            // The accepted profile takes index 3, after the separator, and pushes the browse entry
            // to 4.
            EXPECT_EQ(Descriptions(list), (QStringList{"Display RGB", "Wide Space", "---", "RGB Printer", "Load ..."}));
            EXPECT_EQ(list.Selected(), 3);
            // The file lies outside the colour folder, so its path stays whole.
            EXPECT_EQ(list.SelectedPath(), c.answer);
        } else {
            // A refusal gives one beep and one message, then restores the earlier selection.
            EXPECT_EQ(g_beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
            EXPECT_EQ(m_messages, QStringList{c.message});
            EXPECT_EQ(list.Selected(), 1);
            // Choose() had moved the combo box to the browse entry, so the dialog must move it
            // back, not just leave its list alone.
            EXPECT_EQ(Combo(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE)->currentIndex(), 1);
        }
    }
    // The choice starts in the colour folder, for profiles only.
    EXPECT_EQ(m_browse.asked.title, "Browse for Color Profile");
    EXPECT_EQ(m_browse.asked.folder, ColorFolder());
    // Ends the test if there is no filter, since first() needs one.
    ASSERT_EQ(m_browse.asked.nameFilters.size(), 1);
    EXPECT_TRUE(m_browse.asked.nameFilters.first().startsWith("Color Profiles (*.icm;*.icc)"));
}

TEST_F(ColorManagementDialog, BrowsingTheSameFileAgainSelectsItsEntry)
{
    InstallSet();
    CColorManagementDlg dialog;
    dialog.OnInitDialog();
    // The full path of a profile that is already listed under its bare name. The two must be
    // recognised as the same file.
    m_browse.answer = ColorFolder() + "/space.icc";
    Choose(dialog, CColorManagementDlg::IDC_PRINTER_PROFILE, BrowseIndex(dialog.PrinterList()));
    EXPECT_EQ(dialog.PrinterList().SelectedPath(), "space.icc");
    // Still four profiles, the separator and the browse entry: nothing was added.
    EXPECT_EQ(dialog.PrinterList().Entries().size(), 6u);
}

TEST_F(ColorManagementDialog, CancellingTheBrowseKeepsTheSelection)
{
    InstallSet();
    Settings().icmImageProfile = "display.icc";
    CColorManagementDlg dialog;
    dialog.OnInitDialog();
    // An empty answer makes the browse return no file.
    m_browse.answer.clear();
    Choose(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE, BrowseIndex(dialog.ImageList()));
    // Shows that the browse was really opened; without this, a dialog that ignored the pick would
    // pass as well.
    EXPECT_EQ(m_browse.calls, 1);
    EXPECT_EQ(dialog.ImageList().Selected(), 0);
    // Back from the browse entry to the selected profile, and without a beep, since cancelling is
    // no error.
    EXPECT_EQ(Combo(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE)->currentIndex(), 0);
    EXPECT_TRUE(g_beeps.empty());
}

TEST_F(ColorManagementDialog, TheSeparatorIsSteppedOver)
{
    InstallSet();
    Settings().icmImageProfile = "space.icc";
    CColorManagementDlg dialog;
    dialog.OnInitDialog();
    CProfileList& list = dialog.ImageList();
    // Up onto the separator from below: the entry above it.
    iccbytes::Write(m_elsewhere + "/other.icc", Profile("Other RGB", Sig("scnr"), Sig("RGB ")));
    m_browse.answer = m_elsewhere + "/other.icc";
    Choose(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE, BrowseIndex(list));
    // The indices used below rest on this layout, so the test ends here if it differs.
    ASSERT_EQ(Descriptions(list), (QStringList{"Display RGB", "Wide Space", "---", "Other RGB", "Load ..."}));
    ASSERT_EQ(list.Selected(), 3);
    // The direction comes from the selection before the pick. From 3 to the separator at 2 is a
    // move up, so it goes on to 1; the same pick from 1 is a move down and goes on to 3.
    Choose(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE, 2);
    EXPECT_EQ(list.Selected(), 1);
    // Down onto it: the next entry.
    Choose(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE, 2);
    EXPECT_EQ(list.Selected(), 3);
    // Only the browse that added the profile. Stepping over the separator onto an ordinary entry
    // opens none.
    EXPECT_EQ(m_browse.calls, 1);
}

TEST_F(ColorManagementDialog, DownOntoTheSeparatorBeforeTheBrowseEntryBrowses)
{
    InstallSet();
    Settings().icmImageProfile = "space.icc";
    CColorManagementDlg dialog;
    dialog.OnInitDialog();
    m_browse.answer.clear();
    // With four entries the separator is at 2 and the browse entry at 3. Going down from 1 steps
    // over 2 and lands on 3, which opens the browse. It is cancelled, so the selection returns to
    // 1.
    Choose(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE, 2);
    EXPECT_EQ(m_browse.calls, 1);
    EXPECT_EQ(dialog.ImageList().Selected(), 1);
}

TEST_F(ColorManagementDialog, ControlsFollowTheTwoBoxes)
{
    InstallSet();
    CColorManagementDlg dialog;
    dialog.OnInitDialog();
    auto enabled = [&](int id) { return dialog.GetDlgItem(id)->isEnabled(); };
    // These depend on the colour management box alone. The proofing box is among them, so it
    // cannot be ticked until colour management is on.
    const int image[] = {CColorManagementDlg::IDC_IMAGE_PROFILE, CColorManagementDlg::IDC_IMAGE_TEXT,
                         CColorManagementDlg::IDC_IMAGE_PATH, CColorManagementDlg::IDC_INTENT,
                         CColorManagementDlg::IDC_ENABLE_PROOFING};
    // These need both boxes ticked.
    const int printer[] = {CColorManagementDlg::IDC_PRINTER_PROFILE, CColorManagementDlg::IDC_PRINTER_TEXT,
                           CColorManagementDlg::IDC_PRINTER_PATH};
    for (int id : image)
        EXPECT_FALSE(enabled(id)) << id;
    // click() toggles the box and sends its signals as a user would. It does nothing on a disabled
    // box, so colour management has to be switched on before proofing is clicked.
    Box(dialog, CColorManagementDlg::IDC_ENABLE_ICM)->click();
    for (int id : image)
        EXPECT_TRUE(enabled(id)) << id;
    for (int id : printer)
        EXPECT_FALSE(enabled(id)) << id;
    Box(dialog, CColorManagementDlg::IDC_ENABLE_PROOFING)->click();
    for (int id : printer)
        EXPECT_TRUE(enabled(id)) << id;
    // Soft proofing ticked while colour management is off: the printer controls stay disabled.
    Box(dialog, CColorManagementDlg::IDC_ENABLE_ICM)->click();
    // Switching colour management off disables the proofing box but leaves its tick, so the
    // printer controls must look at both boxes and not just at their own.
    EXPECT_TRUE(Box(dialog, CColorManagementDlg::IDC_ENABLE_PROOFING)->isChecked());
    for (int id : printer)
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_FALSE(enabled(CColorManagementDlg::IDC_IMAGE_PROFILE));
    QComboBox* intent = Combo(dialog, CColorManagementDlg::IDC_INTENT);
    // Guards the item texts read below. The index in this list, 0 to 3, is also the value stored
    // as the intent.
    ASSERT_EQ(intent->count(), 4);
    EXPECT_EQ(intent->itemText(0), "Perceptual (recommended)");
    EXPECT_EQ(intent->itemText(3), "Absolute Colorimetric");
    EXPECT_EQ(intent->currentIndex(), 0);
}

TEST_F(ColorManagementDialog, OkRefusesAnIncompleteChoice)
{
    InstallSet();
    CColorManagementDlg dialog;
    // The lists are filled by showing the dialog, without a call of OnInitDialog here; the picks
    // below rely on it. The dialog is also shown so that the focus can be followed.
    dialog.show();
    QPushButton* ok = dialog.Buttons()->button(QDialogButtonBox::Ok);
    Box(dialog, CColorManagementDlg::IDC_ENABLE_ICM)->click();
    ok->click();
    // Three refusals follow, one for each missing choice in turn: image profile, intent, printer
    // profile. Each beeps, moves the focus to the control at fault, and leaves the dialog open.
    EXPECT_EQ(g_beeps, std::vector<UINT>{MB_OK});
    EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(CColorManagementDlg::IDC_IMAGE_PROFILE));
    EXPECT_TRUE(dialog.isVisible());
    // The box is ticked, but a refused OK must not store even the part that is complete.
    EXPECT_FALSE(Settings().icmEnabled);

    Choose(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE, 0);
    // No intent selected, which a user cannot bring about from the list but OK still has to
    // refuse.
    Combo(dialog, CColorManagementDlg::IDC_INTENT)->setCurrentIndex(-1);
    ok->click();
    EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(CColorManagementDlg::IDC_INTENT));
    Combo(dialog, CColorManagementDlg::IDC_INTENT)->setCurrentIndex(3);

    Box(dialog, CColorManagementDlg::IDC_ENABLE_PROOFING)->click();
    ok->click();
    // The beeps are not cleared in between, so this counts all three refusals.
    EXPECT_EQ(g_beeps.size(), 3u);
    EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(CColorManagementDlg::IDC_PRINTER_PROFILE));
    EXPECT_TRUE(dialog.isVisible());

    // Index 2 of the printer list is "Press CMYK", after "Display RGB" and "Grey Screen".
    Choose(dialog, CColorManagementDlg::IDC_PRINTER_PROFILE, 2);
    ok->click();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_TRUE(Settings().icmEnabled);
    // Both profiles are stored by bare name, as they lie in the colour folder.
    EXPECT_EQ(Settings().icmImageProfile, "display.icc");
    EXPECT_EQ(Settings().icmIntent, 3);
    EXPECT_TRUE(Settings().icmProofing);
    EXPECT_EQ(Settings().icmPrinterProfile, "press.icc");
}

TEST_F(ColorManagementDialog, OkWithColourManagementOffStoresEmptyProfiles)
{
    InstallSet();
    Settings().icmImageProfile = "display.icc";
    // Proofing without a printer profile is refused while colour management is on. Here it is off,
    // so OK has to let it pass.
    Settings().icmProofing = true;
    CColorManagementDlg dialog;
    dialog.show();
    // Soft proofing stays as ticked, with no printer profile, while colour management is off.
    dialog.Buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(g_beeps.empty());
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_FALSE(Settings().icmEnabled);
    EXPECT_TRUE(Settings().icmProofing);
    // The image profile was selected when the dialog opened and is stored again unchanged. Only
    // the printer profile, where nothing was selected, is stored empty.
    EXPECT_EQ(Settings().icmImageProfile, "display.icc");
    EXPECT_TRUE(Settings().icmPrinterProfile.isEmpty());
}

TEST_F(ColorManagementDialog, CancelStoresNothing)
{
    InstallSet();
    CColorManagementDlg dialog;
    dialog.show();
    Box(dialog, CColorManagementDlg::IDC_ENABLE_ICM)->click();
    Choose(dialog, CColorManagementDlg::IDC_IMAGE_PROFILE, 0);
    dialog.Buttons()->button(QDialogButtonBox::Cancel)->click();
    // The tick and the pick lived in the dialog only; the settings still have their initial
    // values.
    EXPECT_FALSE(Settings().icmEnabled);
    EXPECT_TRUE(Settings().icmImageProfile.isEmpty());
}

TEST_F(ColorManagementDialog, DrawsEntriesTheSeparatorAndThePath)
{
    InstallSet();
    // Not suitable, so it is forced in at index 3. The separator remains at 2 and "Display RGB" at
    // 0, the items drawn below.
    Settings().icmImageProfile = "broken.icc";
    CColorManagementDlg dialog;
    dialog.OnInitDialog();
    const CProfileList& list = dialog.ImageList();
    QWidget* combo = dialog.GetDlgItem(CColorManagementDlg::IDC_IMAGE_PROFILE);
    // Draws a single item onto a white image of its own, without showing the dialog. A pixel that
    // is still white was therefore not painted.
    auto draw = [&](int item, unsigned state) {
        QImage image(300, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawItemRecord record;
        record.controlId = CColorManagementDlg::IDC_IMAGE_PROFILE;
        record.itemId = item;
        record.itemState = state;
        record.rect = image.rect();
        record.painter = &painter;
        record.control = combo;
        DrawProfileItem(list, record);
        // Ends the painting before the image is handed out, while the painter is still alive.
        painter.end();
        return image;
    };
    const QColor dark = combo->palette().color(QPalette::Dark);
    const QImage separator = draw(2, 0);
    // The middle of the 300 by 20 image, where the separator's line runs. The point at height 3
    // lies above the line and must stay white.
    EXPECT_EQ(separator.pixelColor(150, 10), dark);
    EXPECT_EQ(separator.pixelColor(150, 3), Qt::white);
    const QImage selected = draw(0, ODS_SELECTED);
    // Near the right edge and the top, to see that the highlight fills the whole row and not just
    // the part behind the text.
    EXPECT_EQ(selected.pixelColor(290, 2), combo->palette().color(QPalette::Highlight));
    // Nothing for an item outside the list.
    EXPECT_EQ(draw(99, 0).pixelColor(150, 10), Qt::white);
    // The path line shows the full path of the selection, its folder shortened when too long.
    const QFontMetrics metrics(dialog.font());
    const QString full = ColorFolder() + "/broken.icc";
    EXPECT_EQ(PathEllipsis(full, metrics, 10000), full);
    // Room for the file name, the dots and 20 pixels more, which is too little for the whole
    // folder. The folder is cut and the file name stays whole.
    const QString narrow = PathEllipsis(full, metrics, metrics.horizontalAdvance("/broken.icc...") + 20);
    EXPECT_TRUE(narrow.endsWith("/broken.icc")) << narrow.toStdString();
    EXPECT_TRUE(narrow.contains("...")) << narrow.toStdString();
    dialog.show();
    // Renders the whole dialog, so that its own painting runs once as well. The picture is not
    // compared.
    dialog.grab();
}
