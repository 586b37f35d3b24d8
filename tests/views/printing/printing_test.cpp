// The print set-up, the print dialogs, the progress window and the queue print commands over a
// job file: what the dialogs show and store, a run from the dialog into a PDF file read back with
// pdfinfo, Abort stopping a run, and the batches the settings make.
#include "views/printing/indexlinesetupdlg.h"
#include "views/printing/printbitmapsetupdlg.h"
#include "views/printing/printcommands.h"
#include "views/printing/printdlg.h"
#include "views/printing/printingdlg.h"
#include "views/printing/printsetupdlg.h"
#include "views/printing/scrcuttersetupdlg.h"

#include "output/printto/scrcutter.h"

#include "document/qwf/documentqwf.h"
#include "model/customers.h"
#include "model/orderrecords.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

#include "document/colormanagement.h"
#include "output/packs/packpage.h"
#include "output/pages/page.h"
#include "output/pages/renderdevice.h"
#include "output/printing/indexlinesettings.h"
#include "output/printing/printprogress.h"
#include "output/printing/rastrelinterfaces.h"
#include "output/printing/rastrelplugininfo.h"
#include "platform/com/activation.h"
#include "drivers/contract/rastrel.h"
#include "platform/com/categories.h"
#include "platform/com/guid.h"
#include "platform/registry/registry.h"
#include "tests/output/printto/profileplugin.h"
#include "tests/views/printing/pdffiles.h"
#include "tests/views/printing/printjob.h"
#include "views/setup/colormanagementpages.h"
#include "views/controls/menulist.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <functional>

using printjob::PdfFiles;
using printjob::PdfPages;
using printjob::PrintJob;

namespace {

// The two ids differ in their last digit alone. kAlpha is also given a creator in some tests, so
// an object of it can be made there; kNova is written to the registry and nowhere else, which is
// enough for a test that needs a name to list or show.
const CLSID kAlpha = MakeGuid("{7B2C1D22-8A3C-4D4E-AF50-6B7C8D9E0F11}");
const CLSID kNova = MakeGuid("{7B2C1D22-8A3C-4D4E-AF50-6B7C8D9E0F12}");

// A plug-in class in the category, with the name the registry gives it.
void RegisterPlugin(const CLSID& id, const QString& name, const QString& progId)
{
    // The old key goes first because an empty name or ProgID writes nothing below. Without the
    // delete, a name left by an earlier registration of the same id would stay and hide the case
    // of a plug-in without a name.
    RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GuidToString(id));
    RegistryKey key(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GuidToString(id), RegistryKey::Mode::Create);
    // An empty name leaves the default value unwritten instead of storing an empty string. That is
    // the state in which the dialogs have to fall back to the ProgID.
    if (!name.isEmpty())
        key.writeString(QString(), name);
    if (!progId.isEmpty())
        RegistryKey(key.handle(), QStringLiteral("ProgID"), RegistryKey::Mode::Create).writeString(QString(), progId);
    // ASSERT_EQ returns from this helper and not from the test that called it, so after a failure
    // here the test runs on and its list checks fail as well; the first message is the one to
    // read.
    ASSERT_EQ(RegisterClassInCategory(id, CATID_RastrelPlugins), S_OK);
}

// The labels are read in combo box order, so comparing the result with a list checks the sorting
// as well as the contents.
QStringList Labels(const CPrintSetupDlg& dialog)
{
    QStringList labels;
    for (int i = 0; i < dialog.NameList()->count(); ++i)
        labels << dialog.NameList()->itemText(i);
    return labels;
}

// What the settings dialog of the plug-in below does: the profile it sets and what it answers.
QString g_dialogProfile;
// S_FALSE stands for a cancelled dialog and S_OK for a confirmed one. The answer and the profile
// are globals because the plug-in object is made through its registered creator and the test holds
// no pointer to it. They outlive a test, so set both before opening the plug-in's dialog.
HRESULT g_dialogAnswer = S_FALSE;

// A plug-in that keeps its colour profile in its property bag and changes it in its settings
// dialog.
class SettingsPlugin : public rastreltest::ProfilePlugin {
public:
    SettingsPlugin() : ProfilePlugin(QStringLiteral("Settings"), kAlpha, E_FAIL, QString()) {}
    HRESULT DoSettingsDialog(unsigned long) override
    {
        // The profile changes whatever the answer is. After a cancelled dialog the object
        // therefore holds a profile that must not reach the property store, and the test can tell
        // whether the caller looked at the answer.
        m_profile = g_dialogProfile;
        return g_dialogAnswer;
    }
};

// Gives the set-up dialog a printer list owned by the test, so the printers installed on the
// machine play no part, and takes back the hooks, plug-in registrations and colour settings that
// are shared by the whole process. Tests that register plug-ins on the plain PrintJob fixture have
// to clean up themselves.
class PrintSetup : public PrintJob {
protected:
    void SetUp() override
    {
        PrintJob::SetUp();
        // The lister captures the fixture and reads the member when it is called, so a test may
        // fill printers after SetUp, provided it does so before it builds the dialog.
        CPrintSetupDlg::SetPrinterLister([this] { return printers; });
    }
    void TearDown() override
    {
        // These hooks are static and hold lambdas that capture the fixture or locals of a test
        // body. Left in place, they would be called with dangling references by the next test that
        // opens the dialog.
        CPrintSetupDlg::SetPrinterLister(nullptr);
        CPrintSetupDlg::SetProfileChooser(nullptr);
        CPrintSetupDlg::SetPrinterPropertiesEditor(nullptr);
        // Runs after every test of the fixture, also after those that registered no creator or no
        // plug-in, so a test need not record what it registered, even when an ASSERT ended it
        // early.
        CoRevokeBuiltinClass(kAlpha);
        for (const CLSID& id : {kAlpha, kNova}) {
            UnregisterClassFromCategory(id, CATID_RastrelPlugins);
            RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GuidToString(id));
        }
        // Colour management is one process-wide object. Tests here switch it on, and a test that
        // follows would otherwise be asked for a profile when it accepts the dialog.
        ColorManagement() = ColorManagementSettings();
        PrintJob::TearDown();
    }
    QStringList printers;
};

} // namespace

// The names are picked so that plug-ins and printers alternate: Alpha, Mid, Nova, Zed. Appending
// one sorted group to the other would give Mid, Zed, Alpha, Nova or Alpha, Nova, Mid, Zed, and
// both fail the comparison.
TEST_F(PrintSetup, PrintersAndPluginsShareOneListInTheOrderOfTheirLabels)
{
    printers = QStringList{QStringLiteral("Mid printer"), QStringLiteral("Zed printer")};
    RegisterPlugin(kAlpha, QStringLiteral("Alpha plug-in"), QString());
    RegisterPlugin(kNova, QString(), QStringLiteral("Nova.Plugin"));
    CPrintSetupDlg dialog;
    EXPECT_EQ(Labels(dialog), (QStringList{QStringLiteral("Alpha plug-in"), QStringLiteral("Mid printer"),
                                          QStringLiteral("Nova.Plugin"), QStringLiteral("Zed printer")}))
        << "a plug-in without a name shows its ProgID";
    EXPECT_EQ(dialog.NameList()->currentIndex(), -1) << "nothing was chosen before";
}

// Goes from printer to plug-in and back again through the stored settings. Each accept has to
// store the new choice and also empty the other one, as a stale printer name or plug-in id beside
// the target kind would leave two choices set.
TEST_F(PrintSetup, ChoosingAPluginClearsThePrinterAndAPrinterThePlugin)
{
    printers = QStringList{QStringLiteral("Mid printer")};
    RegisterPlugin(kAlpha, QStringLiteral("Alpha plug-in"), QString());
    CPrint& print = GetPrintSettings();
    print.SetPrinter(PrinterSelection(QStringLiteral("Mid printer")));
    {
        // The dialog lives in its own block because it takes its selection from the settings when
        // it is built. The second block can then check what the first accept stored.
        CPrintSetupDlg dialog;
        EXPECT_EQ(dialog.NameList()->currentText(), QStringLiteral("Mid printer")) << "the chosen printer is selected";
        EXPECT_EQ(dialog.TargetKind(), int(PrintToPrinter));
        // Index 0 is the plug-in, since "Alpha plug-in" sorts before "Mid printer"; index 1
        // further down is the printer. Renaming either one may swap the two.
        dialog.NameList()->setCurrentIndex(0);
        EXPECT_EQ(dialog.TargetKind(), int(PrintToPlugin));
        // Listed, but no class of that id can be made here.
        dialog.OnProperties();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Cannot create printer plug-in.")});
        dialog.accept();
    }
    EXPECT_EQ(print.ToScript, int(PrintToPlugin));
    EXPECT_TRUE(IsEqualGUID(print.PluginInfo().Clsid(), kAlpha));
    EXPECT_TRUE(print.Printer().Name().isEmpty());
    {
        CPrintSetupDlg dialog;
        EXPECT_EQ(dialog.NameList()->currentText(), QStringLiteral("Alpha plug-in"));
        dialog.NameList()->setCurrentIndex(1);
        dialog.accept();
    }
    EXPECT_EQ(print.ToScript, int(PrintToPrinter));
    EXPECT_EQ(print.Printer().Name(), QStringLiteral("Mid printer"));
    EXPECT_FALSE(print.PluginInfo().IsValid());
}

// Printers and plug-ins share one radio button, so a stored plug-in target checks RadioPrinter.
// With no entry to choose, TargetKind answers -1, and accept has to take that as "no choice" and
// keep the stored plug-in target instead of writing -1 or a printer over it.
TEST_F(PrintSetup, AnEmptyListLeavesTheTargetAsItWas)
{
    CPrint& print = GetPrintSettings();
    print.ToScript = PrintToPlugin;
    CPrintSetupDlg dialog;
    EXPECT_TRUE(dialog.NameList()->count() == 0);
    EXPECT_EQ(dialog.TargetButtons()->checkedId(), int(CPrintSetupDlg::RadioPrinter));
    EXPECT_EQ(dialog.TargetKind(), -1);
    EXPECT_FALSE(dialog.PropertiesButton()->isEnabled());
    dialog.accept();
    EXPECT_EQ(print.ToScript, int(PrintToPlugin));
}

// One extension field serves both file targets: a PDF file is never offered a picture's extension,
// and an extension the user typed stays.
TEST_F(PrintSetup, TheFileExtensionFitsTheTarget)
{
    CPrint& print = GetPrintSettings();
    // This format supplies the extension when the target is switched to bitmaps. It differs from
    // the stored "jpg", so the last row can tell an extension taken from the format from one that
    // was carried over.
    print.BitmapFormat = BitmapPng;
    struct Case {
        const char* name;
        int target;
        const char* stored;
        int radio;
        const char* shown;
    };
    // A radio of -1 leaves the target as stored. In the first row "jpg" is a picture's extension,
    // so PDF shows "pdf"; "job" is no such extension and stays. In the last row the PDF target
    // opens with "jpg" stored, the bitmap radio is clicked, and the field shows "png" from
    // BitmapFormat.
    const Case cases[] = {
        {"pdf with the picture default", PrintToPdf, "jpg", -1, "pdf"},
        {"pdf with a name of its own", PrintToPdf, "job", -1, "job"},
        {"bitmaps keep theirs", PrintToBitmaps, "jpg", -1, "jpg"},
        {"switched to pdf", PrintToBitmaps, "jpg", CPrintSetupDlg::RadioPdf, "pdf"},
        {"switched back to bitmaps", PrintToPdf, "jpg", CPrintSetupDlg::RadioBitmap, "png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        print.ToScript = c.target;
        print.FilenameExt = QString::fromLatin1(c.stored);
        CPrintSetupDlg dialog;
        if (c.radio >= 0)
            dialog.TargetButtons()->button(c.radio)->click();
        EXPECT_EQ(dialog.ExtBox()->text(), QString::fromLatin1(c.shown));
        // Accepting without touching the field stores what it shows, so a corrected extension
        // reaches the settings and not just the screen. For the first row the stored "jpg" becomes
        // "pdf".
        dialog.accept();
        EXPECT_EQ(print.FilenameExt, QString::fromLatin1(c.shown));
    }
}

// One dialog walks through the four targets in turn, so each row after the first also checks that
// what the row before had enabled is switched off again. PDF follows bitmap, for example: the
// bitmap set-up button has to go grey while the DPI box comes alive.
TEST_F(PrintSetup, ControlsFollowTheTargetKind)
{
    printers = QStringList{QStringLiteral("Mid printer")};
    CPrintSetupDlg dialog;
    struct Case {
        const char* name;
        int radio;
        int entry;
        bool bitmapSetup, dpi, toFile, align, mirror, naming;
    };
    const Case cases[] = {
        {"job file", CPrintSetupDlg::RadioScript, -1, false, false, false, true, false, false},
        {"printer", CPrintSetupDlg::RadioPrinter, 0, false, false, true, true, true, false},
        {"bitmap", CPrintSetupDlg::RadioBitmap, -1, true, false, false, false, true, true},
        {"pdf", CPrintSetupDlg::RadioPdf, -1, false, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An entry of -1 clears the list, 0 picks the single printer. The radio is clicked after
        // it, so the state read below is the one left by the choice of the target.
        dialog.NameList()->setCurrentIndex(c.entry);
        dialog.TargetButtons()->button(c.radio)->click();
        EXPECT_EQ(dialog.BitmapSetupButton()->isEnabled(), c.bitmapSetup);
        EXPECT_EQ(dialog.DpiBox()->isEnabled(), c.dpi);
        EXPECT_EQ(dialog.ToFileBox()->isEnabled(), c.toFile);
        EXPECT_EQ(dialog.AlignList()->isEnabled(), c.align);
        EXPECT_EQ(dialog.MirrorBox()->isEnabled(), c.mirror);
        EXPECT_EQ(dialog.PrefixBox()->isEnabled(), c.naming);
    }
    // The printer's file choices exclude each other; one page per file names its files.
    dialog.NameList()->setCurrentIndex(0);
    dialog.TargetButtons()->button(CPrintSetupDlg::RadioPrinter)->click();
    dialog.ToFileBox()->click();
    EXPECT_FALSE(dialog.SeparateBox()->isEnabled());
    // Checking one file per page has to uncheck printing to a file, and it enables the prefix box,
    // which was off for a plain printer in the table above. The ToFile value of 2 expected at the
    // end is this choice.
    dialog.FilePerPageBox()->click();
    EXPECT_FALSE(dialog.ToFileBox()->isChecked());
    EXPECT_TRUE(dialog.PrefixBox()->isEnabled());
    dialog.PaperButtons()->button(1)->click();
    EXPECT_TRUE(dialog.CustomOnlyBox()->isEnabled()) << "pick the best size on a printer";
    dialog.PaperButtons()->button(0)->click();
    EXPECT_FALSE(dialog.CustomOnlyBox()->isEnabled());
    dialog.accept();
    EXPECT_EQ(GetPrintSettings().ToFile, 2);
}

// The same dialog is accepted twice. The bitmap target without a profile is refused with a message
// and leaves the settings alone; the PDF target then goes through with the profile still empty,
// which shows that the demand depends on the target.
TEST_F(PrintSetup, ColourManagementAsksForAProfileExceptForPdf)
{
    ColorManagement().enabled = true;
    CPrint& print = GetPrintSettings();
    {
        CPrintSetupDlg dialog;
        dialog.TargetButtons()->button(CPrintSetupDlg::RadioBitmap)->click();
        EXPECT_TRUE(dialog.ProfileBox()->text().isEmpty());
        dialog.accept();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Color management is currently enabled, which requires "
                                                          "that a color profile be selected.")});
        EXPECT_EQ(print.ToScript, int(PrintToPrinter)) << "refused: nothing stored";
        dialog.TargetButtons()->button(CPrintSetupDlg::RadioPdf)->click();
        dialog.accept();
        EXPECT_EQ(print.ToScript, int(PrintToPdf));
    }
    // Switched off before the second dialog is built, because that dialog is expected to open with
    // the notice in its profile field and the profile button disabled.
    ColorManagement().enabled = false;
    CPrintSetupDlg off;
    EXPECT_EQ(off.ProfileBox()->text(), QStringLiteral("Color Management is not enabled"));
    EXPECT_FALSE(off.ProfileButton()->isEnabled());
}

// Covers two visits to the bitmap set-up. The first changes the format from JPEG to PNG, which
// replaces the typed extension by "png"; the second confirms the same format, and the typed
// extension survives.
TEST_F(PrintSetup, TheBitmapFormatSetsTheExtensionAndANoughtDpiIsRefused)
{
    CPrint& print = GetPrintSettings();
    print.BitmapFormat = BitmapJpeg;
    CPrintSetupDlg dialog;
    dialog.TargetButtons()->button(CPrintSetupDlg::RadioBitmap)->click();
    dialog.ExtBox()->setText(QStringLiteral("typed"));
    // Starts as false and is set inside the handler, so the later EXPECT_TRUE also fails when the
    // bitmap dialog never opened.
    bool refused = false;
    // The handler is installed before OnBitmapSetup because that call returns after the dialog has
    // closed; nothing placed behind the call could still type into it.
    OnDialog<CPrintBitmapSetupDlg>([&refused](CPrintBitmapSetupDlg* bitmap) {
        bitmap->DpiBox()->setEditText(QStringLiteral("0"));
        bitmap->accept();
        // A refused accept leaves the dialog visible, so visibility right after the call tells
        // refusal from success. The dialog then stays usable, and 150 is typed into the same box
        // to get out of it.
        refused = bitmap->isVisible();
        bitmap->DpiBox()->setEditText(QStringLiteral("150"));
        bitmap->FormatList()->SetIntValue(BitmapPng);
        bitmap->accept();
    });
    dialog.OnBitmapSetup();
    EXPECT_TRUE(refused);
    EXPECT_EQ(print.BitmapDPI, 150);
    EXPECT_EQ(dialog.ExtBox()->text(), QStringLiteral("png"));
    OnDialog<CPrintBitmapSetupDlg>([](CPrintBitmapSetupDlg* bitmap) { bitmap->accept(); });
    dialog.ExtBox()->setText(QStringLiteral("typed"));
    dialog.OnBitmapSetup();
    EXPECT_EQ(dialog.ExtBox()->text(), QStringLiteral("typed")) << "an unchanged format keeps the extension";
}

TEST_F(PrintSetup, APluginsSettingsAreStoredOnlyWhenItsDialogAnswersOk)
{
    // Two registrations are needed: this one lets an object of the class be made when the
    // properties are opened, and RegisterPlugin below puts the class in the list by name. With the
    // second alone, OnProperties would end in the message that the plug-in cannot be created.
    ASSERT_EQ(CoRegisterBuiltinClass(kAlpha, BuiltinCreatorOf<SettingsPlugin>()), S_OK);
    RegisterPlugin(kAlpha, QStringLiteral("Alpha plug-in"), QString());
    const RastrelPluginInfo info(kAlpha);
    // Puts a known profile in the store before the dialog opens, so a cancelled round has
    // something to keep that differs from the "second.icc" the plug-in sets.
    info.SetIcmProfile(QStringLiteral("first.icc"));
    CPrintSetupDlg dialog;
    dialog.NameList()->setCurrentIndex(dialog.NameList()->findText(QStringLiteral("Alpha plug-in")));
    struct Case {
        const char* name;
        HRESULT answer;
        const char* stored;
    };
    // The cancelled round has to come first. Both rounds set "second.icc", so after a confirmed
    // round the store would hold that value already and a wrongly stored cancel could not be seen.
    for (const Case& c : {Case{"cancelled", S_FALSE, "first.icc"}, Case{"confirmed", S_OK, "second.icc"}}) {
        SCOPED_TRACE(c.name);
        g_dialogProfile = QStringLiteral("second.icc");
        g_dialogAnswer = c.answer;
        dialog.OnProperties();
        EXPECT_EQ(info.GetIcmProfile(), QString::fromLatin1(c.stored));
    }
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
}

// Three targets keep their profiles in three ways. A plug-in's choice is written as soon as it is
// made and outlives Cancel, while those of the printer and the job file wait in the dialog for
// accept. The second dialog chooses for both of these and accepts once; both are stored, although
// just one of them is the target.
TEST_F(PrintSetup, TheChosenProfileIsKeptPerTargetAndAPluginsAtOnce)
{
    ColorManagement().enabled = true;
    printers = QStringList{QStringLiteral("Mid printer")};
    ASSERT_EQ(CoRegisterBuiltinClass(kAlpha, BuiltinCreatorOf<SettingsPlugin>()), S_OK);
    RegisterPlugin(kAlpha, QStringLiteral("Alpha plug-in"), QString());
    QStringList asked;
    CPrintSetupDlg::SetProfileChooser([&asked](int kind, const QString& device, const QByteArray* devMode,
                                               QString& chosen, QWidget*) {
        asked << QStringLiteral("%1 %2%3").arg(kind).arg(device).arg(devMode ? QStringLiteral(" +") : QString());
        chosen = QStringLiteral("kind%1.icc").arg(kind);
        return true;
    });
    CPrint& print = GetPrintSettings();
    {
        CPrintSetupDlg dialog;
        dialog.TargetButtons()->button(CPrintSetupDlg::RadioPrinter)->click();
        // No entry and the printer radio is a state without a target, so there is no device to ask
        // about. The empty log proves that the chooser was not called at all.
        dialog.NameList()->setCurrentIndex(-1);
        dialog.OnChooseProfile();
        EXPECT_TRUE(asked.isEmpty()) << "a printer radio with nothing chosen asks nothing";
        dialog.NameList()->setCurrentIndex(dialog.NameList()->findText(QStringLiteral("Alpha plug-in")));
        dialog.OnChooseProfile();
        EXPECT_EQ(RastrelPluginInfo(kAlpha).GetIcmProfile(), QStringLiteral("kind3.icc")) << "stored at once";
        dialog.NameList()->setCurrentIndex(dialog.NameList()->findText(QStringLiteral("Mid printer")));
        dialog.OnChooseProfile();
        EXPECT_EQ(dialog.ProfileBox()->text(), QStringLiteral("kind0.icc"));
        dialog.TargetButtons()->button(CPrintSetupDlg::RadioScript)->click();
        dialog.OnChooseProfile();
        EXPECT_EQ(dialog.ProfileBox()->text(), QStringLiteral("kind1.icc"));
        dialog.reject();
    }
    // The third entry ends in a space: a job file has no device name and no settings block, so "%1
    // %2%3" with kind 1 and two empty parts gives "1 ". The first two lack the plus sign, so no
    // block was handed over for them either.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("3 Alpha plug-in"), QStringLiteral("0 Mid printer"),
                                  QStringLiteral("1 ")}));
    EXPECT_EQ(RastrelPluginInfo(kAlpha).GetIcmProfile(), QStringLiteral("kind3.icc")) << "kept after Cancel";
    EXPECT_TRUE(print.IcmProfileQWZ.isEmpty()) << "the job file's choice went with Cancel";
    {
        CPrintSetupDlg dialog;
        // The job file's profile is chosen first and the target then changes to the printer.
        // Storing just the profile of the final target would lose the first choice, which the
        // check of IcmProfileQWZ would show.
        dialog.TargetButtons()->button(CPrintSetupDlg::RadioScript)->click();
        dialog.OnChooseProfile();
        dialog.TargetButtons()->button(CPrintSetupDlg::RadioPrinter)->click();
        dialog.NameList()->setCurrentIndex(dialog.NameList()->findText(QStringLiteral("Mid printer")));
        dialog.OnChooseProfile();
        dialog.accept();
    }
    EXPECT_EQ(print.IcmProfileQWZ, QStringLiteral("kind1.icc"));
    EXPECT_EQ(print.ToScript, int(PrintToPrinter));
    EXPECT_EQ(print.Printer().GetIcmProfile(), QStringLiteral("kind0.icc")) << "the printer's own choice";
}

// The colour page of a printer is set up with the printer's settings block, which it keeps a copy
// of; no other target has one.
TEST_F(PrintSetup, TheColourPageOfAPrinterGetsItsSettingsBlock)
{
    ColorManagement().enabled = true;
    printers = QStringList{QStringLiteral("Mid printer")};
    CPrint& print = GetPrintSettings();
    PrinterSelection chosen(QStringLiteral("Mid printer"));
    // Any bytes will do here, as the test compares them and does not read them as a real driver's
    // block.
    const QByteArray block("settings of the printer");
    chosen.SetDevMode(block);
    print.SetPrinter(chosen);
    QList<QByteArray> handed;
    CPrintSetupDlg::SetProfileChooser([&handed](int, const QString&, const QByteArray* devMode, QString& chosenProfile, QWidget*) {
        // The pointer's contents are copied into the log, because the block belongs to the caller
        // of the hook. A null pointer is logged as a text of its own, so it cannot be mistaken for
        // an empty block.
        handed << (devMode ? *devMode : QByteArray("<none>"));
        chosenProfile = QStringLiteral("p.icc");
        return true;
    });
    CPrintSetupDlg dialog;
    ASSERT_EQ(dialog.NameList()->currentText(), QStringLiteral("Mid printer"));
    dialog.OnChooseProfile();
    dialog.TargetButtons()->button(CPrintSetupDlg::RadioPdf)->click();
    dialog.OnChooseProfile();
    EXPECT_EQ(handed, (QList<QByteArray>{block, QByteArray("<none>")}));
    dialog.reject();

    CColorManagementPrinterPpg page;
    QByteArray given = block;
    page.SetTarget(PrintToPrinter, QStringLiteral("Mid printer"), &given, QString());
    // The caller's array is overwritten after SetTarget has returned. If the page had kept the
    // pointer, DevMode would now read as a row of x; the original bytes show that the page has its
    // own copy.
    given.fill('x');
    ASSERT_TRUE(page.DevMode());
    EXPECT_EQ(*page.DevMode(), block) << "a copy";
    // Passing no block has to drop the copy of the earlier printer too, otherwise a PDF target
    // would be set up with that printer's settings.
    page.SetTarget(PrintToPdf, QString(), nullptr, QString());
    EXPECT_EQ(page.DevMode(), nullptr);
}

TEST_F(PrintSetup, APrintersPropertiesConfirmedLetItsProfileFollowTheDriver)
{
    ColorManagement().enabled = true;
    printers = QStringList{QStringLiteral("Mid printer")};
    CPrint& print = GetPrintSettings();
    PrinterSelection chosen(QStringLiteral("Mid printer"));
    chosen.SetIcmProfile(QStringLiteral("chosen.icc"));
    print.SetPrinter(chosen);
    // Captured by reference, so one editor answers first as cancelled and then as confirmed. The
    // edits counter checks that both calls of OnProperties reached it.
    bool confirm = false;
    int edits = 0;
    CPrintSetupDlg::SetPrinterPropertiesEditor([&](PrinterSelection& printer, QWidget*) {
        ++edits;
        EXPECT_EQ(printer.Name(), QStringLiteral("Mid printer"));
        return confirm;
    });
    CPrintSetupDlg dialog;
    ASSERT_TRUE(dialog.SelectedEntry());
    EXPECT_EQ(dialog.ProfileBox()->text(), QStringLiteral("chosen.icc"));
    dialog.OnProperties();
    // StoredIcmProfile is the printer's own choice and can be empty, while the box shows what
    // GetIcmProfile answers. After the confirmed round the choice is gone, so the box is compared
    // with GetIcmProfile and not with a fixed name, which would depend on the machine.
    EXPECT_EQ(dialog.SelectedEntry()->printer.StoredIcmProfile(), QStringLiteral("chosen.icc")) << "cancelled";
    confirm = true;
    dialog.OnProperties();
    EXPECT_EQ(edits, 2);
    EXPECT_TRUE(dialog.SelectedEntry()->printer.StoredIcmProfile().isEmpty());
    EXPECT_EQ(dialog.ProfileBox()->text(), dialog.SelectedEntry()->printer.GetIcmProfile()) << "refreshed";
}

TEST_F(PrintSetup, TheCuttersSetupChecksItsBatchNumbersAndKeepsItsSettings)
{
    // The cutter and its set-up dialog are installed before the print set-up is built, as the test
    // reaches the cutter's dialog through a button of that set-up.
    InstallScrCutter();
    InstallScrCutterSetupDialog();
    // The cutter's settings are shared by the process. They are reset here so that the dialog
    // opens with the default 32767 in its first number, and again at the end so that the path and
    // batch numbers typed below do not reach other tests.
    CSCRCutter::SharedSettings() = CSCRCutter::Settings();
    struct Case {
        const char* from;
        const char* to;
        const char* next;
        const char* message;
    };
    // Each row expects one message. 100 lies below the lowest number, 65531 is one above the
    // highest, and 40001 is one past a range that ends at 40000. In the third row 39500 is also
    // below its "from" of 40000, yet just the order of the range is reported, so that check comes
    // before the one on the next number.
    const Case refused[] = {
        {"100", "65530", "32767", "Batch number 'from' must be >= 32767"},
        {"32767", "65531", "32767", "Batch number 'to' must be <= 65530"},
        {"40000", "39000", "39500", "Batch number 'from' must be < 'to'"},
        {"32767", "40000", "40001", "'next' batch number be between 'from' - 'to' range"},
    };
    CPrintSetupDlg dialog;
    QStringList stillOpen;
    OnDialog<CSCRCutterSetupDlg>([&](CSCRCutterSetupDlg* setup) {
        EXPECT_EQ(setup->FromBox()->text(), QStringLiteral("32767"));
        for (const Case& c : refused) {
            setup->FromBox()->setText(QString::fromLatin1(c.from));
            setup->ToBox()->setText(QString::fromLatin1(c.to));
            setup->NextBox()->setText(QString::fromLatin1(c.next));
            setup->accept();
            // Recorded as a message list instead of checked on the spot, so that a dialog that
            // closes too early shows up as the exact refusal that let it go.
            if (setup->isVisible())
                stillOpen << QString::fromLatin1(c.message);
        }
        setup->PathBox()->setText(QStringLiteral("/lab/cutter"));
        setup->FromBox()->setText(QStringLiteral("33000"));
        setup->ToBox()->setText(QStringLiteral("34000"));
        setup->NextBox()->setText(QStringLiteral("33500"));
        setup->OtherSideBox()->setChecked(true);
        // The line boxes count from 0, so this fills the second of four lines. The stored list is
        // expected to keep the empty ones around it, which holds the text in its place.
        setup->LineBox(1)->setText(QStringLiteral("@name"));
        setup->accept();
    });
    dialog.CutterSetupButton()->click();
    QStringList messages;
    for (const Case& c : refused)
        messages << QString::fromLatin1(c.message);
    // Equality with the four messages in table order also proves that the last accept, with 33000
    // to 34000 and 33500 next, was taken without a word.
    EXPECT_EQ(boxes.texts, messages);
    EXPECT_EQ(stillOpen, messages) << "each refusal keeps the dialog open";
    const CSCRCutter::Settings& s = CSCRCutter::SharedSettings();
    EXPECT_EQ(s.path, QStringLiteral("/lab/cutter"));
    EXPECT_EQ(s.batchFrom, 33000);
    EXPECT_EQ(s.batchTo, 34000);
    EXPECT_EQ(s.batchNext, 33500);
    EXPECT_TRUE(s.otherSide);
    EXPECT_EQ(s.lines, (QStringList{QString(), QStringLiteral("@name"), QString(), QString()}));
    CSCRCutter::SharedSettings() = CSCRCutter::Settings();
}

TEST_F(PrintJob, ThePrintDialogShowsAndStoresTheSettings)
{
    CPrint& print = GetPrintSettings();
    // Asks for the selected entries while the view has none selected. The dialog has to fall back
    // to choice 0, and accept then stores that 0 in place of the 2.
    print.What = 2;
    print.BatchPrintPreak = 4;
    print.BatchPrint = 2;
    // Bitmap files are not batched, so the batching controls are off in the first dialog. Its
    // accept must still hand back the stored BatchPrint of 2 and break of 4, since the second
    // dialog is expected to open with batching on a change checked.
    print.ToScript = PrintToBitmaps;
    {
        CPrintDlg dialog{DocumentPtr(&doc)};
        EXPECT_FALSE(dialog.WhatButtons()->button(2)->isEnabled()) << "nothing selected";
        EXPECT_EQ(dialog.WhatButtons()->checkedId(), 0);
        EXPECT_EQ(dialog.TargetLabel()->text(), QStringLiteral("Bitmap file"));
        EXPECT_FALSE(dialog.BatchBox()->isEnabled()) << "bitmap files are not batched";
        EXPECT_FALSE(dialog.SetButtons()->button(0)->isEnabled());
        EXPECT_EQ(dialog.BreakButtons()->checkedButton()->text(), QStringLiteral("all sort creteria"));
        EXPECT_EQ(dialog.BreakButtons()->button(3)->text(), QStringLiteral("su&bject"));
        dialog.accept();
    }
    EXPECT_EQ(print.What, 0);
    EXPECT_EQ(print.BatchPrintPreak, 4);
    print.ToScript = PrintToPdf;
    // The selection is set before the dialog is built, because it is what makes the choice of
    // selected entries available there.
    view.selected = {Queue(1)};
    CPrintDlg dialog{DocumentPtr(&doc)};
    EXPECT_TRUE(dialog.WhatButtons()->button(2)->isEnabled());
    EXPECT_TRUE(dialog.BatchChangeBox()->isChecked());
    EXPECT_TRUE(dialog.BreakButtons()->button(0)->isEnabled());
    // Batching by count replaces batching on a change: the check of the other box goes and the
    // break buttons, which belong to it, are disabled. The header checks below work in the same
    // way, so the stored results are BatchPrint 1 and Headers 2, both from the last box clicked.
    dialog.BatchBox()->click();
    EXPECT_FALSE(dialog.BatchChangeBox()->isChecked()) << "the batching checks exclude each other";
    EXPECT_FALSE(dialog.BreakButtons()->button(0)->isEnabled());
    dialog.HeadersOnlyBox()->click();
    dialog.NoHeadersBox()->click();
    EXPECT_FALSE(dialog.HeadersOnlyBox()->isChecked());
    dialog.BatchCountBox()->setText(QStringLiteral("7"));
    dialog.accept();
    EXPECT_EQ(print.BatchPrint, 1);
    EXPECT_EQ(print.BatchCount, 7);
    EXPECT_EQ(print.Headers, 2);
}

// The path typed in File > Print is the output folder of the target kind: it is shown again at
// the next print to that kind, each kind keeps its own, and it comes back after a restart.
TEST_F(PrintJob, ThePathTypedIsKeptForTheNextPrintOfItsTargetAndAcrossARestart)
{
    CPrint& print = GetPrintSettings();
    const QString pdfFolder = m_folder + QStringLiteral("/pdf out");
    const QString bitmapFolder = m_folder + QStringLiteral("/bitmaps");
    // Changes the target kind first and then opens a new dialog, since the field is filled for the
    // kind that is set when the dialog is built. The second lambda reads the field back in the
    // same way.
    const auto typeAndPrint = [&](PrintTargetKind kind, const QString& typed) {
        print.ToScript = kind;
        CPrintDlg dialog{DocumentPtr(&doc)};
        auto* path = dialog.findChild<QLineEdit*>(QStringLiteral("path"));
        ASSERT_TRUE(path);
        path->setText(typed);
        dialog.accept();
    };
    const auto shown = [&](PrintTargetKind kind) {
        print.ToScript = kind;
        CPrintDlg dialog{DocumentPtr(&doc)};
        return dialog.findChild<QLineEdit*>(QStringLiteral("path"))->text();
    };
    typeAndPrint(PrintToPdf, pdfFolder);
    typeAndPrint(PrintToBitmaps, bitmapFolder);
    // PDF is read after the bitmap folder was stored, so a single path shared by both kinds would
    // show the bitmap folder here.
    EXPECT_EQ(shown(PrintToPdf), pdfFolder);
    EXPECT_EQ(shown(PrintToBitmaps), bitmapFolder);
    print.ToScript = PrintToPdf;
    print.Save();
    // Plays the restart: the settings in memory are replaced by fresh ones, and Load has to bring
    // the folders back from what Save wrote. The print reference stays valid, as the object is
    // assigned to and not exchanged for another.
    GetPrintSettings() = CPrint();
    GetPrintSettings().Load();
    EXPECT_EQ(shown(PrintToPdf), pdfFolder) << "after a restart";
    EXPECT_EQ(shown(PrintToBitmaps), bitmapFolder);
}

// The ampersands in the expected labels are part of the text: Qt takes the letter after one as the
// shortcut, P for the path and N for the number. Dropping them from a label would fail the test
// although the words look the same on screen.
TEST_F(PrintJob, ThePrintDialogNamesItsFileFieldsAndTabsThroughThem)
{
    CPrintDlg dialog{DocumentPtr(&doc)};
    const printjob::FileFields fields = printjob::FileFieldsOf(&dialog);
    EXPECT_TRUE(fields.inTabOrder);
    EXPECT_EQ(fields.pathLabel, QStringLiteral("&Path:"));
    EXPECT_EQ(fields.nextNumberLabel, QStringLiteral("Next sequential &number:"));
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("nextNumber"))->property("controlId").toInt(), int(CPrintDlg::IDC_NEXT_NUMBER));
}

TEST_F(PrintJob, BrowseChoosesAFolderFromTheFieldsPathUnderTheDialogsTitle)
{
    const QString start = m_folder + QStringLiteral("/start");
    const QString picked = m_folder + QStringLiteral("/picked");
    // The dialogs have different classes, so each row carries a function that makes one. Nothing
    // is built until the loop reaches the row, and the unique_ptr there owns the result.
    struct Case {
        const char* name;
        std::function<QDialog*()> make;
        QString title;
    };
    const Case cases[] = {
        {"print", [this] { return new CPrintDlg(DocumentPtr(&doc)); }, QStringLiteral("Path to print file to")},
        {"cutter setup", [] { return new CSCRCutterSetupDlg; }, QStringLiteral("Output path")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog(c.make());
        auto* path = dialog->findChild<QLineEdit*>(QStringLiteral("path"));
        auto* browse = dialog->findChild<QPushButton*>(QStringLiteral("browse"));
        ASSERT_TRUE(path && browse);
        // Whether the field and button are enabled depends on the print target, and click on a
        // disabled Qt button does nothing. Enabling both keeps this test about browsing alone.
        path->setEnabled(true);
        browse->setEnabled(true);
        path->setText(start);
        // An empty chosen list plays a folder dialog that was cancelled, and an empty choices list
        // lets the single request of this click be counted. The count is asserted before
        // choices[0] is read.
        boxes.choices.clear();
        boxes.chosen.clear();
        browse->click();
        ASSERT_EQ(boxes.choices.size(), 1u);
        EXPECT_EQ(boxes.choices[0].mode, FileChoiceMode::Folder);
        EXPECT_EQ(boxes.choices[0].title, c.title);
        EXPECT_EQ(boxes.choices[0].folder, start);
        EXPECT_EQ(path->text(), start) << "nothing chosen: the path stays";
        boxes.chosen = QStringList{picked};
        browse->click();
        EXPECT_EQ(path->text(), picked);
    }
}

TEST_F(PrintJob, ThePrintDialogsEnableTheirControlsByTheTarget)
{
    CPrint& print = GetPrintSettings();
    // Batching on a change stays set for the whole table, so the break buttons are ruled by the
    // target alone. Likewise sequential naming lets the number box open wherever the target allows
    // it.
    print.BatchPrint = 2;
    print.FilenameUse = FilenameSequential;
    struct Case {
        const char* name;
        int toScript;
        int toFile;
        bool path, nextNumber, batching, setBreaks;
    };
    // The first two rows differ in ToFile alone: a printer takes a path and a number once it
    // writes files. The job file takes a path but no number even with sequential naming, and the
    // plug-in is the one target with the set breaks.
    const Case cases[] = {
        {"printer", PrintToPrinter, 0, false, false, true, false},
        {"printer to files", PrintToPrinter, 2, true, true, true, false},
        {"job file", PrintToScript, 0, true, false, true, false},
        {"bitmap files", PrintToBitmaps, 0, true, true, false, false},
        {"plug-in", PrintToPlugin, 0, false, false, true, true},
        {"pdf", PrintToPdf, 0, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        print.ToScript = c.toScript;
        print.ToFile = c.toFile;
        // A new dialog is built for each row, as the target comes from the settings and not from a
        // control of this dialog.
        CPrintDlg dialog{DocumentPtr(&doc)};
        EXPECT_EQ(dialog.PathBox()->isEnabled(), c.path);
        EXPECT_EQ(dialog.BrowseButton()->isEnabled(), c.path);
        EXPECT_EQ(dialog.NextNumberBox()->isEnabled(), c.nextNumber);
        EXPECT_EQ(dialog.BatchChangeBox()->isEnabled(), c.batching);
        EXPECT_EQ(dialog.BreakButtons()->button(0)->isEnabled(), c.batching) << "they follow the checked batching";
        for (QAbstractButton* radio : dialog.SetButtons()->buttons())
            EXPECT_EQ(radio->isEnabled(), c.setBreaks);
    }
    // The counterpart of the PDF row above: same target, but files named by their pages need no
    // running number, so the box is off.
    print.ToScript = PrintToPdf;
    print.FilenameUse = FilenameName;
    EXPECT_FALSE(CPrintDlg{DocumentPtr(&doc)}.NextNumberBox()->isEnabled()) << "files named by their pages";
}

TEST_F(PrintJob, TheProgressWindowNamesItsTargetAndAbortStaysPressed)
{
    CPrint& print = GetPrintSettings();
    struct Case {
        int toScript;
        const char* text;
    };
    // The printer's name is set once for all rows. Rows for other targets must show their own text
    // despite it, and the last row shows the name itself.
    print.SetPrinter(PrinterSelection(QStringLiteral("Lab printer")));
    for (const Case& c : {Case{PrintToScript, "Quorbis Print Job file"}, Case{PrintToBitmaps, "Bitmap file"},
                          Case{PrintToPdf, "PDF file"}, Case{PrintToPrinter, "Lab printer"}}) {
        print.ToScript = c.toScript;
        CPrintingDlg dialog(CPrintingDlg::PrintRun);
        EXPECT_EQ(dialog.TargetLabel()->text(), QString::fromLatin1(c.text));
    }
    // An upload names itself in the target line whatever ToScript says; at this point it still
    // holds the printer from the last row.
    EXPECT_EQ(CPrintingDlg(CPrintingDlg::DigitalUpload).TargetLabel()->text(), QStringLiteral("Digital Upload"));
    // A plug-in without a display name is named by its ProgID.
    RegisterPlugin(kNova, QString(), QStringLiteral("Nova.Plugin"));
    print.SetPluginInfo(RastrelPluginInfo(kNova));
    print.ToScript = PrintToPlugin;
    EXPECT_EQ(CPrintingDlg(CPrintingDlg::PrintRun).TargetLabel()->text(), QStringLiteral("Nova.Plugin"));
    // This test runs on the plain PrintJob fixture, whose subclass PrintSetup does the clean-up of
    // plug-ins, so the registration is taken back here.
    UnregisterClassFromCategory(kNova, CATID_RastrelPlugins);
    RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GuidToString(kNova));
    CPrintingDlg dialog(CPrintingDlg::PrintRun);
    dialog.SetFileText(QStringLiteral("C:\\Lab\\Out\\page 1.jpg"));
    EXPECT_EQ(dialog.FileText(), QStringLiteral("page 1.jpg"));
    // The flag is global and may have been left set by an earlier run; building this window has
    // cleared it. A click sets it and disables the button, which shows the user that the request
    // was taken. Since each new window clears it again, a window must not be built in the middle
    // of a run that is being cancelled.
    EXPECT_FALSE(PrintCancelFlag);
    dialog.AbortButton()->click();
    EXPECT_TRUE(PrintCancelFlag);
    EXPECT_FALSE(dialog.AbortButton()->isEnabled());
    CPrintingDlg next(CPrintingDlg::PrintRun);
    EXPECT_FALSE(PrintCancelFlag) << "a new window starts a run that is not cancelled";
}

// The window's page line reads the page whole, or as much of it as the window's width holds
// ending in an ellipsis (the whole text then in its tool tip): it was cut off mid-letter.
TEST_F(PrintJob, TheProgressWindowsPageLineFitsOrEndsInAnEllipsis)
{
    // Gives the window an owner of known size that is on screen, so its layout is the one of a
    // real run over a main window.
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    CPrintingDlg dialog(CPrintingDlg::PrintRun, &owner);
    dialog.show();
    // Label widths are final after the window has been laid out and shown. Measuring before that
    // would compare the text with a provisional width.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect screen = dialog.screen()->availableGeometry();
    auto* line = dialog.findChild<QLabel*>(QStringLiteral("page"));
    ASSERT_TRUE(line);
    CPackPage page{DocumentPtr(&doc), Queue(1), 0};
    // The order matters: the empty text comes right after the one that is far too long, so an
    // ellipsis or a tool tip left over from the long text would be caught.
    const QString texts[] = {
        page.GetDescription(),
        QStringLiteral("Lee, Ann: 8x10"),
        QStringLiteral("Papadopoulou-Konstantinidou, Alexandra-Marie Theodora: Portrait package 8x10 / Two 5x7 "
                       "and eight wallets, gloss"),
        QString(),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        dialog.SetPageText(text);
        QApplication::processEvents();
        // PageText has to give back the whole text even where the label shows a shortened one, so
        // the two are checked separately.
        EXPECT_EQ(dialog.PageText(), text);
        const QString shown = line->text();
        EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width()) << shown.toStdString();
        // Maps the label's right edge into the window's coordinates. Text that fits its label
        // could still be cut off if the label itself reached past the window's edge.
        EXPECT_LE(line->mapTo(&dialog, QPoint(line->width(), 0)).x(), dialog.width()) << "the line inside the window";
        EXPECT_LE(dialog.frameGeometry().width(), screen.width());
        if (shown == text) {
            EXPECT_TRUE(line->toolTip().isEmpty());
            continue;
        }
        // 0x2026 is the single ellipsis character. Chopping that one character must leave a
        // beginning of the real text, so a text shortened in the middle or at the front fails.
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(text.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_EQ(line->toolTip(), text);
    }
    EXPECT_EQ(line->text(), QString());
}

TEST_F(PrintJob, APreviewThatCannotBeDrawnKeepsThePreviousPicture)
{
    CPrintingDlg dialog(CPrintingDlg::PrintRun);
    dialog.resize(500, 300);
    const CObjectID key = Queue(1);
    CPackPage page{DocumentPtr(&doc), key, 0};
    dialog.ShowPage(page, page.GetPageSize());
    const QImage first = dialog.PictureCtl()->Picture();
    ASSERT_FALSE(first.isNull());
    // A page with a valid size whose drawing throws. ShowPage has to catch the exception, as it
    // would otherwise end the test, and must not clear the picture before the new one is ready;
    // the comparison with the first image shows both.
    class Failing : public CPage {
    public:
        DesignSize GetPageSize() override { return DesignSize{zorImage::Inches, 2, 3, 0}; }
        void Render(RenderDevice&, int, RenderPageContext) override { throw std::runtime_error("no picture"); }
    } failing;
    dialog.ShowPage(failing, failing.GetPageSize());
    EXPECT_EQ(dialog.PictureCtl()->Picture(), first);
}

TEST_F(PrintJob, BatchesFollowTheBatchSettings)
{
    CObjectIDList entries;
    // These keys were not added to the document's queue. The three modes tried here are expected
    // to work from the number of entries alone; the mode that looks at what an entry belongs to
    // has its own test below.
    for (int i = 0; i < 45; ++i)
        entries.push_back(CObjectID(QStringLiteral("E%1").arg(i)));
    CPrint& print = GetPrintSettings();
    auto sizes = [&] {
        QList<int> result;
        // The loop walks the list as a run does, starting each batch where the last one ended. The
        // step is the size returned, so a size of 0 would repeat the same batch for ever.
        for (int first = 0; first < entries.size();) {
            const int size = PrintBatchSize(DocumentPtr(&doc), entries, first);
            result << size;
            first += size;
        }
        return result;
    };
    // Mode 1 cuts by count: 45 entries at 20 a batch give 20, 20 and a rest of 5. Mode 0 makes a
    // single batch of everything, and mode 3 gives every entry a batch of its own.
    print.BatchPrint = 1;
    print.BatchCount = 20;
    EXPECT_EQ(sizes(), (QList<int>{20, 20, 5}));
    print.BatchCount = 0;
    EXPECT_EQ(sizes().size(), 45) << "a count of 0 prints one at a time";
    print.BatchPrint = 0;
    EXPECT_EQ(sizes(), QList<int>{45});
    print.BatchPrint = 3;
    EXPECT_EQ(sizes().size(), 45);
}

TEST_F(PrintJob, BatchesOnAChangeOfFolderBreakWhereTheFolderChanges)
{
    const CObjectID other = doc.CreateFolder(CObjectID(), QStringLiteral("Other"), CDetailsValues(), QStringLiteral("O"));
    const CObjectID elsewhere = doc.CreateSubject(other, QString(), CDetailsValues(), QStringLiteral("S2"));
    auto entry = [&](const CObjectID& who) {
        CPackPageRecord page(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, who), CTypedKeyList(),
                             QList<CTypedObjectID>(), CTypedObjectID(), 1);
        page.Layout = QStringLiteral("Plain");
        return doc.AddToQueue(page);
    };
    // The fifth entry returns to the folder of the first two. Batches are runs of neighbours in
    // the same folder, so the sizes are 2, 2 and 1; gathering entries by folder would give 3 and
    // 2.
    const CObjectIDList entries{entry(subject), entry(subject), entry(elsewhere), entry(elsewhere), entry(subject)};
    CPrint& print = GetPrintSettings();
    // Mode 2 starts a batch where something changes, and a break of 1 makes the folder that
    // something.
    print.BatchPrint = 2;
    print.BatchPrintPreak = 1;
    QList<int> sizes;
    for (int first = 0; first < entries.size();) {
        const int size = PrintBatchSize(DocumentPtr(&doc), entries, first);
        // Ends the test when a batch is empty, since the loop would not move on from it.
        ASSERT_GE(size, 1);
        sizes << size;
        first += size;
    }
    EXPECT_EQ(sizes, (QList<int>{2, 2, 1}));
}

// The second argument follows the dialog's choices: 0 takes all entries, 1 those not yet printed,
// 2 the selected ones. With b marked as printed, choice 1 leaves a and c.
TEST_F(PrintJob, TheEntriesCollectedFollowWhatIsToBePrinted)
{
    const CObjectID a = Queue(1), b = Queue(1), c = Queue(1);
    doc.SetPackPagePrinted(b, true);
    EXPECT_EQ(CollectPrintEntries(DocumentPtr(&doc), 0), (CObjectIDList{a, b, c})) << "in the view's order";
    EXPECT_EQ(CollectPrintEntries(DocumentPtr(&doc), 1), (CObjectIDList{a, c}));
    EXPECT_TRUE(CollectPrintEntries(DocumentPtr(&doc), 2).isEmpty()) << "nothing selected";
    view.selected = {c};
    EXPECT_EQ(CollectPrintEntries(DocumentPtr(&doc), 2), CObjectIDList{c});
    // Selected against the order of the view, to show that a selection prints in the order it is
    // handed over and is not sorted back into the view's.
    view.selected = {c, a};
    EXPECT_EQ(CollectPrintEntries(DocumentPtr(&doc), 2), (CObjectIDList{c, a}));
}

// The whole way from the dialog to the file: the entries are collected, the digital one is left
// out, three pages go into one PDF, and the printed entries are marked. The view is told once
// before and once after the run.
TEST_F(PrintJob, APrintFromTheDialogReachesThePdfFileAndMarksTheEntries)
{
    const QString out = PdfFolder();
    const CObjectID a = Queue(1), b = Queue(1), c = Queue(1);
    const CObjectID digital = Queue(1, true);
    // Installed ahead of PrintQueue, which opens the dialog itself and returns when the run is
    // over. The click makes sure that all entries are asked for, whatever the settings held.
    OnDialog<CPrintDlg>([](CPrintDlg* dialog) {
        dialog->WhatButtons()->button(0)->click();
        dialog->accept();
    });
    PrintQueue(DocumentPtr(&doc), nullptr);
    EXPECT_EQ(view.prePrint, 1);
    EXPECT_EQ(view.postPrint, 1);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    const QStringList files = PdfFiles(out);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(PdfPages(files.first()), 3) << "the digital entry is not printed";
    for (const CObjectID& key : {a, b, c})
        EXPECT_TRUE(doc.IsPackPagePrinted(key));
    EXPECT_FALSE(doc.IsPackPagePrinted(digital));
}

TEST_F(PrintJob, CopiesAsFilesPrintAFilePerCopyAndMarkEveryEntry)
{
    const QString out = PdfFolder();
    CPrint& print = GetPrintSettings();
    // One entry per batch together with copies as files: the first entry's two copies and the
    // second's single one make 2 + 1 = 3 files of one page. Had copies stayed inside a file, there
    // would be two files, one of them with two pages.
    print.BatchPrint = 3;
    print.ToFileCopies = true;
    print.ToFileRerender = false;
    const CObjectID a = Queue(2), b = Queue(1);
    OnDialog<CPrintDlg>([](CPrintDlg* dialog) { dialog->accept(); });
    PrintQueue(DocumentPtr(&doc), nullptr);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    const QStringList files = PdfFiles(out);
    EXPECT_EQ(files.size(), 3) << "a file for each copy";
    for (const QString& pdf : files)
        EXPECT_EQ(PdfPages(pdf), 1) << pdf.toStdString();
    EXPECT_TRUE(doc.IsPackPagePrinted(a));
    EXPECT_TRUE(doc.IsPackPagePrinted(b));
}

TEST_F(PrintJob, TheHeaderChecksChooseBetweenOrderHeadersAndPages)
{
    const QString out = PdfFolder();
    const QString path = m_folder + QStringLiteral("/Header.plt");
    packtest::SaveDesign(12, path, {}, DesignSize{zorImage::Inches, 4, 6, 0}, {});
    packtest::FileDesign(doc.GetDesigns()->GetOrderHeaderSet(), QStringLiteral("Header"), path);
    CPrint& print = GetPrintSettings();
    print.OrderHeaderInclude = true;
    print.OrderHeader = QStringLiteral("Header");
    COrderRecord order(OrderSourcePaper, 1, QDateTime(), QDate(2024, 3, 5), QStringLiteral("P1"), QString(),
                       CTypedObjectID(OT_SUBJECT, subject));
    // The order is imported before the pages are queued, so the key they carry belongs to an order
    // the document already has when the run looks for its header.
    doc.ImportOnlineOrder(order);
    // Two entries with one and two copies give three pages. AddToQueue puts a record in the
    // document alone, so the key is also added to the view, which is where a run takes its entries
    // from.
    for (int copies : {1, 2}) {
        CPackPageRecord page(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subject), CTypedKeyList(),
                             QList<CTypedObjectID>(), CTypedObjectID(), copies);
        page.Layout = QStringLiteral("Plain");
        page.OrderKey = order.OrderKey;
        view.keys.push_back(doc.AddToQueue(page));
    }
    struct Case {
        const char* name;
        int headers;
        int pages;
    };
    // With pages 1 + 2 = 3, the first row expects 1 + 3 = 4: the header comes once for the order
    // and not once per entry or copy. The other rows take one part each, the header alone for 1
    // and the pages alone for 2.
    for (const Case& c : {Case{"headers and pages", 0, 1 + 3}, Case{"the headers only", 1, 1},
                          Case{"with no headers", 2, 3}}) {
        SCOPED_TRACE(c.name);
        // The rows print into the same folder, so the last row's file is removed first; otherwise
        // the check for exactly one file would count it too.
        for (const QString& pdf : PdfFiles(out))
            QFile::remove(pdf);
        print.Headers = c.headers;
        OnDialog<CPrintDlg>([](CPrintDlg* dialog) { dialog->accept(); });
        PrintQueue(DocumentPtr(&doc), nullptr);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
        const QStringList files = PdfFiles(out);
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(PdfPages(files.first()), c.pages) << "one header for the order's two entries";
    }
}

TEST_F(PrintJob, AbortInTheProgressWindowStopsTheRunAndMarksNothing)
{
    const QString out = PdfFolder();
    CObjectIDList keys;
    for (int i = 0; i < 6; ++i)
        keys << Queue(1);
    // The timer is started after accept but inside the handler, while the dialog is still closing.
    // Its click therefore waits for the next turn of the event loop, which comes when the progress
    // window of the run exists.
    OnDialog<CPrintDlg>([](CPrintDlg* dialog) {
        dialog->accept();
        // The first chance the run gives the window, Abort is pressed.
        QTimer::singleShot(0, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<CPrintingDlg*>(top))
                    progress->AbortButton()->click();
        });
    });
    PrintQueue(DocumentPtr(&doc), nullptr);
    EXPECT_TRUE(PrintCancelFlag);
    EXPECT_TRUE(boxes.texts.isEmpty()) << "a cancelled run shows no error";
    // Not one of the six entries may be marked, as no file was completed. The view is still told
    // that the run has ended, because it was also told of the start.
    for (const CObjectID& key : qAsConst(keys))
        EXPECT_FALSE(doc.IsPackPagePrinted(key));
    EXPECT_EQ(view.postPrint, 1);
}

namespace {

// Runs step once, at the first turn of the event loop at which ready holds (the run turns it
// after every page).
class WhenReady : public QObject {
public:
    // The object must be a named local that lives until the run is over: it owns the timer, and
    // destroying it ends the watch. The step itself runs inside the event loop of the run.
    WhenReady(std::function<bool()> ready, std::function<void()> step) : m_ready(ready), m_step(step)
    {
        // An interval of 0 fires at each turn of the event loop, so the condition is looked at as
        // often as the run lets events through.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!m_ready())
                return;
            // Stopped before the step is called, so a step that turns the event loop itself cannot
            // be entered a second time.
            m_timer.stop();
            m_step();
        });
        m_timer.start();
    }

private:
    std::function<bool()> m_ready;
    std::function<void()> m_step;
    QTimer m_timer;
};

// Finds the progress window among the top-level widgets, because the run creates it and hands out
// no pointer. When no such window is open, nothing happens.
void ClickAbort()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<CPrintingDlg*>(top))
            progress->AbortButton()->click();
}

} // namespace

TEST_F(PrintJob, AbortBetweenBatchesEndsTheRunAtTheNextPageAndMarksOnlyTheBatchesWritten)
{
    const QString out = PdfFolder();
    // Mode 3 makes each entry a job with a file of its own, so the number of files in the folder
    // tells how far the run has come.
    GetPrintSettings().BatchPrint = 3;
    CObjectIDList keys;
    for (int i = 0; i < 6; ++i)
        keys << Queue(1);
    OnDialog<CPrintDlg>([](CPrintDlg* dialog) { dialog->accept(); });
    // One file per entry: two written, the third on its way.
    const WhenReady abort([&out] { return PdfFiles(out).size() >= 2; }, ClickAbort);
    // Traced through: files one and two are complete, Abort is clicked while the third entry is
    // under way, and the run stops there. Two files remain, entries 0 and 1 are marked, and 2 to 5
    // stay unprinted so that a later run can pick them up.
    PrintQueue(DocumentPtr(&doc), nullptr);
    EXPECT_TRUE(PrintCancelFlag);
    EXPECT_TRUE(boxes.texts.isEmpty()) << "a cancelled run shows no error";
    EXPECT_EQ(PdfFiles(out).size(), 2) << "the run ended with the page it was printing";
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(doc.IsPackPagePrinted(keys[i]), i < 2) << "entry " << i;
    EXPECT_EQ(view.postPrint, 1);
}

TEST_F(PrintJob, ABatchWrittenBeforeTheNextJobFailsToBeginIsMarkedPrinted)
{
    const QString out = PdfFolder();
    GetPrintSettings().BatchPrint = 3;
    CObjectIDList keys;
    for (int i = 0; i < 4; ++i)
        keys << Queue(1);
    // An ordinary file is created so that a folder beneath it cannot be. A job told to write to
    // "plain.txt/sub" fails when it begins, on any machine and whatever the user's rights.
    const QString plain = m_folder + QStringLiteral("/plain.txt");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    OnDialog<CPrintDlg>([](CPrintDlg* dialog) { dialog->accept(); });
    // While the second entry prints, its folder is taken away from the jobs that follow.
    const WhenReady move([&out] { return PdfFiles(out).size() >= 1; },
                         [plain] { GetPrintSettings().FilenamePathPDF = plain + QStringLiteral("/sub"); });
    PrintQueue(DocumentPtr(&doc), nullptr);
    EXPECT_EQ(boxes.texts.size(), 1) << "the failure is shown once";
    EXPECT_EQ(PdfFiles(out).size(), 2);
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(doc.IsPackPagePrinted(keys[i]), i < 2) << "entry " << i;
    EXPECT_EQ(view.postPrint, 1);
}

TEST_F(PrintJob, NothingToPrintOrUploadIsSaid)
{
    Queue(1, true);
    GetPrintSettings().What = 0;
    OnDialog<CPrintDlg>([](CPrintDlg* dialog) { dialog->accept(); });
    PrintQueue(DocumentPtr(&doc), nullptr);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Nothing to print")}) << "only a digital entry";
    boxes.texts.clear();
    Queue(1);
    // The upload has its own dialog, so it needs its own handler. The choice clicked here is
    // stored as What even though there is nothing to upload, which the last line checks.
    OnDialog<CPrintDigitalDlg>([](CPrintDigitalDlg* dialog) {
        dialog->WhatButtons()->button(1)->click();
        dialog->accept();
    });
    // Emptied so that neither the digital entry nor the page queued above is left for the upload
    // to find.
    view.keys.clear();
    UploadDigital(DocumentPtr(&doc), nullptr);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Nothing to upload")});
    EXPECT_EQ(GetPrintSettings().What, 1);
}

TEST_F(PrintJob, IgnoringUnmatchedPacksLeavesOutObjectsWithoutImagesOfAnyKind)
{
    // The subject's picture is taken from it: it has no image.
    doc.MatchImageToNone(1);
    // Checks the premise: if the subject still had a picture, the entry would print and the
    // message expected below would not come.
    ASSERT_TRUE(doc.GetImageForObject(CTypedObjectID(OT_SUBJECT, subject), QString()).IsEmpty());
    GetPrintSettings().IgnoreUnmatched = true;
    Queue(1);
    OnDialog<CPrintDlg>([](CPrintDlg* dialog) { dialog->accept(); });
    PrintQueue(DocumentPtr(&doc), nullptr);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Nothing to print")}) << "the subject has no image";
    boxes.texts.clear();
    // A digital page of an object kind that holds no images.
    CPackPageRecord page(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_MISC, CObjectID(QStringLiteral("M1"))),
                         CTypedKeyList(), QList<CTypedObjectID>(), CTypedObjectID(), 1);
    page.Layout = QStringLiteral("Plain");
    page.DigitalKind = 2;
    view.keys = {doc.AddToQueue(page)};
    OnDialog<CPrintDigitalDlg>([](CPrintDigitalDlg* dialog) { dialog->accept(); });
    // An object of this kind has no picture to look up. The filter for unmatched packs has to
    // treat that as "no image" and leave the page out, not let an error from the lookup escape to
    // the caller.
    EXPECT_NO_THROW(UploadDigital(DocumentPtr(&doc), nullptr));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Nothing to upload")});
}

TEST_F(PrintJob, APaperOrdersBatchAnswersEveryOrderFieldOnlyWhenItsCustomerStandsForTheOrder)
{
    CPrint& print = GetPrintSettings();
    print.BatchPrint = 3;
    print.BatchPrintPreak = 3;
    // Returns a marker text when the source does not know the field. A field that is known but
    // empty, or whose value cannot be turned into text, gives an empty string instead, so the
    // checks below can tell "not answered" from "answered with nothing".
    auto ask = [](CInfoSource& source, const char* name) {
        const QString category = QStringLiteral("order");
        Variant value;
        if (!source.FindField(&category, QString::fromLatin1(name), 0, &value, 0))
            return QStringLiteral("<none>");
        Variant text;
        return SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR)) ? BstrToQString(text.bstrVal) : QString();
    };
    struct Case {
        const char* name;
        const char* username;
        bool cost;
    };
    int n = 0;
    // In the first round n is 1, so the user name becomes "Order#P1" and fits the order number
    // "P1": that customer stands for the order. "carla" has no placeholder and stays as it is, so
    // the second order belongs to a person.
    for (const Case& c : {Case{"an order's customer", "Order#P%1", true}, Case{"a person", "carla", false}}) {
        SCOPED_TRACE(c.name);
        ++n;
        CCustomer customer;
        customer.CustomerKey = QStringLiteral("C%1").arg(n);
        customer.Username = QString::fromLatin1(c.username).arg(n);
        doc.AddCustomer(customer);
        COrderRecord order(OrderSourcePaper, 1, QDateTime(), QDate(2024, 3, 5), QStringLiteral("P%1").arg(n),
                           customer.CustomerKey, CTypedObjectID(OT_SUBJECT, subject));
        // A cost other than zero is set in both rounds, so its absence in the second comes from
        // the kind of customer and not from an order without a cost.
        order.ProductsCost = 12.5;
        doc.ImportOnlineOrder(order);
        CPackPageRecord page(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subject), CTypedKeyList(),
                             QList<CTypedObjectID>(), CTypedObjectID(), 1);
        page.Layout = QStringLiteral("Plain");
        page.OrderKey = order.OrderKey;
        const CObjectID key = doc.AddToQueue(page);
        const std::shared_ptr<CInfoSource> source = PrintBatchInfoSource(DocumentPtr(&doc), {key}, 0, 1);
        ASSERT_TRUE(source);
        // The date is answered in both rounds, which proves that the source reaches the order. The
        // cost is held back when the customer is a person.
        EXPECT_NE(ask(*source, "date"), QStringLiteral("<none>"));
        EXPECT_EQ(ask(*source, "cost") != QStringLiteral("<none>"), c.cost);
    }
}

namespace {

// A job file that delivers digital pages, as a database job would, and keeps what it was given.
class DeliveringJobFile : public CTheDocumentQWF {
public:
    using CTheDocumentQWF::CTheDocumentQWF;
    // Every page has a usable address here, except the ones the test names.
    bool UpdateDigitalPageEmail(const CObjectID& page) override { return !withoutAddress.contains(page); }
    bool QueueDigitalDelivery(const CObjectID& page) override
    {
        // The key is stored in the order of the calls, and answering true tells the run that the
        // page was taken, after which it marks the entry as printed.
        delivered.push_back(page);
        return true;
    }
    CObjectIDList delivered;
    // Put a page's key in here to make the address check above answer false for it. An empty set
    // lets every page pass that check.
    QSet<CObjectID> withoutAddress;
};

class DigitalUpload : public PrintJob {
protected:
    void SetUp() override
    {
        // The back end is installed before the base SetUp runs, so whatever that creates in the
        // document already goes through it. The fixture keeps its own pointer to read the
        // deliveries afterwards.
        backEnd = std::make_shared<DeliveringJobFile>(&doc);
        doc.InstallBackEnd(backEnd);
        PrintJob::SetUp();
    }
    std::shared_ptr<DeliveringJobFile> backEnd;
};

} // namespace

// An ordinary page is queued first among the digital ones and has to be passed over. The
// deliveries are compared as a list, so their order counts as well as their keys.
TEST_F(DigitalUpload, EachDigitalEntryIsQueuedByItsOwnKeyAndMarkedPrinted)
{
    const CObjectID printed = Queue(1);
    const CObjectID first = Queue(1, true), second = Queue(1, true);
    OnDialog<CPrintDigitalDlg>([](CPrintDigitalDlg* dialog) {
        dialog->WhatButtons()->button(0)->click();
        dialog->accept();
    });
    UploadDigital(DocumentPtr(&doc), nullptr);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(backEnd->delivered, (CObjectIDList{first, second})) << "the entries, not their orders";
    EXPECT_TRUE(doc.IsPackPagePrinted(first));
    EXPECT_TRUE(doc.IsPackPagePrinted(second));
    EXPECT_FALSE(doc.IsPackPagePrinted(printed)) << "a page to print is not uploaded";
    EXPECT_EQ(view.prePrint, 1);
    EXPECT_EQ(view.postPrint, 1);
}

TEST_F(DigitalUpload, APageWithoutAUsableAddressIsNotUploadedAndTheUserIsTold)
{
    const CObjectID first = Queue(1, true), second = Queue(1, true);
    // The page without an address is the first of the two, so the delivery of the second shows
    // that one refusal does not end the upload. The refused page stays unmarked and can be sent
    // later.
    backEnd->withoutAddress.insert(first);
    OnDialog<CPrintDigitalDlg>([](CPrintDigitalDlg* dialog) {
        dialog->WhatButtons()->button(0)->click();
        dialog->accept();
    });
    UploadDigital(DocumentPtr(&doc), nullptr);
    EXPECT_EQ(backEnd->delivered, CObjectIDList{second});
    EXPECT_FALSE(doc.IsPackPagePrinted(first));
    EXPECT_TRUE(doc.IsPackPagePrinted(second));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Some were not uploaded due to missing e-mail addresses.")});
}

// Here the address check answers true, since withoutAddress is empty, and the page has to be held
// back because its address is empty. A run that trusted the answer alone would deliver two pages.
// The order named in the message is the key on the page itself; no order is imported in this test.
TEST_F(DigitalUpload, APageWhoseSettledAddressIsEmptyIsNotUploadedAndItsOrderIsNamed)
{
    const CObjectID sent = Queue(1, true);
    // As a database job settles the page of an order without a customer: true, and no address.
    CPackPageRecord page(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subject), CTypedKeyList(),
                         QList<CTypedObjectID>(), CTypedObjectID(), 1);
    page.Layout = QStringLiteral("Plain");
    page.DigitalKind = 2;
    page.OrderKey = QStringLiteral("W-17");
    const CObjectID nowhere = doc.AddToQueue(page);
    view.keys.push_back(nowhere);
    OnDialog<CPrintDigitalDlg>([](CPrintDigitalDlg* dialog) {
        dialog->WhatButtons()->button(0)->click();
        dialog->accept();
    });
    UploadDigital(DocumentPtr(&doc), nullptr);
    EXPECT_EQ(backEnd->delivered, CObjectIDList{sent});
    EXPECT_TRUE(doc.IsPackPagePrinted(sent));
    EXPECT_FALSE(doc.IsPackPagePrinted(nowhere));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Some were not uploaded due to missing e-mail addresses.\n\nOrder: W-17")});
}

// Review pictures, written where ORVANTA_SCREENSHOT_DIR names.
void ReviewPicture(QWidget& widget, const char* name)
{
    // Without the variable nothing is written, so an ordinary test run leaves no files behind.
    // With it, a picture that cannot be saved fails the test but lets it go on.
    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png")));
}

TEST_F(PrintSetup, TheIndexLineIsSwitchedOnAndSetUpFromTheDialog)
{
    GetPrintSettings().IndexLine = false;
    // The index line settings are global. A copy is kept for the end, and defaults are put in
    // their place so that the height of 12 expected after the cancelled round is known.
    const IndexLineSettings kept = GetIndexLineSettings();
    GetIndexLineSettings() = IndexLineSettings();
    // The index line dialog opens over the set-up; it is ended by the button given.
    auto runIndexLineDialog = [](CPrintSetupDlg& dialog, bool ok, const QString& height) {
        QStringList titles;
        // The click below does not return while the index line dialog is open, so a timer does the
        // typing from inside that dialog's event loop. It looks every 5 ms for an active index
        // line window and ignores others. A single title in the result shows that the dialog
        // opened once and closed at the first attempt.
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* line = qobject_cast<CIndexLineSetupDlg*>(QApplication::activeModalWidget())) {
                titles << line->windowTitle();
                ReviewPicture(*line, "index-line-dialog");
                line->HeightEdit()->setText(height);
                if (ok)
                    line->accept();
                else
                    line->reject();
            }
        });
        timer.start();
        dialog.IndexLineSetupButton()->click();
        return titles;
    };
    struct Case {
        const char* name;
        bool checked, ok;
        const char* height;
        int storedHeight;
    };
    // The height is judged by the button of the inner dialog: 30 is cancelled, so the default 12
    // stays, then 20 and 16 are confirmed and stored. The switch is judged by the accept of the
    // set-up and goes off, on, off.
    const Case cases[] = {
        {"cancelled set-up keeps the settings, the switch stays off", false, false, "30", 12},
        {"confirmed set-up stores them and the switch goes on", true, true, "20", 20},
        {"the switch goes off again", false, true, "16", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrintSetupDlg dialog;
        ASSERT_TRUE(dialog.IndexLineBox());
        dialog.show();
        QApplication::processEvents();
        ReviewPicture(dialog, "print-setup");
        // From the second round on this compares the box with what the round before stored, so it
        // checks reading as well as writing.
        EXPECT_EQ(dialog.IndexLineBox()->isChecked(), GetPrintSettings().IndexLine) << "the box shows the switch";
        EXPECT_EQ(runIndexLineDialog(dialog, c.ok, QString::fromLatin1(c.height)), QStringList{QStringLiteral("Index Line")});
        // Checked before the set-up itself is accepted: the index line dialog stores its settings
        // on its own OK and does not wait for the outer dialog.
        EXPECT_EQ(GetIndexLineSettings().height, c.storedHeight);
        dialog.IndexLineBox()->setChecked(c.checked);
        dialog.accept();
        EXPECT_EQ(GetPrintSettings().IndexLine, c.checked);
    }
    // Cancelling the set-up leaves the switch as it was.
    GetPrintSettings().IndexLine = true;
    {
        CPrintSetupDlg dialog;
        EXPECT_TRUE(dialog.IndexLineBox()->isChecked());
        // The box is changed against the stored value before reject, so a switch written at the
        // moment of the click would be found in the check below.
        dialog.IndexLineBox()->setChecked(false);
        dialog.reject();
    }
    EXPECT_TRUE(GetPrintSettings().IndexLine);
    GetPrintSettings().IndexLine = false;
    GetIndexLineSettings() = kept;
}
