// Menu resources built in code: the File menu shared by every mode's menu, the Set-up menu, the
// mode's own menu, and the Mode, Help and Chroma key menus.
#include "app/menuresources.h"

#include "app/commandids.h"
#include "app/commandglyphs.h"
#include "app/commandpictures.h"
#include "app/designframe.h"
#include "views/design/designimageview.h"
#include "exchange/reports/reportcommands.h"
#include "platform/widgets/themeicons.h"
#include "views/images/imagecommandids.h"
#include "views/match/matchcommandids.h"
#include "views/poses/posescommandids.h"
#include "views/queues/queuecommandids.h"
#include "views/orders/orderscommandids.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// Builds each menu by its number as a tree of Qt menus under one container, where every command is
// an action that carries its id as data. A mode's menu gets File first, then the mode's own
// popups, and Set-up last; the code that adjusts File relies on that place. Commands are later
// found or removed by id, after which empty popups and doubled separators are cleared away. The
// caller owns the container, and the popups are its children, so a popup moved to a menu bar needs
// a new parent before the container is deleted.
QAction* Command(QMenu* menu, UINT id, const QString& text)
{
    // "Text\tKey" carries its shortcut after the tab, as in a menu resource.
    const int tab = text.indexOf(QLatin1Char('\t'));
    // With "&New\tCtrl+N" the tab is at index 4, so the menu shows the first four characters and
    // the key is read from index 5 on. A text without a tab is used whole, and the action gets no
    // shortcut.
    QAction* action = menu->addAction(tab < 0 ? text : text.left(tab));
    if (tab >= 0)
        action->setShortcut(QKeySequence::fromString(text.mid(tab + 1)));
    // CommandId reads this number back, and FindMenuCommand and RemoveCommand know an action only
    // by it. An action added without it would count as id 0, which means no command.
    action->setData(id);
    // The theme's picture, else the program's own, as on the tool bars.
    QIcon picture = ThemeIcon(CommandPictureName(id));
    // The glyph is asked for only when the theme gave nothing. If that is null too, the action
    // simply keeps no icon and the entry shows its text alone.
    if (picture.isNull()) {
        const QPixmap own = CommandGlyph(id, 16);
        if (!own.isNull())
            picture = QIcon(own);
    }
    if (!picture.isNull())
        action->setIcon(picture);
    // The menu owns the action. The pointer is handed back so that a prompt, a second key or a
    // check mark can be added in the same statement.
    return action;
}

// The command also on a second key; the menu shows the first.
QAction* AlsoOnKey(QAction* action, const QString& key)
{
    // setShortcuts replaces the whole list, so the present key is put in again, in front. The
    // action must already have its first key from Command. The second key comes as text in Qt's
    // portable form, for example "Shift+Ctrl+F5".
    action->setShortcuts({action->shortcut(), QKeySequence::fromString(key)});
    return action;
}

// A command's prompt: the status text, then after a line break its tool tip.
QAction* Prompt(QAction* action, const QString& prompt)
{
    // For "Print pages\nPrint" the break is at index 11: the status tip becomes "Print pages", and
    // the tool tip, read from index 12, becomes "Print".
    const int lineBreak = prompt.indexOf(QLatin1Char('\n'));
    action->setStatusTip(lineBreak < 0 ? prompt : prompt.left(lineBreak));
    // Without a line break no tool tip is set, and Qt then makes one from the action's text.
    if (lineBreak >= 0)
        action->setToolTip(prompt.mid(lineBreak + 1));
    // The same action goes back to the caller, so calls can be nested or chained. setCheckable and
    // setStatusTip return nothing, so either of them has to be the last call of such a chain.
    return action;
}

// Adds a titled popup at the end of the container, so the order of the calls is the order on
// screen. QMenu's addMenu does not take ownership of a menu made elsewhere; it is the container,
// given as the parent, that frees the popup later.
QMenu* Popup(QMenu* container, const QString& title)
{
    QMenu* popup = new QMenu(title, container);
    container->addMenu(popup);
    return popup;
}

// Makes the File popup with the entries for all kinds of job at once; AdjustFileMenu then takes
// out the ones that do not fit the job type. An entry that belongs to one type only therefore
// needs a place in the lists there as well.
void AddFileMenu(QMenu* container)
{
    QMenu* file = Popup(container, QStringLiteral("&File"));
    // The keys in this function are present in each mode whose menu comes from the mode table, the
    // designer excepted, next to the mode's own keys. Two enabled actions on the same key in one
    // window make the key ambiguous to Qt, and then neither is triggered.
    Command(file, ID_FILE_NEW, QStringLiteral("&New\tCtrl+N"));
    QMenu* newFrom = file->addMenu(QStringLiteral("New &from"));
    Command(newFrom, ID_FILE_NEW_FROM_CD, QStringLiteral("&PSPA CD ..."));
    Command(newFrom, ID_FILE_NEW_FROM_QWF, QStringLiteral("&QWF file ..."));
    Command(file, ID_FILE_OPEN, QStringLiteral("&Open ...\tCtrl+O"));
    // AdjustFileMenu can remove both commands of this submenu; it is then empty and Tidy drops it,
    // title and all. The SQL submenu below keeps Job collection whatever job type is given, so
    // that one stays.
    QMenu* jobFile = file->addMenu(QStringLiteral("QWF file"));
    Command(jobFile, ID_FILE_NEW_QWF, QStringLiteral("&New QWF file"));
    Command(jobFile, ID_FILE_OPEN_QWF, QStringLiteral("&Open QWF file ..."));
    QMenu* databaseJob = file->addMenu(QStringLiteral("SQL job"));
    Command(databaseJob, ID_FILE_NEW_SQL, QStringLiteral("&New SQL job"));
    Command(databaseJob, ID_FILE_OPEN_SQL, QStringLiteral("&Open SQL job ..."));
    Command(databaseJob, ID_FILE_JOB_COLLECTION, QStringLiteral("Job &collection ..."))
        ->setStatusTip(QStringLiteral("Edit the collection of this job"));
    // AdjustFileMenu removes these four for job type 3, and with the last one gone the Lookup
    // submenu goes too. A command added here has to be added to that list as well, or the submenu
    // would stay with that one entry.
    QMenu* lookup = file->addMenu(QStringLiteral("Loo&kup"));
    Command(lookup, ID_LOOKUP_SUBJECT, QStringLiteral("&Subject ...\tAlt+Shift+S"));
    Command(lookup, ID_LOOKUP_FAMILY, QStringLiteral("F&amily ...\tAlt+Shift+G"));
    Command(lookup, ID_LOOKUP_FOLDER, QStringLiteral("&Folder ...\tAlt+Shift+F"));
    Command(lookup, ID_LOOKUP_IMAGE, QStringLiteral("&Image ...\tAlt+Shift+I"));
    Command(file, ID_FILE_CLOSE, QStringLiteral("Close"));
    // Qt takes a single ampersand as the mark of the access letter that follows; the doubled one
    // is shown as a plain "&".
    Command(file, ID_FILE_CLOSE_COMPACT, QStringLiteral("Close && Compact"));
    Command(file, ID_FILE_DELETE, QStringLiteral("&Delete ..."));
    file->addSeparator();
    // Two ways to merge are put in: this direct command and the submenu after it. AdjustFileMenu
    // leaves one of them, the submenu for job types 0 and 1 and this command for the others.
    Command(file, ID_FILE_MERGE, QStringLiteral("&Merge ..."));
    QMenu* merge = file->addMenu(QStringLiteral("Merge"));
    Command(merge, ID_FILE_MERGE_QWF, QStringLiteral("&QWF file ..."));
    Command(merge, ID_FILE_MERGE_SQL, QStringLiteral("&SQL job ..."));
    Command(file, ID_FILE_IMPORT_TEXT, QStringLiteral("&Import text file ...\tCtrl+T"));
    Command(file, ID_FILE_IMPORT_QWF, QStringLiteral("Import &QWF file ..."));
    file->addSeparator();
    Command(file, ID_FILE_MRU_FILE1, QStringLiteral("Recent files"));
    file->addSeparator();
    Command(file, ID_FILE_SAVE, QStringLiteral("&Save\tCtrl+S"));
    Command(file, ID_FILE_SAVE_AS, QStringLiteral("Save &as ..."));
    file->addSeparator();
    Prompt(Command(file, ID_FILE_PRINT_SETUP, QStringLiteral("Print set&up")),
           QStringLiteral("Setup printer parameters\nSetup printer"));
    Prompt(Command(file, ID_FILE_PRINT, QStringLiteral("&Print\tCtrl+P")), QStringLiteral("Print pages\nPrint"));
    Prompt(Command(file, ID_FILE_DIGITAL_UPLOAD, QStringLiteral("Di&gital upload\tCtrl+U")),
           QStringLiteral("Upload digital page images (send to Zorediz)\nDigital Upload"));
    Prompt(Command(file, ID_FILE_PRINT_FOLDER, QStringLiteral("Print for &folder ...")),
           QStringLiteral("Print foler item sheets\nPrint Folder Item Sheets"));
    Prompt(Command(file, ID_FILE_EXPORT, QStringLiteral("&Export ...")), QStringLiteral("Export file details & images\nExport"));
    Command(file, ID_FILE_EXPORT_QWF, QStringLiteral("Export to QW&F file ..."));
    Command(file, ID_FILE_SEND_TO_LAB, QStringLiteral("Send to &lab ..."));
    file->addSeparator();
    Command(file, ID_FILE_NOTES, QStringLiteral("Notes &..."))->setStatusTip(QStringLiteral("Edit/view file notes"));
    Prompt(Command(file, ID_FILE_PROPERTIES, QStringLiteral("P&roperties ...")),
           QStringLiteral("Edit file properties\nProperties"));
    Command(file, ID_FILE_IMAGE_PREVIEWS, QStringLiteral("Image previews ..."));
    file->addSeparator();
    // Options, Color management and Workspaces are made a second time by AddSetupMenu. Those are
    // separate actions with the same ids, so disabling one of a pair does not touch the other.
    Command(file, ID_OPTIONS, QStringLiteral("Options ..."));
    Command(file, ID_COLOR_MANAGEMENT, QStringLiteral("Color management ..."));
    Command(file, ID_WORKSPACES, QStringLiteral("&Workspaces ..."))->setStatusTip(QStringLiteral("Setup workspaces"));
    file->addSeparator();
    Command(file, ID_APP_EXIT, QStringLiteral("E&xit"));
}

// Goes last into each mode menu of the table. As File stands earlier, FindMenuCommand asked for
// ID_OPTIONS returns the File entry and not this one; code that has to reach both must walk the
// popups itself.
void AddSetupMenu(QMenu* container)
{
    QMenu* setup = Popup(container, QStringLiteral("&Setup"));
    Command(setup, ID_OPTIONS, QStringLiteral("Options ..."));
    Command(setup, ID_COLOR_MANAGEMENT, QStringLiteral("Color management ..."));
    Command(setup, ID_WORKSPACES, QStringLiteral("&Workspaces ..."))->setStatusTip(QStringLiteral("Setup workspaces"));
    setup->addSeparator();
    Command(setup, ID_ASPECT_RATIOS, QStringLiteral("&Aspect ratio && head guides ..."));
    Command(setup, ID_PACKAGES, QStringLiteral("Packages ..."));
    Command(setup, ID_PACK_SETS, QStringLiteral("&Pack sets ..."));
    Command(setup, ID_QUEUES, QStringLiteral("&Queues ..."));
}

// One row of the table that LoadMenuResource searches: the number asked for and the title of the
// popup that AddModeCommands fills. The title is read as UTF-8 and may hold an ampersand for the
// access letter. A new mode needs a row in the table and a block in AddModeCommands; without the
// block its popup stays empty.
struct ModeMenu {
    UINT id;
    const char* title;
};

// Each mode's menu resource: File, the mode's own popup, Set-up. The mode's popup holds the
// commands of the mode that are part of the program; the main frame hides it while it has none.
const ModeMenu kModeMenus[] = {
    {510, "&Edit"}, {821, "&Orders"}, {511, "&Images"}, {720, "&Edit"}, {537, "&Edit"},
    {538, "&Edit"}, {682, "&Edit"}, {512, "&Template"}, {541, "&Queue"},
};

// AddModeCommands calls this function above its body, so it has to be declared first. The
// signature must stay the same as in the definition; otherwise the declaration names another
// overload, one without a body.
void AddImagesModeCommands(QMenu* images);
void AddFindMenu(QMenu* find);
void AddMatchViewMenu(QMenu* view);
void AddImagesEditMenu(QMenu* edit);
void AddChromaKeyCommands(QMenu* chroma);

// The Details mode's orders menu. The payment commands live on keys of the keypad; the menu
// carries them, as a key needs an action, next to the pre-paid choice of the job.
void AddDetailsOrdersMenu(QMenu* orders)
{
    Command(orders, ID_DETAILS_ADD_ORDER, QStringLiteral("&Add order ...\tF3"));
    Command(orders, ID_DETAILS_REMOVE_ORDER, QStringLiteral("&Remove order\tShift+Ctrl+F3"));
    orders->addSeparator();
    // These texts have no tab, so Command sets no key and the shortcut is built from flags
    // instead. KeypadModifier ties it to the numeric keypad: Ctrl with the keypad's plus marks
    // paid, while Ctrl with the plus of the main keys does not match.
    Command(orders, ID_DETAILS_MARK_PAID, QStringLiteral("&Mark paid"))->setShortcut(QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Plus));
    Command(orders, ID_DETAILS_MARK_UNPAID, QStringLiteral("Mark &unpaid"))->setShortcut(QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Minus));
    Command(orders, ID_DETAILS_ENTER_COMMENT, QStringLiteral("Enter &comment"))->setShortcut(QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Asterisk));
    orders->addSeparator();
    // The two check marks are not joined in an action group, so Qt does not clear one when the
    // other is ticked. Whatever updates the commands has to set the marks as a pair.
    Command(orders, ID_DETAILS_ASSUME_PAID, QStringLiteral("Assume orders are paid"))->setCheckable(true);
    Command(orders, ID_DETAILS_ASSUME_UNPAID, QStringLiteral("Assume orders are unpaid"))->setCheckable(true);
    orders->addSeparator();
    Command(orders, ID_DETAILS_NEW_CUSTOMER, QStringLiteral("&New customer"));
    Command(orders, ID_DETAILS_EDIT_CUSTOMER, QStringLiteral("&Edit customer"));
    Command(orders, ID_DETAILS_CLEAR_CUSTOMER, QStringLiteral("&Clear customer"));
    // Qt flips the mark of a checkable action itself before it emits the triggered signal. A
    // handler that turns the command down has to set the mark back.
    Command(orders, ID_DETAILS_CUSTOMER_WINDOW, QStringLiteral("Open customer &window"))->setCheckable(true);
    // The tool bar's raw-orders button has no menu item of its own; its undo has no button.
    orders->addSeparator();
    Command(orders, ID_DETAILS_PROCESS_RAW_ORDERS, QStringLiteral("Process any raw orders"));
    Command(orders, ID_DETAILS_UNPROCESS_RAW_ORDERS, QStringLiteral("Remove any processed raw orders"));
}

// The job's printed reports.
void AddReportsMenu(QMenu* reports)
{
    Command(reports, ID_REPORT_ORDERS_PACKAGE, QStringLiteral("Order &statistics ..."));
    Command(reports, ID_REPORT_FOLDER_ORDERS, QStringLiteral("&Folder orders ..."));
    Command(reports, ID_REPORT_COMMENTS_UNPAID, QStringLiteral("&Comments ..."));
    Command(reports, ID_REPORT_GROUP_COUNT, QStringLiteral("&Group count ..."));
    Command(reports, ID_REPORT_CHECKED_DELIVERED, QStringLiteral("Checked && &delivered ..."));
    reports->addSeparator();
    Prompt(Command(reports, ID_REPORT_UNPHOTOGRAPHED, QStringLiteral("&Unphotographed subjects ...")),
           QStringLiteral("Check for subjects that have not been photographed\nUnphotographed Subjects"));
}

// A command with a second key beside the one its text names.
QAction* WithSecondKey(QAction* action, const QKeySequence& key)
{
    // Takes a ready key sequence where AlsoOnKey takes text. The old key is read while the new
    // list is being made, before setShortcuts replaces it, and stays in first place.
    action->setShortcuts({action->shortcut(), key});
    return action;
}

// The Template designer's menu 512: File, Edit, Layout, Image and Versions.
void AddDesignerMenus(QMenu* container)
{
    // The designer gets a File popup of its own instead of the shared one, so an entry added to
    // AddFileMenu does not appear here. File still comes first in the container, as in the other
    // mode menus.
    QMenu* file = Popup(container, QStringLiteral("&File"));
    Prompt(Command(file, DesignFrameCmd::New, QStringLiteral("&New\tCtrl+N")), QStringLiteral("Create new file\nNew File"));
    Prompt(Command(file, DesignFrameCmd::Open, QStringLiteral("&Open\tCtrl+O")), QStringLiteral("Open existing file\nOpen File"));
    Prompt(Command(file, DesignFrameCmd::Save, QStringLiteral("&Save\tCtrl+S")), QStringLiteral("Save file\nSave File"));
    Prompt(Command(file, DesignFrameCmd::SaveAs, QStringLiteral("Save &as ...")), QStringLiteral("Save file as\nSave File As"));
    Prompt(Command(file, DesignFrameCmd::CloseCompact, QStringLiteral("Close && &compact")),
           QStringLiteral("Close the current file and compact it\nClose/Compact"));
    file->addSeparator();
    Prompt(Command(file, DesignFrameCmd::Properties, QStringLiteral("&Properties ...")),
           QStringLiteral("Edit file properties\nFile Properties"));
    Prompt(Command(file, ID_DESIGNER_OPTIONS, QStringLiteral("Designer Opt&ions ...")),
           QStringLiteral("Setup designer options\nDesigner Options"));
    // Color management keeps the id it has in the File menu of the other modes, while most
    // commands around it have DesignFrameCmd ids. Code that looks for ID_COLOR_MANAGEMENT
    // therefore finds it in this menu too.
    Prompt(Command(file, ID_COLOR_MANAGEMENT, QStringLiteral("Color management ...")),
           QStringLiteral("Setup color management\nColor Management"));
    // A design's version on a canvas window of its own, beside the mode's canvas.
    Prompt(Command(file, ID_DESIGN_OPEN_CANVAS, QStringLiteral("Open design on &canvas ...")),
           QStringLiteral("Open a design file and edit its items on a canvas\nOpen Design on Canvas"));
    file->addSeparator();
    Prompt(Command(file, ID_APP_EXIT, QStringLiteral("E&xit")), QStringLiteral("Quit the application\nExit"));

    QMenu* edit = Popup(container, QStringLiteral("&Edit"));
    // The nested calls run from the inside out: Command sets Ctrl+Z, Prompt adds the tips, and
    // WithSecondKey reads the key last and adds Alt+Backspace. Around a command without a key in
    // its text, WithSecondKey would have no first key to keep.
    WithSecondKey(Prompt(Command(edit, CDesignImageView::kUndoCommand, QStringLiteral("&Undo\tCtrl+Z")),
                         QStringLiteral("Undo the last action\nUndo")),
                  QKeySequence(Qt::ALT | Qt::Key_Backspace));
    WithSecondKey(Prompt(Command(edit, CDesignImageView::kRedoCommand, QStringLiteral("&Redo\tCtrl+Y")),
                         QStringLiteral("Redo the previously undone action\nRedo")),
                  QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z));
    edit->addSeparator();
    // Shift+Del here and plain Del on the Delete command further down are different sequences, so
    // both can live in this menu. Adding plain Del as a second key here would make it ambiguous.
    WithSecondKey(Prompt(Command(edit, CDesignImageView::kCutCommand, QStringLiteral("Cu&t\tCtrl+X")),
                         QStringLiteral("Cut the selection and put it on the Clipboard\nCut")),
                  QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    WithSecondKey(Prompt(Command(edit, CDesignImageView::kCopyCommand, QStringLiteral("&Copy\tCtrl+C")),
                         QStringLiteral("Copy the selection and put it on the Clipboard\nCopy")),
                  QKeySequence(Qt::CTRL | Qt::Key_Insert));
    WithSecondKey(Prompt(Command(edit, CDesignImageView::kPasteCommand, QStringLiteral("&Paste\tCtrl+V")),
                         QStringLiteral("Insert Clipboard contents\nPaste")),
                  QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    Prompt(Command(edit, CDesignImageView::kDeleteCommand, QStringLiteral("&Delete\tDel")),
           QStringLiteral("Erase the selection\nErase"));
    edit->addSeparator();
    Prompt(Command(edit, CDesignImageView::kObjectAttributesCommand, QStringLiteral("Object &attributes ...")),
           QStringLiteral("Edit object attributes\nObject Attributes"));
    QMenu* effects = edit->addMenu(QStringLiteral("Object &effects"));
    Prompt(Command(effects, CDesignImageView::kSetEffectsCommand, QStringLiteral("&Set ...\tCtrl+E")),
           QStringLiteral("Set effect(s) for the selected object(s)\nSet Effects"));
    Prompt(Command(effects, CDesignImageView::kCopyEffectsCommand, QStringLiteral("&Copy\tShift+Alt+E")),
           QStringLiteral("Copy effects from the selected object\nCopy Effects"));
    Prompt(Command(effects, CDesignImageView::kPasteEffectsCommand, QStringLiteral("&Paste\tShift+Ctrl+E")),
           QStringLiteral("Paste effects into the selected object(s)\nPaste Effects"));

    QMenu* layout = Popup(container, QStringLiteral("&Layout"));
    // Each entry of this submenu can carry a check mark, and no action group ties them together.
    // Ticking one leaves the others as they are until the code that updates the commands sets
    // them.
    QMenu* insert = layout->addMenu(QStringLiteral("&Insert object"));
    QAction* hole = Prompt(Command(insert, CDesignImageView::kHoleCommand, QStringLiteral("&Hole (for image or item)")),
                           QStringLiteral("Add a hole object\nAdd Hole"));
    hole->setCheckable(true);
    Prompt(Command(insert, CDesignImageView::kGridCommand, QStringLiteral("G&rid (to place items)")),
           QStringLiteral("Add an item grid\nAdd Grid"))
        ->setCheckable(true);
    Prompt(Command(insert, CDesignImageView::kGraphicCommand, QStringLiteral("&Graphic")),
           QStringLiteral("Add a graphic object\nAdd Graphic"))
        ->setCheckable(true);
    Prompt(Command(insert, CDesignImageView::kTextCommand, QStringLiteral("&Text")), QStringLiteral("Add a text object\nAdd Text"))
        ->setCheckable(true);
    Prompt(Command(insert, CDesignImageView::kCurvedTextCommand, QStringLiteral("&Curved text")),
           QStringLiteral("Add a curved text object\nAdd Curved Text"))
        ->setCheckable(true);
    Prompt(Command(insert, CDesignImageView::kBarcodeCommand, QStringLiteral("&Barcode")),
           QStringLiteral("Add a barcode object\nAdd Barcode"))
        ->setCheckable(true);
    Prompt(Command(insert, CDesignImageView::kBarcode2DCommand, QStringLiteral("&2D Barcode")),
           QStringLiteral("Add a 2D barcode object\nAdd 2D Barcode"))
        ->setCheckable(true);
    Prompt(Command(insert, CDesignImageView::kLabeledImageCommand, QStringLiteral("&Labeled image")),
           QStringLiteral("Add a labeled image object\nAdd Labeled Image"))
        ->setCheckable(true);
    Prompt(Command(insert, CDesignImageView::kFillCommand, QStringLiteral("&Fill")), QStringLiteral("Add a fill object\nAdd Fill"))
        ->setCheckable(true);
    Prompt(Command(insert, CDesignImageView::kPageCommand, QStringLiteral("&Page")),
           QStringLiteral("Add an area for another page\nAdd Page"))
        ->setCheckable(true);
    layout->addSeparator();
    Prompt(Command(layout, CDesignImageView::kCutMarksCommand, QStringLiteral("Cut &marks ...")),
           QStringLiteral("Edit layout cut marks\nEdit Cut Marks"));
    Prompt(Command(layout, ID_DESIGN_COMPOUND_LAYOUTS, QStringLiteral("Compound &layouts ...")),
           QStringLiteral("Define a list of packs that can be treated as a single layout\nEdit Compound Layouts"));
    Command(layout, ID_DESIGN_LAYOUT_COMBOS, QStringLiteral("La&yout combos ..."));
    Command(layout, ID_DESIGN_MULTI_LAYOUTS, QStringLiteral("Multi lay&outs ..."));
    layout->addSeparator();
    // The rows hold the strings in the form that Command and Prompt split: a tab before the key, a
    // line break before the tool tip. None of these four texts has a tab, so the toggles get no
    // shortcut.
    const struct {
        UINT id;
        const char* text;
        const char* prompt;
    } toggles[] = {
        {CDesignImageView::kShowRulersCommand, "Show &Rulers", "Show the layout rulers\nShow Rulers"},
        {CDesignImageView::kShowCutMarksCommand, "Show &Cut Marks", "Show the layout's cut marks\nShow Cut Marks"},
        {CDesignImageView::kShowGridCommand, "Show &Grid", "Show the layout grid\nShow Grid"},
        {CDesignImageView::kSnapToGridCommand, "&Snap to Grid", "Snap to grid\nSnap to Grid"},
    };
    // The strings are char pointers and are converted one byte to one character, so these tables
    // may hold Latin-1 text only. A letter stored as two UTF-8 bytes would show as two wrong
    // characters. The mode table differs in this: its titles are read as UTF-8.
    for (const auto& t : toggles)
        Prompt(Command(layout, t.id, QString::fromLatin1(t.text)), QString::fromLatin1(t.prompt))->setCheckable(true);
    layout->addSeparator();
    // Unlike the toggles, these rows carry a key: the first gives the text "&Up" and the shortcut
    // Shift+Ctrl+PgUp. The loop that uses them leaves the actions without a check mark.
    const struct {
        UINT id;
        const char* text;
        const char* prompt;
    } arrange[] = {
        {CDesignImageView::kMoveUpCommand, "&Up\tShift+Ctrl+PgUp", "Move selected object(s) up one\nMove Up"},
        {CDesignImageView::kMoveDownCommand, "&Down\tShift+Ctrl+PgDown", "Move selected object(s) down one\nMove Down"},
        {CDesignImageView::kMoveToTopCommand, "To &Top\tShift+Ctrl+Home", "Move selected object(s) to top\nMove to Top"},
        {CDesignImageView::kMoveToBottomCommand, "To &Bottom\tShift+Ctrl+End",
         "Move selected object(s) to bottom\nMove to Bottom"},
    };
    // The table above is only data. The submenu is created by this call, after the toggles and
    // their separator, and that fixes its place in Layout.
    QMenu* order = layout->addMenu(QStringLiteral("&Arrange"));
    for (const auto& a : arrange)
        Prompt(Command(order, a.id, QString::fromLatin1(a.text)), QString::fromLatin1(a.prompt));
    QMenu* align = layout->addMenu(QStringLiteral("A&lign"));
    // A row with id 0 stands for a separator, so a real command in this table must not have the id
    // 0. The null strings of such a row are not read, because the loop looks at the id first.
    const struct {
        UINT id;
        const char* text;
        const char* prompt;
    } aligns[] = {
        {CDesignImageView::kAlignLeftCommand, "&Left\tShift+Ctrl+L", "Left align selected objects\nAlign Left"},
        {CDesignImageView::kAlignRightCommand, "&Right\tShift+Ctrl+R", "Right align selected objects\nAlign Right"},
        {CDesignImageView::kAlignTopCommand, "&Top\tShift+Ctrl+T", "Top align selected objects\nAlign Top"},
        {CDesignImageView::kAlignBottomCommand, "&Bottom\tShift+Ctrl+B", "Bottom align selected objects\nAlign Bottom"},
        {CDesignImageView::kAlignCentresVerticallyCommand, "Centered &vertically\tShift+Ctrl+Y",
         "Center align selected objects vertically\nAlign Vertically"},
        {CDesignImageView::kAlignCentresHorizontallyCommand, "Centered &horizontally\tShift+Ctrl+X",
         "Center align selected objects horizontally\nAlign Horizontally"},
        {0, nullptr, nullptr},
        {CDesignImageView::kSameWidthCommand, "Same &width\tShift+Ctrl+W", "Set the same width for all selected objects\nSame Width"},
        {CDesignImageView::kSameHeightCommand, "Same &height\tShift+Ctrl+H",
         "Set the same height for all selected objects\nSame Height"},
        {CDesignImageView::kSameSizeCommand, "Same &size\tShift+Ctrl+S", "Set the same size for all selected objects\nSame Size"},
        {CDesignImageView::kSameAngleCommand, "Same &angle\tShift+Ctrl+A",
         "Set the same angle for all selected objects\nSame Angle"},
    };
    // Eleven rows give eleven entries: six commands to align, the separator from the row with id
    // 0, and four commands for equal width, height, size and angle.
    for (const auto& a : aligns) {
        if (!a.id)
            align->addSeparator();
        else
            Prompt(Command(align, a.id, QString::fromLatin1(a.text)), QString::fromLatin1(a.prompt));
    }

    QMenu* image = Popup(container, QStringLiteral("&Image"));
    Prompt(Command(image, CDesignImageView::kSetMaskCommand, QStringLiteral("Set &Mask")),
           QStringLiteral("Set mask for selected object\nSet Mask"));
    image->addSeparator();
    Prompt(Command(image, CDesignImageView::kPlaceFillCommand, QStringLiteral("Fil&l")),
           QStringLiteral("Set image fill to fill the area\nSet Image Fill"))
        ->setCheckable(true);
    Prompt(Command(image, CDesignImageView::kPlaceFitCommand, QStringLiteral("Fi&t")),
           QStringLiteral("Set image fill to fit in area\nSet Image Fit"))
        ->setCheckable(true);
    Prompt(Command(image, CDesignImageView::kPlaceStretchCommand, QStringLiteral("&Stretch")),
           QStringLiteral("Set image fill to stretch in area\nSet Image Stretch"))
        ->setCheckable(true);

    QMenu* versions = Popup(container, QStringLiteral("&Versions"));
    // Nineteen rows: fourteen commands in six groups, with a row of id 0 between neighbouring
    // groups. The loop adds a separator wherever such a row stands, so one at the start or the end
    // would leave a line at the edge of the menu.
    const struct {
        UINT id;
        const char* text;
        const char* prompt;
    } items[] = {
        {DesignFrameCmd::NormalVersion, "&Normal (printable) version", "Open the normal version used for printing\nPrintable Version"},
        {DesignFrameCmd::CustomerVersion, "&Customer version", "Open the version displayed to customers\nCustomer Version"},
        {DesignFrameCmd::PreviewVersion, "&Preview version", "Open the version displayed in print queue\nPrintable Version"},
        {DesignFrameCmd::CustomizeVersion, "Customi&ze version",
         "Open the version displayed to customers when customizing\nCustomize Version"},
        {0, nullptr, nullptr},
        {DesignFrameCmd::HorizontalVersion, "&Horizontal version", "Open the version used for horizontal source images\nHorizontal Version"},
        {DesignFrameCmd::VerticalVersion, "&Vertical version", "Open the version used for vertical source images\nVertical Version"},
        {0, nullptr, nullptr},
        {DesignFrameCmd::MakeCustomer, "Make customer version", "Make a version for displaying to customers\nMake Customer Version"},
        {DesignFrameCmd::DiscardCustomer, "Discard customer version",
         "Discard version displayed to customers\nDiscard Customer Version"},
        {0, nullptr, nullptr},
        {DesignFrameCmd::MakePreview, "Make preview version", "Make a version for displaying in print queue\nMake Preview Version"},
        {DesignFrameCmd::DiscardPreview, "Discard preview version",
         "Discard version displayed in print queue\nDiscard Preview Version"},
        {0, nullptr, nullptr},
        {DesignFrameCmd::MakeCustomize, "Make customize version",
         "Make a version for displaying to customers when customizing\nMake Customize Version"},
        {DesignFrameCmd::DiscardCustomize, "Discard customize version",
         "Discard version displayed to customers when customizing\nDiscard Customize Version"},
        {0, nullptr, nullptr},
        {DesignFrameCmd::DifferentOrientationVersions, "Set &different versions depending on orientation",
         "Set different versions depending on the orientation of the source image\nDifferent Orientation Versions"},
        {DesignFrameCmd::SameOrientationVersion, "Set &same version regardless of orientation",
         "Discard the different versions depending on the orientation of the source image\nSame Orientation Version"},
    };
    for (const auto& item : items) {
        // The separator row is dealt with first and the rest of the pass is skipped. Going on
        // would hand Command the id 0 and a null text, and a blank entry would follow the
        // separator.
        if (!item.id) {
            versions->addSeparator();
            continue;
        }
        QAction* action = Prompt(Command(versions, item.id, QString::fromLatin1(item.text)), QString::fromLatin1(item.prompt));
        // The six commands that pick a version can show a check mark; the ones that make or
        // discard a version and the last two about orientation stay plain. The choice goes by id,
        // so a new version to pick needs a row in the table and a test here.
        if (item.id == DesignFrameCmd::NormalVersion || item.id == DesignFrameCmd::CustomerVersion
            || item.id == DesignFrameCmd::PreviewVersion || item.id == DesignFrameCmd::CustomizeVersion
            || item.id == DesignFrameCmd::HorizontalVersion || item.id == DesignFrameCmd::VerticalVersion)
            action->setCheckable(true);
    }
}

// Fills the mode's own popup from the block whose number equals menu. The numbers differ, so at
// most one block runs, and a number without a block leaves the popup as it came. The blocks could
// stand in another order; what the user sees depends only on the order of the calls inside a
// block.
void AddModeCommands(UINT menu, QMenu* popup)
{
    if (menu == 510) {
        // Qt offers a shortcut key to the widget with the focus before it triggers the action. A
        // text field normally claims Ctrl+X, Ctrl+C and Ctrl+V for itself, so while one is being
        // edited these commands do not run by key.
        Command(popup, ID_EDIT_CUT, QStringLiteral("Cut\tCtrl+X"));
        Command(popup, ID_EDIT_COPY, QStringLiteral("Copy\tCtrl+C"));
        Command(popup, ID_EDIT_PASTE, QStringLiteral("Paste\tCtrl+V"));
        popup->addSeparator();
        Command(popup, ID_EDIT_SELECT_ALL, QStringLiteral("Select &all\tCtrl+A"));
        popup->addSeparator();
        Prompt(Command(popup, ID_DETAILS_NEW_FOLDER, QStringLiteral("New sub-&folder\tCtrl+F")),
               QStringLiteral("Create a new sub-folder for the selected folder\nNew Folder"));
        Command(popup, ID_DETAILS_NEW_ROOT_FOLDER, QStringLiteral("New root &folder\tShift+Ctrl+F"));
        Command(popup, ID_DETAILS_NEW_FAMILY, QStringLiteral("New famil&y\tCtrl+G"));
        Command(popup, ID_DETAILS_NEW_FAMILY_SET, QStringLiteral("New family set"));
        Command(popup, ID_DETAILS_RENAME, QStringLiteral("Re&name"));
        popup->addSeparator();
        // The title has a capital K as its access letter and the key Ctrl+K beside it; the two are
        // independent. The access letter works only while the popup is open, the shortcut also
        // when it is closed.
        Command(popup, ID_DETAILS_COPY_KEY, QStringLiteral("Copy &Key\tCtrl+K"));
        Prompt(Command(popup, ID_DETAILS_SET_HOME_FOLDER, QStringLiteral("Set &home folder\tCtrl+H")),
               QStringLiteral("Set the folder as home folder for selected"));
        Command(popup, ID_DETAILS_DELETE, QStringLiteral("&Delete\tDel"));
        Command(popup, ID_DETAILS_DELETE_WITH_IMAGES, QStringLiteral("Delete along with image(s)\tAlt+Del"));
        Command(popup, ID_DETAILS_DUPLICATE, QStringLiteral("D&uplicate ...\tCtrl+D"));
        Command(popup, ID_DETAILS_DUPLICATE_WITH_IMAGES, QStringLiteral("Duplicate including &image(s)\tShift+Ctrl+D"));
        Prompt(Command(popup, ID_DETAILS_UNIQUE_KEYS, QStringLiteral("Set unique &keys")),
               QStringLiteral("Set unique keys for subjects"));
        // The mode's key Ctrl+R needs an action to live on; the Edit menu carries it.
        Command(popup, ID_DETAILS_RETOUCHING, QStringLiteral("Mark/unmark &retouching\tCtrl+R"));
        popup->addSeparator();
        Command(popup, ID_EDIT_FIELDS, QStringLiteral("Fields ..."))->setStatusTip(QStringLiteral("Setup the fields for this job"));
        Command(popup, ID_DETAILS_COLUMNS, QStringLiteral("Columns ..."));
        // The job's price list; Set-up carries it too.
        Command(popup, ID_PACKAGES, QStringLiteral("Packages ..."));
    }
    if (menu == 538) {
        // Delete goes to the picked object's queue entries, Select all to the pack object
        // selection, whose subjects page selects every row.
        Command(popup, QueueCmd::EditDelete, QStringLiteral("&Delete\tDel"));
        Command(popup, ID_EDIT_SELECT_ALL, QStringLiteral("Select &all\tCtrl+A"));
        popup->addSeparator();
        // Pack sets and Queues are in Set-up as well, under the same ids. This popup comes before
        // Set-up in the container, so a search by id ends at these entries.
        Command(popup, ID_PACK_SETS, QStringLiteral("&Pack sets ..."));
        Command(popup, ID_QUEUES, QStringLiteral("&Queues ..."));

    }
    if (menu == 821) {
        // F3 adds an order here and in the orders menu of the Details mode, but imports images in
        // the Images menu. Each menu number gets its own tree of actions, so a key has to be
        // unique only among the menus that are in use together.
        Prompt(Command(popup, OrdersCmd::AddOrder, QStringLiteral("&Add order ...\tF3")),
               QStringLiteral("Add order for selected subjects(s)"));
        Command(popup, OrdersCmd::RemoveOrder, QStringLiteral("Remove order\tShift+Ctrl+F3"));
        Command(popup, OrdersCmd::Delete, QStringLiteral("&Delete\tDel"));
        Prompt(Command(popup, OrdersCmd::SelectAll, QStringLiteral("Select &all\tCtrl+A")), QStringLiteral("Select all items\nSelect All"));
        popup->addSeparator();
        // The same keypad keys as in the orders menu of the Details mode, but for OrdersCmd ids.
        // The two sets are not linked: a key changed in one place stays as it was in the other.
        Command(popup, OrdersCmd::MarkPaid, QStringLiteral("&Mark paid"))->setShortcut(QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Plus));
        Command(popup, OrdersCmd::MarkUnpaid, QStringLiteral("Mark &unpaid"))->setShortcut(QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Minus));
        Command(popup, OrdersCmd::EnterComment, QStringLiteral("Enter &comment"))->setShortcut(QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Asterisk));
        Command(popup, OrdersCmd::AssumePaid, QStringLiteral("Assume orders are paid"))->setCheckable(true);
        Command(popup, OrdersCmd::AssumeUnpaid, QStringLiteral("Assume orders are unpaid"))->setCheckable(true);
        Command(popup, OrdersCmd::ProcessRawOrders, QStringLiteral("Process any raw orders"));
        popup->addSeparator();
        Command(popup, OrdersCmd::NewOrderSet, QStringLiteral("&New order set ..."));
        Command(popup, OrdersCmd::RenameOrderSet, QStringLiteral("Rena&me order set"));
        Command(popup, OrdersCmd::RemoveOrderSet, QStringLiteral("Remo&ve order set"));
        Prompt(Command(popup, OrdersCmd::EditCustomer, QStringLiteral("&Edit customer")),
               QStringLiteral("Edit customer details"));
        Command(popup, OrdersCmd::OrderSets, QStringLiteral("&Order sets ..."));
        Command(popup, OrdersCmd::IdentifyOrderEntities, QStringLiteral("&Identify order entities ...\tCtrl+I"));
        Prompt(Command(popup, OrdersCmd::RetouchingCompleted, QStringLiteral("&Retouching completed\tShift+Ctrl+R")),
               QStringLiteral("Retouching commpleted for this order/component\nRetouching completed"));
        Prompt(Command(popup, OrdersCmd::NotesRead, QStringLiteral("&Notes read\tShift+Ctrl+N")),
               QStringLiteral("Mark the notes of the selected orders as read\nNotes read"));
        Prompt(Command(popup, OrdersCmd::EditImage, QStringLiteral("&Edit image ...\tCtrl+E")),
               QStringLiteral("Edit image with editing program\nEdit image"));
        Prompt(Command(popup, OrdersCmd::ExportImages, QStringLiteral("E&xport images ...\tShift+Ctrl+E")),
               QStringLiteral("Export images to disk\nExport Images"));
        Prompt(Command(popup, OrdersCmd::ReprocessOrders, QStringLiteral("Re-process orders")),
               QStringLiteral("Re-process orders against current offer"));
        Prompt(Command(popup, OrdersCmd::UnprocessRawOrders, QStringLiteral("Unprocess raw orders")),
               QStringLiteral("Remove any processed raw orders"));
        popup->addSeparator();
        // "Shift+Ctrl+S" here and "Ctrl+Shift+S" in AddFindMenu are the same key. The modifiers
        // are flags, so their order in the text has no effect when two shortcuts are compared.
        Command(popup, OrdersCmd::FindSubject, QStringLiteral("Find &subject\tShift+Ctrl+S"));
        Command(popup, OrdersCmd::FindCustomer, QStringLiteral("Find &customer\tShift+Ctrl+C"));
        Command(popup, OrdersCmd::FindOrder, QStringLiteral("Find or&der\tShift+Ctrl+O"));
        Command(popup, OrdersCmd::FindNext, QStringLiteral("Find &next\tCtrl+]"));
        Command(popup, OrdersCmd::FindPrevious, QStringLiteral("Find &previous\tCtrl+["));
        // The tab keys need an action to live on; the mode's menu carries them.
        Command(popup, OrdersCmd::NextTab, QStringLiteral("Next &tab\tCtrl+Shift+PgDown"));
        Command(popup, OrdersCmd::PreviousTab, QStringLiteral("Previous t&ab\tCtrl+Shift+PgUp"));
        popup->addSeparator();
        Prompt(Command(popup, ID_ORDERS_DOWNLOAD, QStringLiteral("&Download online orders")),
               QStringLiteral("Download orders from remote server\nDownload Orders"));
        Command(popup, ID_ORDERS_DOWNLOAD_POSES, QStringLiteral("Download online &poses"));
        Command(popup, ID_ORDERS_DOWNLOAD_REGISTRATIONS, QStringLiteral("Download &registrations"));
        popup->addSeparator();
        Prompt(Command(popup, ID_ORDERS_EXPORT_XML, QStringLiteral("Export downloaded orders to file")),
               QStringLiteral("Export downloaded orders to file\nExport Orders"));
    }
    if (menu == 541) {
        // Import and Build from order are made once more in the Queue popup of menu 538, with the
        // same ids, texts and prompts. Hold, Release and Reprint come again there too, without
        // prompts. A change of wording has to be made in both places.
        Prompt(Command(popup, ID_QUEUE_IMPORT, QStringLiteral("Import text &file ...")),
               QStringLiteral("Form queue from imported text file\nImport Queue File"));
        Prompt(Command(popup, ID_QUEUE_BUILD_FROM_ORDER, QStringLiteral("Build from &order")),
               QStringLiteral("Form queue from subject orders\nBuild From Order"));
        popup->addSeparator();
        Prompt(Command(popup, QueueCmd::Hold, QStringLiteral("&Hold selected packs\tCtrl+H")),
               QStringLiteral("Hold selected packs in queue\nHold packs"));
        Prompt(Command(popup, QueueCmd::Release, QStringLiteral("&Release selected packs\tShift+Ctrl+H")),
               QStringLiteral("Release selected packs in queue\nRelease packs"));
        Prompt(Command(popup, QueueCmd::Reprint, QStringLiteral("Re&print selected packs\tShift+Ctrl+P")),
               QStringLiteral("Reprint selected packs in queue\nReprint packs"));
        Prompt(Command(popup, QueueCmd::EditDelete, QStringLiteral("&Delete\tDel")), QStringLiteral("Delete the selected items\nDelete"));
        Command(popup, ID_EDIT_SELECT_ALL, QStringLiteral("Select &all\tCtrl+A"));
        popup->addSeparator();
        Command(popup, QueueCmd::Sort, QStringLiteral("&Sort ..."));
        // The five sort orders of the queue view.
        QMenu* order = popup->addMenu(QStringLiteral("Sort &view by"));
        // The five sort commands are plain entries and not checkable, so the submenu by itself
        // does not show which order is in use.
        Prompt(Command(order, QueueCmd::SortByImage, QStringLiteral("&Image")), QStringLiteral("Sort queue by image\nSort by image"));
        Prompt(Command(order, QueueCmd::SortByFolder, QStringLiteral("&Folder")), QStringLiteral("Sort queue by folder\nSort by folder"));
        Prompt(Command(order, QueueCmd::SortByLayout, QStringLiteral("&Layout")), QStringLiteral("Sort queue by layout\nSort by layout"));
        Prompt(Command(order, QueueCmd::SortByTime, QStringLiteral("Entry &time")),
               QStringLiteral("Sort queue by entry time\nSort by time"));
        Prompt(Command(order, QueueCmd::SortByPrinterStatus, QStringLiteral("&Printer status")),
               QStringLiteral("Sort queue by printer status\nSort by printer status"));
        Command(popup, QueueCmd::ViewPreview, QStringLiteral("View preview template &versions"))->setCheckable(true);
        Prompt(Command(popup, QueueCmd::FollowObject, QStringLiteral("Find pack &image")),
               QStringLiteral("Find the appropriate image as packs are selected\nFind Pack Image"))
            ->setCheckable(true);
        Prompt(Command(popup, ID_QUEUE_STATISTICS, QStringLiteral("S&tatistics")),
               QStringLiteral("View queue statistics\nQueue Statistics"));
    }
    if (menu == 682) {
        // The commands of this popup have bare numbers, 34301 to 34305, instead of named
        // constants. They are what CommandId returns for these entries, so the code that receives
        // the commands has to test for the same numbers, and a search for a name will not lead
        // here.
        Prompt(Command(popup, 34301, QStringLiteral("&New ...")), QStringLiteral("Create a new item sheet\nNew Item Sheet"));
        Prompt(Command(popup, 34302, QStringLiteral("&Remove\tDel")),
               QStringLiteral("Remove the selected item sheet(s)\nRemove Item Seet(s)"));
        Prompt(Command(popup, 34303, QStringLiteral("&Subjects to include ...")),
               QStringLiteral("Select subjects to include for selected item sheet(s)\nSubjects to Include"));
        Prompt(Command(popup, 34304, QStringLiteral("&Template/arrangement ...")),
               QStringLiteral("Select template and arrangement for selected item sheet(s)\nTemplates/Arrangement"));
        Prompt(Command(popup, 34305, QStringLiteral("S&ettings ...")),
               QStringLiteral("Set settings for selected item sheet(s)\nSettings"));
    }
    if (menu == 537) {
        QAction* subject = Command(popup, MatchCmd::MatchSubject, QStringLiteral("Match with &subject\tCtrl+Enter"));
        // Enter of the main keyboard is Return to Qt; the keypad's is Enter.
        subject->setShortcuts({subject->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return)});
        Command(popup, MatchCmd::MatchFolder, QStringLiteral("Match with &folder\tCtrl+F"));
        Command(popup, MatchCmd::MatchFamily, QStringLiteral("Match with famil&y\tCtrl+G"));
        Command(popup, MatchCmd::MatchMiscellaneous, QStringLiteral("Match with &miscellaneous\tCtrl+M"));
        Command(popup, MatchCmd::ChangeMiscellaneous, QStringLiteral("&Change miscellaneous text\tShift+Ctrl+M"));
        popup->addSeparator();
        // The match frame puts LockMatch and RemoveMatched on its tool bar under the same ids.
        // Entry and button are therefore one command to whatever handles it, and a new id has to
        // be changed in both places.
        Prompt(Command(popup, MatchCmd::LockMatch, QStringLiteral("&Lock/unlock match\tCtrl+L")),
               QStringLiteral("Toggle lock/unlock match\nMatch Lock"));
        Command(popup, MatchCmd::RemoveMatched, QStringLiteral("&Remove matched object\tCtrl+R"));
        Command(popup, MatchCmd::RemoveAllMatched, QStringLiteral("Remove all matched objects"));
        Prompt(Command(popup, MatchCmd::RemoveBlanks, QStringLiteral("Remove &all blank image/objects\tCtrl+B")),
               QStringLiteral("Remove blank image/object pairs\nRemove Blanks"));
        Command(popup, MatchCmd::MarkPrimary, QStringLiteral("Mark primary &image\tCtrl+I"));
        Command(popup, MatchCmd::IdentifyFromCollection, QStringLiteral("Identify from job collection\tCtrl+Alt+I"));
        popup->addSeparator();
        Command(popup, MatchCmd::LockTable, QStringLiteral("Lock/unlock entire &table"));
    }
    if (menu == 720) {
        Command(popup, PosesCmd::Undo, QStringLiteral("&Undo\tCtrl+Z"));
        popup->addSeparator();
        Prompt(Command(popup, PosesCmd::EditImage, QStringLiteral("Edit &image ...\tCtrl+E")),
               QStringLiteral("Edit image with editing program\nEdit image"));
        Command(popup, PosesCmd::EditBoth, QStringLiteral("Edit &both images ...\tCtrl+Alt+E"));
        // The Details mode has a retouching command with the same text and key, but only this one
        // is made checkable and can show the state.
        Command(popup, PosesCmd::Retouching, QStringLiteral("Mark/unmark &retouching\tCtrl+R"))->setCheckable(true);
        popup->addSeparator();
        // The reach grows from entry to entry: Ctrl+D works on the image, Shift+Ctrl+D on all
        // images, and the removal for whole folders has no key, so no shortcut can set it off.
        Command(popup, PosesCmd::RemoveImagePoses, QStringLiteral("Remove &pose(s) from image\tCtrl+D"));
        Command(popup, PosesCmd::RemoveObjectPoses, QStringLiteral("Remove poses from all images\tShift+Ctrl+D"));
        Command(popup, PosesCmd::RemoveFolderPoses, QStringLiteral("Remove all poses in selected folder(s)"));
        Command(popup, PosesCmd::AutoAssign, QStringLiteral("&Auto assign poses\tShift+Ctrl+A"));
        popup->addSeparator();
        Prompt(Command(popup, PosesCmd::GetNext, QStringLiteral("&Get next")),
               QStringLiteral("Get the next subject that needs work\nGet next"));
        Command(popup, PosesCmd::PreviousSubject, QStringLiteral("&Previous subject\tShift+Ctrl+PgUp"));
        Command(popup, PosesCmd::NextSubject, QStringLiteral("Next &subject\tShift+Ctrl+PgDown"));
        popup->addSeparator();
        // The image list's keys need actions to live on: the Delete key, Select all and the
        // switch to the image list.
        Prompt(Command(popup, PosesCmd::Remove, QStringLiteral("&Remove selected images")), QStringLiteral("Remove selected images"));
        // Delete and Remove selected images are two commands with ids of their own, and only this
        // one has the Del key. Giving Del to both would make it ambiguous, and neither would run.
        Prompt(Command(popup, PosesCmd::EditDelete, QStringLiteral("&Delete\tDel")), QStringLiteral("Delete the selected items"));
        Prompt(Command(popup, PosesCmd::SelectAll, QStringLiteral("Select &all\tCtrl+A")), QStringLiteral("Select all items\nSelect All"));
        Prompt(Command(popup, PosesCmd::TurnOff, QStringLiteral("Turn images o&ff")), QStringLiteral("Turn selected images off"));
        Prompt(Command(popup, PosesCmd::TurnOn, QStringLiteral("Turn images &on")), QStringLiteral("Turn selected images on"));
        Prompt(Command(popup, PosesCmd::ActivateImageWindow, QStringLiteral("Image &window")),
               QStringLiteral("Activate image window"));
        popup->addSeparator();
        Command(popup, PosesCmd::PoseSets, QStringLiteral("Pose &sets ..."));
    }
    if (menu == 511) {
        // setStatusTip returns nothing, so it can only end the chain. An entry here that also
        // needs a tool tip or a check mark has to go through Prompt, which returns the action.
        Command(popup, ImagesCmd::ImportFromDisk, QStringLiteral("&Import from disk ...\tF3"))
            ->setStatusTip(QStringLiteral("Import images from disk"));
        Command(popup, ImagesCmd::ImportFromHot, QStringLiteral("Import from hot source ..."))
            ->setStatusTip(QStringLiteral("Import images from the clipboard as they arrive"));
        Command(popup, ImagesCmd::ImportOptionsPanel, QStringLiteral("Import options panel ..."))
            ->setStatusTip(QStringLiteral("Show or hide the images import options panel"));
        Command(popup, ID_IMAGES_EXPORT, QStringLiteral("E&xport ..."))->setStatusTip(QStringLiteral("Export images to disk"));
        Command(popup, ID_IMAGES_EXPORT_FOLDER, QStringLiteral("Export &folder/legacy ..."));
        Command(popup, ID_IMAGES_CHECK, QStringLiteral("&Check ..."))
            ->setStatusTip(QStringLiteral("Check if any images are bad or missing"));
        Command(popup, ID_IMAGES_PURGE, QStringLiteral("&Purge ..."))
            ->setStatusTip(QStringLiteral("Purge (remove) images based on certain criteria"));
        // The rest of the popup comes from a second function that writes into the same popup, so
        // its entries follow Purge. A command added after this call would land at the very end,
        // behind the image tools.
        AddImagesModeCommands(popup);
    }
}

// The image commands, tools and create-for-unmatched commands of the Images menu.
void AddImagesModeCommands(QMenu* images)
{
    // The function expects a popup that already has entries. On an empty one this separator would
    // stand at the top, with nothing above it to divide.
    images->addSeparator();
    Command(images, ImagesCmd::EditImage, QStringLiteral("&Edit image ...\tCtrl+E"));
    Command(images, ImagesCmd::EditBoth, QStringLiteral("Edit &both images ...\tCtrl+Alt+E"));
    Command(images, ImagesCmd::Duplicate, QStringLiteral("&Duplicate\tCtrl+D"));
    Command(images, ImagesCmd::ShowFileNames, QStringLiteral("Show &filenames\tCtrl+Alt+F"));
    Prompt(Command(images, ImagesCmd::ShowTagged, QStringLiteral("Show tagged")), QStringLiteral("Show or hide image tagged"));
    QMenu* rotate = images->addMenu(QStringLiteral("&Rotate"));
    Command(rotate, ImagesCmd::RotateLeft, QStringLiteral("90\u00B0 &left (CCW)\tShift+Ctrl+L"));
    Command(rotate, ImagesCmd::RotateRight, QStringLiteral("90\u00B0 &right (CW)\tShift+Ctrl+R"));
    Command(rotate, ImagesCmd::Rotate180, QStringLiteral("&180\u00B0\tShift+Ctrl+U"));
    // Turning by a small step uses Shift+Ctrl with the arrows. The Chroma key menu pans with Alt
    // and the same arrows, so the modifiers are what keeps the two apart.
    Command(rotate, ImagesCmd::RotateSlightlyLeft, QStringLiteral("Slightly left (CCW)\tShift+Ctrl+Left"));
    Command(rotate, ImagesCmd::RotateSlightlyRight, QStringLiteral("Slightly right (CW)\tShift+Ctrl+Right"));
    QMenu* mask = images->addMenu(QStringLiteral("&Mask"));
    // Mask and Background follow one pattern: Shift+Ctrl for on, Shift+Alt for off, Ctrl for set
    // and Ctrl+Alt for the field, with M for the mask and K for the background. A key changed in
    // one group breaks the match with the other.
    Command(mask, ImagesCmd::MaskOn, QStringLiteral("&On\tShift+Ctrl+M"));
    Command(mask, ImagesCmd::MaskOff, QStringLiteral("O&ff\tShift+Alt+M"));
    Command(mask, ImagesCmd::MaskSet, QStringLiteral("&Set ...\tCtrl+M"));
    Command(mask, ImagesCmd::MaskFromField, QStringLiteral("S&et from field ...\tCtrl+Alt+M"));
    Command(mask, ImagesCmd::MaskEdit, QStringLiteral("&Make mask ..."));
    Command(mask, ImagesCmd::MaskByColour, QStringLiteral("By &colour ..."));
    QMenu* background = images->addMenu(QStringLiteral("&Background"));
    Command(background, ImagesCmd::BackgroundOn, QStringLiteral("&On\tShift+Ctrl+K"));
    Command(background, ImagesCmd::BackgroundOff, QStringLiteral("O&ff\tShift+Alt+K"));
    Command(background, ImagesCmd::BackgroundSet, QStringLiteral("&Set ...\tCtrl+K"));
    Command(background, ImagesCmd::BackgroundFromField, QStringLiteral("S&et from field ...\tCtrl+Alt+K"));
    Prompt(Command(images, ImagesCmd::DetectFaces, QStringLiteral("Detect faces\tCtrl+F5")),
           QStringLiteral("Detect faces in selected images\nDetect faces"));
    // A Linux desktop takes Ctrl+Alt+F-keys for its consoles: a second key that always arrives.
    AlsoOnKey(Command(images, ImagesCmd::ShowFaceLines, QStringLiteral("Show face lines\tCtrl+Alt+F5")),
              QStringLiteral("Shift+Ctrl+F5"))
        ->setStatusTip(QStringLiteral("Show or hide the face lines (Ctrl+Alt+F5 or Shift+Ctrl+F5)"));
    Prompt(Command(images, ImagesCmd::DiscardFaces, QStringLiteral("Discard detected faces")),
           QStringLiteral("Discard all face details for selected images\nDiscard faces"));
    Command(images, ImagesCmd::IdentifyFromCollection, QStringLiteral("Identify from job collection\tCtrl+Alt+I"));
    // The correction bar's values; Ctrl+C, Ctrl+Y and Ctrl+U stay Copy, Redo and Digital upload,
    // and the bar's own C, Y and U keys reach those values.
    QMenu* correct = images->addMenu(QStringLiteral("Co&rrections"));
    // The ids do not follow the order of the menu: 32817 stands between 32802 and 32803, and 32807
    // comes before 32806. An id must not be worked out from an entry's position, and entries can
    // be moved without renumbering.
    Command(correct, 32800, QStringLiteral("&Size\tCtrl+W"));
    // Ctrl+X is open for the offset because this mode's Edit popup has no Cut command. Adding Cut
    // with its usual key would make Ctrl+X ambiguous and stop both.
    Command(correct, 32801, QStringLiteral("&X Offset\tCtrl+X"));
    Command(correct, 32802, QStringLiteral("&Y Offset"));
    Command(correct, 32817, QStringLiteral("R&otation\tCtrl+Q"));
    Command(correct, 32803, QStringLiteral("&Intensity\tCtrl+I"));
    Command(correct, 32804, QStringLiteral("&Contrast"));
    Command(correct, 32816, QStringLiteral("Sat&uration"));
    Command(correct, 32805, QStringLiteral("&Red/Cyan\tCtrl+R"));
    Command(correct, 32807, QStringLiteral("&Green/Magenta\tCtrl+G"));
    Command(correct, 32806, QStringLiteral("&Blue/Yellow\tCtrl+B"));
    QMenu* create = images->addMenu(QStringLiteral("Create for unmatched"));
    Command(create, ImagesCmd::CreateSubjects, QStringLiteral("&Subjects ..."));
    Command(create, ImagesCmd::CreateFamilies, QStringLiteral("F&amilies ..."));
    Command(create, ImagesCmd::CreateFolders, QStringLiteral("F&olders ..."));
    images->addSeparator();
    Prompt(Command(images, ImagesCmd::AddBlank, QStringLiteral("Add blank image")), QStringLiteral("Add a blank image at the end"));
    Prompt(Command(images, ImagesCmd::InsertBlanks, QStringLiteral("Insert blank images")),
           QStringLiteral("Insert blank image(s) at selected positions"));
    Prompt(Command(images, ImagesCmd::TurnOff, QStringLiteral("Turn off")), QStringLiteral("Turn selected images off"));
    Prompt(Command(images, ImagesCmd::TurnOn, QStringLiteral("Turn on")), QStringLiteral("Turn selected images on"));
    Prompt(Command(images, ImagesCmd::Tag, QStringLiteral("Tag")), QStringLiteral("Tag selected images"));
    Prompt(Command(images, ImagesCmd::Untag, QStringLiteral("Untag")), QStringLiteral("Untag selected images"));
    Prompt(Command(images, ImagesCmd::ActivateImageWindow, QStringLiteral("Activate image window")),
           QStringLiteral("Activate image window"));
    // Six commands of this popup share F3: alone, with Ctrl, Shift+Ctrl, Shift+Alt, Shift+Ctrl+Alt
    // and Alt. Three modifiers allow eight combinations, so only Shift+F3 and Ctrl+Alt+F3 are
    // left, and a Linux desktop takes the second for its consoles.
    Prompt(Command(images, ImagesCmd::RefreshImages, QStringLiteral("&Refresh\tCtrl+F3")),
           QStringLiteral("Refresh (re-read) images from disk\nRefresh"));
    Prompt(Command(images, ImagesCmd::RenamedRefresh, QStringLiteral("Re&named refresh\tShift+Ctrl+F3")),
           QStringLiteral("Refresh (re-read) renamed/updated images from disk\nRenamed refresh"));
    QMenu* knockout = images->addMenu(QStringLiteral("Knockout/Alpha"));
    Command(knockout, ImagesCmd::Knockout, QStringLiteral("&Knockout\tShift+Alt+F3"));
    Command(knockout, ImagesCmd::KnockoutSetDefault, QStringLiteral("Knockout and set as &default\tShift+Ctrl+Alt+F3"));
    Command(knockout, ImagesCmd::RetrievePendingKnockouts, QStringLiteral("Retrieve pending knockouts\tAlt+F3"));
    Command(knockout, ImagesCmd::SetAlphaDefault, QStringLiteral("Set &alpha as default\tShift+Alt+A"));
    Command(knockout, ImagesCmd::SetOriginalDefault, QStringLiteral("Set &original as default\tShift+Alt+O"));
    images->addSeparator();
    // Seven entries choose a tool, the choice of no tool included. None of them is checkable, so
    // the menu by itself does not show which tool is active.
    Prompt(Command(images, ImagesCmd::ToolNone, QStringLiteral("No image tool")), QStringLiteral("Select no image tool\nNo Image Tool"));
    Command(images, ImagesCmd::ToolCrop, QStringLiteral("Select crop && &scale image tool"));
    Prompt(Command(images, ImagesCmd::ToolClone, QStringLiteral("Select clone tool")), QStringLiteral("Select the clone image tool"));
    Command(images, ImagesCmd::ToolChromaKey, QStringLiteral("Select c&hroma key tool"));
    Command(images, ImagesCmd::ToolHeight, QStringLiteral("Select image hei&ght tool"));
    Command(images, ImagesCmd::ToolFaces, QStringLiteral("Select f&aces tool"));
    Command(images, ImagesCmd::ToolAlpha, QStringLiteral("Select knockout/alpha tool"));
}

// The Find menu of the image find bar and the Find & Match bar.
void AddFindMenu(QMenu* find)
{
    // Menus 511 and 537 both call this function, so the Images mode gets MatchCmd ids for its
    // finds and has to accept them beside its own ImagesCmd ones. Each call makes new actions; a
    // state set in one mode's menu does not show in the other's.
    Command(find, MatchCmd::FindSubject, QStringLiteral("&Subject\tCtrl+Shift+S"));
    Command(find, MatchCmd::FindFolder, QStringLiteral("&Folder\tCtrl+Shift+F"));
    Command(find, MatchCmd::FindFamily, QStringLiteral("F&amily\tCtrl+Shift+G"));
    find->addSeparator();
    // The Orders block and the Find popup of menu 541 set the same two bracket keys for their own
    // next and previous commands. The three places are not linked, so a new key has to be set in
    // each of them to keep the stepping alike.
    Command(find, MatchCmd::FindNext, QStringLiteral("&Next\tCtrl+]"));
    Command(find, MatchCmd::FindPrevious, QStringLiteral("&Previous\tCtrl+["));
}

// The View menu of the Find and Match mode.
void AddMatchViewMenu(QMenu* view)
{
    // The Lookup submenu of File uses Alt+Shift too, with S, G, F and I, and both menus belong to
    // the Match mode. A new entry here needs a letter other than those four and N, T and C.
    Command(view, MatchCmd::ViewImageNumbers, QStringLiteral("Image &numbers\tAlt+Shift+N"));
    Command(view, MatchCmd::ViewImageTags, QStringLiteral("Image filename &tags\tAlt+Shift+T"));
    Command(view, MatchCmd::ViewCameraCards, QStringLiteral("&Camera cards\tAlt+Shift+C"));
}

// The Edit menu of the Images mode.
void AddImagesEditMenu(QMenu* edit)
{
    // Only the chroma key's changes are kept to be undone here: the prompts say so.
    Prompt(Command(edit, ImagesCmd::EditUndo, QStringLiteral("&Undo\tCtrl+Z")),
           QStringLiteral("Undo the last chroma key change\nUndo chroma key change"));
    Prompt(Command(edit, ImagesCmd::EditRedo, QStringLiteral("&Redo\tCtrl+Y")),
           QStringLiteral("Redo the chroma key change undone last\nRedo chroma key change"));
    edit->addSeparator();
    // No Cut stands beside Copy and Paste in this popup. Ctrl+C, Ctrl+V and Ctrl+A are taken here
    // for the whole Images mode, so the entries of the Corrections submenu cannot use them.
    Command(edit, ImagesCmd::EditCopy, QStringLiteral("&Copy\tCtrl+C"));
    Command(edit, ImagesCmd::EditPaste, QStringLiteral("&Paste\tCtrl+V"));
    Command(edit, ImagesCmd::EditSelectAll, QStringLiteral("Select &all\tCtrl+A"));
    edit->addSeparator();
    // Del removes the selection only while the grid has the focus; text fields keep their Del.
    Command(edit, ImagesCmd::Remove, QStringLiteral("&Delete\tDel"));
    // Deleting the subject as well needs Alt held down with Del. The two sequences are distinct,
    // so plain Del does not reach this command.
    Command(edit, ImagesCmd::DeleteWithSubject, QStringLiteral("Delete along with subject\tAlt+Del"));
    edit->addSeparator();
    Prompt(Command(edit, ImagesCmd::HeightSettings, QStringLiteral("&Height settings ...")),
           QStringLiteral("Edit height settings\nHeight Settings"));
    // Matching to registrations has only its key; the key needs an action to live on.
    Command(edit, ImagesCmd::MatchRegistrations, QStringLiteral("Match to &registrations\tCtrl+Alt+R"));
}

// Fills the Chroma key popup, which is loaded under a number of its own and not as a part of the
// Images menu. Where both menus are in use together, the keys given here must differ from those of
// AddImagesModeCommands and AddImagesEditMenu, although the two are built apart.
void AddChromaKeyCommands(QMenu* chroma)
{
    Command(chroma, ImagesCmd::ViewUnkeyed, QStringLiteral("View &unkeyed image\tCtrl+Alt+1"));
    Command(chroma, ImagesCmd::ViewMatte, QStringLiteral("View &matte\tCtrl+Alt+2"));
    Command(chroma, ImagesCmd::ViewKeyed, QStringLiteral("View &keyed image\tCtrl+Alt+3"));
    Command(chroma, ImagesCmd::ViewOnBackground, QStringLiteral("&View image on background\tCtrl+Alt+4"));
    chroma->addSeparator();
    // Of the operations in this section only the first four have keys, Ctrl+Alt with A, S, B and
    // C. The nine after them have no tab in their text, so Command gives them no shortcut.
    Command(chroma, ImagesCmd::OpAutoCompute, QStringLiteral("&Auto compute\tCtrl+Alt+A"));
    Command(chroma, ImagesCmd::OpSelectBackground, QStringLiteral("&Select background color\tCtrl+Alt+S"));
    Command(chroma, ImagesCmd::OpCleanBackground, QStringLiteral("Clean &background\tCtrl+Alt+B"));
    Command(chroma, ImagesCmd::OpCleanForeground, QStringLiteral("&Clean foreground\tCtrl+Alt+C"));
    Command(chroma, ImagesCmd::OpSpillSponge, QStringLiteral("Spill sponge"));
    Command(chroma, ImagesCmd::OpMatteSponge, QStringLiteral("Matte sponge"));
    Command(chroma, ImagesCmd::OpFineTune, QStringLiteral("Fine &tune"));
    Command(chroma, ImagesCmd::OpSpillPlus, QStringLiteral("Spill plus"));
    Command(chroma, ImagesCmd::OpSpillMinus, QStringLiteral("Spill minus"));
    Command(chroma, ImagesCmd::OpMattePlus, QStringLiteral("Matte plus"));
    Command(chroma, ImagesCmd::OpMatteMinus, QStringLiteral("Matte minus"));
    Command(chroma, ImagesCmd::OpDetailPlus, QStringLiteral("Detail plus"));
    Command(chroma, ImagesCmd::OpDetailMinus, QStringLiteral("Detail minus"));
    QMenu* spill = chroma->addMenu(QStringLiteral("Spill replacement"));
    Command(spill, ImagesCmd::SpillSolidColor, QStringLiteral("&Solid color"));
    Command(spill, ImagesCmd::OpPickSolidColor, QStringLiteral("&Pick solid color ..."));
    Command(spill, ImagesCmd::SpillLastSolidColor, QStringLiteral("&Last solid color"));
    Command(spill, ImagesCmd::SpillComplement, QStringLiteral("&Complement"));
    Command(spill, ImagesCmd::SpillDefocus, QStringLiteral("&Defocus"));
    // The keyer panel's algorithm buttons have no entries of their own: these carry them.
    QMenu* algorithm = chroma->addMenu(QStringLiteral("Algorithm"));
    Command(algorithm, ImagesCmd::AlgorithmPrimatte, QStringLiteral("Use Primatte algorithm"));
    Command(algorithm, ImagesCmd::AlgorithmRTPlus, QStringLiteral("Use Primatte RT+ algorithm"));
    QMenu* sample = chroma->addMenu(QStringLiteral("Sample mode"));
    // The keys of the numeric keypad.
    Command(sample, ImagesCmd::SampleClick, QStringLiteral("&Click\tCtrl+Alt+Num+-"));
    // "Num" is Qt's name for the keypad modifier, and what follows it is the key. In
    // "Ctrl+Alt+Num+*" that is the star; in "Ctrl+Alt+Num++" the first plus is the divider and the
    // last one the key itself. The same flags are written as Qt::KeypadModifier for the payment
    // keys.
    Command(sample, ImagesCmd::SampleMarquee, QStringLiteral("&Marquee\tCtrl+Alt+Num+*"));
    Command(sample, ImagesCmd::SampleContinuous, QStringLiteral("C&ontinuous\tCtrl+Alt+Num++"));
    chroma->addSeparator();
    Command(chroma, ImagesCmd::ZoomIn, QStringLiteral("Zoom &in\tAlt+PgDown"));
    Command(chroma, ImagesCmd::ZoomOut, QStringLiteral("Zoom &out\tAlt+PgUp"));
    Command(chroma, ImagesCmd::ZoomReset, QStringLiteral("&Zoom reset\tAlt+Home"));
    // The pan keys have no entries of their own: a submenu carries them so the keys work.
    QMenu* pan = chroma->addMenu(QStringLiteral("Pan"));
    // With Alt held the arrows pan; the bare arrow keys stay free for the widget that has the
    // focus.
    Command(pan, ImagesCmd::PanLeft, QStringLiteral("Left\tAlt+Left"));
    Command(pan, ImagesCmd::PanRight, QStringLiteral("Right\tAlt+Right"));
    Command(pan, ImagesCmd::PanUp, QStringLiteral("Up\tAlt+Up"));
    Command(pan, ImagesCmd::PanDown, QStringLiteral("Down\tAlt+Down"));
}

} // namespace

// Returns a new container without a parent, so the caller has to delete it or, as
// AppendMenuFromResource does, take a popup out and delete the rest. Null means that no menu has
// this number, and callers must test for it. Each call builds fresh actions, so a check mark or a
// disabled state set on an earlier result is not carried over.
QMenu* LoadMenuResource(UINT id)
{
    auto* container = new QMenu;
    switch (id) {
    case IDR_MODE_MENU: {
        QMenu* mode = Popup(container, QStringLiteral("&Mode"));
        Command(mode, ID_MODE_DETAILS, QStringLiteral("&Details\tF4"));
        Command(mode, ID_MODE_ORDERS, QStringLiteral("&Orders\tShift+F4"));
        Command(mode, ID_MODE_IMAGES, QStringLiteral("&Images\tF5"));
        Command(mode, ID_MODE_POSES, QStringLiteral("&Poses\tF6"));
        Command(mode, ID_MODE_MATCH, QStringLiteral("&Match\tShift+F5"));
        Command(mode, ID_MODE_POINTNCLICK, QStringLiteral("Point 'n &Click\tF7"));
        Command(mode, ID_MODE_SHEETS, QStringLiteral("Item &sheets\tShift+F7"));
        Command(mode, ID_MODE_DESIGNER, QStringLiteral("&Template designer\tF10"));
        Command(mode, ID_MODE_QUEUE, QStringLiteral("&Queue\tF8"));
        // Done in one pass after the entries are in place, so a mode added above the loop becomes
        // checkable as well. An entry added after it would not.
        for (QAction* a : mode->actions())
            a->setCheckable(true);
        return container;
    }
    case IDR_HELP_MENU: {
        QMenu* help = Popup(container, QStringLiteral("&Help"));
        Command(help, ID_HELP_QUICK_START, QStringLiteral("&Quick start ..."));
        Command(help, ID_HELP_MANUAL, QStringLiteral("User &manual ..."));
        Command(help, ID_TEMPLATE_REPORT, QStringLiteral("&Template report ..."));
        help->addSeparator();
        Command(help, ID_APP_ABOUT, QStringLiteral("&About Talbrix ..."));
        return container;
    }
    case IDR_CHROMA_KEY_MENU:
        AddChromaKeyCommands(Popup(container, QStringLiteral("Chroma &key")));
        return container;
    // The numbers of the modes are not cases of this switch. The default leaves it without an
    // answer, and a number counts as unknown only after the tests below have failed too.
    default:
        break;
    }
    // This test has to stand before the table search. The table also has a row for 512, which
    // would give the designer the shared File menu and a Template popup that AddModeCommands has
    // no block to fill.
    if (id == 512) {
        AddDesignerMenus(container);
        return container;
    }
    for (const ModeMenu& m : kModeMenus) {
        if (m.id == id) {
            // File must be the first popup put into the container, because AdjustFileMenu takes
            // the first entry for the File menu without looking at its title.
            AddFileMenu(container);
            AddModeCommands(m.id, Popup(container, QString::fromUtf8(m.title)));
            // Popups that only one mode has are added between the mode's own popup and Set-up. For
            // 510 the container ends up with nine: File, Edit, Subjects, Families, Folders,
            // Orders, Collection, Reports and Setup.
            if (m.id == 510) {
                // The double entry mode has no place of its own among the mode's resources.
                QMenu* subjects = Popup(container, QStringLiteral("&Subjects"));
                Prompt(Command(subjects, ID_DETAILS_DOUBLE_ENTRY, QStringLiteral("&Double entry mode")),
                       QStringLiteral("Double entry mode to re-enter and verify details\nDouble Entry"))
                    ->setCheckable(true);
                Prompt(Command(subjects, ID_DETAILS_SUBJECTS_IMPORT, QStringLiteral("&Import text file ...\tCtrl+I")),
                       QStringLiteral("Import subjects from a text file\nImport Subjects"));
                Prompt(Command(subjects, ID_DETAILS_SUBJECTS_EXPORT, QStringLiteral("&Export text file ...")),
                       QStringLiteral("Export subjects to a text file\nExport Subjects"));
                Prompt(Command(subjects, ID_DETAILS_SUBJECTS_FOR_UNMATCHED, QStringLiteral("Create for &unmatched images ...")),
                       QStringLiteral("Create subjects for images that are not matched"));
                Prompt(Command(subjects, ID_DETAILS_SUBJECTS_POPULATE, QStringLiteral("&Populate field ...")),
                       QStringLiteral("Populate a field with a unique number/text for all subjects\nPopulate Field"));
                Prompt(Command(subjects, ID_DETAILS_SUBJECTS_CHANGE_CASE, QStringLiteral("Change field &case ...")),
                       QStringLiteral("Change case of a field for all subjects\nChange case"));
                QMenu* families = Popup(container, QStringLiteral("F&amilies"));
                Prompt(Command(families, ID_DETAILS_SET_RESPONSIBLE, QStringLiteral("Set &responsible for family\tCtrl+M")),
                       QStringLiteral("Set the subject as 'responsible' for this family"));
                Command(families, ID_DETAILS_FAMILIES_EXPORT, QStringLiteral("&Export text file ..."));
                Command(families, ID_DETAILS_FAMILIES_FOR_UNMATCHED, QStringLiteral("Create for &unmatched images ..."));
                Command(families, ID_DETAILS_FAMILIES_ASSOCIATE_FACES, QStringLiteral("Associate with subject faces"));
                Command(families, ID_DETAILS_FAMILIES_POPULATE, QStringLiteral("&Populate field ..."));
                Command(families, ID_DETAILS_FAMILIES_CHANGE_CASE, QStringLiteral("Change field &case ..."));
                QMenu* folders = Popup(container, QStringLiteral("F&olders"));
                // The five folder commands have the same texts as the last five of Families and
                // differ by id. The text cannot tell a handler whether families or folders are
                // meant; only the id does.
                Command(folders, ID_DETAILS_FOLDERS_EXPORT, QStringLiteral("&Export text file ..."));
                Command(folders, ID_DETAILS_FOLDERS_FOR_UNMATCHED, QStringLiteral("Create for &unmatched images ..."));
                Command(folders, ID_DETAILS_FOLDERS_ASSOCIATE_FACES, QStringLiteral("Associate with subject faces"));
                Command(folders, ID_DETAILS_FOLDERS_POPULATE, QStringLiteral("&Populate field ..."));
                Command(folders, ID_DETAILS_FOLDERS_CHANGE_CASE, QStringLiteral("Change field &case ..."));
                // The popup is made first and handed over empty, as the helper only adds commands
                // and does not create a popup itself. The same holds for the reports, find and
                // view helpers called below.
                AddDetailsOrdersMenu(Popup(container, QStringLiteral("Or&ders")));
                // The collection: its historical jobs and the identification across them by faces.
                QMenu* collection = Popup(container, QStringLiteral("&Collection"));
                Prompt(Command(collection, ID_HISTORICAL_JOB_COLLECTION, QStringLiteral("&Historical ...")),
                       QStringLiteral("Edit historical job collection\nHistorical job collection"));
                Prompt(Command(collection, ID_IDENTIFY_BY_FACES, QStringLiteral("Legacy &identify faces ...")),
                       QStringLiteral("Identify same subjects/families using faces for legacy"));
                AddReportsMenu(Popup(container, QStringLiteral("&Reports")));
            }
            if (m.id == 720) {
                QMenu* view = Popup(container, QStringLiteral("&View"));
                Prompt(Command(view, PosesCmd::ViewTools, QStringLiteral("&Tools")), QStringLiteral("Show or hide the Tools bar\nToggle Tools"))
                    ->setCheckable(true);
                view->addSeparator();
                Command(view, PosesCmd::ImageNumbers, QStringLiteral("Image &numbers\tShift+Ctrl+N"))->setCheckable(true);
                Command(view, PosesCmd::ImageTags, QStringLiteral("Image filename &tags\tShift+Ctrl+T"))->setCheckable(true);
            }
            // This mode's own popup is Images, so Edit is an extra one here and comes third: File,
            // Images, Edit, Find, Setup.
            if (m.id == 511) {
                AddImagesEditMenu(Popup(container, QStringLiteral("&Edit")));
                AddFindMenu(Popup(container, QStringLiteral("Fi&nd")));
            }
            if (m.id == 538) {
                // The queue commands of the point-and-click mode: the document's, the picked
                // object's queue entries and the make view's copies reset.
                QMenu* queue = Popup(container, QStringLiteral("&Queue"));
                Prompt(Command(queue, ID_QUEUE_IMPORT, QStringLiteral("Import text &file ...")),
                       QStringLiteral("Form queue from imported text file\nImport Queue File"));
                Prompt(Command(queue, ID_QUEUE_BUILD_FROM_ORDER, QStringLiteral("Build from &order")),
                       QStringLiteral("Form queue from subject orders\nBuild From Order"));
                Command(queue, QueueCmd::Sort, QStringLiteral("&Sort ..."));
                Prompt(Command(queue, QueueCmd::NewComposite, QStringLiteral("New class &composite ...")),
                       QStringLiteral("Make a class composite of each ticked folder from a composite template\nNew class composite"));
                queue->addSeparator();
                Command(queue, QueueCmd::Hold, QStringLiteral("&Hold selected packs\tCtrl+H"));
                Command(queue, QueueCmd::Release, QStringLiteral("&Release selected packs\tShift+Ctrl+H"));
                Command(queue, QueueCmd::Reprint, QStringLiteral("Re&print selected packs\tShift+Ctrl+P"));
                queue->addSeparator();
                Command(queue, QueueCmd::AlsoPaperOrders, QStringLiteral("Also show &paper orders"))->setCheckable(true);
                Command(queue, QueueCmd::ViewPreview, QStringLiteral("View preview template &versions"))->setCheckable(true);
                Prompt(Command(queue, QueueCmd::ResetCopies, QStringLiteral("Auto reset &copies to one")),
                       QStringLiteral("Reset the number of copies to one on new selection\nReset Copies"))
                    ->setCheckable(true);
                Prompt(Command(queue, ID_QUEUE_STATISTICS, QStringLiteral("S&tatistics")),
                       QStringLiteral("View queue statistics\nQueue Statistics"));
            }
            if (m.id == 541) {
                // The tools bar's finds and the stepping through the pages they selected.
                QMenu* find = Popup(container, QStringLiteral("F&ind"));
                // AddFindMenu is not used here, because these finds have QueueCmd ids and a
                // different set: customers and orders with C and O, and no folders. S, G and the
                // two bracket keys agree with it.
                Command(find, QueueCmd::FindSubject, QStringLiteral("&Subject\tCtrl+Shift+S"));
                Command(find, QueueCmd::FindFamily, QStringLiteral("F&amily\tCtrl+Shift+G"));
                Command(find, QueueCmd::FindCustomer, QStringLiteral("&Customer\tCtrl+Shift+C"));
                Command(find, QueueCmd::FindOrder, QStringLiteral("&Order\tCtrl+Shift+O"));
                Command(find, QueueCmd::FindNext, QStringLiteral("&Next\tCtrl+]"));
                Command(find, QueueCmd::FindPrevious, QStringLiteral("&Previous\tCtrl+["));
            }
            if (m.id == 682) {
                // The preview's paging.
                QMenu* view = Popup(container, QStringLiteral("&View"));
                // Both keys stand without a modifier. The plain arrows then turn pages unless the
                // widget with the focus claims them when Qt offers the key, as a text field does.
                // The ids run against the menu order: 33402 is next and 33401 previous.
                Command(view, 33402, QStringLiteral("&Next page\tRight"));
                Command(view, 33401, QStringLiteral("&Previous page\tLeft"));
                view->addSeparator();
                Prompt(Command(view, 59392, QStringLiteral("&Toolbar")), QStringLiteral("Show or hide the toolbar\nToggle ToolBar"))
                    ->setCheckable(true);
            }
            if (m.id == 537) {
                AddFindMenu(Popup(container, QStringLiteral("F&ind")));
                AddMatchViewMenu(Popup(container, QStringLiteral("&View")));
            }
            AddSetupMenu(container);
            return container;
        }
    }
    // Reached only when no row has the number. No popup has been added by then and the container
    // has no owner, so it is freed here before null is returned.
    delete container;
    return nullptr;
}

// Gives back the id that Command stored, or 0 for a null pointer, a separator, an entry that opens
// a submenu and an action whose data is not a number. 0 thus stands for "no command", as it does
// in the designer's tables. The null test must come first, because the others use the pointer.
UINT CommandId(const QAction* action)
{
    if (!action || action->isSeparator() || action->menu())
        return 0;
    return action->data().toUInt();
}

// Searches depth first, in menu order, and returns the first action with the id. Null means that
// nothing matched or that the object is neither a menu nor a menu bar. The id must not be 0, which
// separators and submenu entries would match. In menu 510 a search for ID_PACKAGES passes through
// File, finds the entry in Edit and does not go on to the one in Setup.
QAction* FindMenuCommand(QObject* menuOrBar, UINT id)
{
    QList<QAction*> actions;
    if (auto* menu = qobject_cast<QMenu*>(menuOrBar))
        actions = menu->actions();
    else if (auto* bar = qobject_cast<QMenuBar*>(menuOrBar))
        actions = bar->actions();
    for (QAction* a : actions) {
        if (CommandId(a) == id)
            return a;
        if (a->menu()) {
            // Only a hit ends the search. When a submenu holds no such command, the loop goes on
            // with the entry after it.
            if (QAction* found = FindMenuCommand(a->menu(), id))
                return found;
        }
    }
    return nullptr;
}

namespace {

// Takes out every action with the id, in this menu and in its submenus at any depth, and tells
// whether there was one. A submenu stays in place even when it loses its last entry, so the caller
// has to run Tidy afterwards.
bool RemoveCommand(QMenu* menu, UINT id)
{
    bool removed = false;
    // actions() returns the list by value, so taking entries out of the menu inside the loop does
    // not disturb the pass over it.
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            // With |= the call is made even when removed is already true. Written as removed ||
            // RemoveCommand(...), the later submenus would be skipped after the first hit.
            removed |= RemoveCommand(a->menu(), id);
        } else if (CommandId(a) == id) {
            // removeAction takes the entry off the menu but does not free it, so the delete has to
            // follow. A pointer to this action obtained earlier, for example from FindMenuCommand,
            // is invalid from then on.
            menu->removeAction(a);
            delete a;
            removed = true;
        }
    }
    return removed;
}

// Removes empty submenus and the first of two neighbouring separators, in this menu only and not
// in its submenus. Take A, separator, empty popup, separator, B: at index 2 the popup goes and the
// index steps back to 1, where the two separators now touch; the first of them goes as well, and
// A, separator, B is left.
void Tidy(QMenu* menu)
{
    int i = 0;
    while (i < menu->actions().size()) {
        // Read anew on each pass, because the pass before may have taken an entry out and moved
        // the rest up. The index would not fit an older list.
        const QList<QAction*> actions = menu->actions();
        QAction* a = actions[i];
        // The bound is tested before the next entry is read, so nothing past the end is touched. A
        // separator in last place has no neighbour after it and stays.
        const bool pair = a->isSeparator() && i + 1 < actions.size() && actions[i + 1]->isSeparator();
        const bool emptyPopup = a->menu() && a->menu()->actions().isEmpty();
        if (pair || emptyPopup) {
            menu->removeAction(a);
            // The entry of a submenu belongs to its QMenu, so deleting the menu frees both, and
            // the action must not be deleted as well. A separator taken out above is still a child
            // of the menu and is freed together with it.
            if (emptyPopup)
                delete a->menu();
            // Removing an empty popup may bring two separators together behind us.
            i = qMax(0, i - 1);
            // Skips the step forward, so the entry before the gap is looked at again with its new
            // neighbour. The list is one shorter after each such pass, so the loop still comes to
            // an end.
            continue;
        }
        ++i;
    }
}

} // namespace

// Cuts the full File menu down to the commands of one job type. A container that is null, empty or
// does not begin with a popup is left alone. Removed actions are deleted, so changing to another
// job type takes a freshly loaded menu and not a second call on this one.
void AdjustFileMenu(QMenu* container, int jobTypes)
{
    if (!container || container->actions().isEmpty() || !container->actions().first()->menu())
        return;
    QMenu* file = container->actions().first()->menu();
    std::vector<UINT> remove;
    switch (jobTypes) {
    case 0:
        // Type 0 loses New and Open of the SQL job and the direct Merge. The SQL job submenu still
        // holds Job collection, and the Merge submenu keeps both its entries, so neither is
        // dropped.
        remove = {ID_FILE_NEW_SQL, ID_FILE_OPEN_SQL, ID_FILE_MERGE};
        break;
    case 1:
        // Both entries of the QWF file submenu are in this list, so it ends up empty and Tidy
        // deletes it. As the direct Merge is listed too, merging stays available through the
        // submenu.
        remove = {ID_FILE_NEW_QWF, ID_FILE_OPEN_QWF, ID_FILE_IMPORT_QWF, ID_FILE_MERGE};
        break;
    default:
        // Any value other than 0 and 1 comes here. Both entries of the Merge submenu go, and the
        // submenu with them, while the direct Merge stays. The QWF file submenu disappears as
        // well; SQL job remains with Job collection alone.
        remove = {ID_FILE_NEW_QWF, ID_FILE_OPEN_QWF, ID_FILE_IMPORT_QWF, ID_FILE_NEW_SQL,
                  ID_FILE_OPEN_SQL, ID_FILE_MERGE_QWF, ID_FILE_MERGE_SQL};
        break;
    }
    // Type 3 has already been through the default case, and the lookups come on top: seven ids
    // from there, these four and the two added next make thirteen. This must follow the switch,
    // since each case assigns the whole list and would wipe out anything added before.
    if (jobTypes == 3)
        remove.insert(remove.end(), {ID_LOOKUP_SUBJECT, ID_LOOKUP_FAMILY, ID_LOOKUP_FOLDER, ID_LOOKUP_IMAGE});
    // These two are removed for each job type. An id that the menu does not hold does no more than
    // make RemoveCommand return false, so a list may name more than is there.
    remove.insert(remove.end(), {ID_FILE_SEND_TO_LAB, ID_FILE_UPLOAD});
    bool removed = false;
    for (UINT id : remove)
        removed |= RemoveCommand(file, id);
    // Tidy waits until all the ids are done, because a submenu may become empty only with the last
    // of them; Lookup, for example, does so at its fourth. When nothing was removed, the menu is
    // left exactly as it was built.
    if (removed)
        Tidy(file);
}

// Moves the first popup of a loaded menu to the end of the bar. Further popups would be deleted
// with the container, so this suits numbers that give a single popup, such as the Mode, Help and
// Chroma key menus. An unknown number leaves the bar unchanged.
void AppendMenuFromResource(QMenuBar* bar, UINT id)
{
    QMenu* container = LoadMenuResource(id);
    if (!container)
        return;
    if (!container->actions().isEmpty() && container->actions().first()->menu()) {
        QMenu* popup = container->actions().first()->menu();
        container->removeAction(popup->menuAction());
        // The popup is still a child of the container and would be deleted with it below, so the
        // bar has to become its parent first. The flags are passed along because setParent without
        // them resets the window type, and a menu must remain a popup window.
        popup->setParent(bar, popup->windowFlags());
        bar->addMenu(popup);
    }
    delete container;
}

// Answers false also for a null menu and for an index outside it: with five entries only 0 to 4
// are looked at. A false result therefore does not prove that there is a command at that place.
bool IsMenuSeparator(QMenu* menu, int index)
{
    if (!menu || index < 0 || index >= menu->actions().size())
        return false;
    return menu->actions().at(index)->isSeparator();
}
