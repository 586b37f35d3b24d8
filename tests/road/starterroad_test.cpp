// The road of a new user, on a job file and on a database job: a fresh profile (and job database)
// takes the starter set, a new job gets its subjects from a CSV file through the subject import,
// its pictures from disk through the disk import, which matches them by their names, and its
// orders; Build from order makes the queue with the starter layouts, and the queue prints to every
// target with every page there.
#include "app/childframe.h"
#include "app/commandids.h"
#include "app/individualimagesframe.h"
#include "app/mainframe.h"
#include "app/menuresources.h"
#include "app/options.h"
#include "app/ordersframe.h"
#include "app/queueframe.h"
#include "app/queuepackframe.h"
#include "app/startercontent.h"
#include "core/filenameparts.h"
#include "core/pathssettings.h"
#include "core/qx/lazysettings.h"
#include "design/designs.h"
#include "design/startertemplates.h"
#include "document/createdocument.h"
#include "document/designlookup.h"
#include "document/ordersfilter.h"
#include "document/packages.h"
#include "document/jobfileoptions.h"
#include "document/queuecommands.h"
#include "document/sql/databasejobselect.h"
#include "document/thedocument.h"
#include "drivers/contract/driverclasses.h"
#include "entities/entity.h"
#include "exchange/importfile.h"
#include "exchange/importfiledialog.h"
#include "exchange/importfileform.h"
#include "model/offer.h"
#include "output/printing/print.h"
#include "output/printing/printprogress.h"
#include "output/printing/rastrelplugininfo.h"
#include "output/printto/createprinttarget.h"
#include "output/printto/pagecache.h"
#include "output/printto/printcounts.h"
#include "output/printto/printto.h"
#include "output/printto/queueentryprinting.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "platform/widgets/dialogunits.h"
#include "sql/connection.h"
#include "tests/output/printing/testspooler.h"
#include "tests/sql/mysqltestenv.h"
#include "tests/support/regsvr.h"
#include "tests/support/testenv.h"
#include "tests/views/import/importfixtures.h"
#include "views/controls/iconbutton.h"
#include "views/import/imagesfromdisksettings.h"
#include "views/import/imagesimportsettings.h"
#include "views/printing/printdlg.h"
#include "views/common/programinterface.h"
#include "views/jobs/sqljobselectdlg.h"
#include "views/controls/gridctrl.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesoptions.h"
#include "views/images/individualimagesview.h"
#include "views/match/objectpicklist.h"
#include "views/orders/ordercodedlg.h"
#include "views/orders/orderstoolsdlg.h"
#include "views/packs/packobjectselectfolders.h"
#include "views/packs/packobjectselectview.h"
#include "views/queues/newcompositedlg.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queuefiltervalues.h"
#include "views/queues/queuemakeview.h"
#include "views/queues/queueviewfiltered.h"
#include "model/compositerecord.h"
#include "zorimage/engine.h"

#include <map>
#include <ostream>
#include <set>
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QTransform>
#include <algorithm>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTabBar>
#include <QTreeWidget>
#include <QComboBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

enum class Target { Pdf, Bitmaps, Plugin, Printer };
enum class Backend { JobFile, Database };

struct RoadCase {
    Backend backend;
    Target target;
};

QString TargetName(Target target)
{
    switch (target) {
    case Target::Pdf: return QStringLiteral("Pdf");
    case Target::Bitmaps: return QStringLiteral("BitmapFiles");
    case Target::Plugin: return QStringLiteral("GenericPlugin");
    default: return QStringLiteral("CupsPrinter");
    }
}

QString CaseName(const RoadCase& c)
{
    return (c.backend == Backend::JobFile ? QStringLiteral("JobFile_") : QStringLiteral("Database_")) + TargetName(c.target);
}

// gtest names a case's value in its listing; without this it prints the case's bytes.
void PrintTo(const RoadCase& c, std::ostream* os)
{
    *os << CaseName(c).toStdString();
}

QString RunProgram(const QString& program, const QStringList& arguments, int* code = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    if (code)
        *code = process.exitCode();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QStringList FilesBelow(const QString& folder, const QString& pattern)
{
    QStringList files;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QStringList EmptyFoldersBelow(const QString& folder)
{
    QStringList empty;
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString dir = it.next();
        if (QDir(dir).isEmpty())
            empty << dir;
    }
    return empty;
}

// Answers the first modal dialog of type D that comes up: edit, then accept.
template <typename D>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<bool(D&)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!dialog || m_done)
                return;
            // An answer that is not ready yet (rows still being fetched) is tried again.
            m_done = m_answer(*dialog);
        });
        m_timer.start();
    }
    bool Done() const { return m_done; }

private:
    std::function<bool(D&)> m_answer;
    QTimer m_timer;
    bool m_done = false;
};

class StarterRoad : public sqltest::SchemaTest, public ::testing::WithParamInterface<RoadCase> {
protected:
    // The class composite's blocks area is a class of the image-composition library, which
    // scripts/run registers before the program starts.
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, FOTRIX_PATH)); }

    // Pupils of the CSV; all but the last have a picture on the card.
    static constexpr int kSubjects = 5;
    static constexpr int kPictured = 4;

    // What a pupil orders, keyed in as a user keys it, and the pages it becomes: the starter
    // packages by their codes, the loose layouts by theirs.
    struct Order {
        const char* code;
        std::vector<std::pair<QString, int>> pages; // layout and copies
    };
    static const std::vector<Order>& Orders()
    {
        static const std::vector<Order> orders = {
            {"A", {{"8x10", 1}, {"5x7", 2}, {"Wallets", 1}}},
            {"B", {{"5x7", 2}, {"4x6", 4}}},
            {"810//WAL", {{"8x10", 1}, {"Wallets", 1}}},
            {"C.2", {{"8x10", 2}}},
        };
        return orders;
    }
    // The pupil without a picture orders the package C.
    static const Order& PicturelessOrder()
    {
        static const Order order{"C", {{"8x10", 1}}};
        return order;
    }

    bool Database() const { return GetParam().backend == Backend::Database; }

    void SetUp() override
    {
        if (Database()) {
            SchemaTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            ASSERT_TRUE(ConnectShared());
        }
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
        CDesigns::StartWatching();
        GetPrintSettings() = CPrint();
        FreePageCache();
        PrintCancelFlag = false;
        GetImagesImportSettings() = ImagesImportSettings();
        GetImagesFromDiskSettings() = CImagesFromDiskSettings();
        FreshProfile();
        // The spooler keeps the jobs of earlier runs: the job's name is its print jobs' title.
        m_jobName = spooler::UniqueTitle(QStringLiteral("Road"));
        m_root = testenv::NewFolder(QStringLiteral("road-") + CaseName(GetParam()));
        m_templates = m_root + QStringLiteral("/Templates");
        GetJobFileOptions().FilesPath = m_root + QLatin1Char('/');
        // Queue > Build from order, its dialog answered with the default queue.
        SetOrdersQueueChooser([](CTheDocument&, OrdersFilter& filter) {
            filter = OrdersFilter();
            return true;
        });
    }
    void TearDown() override
    {
        if (m_doc && m_doc->IsOpen())
            m_doc->CloseDocument();
        m_doc.reset();
        CDesigns::StopWatching();
        ResetPathSettings();
        GetImagesImportSettings() = ImagesImportSettings();
        if (Database())
            SchemaTest::TearDown();
    }

    // A profile as a first start finds it: no template folders, no default packages, no starter set.
    static void FreshProfile()
    {
        WriteProfileString(QStringLiteral("Settings"), QStringLiteral("StarterTemplates"), QString());
        SetPathsList(PathsList::Designs, QStringList());
        SavePathList(PathsList::Designs);
        CPackages().WriteProfile();
        CPackages::LoadDefaults() = CPackages();
        // The import's remembered mappings of this program.
        QSettings().clear();
    }

    // The starter set as scripts/run installs it, taken into the fresh profile at the start and,
    // on a database, into the job database when the start connects to it.
    void InstallStarterSet()
    {
        QStringList written;
        QString error;
        ASSERT_TRUE(WriteStarterTemplates(m_templates, &written, &error)) << error.toStdString();
        EXPECT_EQ(written.size(), int(StarterDesigns().size() + StarterPackages().size()) + 1);
        ASSERT_TRUE(InstallStarterContent(m_templates));
        EXPECT_FALSE(InstallStarterContent(m_templates)) << "once per profile";
        LoadPathSettings();
        EXPECT_TRUE(GetPathsList(PathsList::Designs).contains(m_templates));
        CPackages defaults;
        ASSERT_TRUE(defaults.ReadProfile());
        EXPECT_EQ(defaults, StarterPriceList()) << "the price list read back is the one written";
        if (Database()) {
            ASSERT_TRUE(InstallStarterContent(*sql::GetDatabaseServer(), m_templates));
            EXPECT_FALSE(InstallStarterContent(*sql::GetDatabaseServer(), m_templates)) << "once per database";
            // The offer's rows read by their kinds as the job database reads a price list.
            auto rows = sql::GetDatabaseServer()->Prepare(
                "SELECT Packages.OldType,Packages.Code,(SELECT CAST(Price*10000 AS SIGNED) FROM PackagePrices pp WHERE pp.PackageID=Packages.PackageID AND "
                "pp.Quantity=1),Offers.IsDefault FROM Offers INNER JOIN Packages USING (OfferID) WHERE Offers.OfferKey=? "
                "ORDER BY Packages.Sequence", 1);
            rows->BindValue(0, sql::Value(StarterOffer().OfferKey));
            auto result = rows->Execute();
            CPackages loose;
            bool isDefault = false;
            while (result->Next()) {
                sql::Value type, code, price, flag;
                result->GetValue(0, &type);
                result->GetValue(1, &code);
                result->GetValue(2, &price);
                result->GetValue(3, &flag);
                isDefault = flag.ToInt() != 0;
                const COleCurrency amount(price.ToInt64());
                if (type.ToInt() == 1)
                    loose.AddLoosePrice(code.ToQString(), amount);
                else if (type.ToInt() == 2)
                    loose.SetCompositeGroupPrice(amount);
            }
            const CPackages starter = StarterPriceList();
            int looseCount = 0;
            for (auto p = starter.GetFirstLoosePrice(); p.IsValid(); p = starter.GetNextLoosePrice(p), ++looseCount)
                EXPECT_EQ(loose.GetLoosePrice(p.GetCode()), starter.GetLoosePrice(p.GetCode())) << p.GetCode().toStdString();
            EXPECT_GT(looseCount, 0);
            EXPECT_EQ(loose.GetCompositeGroupPrice(), starter.GetCompositeGroupPrice());
            EXPECT_TRUE(isDefault) << "a fresh database takes the starter offer as its default";
        }
    }

    // File > New job file, or File > New database job with the new job dialog as it comes up.
    void NewJob()
    {
        // A main window already up keeps its document, which the new job goes into.
        if (!m_doc)
            m_doc = std::make_unique<CTheDocument>(Database() ? int(BackEndDatabase) : 2);
        if (!Database()) {
            ASSERT_TRUE(m_doc->NewDocument(m_root + QLatin1Char('/') + m_jobName + QStringLiteral(".qwf"), 0, JobAttributes(), true));
        } else {
            ProgramUserInterface program;
            ScopedUserInterface installed(&program);
            ModalAnswer<CSqlJobSelectDlg> answer([&](CSqlJobSelectDlg& dialog) {
                if (dialog.IsFetching())
                    return false;
                dialog.accept();
                return true;
            });
            QString path = m_jobName;
            JobAttributes properties;
            ASSERT_TRUE(SelectDatabaseJob(nullptr, QStringLiteral("New job"), DatabaseJobKind::New, path, &properties));
            ASSERT_TRUE(answer.Done());
            EXPECT_TRUE(properties.contains(QStringLiteral("Offer"))) << "the dialog chooses the starter offer";
            ASSERT_TRUE(m_doc->NewDocument(path, 0, properties, true));
            COfferRecord offer;
            m_doc->GetOffer(offer);
            ASSERT_TRUE(offer.IsPresent());
            EXPECT_EQ(offer.Code, StarterOffer().Code);
            ASSERT_EQ(offer.Packages().size(), StarterOffer().Packages().size());
            const CPackages prices = StarterPriceList();
            for (const COfferPackage& package : offer.Packages())
                EXPECT_EQ(m_doc->GetPackagePrice(package.PackageKey, 1),
                          prices.HasCode(package.Code) ? prices.GetPrice(package.Code) : prices.GetLoosePrice(package.Code))
                    << package.Code.toStdString();
        }
        CDesigns* designs = m_doc->GetDesigns();
        ASSERT_NE(designs, nullptr);
        for (const StarterDesign& design : StarterDesigns()) {
            const bool filed = design.kind == DesignKindPackLayout          ? designs->GetPackLayoutSet().Contains(design.name)
                               : design.kind == DesignKindCompositePage    ? designs->GetCompositePageSet().Contains(design.name)
                               : design.kind == DesignKindCompositeBlock   ? designs->GetCompositeBlockSet().Contains(design.name)
                               : design.kind == DesignKindOrderHeader      ? designs->GetOrderHeaderSet().Contains(design.name)
                                                                           : designs->GetOrderItemStripSet().Contains(design.name);
            EXPECT_TRUE(filed) << design.name.toStdString();
        }
        // The price list's packages are layout combos of the starter layouts, found by their codes.
        CDesignSet& layouts = designs->GetPackLayoutSet();
        const DesignLookup lookup = m_doc->GetSelectedPackSetDesigns();
        for (const StarterPackage& package : StarterPackages()) {
            SCOPED_TRACE(package.name.toStdString());
            ASSERT_TRUE(layouts.Contains(package.name));
            EXPECT_TRUE(layouts.IsLayoutCombo(package.name));
            EXPECT_EQ(layouts.GetComboLayouts(package.name),
                      (std::vector<std::pair<QString, std::int32_t>>(package.layouts.begin(), package.layouts.end())));
            EXPECT_EQ(lookup.FindLayout(package.code), package.name);
        }
    }

    // Subjects > Import text file: a CSV of pupils, its columns mapped in the import dialog.
    void ImportSubjects()
    {
        // With classes, the first three pupils are in 1A, the others in 1B.
        QString csv = m_classes ? QStringLiteral("ID,First name,Last name,Class\n") : QStringLiteral("ID,First,Last\n");
        for (int n = 1; n <= kSubjects; ++n) {
            const QString last = n <= m_lastNames.size() ? m_lastNames[n - 1] : QStringLiteral("No%1").arg(n);
            csv += QStringLiteral("%1,Pupil,%2").arg(100 + n).arg(last);
            if (m_classes)
                csv += n <= 3 ? QStringLiteral(",1A") : QStringLiteral(",1B");
            csv += QLatin1Char('\n');
        }
        const QString path = m_root + QStringLiteral("/pupils.csv");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(csv.toUtf8());
        }
        DatabaseManager manager{DocumentPtr(m_doc.get())};
        LazySettings settings;
        ImportFile import(&settings, &manager);
        const bool classes = m_classes;
        ModalAnswer<ImportFileDialog> answer([classes](ImportFileDialog& dialog) {
            const ImportFileForm& f = dialog.form();
            // Each column a new subject field named by its title; the ID column identifies the subject.
            for (int column = 0; column < 3; ++column) {
                f.subjectDataButton->click();
                // With classes, the names go into the job's own name fields, as a lab maps them.
                const QString own = column == 1 ? QStringLiteral("Firstname") : QStringLiteral("Lastname");
                const int field = f.subjectFieldList->findText(own);
                if (classes && column > 0 && field >= 0) {
                    f.subjectToFieldButton->click();
                    f.subjectFieldList->setCurrentIndex(field);
                } else {
                    f.subjectAddFieldButton->click();
                }
                // A mapping remembered from an earlier file of this layout may have it ticked.
                if (column == 0 && !f.subjectUniqueButton->isChecked())
                    f.subjectUniqueButton->click();
                f.nextButton->click();
            }
            // The class column names the pupil's folder.
            if (classes) {
                f.folderDataButton->click();
                f.folderToNameButton->click();
                f.nextButton->click();
            }
            dialog.form().buttonBox->button(QDialogButtonBox::Ok)->click();
            return true;
        });
        ASSERT_TRUE(import.importFile(path, nullptr));
        ASSERT_TRUE(answer.Done());
        ASSERT_EQ(int(m_doc->GetSubjects().size()), kSubjects);
    }

    // Images > Import from disk: a folder of pictures named after their pupils' IDs, matched by name.
    void ImportPictures()
    {
        m_pictures = m_root + QStringLiteral("/card");
        ASSERT_TRUE(QDir().mkpath(m_pictures));
        for (int n = 1; n <= kPictured; ++n) {
            QImage picture(400, 500, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(n * 60, 180, 200));
            ASSERT_TRUE(picture.save(m_pictures + QStringLiteral("/Pupil %1(%2).jpg").arg(n).arg(100 + n), "JPG"));
        }
        GetImagesImportSettings().matchNaming = true;
        CImagesFromDiskDlg dialog{DocumentPtr(m_doc.get()), nullptr};
        dialog.show();
        dialog.AddFolderFiles(m_pictures);
        dialog.OnStart();
        ASSERT_TRUE(importtest::RunToEnd(dialog));
        EXPECT_EQ(dialog.ResultText(), QStringLiteral("Finished, %1 imported").arg(kPictured));
        const CObjectIDList images = m_doc->GetImages(ImageTypeIndividual);
        ASSERT_EQ(int(images.size()), kPictured);
        for (const CObjectID& image : images)
            EXPECT_EQ(m_doc->GetImageMatchObject(image).type, OT_SUBJECT) << "every picture finds its pupil";
    }

    // The subject's order: the pupils with a picture take the orders in turn; the one without a
    // picture orders only when the case asks for it.
    const Order* OrderOf(const CObjectID& subject) const
    {
        if (m_doc->GetImageForObject(CTypedObjectID(OT_SUBJECT, subject), QString()).IsEmpty())
            return m_picturelessOrders ? &PicturelessOrder() : nullptr;
        const CObjectIDList subjects = m_doc->GetSubjects();
        int index = 0;
        for (const CObjectID& other : subjects) {
            if (other == subject)
                break;
            if (!m_doc->GetImageForObject(CTypedObjectID(OT_SUBJECT, other), QString()).IsEmpty())
                ++index;
        }
        const std::vector<Order>& orders = m_orders ? *m_orders : Orders();
        return &orders[size_t(index) % orders.size()];
    }

    // Orders keyed in for the subjects by the codes of the price list; a database job builds its
    // orders from them (and queues them) on leaving the page they were entered on.
    void EnterOrders()
    {
        for (const CObjectID& subject : m_doc->GetSubjects()) {
            const Order* order = OrderOf(subject);
            if (!order)
                continue;
            const CObjectID key = m_doc->EnterPreOrder(CTypedObjectID(OT_SUBJECT, subject), QString::fromLatin1(order->code),
                                                       CObjectID(), CObjectID());
            ASSERT_FALSE(key.IsEmpty()) << order->code;
        }
        m_doc->ProcessPreOrders(false);
    }

    // Queue > Build from order, its message boxes answered OK; what they said.
    QStringList BuildFromOrderTold()
    {
        QStringList told;
        ScopedMessageBoxResponder answers([&told](const QString&, const QString& text, UINT) {
            told << text;
            return IDOK;
        });
        m_doc->OnQueueBuildFromOrder();
        return told;
    }

    // Build from order before any order is entered queues nothing and says why.
    void BuildWithoutOrders()
    {
        const QStringList told = BuildFromOrderTold();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("Nothing was queued: no order of the job names a pack layout")))
            << told[0].toStdString();
        EXPECT_TRUE(m_doc->GetQueuePages(m_doc->GetSelectedPackQueue()).isEmpty());
    }

    // Queue > Build from order. A database job's processed pre-orders are queued by their
    // processing already, so there the command finds nothing more and says that they are queued.
    void BuildQueue()
    {
        const QStringList told = BuildFromOrderTold();
        if (Database()) {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].startsWith(QStringLiteral("Nothing more was queued: the pages of the job's orders are in the "
                                                          "queues already")))
                << told[0].toStdString();
        } else {
            ASSERT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
        }
        m_entries = m_doc->GetQueuePages(m_doc->GetSelectedPackQueue());
        // Each subject's pages are the layouts its order names, with their copies.
        std::map<QString, std::multiset<std::pair<QString, int>>> queued, ordered;
        for (const CObjectID& entry : m_entries) {
            CPackPageRecord record;
            m_doc->GetPackPage(entry, record);
            EXPECT_EQ(record.PageObject.type, OT_SUBJECT);
            queued[record.PageObject.key.Text()].insert({record.Layout, int(record.Copies)});
        }
        for (const CObjectID& subject : m_doc->GetSubjects())
            if (const Order* order = OrderOf(subject))
                for (const auto& page : order->pages)
                    ordered[subject.Text()].insert(page);
        EXPECT_EQ(queued, ordered);
        ASSERT_FALSE(m_entries.isEmpty());
        m_pages = 0;
        for (const CObjectID& entry : m_entries)
            m_pages += PagesOf(entry);
    }

    // The pages an entry gives: its copies on paper and in a PDF, one file on the file targets.
    int PagesOf(const CObjectID& entry) const
    {
        CPackPageRecord record;
        m_doc->GetPackPage(entry, record);
        const Target target = GetParam().target;
        return target == Target::Bitmaps || target == Target::Plugin ? 1 : record.Copies;
    }

    // The run as File > Print makes it: counted, then printed, batch by batch.
    bool PrintQueue()
    {
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr(m_doc.get()));
        PrintRunContext context;
        context.document = DocumentPtr(m_doc.get());
        context.target = target.get();
        context.entries = m_entries;
        context.batchStart = 0;
        context.batchSize = m_entries.size();
        context.counts = std::make_shared<CPrintItemCountsInfoSouce>();
        if (!target->Prepare(nullptr, m_entries.size()) || !target->NewJob(context.counts.get()))
            return false;
        PrintQueueEntries(context, true);
        PrintQueueEntries(context, false);
        const bool finished = target->Finish(!context.failed);
        if (finished && !context.failed)
            CommitPrintedEntries(context);
        m_error = target->ErrorMessage();
        return finished && !context.failed;
    }

    void UseTarget(Target target, const spooler::TestQueue* queue)
    {
        CPrint& print = GetPrintSettings();
        print.FilenameUse = FilenameSequential;
        print.FilenameNextNo = 1;
        switch (target) {
        case Target::Pdf:
            print.ToScript = PrintToPdf;
            print.FilenamePathPDF = m_root + QStringLiteral("/pdf");
            print.PDF_DPI = 30;
            break;
        case Target::Bitmaps:
            print.ToScript = PrintToBitmaps;
            print.FilenamePathBitmap = m_root + QStringLiteral("/bitmaps");
            print.BitmapFormat = BitmapTiff;
            print.FilenameExt = QStringLiteral("tif");
            print.BitmapDPI = 30;
            break;
        case Target::Plugin: {
            int code = -1;
            RunProgram(QStringLiteral(REGSVR_PATH), {QStringLiteral(SERVERS_DIR "/generic.so")}, &code);
            ASSERT_EQ(code, 0);
            const QString key = ProfileRootKey() + QStringLiteral("\\Print\\Rastrel\\") + GuidToString(CLSID_RastrelGeneric);
            RegistryKey bag(HKEY_CURRENT_USER, key, RegistryKey::Mode::Create);
            bag.writeString(QStringLiteral("Path"), m_root + QStringLiteral("/plugin"));
            bag.writeDword(QStringLiteral("DPI"), 30);
            bag.writeDword(QStringLiteral("Image Format"), 1);
            print.ToScript = PrintToPlugin;
            print.SetPluginInfo(RastrelPluginInfo(CLSID_RastrelGeneric));
            break;
        }
        case Target::Printer: {
            print.ToScript = PrintToPrinter;
            print.SetPrinter(PrinterSelection(queue->printer));
            break;
        }
        }
    }

    // The pages the target wrote (the spooler's for the printer), each file read back.
    int PagesWritten(Target target, const spooler::TestQueue& queue, const QString& title, int expectedJobs = 1)
    {
        switch (target) {
        case Target::Pdf: {
            const QStringList files = FilesBelow(m_root + QStringLiteral("/pdf"), QStringLiteral("*.pdf"));
            EXPECT_EQ(files.size(), 1);
            return files.isEmpty() ? 0 : int(spooler::PdfPageSizes(files.last()).size());
        }
        case Target::Bitmaps:
        case Target::Plugin: {
            const QString folder = m_root + (target == Target::Bitmaps ? QStringLiteral("/bitmaps") : QStringLiteral("/plugin"));
            const QStringList files = FilesBelow(folder, QStringLiteral("*.tif"));
            for (const QString& file : files) {
                int code = -1;
                const QString info = RunProgram(QStringLiteral("tiffinfo"), {file}, &code);
                EXPECT_EQ(code, 0) << file.toStdString();
                EXPECT_TRUE(info.contains(QStringLiteral("Image Width"))) << file.toStdString();
            }
            EXPECT_TRUE(EmptyFoldersBelow(folder).isEmpty()) << EmptyFoldersBelow(folder).join(' ').toStdString();
            return files.size();
        }
        case Target::Printer: {
            const QStringList jobs = spooler::WaitForJobs(queue, title, expectedJobs);
            EXPECT_EQ(jobs.size(), expectedJobs);
            return jobs.isEmpty() ? 0 : int(spooler::PdfPageSizes(jobs.last()).size());
        }
        }
        return 0;
    }

    // The road up to the queue built from the orders.
    void WalkToTheQueue()
    {
        ASSERT_NO_FATAL_FAILURE(InstallStarterSet());
        ASSERT_NO_FATAL_FAILURE(NewJob());
        ASSERT_NO_FATAL_FAILURE(ImportSubjects());
        ASSERT_NO_FATAL_FAILURE(ImportPictures());
        ASSERT_NO_FATAL_FAILURE(BuildWithoutOrders());
        ASSERT_NO_FATAL_FAILURE(EnterOrders());
        ASSERT_NO_FATAL_FAILURE(BuildQueue());
    }

    bool FindQueue(spooler::TestQueue* queue)
    {
        if (GetParam().target != Target::Printer)
            return true;
        *queue = spooler::FindTestQueue();
        return queue->Valid();
    }

    bool m_picturelessOrders = false;
    // The CSV has a class column, which files the pupils into folders 1A and 1B.
    bool m_classes = false;
    // The last names of the first pupils, when not No1, No2, ...
    QStringList m_lastNames;
    // The orders the pupils with a picture take in turn, when not the usual ones.
    const std::vector<Order>* m_orders = nullptr;
    QString m_root, m_templates, m_pictures, m_error, m_jobName;
    std::unique_ptr<CTheDocument> m_doc;
    CObjectIDList m_entries;
    int m_pages = 0;
};

#define ROAD_NEEDS_SPOOLER(queue)                                                                                      \
    if (!FindQueue(&queue)) {                                                                                          \
        if (spooler::UnderCi())                                                                                        \
            FAIL() << queue.reason.toStdString();                                                                      \
        GTEST_SKIP() << queue.reason.toStdString();                                                                    \
    }

TEST_P(StarterRoad, ANewUsersQueueFromOrdersPrintsEveryPage)
{
    const Target target = GetParam().target;
    spooler::TestQueue queue;
    ROAD_NEEDS_SPOOLER(queue);
    ASSERT_NO_FATAL_FAILURE(WalkToTheQueue());

    const QString title = m_doc->GetTitle();
    ASSERT_NO_FATAL_FAILURE(UseTarget(target, &queue));
    int asked = 0;
    ScopedMessageBoxResponder answers([&asked](const QString&, const QString& text, UINT) {
        ADD_FAILURE() << text.toStdString();
        ++asked;
        return IDNO;
    });
    ASSERT_TRUE(PrintQueue()) << m_error.toStdString();
    EXPECT_EQ(asked, 0) << "no page of the starter layouts is refused";
    for (const CObjectID& entry : m_entries)
        EXPECT_TRUE(m_doc->IsPackPagePrinted(entry));
    EXPECT_EQ(PagesWritten(target, queue, title), m_pages);
}

// A page that cannot be printed (its layout gone from the template folders, its picture gone from
// the disk) is reported with its entry, object and reason on every target. A page without its
// layout asks whether the run goes on without it; a missing picture is asked about with Abort,
// Retry and Ignore: Ignore prints the pages without it, Abort stops the run with one error naming
// the page. Stopping at the first question prints nothing after it.
TEST_P(StarterRoad, AnUnprintablePageIsReportedAndTheRunGoesOnOrStops)
{
    const Target target = GetParam().target;
    spooler::TestQueue queue;
    ROAD_NEEDS_SPOOLER(queue);
    ASSERT_NO_FATAL_FAILURE(WalkToTheQueue());
    const QString title = m_doc->GetTitle();

    // The second entry loses its layout; the last subject's picture leaves the disk.
    CPackPageRecord record;
    m_doc->GetPackPage(m_entries[1], record);
    const CTypedObjectID layoutObject(OT_SUBJECT, record.PageObject.key);
    record.Layout = QStringLiteral("Gone");
    m_doc->SetPackPageLayout(m_entries[1], record);
    CPackPageRecord last;
    m_doc->GetPackPage(m_entries.last(), last);
    const CTypedObjectID pictureObject(OT_SUBJECT, last.PageObject.key);
    const CObjectID picture = m_doc->GetImageForObject(pictureObject, QString());
    ASSERT_FALSE(picture.IsEmpty());
    const QString picturePath = QDir(m_pictures).filePath(GetFileNamePart(m_doc->GetImagePath(picture, 0, 1)));
    ASSERT_TRUE(QFile::remove(picturePath)) << picturePath.toStdString();
    int firstPictureEntry = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        CPackPageRecord r;
        m_doc->GetPackPage(m_entries[i], r);
        if (r.PageObject.key == last.PageObject.key && firstPictureEntry < 0)
            firstPictureEntry = i;
    }
    ASSERT_GT(firstPictureEntry, 1);
    ASSERT_NO_FATAL_FAILURE(UseTarget(target, &queue));

    const auto entryText = [&](int index) { return QStringLiteral("entry %1 of %2").arg(index + 1).arg(m_entries.size()); };
    const auto named = [&](const QString& text, const CTypedObjectID& object) {
        const QString name = m_doc->GetObjectDisplayName(object);
        return text.contains(name.isEmpty() ? object.key.Text() : name);
    };
    const QString missingReason = QStringLiteral("its picture %1 cannot be found").arg(m_doc->GetImageFile(picture));
    struct Answers {
        int layout;
        int picture;
        const char* name;
    };
    int jobs = 0;
    for (const Answers& answer : {Answers{IDYES, IDIGNORE, "go on, without the picture"},
                                  Answers{IDYES, IDABORT, "go on, then stop at the picture"},
                                  Answers{IDNO, IDABORT, "stop at the layout"}}) {
        SCOPED_TRACE(answer.name);
        for (const CObjectID& entry : m_entries)
            m_doc->SetPackPagePrinted(entry, false);
        QStringList texts, pictureBoxes;
        ScopedMessageBoxResponder answers([&](const QString&, const QString& text, UINT flags) {
            if ((flags & MB_TYPEMASK) == MB_ABORTRETRYIGNORE) {
                EXPECT_TRUE(flags & MB_SYSTEMMODAL);
                pictureBoxes << text;
                return answer.picture;
            }
            texts << text;
            EXPECT_EQ(flags & MB_TYPEMASK, MB_YESNO);
            return answer.layout;
        });
        // Each run reads its pictures afresh.
        FreePageCache();
        const bool printed = PrintQueue();
        ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
        EXPECT_TRUE(named(texts[0], layoutObject)) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(entryText(1))) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(QStringLiteral("its pack layout Gone is not in the template folders")))
            << texts[0].toStdString();
        EXPECT_FALSE(m_doc->IsPackPagePrinted(m_entries[1]));
        EXPECT_EQ(printed, answer.picture == IDIGNORE && answer.layout == IDYES);
        if (answer.layout == IDNO) {
            EXPECT_TRUE(pictureBoxes.isEmpty()) << "nothing after the layout is printed";
            continue;
        }
        ASSERT_FALSE(pictureBoxes.isEmpty());
        EXPECT_EQ(pictureBoxes.first(), QStringLiteral("Cannot find bitmap image file %1").arg(m_doc->GetImageFile(picture)));
        if (answer.picture == IDIGNORE) {
            EXPECT_TRUE(m_doc->IsPackPagePrinted(m_entries.last()));
            EXPECT_TRUE(m_doc->IsPackPagePrinted(m_entries[2]));
            ++jobs;
            EXPECT_EQ(PagesWritten(target, queue, title, jobs), m_pages - PagesOf(m_entries[1]))
                << "every page but the one without its layout";
        } else {
            // One error, about the page whose picture was given up on.
            EXPECT_EQ(pictureBoxes.size(), 1);
            EXPECT_TRUE(named(m_error, pictureObject)) << m_error.toStdString();
            EXPECT_TRUE(m_error.contains(entryText(firstPictureEntry))) << m_error.toStdString();
            EXPECT_TRUE(m_error.contains(missingReason)) << m_error.toStdString();
            EXPECT_FALSE(m_doc->IsPackPagePrinted(m_entries[2])) << "a failed run marks nothing";
        }
    }
}

// A pupil without a picture (none matched to the subject) orders too: the run does not print its
// page with empty holes but reports it with its entry and object and asks whether to go on.
// Going on prints every other page and leaves that one unprinted; stopping fails the run.
TEST_P(StarterRoad, APageOfASubjectWithoutAPictureIsReported)
{
    const Target target = GetParam().target;
    spooler::TestQueue queue;
    ROAD_NEEDS_SPOOLER(queue);
    m_picturelessOrders = true;
    ASSERT_NO_FATAL_FAILURE(WalkToTheQueue());
    const QString title = m_doc->GetTitle();
    int pictureless = -1;
    CTypedObjectID subject;
    for (int i = 0; i < m_entries.size(); ++i) {
        CPackPageRecord record;
        m_doc->GetPackPage(m_entries[i], record);
        if (m_doc->GetImageForObject(record.PageObject, QString()).IsEmpty()) {
            EXPECT_EQ(pictureless, -1) << "one page of the pupil without a picture";
            pictureless = i;
            subject = record.PageObject;
        }
    }
    ASSERT_GE(pictureless, 0);
    ASSERT_NO_FATAL_FAILURE(UseTarget(target, &queue));
    const QString name = m_doc->GetObjectDisplayName(subject);
    ASSERT_FALSE(name.isEmpty());
    int jobs = 0;
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "go on" : "stop");
        for (const CObjectID& entry : m_entries)
            m_doc->SetPackPagePrinted(entry, false);
        QStringList texts;
        ScopedMessageBoxResponder answers([&](const QString&, const QString& text, UINT flags) {
            EXPECT_EQ(flags & MB_TYPEMASK, MB_YESNO);
            texts << text;
            return answer;
        });
        FreePageCache();
        const bool printed = PrintQueue();
        ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
        EXPECT_TRUE(texts[0].contains(QStringLiteral(" of %1 (entry %2 of %3) cannot be printed: no picture is matched to its subject.")
                                          .arg(name)
                                          .arg(pictureless + 1)
                                          .arg(m_entries.size())))
            << texts[0].toStdString();
        EXPECT_FALSE(m_doc->IsPackPagePrinted(m_entries[pictureless]));
        EXPECT_EQ(printed, answer == IDYES) << m_error.toStdString();
        if (answer == IDYES) {
            for (int i = 0; i < m_entries.size(); ++i)
                EXPECT_EQ(m_doc->IsPackPagePrinted(m_entries[i]), i != pictureless) << i;
            ++jobs;
            EXPECT_EQ(PagesWritten(target, queue, title, jobs), m_pages - PagesOf(m_entries[pictureless]))
                << "every page but the one without its picture";
        } else {
            for (const CObjectID& entry : m_entries)
                EXPECT_FALSE(m_doc->IsPackPagePrinted(entry)) << "a stopped run marks nothing";
        }
    }
}

// A package keyed in with a pose of its own (or any part that names no layout) still prints the
// package's layouts, in that pose, on both kinds of job.
TEST_P(StarterRoad, APackageKeyedInWithAPoseQueuesItsLayouts)
{
    static const std::vector<Order> posed = {
        {"A/P%%Front", {{"8x10", 1}, {"5x7", 2}, {"Wallets", 1}}},
        {"C.2/P%%Side", {{"8x10", 2}}},
    };
    m_orders = &posed;
    ASSERT_NO_FATAL_FAILURE(WalkToTheQueue());
    std::set<QString> poses;
    for (const CObjectID& entry : m_entries) {
        CPackPageRecord record;
        m_doc->GetPackPage(entry, record);
        poses.insert(record.Pose);
    }
    EXPECT_EQ(poses, (std::set<QString>{QStringLiteral("Front"), QStringLiteral("Side")}));
}

// The same queue printed as the user reaches it: the Queue mode of the main window, File > Print,
// the Print dialog answered with batches of three packs. Each batch is a job of its own: a PDF
// file of its own, a spooler job of its own; every page is in one of them.
class StarterRoadPrintCommand : public StarterRoad {
protected:
    static constexpr int kBatch = 3;

    void TearDown() override
    {
        m_frame.reset();
        SetModeFrameFactory(9, nullptr);
        StarterRoad::TearDown();
    }

    // The main window on the road's job, in the Queue mode, whose view lists what File > Print prints.
    void ShowQueueMode()
    {
        SetModeFrameFactory(9, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* { return new CQueueFrame(doc, parent); });
        m_frame = std::make_unique<CMainFrame_Item>(DocumentPtr(m_doc.get()));
        ASSERT_TRUE(m_frame->Create());
        m_frame->show();
        QAction* mode = FindMenuCommand(m_frame->menuBar(), ID_MODE_QUEUE);
        ASSERT_TRUE(mode);
        mode->trigger();
        ASSERT_EQ(m_frame->GetMode(), 9);
    }

    // File > Print as the menu offers it; the Print dialog prints all entries in batches.
    void FilePrint()
    {
        QAction* print = FindMenuCommand(m_frame->menuBar(), ID_FILE_PRINT);
        ASSERT_TRUE(print);
        for (QAction* popup : m_frame->menuBar()->actions())
            m_frame->UpdateCommands(popup->menu());
        ASSERT_TRUE(print->isEnabled()) << "the queue has pages to print";
        QString target;
        ModalAnswer<CPrintDlg> answer([&target](CPrintDlg& dialog) {
            target = dialog.TargetLabel()->text();
            dialog.WhatButtons()->button(0)->click();
            if (!dialog.BatchBox()->isChecked())
                dialog.BatchBox()->click();
            dialog.BatchCountBox()->setText(QString::number(kBatch));
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            return true;
        });
        print->trigger();
        ASSERT_TRUE(answer.Done());
        EXPECT_FALSE(target.isEmpty());
    }

    std::unique_ptr<CMainFrame_Item> m_frame;
};

TEST_P(StarterRoadPrintCommand, FilePrintPrintsTheQueueInBatchesWithEveryPage)
{
    const Target target = GetParam().target;
    spooler::TestQueue queue;
    ROAD_NEEDS_SPOOLER(queue);
    ASSERT_NO_FATAL_FAILURE(WalkToTheQueue());
    const QString title = m_doc->GetTitle();
    ASSERT_NO_FATAL_FAILURE(UseTarget(target, &queue));
    ASSERT_NO_FATAL_FAILURE(ShowQueueMode());
    QStringList told;
    ScopedMessageBoxResponder answers([&told](const QString&, const QString& text, UINT) {
        told << text;
        return IDNO;
    });
    ASSERT_NO_FATAL_FAILURE(FilePrint());
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
    for (const CObjectID& entry : m_entries)
        EXPECT_TRUE(m_doc->IsPackPagePrinted(entry));

    const int batches = (int(m_entries.size()) + kBatch - 1) / kBatch;
    QStringList files;
    if (target == Target::Pdf)
        files = FilesBelow(m_root + QStringLiteral("/pdf"), QStringLiteral("*.pdf"));
    else
        files = spooler::WaitForJobs(queue, title, batches);
    ASSERT_EQ(files.size(), batches) << "a job per batch";
    int pages = 0;
    for (int batch = 0; batch < batches; ++batch) {
        SCOPED_TRACE(files[batch].toStdString());
        const int read = int(spooler::PdfPageSizes(files[batch]).size());
        int inBatch = 0;
        for (int i = batch * kBatch; i < std::min(int(m_entries.size()), (batch + 1) * kBatch); ++i)
            inBatch += PagesOf(m_entries[i]);
        EXPECT_EQ(read, inBatch);
        pages += read;
    }
    EXPECT_EQ(pages, m_pages);
}

// The roads of the first day that run through the main window's menus and dialogs: a class
// composite of a folder made from the shipped templates, queued in Point 'n Click and printed; the
// Orders view's lookup leaving nothing on screen; the face lines on their keys; the queue's grid
// showing the pages' own aspect.
class StarterRoadMenus : public StarterRoad {
protected:
    void TearDown() override
    {
        m_frame.reset();
        for (int mode : {2, 3, 9})
            SetModeFrameFactory(mode, nullptr);
        if (ImagesOptions::Get().faceLinesOn)
            *ImagesOptions::Get().faceLinesOn = true;
        StarterRoad::TearDown();
    }

    // The main window on the road's job with the program's own mode frames.
    void ShowMainWindow()
    {
        SetModeFrameFactory(2, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* { return new COrdersFrame(doc, parent); });
        SetModeFrameFactory(3, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* {
            return new CIndividualImagesFrame(doc, parent);
        });
        SetModeFrameFactory(9, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* { return new CQueueFrame(doc, parent); });
        m_frame = std::make_unique<CMainFrame_Item>(DocumentPtr(m_doc.get()));
        ASSERT_TRUE(m_frame->Create());
        m_frame->resize(1024, 768);
        m_frame->show();
        QApplication::setActiveWindow(m_frame.get());
        // The window asks for the queue of Build from order; the road takes the default one.
        SetOrdersQueueChooser([](CTheDocument&, OrdersFilter& filter) {
            filter = OrdersFilter();
            return true;
        });
        QApplication::processEvents();
    }
    // The program's start: its main window over a document with no job yet, then File > New.
    void StartAndMakeJob()
    {
        m_doc = std::make_unique<CTheDocument>(Database() ? int(BackEndDatabase) : 2);
        ASSERT_NO_FATAL_FAILURE(ShowMainWindow());
        ASSERT_NO_FATAL_FAILURE(NewJob());
    }

    // A menu command as the user picks it: its states brought up to date as when the menu opens.
    void Pick(UINT id)
    {
        QAction* action = FindMenuCommand(m_frame->menuBar(), id);
        ASSERT_TRUE(action) << id;
        for (QAction* popup : m_frame->menuBar()->actions())
            m_frame->UpdateCommands(popup->menu());
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        QApplication::processEvents();
    }

    CObjectID FolderNamed(const QString& name) const
    {
        for (const CObjectID& folder : m_doc->GetFolders())
            if (m_doc->GetFolderName(folder) == name)
                return folder;
        return CObjectID();
    }

    // Every pick list of the find bars that is on screen.
    static int VisiblePickLists()
    {
        int visible = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<CObjectPickList*>(window) && window->isVisible())
                ++visible;
        return visible;
    }

    std::unique_ptr<CMainFrame_Item> m_frame;
};

// The pixels of a page's picture that are near one of the pupils' colours, per pupil.
std::vector<int> PupilColourCounts(const QImage& page, int pupils)
{
    std::vector<int> counts(size_t(pupils), 0);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            for (int n = 1; n <= pupils; ++n) {
                const QColor want = QColor::fromHsv(n * 60, 180, 200);
                if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) < 40)
                    ++counts[size_t(n - 1)];
            }
        }
    return counts;
}

// The first page of a PDF as pdftoppm draws it, kept beside it as a PNG for whoever reviews it.
QImage FirstPageOf(const QString& pdf)
{
    const QString stem = pdf + QStringLiteral("-page");
    int code = -1;
    RunProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                                            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, stem},
               &code);
    EXPECT_EQ(code, 0) << pdf.toStdString();
    // ORVANTA_ROAD_PAGES names a folder the drawn page is copied to, to be looked at.
    const QString keep = qEnvironmentVariable("ORVANTA_ROAD_PAGES");
    if (!keep.isEmpty()) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QDir().mkpath(keep);
        QString name = QString::fromUtf8(test->name());
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        QFile::remove(QDir(keep).filePath(name + QStringLiteral(".png")));
        QFile::remove(QDir(keep).filePath(name + QStringLiteral(".pdf")));
        QFile::copy(stem + QStringLiteral(".png"), QDir(keep).filePath(name + QStringLiteral(".png")));
        QFile::copy(pdf, QDir(keep).filePath(name + QStringLiteral(".pdf")));
    }
    return QImage(stem + QStringLiteral(".png"));
}

// A folder ticked in Point 'n Click, Queue > New class composite with the shipped class composite
// templates, the composite queued from its tab alone, and the queue printed: one landscape page
// with the folder's three pupils and none of the other class. The order entry names the subtype
// that orders it.
TEST_P(StarterRoadMenus, AClassCompositeOfAFolderIsMadeFromTheShippedTemplatesQueuedAndPrinted)
{
    const Target target = GetParam().target;
    spooler::TestQueue queue;
    ROAD_NEEDS_SPOOLER(queue);
    m_classes = true;
    // A long name beside short ones, as a class has them.
    m_lastNames = QStringList{QStringLiteral("Großmann-Eberhardt"), QStringLiteral("Khan"), QStringLiteral("Li")};
    ASSERT_NO_FATAL_FAILURE(InstallStarterSet());
    ASSERT_NO_FATAL_FAILURE(StartAndMakeJob());
    ASSERT_NO_FATAL_FAILURE(ImportSubjects());
    ASSERT_NO_FATAL_FAILURE(ImportPictures());
    const CObjectID oneA = FolderNamed(QStringLiteral("1A"));
    ASSERT_FALSE(oneA.IsEmpty());
    ASSERT_EQ(m_doc->GetFolderSubjects(oneA).size(), 3);
    for (const CObjectID& pupil : m_doc->GetFolderSubjects(oneA))
        EXPECT_EQ(m_doc->GetSubjectFirstName(pupil), QStringLiteral("Pupil")) << "the names are in the name fields";

    Pick(ID_MODE_POINTNCLICK);
    ASSERT_EQ(m_frame->GetMode(), 6);
    auto* pack = static_cast<CQueuePackFrame*>(m_frame->GetModeFrame(6));
    // The folder subjects tab, by a click on it.
    QTabBar* tabs = pack->SelectView()->Tabs();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(CPackObjectSelectView::FolderSubjectsTab).center());
    QApplication::processEvents();
    auto* folders = static_cast<CPackObjectSelectFolderItemsPage*>(pack->SelectView()->GetPage(CPackObjectSelectView::FolderSubjectsTab));
    const QList<QTreeWidgetItem*> items = folders->Tree()->findItems(QStringLiteral("1A"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    folders->ToggleItem(items.first());
    ASSERT_EQ(folders->CheckedIds(), CObjectIDList{oneA});

    QStringList pages, blocks;
    ModalAnswer<CNewCompositeDlg> answer([&](CNewCompositeDlg& dialog) {
        for (int i = 0; i < dialog.PageLayouts()->count(); ++i)
            pages << dialog.PageLayouts()->itemData(i).toString();
        for (int i = 0; i < dialog.BlockLayouts()->count(); ++i)
            blocks << dialog.BlockLayouts()->itemData(i).toString();
        EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("forFolders"))->text().contains(QStringLiteral("1A")));
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return true;
    });
    Pick(QueueCmd::NewComposite);
    ASSERT_TRUE(answer.Done());
    EXPECT_EQ(pages, QStringList{QStringLiteral("Class composite")}) << "the shipped page template is offered";
    EXPECT_EQ(blocks, QStringList{QStringLiteral("Class composite block")});
    const CObjectIDList composites = m_doc->GetComposites();
    ASSERT_EQ(composites.size(), 1);
    const CCompositeHeader header = m_doc->GetCompositeHeader(composites.first());
    EXPECT_EQ(header.Description, QStringLiteral("Class composite 10x8 1A"));
    EXPECT_EQ(header.SubType, QStringLiteral("CC"));
    EXPECT_EQ(m_doc->GetCompositeObjects(composites.first()).includedFolders, CObjectIDList{oneA});

    // The composite is listed ready (bold) on its tab; a double click on its name queues it alone.
    CQueueMakeView* make = pack->MakeView();
    ASSERT_EQ(make->Tabs()->currentIndex(), int(CQueueMakeView::CompositesTab));
    CGridCtrl* grid = make->CompositesGrid();
    ASSERT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(grid->GetItemText(1, 1), QStringLiteral("Class composite 10x8 1A [CC]"));
    EXPECT_TRUE(grid->isEnabled());
    QRect cell;
    ASSERT_TRUE(grid->GetCellRect(1, 1, &cell));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
    m_entries = m_doc->GetQueuePages(m_doc->GetSelectedPackQueue());
    ASSERT_EQ(m_entries.size(), 1) << "one page of the class";
    CPackPageRecord record;
    m_doc->GetPackPage(m_entries.first(), record);
    EXPECT_EQ(record.PackType, CPackPageRecord::Composite);

    // The order entry names what a composite subtype can order.
    QString choices, code;
    ModalAnswer<COrderCodeDlg> order([&](COrderCodeDlg& dialog) {
        QTest::keyClicks(dialog.Input(), QStringLiteral("A"));
        QTest::keyClick(dialog.Input(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(dialog.State(), int(COrderCodeDlg::SetCompositeSubtype));
        choices = dialog.CompositeChoicesText();
        QTest::keyClicks(dialog.Input(), QStringLiteral("CC"));
        QTest::keyClick(dialog.Input(), Qt::Key_Return);
        return true;
    });
    ASSERT_TRUE(EnterOrderCode(*m_doc, m_frame.get(), code));
    EXPECT_EQ(choices, QStringLiteral("Subtypes: CC: Class composite 10x8 1A"));
    EXPECT_EQ(code, QStringLiteral("A/CCC"));

    // Printed from the Queue mode: one landscape 10 x 8 page with the class's pupils.
    const QString title = m_doc->GetTitle();
    ASSERT_NO_FATAL_FAILURE(UseTarget(target, &queue));
    Pick(ID_MODE_QUEUE);
    {
        QStringList told;
        ScopedMessageBoxResponder answers([&told](const QString&, const QString& text, UINT) {
            told << text;
            return IDNO;
        });
        ASSERT_TRUE(PrintQueue()) << m_error.toStdString();
        EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
    }
    const QStringList files = target == Target::Pdf ? FilesBelow(m_root + QStringLiteral("/pdf"), QStringLiteral("*.pdf"))
                                                    : spooler::WaitForJobs(queue, title, 1);
    ASSERT_EQ(files.size(), 1);
    const std::vector<QSizeF> sizes = spooler::PdfPageSizes(files.first());
    ASSERT_EQ(sizes.size(), 1u);
    // The PDF file takes the page's own size; the printer prints it on its own paper.
    if (target == Target::Pdf) {
        EXPECT_NEAR(sizes[0].width() / sizes[0].height(), 10.0 / 8.0, 0.02) << "the class composite's landscape page";
    }
    const QImage printed = FirstPageOf(files.first());
    ASSERT_FALSE(printed.isNull());
    const std::vector<int> counts = PupilColourCounts(printed, kPictured);
    for (int n = 1; n <= 3; ++n)
        EXPECT_GT(counts[size_t(n - 1)], 50) << "pupil " << n << " of 1A is on the page";
    EXPECT_EQ(counts[3], 0) << "the pupil of 1B is not";

    // The names as pdftoppm draws them (they print as pictures, not as PDF text): under each
    // pupil's picture its name keeps inside the picture's width, so clear of the block's edges
    // where the next block's name begins, and each name's first line ("Pupil") is as tall as
    // every other's: one size for all, however long the name.
    const QString stem = files.first() + QStringLiteral("-names");
    int drawn = -1;
    RunProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                            QStringLiteral("1"), QStringLiteral("-singlefile"), files.first(), stem},
               &drawn);
    ASSERT_EQ(drawn, 0);
    QImage names(stem + QStringLiteral(".png"));
    ASSERT_FALSE(names.isNull());
    // The printer's portrait paper holds the landscape page turned a quarter to the left.
    if (names.height() > names.width())
        names = names.transformed(QTransform().rotate(90));
    std::vector<int> firstLines;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(m_lastNames[n - 1].toStdString());
        const QColor want = QColor::fromHsv(n * 60, 180, 200);
        QRect picture;
        for (int y = 0; y < names.height(); ++y)
            for (int x = 0; x < names.width(); ++x) {
                const QColor c = names.pixelColor(x, y);
                if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) < 40)
                    picture |= QRect(x, y, 1, 1);
            }
        ASSERT_FALSE(picture.isEmpty());
        // The name's band: below the picture, as wide as the block and half the gap to either side.
        const QRect band(picture.left() - picture.width() / 2, picture.bottom() + 2, picture.width() * 2, picture.height() / 3);
        QRect name;
        std::vector<bool> inked(size_t(band.height()), false);
        for (int y = band.top(); y <= band.bottom() && y < names.height(); ++y)
            for (int x = std::max(0, band.left()); x <= band.right() && x < names.width(); ++x)
                if (qGray(names.pixel(x, y)) < 128) {
                    name |= QRect(x, y, 1, 1);
                    inked[size_t(y - band.top())] = true;
                }
        ASSERT_FALSE(name.isEmpty()) << "the name is printed under the picture";
        EXPECT_GE(name.left(), picture.left()) << "the name keeps inside its block";
        EXPECT_LE(name.right(), picture.right()) << "the name keeps inside its block";
        size_t first = 0;
        while (first < inked.size() && !inked[first])
            ++first;
        size_t end = first;
        while (end < inked.size() && inked[end])
            ++end;
        firstLines.push_back(int(end - first));
    }
    const auto [low, high] = std::minmax_element(firstLines.begin(), firstLines.end());
    EXPECT_LE(*high, *low * 1.2 + 1) << "the names are printed in one size: " << *low << " to " << *high << " pixels";
}

// The same window, for the roads that print nothing: once on each back end.
class StarterRoadScreens : public StarterRoadMenus {};

// Typing in the Orders view's subject lookup shows its list of matches; a text that finds nobody
// shows none, and leaving Orders for another mode leaves no list on screen.
TEST_P(StarterRoadScreens, TheOrdersLookupLeavesNoListOnScreen)
{
    m_classes = true;
    ASSERT_NO_FATAL_FAILURE(InstallStarterSet());
    ASSERT_NO_FATAL_FAILURE(StartAndMakeJob());
    ASSERT_NO_FATAL_FAILURE(ImportSubjects());
    Pick(ID_MODE_ORDERS);
    auto* orders = static_cast<COrdersFrame*>(m_frame->GetModeFrame(2));
    CObjectFindBar::KindState& subject = orders->ToolWindow()->State(CObjectFindBar::Subject);
    subject.findField->setFocus();
    QTest::keyClicks(subject.findField, QStringLiteral("No1"));
    ASSERT_TRUE(subject.pickList);
    EXPECT_TRUE(QTest::qWaitFor([&] { return subject.pickList->isVisible(); }, 3000)) << "the matches are shown";
    EXPECT_EQ(subject.pickList->GetCount(), 1);

    // Nobody is called that: no empty list.
    QTest::keyClicks(subject.findField, QStringLiteral("zz"));
    QTest::qWait(2 * CObjectPickList::ShowDelay);
    EXPECT_EQ(subject.pickList->GetCount(), 0);
    EXPECT_EQ(VisiblePickLists(), 0) << "a lookup that finds nobody shows no list";

    // A list up when the mode changes goes with the mode, into every other mode.
    subject.findField->clear();
    QTest::keyClicks(subject.findField, QStringLiteral("No"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return subject.pickList->isVisible(); }, 3000));
    for (UINT mode : {ID_MODE_IMAGES, ID_MODE_DETAILS, ID_MODE_POINTNCLICK, ID_MODE_QUEUE}) {
        Pick(mode);
        QTest::qWait(2 * CObjectPickList::ShowDelay);
        EXPECT_EQ(VisiblePickLists(), 0) << mode;
    }
    // Typed and left before the list came up: it does not come up later.
    Pick(ID_MODE_ORDERS);
    subject.findField->setFocus();
    subject.findField->clear();
    QTest::keyClicks(subject.findField, QStringLiteral("No"));
    Pick(ID_MODE_IMAGES);
    QTest::qWait(2 * CObjectPickList::ShowDelay);
    EXPECT_EQ(VisiblePickLists(), 0);
}

// Show face lines answers its key Ctrl+Alt+F5 where it arrives and Shift+Ctrl+F5 everywhere, in
// the images view as from the menu.
TEST_P(StarterRoadScreens, ShowFaceLinesAnswersBothItsKeysInTheImagesView)
{
    ASSERT_NO_FATAL_FAILURE(InstallStarterSet());
    ASSERT_NO_FATAL_FAILURE(StartAndMakeJob());
    ASSERT_NO_FATAL_FAILURE(ImportSubjects());
    ASSERT_NO_FATAL_FAILURE(ImportPictures());
    Pick(ID_MODE_IMAGES);
    QAction* command = FindMenuCommand(m_frame->menuBar(), ImagesCmd::ShowFaceLines);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Alt+F5")),
                                                        QKeySequence(QStringLiteral("Shift+Ctrl+F5"))}));
    EXPECT_TRUE(command->text().startsWith(QStringLiteral("Show face lines")));
    auto* images = static_cast<CIndividualImagesFrame*>(m_frame->GetModeFrame(3));
    // The images grid takes the keys, as after a click on a picture.
    QWidget* view = images->View();
    QWidget* grid = view->focusPolicy() != Qt::NoFocus ? view : nullptr;
    for (QWidget* child : view->findChildren<QWidget*>())
        if (!grid && child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(view))
            grid = child;
    ASSERT_TRUE(grid);
    QApplication::setActiveWindow(m_frame.get());
    grid->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == view || view->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "no focus");
    bool* lines = ImagesOptions::Get().faceLinesOn;
    ASSERT_TRUE(lines);
    const bool before = *lines;
    QTest::keyClick(focus, Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(*lines, !before) << "Ctrl+Alt+F5";
    QTest::keyClick(focus, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(*lines, before) << "Shift+Ctrl+F5";
    Pick(ImagesCmd::ShowFaceLines);
    EXPECT_EQ(*lines, !before) << "the menu item";
}

// The queue's arranged grid (four up) draws each page with its own aspect: a 2:3 4x6 page is a
// 2:3 sheet in its cell, as it prints, not a square.
TEST_P(StarterRoadScreens, TheQueuesFourUpGridShowsThePagesOwnAspect)
{
    static const std::vector<Order> fourBySix = {{"46", {{"4x6", 1}}}};
    m_orders = &fourBySix;
    ASSERT_NO_FATAL_FAILURE(InstallStarterSet());
    ASSERT_NO_FATAL_FAILURE(StartAndMakeJob());
    ASSERT_NO_FATAL_FAILURE(ImportSubjects());
    ASSERT_NO_FATAL_FAILURE(ImportPictures());
    ASSERT_NO_FATAL_FAILURE(EnterOrders());
    ASSERT_NO_FATAL_FAILURE(BuildQueue());
    Pick(ID_MODE_QUEUE);
    auto* queueFrame = static_cast<CQueueFrame*>(m_frame->GetModeFrame(9));
    CQueueViewFiltered* view = queueFrame->View();
    // The view size of a fresh profile: 11 by 11 inches.
    const QueueViewOptions& options = QueueViewOptions::Get();
    const float width = *options.viewSizeWidth, height = *options.viewSizeHeight;
    *options.viewSizeWidth = *options.viewSizeHeight = 11;
    view->Arrange().NoAcross = 2;
    view->Arrange().NoDown = 2;
    view->OnCommand(QueueCmd::ArrangeOn);
    QApplication::processEvents();
    QRect cell = view->List()->GetCellRect(0);
    ASSERT_FALSE(cell.isEmpty());
    const QImage shown = view->List()->grab().toImage();
    // The sheet: the white paper's extent in the cell, above its caption strip.
    const int strip = int(GetDialogBaseUnits().height * 9.5 / 8);
    QRect paper;
    for (int y = cell.top(); y <= cell.bottom() - strip; ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (shown.pixelColor(x, y) == QColor(Qt::white))
                paper |= QRect(x, y, 1, 1);
    ASSERT_GT(paper.height(), 20);
    *options.viewSizeWidth = width;
    *options.viewSizeHeight = height;
    EXPECT_NEAR(double(paper.width()) / paper.height(), 4.0 / 6.0, 0.05)
        << paper.width() << " x " << paper.height() << " in a cell of " << cell.width() << " x " << cell.height();
}

std::vector<RoadCase> MenuCases()
{
    std::vector<RoadCase> cases;
    for (Backend backend : {Backend::JobFile, Backend::Database})
        for (Target target : {Target::Pdf, Target::Printer})
            cases.push_back({backend, target});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Road, StarterRoadMenus, ::testing::ValuesIn(MenuCases()),
                         [](const ::testing::TestParamInfo<RoadCase>& param) { return CaseName(param.param).toStdString(); });
INSTANTIATE_TEST_SUITE_P(Road, StarterRoadScreens,
                         ::testing::Values(RoadCase{Backend::JobFile, Target::Pdf}, RoadCase{Backend::Database, Target::Pdf}),
                         [](const ::testing::TestParamInfo<RoadCase>& param) {
                             return (param.param.backend == Backend::JobFile ? std::string("JobFile") : std::string("Database"));
                         });

std::vector<RoadCase> PrintCommandCases()
{
    std::vector<RoadCase> cases;
    for (Backend backend : {Backend::JobFile, Backend::Database})
        for (Target target : {Target::Pdf, Target::Printer})
            cases.push_back({backend, target});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Road, StarterRoadPrintCommand, ::testing::ValuesIn(PrintCommandCases()),
                         [](const ::testing::TestParamInfo<RoadCase>& param) { return CaseName(param.param).toStdString(); });

std::vector<RoadCase> RoadCases()
{
    std::vector<RoadCase> cases;
    for (Backend backend : {Backend::JobFile, Backend::Database})
        for (Target target : {Target::Pdf, Target::Bitmaps, Target::Plugin, Target::Printer})
            cases.push_back({backend, target});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Road, StarterRoad, ::testing::ValuesIn(RoadCases()),
                         [](const ::testing::TestParamInfo<RoadCase>& param) { return CaseName(param.param).toStdString(); });

} // namespace
