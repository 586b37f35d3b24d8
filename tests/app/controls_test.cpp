// The shared windows and dialogs: splitter layouts, the flat tab bar, dialog template sizes,
// frame captions, the splash window, and the notes, index line and file properties dialogs.
#include "tests/app/appfixture.h"

#include "app/dialogresource.h"
#include "output/printing/indexlinesettings.h"
#include "views/printing/indexlinesetupdlg.h"
#include "app/mysplitterwnd.h"
#include "app/mytabctrl.h"
#include "app/notesdlg.h"
#include "app/propertiesdlg.h"
#include "app/appuserinterface.h"
#include "document/jobfileproperties.h"
#include "document/workspaces.h"
#include "app/splashwnd.h"
#include "app/versioninfo.h"
#include "app/windowutils.h"
#include "platform/widgets/dialogunits.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QtEndian>

namespace {

using ControlsTest = AppProfileTest;

// Ends in a backslash and is passed unchanged as the section to the splitter and to the profile
// functions, so both reach the same registry key.
const QString kSplit = QStringLiteral("Queue Frame\\Split\\");

TEST_F(ControlsTest, SplitterLayoutRoundTrip)
{
    QWidget parent;
    CMySplitterWnd splitter(2, 1, 59648, &parent);
    int notifications = 0;
    QObject::connect(&splitter, &CMySplitterWnd::Notify, [&](CMySplitterWnd* from, int id, int code) {
        EXPECT_EQ(from, &splitter);
        EXPECT_EQ(id, 59648);
        EXPECT_EQ(code, 1);
        ++notifications;
    });
    splitter.SetRowInfo(0, 120, 30);
    splitter.SetRowInfo(1, 200, 40);
    splitter.SetColumnInfo(0, 300, 50);
    splitter.RecalcLayout();
    // Counted after three Set calls and one RecalcLayout: the whole sequence may notify once only,
    // or a listener would react to half-set sizes.
    EXPECT_EQ(notifications, 1);
    splitter.SaveLayout(kSplit);
    RegistryKey key(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\") + kSplit);
    // Two rows and one column, each with a size and a minimum, make (2 + 1) * 2 = 6 values.
    EXPECT_EQ(key.valueNames().size(), 6);
    // This spelling is the name under which the minimum is stored. A lookup under any other
    // spelling would give the default of -1.
    EXPECT_EQ(GetProfileInt(kSplit, QStringLiteral("Row1 Minumum"), -1), 40u);

    // Has the id 1 where the saved splitter had 59648: a layout is found by its section, not by
    // the id of the window that saved it.
    CMySplitterWnd again(2, 1, 1, &parent);
    ASSERT_TRUE(again.LoadLayout(kSplit));
    int current = 0, minimum = 0;
    again.GetRowInfo(1, current, minimum);
    EXPECT_EQ(current, 200);
    EXPECT_EQ(minimum, 40);
    again.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 300);
    EXPECT_EQ(minimum, 50);
}

// Loading reads the rows before the columns and gives up at the first value that is missing. What
// was complete up to there stays applied, so a false result does not mean an unchanged splitter.
TEST_F(ControlsTest, SplitterLoadStopsAtTheFirstMissingValue)
{
    CMySplitterWnd splitter(2, 1, 1);
    WriteProfileInt(kSplit, QStringLiteral("Row0 Size"), 99);
    EXPECT_FALSE(splitter.LoadLayout(kSplit));
    int current = 0, minimum = 0;
    splitter.GetRowInfo(0, current, minimum);
    // Row 0 has its size of 99 stored but no minimum. The pair is applied only as a whole, so the
    // size stays 0.
    EXPECT_EQ(current, 0);

    for (int r = 0; r < 2; ++r) {
        WriteProfileInt(kSplit, QStringLiteral("Row%1 Size").arg(r), 10 + r);
        WriteProfileInt(kSplit, QStringLiteral("Row%1 Minumum").arg(r), 5);
    }
    // Now both rows are complete and only the column's minimum is missing. Row 1 therefore takes
    // its 10 + 1 = 11, while the column keeps 0.
    WriteProfileInt(kSplit, QStringLiteral("Col0 Size"), 70);
    EXPECT_FALSE(splitter.LoadLayout(kSplit));
    splitter.GetRowInfo(1, current, minimum);
    EXPECT_EQ(current, 11);
    splitter.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 0);
}

TEST(TabCtrlTest, SelectedTabOpensIntoTheBody)
{
    CMyTabCtrl tabs;
    tabs.addTab(QStringLiteral("First"));
    tabs.addTab(QStringLiteral("Second"));
    tabs.setCurrentIndex(0);
    tabs.resize(300, 40);
    const QImage image = tabs.grab().toImage();
    const QColor face = tabs.palette().color(QPalette::Button);
    const QColor border = tabs.palette().color(QPalette::Mid);
    const QRect first = tabs.tabRect(0), second = tabs.tabRect(1);
    // The lowest pixel row tells the tabs apart: the selected tab has the face colour there, so no
    // line parts it from the body below, while the other tab ends in the border colour.
    EXPECT_EQ(image.pixel(first.center().x(), first.bottom()), face.rgb());
    EXPECT_EQ(image.pixel(second.center().x(), second.bottom()), border.rgb());
    // With equal colours in the palette the two checks above could not tell a line from a face, so
    // the test must not pass on them.
    ASSERT_NE(face.rgb(), border.rgb());
}

// A plain template: style, ex-style, item count, x, y, cx, cy, then menu, class, title and font.
QByteArray PlainTemplate(quint32 style, int cx, int cy, const QString& face, int points)
{
    QByteArray t;
    // Appends a 16-bit word with its low byte first, the byte order of a dialog template, whatever
    // the order of the machine running the test.
    const auto word = [&](quint16 w) { t.append(char(w & 0xFF)).append(char(w >> 8)); };
    word(quint16(style & 0xFFFF));
    word(quint16(style >> 16));
    // Five zero words: two for the ex-style, then the item count, x and y.
    word(0), word(0), word(0), word(0), word(0);
    word(quint16(cx)), word(quint16(cy));
    // A single zero word each stands for no menu, the default class and an empty title.
    word(0), word(0), word(0);
    // The font block exists only with this style bit; without it face and points are ignored. The
    // face name is UTF-16 and ends with a zero word.
    if (style & DS_SETFONT) {
        word(quint16(points));
        for (QChar c : face)
            word(c.unicode());
        word(0);
    }
    return t;
}

TEST(DialogResourceTest, SizesFromTheTemplateFont)
{
    CDialogResource plain;
    ASSERT_TRUE(plain.LoadFromBytes(PlainTemplate(0x80C80000, 200, 100, QString(), 0)));
    int x = 0, y = 0;
    ASSERT_TRUE(plain.GetBaseUnits(x, y));
    const DialogBaseUnits system = GetDialogBaseUnits();
    EXPECT_EQ(x, system.width);
    EXPECT_EQ(y, system.height);
    QSize size;
    ASSERT_TRUE(plain.GetSizeInPixels(size));
    // A base unit is 4 dialog units wide and 8 high. With base units of 8 by 16, for example, 200
    // by 100 becomes 400 by 200 pixels.
    EXPECT_EQ(size, QSize(200 * x / 4, 100 * y / 8));

    CDialogResource withFont;
    RegisterDialogTemplate(742, PlainTemplate(0x80C80000 | DS_SETFONT, 160, 80, QStringLiteral("MS Shell Dlg"), 8));
    ASSERT_TRUE(withFont.Load(742));
    int points = 0, weight = 0;
    // Starts as true so that the false expected below must have been written by GetFontInfo. A
    // plain template stores neither weight nor italic, so 400 and false are what the class reports
    // in their place.
    bool italic = true;
    QString face;
    ASSERT_TRUE(withFont.GetFontInfo(points, weight, italic, face));
    EXPECT_EQ(points, 8);
    EXPECT_EQ(weight, 400);
    EXPECT_FALSE(italic);
    EXPECT_EQ(face, QStringLiteral("MS Shell Dlg"));
    ASSERT_TRUE(withFont.GetBaseUnits(x, y));
    QFont font(QStringLiteral("MS Shell Dlg"));
    // Points to pixels, rounded by adding half of 72: at 96 dots per inch, (8 * 96 + 36) / 72
    // gives 11.
    font.setPixelSize(int((8 * QGuiApplication::primaryScreen()->logicalDotsPerInchY() + 36) / 72));
    const DialogBaseUnits dialog = DialogBaseUnitsOf(font);
    EXPECT_EQ(x, dialog.width);
    EXPECT_EQ(y, dialog.height);

    CDialogResource bad;
    QByteArray bytes = PlainTemplate(0, 1, 1, QString(), 0);
    // A second word of 0xFFFF marks an extended template, and the word before it is its version.
    // Only version 1 exists, so 2 has to be refused.
    bytes[0] = 2, bytes[1] = 0, bytes[2] = char(0xFF), bytes[3] = char(0xFF);
    EXPECT_FALSE(bad.LoadFromBytes(bytes));
    EXPECT_EQ(bad.GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_FALSE(bad.Load(9999));
    CDialogResource cut;
    // The fixed part takes 18 bytes and the empty menu, class and title 6 more, so 24 bytes end
    // exactly where the font block should begin. Loading still succeeds; only asking for the font
    // the style promises fails.
    ASSERT_TRUE(cut.LoadFromBytes(PlainTemplate(DS_SETFONT, 10, 10, QStringLiteral("X"), 8).left(24)));
    EXPECT_FALSE(cut.GetFontInfo(points, weight, italic, face));
}

TEST(WindowUtilsTest, FrameTitles)
{
    QMainWindow frame;
    EXPECT_FALSE(SetFrameTitle(nullptr, QStringLiteral("x")));
    EXPECT_TRUE(SetFrameTitle(&frame, QStringLiteral("Smith.qwf")));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));
    // Without a document name the caption is the product alone, with no dash left behind.
    EXPECT_TRUE(SetFrameTitle(&frame));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Talbrix Professional"));
    EXPECT_EQ(GetDialogFontName(), QStringLiteral("MS Shell Dlg 2"));
    EXPECT_EQ(GetSettingsSection(), QStringLiteral("Settings"));
    EXPECT_EQ(GetInstanceHandle(), GetInstanceHandle());
}

// Nothing is compared here. The test passes when loading the garbage, saving over it and loading
// the saved state all return normally.
TEST_F(ControlsTest, DamagedBarStateIsIgnored)
{
    WriteProfileBinary(QStringLiteral("Details Frame"), QStringLiteral("BarState"), QByteArray("garbage"));
    QMainWindow frame;
    LoadBarStateSafe(&frame, QStringLiteral("Details Frame"));
    SaveBarState(&frame, QStringLiteral("Details Frame"));
    LoadBarStateSafe(&frame, QStringLiteral("Details Frame"));
    SUCCEED();
}

TEST(SplashTest, TextLines)
{
    // No such file exists, so there is no version to read: the first line takes its private build
    // form with nothing after the dot, and the second stays empty.
    EXPECT_EQ(CSplashWnd::FirstLine(QStringLiteral("/nonexistent/other")), QStringLiteral("Private build \u00B7 "));
    EXPECT_EQ(CSplashWnd::SecondLine(QStringLiteral("/nonexistent/other")), QString());
    const QString self = QCoreApplication::applicationFilePath();
    // The running test program serves as the file with version data. The setting belongs to the
    // whole process, so it is cleared again at the end.
    VersionInfo::SetProgramFile(self);
    EXPECT_TRUE(CSplashWnd::FirstLine(self).startsWith(QStringLiteral("Talbrix Version ")));
    EXPECT_TRUE(CSplashWnd::SecondLine(self).startsWith(QStringLiteral("Copyright")));
    VersionInfo::SetProgramFile(QString());
}

TEST(SplashTest, KeyPressClosesAndIsConsumed)
{
    ShowSplash(nullptr);
    CSplashWnd* first = CurrentSplash();
    ASSERT_TRUE(first);
    // A second call while the splash is up keeps the window that is there, so there is never more
    // than one to close.
    ShowSplash(nullptr);
    EXPECT_EQ(CurrentSplash(), first);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_TRUE(SplashFilterMessage(&key));
    EXPECT_EQ(CurrentSplash(), nullptr);
    // The same key is consumed only while a splash is there to be closed. Once it is gone the key
    // must pass on, or the program would lose its input.
    EXPECT_FALSE(SplashFilterMessage(&key));
    // Must also return when the splash was already closed by a key.
    WaitForSplash();
}

TEST(SplashTest, LinesAreFittedNotClipped)
{
    const QRect box(9, 300, 481, 12);
    struct Case {
        const char* name;
        QString text;
        int pixels;
    };
    const Case cases[] = {
        {"version line in a font taller than its box", QStringLiteral("Talbrix Version 1.0.0"), 18},
        {"private build line wider than the picture",
         QStringLiteral("Private build \u00B7 \\\\build-computer-of-the-lab\\someone.with.a.long.name \u00B7 "
                        "Thursday, 17 December 2026 07:41:56"),
         18},
        {"copyright line that fits", QStringLiteral("Copyright (C) Quorbis"), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(c.pixels);
        QRect rect;
        // Changes both font and rect, so the metrics below are taken only afterwards. Width is
        // fixed at 481, so a long line must get a smaller font. Left and bottom are fixed too, so
        // a rect that needs more than 12 pixels of height can only grow upward from its base at
        // 311.
        CSplashWnd::FitLine(c.text, box, font, rect);
        const QFontMetrics metrics(font);
        EXPECT_LE(metrics.horizontalAdvance(c.text), rect.width());
        EXPECT_GE(rect.height(), metrics.height());
        EXPECT_EQ(rect.bottom(), box.bottom()) << "the line stays on its base";
        EXPECT_EQ(rect.left(), box.left());
        EXPECT_EQ(rect.width(), box.width());
    }
    // A line that fits keeps its font.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    QRect rect;
    CSplashWnd::FitLine(QStringLiteral("short"), box, font, rect);
    EXPECT_EQ(font.pixelSize(), 10);
    EXPECT_EQ(rect.bottom(), box.bottom());
}

TEST(SplashTest, TimerBeforeTheWaitClosesAtOnce)
{
    ShowSplash(nullptr);
    SplashMainFrameReady();
    ASSERT_TRUE(CurrentSplash());
    // Called by hand in place of the real timer. The window stays although its time is up, and
    // WaitForSplash is what then closes it.
    CurrentSplash()->OnTimer();
    ASSERT_TRUE(CurrentSplash());
    WaitForSplash();
    EXPECT_EQ(CurrentSplash(), nullptr);
}

TEST(NotesDlgTest, ReadOnlyAndEditable)
{
    QString text = QStringLiteral("first line\nsecond");
    CNotesDlg readOnly(text, NotesAccess::ReadOnly);
    // The dialog has to be shown first: before that isVisible is false for every child, and the
    // check for the missing OK button would prove nothing.
    readOnly.show();
    EXPECT_EQ(readOnly.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_FALSE(readOnly.Buttons()->button(QDialogButtonBox::Ok)->isVisible());
    EXPECT_TRUE(readOnly.Editor()->isReadOnly());
    EXPECT_EQ(readOnly.Editor()->textCursor().position(), text.size());

    CNotesDlg editable(text, NotesAccess::Editable);
    editable.show();
    EXPECT_TRUE(editable.Buttons()->button(QDialogButtonBox::Ok)->isVisible());
    // Goes in at the cursor, which starts behind the last character here too, so the result ends
    // in "second!".
    editable.Editor()->insertPlainText(QStringLiteral("!"));
    // Accepting writes the edited text back into the caller's string, which must therefore outlive
    // the dialog.
    editable.accept();
    EXPECT_EQ(text, QStringLiteral("first line\nsecond!"));
}

TEST_F(ControlsTest, IndexLineSettings)
{
    // The settings are one object shared by the whole process, so they are reset first; otherwise
    // values from an earlier test could pass for the defaults.
    GetIndexLineSettings() = IndexLineSettings();
    LoadIndexLineSettings();
    EXPECT_EQ(GetIndexLineSettings().text, QStringLiteral("@f @D @T @n @q @p"));
    EXPECT_EQ(GetIndexLineSettings().height, 12);
    EXPECT_EQ(GetIndexLineSettings().gap, 50);
    const struct {
        // Position and align are checked separately, and a value out of range becomes 0. In the
        // second case position -1 is read as 0 while align 2 is kept; in the third both are valid
        // and stay.
        int position, align, readPosition, readAlign;
    } cases[] = {{3, 5, 0, 0}, {-1, 2, 0, 2}, {2, 1, 2, 1}};
    for (const auto& c : cases) {
        WriteProfileInt(QStringLiteral("Index Line"), QStringLiteral("Position"), c.position);
        WriteProfileInt(QStringLiteral("Index Line"), QStringLiteral("Align"), c.align);
        LoadIndexLineSettings();
        EXPECT_EQ(GetIndexLineSettings().position, c.readPosition);
        EXPECT_EQ(GetIndexLineSettings().align, c.readAlign);
    }
}

TEST_F(ControlsTest, IndexLineDialog)
{
    GetIndexLineSettings() = IndexLineSettings();
    CIndexLineSetupDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Index Line"));
    EXPECT_EQ(dialog.HeightEdit()->text(), QStringLiteral("12"));
    // A label shows "&" as its mnemonic only with a buddy; without one it is drawn as typed.
    struct Label {
        const char* text;
        QWidget* buddy;
    };
    const Label labels[] = {
        {"Line &height is", dialog.HeightEdit()},
        {"Leave a &gap of ", dialog.GapEdit()},
        {"&Position", dialog.PositionList()},
        {"and &align", dialog.AlignList()},
        {"&Text", dialog.TextEdit()},
        {"% of line height between image & line", nullptr},
        {"pts (height may reduce to fit)", nullptr},
    };
    const QList<QLabel*> shown = dialog.findChildren<QLabel*>();
    for (const Label& l : labels) {
        SCOPED_TRACE(l.text);
        QLabel* found = nullptr;
        for (QLabel* label : shown)
            if (label->text() == QString::fromLatin1(l.text))
                found = label;
        ASSERT_TRUE(found);
        EXPECT_EQ(found->buddy(), l.buddy);
    }
    // Covers the labels missing from the table as well: without a buddy an ampersand would show on
    // screen, which only the percent line wants.
    for (QLabel* label : shown)
        if (!label->buddy()) {
            EXPECT_FALSE(label->text().contains(QLatin1Char('&')) && label->text() != QStringLiteral("% of line height between image & line"))
                << label->text().toStdString();
        }
    ASSERT_EQ(dialog.FieldMenu()->actions().size(), 9);
    // The part behind the tab stands in the menu's shortcut column and shows the code that the
    // command inserts.
    EXPECT_EQ(dialog.FieldMenu()->actions()[4]->text(), QStringLiteral("Image &number\t@n"));
    dialog.TextEdit()->setText(QStringLiteral("ab XYZ cd"));
    // Selects the three characters from position 3, "XYZ", so that the command has to replace a
    // selection and not merely insert.
    dialog.TextEdit()->setSelection(3, 3);
    dialog.FieldMenu()->actions()[4]->trigger();
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("ab @n cd"));
    // One undo brings back the replaced text, so the command must edit through the line edit's own
    // history. Replacing everything with setText would clear that history.
    dialog.TextEdit()->undo();
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("ab XYZ cd"));
    dialog.TextEdit()->redo();
    dialog.HeightEdit()->setText(QString());
    // Typed key by key because setText does not pass through input checking. The "x" is refused
    // and the digits around it stay, giving 14.
    QTest::keyClicks(dialog.HeightEdit(), QStringLiteral("1x4"));
    EXPECT_EQ(dialog.HeightEdit()->text(), QStringLiteral("14"));
    dialog.AlignList()->setCurrentIndex(2);
    // Rejecting leaves the shared settings alone but keeps the contents of the controls, which is
    // why accepting the same dialog next stores 14, align 2 and the new text.
    dialog.reject();
    EXPECT_EQ(GetIndexLineSettings().height, 12);
    dialog.accept();
    EXPECT_EQ(GetIndexLineSettings().height, 14);
    EXPECT_EQ(GetIndexLineSettings().align, 2);
    EXPECT_EQ(GetIndexLineSettings().text, QStringLiteral("ab @n cd"));
    GetIndexLineSettings() = IndexLineSettings();
}

TEST_F(ControlsTest, FileProperties)
{
    // Knows the key W1 only. The lookup is installed for the whole process and so is taken out
    // again at the end of the test.
    SetWorkspaceLookup({[](const QString& key, QString* name) {
                            if (key != QStringLiteral("W1"))
                                return false;
                            *name = QStringLiteral("Schools");
                            return true;
                        },
                        nullptr});
    EXPECT_EQ(WorkspaceDisplayName(QString()), QStringLiteral("[default]"));
    EXPECT_EQ(WorkspaceDisplayName(QStringLiteral("W1")), QStringLiteral("Schools"));
    // A key that no workspace answers to is shown with a question mark, so the user can still see
    // which one the file names.
    EXPECT_EQ(WorkspaceDisplayName(QStringLiteral("Gone")), QStringLiteral("Gone?"));

    CPropertiesDlg sheet;
    sheet.m_workspaceKey = QStringLiteral("Gone");
    // An import size of 0 means that the original is kept: the size field is disabled, yet already
    // offers 1024 for a switch to adjusting.
    sheet.m_importSizeKB = 0;
    sheet.m_previewSizeKB = 256;
    sheet.InitPages();
    EXPECT_EQ(sheet.m_workspaceLabel->text(), QStringLiteral("Gone?"));
    EXPECT_TRUE(sheet.m_keepOriginal->isChecked());
    EXPECT_FALSE(sheet.m_importSize->isEnabled());
    EXPECT_EQ(sheet.m_importSize->text(), QStringLiteral("1024"));
    sheet.m_setAsDefault->click();
    // The sheet counts in KB and the option in bytes: 256 * 1024 = 262144.
    EXPECT_EQ(COptions::s_DefaultDraftSize, 262144);
    sheet.m_adjust->click();
    EXPECT_TRUE(sheet.m_importSize->isEnabled());
    sheet.m_indexedButton->setChecked(true);
    sheet.accept();
    // Nothing was typed: 1024 is the offered size, which counts only since adjusting was chosen.
    EXPECT_EQ(sheet.m_importSizeKB, 1024);
    EXPECT_TRUE(sheet.m_indexed);
    EXPECT_FALSE(sheet.m_primaryFirst);
    EXPECT_EQ(sheet.m_previewSizeKB, 256);
    // The question mark belongs to the label alone. The key must come back as it was, or saving
    // would change the file's workspace.
    EXPECT_EQ(sheet.m_workspaceKey, QStringLiteral("Gone"));
    SetWorkspaceLookup({});
}

TEST_F(ControlsTest, FilePropertiesOfTheProgram)
{
    // The list is shared by the whole process, so it is emptied both before and after the test.
    CWorkspaces& workspaces = CWorkspaces::Get();
    workspaces.Clear();
    Workspace described;
    described.code = QStringLiteral("W1");
    described.description = QStringLiteral("Schools");
    workspaces.Add(described);
    Workspace bare;
    bare.code = QStringLiteral("W2");
    workspaces.Add(bare);
    SetWorkspaceLookup(ProgramWorkspaceLookup());
    struct {
        const char* key;
        const char* shown;
    } cases[] = {{"W1", "Schools"}, {"w1", "Schools"}, {"W2", "W2"}, {"W3", "W3?"}, {"", "[default]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(WorkspaceDisplayName(QString::fromUtf8(c.key)), QString::fromUtf8(c.shown));
    }

    // The sheet shows the properties and gives back what it holds after OK.
    JobFileProperties given;
    given.indexed = true;
    given.importSizeKB = 512;
    given.previewSizeKB = 128;
    given.workspace = QStringLiteral("W1");
    CPropertiesDlg sheet;
    // Has to come before InitPages, which carries the filled members over into the controls.
    FillPropertiesDlg(sheet, given);
    sheet.InitPages();
    EXPECT_TRUE(sheet.m_indexedButton->isChecked());
    EXPECT_TRUE(sheet.m_lastImage->isChecked());
    EXPECT_EQ(sheet.m_importSize->text(), QStringLiteral("512"));
    EXPECT_EQ(sheet.m_workspaceLabel->text(), QStringLiteral("Schools"));
    sheet.m_sequential->setChecked(true);
    sheet.m_firstImage->setChecked(true);
    // Switching from adjusting to keeping the original is what turns the 512 given into the 0 read
    // back below.
    sheet.m_keepOriginal->click();
    sheet.accept();
    JobFileProperties taken = given;
    ReadPropertiesDlg(sheet, taken);
    EXPECT_FALSE(taken.indexed);
    EXPECT_TRUE(taken.primaryFirst);
    EXPECT_EQ(taken.importSizeKB, 0);
    EXPECT_EQ(taken.previewSizeKB, 128);
    EXPECT_EQ(taken.workspace, QStringLiteral("W1"));
    SetWorkspaceLookup({});
    workspaces.Clear();
}

} // namespace

// A menu taller than the screen scrolls within it instead of breaking into columns, so it stays
// one column as wide as a short menu of the same items.
TEST(ScrollingMenus, AMenuTallerThanTheScreenStaysOneColumn)
{
    const auto menuOf = [](int items) {
        auto menu = std::make_unique<QMenu>();
        for (int n = 1; n <= items; ++n)
            menu->addAction(QStringLiteral("Command number %1").arg(n % 9 + 1));
        return menu;
    };
    const int screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
    // Checked only where the current style does not scroll menus already; in a style that does,
    // there are no columns to compare with.
    if (qApp->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, nullptr) == 0) {
        const auto tall = menuOf(200), shortMenu = menuOf(5);
        EXPECT_GT(tall->sizeHint().width(), shortMenu->sizeHint().width()) << "the plain style breaks it into columns";
    }
    // Changes the style of the whole application, so the column check above has to run before it.
    UseScrollingMenus(*qApp);
    EXPECT_EQ(qApp->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, nullptr), 1);
    const auto tallAfter = menuOf(200), shortAfter = menuOf(5);
    EXPECT_EQ(tallAfter->sizeHint().width(), shortAfter->sizeHint().width()) << "one column";
    // Only popping up gives the menu its real geometry, which the height and the positions of the
    // actions depend on.
    tallAfter->popup(QPoint(0, 0));
    EXPECT_LE(tallAfter->height(), screenHeight) << "it fits the screen and scrolls";
    // The actions below the screen's edge are in the one column, not beside it.
    EXPECT_EQ(tallAfter->actionGeometry(tallAfter->actions().last()).left(),
              tallAfter->actionGeometry(tallAfter->actions().first()).left());
    tallAfter->hide();
    // A repeated call must leave the application with a working proxy style.
    UseScrollingMenus(*qApp);
    EXPECT_TRUE(qApp->style()->inherits("QProxyStyle"));
}
