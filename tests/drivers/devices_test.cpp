// The device files of the Kodak script, XML order file and marker-file drivers: goldens, the
// escaping of values, and a failed job that leaves nothing behind.
#include "drivers/bristan/bristan.h"
#include "drivers/lambda/lambda.h"
#include "drivers/olvane/olvane.h"
#include "platform/com/errorinfo.h"
#include "platform/system/codepage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the Bristan, Olvane and Lambda drivers through the IRastrel job calls and compares the
// order files they leave in a temporary folder. Settings and seed come first, then StartJob,
// NewPage for each page and EndJob, where VARIANT_TRUE completes the job and VARIANT_FALSE
// discards it. Seeding makes the number in a job's name predictable, and FirstDraw repeats that
// draw for the expected names. NewPage returns a file name; the tests create the page files
// themselves where it matters that they exist.
template <typename Driver> ComPtr<Driver> Make()
{
    IRastrel* made = nullptr;
    EXPECT_EQ(CreateDriverObject<Driver>(IID_IRastrel, reinterpret_cast<void**>(&made)), S_OK);
    // The object was asked for as IRastrel, which is what makes the cast down to Driver valid.
    // Attach takes over the reference that came with it and adds none, so the ComPtr's release is
    // the one that balances it.
    return ComPtr<Driver>::Attach(static_cast<Driver*>(made));
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a text of its own, so a failed comparison tells it apart
    // from an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Stored paths may hold backslashes, which Qt does not take as separators on every platform. The
// change is made on a copy, and the driver's own form stays available for comparison.
QString Local(const QString& stored) { return QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/')); }

QString NewPage(IRastrel* driver, const QString& description, float w, float h, int copies)
{
    BStr d(description);
    BStr name;
    // A failure is recorded but does not stop the helper, so the caller still gets whatever name
    // the driver filled in.
    EXPECT_EQ(driver->NewPage(d.Get(), nullptr, nullptr, w, h, copies, &name), S_OK);
    return name.ToQString();
}

HRESULT StartJob(IRastrel* driver, const QString& application, const QString& document)
{
    BStr a(application);
    BStr d(document);
    return driver->StartJob(a.Get(), d.Get());
}

// Uses a generator of its own, so working out an expected name does not move the driver's sequence
// on.
int FirstDraw(unsigned seed)
{
    DriverRandom r;
    r.Seed(seed);
    return r.Next();
}

// At least four digits: 42 becomes "0042".
QString Number(int value) { return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0')); }

class Devices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The batch folder is created, but images is just a path, written with a backslash as a
        // driver would store it. A test that puts page files there has to make the folder first.
        QDir(root.path()).mkdir(QStringLiteral("batch"));
        batch = root.path() + QStringLiteral("/batch");
        images = root.path() + QStringLiteral("\\images");
    }
    // Lists files in all subfolders but no folders, so an empty folder that stays behind does not
    // show up here.
    QStringList Everything() const
    {
        QStringList all;
        QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            all << QDir(root.path()).relativeFilePath(it.next());
        return all;
    }
    QTemporaryDir root;
    QString batch;
    QString images;
};

TEST_F(Devices, TheKodakScript)
{
    ComPtr<Bristan> driver = Make<Bristan>();
    BristanSettings s;
    s.pathBatch = batch;
    s.pathImages = images;
    // Slash and tilde in the prefix, and the tilde in the document name below, each become an
    // underscore in the order name: "L/A~B" and "Sm~ith" give "L_A_BSm_ith_".
    s.orderPrefix = QStringLiteral("L/A~B");
    s.runOrder = true;
    s.layouts = {{QStringLiteral("6x4"), false, 6, 4}, {QStringLiteral("8x10"), false, 8, 10}};
    driver->SetSettings(s);
    driver->SeedRandom(42);
    ASSERT_EQ(StartJob(driver.Get(), QStringLiteral("Orvanta"), QStringLiteral("Sm~ith")), S_OK);
    // This driver scales its draw instead of taking a remainder: a draw of 16384 gives 5000. The
    // number is needed in the same form here, or the expected file name would not match.
    const QString order = QStringLiteral("L_A_BSm_ith_") + Number(MulDiv(FirstDraw(42), 10000, 32768));
    const QString value = order;
    // Filled with values that differ from the expected ones, so the checks below prove that the
    // driver wrote these fields.
    _PAPER_ORIENTATION po{9, psDontCare, 1, 1};
    // The page is 4 x 6 and the layout 6 x 4, so the match is made with the sides exchanged and
    // the size reported is 6.
    ASSERT_EQ(driver->get_PageOrientation(4, 6, &po), S_OK);
    EXPECT_EQ(po.size, 6.0f) << "the layout is taken rotated";
    EXPECT_EQ(po.runs, psUpDown);
    EXPECT_EQ(po.rotate180 + po.rotate90, 0);
    // A page description is reduced further than the order name: the slash and the accented letter
    // both turn into underscores, and the page number follows.
    const QString first = NewPage(driver.Get(), QStringLiteral("4x6 a/b\u00e9"), 4, 6, 2);
    EXPECT_EQ(first, images + QStringLiteral("\\") + order + QStringLiteral("_4x6 a_b__1.jpg"));
    ASSERT_EQ(driver->get_PageOrientation(8, 10, &po), S_OK);
    // A description with a line end and a command of the script in it. Neither may reach the
    // script as a line of its own.
    const QString second = NewPage(driver.Get(), QStringLiteral("line\r\nAddOrder(~x~)"), 8, 10, 1);
    EXPECT_TRUE(QDir().mkpath(Local(images)));
    for (const QString& page : {first, second})
        QFile(Local(page)).open(QIODevice::WriteOnly);
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), S_FALSE);
    EXPECT_FALSE(first.contains(QLatin1Char('~'))) << "a page file's name is written into the script unchanged";
    const QString firstValue = first;
    const QString secondValue = second;
    // Tildes enclose the values in the script. The one in the document name is therefore written
    // as a hyphen in the order's text, while the order name has an underscore in its place. Both
    // pages appear in the order they were added, with 2 copies and 1 copy.
    const QString expected = QStringLiteral("include: Cmds;\r\n\r\nAddOrder(~%1~,~Sm-ith~);\r\n\r\n"
                                            "AddImage(~%1~,1,1,~%2~);\r\n"
                                            "CreateOrderItemAndJob(~%1~,1,1,~6x4~,2,Image,~%2~);\r\n"
                                            "AddImage(~%1~,1,2,~%3~);\r\n"
                                            "CreateOrderItemAndJob(~%1~,2,2,~8x10~,1,Image,~%3~);\r\n"
                                            "\r\nRunJobsForOrder(~%1~);\r\n\r\n")
                                 .arg(value, firstValue, secondValue);
    EXPECT_EQ(QString::fromLatin1(Read(batch + QLatin1Char('/') + order + QStringLiteral(".TXT"))), expected);
    EXPECT_FALSE(second.contains(QLatin1Char('\n'))) << "a line end never reaches a name";
}

TEST_F(Devices, TheKodakOrderNameKeepsAccentedLetters)
{
    ComPtr<Bristan> driver = Make<Bristan>();
    BristanSettings s;
    s.pathBatch = batch;
    s.pathImages = images;
    s.orderPrefix = QStringLiteral("Caf\u00e9 ");
    // No layouts are listed, so the default layout is what lets the page of 4 x 6 be accepted
    // below.
    s.defaultLayout = QStringLiteral("smart");
    driver->SetSettings(s);
    driver->SeedRandom(42);
    // "\u0141" is not in the script's code page: the script could not name a file that holds it.
    ASSERT_EQ(StartJob(driver.Get(), QStringLiteral("Orvanta"), QStringLiteral("M\u00fcller \u0141/\u00c5")), S_OK);
    // The letter outside the code page and the slash become one underscore each, hence two in a
    // row, while the other accented letters stay.
    const QString order = QStringLiteral("Caf\u00e9 M\u00fcller __\u00c5_") + Number(MulDiv(FirstDraw(42), 10000, 32768));
    _PAPER_ORIENTATION po{};
    ASSERT_EQ(driver->get_PageOrientation(4, 6, &po), S_OK);
    // Here each accented letter becomes an underscore, leaving "_t_". With the separators on both
    // sides the name ends in "__t__1.jpg".
    const QString page = NewPage(driver.Get(), QStringLiteral("\u00e9t\u00e9"), 4, 6, 1);
    EXPECT_EQ(page, images + QStringLiteral("\\") + order + QStringLiteral("__t__1.jpg"))
        << "the page's description is still made plain";
    EXPECT_TRUE(QDir().mkpath(Local(images)));
    QFile rendered(Local(page));
    ASSERT_TRUE(rendered.open(QIODevice::WriteOnly)) << "the file system takes the accented name";
    rendered.close();
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), S_FALSE);
    const QByteArray script = Read(batch + QLatin1Char('/') + order + QStringLiteral(".TXT"));
    // Compared as bytes of the code page, because the script is not written as UTF-8. The second
    // value is the document name as it was given, with its slash, and not the form used for the
    // file name.
    EXPECT_TRUE(script.contains("AddOrder(~" + QStringToAnsi(order) + "~,~" + QStringToAnsi(QStringLiteral("M\u00fcller \u0141/\u00c5")) + "~);"))
        << script.constData();
    EXPECT_TRUE(script.contains("AddImage(~" + QStringToAnsi(order) + "~,1,1,~" + QStringToAnsi(page) + "~);"));
    EXPECT_TRUE(QFile::exists(Local(page)));
}

TEST_F(Devices, TheKodakDriverFailsAPageWithoutALayout)
{
    ComPtr<Bristan> driver = Make<Bristan>();
    // The error text depends on the thread's language, so it is fixed to English for the
    // comparison and set back to 0 at the end.
    SetThreadLanguage(0x0409);
    _PAPER_ORIENTATION po{};
    // The driver still has its initial settings, with neither a matching layout nor a default one,
    // so the page is refused.
    EXPECT_EQ(driver->get_PageOrientation(8.5f, 11, &po), RASTREL_E_DRIVER);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.ReleaseAndGetAddressOf()), S_OK);
    BStr text;
    info->GetDescription(&text);
    EXPECT_EQ(text.ToQString(), QStringLiteral("No size found for 8.5\"x11\""));
    BristanSettings s;
    s.defaultLayout = QStringLiteral("smart");
    driver->SetSettings(s);
    // A value no layout would have put there: if it is still 3 afterwards, the default layout has
    // not touched the size.
    po.size = 3;
    EXPECT_EQ(driver->get_PageOrientation(8.5f, 11, &po), S_OK);
    EXPECT_EQ(po.size, 3.0f) << "the default layout leaves the size";
    EXPECT_EQ(driver->Layout(), QStringLiteral("smart"));
    SetThreadLanguage(0);
}

TEST_F(Devices, TheXmlOrderFile)
{
    ComPtr<Olvane> driver = Make<Olvane>();
    OlvaneSettings s;
    s.pathBatch = batch;
    s.pathImages = root.path() + QStringLiteral("\\R&D <a>");
    // The customer holds markup, a line end and something that looks like the head of a print
    // section. It has to stay on one line, or "<Print 9>" would start a line of its own.
    s.customer = QStringLiteral("Ann & <Bob>\r\n<Print 9>");
    s.material = QStringLiteral("B&W");
    driver->SetSettings(s);
    driver->SeedRandom(7);
    driver->SetComputerName(QStringLiteral("LAB1"));
    ASSERT_EQ(StartJob(driver.Get(), QStringLiteral("Orvanta"), QStringLiteral("Smith")), S_OK);
    const QString name = QStringLiteral("Smith_LAB1_") + Number(MulDiv(FirstDraw(7), 10000, 32768));
    // The order file exists under a temporary extension from the start of the job and takes its
    // final one when the job ends.
    EXPECT_TRUE(QFile::exists(batch + QLatin1Char('/') + name + QStringLiteral(".~hof")));
    // The description plays no part in this driver's page names. Pages are counted from 0, and the
    // same "Print 0" heads the page's section in the order file.
    const QString page = NewPage(driver.Get(), QStringLiteral("ignored"), 8.5f, 11, 2);
    EXPECT_EQ(page, s.pathImages + QLatin1Char('\\') + name + QStringLiteral("_Print 0.jpg"));
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), S_FALSE);
    EXPECT_FALSE(QFile::exists(batch + QLatin1Char('/') + name + QStringLiteral(".~hof")));
    const QString path = batch + QLatin1Char('/') + name + QStringLiteral(".hof");
    const QByteArray file = Read(path);
    // Values go out as they are; only a line end is written as a character reference.
    const QString expected = QStringLiteral(
                                 "<OrderID>Smith</OrderID>\r\n<Customer>Ann & <Bob>&#13;&#10;<Print 9></Customer>\r\n"
                                 "<SubmitOnHold>0</SubmitOnHold>\r\n<PrintJobs>1</PrintJobs>\r\n\r\n"
                                 "<Print 0>\r\n\t<ImagePath>%1</ImagePath>\r\n\t<Units>0</Units>\r\n"
                                 "\t<Width>8.5</Width>\r\n\t<Height>11</Height>\r\n"
                                 "\t<DeleteAfterPrinting>1</DeleteAfterPrinting>\r\n\t<Copies>2</Copies>\r\n"
                                 "\t<Profiling>0</Profiling>\r\n\t<Material>B&W</Material>\r\n"
                                 "\t<Manufacturer>Any</Manufacturer>\r\n</Print 0>\r\n\r\n")
                                 .arg(page);
    EXPECT_EQ(QString::fromLatin1(file), expected);
    // The print server reads the file as tagged lines: every element on a line of its own, its
    // value what stands between the tags.
    QProcess reader;
    // The pattern takes a line when its closing tag repeats the opening one and the tag is made of
    // letters alone, so "<Print 0>" and its end are passed over.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import re,sys\n"
                                 "for line in open(sys.argv[1],'rb').read().decode('cp1252').split('\\r\\n'):\n"
                                 "    m=re.fullmatch(r'\\t?<([A-Za-z]+)>(.*)</\\1>',line)\n"
                                 "    if m: print(m.group(1)+'='+m.group(2))\n"),
                  path});
    ASSERT_TRUE(reader.waitForFinished(30000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QStringList elements = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four elements in the head, from OrderID to PrintJobs, and nine in the section of the one
    // page, from ImagePath to Manufacturer.
    EXPECT_EQ(elements.size(), 13);
    EXPECT_TRUE(elements.contains(QStringLiteral("Customer=Ann & <Bob>&#13;&#10;<Print 9>")));
    EXPECT_TRUE(elements.contains(QStringLiteral("ImagePath=") + page));
    EXPECT_TRUE(elements.contains(QStringLiteral("Material=B&W")));
}

TEST_F(Devices, TheXmlOrderFileWithoutACustomer)
{
    ComPtr<Olvane> driver = Make<Olvane>();
    OlvaneSettings s;
    s.pathBatch = batch;
    s.pathImages = images;
    s.submitOnHold = true;
    s.printJobs = false;
    // The value 1 gives TIFF pages, seen in the ".tif" ending below; the test before this one
    // leaves the setting alone and gets ".jpg".
    s.imageFormat = 1;
    driver->SetSettings(s);
    driver->SeedRandom(7);
    driver->SetComputerName(QStringLiteral("LAB1"));
    // The name contains "%1", which QString::arg would take for a placeholder. It has to come
    // through unchanged in the path, the page name and the order file.
    ASSERT_EQ(StartJob(driver.Get(), QStringLiteral("Orvanta"), QStringLiteral("50%1 off")), S_OK);
    const QString name = QStringLiteral("50%1 off_LAB1_") + Number(MulDiv(FirstDraw(7), 10000, 32768));
    EXPECT_EQ(Local(driver->OrderPath()), batch + QLatin1Char('/') + name + QStringLiteral(".hof"))
        << "a document name is taken as it is";
    EXPECT_EQ(NewPage(driver.Get(), QStringLiteral("x"), 4, 6, 1), images + QLatin1Char('\\') + name + QStringLiteral("_Print 0.tif"));
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), S_FALSE);
    const QByteArray file = Read(batch + QLatin1Char('/') + name + QStringLiteral(".hof"));
    EXPECT_TRUE(file.startsWith("<OrderID>50%1 off</OrderID>\r\n<SubmitOnHold>1</SubmitOnHold>\r\n<PrintJobs>0</PrintJobs>\r\n\r\n"))
        << "no customer line without a customer";
}

TEST_F(Devices, TheMarkerFile)
{
    ComPtr<Lambda> driver = Make<Lambda>();
    LambdaSettings s;
    s.pathBatch = batch;
    // Mixed separators on purpose: the page name returned keeps the folder as it was set and adds
    // a backslash, while the marker's IMG SRC line has single forward slashes throughout.
    s.pathImages = QStringLiteral("C:/spool//img");
    s.dpi = 300;
    // With this setting the page's size is written in whole millimetres: the height of 10 inches
    // as length 254, the width of 8 inches as 203.
    s.lengthWidth = 2;
    s.saturation = QStringLiteral("5");
    // The quotes are kept in this value, but carriage return and line feed each become a blank.
    // "[JOB]" therefore stays in the contrast line, after two blanks, and opens no second section.
    s.contrast = QStringLiteral("\"+2\"\r\n[JOB]");
    driver->SetSettings(s);
    driver->SeedRandom(3);
    // The creation time is written into the marker's head, so the comparison of the whole file
    // needs a fixed clock.
    driver->SetClock(QDateTime(QDate(2026, 12, 19), QTime(10, 5, 9)));
    ASSERT_EQ(StartJob(driver.Get(), QStringLiteral("Orvanta"), QStringLiteral("Sm\"ith")), S_OK);
    // Unlike the scaled number of the other two drivers, this one is the remainder of the draw:
    // 16384 would give 6384.
    const QString number = Number(FirstDraw(3) % 10000);
    _FILE_FORMAT ff{};
    driver->get_FileFormat(&ff);
    EXPECT_EQ(ff.type, 10);
    EXPECT_EQ(ff.dpi, 200) << "a resolution of 300 is 200";
    const QString marker = batch + QStringLiteral("/autospool") + number;
    EXPECT_FALSE(QFile::exists(marker + QStringLiteral(".mrk"))) << "no marker the printer could take half-written";
    EXPECT_TRUE(QFile::exists(marker + QStringLiteral(".~mrk")));
    const QString page = NewPage(driver.Get(), QStringLiteral("8x10 \"best\""), 8, 10, 3);
    EXPECT_EQ(page, QStringLiteral("C:/spool//img\\") + number + QStringLiteral("_1.jpg"));
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), S_FALSE);
    EXPECT_FALSE(QFile::exists(marker + QStringLiteral(".~mrk")));
    // Document name and page description stand between double quotes in the marker, so double
    // quotes inside them are written as single ones.
    const QString expected = QStringLiteral("[HDR]\r\nGEN REV=V 1.0\r\nGEN DTM=\"2026.12.19 10:05:09\"\r\n"
                                            "DPT ORD=\"Orvanta - Sm'ith\"\r\nDPT RES=200\r\nDPT HDR=ON\r\nDPT PLO=ON\r\n"
                                            "\r\n[JOB]\r\nPRT PID=\"8x10 'best'\"\r\nIMG SRC=C:/spool/img/%1_1.jpg\r\n"
                                            "PRT QTY=3\r\nDPT LGT=254\r\nDPT WDT=203\r\nDPT SAT=5\r\n"
                                            "DPT CON=\"+2\"  [JOB]\r\n")
                                 .arg(number);
    EXPECT_EQ(QString::fromLatin1(Read(batch + QStringLiteral("/autospool") + number + QStringLiteral(".mrk"))), expected);
    // With false, backslashes become forward slashes and the double one that opens a network path
    // shrinks to a single slash. With true the path is returned as it came.
    EXPECT_EQ(Lambda::PrinterPath(QStringLiteral("C:\\spool\\img\\0042_1.jpg"), false), QStringLiteral("C:/spool/img/0042_1.jpg"));
    EXPECT_EQ(Lambda::PrinterPath(QStringLiteral("\\\\server\\share\\img\\0042_1.jpg"), false),
              QStringLiteral("/server/share/img/0042_1.jpg"));
    EXPECT_EQ(Lambda::PrinterPath(QStringLiteral("\\\\server\\x.jpg"), true), QStringLiteral("\\\\server\\x.jpg"));
}

TEST_F(Devices, ATakenMarkerNumberDrawsTheNext)
{
    ComPtr<Lambda> driver = Make<Lambda>();
    LambdaSettings s;
    s.pathBatch = batch;
    s.pathImages = images;
    driver->SetSettings(s);
    // The same seed is given to the driver below, so this is exactly the number it will draw
    // first. The file has the final extension, as if an earlier job were still waiting.
    const QString taken = batch + QStringLiteral("/autospool") + Number(FirstDraw(9) % 10000) + QStringLiteral(".mrk");
    QFile lab(taken);
    ASSERT_TRUE(lab.open(QIODevice::WriteOnly));
    lab.write("the printer's");
    lab.close();
    driver->SeedRandom(9);
    ASSERT_EQ(StartJob(driver.Get(), QStringLiteral("A"), QStringLiteral("B")), S_OK);
    // The start does not fail on the taken number but goes on to another, and the waiting marker
    // must keep its content through the whole job.
    EXPECT_NE(Local(driver->MarkerPath()), taken);
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), S_FALSE);
    EXPECT_TRUE(QFile::exists(Local(driver->MarkerPath())));
    EXPECT_EQ(Read(taken), QByteArray("the printer's"));
}

TEST_F(Devices, TheThetaWritesItsCassetteAndBarcodeLines)
{
    // The variant is chosen by a constructor argument, so the object is made directly and not
    // through Make. It is held as a raw pointer, which is why the test has to call Release itself.
    auto* theta = new Lambda(true);
    LambdaSettings s;
    s.pathBatch = batch;
    s.pathImages = images;
    s.media = 2;
    s.header = false;
    theta->SetSettings(s);
    theta->SeedRandom(5);
    ASSERT_EQ(StartJob(theta, QStringLiteral("A"), QStringLiteral("B")), S_OK);
    NewPage(theta, QStringLiteral("p"), 1, 1, 1);
    theta->EndJob(VARIANT_TRUE);
    const QByteArray file = Read(batch + QStringLiteral("/autospool") + Number(FirstDraw(5) % 10000) + QStringLiteral(".mrk"));
    EXPECT_TRUE(file.contains("DPT HDR=OFF\r\nDPT PLO=ON\r\nDPT BAR=OFF\r\n"));
    // Checked as one piece: the PAP line with the media value follows the quantity at once, so no
    // length or width line stands between them.
    EXPECT_TRUE(file.contains("PRT QTY=1\r\nDPT PAP=2\r\n"));
    EXPECT_FALSE(file.contains("DPT LGT"));
    EXPECT_FALSE(file.contains("DPT SAT")) << "no saturation, no line";
    EXPECT_FALSE(file.contains("DPT CON"));
    theta->Release();
}

TEST_F(Devices, AFailedJobLeavesNothing)
{
    ComPtr<Bristan> bristan = Make<Bristan>();
    BristanSettings bs;
    bs.pathBatch = batch;
    bs.pathImages = images;
    // Pages may then lie in a folder of the job's own, so the loop below creates the parent folder
    // of each page name rather than the images folder.
    bs.imagesInFolder = true;
    bristan->SetSettings(bs);
    ComPtr<Olvane> olvane = Make<Olvane>();
    OlvaneSettings os;
    os.pathBatch = batch;
    os.pathImages = images;
    olvane->SetSettings(os);
    ComPtr<Lambda> lambda = Make<Lambda>();
    LambdaSettings ls;
    ls.pathBatch = batch;
    ls.pathImages = images;
    lambda->SetSettings(ls);
    IRastrel* drivers[] = {bristan.Get(), olvane.Get(), lambda.Get()};
    // The three jobs use the same folders one after another, so a file left by one driver would
    // also show in the check of the next.
    for (IRastrel* driver : drivers) {
        ASSERT_EQ(StartJob(driver, QStringLiteral("Orvanta"), QStringLiteral("Smith")), S_OK);
        for (int i = 0; i < 2; ++i) {
            const QString page = Local(NewPage(driver, QStringLiteral("p"), 4, 6, 1));
            QDir().mkpath(QFileInfo(page).absolutePath());
            QFile(page).open(QIODevice::WriteOnly);
        }
        // Shows that the job had files to remove; otherwise the empty list after the cancel would
        // prove nothing.
        EXPECT_FALSE(Everything().isEmpty());
        EXPECT_EQ(driver->EndJob(VARIANT_FALSE), S_FALSE);
        EXPECT_EQ(driver->EndJob(VARIANT_FALSE), S_FALSE) << "a second failed end is harmless";
        EXPECT_EQ(Everything(), QStringList()) << "nothing of the job is left";
    }
    // Everything lists files alone, so the images folder is looked at separately. It may be gone
    // or still be there, as long as it is empty.
    EXPECT_FALSE(QDir(Local(images)).exists() && !QDir(Local(images)).isEmpty());
}

TEST_F(Devices, AMissingOrderFolderFailsTheStart)
{
    ComPtr<Olvane> olvane = Make<Olvane>();
    OlvaneSettings os;
    // A folder that is never created. The start reports it as a path error, and the cancel that a
    // caller sends afterwards still answers normally.
    os.pathBatch = root.path() + QStringLiteral("/missing");
    olvane->SetSettings(os);
    EXPECT_EQ(StartJob(olvane.Get(), QStringLiteral("Orvanta"), QStringLiteral("Smith")), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(olvane->EndJob(VARIANT_FALSE), S_FALSE);
}

} // namespace

namespace {

TEST_F(Devices, AScriptThatCannotTakeItsNameFailsTheJobAndLeavesNothing)
{
    ComPtr<Bristan> driver = Make<Bristan>();
    BristanSettings s;
    s.pathBatch = batch;
    s.pathImages = images;
    driver->SetSettings(s);
    driver->SeedRandom(11);
    // No prefix is set, so the order name is the document name, an underscore and the number.
    const QString order = QStringLiteral("Smith_") + Number(MulDiv(FirstDraw(11), 10000, 32768));
    // The script's final name is occupied before the job begins. StartJob still succeeds, and the
    // conflict comes up when EndJob wants to give the script that name.
    QFile taken(batch + QLatin1Char('/') + order + QStringLiteral(".TXT"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("the lab's own");
    taken.close();
    ASSERT_EQ(StartJob(driver.Get(), QStringLiteral("Orvanta"), QStringLiteral("Smith")), S_OK);
    const QString page = Local(NewPage(driver.Get(), QStringLiteral("p"), 4, 6, 1));
    QDir().mkpath(QFileInfo(page).absolutePath());
    // The page has to exist as a file, or its absence at the end would say nothing about the
    // clean-up.
    QFile(page).open(QIODevice::WriteOnly);
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), RASTREL_E_DRIVER);
    // Fetched before EndJob is called again, so the text belongs to the failure just seen. It has
    // to name the script that was in the way.
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.ReleaseAndGetAddressOf()), S_OK);
    BStr text;
    info->GetDescription(&text);
    EXPECT_TRUE(text.ToQString().contains(order + QStringLiteral(".TXT"))) << text.ToQString().toStdString();
    // The caller answers the failure by cancelling. After both calls the job's page is gone, while
    // the file that held the name is unchanged.
    EXPECT_EQ(driver->EndJob(VARIANT_FALSE), S_FALSE);
    EXPECT_EQ(Read(taken.fileName()), QByteArray("the lab's own")) << "the existing script is left alone";
    EXPECT_FALSE(QFile::exists(page));
}

} // namespace
