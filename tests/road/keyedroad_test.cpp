// A pupil photographed over green, keyed as a user keys it, on a job file and on a database job:
// with the starter content and the shipped backdrops installed as scripts/run installs them, the
// chroma-key panel's Auto and Apply key the picture, Images > Background > Set ... offers the
// shipped backdrops and On puts the picture on one; then the queued page printed on the private
// spooler, the item sheet printed there and Images > Export with Background ticked all show the
// backdrop where the green was, read back with pdftoppm and Pillow.
#include "tests/support/bothbackendstest.h"

#include "app/startercontent.h"
#include "core/pathssettings.h"
#include "core/programevents.h"
#include "design/designs.h"
#include "design/startersheets.h"
#include "design/startertemplates.h"
#include "document/imageimport.h"
#include "document/packpagerecord.h"
#include "document/thedocument.h"
#include "model/backgrounds.h"
#include "model/imagesexportoptions.h"
#include "model/itemsheetrecord.h"
#include "output/printing/print.h"
#include "output/printto/createprinttarget.h"
#include "output/printto/pagecache.h"
#include "output/printto/printcounts.h"
#include "output/printto/printto.h"
#include "output/printto/queueentryprinting.h"
#include "output/sheets/itemsheetpages.h"
#include "output/sheets/sheetpageitems.h"
#include "platform/com/activation.h"
#include "platform/registry/profile.h"
#include "platform/ui/userinterface.h"
#include "sql/connection.h"
#include "tests/output/printing/testspooler.h"
#include "tests/support/regsvr.h"
#include "tests/support/testenv.h"
#include "views/exports/imagesexportdlg.h"
#include "views/images/imagecommandids.h"
#include "views/images/imageprimattedlg.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesview.h"
#include "views/images/individualimagesview.h"
#include "views/printing/printcommands.h"
#include "views/printing/printsheetdlg.h"
#include "views/sheets/sheetdesignsdlg.h"
#include "views/controls/buttonlistctl.h"
#include "zorimage/primatte.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// The fixture's points, as fractions of the 512 x 512 picture: the cloth beside the head and the face.
constexpr double kClothLeft[2] = {80.0 / 512, 60.0 / 512};
constexpr double kClothRight[2] = {430.0 / 512, 100.0 / 512};
constexpr double kFace[2] = {225.0 / 512, 120.0 / 512};

// The studio's green cloth, and the shipped "Studio blue" backdrop, each channel loosely: the
// printer's colour management moves them a little.
bool IsKeyGreen(const QColor& c)
{
    return c.green() > c.red() + 60 && c.green() > c.blue() + 50;
}
bool IsStudioBlue(const QColor& c)
{
    return c.blue() > c.red() + 30 && c.blue() > c.green() + 15;
}
// Skin: red above blue, and not the cloth.
bool IsFace(const QColor& c)
{
    return c.red() > c.blue() + 20 && !IsKeyGreen(c);
}

// Message boxes recorded and answered with their default; a file choice answered with the named
// file of the folder it opens in.
class Answers : public UserInterface {
public:
    int MessageBox(const QString&, const QString& text, UINT flags) override
    {
        texts << text;
        return DefaultMessageBoxAnswer(flags);
    }
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        folders << choice.folder;
        return {QDir(choice.folder).filePath(file)};
    }
    QStringList texts, folders;
    QString file;
};

// The page (1-based) of a PDF as pdftoppm renders it at the resolution; null when it cannot.
QImage PdfPage(const QString& pdf, int page, int dpi)
{
    QTemporaryDir out;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-f"),
                                              QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                                              out.filePath(QStringLiteral("page"))});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return QImage();
    const QStringList files = QDir(out.path()).entryList({QStringLiteral("page*.png")});
    return files.isEmpty() ? QImage() : QImage(out.filePath(files.first()));
}

// The box of a page's pixels that are not paper white.
QRect InkBox(const QImage& page)
{
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() < 235 || c.green() < 235 || c.blue() < 235)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// How many pixels of the image are of the kind.
int CountOf(const QImage& image, bool (*kind)(const QColor&))
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += kind(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// The colours Pillow reads in a picture file at the fractions given.
std::vector<QColor> PillowColours(const QString& path, const std::vector<std::pair<double, double>>& at)
{
    QString points;
    for (const auto& [x, y] : at)
        points += QStringLiteral("%1,%2 ").arg(x).arg(y);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
                                 "for p in sys.argv[2].split():\n"
                                 "    fx, fy = (float(v) for v in p.split(','))\n"
                                 "    print(*im.getpixel((int(fx * im.size[0]), int(fy * im.size[1]))))"),
                  path, points.trimmed()});
    python.waitForFinished(60000);
    std::vector<QColor> colours;
    for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList v = line.split(QLatin1Char(' '));
        if (v.size() == 3)
            colours.emplace_back(v[0].toInt(), v[1].toInt(), v[2].toInt());
    }
    return colours;
}

class KeyedPictureRoad : public testenv::BothBackEndsTest {
protected:
    static void SetUpTestSuite()
    {
        // The starter sheet layout's grid is a class of the image-composition library.
        ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, FOTRIX_PATH));
    }
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_queue = spooler::FindTestQueue();
        if (!m_queue.Valid()) {
            if (spooler::UnderCi())
                FAIL() << m_queue.reason.toStdString();
            GTEST_SKIP() << m_queue.reason.toStdString();
        }
        ImagesOptions::Unbind();
        m_previousProgram = SetProgramEventSource(&m_program);
        m_programSet = true;
        PrimatteState::Get() = PrimatteState();
        ASSERT_EQ(CoRegisterBuiltinClass(CLSID_Primatte, BuiltinCreatorOf<zorImage::Primatte>()), S_OK);
        InstallDesignLibrary();
        CDesigns::StartWatching();
        m_watching = true;
        GetPrintSettings() = CPrint();
        FreePageCache();
        PrintCancelFlag = false;
        GetBackgroundsSettings() = BackgroundsSettings();
        m_ui = std::make_unique<ScopedUserInterface>(&m_answers);
        ASSERT_NO_FATAL_FAILURE(InstallShippedContent());
        m_jobName = spooler::UniqueTitle(QStringLiteral("Keyed"));
        NewJob(m_jobName, true);
        m_room = m_document->CreateFolder(CObjectID(), QStringLiteral("1A"), CDetailsValues(), QStringLiteral("1A"));
        m_pupil = m_document->CreateSubject(m_room, QString(), CDetailsValues(), QStringLiteral("P1"));
        // The card's picture of the pupil over green, imported and matched.
        const QString card = m_dir.filePath(QStringLiteral("card"));
        ASSERT_TRUE(QDir().mkpath(card));
        const QString picture = card + QStringLiteral("/P1.jpg");
        ASSERT_TRUE(QFile::copy(testenv::DataPath(QStringLiteral("keying/pupil-green.jpg")), picture));
        m_image = ImportImageFile(*m_document, picture, false);
        ASSERT_FALSE(m_image.IsEmpty());
        m_document->MatchImageToSubject(m_document->GetImageIndex(m_image), m_pupil);
        ASSERT_EQ(m_document->GetImageForObject(CTypedObjectID(OT_SUBJECT, m_pupil), QString()), m_image);
    }
    void TearDown() override
    {
        m_view.reset();
        CloseJob();
        m_ui.reset();
        SetItemSheetPagesMaker(nullptr);
        if (m_watching)
            CDesigns::StopWatching();
        ResetPathSettings();
        zorImage::RegisterEngineClasses();
        PrimatteState::Get() = PrimatteState();
        GetPrintSettings() = CPrint();
        GetBackgroundsSettings() = BackgroundsSettings();
        if (m_programSet)
            SetProgramEventSource(m_previousProgram);
        BothBackEndsTest::TearDown();
    }

    // The starter set and the shipped backdrops as scripts/run installs them: the templates into
    // a folder that joins the profile (and the job database), the backdrops into the folder beside
    // the program, files already there kept.
    void InstallShippedContent()
    {
        m_templates = m_dir.filePath(QStringLiteral("Templates"));
        QString error;
        ASSERT_TRUE(WriteStarterTemplates(m_templates, nullptr, &error)) << error.toStdString();
        ASSERT_TRUE(WriteStarterSheetDesigns(m_templates, nullptr, &error)) << error.toStdString();
        ASSERT_TRUE(InstallStarterContent(m_templates));
        LoadPathSettings();
        if (Database()) {
            ASSERT_TRUE(InstallStarterContent(*sql::GetDatabaseServer(), m_templates));
        }
        const QString backdrops = StarterBackdropsFolder();
        ASSERT_TRUE(QDir().mkpath(backdrops));
        const QStringList shipped = QDir(QStringLiteral(BACKDROPS_DIR)).entryList({QStringLiteral("*.jpg")});
        ASSERT_EQ(shipped.size(), 4);
        // The folder is the program's own, shared by the job file and database runs of this test,
        // which may run at once: a copy the other run made first is the same shipped file.
        for (const QString& name : shipped) {
            const QString target = backdrops + QLatin1Char('/') + name;
            if (!QFileInfo::exists(target)) {
                ASSERT_TRUE(QFile::copy(QStringLiteral(BACKDROPS_DIR "/") + name, target) || QFileInfo::exists(target)) << target.toStdString();
            }
        }
    }

    // The images view's chroma-key tool on the pupil's picture: Auto, then Apply; Background >
    // Set ... with the shipped "Studio blue", then On.
    void KeyOnTheShippedBackdrop()
    {
        m_view = std::make_unique<CIndividualImagesView>(m_document);
        ASSERT_TRUE(m_view->Create());
        m_view->resize(1000, 700);
        m_view->show();
        m_view->SetActive(true);
        m_view->Refill();
        m_view->OnCommand(ImagesCmd::ArrangeOn);
        m_view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
        m_view->OnCommand(ImagesCmd::ToolChromaKey);
        CImagePrimatteDlg& panel = *m_view->PrimattePanel();
        ASSERT_EQ(panel.GetMode(), 1);
        panel.Button(ImagesCmd::OpAutoCompute)->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(panel.KeyState()->text().startsWith(QStringLiteral("Preview only, not applied"))) << panel.KeyState()->text().toStdString();
        EXPECT_FALSE(m_document->GetImageChromaKey(m_image).on) << "Auto alone stores no key";
        panel.ApplyAutoCompute()->click();
        ASSERT_TRUE(m_document->GetImageChromaKey(m_image).on);

        m_answers.file = QStringLiteral("Studio blue.jpg");
        m_view->OnCommand(ImagesCmd::BackgroundSet);
        ASSERT_EQ(m_answers.folders.size(), 1);
        EXPECT_EQ(QDir::cleanPath(m_answers.folders.front()), StarterBackdropsFolder()) << "the shipped backdrops are offered";
        m_view->OnCommand(ImagesCmd::BackgroundOn);
        ASSERT_TRUE(m_document->IsImageBackgroundOn(m_image));
        ASSERT_EQ(m_document->GetBackgroundName(m_document->GetImageBackgroundID(m_image)), QStringLiteral("Studio blue.jpg"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(panel.KeyState()->text().startsWith(QStringLiteral("Key applied"))) << panel.KeyState()->text().toStdString();
        EXPECT_TRUE(panel.KeyState()->text().contains(QStringLiteral("on its background"))) << panel.KeyState()->text().toStdString();
    }

    void ToSpooler()
    {
        CPrint& print = GetPrintSettings();
        print.ToScript = PrintToPrinter;
        print.SetPrinter(PrinterSelection(m_queue.printer));
    }

    // The queued entries printed as File > Print prints them: counted, then printed.
    bool PrintEntries(const CObjectIDList& entries, QString* error)
    {
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(m_document);
        PrintRunContext context;
        context.document = m_document;
        context.target = target.get();
        context.entries = entries;
        context.batchStart = 0;
        context.batchSize = entries.size();
        context.counts = std::make_shared<CPrintItemCountsInfoSouce>();
        if (!target->Prepare(nullptr, entries.size()) || !target->NewJob(context.counts.get()))
            return false;
        PrintQueueEntries(context, true);
        PrintQueueEntries(context, false);
        const bool finished = target->Finish(!context.failed);
        *error = target->ErrorMessage();
        return finished && !context.failed;
    }

    // The page's picture (its ink) sampled at the fixture's points, the picture filling the box
    // across its height and centred across its width (the hole's crop of a square picture).
    void ExpectKeyedOnPage(const QImage& page, const QRect& picture)
    {
        ASSERT_FALSE(picture.isEmpty());
        const auto at = [&](const double* f) {
            const double side = picture.height();
            const double left = picture.center().x() - side / 2;
            return page.pixelColor(int(left + f[0] * side), picture.top() + int(f[1] * side));
        };
        for (const double* cloth : {kClothLeft, kClothRight}) {
            const QColor c = at(cloth);
            EXPECT_TRUE(IsStudioBlue(c)) << "the backdrop where the green was: " << c.name().toStdString();
            EXPECT_FALSE(IsKeyGreen(c)) << c.name().toStdString();
        }
        EXPECT_TRUE(IsFace(at(kFace))) << at(kFace).name().toStdString();
        const QImage area = page.copy(picture);
        EXPECT_LT(CountOf(area, IsKeyGreen), area.width() * area.height() / 200) << "no green left but at the soft edge";
        EXPECT_GT(CountOf(area, IsStudioBlue), area.width() * area.height() / 4);
    }

    // Images > Export of the pupil's picture, full size, as PNG, with Background ticked or not;
    // the file written.
    QString Export(const QString& folder, bool background)
    {
        const CImagesExportOptions saved = CImagesExportOptions::Get();
        CImagesExportOptions& o = CImagesExportOptions::Get();
        o.copyOriginals = false;
        o.useDrafts = false;
        o.useTransparency = false;
        o.fileExtension = QStringLiteral("png");
        o.fileType = 75;
        o.bits = 24;
        o.sameSize = true;
        o.sharpen.on = false;
        o.lutName.clear();
        o.folderMode = 0;
        const QString root = m_dir.filePath(folder);
        {
            CImagesExportDlg dialog(m_document);
            dialog.PathEdit()->setText(root);
            dialog.MaskBox()->setChecked(false);
            dialog.BackgroundBox()->setChecked(background);
            dialog.OnStart();
            EXPECT_EQ(dialog.ResultLabel()->text().toStdString(), "Finished, 1 exported");
        }
        CImagesExportOptions::Get() = saved;
        QDirIterator files(root, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
        return files.hasNext() ? files.next() : QString();
    }

    Answers m_answers;
    std::unique_ptr<ScopedUserInterface> m_ui;
    spooler::TestQueue m_queue;
    EventSource m_program;
    EventSource* m_previousProgram = nullptr;
    bool m_programSet = false;
    bool m_watching = false;
    QString m_templates, m_jobName;
    CObjectID m_room, m_pupil, m_image;
    std::unique_ptr<CIndividualImagesView> m_view;
};

TEST_P(KeyedPictureRoad, TheQueuedPageTheItemSheetAndTheExportShowTheBackdropWhereTheGreenWas)
{
    ASSERT_NO_FATAL_FAILURE(KeyOnTheShippedBackdrop());

    // (a) A queued 8x10 of the pupil, printed on the spooler.
    CPackPageRecord record(CPackPageRecord::ObjectPack, m_document->GetSelectedPackQueue(), CTypedObjectID(OT_SUBJECT, m_pupil),
                           CTypedKeyList(), QList<CTypedObjectID>(), CTypedObjectID(), 1);
    record.Layout = QStringLiteral("8x10");
    const CObjectID entry = m_document->AddToQueue(record);
    ASSERT_FALSE(entry.IsEmpty());
    ToSpooler();
    const QString title = m_document->GetTitle();
    QString error;
    ASSERT_TRUE(PrintEntries({entry}, &error)) << error.toStdString();
    EXPECT_TRUE(m_answers.texts.isEmpty()) << m_answers.texts.join(QLatin1Char('|')).toStdString();
    {
        const QStringList jobs = spooler::WaitForJobs(m_queue, title, 1);
        ASSERT_EQ(jobs.size(), 1);
        const QImage page = PdfPage(jobs.first(), 1, 30);
        ASSERT_FALSE(page.isNull());
        SCOPED_TRACE("the queued page");
        ExpectKeyedOnPage(page, InkBox(page));
    }

    // (b) An item sheet of the pupil's folder on the starter name cards, printed on the spooler.
    InstallItemSheetPagesMaker();
    // The wizard's design step with the starter item on the starter layout.
    CSheetDesignsDlg wizard(m_document, CSheetDesign(), true, nullptr);
    const QString item = StarterSheetDesigns().front().name, layout = StarterSheetDesigns().back().name;
    ASSERT_TRUE(wizard.Plates()->HasKey(item));
    wizard.Plates()->SelectKey(item);
    wizard.SelectionChanged(wizard.Plates(), item);
    wizard.LayoutBackgroundButton()->click();
    ASSERT_TRUE(wizard.Layouts()->HasKey(layout));
    wizard.Layouts()->SelectKey(layout);
    wizard.SelectionChanged(wizard.Layouts(), layout);
    ASSERT_TRUE(wizard.OkButton()->isEnabled());
    wizard.OkButton()->click();
    const CSheetDesign design = wizard.Design();
    ASSERT_EQ(design.Arrangement.Layout, layout);
    CItemsSet objects;
    objects.includedFolders.push_back(m_room);
    CItemSheetDescription description;
    description.Description = QStringLiteral("1A name cards");
    ASSERT_FALSE(m_document->AddItemSheet(description, objects, design, CSheetSettings()).IsEmpty());
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CPrintSheetDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->OnSelectAll(true);
        dialog->accept();
    });
    PrintItemSheets(m_document, nullptr);
    EXPECT_TRUE(m_answers.texts.isEmpty()) << m_answers.texts.join(QLatin1Char('|')).toStdString();
    {
        const QStringList jobs = spooler::WaitForJobs(m_queue, title, 2);
        ASSERT_EQ(jobs.size(), 2);
        const QImage sheet = PdfPage(jobs.last(), 1, 30);
        ASSERT_FALSE(sheet.isNull());
        SCOPED_TRACE("the item sheet");
        // The card's picture is the box of what is not paper white and not the name's black ink.
        QRect picture;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x) {
                const QColor c = sheet.pixelColor(x, y);
                if (IsStudioBlue(c) || IsKeyGreen(c) || IsFace(c))
                    picture |= QRect(x, y, 1, 1);
            }
        ExpectKeyedOnPage(sheet, picture);
    }

    // (c) Images > Export, full size, with Background ticked; read back by Pillow. Without it the
    // picture goes out as keyed pixels on nothing, so the green is gone there as well.
    const QString exported = Export(QStringLiteral("export"), true);
    ASSERT_FALSE(exported.isEmpty());
    const std::vector<QColor> colours = PillowColours(exported, {{kClothLeft[0], kClothLeft[1]}, {kClothRight[0], kClothRight[1]},
                                                                 {kFace[0], kFace[1]}});
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_TRUE(IsStudioBlue(colours[0])) << colours[0].name().toStdString();
    EXPECT_TRUE(IsStudioBlue(colours[1])) << colours[1].name().toStdString();
    EXPECT_TRUE(IsFace(colours[2])) << colours[2].name().toStdString();
    // The key reset, the same export is green again: the key is what took the green away.
    m_view->PrimattePanel()->ResetButton()->click();
    ASSERT_FALSE(m_document->GetImageChromaKey(m_image).on);
    const QString unkeyed = Export(QStringLiteral("unkeyed"), true);
    const std::vector<QColor> green = PillowColours(unkeyed, {{kClothLeft[0], kClothLeft[1]}});
    ASSERT_EQ(green.size(), 1u);
    EXPECT_TRUE(IsKeyGreen(green[0])) << green[0].name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(, KeyedPictureRoad, testenv::BothBackEndsTest::BackEnds(), testenv::BothBackEndsTest::Name);

} // namespace
