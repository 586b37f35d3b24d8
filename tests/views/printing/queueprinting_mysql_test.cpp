// The print road of a queue on both back ends: File > Print of pack, composite and order entries
// with order headers, item strips, batches by order and the running numbers, through the PDF
// target. Every design shows its fields in a QR code; each page of the PDF file is rendered with
// pdftoppm and read with zbarimg, so the pages are compared one by one. In a job file an order's
// id and key are the same text, in a database job they differ.
#include "tests/sql/mysqltestenv.h"
#include "tests/support/schemajobtest.h"

#include "design/designs.h"
#include "design/designset.h"
#include "design/designtemplate.h"
#include "design/packs.h"
#include "document/createdocument.h"
#include "document/packpagerecord.h"
#include "document/jobfileoptions.h"
#include "document/queuepagemakers.h"
#include "imagelib/imagelibinterfaces.h"
#include "model/compositeversions.h"
#include "model/itemsset.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "model/orderrecords.h"
#include "output/pages/engineops.h"
#include "output/printing/print.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "sql/mysql.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"
#include "tests/views/printing/printjob.h"
#include "views/printing/printcommands.h"
#include "views/printing/printdlg.h"
#include "views/queues/queuefiltervalues.h"
#include "views/queues/queueviewfiltered.h"
#include "document/imageimport.h"
#include "zorimage/barcodeimage.h"
#include "zorimage/barcodesymbol.h"
#include "zorimage/engine.h"
#include "tests/support/regsvr.h"

#include <ostream>
#include <QDir>
#include <algorithm>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QGuiApplication>
#include <QApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolTip>
#include <QTest>
#include <QWidget>

using namespace zorImage;

namespace {

enum class BackEnd { JobFile, Database };

// A design of the kind and size whose element is a QR code of the text, left of the extra element
// when there is one.
void SaveCodeDesign(int kind, const QString& path, double width, double height, const QString& text,
                    const ComPtr<IImage>& extra = ComPtr<IImage>())
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, false);
    ASSERT_TRUE(t);
    const DesignSize size{Inches, float(width), float(height), 0};
    t->SetSize(size);
    ComPtr<IImage> composition = t->GetDefaultImage(true);
    const TZorFrameSize frame = size.ToFrameSize();
    ASSERT_EQ(composition->put_Frame(&frame), S_OK);
    ComPtr<IBarcode2DImage> code = engine::Create<IBarcode2DImage>(CLSID_Barcode2DImage);
    ASSERT_TRUE(code);
    ASSERT_EQ(code->put_Type(QrCode), S_OK);
    ASSERT_EQ(code->put_Text(BStr(text).Get()), S_OK);
    const double across = extra ? width / 2 : width;
    const double side = std::min(across, height) * 0.8;
    packtest::AddChild(composition.Get(), engine::Query<IImage>(code).Get(),
                       TZorFrame{Inches, across / 2, height / 2, side, side, 0});
    if (extra)
        packtest::AddChild(composition.Get(), extra.Get(), TZorFrame{Inches, width * 0.75, height / 2, width / 2 * 0.9, height * 0.9, 0});
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
}

void FileDesign(CDesignSet& set, const QString& name, const QString& path)
{
    set.Insert(name, DesignSource::File(path), QString(), name, QString(), QString(), QString(), QString(), QString(), 0);
}

// What each page of the PDF file shows in its code, read from pdftoppm's rendering of it.
QStringList PageCodes(const QString& pdf, const QString& folder)
{
    QDir().mkpath(folder);
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), pdf, folder + QStringLiteral("/page")});
    if (!render.waitForFinished(120000) || render.exitCode() != 0)
        return {QStringLiteral("<pdftoppm failed>")};
    QStringList pictures = QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    QStringList codes;
    for (const QString& picture : qAsConst(pictures)) {
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), QDir(folder).filePath(picture)});
        if (!zbar.waitForFinished(60000))
            return {QStringLiteral("<zbarimg failed>")};
        const QString read = QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
        codes << (read.isEmpty() ? QStringLiteral("<no code>") : read);
    }
    return codes;
}

class PrintRoad : public testenv::SchemaJobSetUp, public ::testing::WithParamInterface<BackEnd> {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
        ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, FOTRIX_PATH));
    }
    bool Database() const { return GetParam() == BackEnd::Database; }
    void SetUp() override
    {
        testenv::ResetGlobals();
        GetPrintSettings() = CPrint();
        m_folder = testenv::NewFolder(QStringLiteral("printroad-") +
                                      QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                          .replace(QLatin1Char('/'), QLatin1Char('-')));
        if (Database()) {
            SetUpDatabaseJob(doc, QStringLiteral("SQL:Prints"));
            if (IsSkipped() || HasFatalFailure())
                return;
            ASSERT_TRUE(doc->IsDatabase());
        } else {
            GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
            doc = MakeDocument(BackEndJobFile);
            ASSERT_TRUE(doc->NewDocument(m_folder + QStringLiteral("/Prints.qwf"), 0, JobAttributes(), false));
        }
        doc->Advise(&view);
        ui = std::make_unique<ScopedUserInterface>(&boxes);
        MakeDesigns();
        const CObjectID room = doc->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R"));
        ann = doc->CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("S1"));
        bob = doc->CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("S2"));
        queue = doc->GetSelectedPackQueue();

        // The PDF target at a resolution the codes read back at.
        profile = QDir(m_folder).filePath(QStringLiteral("out.icc"));
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testicc::PrinterProfile(2.2, 0.64));
        file.close();
        out = m_folder + QStringLiteral("/pdf");
        QDir().mkpath(out);
        CPrint& print = GetPrintSettings();
        print.ToScript = PrintToPdf;
        print.IcmProfilePDF = profile;
        print.PDF_DPI = 150;
        print.FilenamePathPDF = out;
        // Files named by the next number keep the order of the batches.
        print.FilenameUse = 2;
        print.FilenameNextNo = 1;
    }
    void TearDown() override
    {
        ui.reset();
        if (doc)
            doc->Unadvise(&view);
        doc = DocumentPtr();
        GetPrintSettings() = CPrint();
        SchemaTest::TearDown();
    }
    void MakeDesigns()
    {
        CDesigns* designs = doc->GetDesigns();
        ASSERT_TRUE(designs);
        const QString plain = m_folder + QStringLiteral("/Plain.plt");
        SaveCodeDesign(0, plain, 2, 3,
                       QStringLiteral("P @sheet-index/@sheet-count E@total-index/@total-count B@batch-index/@batch-count"));
        packtest::FileDesign(designs->GetPackLayoutSet(), QStringLiteral("Plain"), plain);
        designs->GetPacks().AddLayout(CPacks::Layout{plain, QStringLiteral("Plain"), QStringLiteral("Plain"),
                                                     QStringLiteral("Plain"), QStringLiteral("P1"), QStringLiteral("S1"),
                                                     QString()});
        const QString header = m_folder + QStringLiteral("/Header.plt");
        SaveCodeDesign(12, header, 3, 2, QStringLiteral("H @key @lastname"));
        FileDesign(designs->GetOrderHeaderSet(), QStringLiteral("Header"), header);
        const QString strip = m_folder + QStringLiteral("/Strip.plt");
        SaveCodeDesign(11, strip, 3, 1.5, QStringLiteral("S @itemkey @sheet-index/@sheet-count"));
        FileDesign(designs->GetOrderItemStripSet(), QStringLiteral("Strip"), strip);
        // A class composite of every subject: its page shows its code beside the blocks area.
        const QString page = m_folder + QStringLiteral("/Class.plt");
        SaveCodeDesign(5, page, 4, 3, QStringLiteral("C @sheet-index/@sheet-count E@total-index/@total-count B@batch-index/@batch-count"),
                       engine::Create<IImage>(imagelib::CLSID_CompositeBlocksAreaImage));
        FileDesign(designs->GetSet(7), QStringLiteral("Class"), page);
        const QString block = m_folder + QStringLiteral("/Block.plt");
        {
            std::shared_ptr<CDesignTemplate> t = NewTemplate(6, false);
            ASSERT_TRUE(t);
            const DesignSize size{Inches, 0.5, 0.5, 0};
            t->SetSize(size);
            ComPtr<IImage> composition = t->GetDefaultImage(true);
            const TZorFrameSize frame = size.ToFrameSize();
            ASSERT_EQ(composition->put_Frame(&frame), S_OK);
            ASSERT_TRUE(t->SaveAsSource(DesignSource::File(block)));
        }
        FileDesign(designs->GetSet(8), QStringLiteral("Block"), block);
    }
    // An entry of the class composite, of no order.
    CObjectID Composite()
    {
        if (composite.IsEmpty()) {
            CCompositeVersions versions;
            versions.Default().Designs.PageLayout = CObjectID(QStringLiteral("Class"));
            versions.Default().Designs.BlockLayout = CObjectID(QStringLiteral("Block"));
            composite = doc->AddComposite(CCompositeHeader(), CItemsSet(CItemsSet::AllSubjects), versions);
            EXPECT_FALSE(composite.IsEmpty());
        }
        return Add(MakeCompositeQueuePage(queue, CTypedObjectID(), composite, QString(), QString(), CTypedObjectID(),
                                          QString(), QString(), 1, DigitalSettings()));
    }
    // An online order of the subjects' items, one component each.
    void Order(const QString& key, const QString& lastname, const std::vector<std::pair<QString, QString>>& items)
    {
        COrderRecord order(OrderSourceOnline, 2, QDateTime(), QDate(2024, 3, 5), key, QString(), CTypedObjectID());
        order.Lastname = lastname;
        Import(order, items);
    }
    // The order with an item for each (item key, subject key), one component each.
    void Import(COrderRecord order, const std::vector<std::pair<QString, QString>>& items)
    {
        for (const auto& [itemKey, subjectKey] : items) {
            COrderItemRecord item;
            item.OrderItemKey = itemKey;
            item.ObjectKind = OrderItemSubject;
            item.ObjectKey = subjectKey;
            item.PackageCode = QStringLiteral("K") + itemKey;
            item.PackageName = QStringLiteral("Pack");
            item.Copies = 1;
            item.Components = {COrderComponentRecord()};
            order.Items.append(item);
        }
        doc->ImportOnlineOrder(order);
    }
    CObjectID Pack(const CObjectID& subject)
    {
        CPackPageRecord page(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subject), CTypedKeyList(),
                             QList<CTypedObjectID>(), CTypedObjectID(), 1);
        page.Layout = QStringLiteral("Plain");
        return Add(page);
    }
    // A pack entry made for an order item: a job file keeps the keys on the page, a database job
    // finds them through the item's component.
    CObjectID OrderPack(const CObjectID& subject, const QString& order, const QString& item)
    {
        CPackPageRecord page(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subject), CTypedKeyList(),
                             QList<CTypedObjectID>(), CTypedObjectID(), 1);
        page.Layout = QStringLiteral("Plain");
        if (!Database()) {
            page.OrderKey = order;
            page.OrderItemKey = item;
            return Add(page);
        }
        const CObjectID key = Add(page);
        m_db->Query("UPDATE PackPages SET OrderComponentID=(SELECT OrderComponentID FROM OrderComponents JOIN OrderItems "
                    "USING (OrderItemID) WHERE OrderItemKey='" + item.toUtf8() + "') WHERE PackPageID=" +
                    key.Text().toUtf8());
        return key;
    }
    CObjectID Add(const CPackPageRecord& page)
    {
        const CObjectID key = doc->AddToQueue(page);
        EXPECT_FALSE(key.IsEmpty());
        view.keys.push_back(key);
        return key;
    }
    // The rows written behind the back end's back are read again.
    void Reread()
    {
        if (auto* back = dynamic_cast<CTheDocumentSQL*>(doc->Impl()))
            back->ResetCaches();
    }
    // File > Print, accepted as it stands; the codes of the pages of the PDF files written (a file
    // per batch, named by the next number), a line per page and "--" between files.
    std::string PrintAndRead()
    {
        OnDialog<CPrintDlg>([](CPrintDlg* dialog) { dialog->accept(); });
        PrintQueue(doc, nullptr);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
        QStringList files = QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        std::sort(files.begin(), files.end(),
                  [](const QString& a, const QString& b) { return a.section(QLatin1Char('.'), 0, 0).toInt() < b.section(QLatin1Char('.'), 0, 0).toInt(); });
        QStringList lines;
        for (int i = 0; i < files.size(); ++i) {
            if (i > 0)
                lines << QStringLiteral("--");
            lines << PageCodes(QDir(out).filePath(files[i]), m_folder + QStringLiteral("/pages%1").arg(i));
        }
        return lines.join(QLatin1Char('\n')).toStdString();
    }
    template <class Dialog> static void OnDialog(std::function<void(Dialog*)> step)
    {
        QTimer::singleShot(0, [step] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            step(dialog);
        });
    }
    // Order headers and item strips on, batches on a change of order.
    static void OrderRun()
    {
        CPrint& print = GetPrintSettings();
        print.OrderHeaderInclude = true;
        print.OrderHeader = QStringLiteral("Header");
        print.OrderItemStripInclude = true;
        print.OrderItemStrip = QStringLiteral("Strip");
        print.BatchPrint = 2;
        print.BatchPrintPreak = 3;
    }

    QString m_folder, profile, out;
    DocumentPtr doc;
    CObjectID ann, bob, queue, composite;
    printjob::QueueViewStandIn view;
    printjob::BoxRecorder boxes;
    std::unique_ptr<ScopedUserInterface> ui;
};

// gtest names a case's value in its listing; without this it prints the value's bytes.
void PrintTo(BackEnd backEnd, std::ostream* os)
{
    *os << (backEnd == BackEnd::Database ? "DatabaseJob" : "JobFile");
}

std::string BackEndName(const ::testing::TestParamInfo<BackEnd>& info)
{
    return info.param == BackEnd::Database ? "DatabaseJob" : "JobFile";
}

} // namespace

// The whole road: each batch numbers its sheets from 1 to the count its counting pass found; an
// order's header page shows the order and its strips their items; the entries of no order, packs
// and a composite, are one batch.
TEST_P(PrintRoad, AQueueOfPacksCompositesAndOrdersPrintsEveryPageWithItsFieldsAndCounts)
{
    if (IsSkipped())
        return;
    OrderRun();
    Order(QStringLiteral("O1"), QStringLiteral("Ames"), {{QStringLiteral("O1-1"), QStringLiteral("S1")},
                                                          {QStringLiteral("O1-2"), QStringLiteral("S2")}});
    Order(QStringLiteral("O2"), QStringLiteral("Berg"), {{QStringLiteral("O2-1"), QStringLiteral("S2")}});
    const CObjectIDList entries{Pack(ann), Composite(), Pack(bob),
                                OrderPack(ann, QStringLiteral("O1"), QStringLiteral("O1-1")),
                                OrderPack(bob, QStringLiteral("O1"), QStringLiteral("O1-2")),
                                OrderPack(bob, QStringLiteral("O2"), QStringLiteral("O2-1"))};
    Reread();
    const char* expected =
        // The entries without an order: one batch of three sheets.
        "P 1/3 E1/6 B1/3\n"
        "C 2/3 E2/6 B2/3\n"
        "P 3/3 E3/6 B3/3\n"
        "--\n"
        // Order O1: its header, then each item's strip before its pack; five sheets.
        "H O1 Ames\n"
        "S O1-1 2/5\n"
        "P 3/5 E4/6 B1/2\n"
        "S O1-2 4/5\n"
        "P 5/5 E5/6 B2/2\n"
        "--\n"
        // Order O2.
        "H O2 Berg\n"
        "S O2-1 2/3\n"
        "P 3/3 E6/6 B1/1";
    EXPECT_EQ(PrintAndRead(), expected);
    for (const CObjectID& key : entries)
        EXPECT_TRUE(doc->IsPackPagePrinted(key)) << key.Text().toStdString();
}

// The header and strip pages are made for the entry's order and item, which the pages know by
// their ids.
TEST_P(PrintRoad, OrderHeadersAndItemStripsShowTheEntrysOrderAndItem)
{
    if (IsSkipped())
        return;
    CPrint& print = GetPrintSettings();
    print.OrderHeaderInclude = true;
    print.OrderHeader = QStringLiteral("Header");
    print.OrderItemStripInclude = true;
    print.OrderItemStrip = QStringLiteral("Strip");
    Order(QStringLiteral("O7"), QStringLiteral("Cole"), {{QStringLiteral("O7-1"), QStringLiteral("S1")}});
    const CObjectID entry = OrderPack(ann, QStringLiteral("O7"), QStringLiteral("O7-1"));
    Reread();
    EXPECT_EQ(PrintAndRead(), "H O7 Cole\nS O7-1 2/3\nP 3/3 E1/1 B1/1");
    EXPECT_TRUE(doc->IsPackPagePrinted(entry));
}

// An item strip answers the item's package code and name by their bare names, whether a price
// list holds the package (a database job then reads them from there) or only the order names it.
TEST_P(PrintRoad, AnItemStripAnswersTheItemsPackage)
{
    if (IsSkipped())
        return;
    const QString strip = m_folder + QStringLiteral("/PackStrip.plt");
    SaveCodeDesign(11, strip, 3, 1.5, QStringLiteral("S @itemkey @packagecode @packagename"));
    FileDesign(doc->GetDesigns()->GetOrderItemStripSet(), QStringLiteral("PackStrip"), strip);
    CPrint& print = GetPrintSettings();
    print.OrderItemStripInclude = true;
    print.OrderItemStrip = QStringLiteral("PackStrip");
    if (Database()) {
        m_db->Query("INSERT INTO Offers (Code) VALUES ('OF')");
        m_db->Query("INSERT INTO Packages (OfferID,PackageKey,Code,Name) VALUES (LAST_INSERT_ID(),'PK-9','K9','Nine')");
    }
    const struct {
        const char* order;
        const char* package;
        const char* code;
        const char* name;
    } orders[] = {{"O9", "PK-9", "K9", "Nine"}, {"O10", "PK-X", "K\"X, y", "Not listed"}};
    for (const auto& o : orders) {
        COrderRecord order(OrderSourceOnline, 2, QDateTime(), QDate(2024, 3, 5), QString::fromLatin1(o.order), QString(),
                           CTypedObjectID());
        COrderItemRecord item;
        item.OrderItemKey = QString::fromLatin1(o.order) + QStringLiteral("-1");
        item.ObjectKind = OrderItemSubject;
        item.ObjectKey = QStringLiteral("S1");
        item.PackageKey = QString::fromLatin1(o.package);
        item.PackageCode = QString::fromLatin1(o.code);
        item.PackageName = QString::fromLatin1(o.name);
        item.Copies = 1;
        item.Components = {COrderComponentRecord()};
        order.Items.append(item);
        doc->ImportOnlineOrder(order);
        OrderPack(ann, order.OrderKey, item.OrderItemKey);
    }
    Reread();
    EXPECT_EQ(PrintAndRead(), "S O9-1 K9 Nine\nP 2/4 E1/2 B1/2\nS O10-1 K\"X, y Not listed\nP 4/4 E2/2 B2/2");
}

// A batch that breaks on a change of order carries its order: the first entry names it by key.
TEST_P(PrintRoad, ABatchOnAChangeOfOrderCarriesItsOrder)
{
    if (IsSkipped())
        return;
    CPrint& print = GetPrintSettings();
    print.BatchPrint = 2;
    print.BatchPrintPreak = 3;
    Order(QStringLiteral("O8"), QStringLiteral("Dunn"), {{QStringLiteral("O8-1"), QStringLiteral("S2")}});
    const CObjectID entry = OrderPack(bob, QStringLiteral("O8"), QStringLiteral("O8-1"));
    Reread();
    const std::shared_ptr<CInfoSource> source = PrintBatchInfoSource(doc, {entry}, 0, 1);
    ASSERT_TRUE(source);
    Variant value;
    ASSERT_TRUE(source->FindField(nullptr, QStringLiteral("lastname"), 0, &value, 0));
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(BstrToQString(value.bstrVal), QStringLiteral("Dunn"));
    EXPECT_EQ(PrintAndRead(), "P 1/1 E1/1 B1/1");
}

// A paper order's batch answers from both of the order's owners: in a database job its object is
// the customer and the subject photographed is the other owner.
TEST_P(PrintRoad, APaperOrdersBatchAnswersFromBothOwnersOfTheOrder)
{
    if (IsSkipped())
        return;
    CPrint& print = GetPrintSettings();
    print.BatchPrint = 2;
    print.BatchPrintPreak = 3;
    CCustomer customer;
    customer.CustomerKey = QStringLiteral("C9");
    customer.Username = QStringLiteral("carla");
    doc->AddCustomer(customer);
    COrderRecord order(OrderSourcePaper, 1, QDateTime(), QDate(2024, 3, 5), QStringLiteral("P9"), customer.CustomerKey,
                       CTypedObjectID(OT_SUBJECT, bob));
    Import(order, {{QStringLiteral("P9-1"), QStringLiteral("S2")}});
    const CObjectID entry = OrderPack(bob, QStringLiteral("P9"), QStringLiteral("P9-1"));
    Reread();
    const std::shared_ptr<CInfoSource> source = PrintBatchInfoSource(doc, {entry}, 0, 1);
    ASSERT_TRUE(source);
    Variant value;
    ASSERT_TRUE(source->FindField(nullptr, QStringLiteral("subjectkey"), 0, &value, 0));
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(BstrToQString(value.bstrVal), QStringLiteral("S2"));
    const QString category = QStringLiteral("order");
    Variant key;
    ASSERT_TRUE(source->FindField(&category, QStringLiteral("key"), 0, &key, 0));
    EXPECT_EQ(BstrToQString(key.bstrVal), QStringLiteral("P9"));
}

// Sheets are counted per batch: every batch of one entry is its sheet 1 of 1.
TEST_P(PrintRoad, EachBatchCountsItsOwnSheets)
{
    if (IsSkipped())
        return;
    GetPrintSettings().BatchPrint = 1;
    GetPrintSettings().BatchCount = 2;
    for (int i = 0; i < 3; ++i)
        Pack(ann);
    EXPECT_EQ(PrintAndRead(), "P 1/2 E1/3 B1/2\nP 2/2 E2/3 B2/2\n--\nP 1/1 E3/3 B1/1");
}

// A queue whose every page wants the picture its subject lacks, each page answered Yes: nothing
// prints, so no PDF (or print-job or bitmap file) without pages is left, an older file of the
// folder stays as it was, and the run ends saying that no page was printed and why. Yes with Shift
// held asks no more for that reason.
TEST_P(PrintRoad, ARunWhosePagesAllCannotBePrintedLeavesNoPdfAndSaysSo)
{
    if (IsSkipped())
        return;
    const QString holed = m_folder + QStringLiteral("/Holed.plt");
    packtest::SaveDesign(0, holed, {packtest::Hole{}}, DesignSize{Inches, 2, 3, 0}, {});
    CDesigns* designs = doc->GetDesigns();
    packtest::FileDesign(designs->GetPackLayoutSet(), QStringLiteral("Holed"), holed);
    designs->GetPacks().AddLayout(CPacks::Layout{holed, QStringLiteral("Holed"), QStringLiteral("Holed"),
                                                 QStringLiteral("Holed"), QStringLiteral("H1"), QStringLiteral("H2"),
                                                 QString()});
    CObjectIDList entries;
    for (const CObjectID& subject : {ann, bob, ann}) {
        CPackPageRecord page(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subject), CTypedKeyList(),
                             QList<CTypedObjectID>(), CTypedObjectID(), 1);
        page.Layout = QStringLiteral("Holed");
        entries.push_back(Add(page));
    }
    ASSERT_TRUE(doc->GetImageForObject(CTypedObjectID(OT_SUBJECT, ann), QString()).IsEmpty());
    Reread();
    const QByteArray older("an older print of another run");
    const struct {
        const char* name;
        PrintTargetKind target;
        int batchPrint; // 1 with a batch count of 1: a job per entry
        bool shift;
        int questions;
    } cases[] = {
        {"PDF, one job, Yes to every page", PrintToPdf, 0, false, 3},
        {"PDF, a job per entry, Shift and Yes to the first page", PrintToPdf, 1, true, 1},
        {"print-job file, Yes to every page", PrintToScript, 0, false, 3},
        {"bitmap files, a job per entry, Yes to every page", PrintToBitmaps, 1, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        {
            QFile file(QDir(out).filePath(QStringLiteral("1.pdf")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(older);
        }
        CPrint& print = GetPrintSettings();
        print.ToScript = c.target;
        print.FilenamePathQWZ = out;
        print.FilenamePathBitmap = out;
        print.FilenameNextNo = 1;
        print.BatchPrint = c.batchPrint;
        print.BatchCount = 1;
        boxes.texts.clear();
        QWidget keys;
        if (c.shift)
            QTest::keyPress(&keys, Qt::Key_Shift, Qt::ShiftModifier);
        ASSERT_EQ(bool(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier), c.shift);
        OnDialog<CPrintDlg>([](CPrintDlg* dialog) { dialog->accept(); });
        PrintQueue(doc, nullptr);
        if (c.shift)
            QTest::keyRelease(&keys, Qt::Key_Shift);
        EXPECT_EQ(QDir(out).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString(), "1.pdf");
        QFile file(QDir(out).filePath(QStringLiteral("1.pdf")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), older);
        for (const CObjectID& key : entries)
            EXPECT_FALSE(doc->IsPackPagePrinted(key)) << key.Text().toStdString();
        const QStringList texts = boxes.texts;
        ASSERT_EQ(texts.size(), c.questions + 1) << texts.join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < c.questions; ++i)
            EXPECT_TRUE(texts[i].contains(QStringLiteral("cannot be printed: no picture is matched to its subject.")))
                << texts[i].toStdString();
        EXPECT_EQ(texts.last(), QStringLiteral("No page was printed: none of the 3 pages of the run can be printed "
                                               "(no picture is matched to its subject)."));
    }
}

// Before anything prints, the queue view tells which pages want their subject's picture while the
// subject has none: the cell's tool tip and, once it is selected, the status bar say so; a page of
// a subject with its picture and a page without holes say nothing.
TEST_P(PrintRoad, AQueuedPageWithoutItsPictureSaysSoInTheQueueView)
{
    if (IsSkipped())
        return;
    const QString holed = m_folder + QStringLiteral("/Holed.plt");
    packtest::SaveDesign(0, holed, {packtest::Hole{}}, DesignSize{Inches, 2, 3, 0}, {});
    CDesigns* designs = doc->GetDesigns();
    packtest::FileDesign(designs->GetPackLayoutSet(), QStringLiteral("Holed"), holed);
    designs->GetPacks().AddLayout(CPacks::Layout{holed, QStringLiteral("Holed"), QStringLiteral("Holed"),
                                                 QStringLiteral("Holed"), QStringLiteral("H1"), QStringLiteral("H2"),
                                                 QString()});
    const QString picture = m_folder + QStringLiteral("/bob.jpg");
    QImage face(40, 60, QImage::Format_RGB32);
    face.fill(QColor(200, 170, 140));
    ASSERT_TRUE(face.save(picture, "JPG"));
    const CObjectID image = ImportImageFile(*doc, picture, true);
    ASSERT_FALSE(image.IsEmpty());
    doc->MatchImageToSubject(doc->GetImageIndex(image), bob);
    ASSERT_TRUE(doc->GetImageForObject(CTypedObjectID(OT_SUBJECT, ann), QString()).IsEmpty());
    ASSERT_FALSE(doc->GetImageForObject(CTypedObjectID(OT_SUBJECT, bob), QString()).IsEmpty());
    const auto page = [&](const CObjectID& subject, const char* layout) {
        CPackPageRecord record(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subject), CTypedKeyList(),
                               QList<CTypedObjectID>(), CTypedObjectID(), 1);
        record.Layout = QString::fromLatin1(layout);
        return Add(record);
    };
    // Ann has no name: she is known by her code.
    ASSERT_TRUE(doc->GetObjectDisplayName(CTypedObjectID(OT_SUBJECT, ann)).trimmed().isEmpty());
    const QString annName = QStringLiteral("S1");
    const struct {
        const char* name;
        CObjectID key;
        QString warning;
    } cases[] = {
        {"holes without the picture", page(ann, "Holed"),
         QStringLiteral("No picture is matched to the subject %1: this page cannot be printed until one is.").arg(annName)},
        {"holes with the picture", page(bob, "Holed"), QString()},
        {"no holes", page(ann, "Plain"), QString()},
    };
    Reread();
    QueueFilterValues::Get().Reset();
    QueueSourceFilter::Get() = QueueSourceFilter();
    QMainWindow main;
    auto* queueView = new CQueueViewFiltered(doc);
    main.setCentralWidget(queueView);
    ASSERT_TRUE(queueView->Create());
    main.resize(900, 700);
    main.show();
    queueView->OnDocumentOpened();
    queueView->SetModeActive(true);
    QApplication::processEvents();
    const CObjectIDList keys = queueView->CellKeys();
    ASSERT_EQ(keys.size(), 3);
    COwnerCellCtl* list = queueView->List();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = int(keys.indexOf(c.key));
        ASSERT_GE(index, 0);
        EXPECT_EQ(queueView->CellWarning(index), c.warning);
        // The mouse resting on the cell.
        ASSERT_TRUE(list->IsCellVisible(COwnerCellCtl::CellRef::Index(index)));
        const QPoint at = list->GetCellRect(index - list->GetTopIndex()).center();
        ASSERT_EQ(list->CellAt(at.x(), at.y(), nullptr), index);
        // The tip of the cell before goes once it is asked to.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        QHelpEvent help(QEvent::ToolTip, at, list->mapToGlobal(at));
        QApplication::sendEvent(list, &help);
        if (c.warning.isEmpty())
            EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); })) << QToolTip::text().toStdString();
        else
            EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.warning);
        // The cell selected: the status bar.
        list->SetCurSel(COwnerCellCtl::CellRef::Index(index), true);
        QApplication::processEvents();
        EXPECT_EQ(main.statusBar()->currentMessage(), c.warning);
    }
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, PrintRoad, ::testing::Values(BackEnd::JobFile, BackEnd::Database), BackEndName);
