// The order-host driver against a fake order host on 127.0.0.1: the version check, the magazine
// table and its status-24 loop, the output format, the files in 16 KiB pipe chunks with their
// retries, the order, the abort, hostile replies, and the request bytes read back by impacket.
#include "drivers/rpc/dcerpcclient.h"
#include "drivers/rpc/ndrstream.h"
#include "drivers/tamsel/tamsel.h"
#include "lasterror.h"
#include "memorybag.h"
#include "platform/com/errorinfo.h"
#include "tests/drivers/fakeorderhost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class TamselTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetThreadLanguage(0x0409);
        host.magazines = {{1270, 3000, 2}, {1524, 3000, 4}};
        IRastrel* made = nullptr;
        ASSERT_EQ(CreateDriverObject<Tamsel>(IID_IRastrel, reinterpret_cast<void**>(&made)), S_OK);
        driver = ComPtr<Tamsel>::Attach(static_cast<Tamsel*>(made));
        TamselSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = host.Port();
        driver->SetSettings(s);
        driver->SetRetryWait(1);
    }
    void Configure(const std::function<void(TamselSettings&)>& change)
    {
        TamselSettings s = driver->GetSettings();
        change(s);
        driver->SetSettings(s);
    }
    QString Page(const QByteArray& content, const QString& backprint, float w, float h, int copies, bool ok = true)
    {
        BStr bp(backprint);
        BStr name;
        EXPECT_EQ(driver->NewPage(nullptr, nullptr, bp.Get(), w, h, copies, &name), S_OK);
        const QString path = name.ToQString();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        EXPECT_EQ(driver->FinishedPage(name.Get(), ok ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
        return path;
    }
    void Start()
    {
        _FILE_FORMAT format{};
        ASSERT_EQ(driver->get_FileFormat(&format), S_OK) << LastErrorText().toStdString();
        ASSERT_EQ(driver->StartJob(nullptr, nullptr), S_OK) << LastErrorText().toStdString();
    }
    QJsonObject Decoded()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("capture.bin"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(host.Capture());
        f.close();
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(DECODER_PATH), path});
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    FakeOrderHost host;
    ComPtr<Tamsel> driver;
};

TEST_F(TamselTest, ReadsVersionMagazinesAndFormat)
{
    _FILE_FORMAT format{};
    ASSERT_EQ(driver->get_FileFormat(&format), S_OK) << LastErrorText().toStdString();
    EXPECT_EQ(format.type, 75);
    EXPECT_EQ(format.dpi, 300);
    EXPECT_EQ(format.quality, 0);
    ASSERT_EQ(driver->Magazines().size(), 2u);
    EXPECT_EQ(driver->Magazines()[1].width, 1524);
    EXPECT_EQ(driver->Magazines()[1].surface, 4);
    EXPECT_EQ(host.paperCapacities, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(host.opnums, (std::vector<int>{0, 5, 5, 8}));
    // A second answer reuses the binding and the connection.
    ASSERT_EQ(driver->get_FileFormat(&format), S_OK);
    EXPECT_EQ(host.connections, 1);
}

TEST_F(TamselTest, AConnectionTheHostClosedIsMadeAgain)
{
    // The host ends the line after the format answer, as an idle line is ended between jobs.
    host.closeAfterOpnum = 8;
    _FILE_FORMAT format{};
    ASSERT_EQ(driver->get_FileFormat(&format), S_OK) << LastErrorText().toStdString();
    for (int i = 0; i < 500 && host.closed < 1; ++i)
        QThread::msleep(10);
    ASSERT_EQ(host.closed, 1);
    ASSERT_EQ(driver->StartJob(nullptr, nullptr), S_OK) << LastErrorText().toStdString();
    ASSERT_EQ(driver->EndJob(VARIANT_TRUE), S_OK) << LastErrorText().toStdString();
    EXPECT_EQ(host.connections, 2);
    EXPECT_EQ(host.orders.size(), 1u);
}

TEST_F(TamselTest, StatusMoreDataTwiceGrowsTheBufferTwice)
{
    host.magazines = {{1270, 0, 1}, {1524, 3000, 2}, {2032, 3000, 3}};
    host.paperNeeded = {1, 3};
    _FILE_FORMAT format{};
    ASSERT_EQ(driver->get_FileFormat(&format), S_OK) << LastErrorText().toStdString();
    EXPECT_EQ(host.paperCapacities, (std::vector<std::int32_t>{0, 1, 3}));
    EXPECT_EQ(driver->Magazines().size(), 3u);
    EXPECT_EQ(format.dpi, 300); // the first non-zero value is the reference
}

TEST_F(TamselTest, FailuresOfTheFormatAnswer)
{
    struct Case {
        const char* name;
        std::function<void(FakeOrderHost&)> script;
        QString text;
    } cases[] = {
        {"old host", [](FakeOrderHost& h) { h.version = 0x01000309; },
         QStringLiteral("Sorry, your NETORDER1 is running NetOrder 1.0.3.9. We require version 1.0.4.0 or later. "
                        "Contact Noritsu for an upgrade.")},
        {"no magazines", [](FakeOrderHost& h) { h.magazines.clear(); },
         QStringLiteral("Printer does not have any paper magazines installed!")},
        {"mixed resolution", [](FakeOrderHost& h) { h.magazines = {{1270, 3000, 1}, {1524, 2540, 1}}; },
         QStringLiteral("Not all paper magazines report the same DPI (3000/2540)!")},
        {"huge count", [](FakeOrderHost& h) { h.paperNeeded = {0x7FFFFFFF}; },
         QStringLiteral("RPC error: The stub received bad data. (TamselGetPaper failed)")},
        {"count that never settles", [](FakeOrderHost& h) { h.paperNeeded = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; },
         QStringLiteral("RPC error: The stub received bad data. (TamselGetPaper failed)")},
        {"shrinking count", [](FakeOrderHost& h) { h.paperNeeded = {2, 1}; },
         QStringLiteral("RPC error: The stub received bad data. (TamselGetPaper failed)")},
        {"cut reply", [](FakeOrderHost& h) { h.cutOpnum = 0; },
         QStringLiteral("RPC error: The remote procedure call failed. (TamselGetName failed)")},
        {"reply that never ends", [](FakeOrderHost& h) { h.endlessOpnum = 0; },
         QStringLiteral("RPC error: The stub received bad data. (TamselGetName failed)")},
        {"cut magazine table", [](FakeOrderHost& h) { h.cutOpnum = 5; },
         QStringLiteral("RPC error: The remote procedure call failed. (TamselGetPaper failed)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOrderHost other;
        other.magazines = host.magazines;
        c.script(other);
        Configure([&](TamselSettings& s) { s.port = other.Port(); });
        driver->Disconnect();
        _FILE_FORMAT format{};
        EXPECT_EQ(driver->get_FileFormat(&format), RASTREL_E_DRIVER);
        EXPECT_EQ(LastErrorText(), c.text);
    }
}

TEST_F(TamselTest, NoHostAndNoServer)
{
    _FILE_FORMAT format{};
    Configure([](TamselSettings& s) { s.host.clear(); });
    EXPECT_EQ(driver->get_FileFormat(&format), RASTREL_E_DRIVER);
    EXPECT_EQ(LastErrorText(), QStringLiteral("Tamsel host name/port has not been set"));
    // A port nobody listens on: the binding is made, the first call fails.
    int closedPort = 0;
    {
        FakeOrderHost gone;
        closedPort = gone.Port();
    }
    Configure([&](TamselSettings& s) {
        s.host = QStringLiteral("127.0.0.1");
        s.port = closedPort;
    });
    EXPECT_EQ(driver->get_FileFormat(&format), RASTREL_E_DRIVER);
    EXPECT_EQ(LastErrorText(), QStringLiteral("RPC error: The RPC server is unavailable. (TamselGetName failed)"));
}

TEST_F(TamselTest, FormatByTheHostsAcceptedTypes)
{
    struct Case {
        int setting;
        std::uint32_t accepted;
        std::int16_t type;
        std::int16_t quality;
    } cases[] = {
        {2, 0, 10, 2},          {0, 0x0002, 6, 0},      {0, 0, 6, 0},      {0, 0x8000, 4, 0},
        {0, 0x8002, 6, 0},      {1, 0x2000, 75, 0},     {1, 0, 75, 0},     {1, 0x0400, 1, 0},
        {7, 0x2400, 75, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting * 100000 + int(c.accepted));
        host.acceptedFormats = c.accepted;
        Configure([&](TamselSettings& s) { s.imageFormat = c.setting; });
        _FILE_FORMAT format{};
        ASSERT_EQ(driver->get_FileFormat(&format), S_OK);
        EXPECT_EQ(format.type, c.type);
        EXPECT_EQ(format.quality, c.quality);
    }
}

TEST_F(TamselTest, SendsFilesInChunksThenTheOrder)
{
    Configure([](TamselSettings& s) {
        s.cutFlag = true;
        s.imageFormat = 2;
    });
    Start();
    const std::int64_t request = driver->RequestNumber();
    EXPECT_NE(request, 0);
    const QByteArray exact(16384, 'a');
    QByteArray big(40000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    _PAPER_ORIENTATION po{};
    ASSERT_EQ(driver->get_PageOrientation(6, 4, &po), S_OK);
    const QString first = Page(exact, QString(120 + 20, QLatin1Char('b')), 6, 4, 2);
    const QString failed = Page("x", QString(), 5, 7, 1, false);
    // The next pages go on the 127 mm paper; the first keeps the magazine it finished with.
    ASSERT_EQ(driver->get_PageOrientation(5, 7, &po), S_OK);
    const QString second = Page(big, QStringLiteral("Back"), 6, 8, 1);
    // The host names the file it finished, here one whose name is longer than the record takes.
    BStr emptyBack(QStringLiteral("E"));
    BStr made;
    ASSERT_EQ(driver->NewPage(nullptr, nullptr, emptyBack.Get(), 6, 8, 3, &made), S_OK);
    const QString empty = QFileInfo(made.ToQString()).dir().filePath(QStringLiteral("a-very-long-page-name.JPG"));
    ASSERT_TRUE(QFile::rename(made.ToQString(), empty));
    BStr finished(empty);
    ASSERT_EQ(driver->FinishedPage(finished.Get(), VARIANT_TRUE), S_OK);
    ASSERT_EQ(driver->EndJob(VARIANT_TRUE), S_OK) << LastErrorText().toStdString();
    EXPECT_FALSE(driver->JobStarted());

    ASSERT_EQ(host.files.size(), 3u);
    EXPECT_EQ(host.files[0].chunkSizes, (std::vector<int>{16384, 0}));
    EXPECT_EQ(host.files[0].content, exact);
    EXPECT_EQ(host.files[1].chunkSizes, (std::vector<int>{16384, 16384, 7232, 0}));
    EXPECT_EQ(host.files[1].content, big);
    EXPECT_EQ(host.files[2].chunkSizes, (std::vector<int>{0}));
    EXPECT_EQ(host.orders.size(), 1u);
    // Sent pages are deleted; a failed page is left where it is.
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_FALSE(QFileInfo::exists(empty));
    EXPECT_TRUE(QFileInfo::exists(failed));
    QFile::remove(failed);
    for (int length : host.requestFragmentLengths)
        EXPECT_LE(length, 1024);

    const QJsonObject decoded = Decoded();
    const QJsonArray binds = decoded[QStringLiteral("binds")].toArray();
    ASSERT_EQ(binds.size(), 1);
    EXPECT_EQ(binds[0][QStringLiteral("uuid")].toString(), QStringLiteral("6B4E94FE-5FC7-40A0-ACF3-BAE3063C9CFE"));
    EXPECT_EQ(binds[0][QStringLiteral("version")].toArray(), (QJsonArray{1, 0, 0, 0}));
    EXPECT_EQ(binds[0][QStringLiteral("syntax")].toString(), QStringLiteral("8A885D04-1CEB-11C9-9FE8-08002B104860"));
    EXPECT_EQ(binds[0][QStringLiteral("syntaxVersion")].toInt(), 2);
    QJsonArray transmits;
    QJsonObject order;
    QJsonArray papers;
    for (const QJsonValue& v : decoded[QStringLiteral("calls")].toArray()) {
        if (v[QStringLiteral("opnum")].toInt() == 5)
            papers.append(QJsonArray{v[QStringLiteral("which")].toInt(), v[QStringLiteral("capacity")].toInt()});
        if (v[QStringLiteral("opnum")].toInt() == 1)
            transmits.append(v);
        if (v[QStringLiteral("opnum")].toInt() == 2)
            order = v.toObject();
    }
    EXPECT_EQ(papers, (QJsonArray{QJsonArray{0, 0}, QJsonArray{0, 2}}));
    ASSERT_EQ(transmits.size(), 3);
    const QJsonObject t0 = transmits[0].toObject();
    EXPECT_EQ(t0[QStringLiteral("pageCount")].toInt(), 3);
    EXPECT_EQ(t0[QStringLiteral("fileIndex")].toInt(), 1);
    EXPECT_EQ(t0[QStringLiteral("fileName")].toString(), QFileInfo(first).fileName().left(17));
    EXPECT_EQ(t0[QStringLiteral("fileSize")].toInt(), 16384);
    EXPECT_EQ(t0[QStringLiteral("format")].toInt(), 1);
    EXPECT_EQ(t0[QStringLiteral("copies")].toInt(), 2);
    EXPECT_EQ(t0[QStringLiteral("backprint")].toString(), QString(119, QLatin1Char('b')));
    EXPECT_EQ(t0[QStringLiteral("paperWidth")].toInt(), 1524);
    EXPECT_EQ(t0[QStringLiteral("pageHeight")].toInt(), 1016);
    EXPECT_EQ(t0[QStringLiteral("surface")].toInt(), 4);
    EXPECT_EQ(t0[QStringLiteral("request")].toString().toLongLong(), request);
    EXPECT_EQ(t0[QStringLiteral("constants")].toArray(), (QJsonArray{-1, 4, 255}));
    EXPECT_EQ(t0[QStringLiteral("chunks")].toArray(), (QJsonArray{16384, 0}));
    EXPECT_EQ(t0[QStringLiteral("trailing")].toInt(), 0);
    EXPECT_EQ(transmits[1].toObject()[QStringLiteral("chunks")].toArray(), (QJsonArray{16384, 16384, 7232, 0}));
    EXPECT_EQ(transmits[1].toObject()[QStringLiteral("fileIndex")].toInt(), 2);
    EXPECT_EQ(transmits[1].toObject()[QStringLiteral("pageHeight")].toInt(), 2032);
    EXPECT_EQ(transmits[1].toObject()[QStringLiteral("paperWidth")].toInt(), 1270);
    EXPECT_EQ(transmits[1].toObject()[QStringLiteral("surface")].toInt(), 2);
    EXPECT_EQ(transmits[2].toObject()[QStringLiteral("fileName")].toString(), QStringLiteral("a-very-long-page-"));
    EXPECT_EQ(transmits[2].toObject()[QStringLiteral("copies")].toInt(), 3);
    EXPECT_EQ(order[QStringLiteral("count")].toInt(), 3);
    EXPECT_EQ(order[QStringLiteral("fitting")].toInt(), 0);
    EXPECT_EQ(order[QStringLiteral("cms")].toInt(), 1);
    EXPECT_EQ(order[QStringLiteral("constants")].toArray(), (QJsonArray{-1, 825, 825, 825}));
    EXPECT_EQ(order[QStringLiteral("request")].toString().toLongLong(), request);
    EXPECT_EQ(order[QStringLiteral("l52")].toInt(), 0x01000500);
    // The workstation names itself by the address the host's connection came from, whatever its
    // own host name resolves to (or whether it resolves at all).
    ASSERT_FALSE(host.clientIds.empty());
    EXPECT_EQ(host.clientIds.back().mid(46, 4).toHex(), host.peerIPv4.toHex());
    EXPECT_EQ(host.peerIPv4.toHex(), QByteArray("7f000001"));
    for (const QJsonValue& f : decoded[QStringLiteral("fragments")].toArray())
        EXPECT_LE(f[QStringLiteral("length")].toInt(), 1024);
}

TEST_F(TamselTest, RetriesAFileThreeTimes)
{
    host.transmitFaults = 3;
    Start();
    Page("abc", QString(), 6, 4, 1);
    ASSERT_EQ(driver->EndJob(VARIANT_TRUE), S_OK) << LastErrorText().toStdString();
    EXPECT_EQ(host.transmitCalls, 4);
    ASSERT_EQ(host.files.size(), 1u);
    EXPECT_EQ(host.files[0].content, QByteArray("abc"));
}

TEST_F(TamselTest, FourthFailurePassesOnAndTheAbortCleansUp)
{
    Start();
    const std::int64_t request = driver->RequestNumber();
    const QString sent = Page("one", QString(), 6, 4, 1);
    const QString page = Page("two", QString(), 6, 4, 1);
    // The first file goes through; the second fails four times.
    host.transmitFaultsAfter = 1;
    host.transmitFaults = 4;
    ASSERT_EQ(driver->EndJob(VARIANT_TRUE), RASTREL_E_DRIVER);
    EXPECT_EQ(LastErrorText(), QStringLiteral("RPC error: The interface is unknown. (TamselTransmitFile failed)"));
    EXPECT_EQ(host.transmitCalls, 5);
    EXPECT_EQ(host.files.size(), 1u); // the file sent is not sent again
    EXPECT_TRUE(driver->JobStarted());
    EXPECT_TRUE(QFileInfo::exists(page));
    ASSERT_EQ(driver->EndJob(VARIANT_FALSE), S_OK) << LastErrorText().toStdString();
    EXPECT_FALSE(driver->JobStarted());
    EXPECT_FALSE(QFileInfo::exists(page));
    EXPECT_FALSE(QFileInfo::exists(sent));
    ASSERT_EQ(host.aborts.size(), 1u);
    EXPECT_EQ(std::int64_t(host.aborts[0]), request);
    // The identity sent with the abort is the job's, though the job was cleaned up before.
    EXPECT_EQ(LayoutU32(host.clientIds.back(), 52), 0x01000500u);
}

TEST_F(TamselTest, AFaultWithoutASystemTextShowsItsCode)
{
    host.faultStatus = 0x1C000012;
    host.transmitFaults = 4;
    Start();
    Page("abc", QString(), 6, 4, 1);
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), RASTREL_E_DRIVER);
    EXPECT_EQ(LastErrorText(), QStringLiteral("RPC error calling TamselTransmitFile (0x1C000012)"));
    EXPECT_EQ(host.transmitCalls, 4);
    EXPECT_EQ(driver->EndJob(VARIANT_FALSE), S_OK);
}

TEST(TamselBinder, FaultStatusesAsTheCallerSeesThem)
{
    EXPECT_EQ(FaultStatusCode(0x1C010003), 1717u);
    EXPECT_EQ(FaultStatusCode(0x1C010002), 1745u);
    EXPECT_EQ(FaultStatusCode(0x1C01000B), 1728u);
    EXPECT_EQ(FaultStatusCode(0x000006F7), 0x6F7u);
    EXPECT_EQ(FaultStatusCode(0x1C000012), 0x1C000012u);
    EXPECT_EQ(FaultStatusCode(0), 1726u);
}

TEST_F(TamselTest, HostStatusOfATransfer)
{
    host.transmitStatus = 13;
    Start();
    Page("abc", QString(), 6, 4, 1);
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), RASTREL_E_DRIVER);
    EXPECT_EQ(LastErrorText(), QStringLiteral("Tamsel error: `Image format not supported' (TamselTransmitFile returned code 13)"));
    EXPECT_EQ(host.transmitCalls, 1); // a status is not retried
    host.transmitStatus = 99;
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), RASTREL_E_DRIVER);
    EXPECT_EQ(LastErrorText(), QStringLiteral("Tamsel error 99 (returned from TamselTransmitFile)"));
    EXPECT_EQ(driver->EndJob(VARIANT_FALSE), S_OK);
}

TEST_F(TamselTest, EmptyJobSendsAnOrderOfNoPages)
{
    Start();
    ASSERT_EQ(driver->EndJob(VARIANT_TRUE), S_OK) << LastErrorText().toStdString();
    EXPECT_TRUE(host.files.empty());
    ASSERT_EQ(host.orders.size(), 1u);
    EXPECT_EQ(LayoutU16(host.orders[0], 2), 0);
    EXPECT_EQ(LayoutU16(host.orders[0], 22), 2); // not cut
}

TEST_F(TamselTest, CallsInTheWrongState)
{
    BStr name;
    EXPECT_EQ(driver->NewPage(nullptr, nullptr, nullptr, 6, 4, 1, &name), E_UNEXPECTED);
    EXPECT_EQ(driver->FinishedPage(nullptr, VARIANT_TRUE), E_UNEXPECTED);
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), S_FALSE);
    _PAPER_ORIENTATION po{};
    EXPECT_EQ(driver->get_PageOrientation(6, 4, &po), E_UNEXPECTED);
    EXPECT_EQ(driver->StartOrder(nullptr, 0), S_FALSE);
    Start();
    EXPECT_EQ(driver->StartJob(nullptr, nullptr), E_UNEXPECTED);
    const QString path = Page("a", QString(), 6, 4, 1);
    BStr again(path);
    EXPECT_EQ(driver->FinishedPage(again.Get(), VARIANT_TRUE), E_UNEXPECTED);
    EXPECT_EQ(driver->EndJob(VARIANT_FALSE), S_OK);
}

TEST_F(TamselTest, ChoosesTheMagazine)
{
    Start();
    _PAPER_ORIENTATION po{};
    ASSERT_EQ(driver->get_PageOrientation(6, 4, &po), S_OK);
    EXPECT_FLOAT_EQ(po.size, 6.0f);
    EXPECT_EQ(po.runs, psUpDown);
    Configure([](TamselSettings& s) {
        s.autoPaper = false;
        s.paperWidth = 8;
        s.paperSurface = 2;
    });
    EXPECT_EQ(driver->get_PageOrientation(6, 4, &po), RASTREL_E_DRIVER);
    EXPECT_EQ(LastErrorText(), QStringLiteral("The printer has no paper magazine with width 203.2mm (8.00\") and surface 2"));
    Configure([](TamselSettings& s) { s.paperWidth = 5; });
    ASSERT_EQ(driver->get_PageOrientation(4, 6, &po), S_OK);
    EXPECT_FLOAT_EQ(po.size, 5.0f);
    EXPECT_EQ(driver->EndJob(VARIANT_FALSE), S_OK);
}

TEST(TamselBinder, BindsOnceAndReadsTheErrorTable)
{
    FakeOrderHost host;
    RpcBinder binder;
    EXPECT_FALSE(binder.IsBound());
    EXPECT_EQ(binder.Bind(QStringLiteral("ncacn_np"), QStringLiteral("127.0.0.1"), QStringLiteral("5000")),
              HRESULT_FROM_WIN32(1703));
    EXPECT_EQ(binder.Bind(QStringLiteral("ncacn_ip_tcp"), QStringLiteral("127.0.0.1"), QStringLiteral("x")),
              HRESULT_FROM_WIN32(1706));
    ASSERT_EQ(binder.Bind(QStringLiteral("ncacn_ip_tcp"), QStringLiteral("127.0.0.1"), QString::number(host.Port())), S_OK);
    EXPECT_EQ(binder.StringBinding(), QStringLiteral("ncacn_ip_tcp:127.0.0.1[%1]").arg(host.Port()));
    EXPECT_EQ(binder.Bind(QStringLiteral("ncacn_ip_tcp"), QStringLiteral("127.0.0.1"), QStringLiteral("1")), S_FALSE);
    std::int32_t count = 0;
    std::vector<QByteArray> entries;
    ASSERT_EQ(binder.GetError(0, 2, &count, &entries), 0);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0][6], 'J');
    EXPECT_EQ(entries[0][8], 'a');
    EXPECT_THROW(binder.GetError(0, 100000, &count, &entries), rpc_error);
    // Whatever fails while a call runs fails it as a call of that procedure.
    const QByteArray id(96, '\0'), info(320, '\0');
    struct Case {
        const char* name;
        PipePull pull;
        std::uint32_t code;
    } cases[] = {
        {"read error", [](char*, int) -> int { throw rpc_error("read", 30); }, 30},
        {"out of memory", [](char*, int) -> int { throw std::bad_alloc(); }, 14},
        {"anything else", [](char*, int) -> int { throw std::runtime_error("x"); }, 1726},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            binder.TransmitFile(id, c.pull, info);
            ADD_FAILURE() << "no failure";
        } catch (const rpc_error& e) {
            EXPECT_STREQ(e.procedure, "TamselTransmitFile");
            EXPECT_EQ(e.code, c.code);
        }
    }
    EXPECT_EQ(binder.GetError(0, 1, &count, &entries), 0) << "the next call makes a new connection";
    binder.Unbind();
    EXPECT_FALSE(binder.IsBound());
    EXPECT_TRUE(binder.StringBinding().isEmpty());
}

TEST(TamselRules, MagazineTests)
{
    const std::vector<TamselMagazine> list{{1524, 0, 1}, {1270, 0, 2}, {1270, 0, 3}, {2032, 0, 1}};
    EXPECT_EQ(BestFitMagazine(list, 1016), 1);
    EXPECT_EQ(BestFitMagazine(list, 1281), 0);
    EXPECT_EQ(BestFitMagazine(list, 1280), 1);
    EXPECT_EQ(BestFitMagazine(list, 3000), 3);
    EXPECT_EQ(BestFitMagazine({}, 1000), -1);
    EXPECT_EQ(FindMagazine(list, 1275, 3), 2);
    EXPECT_EQ(FindMagazine(list, 1281, 3), -1);
    EXPECT_TRUE(WithinTolerance(1524, 1514));
    EXPECT_FALSE(WithinTolerance(1524, 1513));
}

TEST(TamselRules, RequestNumbersAndTexts)
{
    std::int64_t n = 0;
    for (const char* bad : {"0", "00", "12345678901234567890", "+5", "-5", "", "12a", "1 2"})
        EXPECT_FALSE(ParseRequestNumber(QString::fromLatin1(bad), &n)) << bad;
    ASSERT_TRUE(ParseRequestNumber(QStringLiteral("1234567890123456789"), &n));
    EXPECT_EQ(n, 1234567890123456789LL);
    EXPECT_EQ(TamselErrorText(13), QStringLiteral("Image format not supported"));
    EXPECT_EQ(TamselErrorText(51), QStringLiteral("No support to interface"));
    EXPECT_TRUE(TamselErrorText(43).isNull());
    EXPECT_EQ(WinsockErrorName(11001), QStringLiteral("WSAHOST_NOT_FOUND"));
    EXPECT_EQ(WinsockErrorName(10061), QStringLiteral("0x0000274D"));
}

TEST_F(TamselTest, PromptedRequestNumberAndCancel)
{
    Configure([](TamselSettings& s) { s.autoRequest = false; });
    driver->SetRequestPrompt([](std::int64_t*) { return false; });
    EXPECT_EQ(driver->StartJob(nullptr, nullptr), HRESULT(0x800704C7));
    EXPECT_FALSE(driver->JobStarted());
    driver->SetRequestPrompt([](std::int64_t* n) {
        *n = 4711;
        return true;
    });
    Start();
    EXPECT_EQ(driver->RequestNumber(), 4711);
    EXPECT_EQ(driver->EndJob(VARIANT_FALSE), S_OK);
    ASSERT_EQ(host.aborts.size(), 1u);
    EXPECT_EQ(host.aborts[0], 4711u);
}

TEST_F(TamselTest, SettingsInTheBag)
{
    auto bag = ComPtr<MemoryBag>::Attach(new MemoryBag);
    Configure([](TamselSettings& s) {
        s.paperWidth = 8.5f;
        s.paperSurface = 3;
        s.autoPaper = false;
    });
    ASSERT_EQ(driver->Save(bag.Get(), FALSE, TRUE), S_OK);
    EXPECT_EQ(bag->order, (QStringList{"Tamsel Host", "Tamsel Port", "Auto Request", "Image Format", "Auto Paper",
                                       "Paper Width", "Paper Surface", "Cut Flag", "CMS Flag", "ICMProfile",
                                       "Sharpen On", "Sharpen Kernel", "Sharpen Strength"}));
    EXPECT_EQ(bag->Text(QStringLiteral("Paper Width")), QStringLiteral("8.5"));
    // Flags and 16-bit values go into the bag as 32-bit integers.
    for (const char* key : {"Auto Request", "Cut Flag", "Sharpen Kernel", "Sharpen Strength", "Paper Surface"})
        EXPECT_EQ(bag->values.at(QLatin1String(key)).vt, VT_I4) << key;
    EXPECT_EQ(bag->Int(QStringLiteral("Sharpen Strength")), 50);
    EXPECT_EQ(bag->Int(QStringLiteral("Tamsel Port")), host.Port());
    ASSERT_EQ(driver->InitNew(), S_OK);
    EXPECT_EQ(driver->GetSettings().port, 5000);
    EXPECT_EQ(driver->GetSettings().imageFormat, 1);
    ASSERT_EQ(driver->Load(bag.Get(), nullptr), S_OK);
    EXPECT_FLOAT_EQ(driver->GetSettings().paperWidth, 8.5f);
    EXPECT_EQ(driver->GetSettings().paperSurface, 3);
    EXPECT_FALSE(driver->GetSettings().autoPaper);
    bag->failingKey = QStringLiteral("Cut Flag");
    ASSERT_EQ(driver->InitNew(), S_OK);
    EXPECT_EQ(driver->Load(bag.Get(), nullptr), E_ACCESSDENIED);
    EXPECT_EQ(driver->GetSettings().paperSurface, 0); // nothing changed
}

} // namespace
