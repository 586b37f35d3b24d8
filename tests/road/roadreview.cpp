// The review driver of scripts/road-screenshot (not a test): the real program, started on a fresh
// profile that keeps job files, is walked along a new user's road from inside its process. Every
// command is reached through the menu bar and every dialog through its widgets, found by their
// object names, with QTest mouse and key events; the whole screen is saved after each step.
// Usage: roadreview <screenshot folder> <work folder>; the work folder holds pupils.csv, the
// pictures in card/ and takes the job and the printed files. The printer is the queue that
// ORVANTA_TEST_CUPS_PRINTER names, its jobs in ORVANTA_TEST_CUPS_OUTPUT.
#include "app/appuserinterface.h"
#include "app/commandids.h"
#include "app/corvelapp.h"
#include "app/firstrunprofile.h"
#include "app/mainframe.h"
#include "app/menuresources.h"
#include "app/ordersframe.h"
#include "app/queueframe.h"
#include "app/queuepackframe.h"
#include "document/thedocument.h"
#include "exchange/importfiledialog.h"
#include "exchange/importfileform.h"
#include "views/controls/iconbutton.h"
#include "model/backgrounds.h"
#include "views/images/imagecommandids.h"
#include "views/images/imageprimattedlg.h"
#include "views/images/imagesview.h"
#include "views/import/imagesfromdiskdlg.h"
#include "views/printing/printdlg.h"
#include "views/printing/printsetupdlg.h"
#include "views/match/objectpicklist.h"
#include "views/orders/orderstoolsdlg.h"
#include "views/packs/packobjectselectfolders.h"
#include "views/packs/packobjectselectview.h"
#include "views/queues/newcompositedlg.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queueviewfiltered.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>

namespace {

constexpr int kPupils = 4;
// What each pupil orders: the starter package A, an 8x10, two 5x7 and a sheet of wallets.
constexpr char kPackage[] = "A";
constexpr int kPackageLayouts = 3;
constexpr int kPackagePrints = 4;

// One step of the walk: an action that is done when it returns true (else it is tried again).
struct WalkStep {
    QString name;
    std::function<bool()> action;
    int timeoutMs = 0;
    qint64 started = 0;
};

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QStringList FilesIn(const QString& folder, const QStringList& patterns)
{
    QStringList files;
    QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// The pages of a PDF file as pdfinfo reads them.
int PdfPages(const QString& file)
{
    for (const QString& line : RunTool(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

// Where a click lands on the widget: a check box or radio button on its indicator (the widget may
// be wider than its text), anything else in its middle.
QPoint ClickPoint(QWidget* w)
{
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        return QPoint(std::min(8, w->width() / 2), w->height() / 2);
    return w->rect().center();
}

void ClickOn(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, ClickPoint(w)); }

class RoadWalk : public QObject {
public:
    RoadWalk(QString shots, QString work) : m_shots(std::move(shots)), m_work(std::move(work)) {}

    void Start()
    {
        Plan();
        QTimer::singleShot(500, this, [this] { Next(); });
    }
    int Failures() const { return m_failures; }

private:
    CMainFrame_Item* Frame() const { return theApp.GetMainFrame(); }

    template <class W>
    static W* Modal()
    {
        return qobject_cast<W*>(QApplication::activeModalWidget());
    }
    template <class W>
    static W* Child(QWidget* parent, const QString& name)
    {
        return parent ? parent->findChild<W*>(name) : nullptr;
    }
    static CImagesFromDiskDlg* DiskImport()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CImagesFromDiskDlg*>(w))
                if (dialog->isVisible())
                    return dialog;
        return nullptr;
    }
    // The window also when hidden: a finished run hides it.
    static CImagesFromDiskDlg* DiskImportShownOrNot()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CImagesFromDiskDlg*>(w))
                return dialog;
        return nullptr;
    }

    // The walk's building blocks.
    void Do(const QString& name, std::function<void()> action)
    {
        m_steps.push_back({name, [action] {
                               action();
                               return true;
                           }});
    }
    void Until(const QString& name, std::function<bool()> condition, int timeoutMs = 20000)
    {
        m_steps.push_back({name, std::move(condition), timeoutMs});
    }
    void Shot(const QString& name)
    {
        // The screen settles (repaints, a dialog's first layout) before it is taken.
        Until(QStringLiteral("settle"), [this] { return ++m_settle % 6 == 0; });
        Do(QStringLiteral("shot ") + name, [this, name] {
            QApplication::processEvents();
            const QString file = QStringLiteral("%1/road-%2-%3.png").arg(m_shots).arg(++m_shot, 2, 10, QLatin1Char('0')).arg(name);
            QGuiApplication::primaryScreen()->grabWindow(0).save(file);
            std::printf("%s\n", qPrintable(file));
            std::fflush(stdout);
        });
    }
    // A click as the mouse gives it, in the middle of the widget.
    void Click(const QString& name, std::function<QWidget*()> widget)
    {
        Until(name, [widget] {
            QWidget* w = widget();
            if (!w || !w->isVisible() || !w->isEnabled())
                return false;
            // A click that opens a modal window returns only when it closes: it is given after
            // this step, so that the walk goes on inside the window's loop.
            QPointer<QWidget> target(w);
            QTimer::singleShot(0, [target] {
                if (target)
                    ClickOn(target);
            });
            return true;
        });
    }
    void Type(const QString& name, std::function<QWidget*()> widget, const QString& text)
    {
        Until(name, [widget, text] {
            QWidget* w = widget();
            if (!w || !w->isVisible())
                return false;
            w->setFocus();
            QTest::keyClicks(w, text);
            return true;
        });
    }
    void Key(const QString& name, std::function<QWidget*()> widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Until(name, [widget, key, modifiers] {
            QPointer<QWidget> w(widget());
            if (!w || !w->isVisible())
                return false;
            QTimer::singleShot(0, [w, key, modifiers] {
                if (w)
                    QTest::keyClick(w, key, modifiers);
            });
            return true;
        });
    }

    // A command through the menu bar: its menu opened with a click on its title, each sub-menu
    // opened on its entry, the command clicked; the open menu is on the screenshot named.
    void Menu(UINT id, const QString& shot = QString())
    {
        const QString name = QStringLiteral("menu command %1").arg(id);
        auto chain = std::make_shared<QList<QMenu*>>();
        auto action = std::make_shared<QAction*>(nullptr);
        Until(name, [this, id, chain, action] {
            *action = FindMenuCommand(Frame()->menuBar(), id);
            if (!*action)
                return false;
            chain->clear();
            for (QObject* o = (*action)->parent(); qobject_cast<QMenu*>(o); o = o->parent())
                chain->prepend(static_cast<QMenu*>(o));
            return !chain->isEmpty();
        });
        Do(name + QStringLiteral(" opened"), [this, chain] {
            QMenuBar* bar = Frame()->menuBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(chain->first()->menuAction()).center());
        });
        for (int level = 1; level < 4; ++level)
            Until(name + QStringLiteral(" sub-menu"), [chain, level] {
                if (level >= chain->size())
                    return true;
                QMenu* parent = chain->at(level - 1);
                if (!parent->isVisible())
                    return false;
                QAction* entry = chain->at(level)->menuAction();
                parent->setActiveAction(entry);
                QTest::mouseClick(parent, Qt::LeftButton, Qt::NoModifier, parent->actionGeometry(entry).center());
                return true;
            });
        Until(name + QStringLiteral(" shown"), [chain] { return chain->last()->isVisible(); });
        if (!shot.isEmpty())
            Shot(shot);
        Until(name + QStringLiteral(" clicked"), [this, chain, action, name] {
            QMenu* menu = chain->last();
            if (!(*action)->isEnabled()) {
                Fail(name + QStringLiteral(": \"") + (*action)->text() + QStringLiteral("\" is disabled"));
                menu->close();
                return true;
            }
            QPointer<QMenu> owner(menu);
            QAction* entry = *action;
            menu->setActiveAction(entry);
            QTimer::singleShot(0, [owner, entry] {
                if (owner)
                    QTest::mouseClick(owner, Qt::LeftButton, Qt::NoModifier, owner->actionGeometry(entry).center());
            });
            return true;
        });
    }

    // A file or folder chosen in the program's file window: the name typed, then Enter.
    void ChooseFile(const QString& path, const QString& shot)
    {
        Until(QStringLiteral("file window"), [] { return Modal<QFileDialog>() != nullptr; });
        Type(QStringLiteral("file name"), [] { return Child<QLineEdit>(Modal<QFileDialog>(), QStringLiteral("fileNameEdit")); }, path);
        Shot(shot);
        Key(QStringLiteral("file chosen"), [] { return Child<QLineEdit>(Modal<QFileDialog>(), QStringLiteral("fileNameEdit")); },
            Qt::Key_Return);
        Until(QStringLiteral("file window closed"), [] { return Modal<QFileDialog>() == nullptr; });
    }
    void Mode(UINT id, const QString& shot)
    {
        Menu(id);
        Until(QStringLiteral("mode"), [this, id] { return Frame()->GetMode() == ModeOfCommand(id); });
        Shot(shot);
    }
    // A message box the step brings up is shown, then answered with its default button.
    void AnswerMessages(const QString& shot)
    {
        Until(QStringLiteral("messages"), [this, shot] {
            auto* box = Modal<QMessageBox>();
            if (!box)
                return true;
            std::printf("message: %s\n", qPrintable(box->text()));
            m_messages << box->text();
            return true;
        });
        Shot(shot);
        Until(QStringLiteral("messages answered"), [] {
            if (auto* box = Modal<QMessageBox>()) {
                QPointer<QMessageBox> b(box);
                QTimer::singleShot(0, [b] {
                    if (b)
                        QTest::keyClick(b, Qt::Key_Return);
                });
                return false;
            }
            return true;
        });
    }

    // The walk.
    void Plan()
    {
        Until(QStringLiteral("main window"), [this] { return Frame() && Frame()->isVisible(); });
        Shot(QStringLiteral("start"));

        Menu(ID_FILE_NEW, QStringLiteral("file-menu"));
        Until(QStringLiteral("new job"), [this] { return Frame()->GetDocument() && Frame()->GetDocument()->IsOpen(); });
        Shot(QStringLiteral("new-job"));
        Menu(ID_FILE_SAVE_AS);
        ChooseFile(m_work + QStringLiteral("/Road.qwf"), QStringLiteral("save-as"));
        Shot(QStringLiteral("saved"));

        // File > Import text file: the file, then the mapping of its columns.
        Menu(ID_FILE_IMPORT_TEXT);
        ChooseFile(m_work + QStringLiteral("/pupils.csv"), QStringLiteral("import-text-file"));
        Until(QStringLiteral("mapping window"), [] { return Modal<ImportFileDialog>() != nullptr; });
        Shot(QStringLiteral("mapping"));
        const auto form = [] { return &Modal<ImportFileDialog>()->form(); };
        for (int column = 0; column < 3; ++column) {
            Click(QStringLiteral("Subject data"), [form] { return form()->subjectDataButton; });
            Click(QStringLiteral("Add subject field"), [form] { return form()->subjectAddFieldButton; });
            if (column == 0)
                Until(QStringLiteral("unique"), [form] {
                    if (!form()->subjectUniqueButton->isChecked())
                        ClickOn(form()->subjectUniqueButton);
                    return form()->subjectUniqueButton->isChecked();
                });
            Shot(QStringLiteral("mapping-column-%1").arg(column + 1));
            if (column < 2)
                Click(QStringLiteral("Next column"), [form] { return form()->nextButton; });
        }
        Click(QStringLiteral("OK"), [form] { return form()->buttonBox->button(QDialogButtonBox::Ok); });
        Until(QStringLiteral("mapping closed"), [] { return Modal<ImportFileDialog>() == nullptr; });
        AnswerMessages(QStringLiteral("import-done"));
        Until(QStringLiteral("subjects"), [this] {
            const int subjects = Frame()->GetDocument()->GetSubjects().size();
            if (subjects != kPupils)
                Fail(QStringLiteral("%1 subjects imported, not %2").arg(subjects).arg(kPupils));
            return true;
        });
        Mode(ID_MODE_DETAILS, QStringLiteral("subjects"));

        // Images > Import from disk: the folder of pictures, matched to the pupils by their names.
        Mode(ID_MODE_IMAGES, QStringLiteral("images-mode"));
        Menu(ImagesCmd::ImportFromDisk, QStringLiteral("images-menu"));
        Until(QStringLiteral("disk import"), [] { return DiskImport() != nullptr; });
        const auto control = [](int id) { return [id] { return DiskImport() ? DiskImport()->ControlOf(id) : nullptr; }; };
        Until(QStringLiteral("match naming"), [control] {
            auto* box = qobject_cast<QCheckBox*>(control(CImagesFromDiskDlg::IDC_MATCH_NAMING)());
            if (box && !box->isChecked())
                ClickOn(box);
            return box && box->isChecked();
        });
        Shot(QStringLiteral("images-from-disk"));
        Click(QStringLiteral("directory"), control(CImagesFromDiskDlg::IDC_ADD_DIRECTORY));
        ChooseFile(m_work + QStringLiteral("/card"), QStringLiteral("choose-folder"));
        Until(QStringLiteral("listed"), [] { return DiskImport()->FileList()->rowCount() == kPupils; });
        Shot(QStringLiteral("folder-listed"));
        Click(QStringLiteral("Start"), control(CImagesFromDiskDlg::IDC_START));
        Until(
            QStringLiteral("imported"),
            [] {
                CImagesFromDiskDlg* dialog = DiskImportShownOrNot();
                return dialog && dialog->IsIdle() && dialog->ResultText().startsWith(QLatin1String("Finished"));
            },
            60000);
        // A finished run hides the window by itself.
        Until(QStringLiteral("import window hidden"), [] { return !DiskImport(); });
        Shot(QStringLiteral("images"));
        KeyThePupilOverGreen();
        Mode(ID_MODE_MATCH, QStringLiteral("match"));

        // An order for every pupil in the Details mode: the subjects of All, Select all, then
        // Orders > Add order with the layouts typed as the order window asks for them.
        Mode(ID_MODE_DETAILS, QStringLiteral("details"));
        Until(QStringLiteral("All"), [this] {
            for (QTreeWidget* tree : Frame()->findChildren<QTreeWidget*>()) {
                if (!tree->isVisible() || tree->topLevelItemCount() == 0 || tree->topLevelItem(0)->text(0) != QLatin1String("All"))
                    continue;
                const QRect row = tree->visualItemRect(tree->topLevelItem(0));
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
                return true;
            }
            return false;
        });
        Shot(QStringLiteral("subjects"));
        Menu(ID_EDIT_SELECT_ALL);
        Menu(ID_DETAILS_ADD_ORDER, QStringLiteral("orders-menu"));
        Until(QStringLiteral("order window"), [] { return Modal<QDialog>() && Modal<QDialog>()->objectName() == QLatin1String("COrderCodeDlg"); });
        const auto code = [] { return Child<QLineEdit>(Modal<QDialog>(), QStringLiteral("code")); };
        Shot(QStringLiteral("order-window"));
        // The starter package A by its code in the package field, as the price list names it.
        Type(QStringLiteral("package"), code, QString::fromLatin1(kPackage));
        Shot(QStringLiteral("order-typed"));
        Key(QStringLiteral("order entered"), code, Qt::Key_Return);
        Until(QStringLiteral("order window closed"), [] { return !Modal<QDialog>(); });
        Shot(QStringLiteral("ordered"));

        // Queue > Build from order, into the default queue.
        Mode(ID_MODE_QUEUE, QStringLiteral("queue-mode"));
        Menu(ID_QUEUE_BUILD_FROM_ORDER, QStringLiteral("queue-menu"));
        Until(QStringLiteral("queue window"), [] { return Modal<QDialog>() && Modal<QDialog>()->objectName() == QLatin1String("COrdersQueueDlg"); });
        Shot(QStringLiteral("build-from-order"));
        Click(QStringLiteral("OK"), [] { return Child<QPushButton>(Modal<QDialog>(), QStringLiteral("okButton")); });
        Until(QStringLiteral("queue window closed"), [] { return !Modal<QDialog>(); });
        AnswerMessages(QStringLiteral("queue"));
        Until(QStringLiteral("queued"), [this] {
            const int pages = Frame()->GetDocument()->GetAllQueuePages().size();
            if (pages != kPupils * kPackageLayouts)
                Fail(QStringLiteral("%1 queue pages, not %2").arg(pages).arg(kPupils * kPackageLayouts));
            return true;
        });

        // The queue's grid four up: each page in its own aspect.
        Do(QStringLiteral("four up"), [this] {
            if (auto* queue = static_cast<CQueueFrame*>(Frame()->GetModeFrame(9))) {
                queue->View()->Arrange().NoAcross = 2;
                queue->View()->Arrange().NoDown = 2;
                queue->View()->OnCommand(QueueCmd::ArrangeOn);
            }
        });
        Shot(QStringLiteral("queue-four-up"));

        // File > Print to each target, chosen in Print setup.
        PrintTo(QStringLiteral("pdf"), QStringLiteral("pdfRadio"), QString());
        PrintTo(QStringLiteral("bitmaps"), QStringLiteral("bitmapRadio"), QString());
        PrintTo(QStringLiteral("plugin"), QStringLiteral("printerRadio"), QStringLiteral("Generic"));
        PrintTo(QStringLiteral("printer"), QStringLiteral("printerRadio"), qEnvironmentVariable("ORVANTA_TEST_CUPS_PRINTER"));
        // The Orders view's subject lookup shows its matches; another mode leaves nothing on screen.
        Mode(ID_MODE_ORDERS, QStringLiteral("orders"));
        const auto lookup = [this]() -> QWidget* {
            auto* orders = static_cast<COrdersFrame*>(Frame()->GetModeFrame(2));
            return orders && orders->ToolWindow() ? orders->ToolWindow()->State(CObjectFindBar::Subject).findField : nullptr;
        };
        // The pupils' CSV fills no name field, so the lookup by name finds nobody: no list, not an
        // empty one.
        Type(QStringLiteral("lookup"), lookup, QStringLiteral("No"));
        Do(QStringLiteral("typed"), [this] { m_typed = QDateTime::currentDateTime(); });
        Until(QStringLiteral("list shown or not"), [this] { return m_typed.msecsTo(QDateTime::currentDateTime()) > 3 * CObjectPickList::ShowDelay; });
        Until(QStringLiteral("no empty list"), [this] {
            auto* orders = static_cast<COrdersFrame*>(Frame()->GetModeFrame(2));
            const CObjectPickList* list = orders->ToolWindow()->State(CObjectFindBar::Subject).pickList;
            if (list && list->isVisible() && list->GetCount() == 0)
                Fail(QStringLiteral("an empty lookup list is shown"));
            return true;
        });
        Shot(QStringLiteral("orders-lookup"));
        Mode(ID_MODE_IMAGES, QStringLiteral("images-after-orders"));
        Until(QStringLiteral("no list left"), [this] {
            if (VisiblePickLists() != 0)
                Fail(QStringLiteral("a lookup list is left on screen"));
            return true;
        });

        // Point 'n Click: every folder ticked, Queue > New class composite from the shipped
        // templates, then the composite on its tab.
        Mode(ID_MODE_POINTNCLICK, QStringLiteral("point-n-click"));
        Do(QStringLiteral("folder subjects"), [this] {
            auto* pack = static_cast<CQueuePackFrame*>(Frame()->GetModeFrame(6));
            QTabBar* tabs = pack->SelectView()->Tabs();
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(CPackObjectSelectView::FolderSubjectsTab).center());
        });
        Until(QStringLiteral("all folders ticked"), [this] {
            auto* pack = static_cast<CQueuePackFrame*>(Frame()->GetModeFrame(6));
            auto* folders = static_cast<CPackObjectSelectFolderItemsPage*>(pack->SelectView()->GetPage(CPackObjectSelectView::FolderSubjectsTab));
            QTreeWidgetItem* root = folders->Tree()->topLevelItemCount() ? folders->Tree()->topLevelItem(0) : nullptr;
            if (!root)
                return false;
            folders->ToggleItem(root);
            return true;
        });
        Shot(QStringLiteral("folders-ticked"));
        Menu(QueueCmd::NewComposite, QStringLiteral("queue-menu-new-composite"));
        Until(QStringLiteral("composite window"), [] { return Modal<CNewCompositeDlg>() != nullptr; });
        Shot(QStringLiteral("new-class-composite"));
        Click(QStringLiteral("OK"), [] {
            auto* box = Modal<CNewCompositeDlg>() ? Modal<CNewCompositeDlg>()->findChild<QDialogButtonBox*>() : nullptr;
            return box ? box->button(QDialogButtonBox::Ok) : nullptr;
        });
        Until(QStringLiteral("composite made"), [this] { return !Modal<QDialog>() && !Frame()->GetDocument()->GetComposites().isEmpty(); });
        Shot(QStringLiteral("composites-tab"));
        Menu(ID_FILE_SAVE);
        Shot(QStringLiteral("saved-at-the-end"));
    }
    QDateTime m_typed;
    static int VisiblePickLists()
    {
        int visible = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<CObjectPickList*>(window) && window->isVisible())
                ++visible;
        return visible;
    }

    // The first pupil's picture is over green: the chroma-key tool from the Images menu, Auto
    // (a preview, which the panel and the picture say), Apply, then Images > Background > Set ...
    // among the shipped backdrops and > On. The prints later show the pupil on the backdrop.
    void KeyThePupilOverGreen()
    {
        const auto view = [this]() -> CImagesView* {
            for (CImagesView* v : Frame()->findChildren<CImagesView*>())
                if (v->isVisible())
                    return v;
            return nullptr;
        };
        const auto panel = [view]() -> CImagePrimatteDlg* { return view() ? view()->PrimattePanel() : nullptr; };
        const auto told = [panel] { return panel() ? panel()->KeyState()->text() : QString(); };
        Until(QStringLiteral("first picture selected"), [view] {
            CImagesView* v = view();
            if (!v || v->List()->GetCellCount() == 0)
                return false;
            QTest::mouseClick(v->List(), Qt::LeftButton, Qt::NoModifier, v->List()->GetCellRect(0 - v->List()->GetTopIndex()).center());
            return true;
        });
        Menu(ImagesCmd::ToolChromaKey, QStringLiteral("chroma-key-menu"));
        Until(QStringLiteral("keying panel"), [panel] { return panel() && panel()->isVisible(); });
        Shot(QStringLiteral("chroma-key-tool"));
        Click(QStringLiteral("Auto"), [panel] { return panel() ? panel()->Button(ImagesCmd::OpAutoCompute) : nullptr; });
        Until(QStringLiteral("told a preview"), [this, told] {
            if (!told().startsWith(QLatin1String("Preview only, not applied")))
                return false;
            if (Frame()->GetDocument()->GetImageChromaKey(Frame()->GetDocument()->GetImages(ImageTypeIndividual).first()).on)
                Fail(QStringLiteral("Auto alone stored a key"));
            return true;
        });
        Shot(QStringLiteral("keying-auto-preview"));
        Click(QStringLiteral("Apply"), [panel] { return panel() ? panel()->ApplyAutoCompute() : nullptr; });
        Until(QStringLiteral("told applied"), [told] { return told().startsWith(QLatin1String("Key applied")); });
        Shot(QStringLiteral("keying-applied"));
        Menu(ImagesCmd::BackgroundSet, QStringLiteral("background-menu"));
        // The file window opens among the shipped backdrops: the name alone chooses one.
        ChooseFile(QStringLiteral("Studio blue.jpg"), QStringLiteral("choose-backdrop"));
        Menu(ImagesCmd::BackgroundOn);
        Until(QStringLiteral("told on its background"), [this, told] {
            if (!told().contains(QLatin1String("on its background")))
                return false;
            const DocumentPtr document = Frame()->GetDocument();
            const CObjectID first = document->GetImages(ImageTypeIndividual).first();
            if (document->GetBackgroundName(document->GetImageBackgroundID(first)) != QLatin1String("Studio blue.jpg"))
                Fail(QStringLiteral("the first picture is not on the shipped Studio blue"));
            return true;
        });
        Menu(ImagesCmd::ViewOnBackground);
        Shot(QStringLiteral("keyed-on-backdrop"));
        Menu(ImagesCmd::ToolNone);
    }

    // Print setup with the target's radio (and the name of the printer or plug-in), then
    // File > Print with the target's folder, the run, and what the target wrote.
    void PrintTo(const QString& target, const QString& radio, const QString& name)
    {
        const QString folder = m_work + QStringLiteral("/") + target;
        Do(QStringLiteral("folder"), [folder] { QDir().mkpath(folder); });
        Menu(ID_FILE_PRINT_SETUP);
        Until(QStringLiteral("print setup"), [] { return Modal<CPrintSetupDlg>() != nullptr; });
        Click(radio, [radio] { return Child<QRadioButton>(Modal<CPrintSetupDlg>(), radio); });
        if (!name.isEmpty())
            Until(QStringLiteral("printer ") + name, [this, name] {
                auto* list = Child<QComboBox>(Modal<CPrintSetupDlg>(), QStringLiteral("name"));
                if (!list)
                    return false;
                for (int i = 0; i < list->count(); ++i)
                    if (list->itemText(i).contains(name, Qt::CaseInsensitive)) {
                        list->setFocus();
                        // The list is walked with the arrow keys to the entry, as the keyboard does.
                        while (list->currentIndex() != i)
                            QTest::keyClick(list, list->currentIndex() < i ? Qt::Key_Down : Qt::Key_Up);
                        return true;
                    }
                Fail(QStringLiteral("no printer named ") + name + QStringLiteral(" in Print setup"));
                return true;
            });
        Shot(QStringLiteral("print-setup-") + target);
        if (target == QLatin1String("plugin")) {
            // The plug-in's own settings: where its files go.
            Click(QStringLiteral("Properties"), [] { return Child<QPushButton>(Modal<CPrintSetupDlg>(), QStringLiteral("properties")); });
            Until(QStringLiteral("plug-in settings"), [] { return Child<QLineEdit>(Modal<QDialog>(), QStringLiteral("id201")) != nullptr; });
            SetText(QStringLiteral("plug-in path"), [] { return Child<QLineEdit>(Modal<QDialog>(), QStringLiteral("id201")); }, folder);
            Shot(QStringLiteral("plugin-settings"));
            Click(QStringLiteral("OK"), [] { return Child<QPushButton>(Modal<QDialog>(), QStringLiteral("id1")); });
            Until(QStringLiteral("plug-in settings closed"), [] { return Modal<CPrintSetupDlg>() != nullptr; });
        }
        Click(QStringLiteral("OK"), [] {
            auto* box = Modal<CPrintSetupDlg>() ? Modal<CPrintSetupDlg>()->findChild<QDialogButtonBox*>() : nullptr;
            return box ? box->button(QDialogButtonBox::Ok) : nullptr;
        });
        Until(QStringLiteral("print setup closed"), [] { return !Modal<QDialog>(); });

        Menu(ID_FILE_PRINT, QStringLiteral("file-print-") + target);
        Until(QStringLiteral("print window"), [] { return Modal<CPrintDlg>() != nullptr; });
        Until(QStringLiteral("print path"), [folder] {
            QLineEdit* path = Modal<CPrintDlg>()->PathBox();
            if (path->isEnabled())
                path->setFocus(), path->clear(), QTest::keyClicks(path, folder);
            return true;
        });
        Shot(QStringLiteral("print-") + target);
        Do(QStringLiteral("print started"), [this] { m_printStart = QDateTime::currentDateTime(); });
        Click(QStringLiteral("OK"), [] {
            auto* box = Modal<CPrintDlg>() ? Modal<CPrintDlg>()->findChild<QDialogButtonBox*>() : nullptr;
            return box ? box->button(QDialogButtonBox::Ok) : nullptr;
        });
        Until(QStringLiteral("print window closed"), [] { return !Modal<CPrintDlg>(); });
        Until(
            QStringLiteral("printed"), [] { return !Printing() && (!Modal<QDialog>() || Modal<QMessageBox>()); },
            120000);
        AnswerMessages(QStringLiteral("printed-") + target);
        Until(
            QStringLiteral("output of ") + target, [this, target, folder] { return ShowOutput(target, folder); }, 60000);
        Shot(QStringLiteral("output-") + target);
        Do(QStringLiteral("output closed"), [this] { m_output.reset(); });
    }
    // The print run's progress window, while it runs.
    static bool Printing()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("CPrintingDlg") && w->isVisible())
                return true;
        return false;
    }

    void SetText(const QString& name, std::function<QWidget*()> widget, const QString& text)
    {
        Until(name, [widget, text] {
            auto* edit = qobject_cast<QLineEdit*>(widget());
            if (!edit || !edit->isVisible())
                return false;
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
            return true;
        });
    }

    // A window of the review's own beside the program: the files the target wrote, their pages
    // as pdfinfo or tiffinfo read them, and the first pages as pictures. False until the
    // spooler has written every job of the run.
    bool ShowOutput(const QString& target, const QString& folder)
    {
        const bool printer = target == QLatin1String("printer");
        QStringList files;
        if (printer) {
            const QString spool = qEnvironmentVariable("ORVANTA_TEST_CUPS_OUTPUT");
            for (const QString& file : FilesIn(spool, {QStringLiteral("*.pdf")}))
                // The spooler names each job's file after its title, the job's name.
                if (QFileInfo(file).lastModified() >= m_printStart.addSecs(-1) && QRegularExpression(QStringLiteral("^[0-9]+-Road_-_")).match(QFileInfo(file).fileName()).hasMatch())
                    files << file;
            if (files.isEmpty())
                return false;
        } else {
            files = FilesIn(folder, {QStringLiteral("*.pdf"), QStringLiteral("*.tif"), QStringLiteral("*.jpg")});
        }
        int pages = 0;
        QStringList lines;
        QList<QImage> pictures;
        const QString thumbs = m_work + QStringLiteral("/thumbs");
        QDir(thumbs).removeRecursively();
        QDir().mkpath(thumbs);
        for (const QString& file : files) {
            int count = 1;
            if (file.endsWith(QLatin1String(".pdf"))) {
                count = PdfPages(file);
                if (pictures.size() < 8) {
                    const QString stem = QStringLiteral("%1/%2").arg(thumbs).arg(pictures.size());
                    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("12"), QStringLiteral("-png"), QStringLiteral("-l"),
                                                         QStringLiteral("8"), file, stem});
                    for (const QString& png : FilesIn(thumbs, {QFileInfo(stem).fileName() + QStringLiteral("*.png")}))
                        if (pictures.size() < 8)
                            pictures << QImage(png);
                }
            } else if (pictures.size() < 8) {
                const QString png = QStringLiteral("%1/%2.png").arg(thumbs).arg(pictures.size());
                RunTool(QStringLiteral("convert"), {file, QStringLiteral("-thumbnail"), QStringLiteral("120x120"), png});
                pictures << QImage(png);
            }
            if (file.endsWith(QLatin1String(".tif")) && !RunTool(QStringLiteral("tiffinfo"), {file}).contains(QLatin1String("Image Width")))
                Fail(file + QStringLiteral(" is not read by tiffinfo"));
            pages += count;
            lines << QStringLiteral("%1   %2 page(s)").arg(QDir(printer ? qEnvironmentVariable("ORVANTA_TEST_CUPS_OUTPUT") : m_work).relativeFilePath(file)).arg(count);
        }
        // Every copy of every queue page on paper and in a PDF file; a file of each page elsewhere.
        const bool copies = printer || target == QLatin1String("pdf");
        const int expected = kPupils * (copies ? kPackagePrints : kPackageLayouts);
        if (printer && pages < expected)
            return false;
        if (pages != expected)
            Fail(QStringLiteral("%1 wrote %2 pages, not %3").arg(target).arg(pages).arg(expected));
        m_output = std::make_unique<QDialog>();
        m_output->setWindowTitle(QStringLiteral("Review: ") + target);
        auto* layout = new QVBoxLayout(m_output.get());
        auto* title = new QLabel(QStringLiteral("<b>What %1 wrote: %2 file(s), %3 page(s) of %4</b>").arg(target).arg(files.size()).arg(pages).arg(expected));
        layout->addWidget(title);
        auto* list = new QLabel(lines.mid(0, 12).join(QLatin1Char('\n')) + (lines.size() > 12 ? QStringLiteral("\n...") : QString()));
        layout->addWidget(list);
        auto* strip = new QGridLayout;
        for (int i = 0; i < pictures.size(); ++i) {
            auto* picture = new QLabel;
            picture->setPixmap(QPixmap::fromImage(pictures[i].scaled(110, 110, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            picture->setFrameShape(QFrame::Box);
            strip->addWidget(picture, i / 4, i % 4);
        }
        layout->addLayout(strip);
        m_output->move(300, 150);
        m_output->show();
        m_output->raise();
        return true;
    }

    void Fail(const QString& why)
    {
        ++m_failures;
        std::fprintf(stderr, "road walk: %s\n", qPrintable(why));
    }

    void Next()
    {
        if (m_steps.empty()) {
            Finish();
            return;
        }
        WalkStep step = m_steps.front();
        m_steps.pop_front();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (!step.started)
            step.started = now;
        // The next step is due before this one runs: a step that opens a modal window returns
        // only once the window closes, and the walk goes on inside its loop.
        QTimer::singleShot(100, this, [this] { Next(); });
        if (step.action())
            return;
        if (step.timeoutMs && now - step.started > step.timeoutMs) {
            Fail(QStringLiteral("timed out: ") + step.name);
            m_steps.clear();
            Shot(QStringLiteral("failed"));
        } else {
            m_steps.push_front(step);
        }
    }

    void Finish()
    {
        std::printf("road walk: %d screenshots, %d faults\n", m_shot, m_failures);
        std::fflush(stdout);
        QCoreApplication::exit(m_failures ? 1 : 0);
    }

    QString m_shots, m_work;
    std::deque<WalkStep> m_steps;
    QStringList m_messages;
    QDateTime m_printStart;
    std::unique_ptr<QDialog> m_output;
    int m_shot = 0;
    int m_settle = 0;
    int m_failures = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: roadreview <screenshot folder> <work folder>\n");
        return 2;
    }
    const QString shots = QString::fromLocal8Bit(argv[1]);
    const QString work = QString::fromLocal8Bit(argv[2]);
    AppUserInterface ui;
    ScopedUserInterface installed(&ui);
    SetWorkspaceLookup(ProgramWorkspaceLookup());
    int qtArgc = 1;
    CCorvelQtApplication app(qtArgc, argv);
    app.setQuitOnLastWindowClosed(false);
    // A first start of a lab that keeps job files.
    theApp.InitPlatform();
    if (!SeedNewProfile(1, nullptr))
        PreferJobFiles();
    if (!theApp.InitInstance(QStringList())) {
        theApp.ExitInstance();
        return 1;
    }
    RoadWalk walk(shots, work);
    walk.Start();
    return theApp.Run();
}
