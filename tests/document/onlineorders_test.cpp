// The online ordering service's downloads into a job file against the loopback fake: orders
// with their customers and backgrounds, poses and registrations, the acknowledgements byte for
// byte, the failures that stop a run, and the orders XML export read back by xmllint.
#include "core/archivememory.h"
#include "document/createdocument.h"
#include "document/facedetector.h"
#include "document/facesservice.h"
#include "document/imageimport.h"
#include "document/orderevents.h"
#include "document/portalclient.h"
#include "document/thedocument.h"
#include "platform/ui/userinterface.h"
#include "model/preorderrecords.h"
#include "platform/registry/profile.h"
#include "platform/ui/userinterface.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/document/portalfake.h"
#include "tests/document/recordingbackend.h"
#include "tests/support/filechoiceanswer.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QUrl>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace jobfiletest;
using portalfake::Answer;
using portalfake::Received;
using portalfake::Server;

namespace {

// Encodes a small picture of one colour in memory. The bytes serve as the body of a background
// reply, and one test sends only their first 20 to imitate a broken transfer.
QByteArray Png(const QColor& color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Notes the begin and end events in the order they arrive and ignores any other. The tests pass a
// local object, so they must call Unadvise before it goes out of scope. Comparing the whole list
// also shows a missing end or a doubled begin.
struct DownloadEvents : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        if (dynamic_cast<DownloadOrdersBeginEvent*>(event))
            seen << QStringLiteral("begin");
        if (dynamic_cast<DownloadOrdersEndEvent*>(event))
            seen << QStringLiteral("end");
        if (dynamic_cast<DownloadRegistrationsBeginEvent*>(event))
            seen << QStringLiteral("registrations begin");
        if (dynamic_cast<DownloadRegistrationsEndEvent*>(event))
            seen << QStringLiteral("registrations end");
    }
    QStringList seen;
};

// Enough of a faces service for the download of registrations to start; it has no matcher to
// offer.
class FakeFaces : public FacesService {
public:
    FaceMatcher* Matcher() override { return nullptr; }
};

// A service whose detector fails: by an exception of the engine, or by answering false.
class FailingRegistrationDetector : public FaceDetector {
public:
    explicit FailingRegistrationDetector(bool throws) : m_throws(throws) {}
    // Both ways of failing leave the faces argument untouched. The caller has to tell them apart:
    // the exception carries its own text, while false only says that detection did not work.
    bool Detect(ImageFaces&, const QImage&, double) override
    {
        if (m_throws)
            throw std::runtime_error("Faces Error: Failed to capture\n\nthe engine stopped");
        return false;
    }

private:
    bool m_throws;
};

class FailingRegistrationFaces : public FacesService {
public:
    explicit FailingRegistrationFaces(bool throws) : m_detector(throws) {}
    FaceMatcher* Matcher() override { return nullptr; }
    // The pointer leads into this service object, so it is valid only as long as the service,
    // which the provider hands out in a shared pointer.
    FaceDetector* Detector() override { return &m_detector; }

private:
    FailingRegistrationDetector m_detector;
};

// Several details are there for single checks: a charge whose value comes before its type, a
// mobile number of one character, two text names that differ only in case, an item with nothing to
// identify it, and a key with an ampersand. Tests derive other replies with QByteArray::replace,
// which changes nothing when its pattern is not found, so spelling, spaces and line ends of the
// replaced parts must stay in step with those tests.
const QByteArray kOrders = R"(<?xml version="1.0" encoding="UTF-8"?>
<ZepOrders>
 <customers>
  <customer key="C1" username="m&#xFC;ller">
   <lastname>M&#xFC;ller</lastname><firstname>J&#xF6;rg</firstname><email>j@example.org</email>
   <phone>555</phone><mobilephone>0170 1</mobilephone>
   <address><line>Hauptstra&#xDF;e 1</line><line>Hof</line><city>K&#xF6;ln</city></address>
  </customer>
  <customer key="C2" username="x"><lastname>Short</lastname><mobilephone>1</mobilephone><phone>999</phone></customer>
 </customers>
 <orders>
  <order key="O1" date="2026-03-04T10:20:30" date-site="2026-03-05" customer="C1" language="de">
   <charges currency="EUR" discount="1.5">
    <charge type="products" value="12.25"/>
    <charge value="9" type="postage"/>
    <charge type="tax" value="2"/>
   </charges>
   <payment paid="1" pmt-method="card" pmt-cc-number="4111111111111234" pmt-amount="13.75"/>
   <delivery><address><line>Street 9</line><city>Town</city></address></delivery>
   <notes>gr&#xFC;n</notes>
   <backgrounds><background key="bg1" code="Blue" source="offer" description="Blue sky"/></backgrounds>
   <costs><cost code="A" amount="3.5"/><cost code="B"/></costs>
   <item key="I1" shoot-subject="K1" offer="OF" package="PA" package-code="A" copies="2" cost="7.5">
    <identify><subject><lastname>Ann</lastname></subject><folder><name>Room</name></folder></identify>
    <images><image sequence="1" image="IMG1" background="bg1"/><image sequence="2" image="IMG2" background="bg1"/></images>
    <products><product product="P1" copies="3"/></products>
    <texts><text name="Greeting" value="Hallo"/><text name="greeting" value="ignored"/></texts>
   </item>
   <item key="dropped"><images><image image="IMG3" background="bg-never"/></images></item>
  </order>
  <order key="O&amp;2" date="2026-03-06T08:00:00" customer="C2">
   <backgrounds><background key="bg1" code="Blue"/></backgrounds>
   <item key="I2" shoot-family="F1" offer="OF"><images><image image="IMG4" background="bg1"/></images></item>
  </order>
 </orders>
</ZepOrders>
)";

// Each test gets a new job file with one folder, "Room", and one subject with the key K1, the key
// that the first order's item names. The job is saved before the test begins, so a later
// IsModified() speaks of the download alone.
class OnlineOrders : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        ASSERT_TRUE(server.Ok());
        // Serve() looks up the answers when a request arrives, so a test may replace ordersAnswer
        // or backgroundAnswer after SetUp and between two downloads.
        server.handler = [this](const Received& r) { return Serve(r); };
        // The settings are built anew at each call, so a test that changes noProgressMs before a
        // download gets the new limit.
        SetPortalSettingsProvider([this] {
            PortalSettings s;
            s.host = server.Base();
            s.userName = QStringLiteral("lab");
            s.password = QStringLiteral("secret");
            s.noProgressTimeoutMs = noProgressMs;
            return s;
        });
        ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Online.qwf"), 0, JobAttributes(), false));
        room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("FK"));
        ann = doc.CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("K1"));
        ASSERT_TRUE(doc.SaveDocument());
        // The job key becomes one segment of the path, so it is percent-encoded here in the same
        // way as the request is expected to carry it.
        jobPath = QStringLiteral("/zep/orders/") + QString::fromLatin1(QUrl::toPercentEncoding(doc.GetJobKey()));
    }
    // The provider captured this fixture's address; left in place, it would be called after the
    // fixture is destroyed.
    void TearDown() override { SetPortalSettingsProvider({}); }

    // Backgrounds are recognised by their path, acknowledgements by the POST method, and
    // everything else receives ordersAnswer. Requests for poses and registrations therefore get
    // that same field, which their tests fill with other XML.
    Answer Serve(const Received& r)
    {
        const QString target = QString::fromLatin1(r.target);
        if (target.startsWith(QStringLiteral("/zep/offers/")))
            return backgroundAnswer;
        if (r.method == "POST") {
            Answer ok;
            ok.body = "done";
            return ok;
        }
        return ordersAnswer;
    }
    // A small grey JPEG in the job's folder, for images whose poses the service sends.
    void WritePosePicture(QString& file)
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        file = m_folder + QStringLiteral("/pose.jpg");
        // A failed ASSERT only returns from this function, which is why the path goes out through
        // a parameter and the callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(picture.save(file, "JPG"));
    }
    // The server stalls on every acknowledgement (POST) and serves the rest; the client's no-progress
    // limit is far longer than a cancel takes, so without a progress the wait would end only with it.
    void StallAcknowledgements()
    {
        noProgressMs = 60000;
        server.handler = [this](const Received& r) {
            if (r.method == "POST") {
                Answer silent;
                // The request still appears in server.received although it gets no reply; the
                // cancelling progress window waits for exactly that entry.
                silent.stall = true;
                return silent;
            }
            return Serve(r);
        };
    }
    // Copies the acknowledgements in the order of arrival, so a caller may clear the server's list
    // afterwards.
    QList<Received> Posts() const
    {
        QList<Received> posts;
        for (const Received& r : server.received)
            if (r.method == "POST")
                posts << r;
        return posts;
    }
    // The prefix is compared with the target as it was sent, with its percent-encoding and query.
    int Requests(const char* prefix) const
    {
        int n = 0;
        for (const Received& r : server.received)
            n += r.target.startsWith(prefix) ? 1 : 0;
        return n;
    }

    Server server;
    Answer ordersAnswer = portalfake::Xml(kOrders);
    // By default each background request succeeds with a valid PNG; tests of failing transfers put
    // their own handler in front.
    Answer backgroundAnswer = [] {
        Answer a;
        a.contentType = "image/png";
        a.body = Png(Qt::blue);
        return a;
    }();
    int noProgressMs = CPortalClient::kTimeoutMs;
    QString m_folder;
    QString jobPath;
    CTheDocument doc{2};
    CObjectID room, ann;
};

// Follows one complete run: the orders are fetched, each background is fetched, the job is saved,
// and only then are the stored orders acknowledged in a single POST.
TEST_F(OnlineOrders, ImportsCustomersOrdersAndBackgroundsAndAcknowledgesThem)
{
    DownloadEvents events;
    doc.Advise(&events);
    MessageLog messages;
    doc.DownloadOnlineOrders();
    doc.Unadvise(&events);
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Download completed")});
    EXPECT_EQ(events.seen, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));

    ASSERT_GE(server.received.size(), 1);
    EXPECT_EQ(QString::fromLatin1(server.received.first().target), jobPath + QStringLiteral("?processing=1&paid=0,1,3&processed=0,2"));
    EXPECT_EQ(server.received.first().Header("Authorization"), "Basic " + QByteArray("lab:secret").toBase64());
    // Both orders name bg1 of the offer OF, so the second order has to use the background that the
    // first one brought.
    EXPECT_EQ(Requests("/zep/offers/OF/backgrounds/bg1"), 1) << "one background, fetched once for both orders";
    EXPECT_EQ(Requests("/zep/offers/"), 1);
    EXPECT_EQ(doc.GetBackgroundKeys(), QStringList{QStringLiteral("bg1")});

    const QList<Received> posts = Posts();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(QString::fromLatin1(posts.first().target), jobPath + QStringLiteral("?setProcessed"));
    EXPECT_EQ(posts.first().Header("Content-Type"), QByteArray("text/xml"));
    // The key was read from the XML as "O&2" and must be escaped again on the way out. The bytes
    // are compared whole, so attribute order and spacing count too.
    EXPECT_EQ(posts.first().body, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><ZEPOrders><Order key=\"O1\"/>"
                                             "<Order key=\"O&amp;2\"/></ZEPOrders>"));
    EXPECT_FALSE(doc.IsModified()) << "the job was saved before the acknowledgement";

    const CCustomer c1 = doc.GetCustomer(doc.FindCustomerByKey(QStringLiteral("C1")));
    EXPECT_EQ(c1.Lastname, QStringLiteral("M\u00FCller"));
    EXPECT_EQ(c1.Username, QStringLiteral("m\u00FCller"));
    EXPECT_EQ(c1.Address, QStringLiteral("Hauptstra\u00DFe 1\nHof"));
    EXPECT_EQ(c1.City, QStringLiteral("K\u00F6ln"));
    EXPECT_EQ(c1.Phone, QStringLiteral("0170 1")) << "the mobile phone wins over the phone element";
    // The mobile element decides even when its number is too short to keep: "1" is not stored, and
    // the phone element's 999 does not take its place.
    EXPECT_EQ(doc.GetCustomer(doc.FindCustomerByKey(QStringLiteral("C2"))).Phone, QString()) << "a one-character mobile";

    COrderRecord o1;
    doc.GetOrder(CObjectID(QStringLiteral("O1")), o1);
    EXPECT_EQ(o1.Source, 1);
    // The creation time is taken as UTC; the order date comes from date-site and is here one day
    // later.
    EXPECT_EQ(o1.OrderCreated, QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30), Qt::UTC));
    EXPECT_EQ(o1.OrderDate, QDate(2026, 3, 5));
    EXPECT_EQ(o1.Currency, QStringLiteral("EUR"));
    // A charge's value goes to the field of the type read before it. Products (12.25) and tax (2)
    // name their type first; the postage of 9 does not and so stays 0.
    EXPECT_DOUBLE_EQ(o1.ProductsCost, 12.25);
    EXPECT_DOUBLE_EQ(o1.PostageCost, 0.0) << "a value before its type stores nothing";
    EXPECT_DOUBLE_EQ(o1.Tax, 2.0);
    EXPECT_DOUBLE_EQ(o1.Discount, 1.5);
    EXPECT_EQ(o1.Paid, 1);
    // Only the last four digits of the card number are kept, behind four asterisks.
    EXPECT_EQ(o1.PmtCcNumber, QStringLiteral("****1234"));
    EXPECT_EQ(o1.Notes, QStringLiteral("gr\u00FCn"));
    // The delivery element holds an address but no names. The names are filled from customer C1,
    // while the address stays that of the delivery, not the customer's.
    EXPECT_EQ(o1.Lastname, QStringLiteral("M\u00FCller")) << "delivery names from the stored customer";
    EXPECT_EQ(o1.Firstname, QStringLiteral("J\u00F6rg"));
    EXPECT_EQ(o1.Address, QStringLiteral("Street 9"));
    ASSERT_EQ(o1.Costs.size(), 2);
    // The second cost has a code but no amount; it is kept and counts as 0.
    EXPECT_DOUBLE_EQ(o1.Costs[1].Amount, 0.0);
    ASSERT_EQ(o1.Items.size(), 1) << "an item without object or identify data is dropped";
    const COrderItemRecord& item = o1.Items.first();
    EXPECT_EQ(item.ObjectKind, OrderItemSubject);
    EXPECT_EQ(item.ObjectKey, QStringLiteral("K1"));
    EXPECT_EQ(item.Copies, 2);
    // The identify element holds both a subject and a folder, so this shows which of the two is
    // chosen.
    ASSERT_TRUE(item.Identify);
    EXPECT_EQ(item.Identify->GetType(), 1) << "a folder wins over a subject";
    // The item has one product and two images: that makes one component with both images, not one
    // for each image. The 3 copies belong to the product, the 2 above to the item.
    ASSERT_EQ(item.Components.size(), 1);
    EXPECT_EQ(item.Components.first().Copies, 3);
    EXPECT_EQ(item.Components.first().Images.size(), 2);
    // "Greeting" and "greeting" are one entry, found under the name in capitals, and the first
    // value stays.
    EXPECT_EQ(item.Texts.at(QStringLiteral("GREETING")), QStringLiteral("Hallo"));

    COrderRecord o2;
    doc.GetOrder(CObjectID(QStringLiteral("O&2")), o2);
    // The second order has no payment element, so the paid state and the amount are both 0.
    EXPECT_EQ(o2.Paid, 0);
    EXPECT_DOUBLE_EQ(o2.PmtAmount, 0.0);
    // 08:00 UTC lies on 6 March in every time zone from UTC-8 eastwards, so the expected day does
    // not depend on the usual zone of the machine.
    EXPECT_EQ(o2.OrderDate, QDate(2026, 3, 6)) << "without date-site, the local date of the creation";
    ASSERT_EQ(o2.Items.size(), 1);
    EXPECT_EQ(o2.Items.first().ObjectKind, OrderItemFamily);
}

// The order's key decides: the second download replaces the stored order instead of adding
// another.
TEST_F(OnlineOrders, AnOrderDownloadedTwiceIsOneOrderWithTheSecondData)
{
    MessageLog messages;
    doc.DownloadOnlineOrders();
    ordersAnswer = portalfake::Xml(QByteArray(kOrders).replace("<notes>gr&#xFC;n</notes>", "<notes>second</notes>"));
    doc.DownloadOnlineOrders();
    // Counting the matching keys shows a duplicate, which contains() would not.
    int count = 0;
    for (const CObjectID& key : doc.GetOrders())
        count += key.Text() == QStringLiteral("O1") ? 1 : 0;
    EXPECT_EQ(count, 1);
    COrderRecord o1;
    doc.GetOrder(CObjectID(QStringLiteral("O1")), o1);
    EXPECT_EQ(o1.Notes, QStringLiteral("second"));
}

// All cases run on the same job, and the last one leaves order O1 in it. It has to stay last,
// because the others expect a job without that order and without changes.
TEST_F(OnlineOrders, FailuresStopTheRunAndNothingIsAcknowledged)
{
    struct Case {
        const char* name;
        Answer answer;
        const char* message;
        bool firstOrderStays;
    };
    Answer refused;
    refused.status = 503;
    refused.reason = "Busy";
    refused.contentType = "text/plain";
    refused.body = "try later";
    Answer malformed;
    // The chunk header announces 0xfffffff, that is 268,435,455 bytes, but only a few follow. The
    // client goes on waiting for the rest, so the expected message is the timeout and not a
    // complaint about the XML.
    malformed.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\nfffffff\r\n<zeporders>";
    Answer silent;
    silent.stall = true;
    // Given a short no-progress time, a reply that stops moving ends the run at once.
    noProgressMs = 300;
    // In the last case the replaced text occurs only at the end of the second order, since the
    // first order ends with an item that names bg-never. O1 is therefore stored normally, and the
    // run stops at the second order, whose image now names bg9.
    const Case cases[] = {
        {"a refusal", refused, "Unable to read orders from the server.\n\nHTTP 503 - Busy\n\ntry later", false},
        {"a malformed chunked reply", malformed, "The operation timed out", false},
        {"a server that never answers", silent, "The operation timed out", false},
        {"bytes that are no XML", portalfake::Xml("<zeporders><orders>"), "not valid XML", false},
        {"a background the reply does not describe",
         portalfake::Xml(QByteArray(kOrders).replace("background=\"bg1\"/></images></item>\n  </order>",
                                                     "background=\"bg9\"/></images></item>\n  </order>")),
         "Background [bg9] missing from downloaded XML", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's list grows over all cases; cleared here, Posts() speaks of this download
        // only.
        server.received.clear();
        ordersAnswer = c.answer;
        MessageLog messages;
        DownloadEvents events;
        doc.Advise(&events);
        doc.DownloadOnlineOrders();
        doc.Unadvise(&events);
        ASSERT_EQ(messages.Texts().size(), 1);
        EXPECT_TRUE(messages.Texts().first().contains(QString::fromUtf8(c.message))) << messages.Texts().first().toStdString();
        // The end event must come even when the run fails, so that a listener which prepared
        // itself at the begin can finish.
        EXPECT_EQ(events.seen, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
        EXPECT_TRUE(Posts().isEmpty()) << "nothing is acknowledged";
        // Orders stored before the failure stay in the (unsaved) job; none after it is stored.
        EXPECT_EQ(doc.GetOrders().contains(CObjectID(QStringLiteral("O1"))), c.firstOrderStays);
        EXPECT_FALSE(doc.GetOrders().contains(CObjectID(QStringLiteral("O&2"))));
        // A failed run stops before the job is saved, so the order stored so far shows as an
        // unsaved change.
        EXPECT_EQ(doc.IsModified(), c.firstOrderStays);
    }
}

namespace {

// The progress window's Cancel, pressed once the server has the acknowledgement.
class CancelOnPost : public UserInterface {
public:
    explicit CancelOnPost(const Server& server) : m_server(server) {}
    // Each window gets its own object, and all of them watch the same server, which has to outlive
    // them.
    std::unique_ptr<ProgressWindow> OpenProgressWindow(int) override { return std::make_unique<Window>(m_server); }

private:
    class Window : public ProgressWindow {
    public:
        explicit Window(const Server& server) : m_server(server) {}
        void SetLabel(const QString&) override {}
        void SetRange(int, int) override {}
        void SetValue(int) override {}
        int Minimum() const override { return 0; }
        int Maximum() const override { return 0; }
        int Value() const override { return 0; }
        // Cancel counts as pressed from the moment a POST has been received. The earlier requests
        // for orders and backgrounds therefore run undisturbed, and only the wait for the
        // acknowledgement's reply is broken off.
        bool WasCancelled() const override
        {
            for (const Received& r : m_server.received)
                if (r.method == "POST")
                    return true;
            return false;
        }

    private:
        const Server& m_server;
    };
    const Server& m_server;
};

} // namespace

// A server that stalls on the acknowledgement: the wait shows a progress whose Cancel ends it,
// the user hears that the orders are not marked processed, and the imported orders stay.
TEST_F(OnlineOrders, AStalledAcknowledgementCanBeCancelled)
{
    StallAcknowledgements();
    CancelOnPost ui(server);
    // Declared after ui, so it is destroyed first and the interface is no longer installed when ui
    // goes.
    ScopedUserInterface installed(&ui);
    MessageLog messages;
    doc.DownloadOnlineOrders();
    ASSERT_EQ(Posts().size(), 1);
    // The import reports its success before the acknowledgement is sent, so a cancel adds a second
    // message and does not replace the first.
    ASSERT_EQ(messages.Texts().size(), 2) << messages.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(messages.Texts()[0], QStringLiteral("Download completed"));
    EXPECT_EQ(messages.Texts()[1], QStringLiteral("Set processed failed.\n\nThe transfer was cancelled."));
    EXPECT_TRUE(doc.GetOrders().contains(CObjectID(QStringLiteral("O1"))));
    // The save came before the POST; cancelling the wait does not undo it.
    EXPECT_FALSE(doc.IsModified());
}

// A background cut short or timed out is reported with its key, and the order that names it is
// not acknowledged, so that the service offers it again; the other order is.
TEST_F(OnlineOrders, AnOrderWhoseBackgroundFailedIsNotAcknowledged)
{
    // The second order names a background of its own.
    ordersAnswer = portalfake::Xml(QByteArray(kOrders)
                                       .replace("<backgrounds><background key=\"bg1\" code=\"Blue\"/></backgrounds>",
                                                "<backgrounds><background key=\"bg2\" code=\"Red\"/></backgrounds>")
                                       .replace("image=\"IMG4\" background=\"bg1\"", "image=\"IMG4\" background=\"bg2\""));
    Answer cut;
    // The header promises 5000 bytes, but the connection closes after 20, so the client can tell
    // that the picture is incomplete from the length alone.
    cut.raw = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 5000\r\n\r\n" + Png(Qt::blue).left(20);
    cut.closeAfterRaw = true;
    Answer silent;
    silent.stall = true;
    noProgressMs = 500;
    for (const Answer& failing : {cut, silent}) {
        SCOPED_TRACE(failing.stall ? "timed out" : "cut short");
        server.received.clear();
        // Only bg1 fails; bg2 and the acknowledgement go through Serve(). The lambda refers to the
        // loop's current answer, so each turn has to install it anew.
        server.handler = [&](const Received& r) {
            if (r.target.startsWith("/zep/offers/OF/backgrounds/bg1"))
                return failing;
            return Serve(r);
        };
        MessageLog messages;
        doc.DownloadOnlineOrders();
        ASSERT_EQ(messages.Texts().size(), 2) << messages.Texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(messages.Texts()[0].contains(QStringLiteral("\"bg1\"")) && messages.Texts()[0].contains(QStringLiteral("offered again")))
            << messages.Texts()[0].toStdString();
        EXPECT_EQ(messages.Texts()[1], QStringLiteral("Download completed"));
        // The failed background must leave no entry, not even one with the bytes that did arrive,
        // while the other order's background is kept.
        EXPECT_EQ(doc.GetBackgroundKeys(), QStringList{QStringLiteral("bg2")});
        // A single POST names only the second order: one order held back does not stop the
        // acknowledgement of the rest.
        ASSERT_EQ(Posts().size(), 1);
        EXPECT_EQ(Posts().first().body,
                  QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><ZEPOrders><Order key=\"O&amp;2\"/></ZEPOrders>"));
    }
}

// A key that cannot be part of a request path is refused before anything is sent. The call then
// returns false with empty bytes and one message, and throws nothing.
TEST_F(OnlineOrders, ARefusedBackgroundKeyFailsThatBackgroundOnly)
{
    // Two dots followed by a NUL are not equal to ".." as a QString, but would read as ".."
    // wherever the text is taken as a C string. The row makes sure that this form is refused too.
    const QChar nul(0);
    const struct {
        const char* name;
        QString offer;
        QString background;
    } cases[] = {
        {"an empty background key", QStringLiteral("OF"), QString()},
        {"a dot", QStringLiteral("OF"), QStringLiteral(".")},
        {"two dots", QStringLiteral("OF"), QStringLiteral("..")},
        {"two dots before a NUL", QStringLiteral("OF"), QStringLiteral("..") + nul + QStringLiteral("x")},
        {"an offer of two dots", QStringLiteral(".."), QStringLiteral("bg1")},
        {"an empty offer", QString(), QStringLiteral("bg1")},
    };
    CPortalClient client(CPortalClient::UserMode, server.Base(), QStringLiteral("lab"), QStringLiteral("secret"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog messages;
        QByteArray bytes;
        // Beginning with true means that the check for false can pass only if the call really
        // returned false.
        bool result = true;
        EXPECT_NO_THROW(result = doc.DownloadOfferBackground(client, c.offer, c.background, bytes));
        EXPECT_FALSE(result);
        EXPECT_TRUE(bytes.isEmpty());
        ASSERT_EQ(messages.Texts().size(), 1);
        EXPECT_TRUE(messages.Texts().first().contains(QStringLiteral("cannot be sent to the server")))
            << messages.Texts().first().toStdString();
    }
    // Checked after all the cases: none of the refused keys led to a request.
    EXPECT_TRUE(server.received.isEmpty());

    // In a run, the orders go on without the background and are stored and acknowledged.
    ordersAnswer = portalfake::Xml(QByteArray(kOrders).replace("\"bg1\"", "\"..\""));
    // The replacement above changed the key in the background elements and in the images that
    // refer to it, so the reply still agrees with itself and only the key is refused.
    MessageLog messages;
    doc.DownloadOnlineOrders();
    // Each order that names the background reports it once.
    ASSERT_EQ(messages.Texts().size(), 3) << messages.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages.Texts()[0].contains(QStringLiteral("the order goes on")));
    EXPECT_TRUE(messages.Texts()[1].contains(QStringLiteral("the order goes on")));
    EXPECT_EQ(messages.Texts().last(), QStringLiteral("Download completed"));
    // Here both orders are acknowledged, unlike after a broken transfer, where the order is held
    // back to be offered again.
    EXPECT_EQ(Requests("/zep/offers/"), 0);
    EXPECT_TRUE(doc.GetBackgroundKeys().isEmpty());
    EXPECT_TRUE(doc.GetOrders().contains(CObjectID(QStringLiteral("O1"))));
    EXPECT_TRUE(doc.GetOrders().contains(CObjectID(QStringLiteral("O&2"))));
    ASSERT_EQ(Posts().size(), 1);
    EXPECT_EQ(Posts().first().body, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><ZEPOrders><Order key=\"O1\"/>"
                                               "<Order key=\"O&amp;2\"/></ZEPOrders>"));
}

// The reply holds an order element, but below a root of another name, so it is not looked at. The
// run still ends as completed, and with no order stored there is nothing to acknowledge.
TEST_F(OnlineOrders, AnotherRootImportsNothingAndSendsNoAcknowledgement)
{
    ordersAnswer = portalfake::Xml("<other><orders><order key=\"X\"/></orders></other>");
    MessageLog messages;
    doc.DownloadOnlineOrders();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Download completed")});
    EXPECT_TRUE(Posts().isEmpty());
    EXPECT_TRUE(doc.GetOrders().isEmpty());
}

// The reply names three images: one matched to the subject, one the job does not have, and one
// imported but unmatched. Only the first pose is stored, so only that one may appear in the
// acknowledgement; the service would otherwise count the others as delivered.
TEST_F(OnlineOrders, OnlyStoredPosesAreAcknowledged)
{
    QString file;
    ASSERT_NO_FATAL_FAILURE(WritePosePicture(file));
    const CObjectID image = ImportImageFile(doc, file, true);
    // The same file is imported a second time and gives an image with its own id and key, which
    // stays unmatched.
    const CObjectID loose = ImportImageFile(doc, file, true);
    ASSERT_FALSE(image.IsEmpty());
    ASSERT_FALSE(loose.IsEmpty());
    // Matching takes the image's key in the match table, not the image id itself.
    doc.MatchImagesToObject(CObjectIDList{doc.GetMatchTableKey(image)}, CTypedObjectID(OT_SUBJECT, ann));
    const QString key = doc.GetImageKey(image);
    ASSERT_TRUE(doc.SaveDocument());
    // The job keeps poses of matched images only: the unmatched one's pose is not acknowledged.
    ordersAnswer = portalfake::Xml("<zepimageposes><pose image=\"" + key.toUtf8() + "\" pose=\"L&amp;\xC3\xA9\"/>"
                                   "<pose image=\"missing\" pose=\"R\"/><pose image=\""
                                   + doc.GetImageKey(loose).toUtf8() + "\" pose=\"S\"/></zepimageposes>");
    MessageLog messages;
    doc.DownloadOnlinePoses();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Download completed")});
    // The pose is stored in its decoded form, with a plain ampersand and the accented letter; the
    // POST below has to carry it escaped and in UTF-8 again.
    EXPECT_EQ(doc.GetImagePose(image).count(QStringLiteral("L&\u00E9")), 1u);
    const QList<Received> posts = Posts();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().target, QByteArray("/zep/poses?setProcessed"));
    EXPECT_EQ(posts.first().body, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><ZEPImagePoses><Pose image=\"" + key.toUtf8()
                                      + "\" pose=\"L&amp;\xC3\xA9\"/></ZEPImagePoses>");

    // A reply without poses completes normally and sends no acknowledgement, not even an empty
    // one.
    server.received.clear();
    ordersAnswer = portalfake::Xml("<zepimageposes/>");
    MessageLog second;
    doc.DownloadOnlinePoses();
    EXPECT_EQ(second.Texts(), QStringList{QStringLiteral("Download completed")});
    EXPECT_TRUE(Posts().isEmpty());
}

// The poses' acknowledgement waits inside a cancellable progress as the orders' does.
TEST_F(OnlineOrders, AStalledAcknowledgementOfPosesCanBeCancelled)
{
    QString file;
    ASSERT_NO_FATAL_FAILURE(WritePosePicture(file));
    const CObjectID image = ImportImageFile(doc, file, true);
    ASSERT_FALSE(image.IsEmpty());
    doc.MatchImagesToObject(CObjectIDList{doc.GetMatchTableKey(image)}, CTypedObjectID(OT_SUBJECT, ann));
    ASSERT_TRUE(doc.SaveDocument());
    ordersAnswer = portalfake::Xml("<zepimageposes><pose image=\"" + doc.GetImageKey(image).toUtf8() + "\" pose=\"L\"/></zepimageposes>");
    StallAcknowledgements();
    CancelOnPost ui(server);
    ScopedUserInterface installed(&ui);
    MessageLog messages;
    doc.DownloadOnlinePoses();
    ASSERT_EQ(Posts().size(), 1);
    EXPECT_EQ(messages.Texts(), (QStringList{QStringLiteral("Download completed"),
                                             QStringLiteral("Set processed failed.\n\nThe transfer was cancelled.")}));
    // The cancel ends only the wait; the pose that was imported before it stays in the job.
    EXPECT_EQ(doc.GetImagePose(image).count(QStringLiteral("L")), 1u);
}

// The run asks for one registration at a time and asks again after storing it. If nothing could be
// stored, the server would offer the same one for ever, so the run has to stop here after a single
// request.
TEST_F(OnlineOrders, RegistrationsMakeTheirSubjectAndStopWhenNothingIsStored)
{
    SetFacesServiceProvider([] { return std::make_shared<FakeFaces>(); });
    ordersAnswer = portalfake::Xml(R"(<zepregistrations><registration key="R1" email="p@example.org"
        registration-type="Subject" subject-key="NEW1" created="2026-01-02T03:04:05">
        <folder>room</folder><field field="Nickname">Zo&#xEB;</field><image>bm90IGEgcGljdHVyZQ==</image>
        </registration></zepregistrations>)");
    MessageLog messages;
    DownloadEvents events;
    doc.Advise(&events);
    doc.DownloadRegistrations();
    doc.Unadvise(&events);
    SetFacesServiceProvider({});
    ASSERT_TRUE(CTheDocument::CanCreateFacesService());
    EXPECT_EQ(events.seen, (QStringList{QStringLiteral("registrations begin"), QStringLiteral("registrations end")}));
    // A job file keeps no registrations: the run says so and never reports success.
    EXPECT_EQ(messages.Texts(),
              QStringList{QStringLiteral("Registration [R1] \"p@example.org; Zo\u00EB\" stays on the server: this job cannot "
                                         "store registrations.\n\nThe download stopped. 0 registrations were stored.")});
    ASSERT_FALSE(server.received.isEmpty());
    EXPECT_EQ(QString::fromLatin1(server.received.first().target),
              QStringLiteral("/zep/registrations/") + QString::fromLatin1(QUrl::toPercentEncoding(doc.GetJobKey()))
                  + QStringLiteral("?processed=0&limit=1"));
    // The subject is made before the attempt to store the registration, so it remains in the job
    // although the registration itself stays on the server.
    const CObjectID made = doc.FindSubjectByKey(QStringLiteral("NEW1"));
    ASSERT_FALSE(made.IsEmpty());
    EXPECT_EQ(doc.GetSubjectFolders(made), CObjectIDList{room}) << "the folder named, ignoring case";
    // Nothing was stored, so nothing is acknowledged and the download ends instead of fetching
    // the same registration again.
    EXPECT_TRUE(Posts().isEmpty());
    EXPECT_EQ(server.received.size(), 1);
}

// Detection comes before storing, so a failure there must be the only message; the one about a job
// that cannot store registrations would mean that the run had gone too far.
TEST_F(OnlineOrders, AFaceFailureOfARegistrationIsReportedAndStopsTheRunBeforeItIsStored)
{
    // A real JPEG, so that the picture can be decoded and the failure comes from the detector.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPG"));
    const QByteArray answer = "<zepregistrations><registration key=\"R2\" email=\"q@example.org\" registration-type=\"Subject\" "
                              "subject-key=\"NEW2\"><image>" + jpeg.toBase64() + "</image></registration></zepregistrations>";
    const struct {
        const char* name;
        bool throws;
        const char* message;
    } cases[] = {
        // The engine's exception reaches the command, which shows it and goes no further (a job
        // file would say next that it cannot store registrations).
        {"the engine throws", true, "Faces Error: Failed to capture\n\nthe engine stopped"},
        {"the detector fails", false,
         "Registration [R2] \"q@example.org\" stays on the server: the faces of its photograph could not be detected."
         "\n\nThe download stopped. 0 registrations were stored."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A local copy, because a lambda can capture a variable by name but not a member of one.
        const bool throws = c.throws;
        SetFacesServiceProvider([throws] { return std::make_shared<FailingRegistrationFaces>(throws); });
        server.received.clear();
        ordersAnswer = portalfake::Xml(answer);
        MessageLog messages;
        DownloadEvents events;
        doc.Advise(&events);
        doc.DownloadRegistrations();
        doc.Unadvise(&events);
        // The provider is global and would otherwise still serve the failing detector to the tests
        // that follow.
        SetFacesServiceProvider({});
        EXPECT_EQ(messages.Texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(events.seen, (QStringList{QStringLiteral("registrations begin"), QStringLiteral("registrations end")}));
        EXPECT_EQ(server.received.size(), 1) << "nothing acknowledged, nothing fetched again";
        EXPECT_TRUE(Posts().isEmpty());
    }
}

// The type decides which key is needed, and the other type's key does not help: a subject with
// only a family key is refused, and so is a family with only a subject key. An unknown type is
// refused even with both. The message names the registration by key, email and field value so that
// it can be found on the server.
TEST_F(OnlineOrders, ARegistrationOfNoSubjectOrFamilyStopsTheRunByName)
{
    SetFacesServiceProvider([] { return std::make_shared<FakeFaces>(); });
    const struct {
        const char* name;
        QByteArray attributes;
    } cases[] = {
        {"a subject without a key", R"(registration-type="subject" family-key="F1")"},
        {"a family without a key", R"(registration-type="family" subject-key="K1")"},
        {"another type", R"(registration-type="teacher" subject-key="K1" family-key="F1")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.received.clear();
        ordersAnswer = portalfake::Xml("<zepregistrations><registration key=\"R&amp;7\" email=\"x@example.org\" " + c.attributes
                                       + "><field field=\"Last\">M\xC3\xBCller</field></registration></zepregistrations>");
        MessageLog messages;
        doc.DownloadRegistrations();
        EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Registration [R&7] \"x@example.org; M\u00FCller\" stays on the "
                                                               "server: it names no subject or family of this job.\n\n"
                                                               "The download stopped. 0 registrations were stored.")});
        EXPECT_EQ(server.received.size(), 1) << "the run ends instead of fetching the same registration again";
        EXPECT_TRUE(Posts().isEmpty());
    }
    SetFacesServiceProvider({});
}

TEST_F(OnlineOrders, AcknowledgementsOfRegistrationsAreExact)
{
    CPortalClient client(CPortalClient::UserMode, server.Base(), QStringLiteral("lab"), QStringLiteral("secret"));
    // With no keys the call answers with status 200 and makes no request, so a caller can treat
    // the empty list as success.
    EXPECT_EQ(doc.AcknowledgeRegistrations(client, QStringLiteral("zep/registrations"), {}).status, 200u);
    EXPECT_TRUE(server.received.isEmpty()) << "an empty list sends nothing";
    // A quote would end the attribute and a less-than sign would break the XML, so both have to
    // arrive as entities.
    doc.AcknowledgeRegistrations(client, QStringLiteral("zep/registrations"), {QStringLiteral("R\"1"), QStringLiteral("R<2")});
    ASSERT_EQ(server.received.size(), 1);
    EXPECT_EQ(server.received.first().target, QByteArray("/zep/registrations?setProcessed"));
    EXPECT_EQ(server.received.first().body, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><ZEPRegistrations>"
                                                       "<Registration key=\"R&quot;1\"/><Registration key=\"R&lt;2\"/>"
                                                       "</ZEPRegistrations>"));
}

// The two folder names differ only in case, so a search by name alone finds the first. A key, when
// given, decides alone: FK2 finds the second folder although the name fits the first, and an
// unknown key finds nothing because the name is not tried after it.
TEST_F(OnlineOrders, RegistrationFoldersAndDetails)
{
    const CObjectID second = doc.CreateFolder(CObjectID(), QStringLiteral("ROOM"), CDetailsValues(), QStringLiteral("FK2"));
    EXPECT_EQ(doc.FindRegistrationFolder(QStringLiteral("FK2"), QStringLiteral("Room")), second) << "the key first";
    EXPECT_EQ(doc.FindRegistrationFolder(QString(), QStringLiteral("room")), room) << "the first name that matches";
    EXPECT_TRUE(doc.FindRegistrationFolder(QStringLiteral("none"), QStringLiteral("Room")).IsEmpty());
    EXPECT_TRUE(doc.FindRegistrationFolder(QString(), QString()).IsEmpty());
}

TEST_F(OnlineOrders, ExportWritesWellFormedOrdersGroupedByOrder)
{
    CDetailsFields fields;
    CDetailsField last;
    last.id = CObjectID(QStringLiteral("L"));
    last.name = QStringLiteral("Lastname");
    last.type = DFT_TEXT;
    fields.Add(last);
    // The field is set before the subjects are named, because the display name, which the export
    // writes into a comment, comes from its value.
    doc.SetItemDetailFields(fields);
    CDetailsValues bobName;
    bobName.SetValue(last.id, Variant(QStringLiteral("Bob--Jr-")));
    const CObjectID bob = doc.CreateSubject(room, QString(), bobName, QStringLiteral("K2"));
    ASSERT_EQ(doc.GetSubjectDisplayName(bob), QStringLiteral("Bob--Jr-"));
    CCustomer customer;
    customer.CustomerKey = QStringLiteral("C9");
    customer.Lastname = QStringLiteral("Smith & Sons");
    customer.Firstname = QStringLiteral("J\u00F6");
    doc.AddCustomer(customer);
    // The text "A.2" means package A with 2 copies; the "B" below, without a number, means 1 copy.
    // The export writes the two parts as separate attributes.
    const CObjectID preorder = doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, ann), QStringLiteral("A.2"), CObjectID(), CObjectID());
    ASSERT_FALSE(preorder.IsEmpty());
    // The order takes the pre-order's own key, and that is what joins the two in the export.
    COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(2026, 1, 2), preorder.Text(), QStringLiteral("C9"), CTypedObjectID());
    order.ProductsCost = 10;
    order.Discount = 2.5;
    // The exported cost is 10 - 2.5 = 7.50. The surcharge is made large so that it would show at
    // once if it were added.
    order.Surcharge = 100;
    doc.ImportOnlineOrder(order);
    // This pre-order gets no order record, yet its item has to appear in the file too.
    doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, bob), QStringLiteral("B"), CObjectID(), CObjectID());

    const QString path = m_folder + QStringLiteral("/orders.xml");
    doc.WriteOrdersXml(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<JobOrders job=\"Online\">\r\n"));
    EXPECT_TRUE(text.endsWith("</JobOrders>\r\n"));
    EXPECT_TRUE(text.contains("\t\t<Customer key=\"C9\" username=\"\" name=\"Smith &amp; Sons, J\xC3\xB6\"/>\r\n"));
    EXPECT_TRUE(text.contains(" cost=\"7.50\">"));
    EXPECT_TRUE(text.contains("\t\t<Item subject=\"K1\" package=\"A\" copies=\"2\"/>\r\n"));
    EXPECT_TRUE(text.contains("\t\t<Item subject=\"K2\" package=\"B\" copies=\"1\"/>\r\n"));
    // A "--" or a final "-" would break the comment that names the subject.
    EXPECT_TRUE(text.contains("\t\t<!-- Subject: Bob- -Jr-  -->\r\n")) << text.constData();
    // Two subjects give two comments, each with one "--" in its opening and one in its closing
    // mark, which makes four. One more would mean that a name had brought its own.
    EXPECT_EQ(text.count("--"), 4) << "only the comments' own delimiters";
    QProcess lint;
    // xmllint parses the file without printing it and exits with 0 only for well-formed XML. Where
    // the tool is not installed, the wait below fails and so does the test.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    // No pre-orders: the declaration and the JobOrders element only.
    CTheDocument empty(2);
    ASSERT_TRUE(empty.NewDocument(m_folder + QStringLiteral("/Empty.qwf"), 0, JobAttributes(), false));
    const QString emptyPath = m_folder + QStringLiteral("/empty.xml");
    empty.WriteOrdersXml(emptyPath);
    QFile emptyFile(emptyPath);
    ASSERT_TRUE(emptyFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(emptyFile.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<JobOrders job=\"Empty\">\r\n"
                                              "</JobOrders>\r\n"));
}

// The apostrophe and the greater-than sign may stand as they are in an attribute enclosed in
// double quotes, so they are expected unchanged, in the customer's key as well as in the name.
TEST_F(OnlineOrders, TheExportAsksForATextFileAndEscapesOnlyTheAmpersandLessThanAndQuote)
{
    CCustomer customer;
    customer.CustomerKey = QStringLiteral("C'1>");
    customer.Lastname = QStringLiteral("O'Brien > \"Co\" & <Sons>");
    customer.Firstname = QStringLiteral("Al");
    doc.AddCustomer(customer);
    const CObjectID preorder = doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, ann), QStringLiteral("A"), CObjectID(), CObjectID());
    ASSERT_FALSE(preorder.IsEmpty());
    COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(2026, 1, 2), preorder.Text(), QStringLiteral("C'1>"), CTypedObjectID());
    doc.ImportOnlineOrder(order);

    // The stored folder is the one the dialog has to propose; the file is then chosen in another
    // folder, so the check below can see that the setting follows the choice.
    WriteProfileString(QStringLiteral("Orders"), QStringLiteral("ExportPath"), m_folder + QLatin1Char('/'));
    const QString sub = m_folder + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(sub));
    testenv::FileChoiceAnswer ui;
    ui.answer = sub + QStringLiteral("/orders.xml");
    {
        // The scripted answer replaces the dialog only inside this block and records what it was
        // asked.
        ScopedUserInterface scoped(&ui);
        doc.ExportOrdersXml(nullptr);
    }
    ASSERT_EQ(ui.asks, 1);
    EXPECT_EQ(ui.asked.mode, FileChoiceMode::Save);
    EXPECT_EQ(ui.asked.title, QStringLiteral("Text file to export details"));
    EXPECT_EQ(ui.asked.defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(ui.asked.nameFilters, (QStringList{QStringLiteral("XML files (*.xml)"), QStringLiteral("All Files (*.*)")}));
    EXPECT_EQ(ui.asked.folder, m_folder + QLatin1Char('/'));
    // What is remembered is the folder of the chosen file with its final slash, not the file's
    // path.
    EXPECT_EQ(GetProfileString(QStringLiteral("Orders"), QStringLiteral("ExportPath")), sub + QLatin1Char('/'));

    QFile file(ui.answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\t\t<Customer key=\"C'1>\" username=\"\" name=\"O'Brien > &quot;Co&quot; &amp; &lt;Sons>, Al\"/>\r\n"))
        << text.constData();
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), ui.answer});
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

// An order element is opened once for its key, although its items belong to two subjects that the
// export reaches one after the other.
TEST_F(OnlineOrders, TwoSubjectsWithItemsOfOneOrderGiveOneOrderElement)
{
    // Names that sort against the order of creation and of the keys.
    CDetailsFields fields;
    CDetailsField last;
    last.id = CObjectID(QStringLiteral("L"));
    last.name = QStringLiteral("Lastname");
    last.type = DFT_TEXT;
    fields.Add(last);
    doc.SetItemDetailFields(fields);
    CDetailsValues name;
    name.SetValue(last.id, Variant(QStringLiteral("Zed")));
    doc.SetSubjectDetails(ann, name);
    name.SetValue(last.id, Variant(QStringLiteral("Abe")));
    const CObjectID bob = doc.CreateSubject(room, QString(), name, QStringLiteral("K2"));
    const CObjectID first = doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, ann), QStringLiteral("A.2"), CObjectID(), CObjectID());
    const CObjectID second = doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, bob), QStringLiteral("B"), CObjectID(), CObjectID());
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    // The file must hold the pre-orders and be closed before its stream is replaced from outside;
    // the document reads the change only when it opens the file again.
    ASSERT_TRUE(doc.SaveDocument());
    const QString job = m_folder + QStringLiteral("/Online.qwf");
    ASSERT_TRUE(doc.CloseDocument());

    // A job file from another program may file the items of one order under several subjects:
    // Bob's pre-order is given Ann's key.
    const QString stream = QStringLiteral("@Orders/@Table2");
    QByteArray stored = OleStream(job, stream);
    ASSERT_FALSE(stored.isEmpty());
    CPreOrderObjectOrders tables;
    {
        ArchiveMemory in(stored.data(), std::uint32_t(stored.size()));
        // The schema stands before the table in the stream, so it is read first here and written
        // first below.
        in.ReadSchema();
        ReadArchivePreOrderObjectOrders(in, tables);
    }
    // Indexing would insert an empty entry for a missing key, so both keys are checked first; the
    // edit below would otherwise work on an item that never existed.
    ASSERT_EQ(tables.count(bob), 1u);
    CPreOrderItemMap& bobs = tables[bob];
    ASSERT_EQ(bobs.count(second), 1u);
    bobs[first] = bobs[second];
    // Erased only after the copy: the item now exists once, under the first subject's pre-order
    // key, though still filed under the second subject.
    bobs.erase(second);
    ArchiveMemory out(4000);
    out.WriteSchema(0x0100);
    WriteArchivePreOrderObjectOrders(out, tables);
    ASSERT_TRUE(ReplaceStream(job, stream, QByteArray(reinterpret_cast<const char*>(out.Buffer()), int(out.Length()))));
    ASSERT_TRUE(doc.OpenDocument(job, OpenToWork));

    const QString path = m_folder + QStringLiteral("/one.xml");
    doc.WriteOrdersXml(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_EQ(text.count("<Order "), 1) << text.constData();
    EXPECT_TRUE(text.contains("\t<Order key=\"" + first.Text().toUtf8() + "\"")) << text.constData();
    // Confirms the order that the later comparison relies on: "Abe" sorts before "Zed", although
    // that subject was created later and has the higher key.
    const CObjectIDList sorted = doc.SortItems(ObjectIDSet{ann, bob}, CItemsSort(), nullptr);
    ASSERT_EQ(sorted, (CObjectIDList{bob, ann}));
    const QByteArray annItem = "\t\t<Item subject=\"K1\" package=\"A\" copies=\"2\"/>\r\n";
    const QByteArray bobItem = "\t\t<Item subject=\"K2\" package=\"B\" copies=\"1\"/>\r\n";
    // indexOf() gives -1 for a missing text, and -1 would pass as "before", so both items must be
    // present before their positions are compared.
    ASSERT_TRUE(text.contains(bobItem));
    ASSERT_TRUE(text.contains(annItem));
    EXPECT_LT(text.indexOf(bobItem), text.indexOf(annItem)) << "the subjects' items in subject sort order";
    // Both items stand ahead of the closing tag, and so inside the one order.
    EXPECT_LT(text.indexOf(annItem), text.indexOf("\t</Order>"));
}

} // namespace

namespace {

// Only the customers of a download: each one that the job lacks is added bound to no job.
TEST(OnlineOrderCustomers, ACustomerTheJobLacksIsAddedBoundToNoJob)
{
    Server server;
    ASSERT_TRUE(server.Ok());
    server.handler = [](const Received& r) {
        if (r.method == "POST") {
            Answer ok;
            ok.body = "done";
            return ok;
        }
        return portalfake::Xml(R"(<?xml version="1.0" encoding="UTF-8"?>
<ZepOrders><customers><customer key="C9" username="x"><lastname>Loose</lastname></customer></customers></ZepOrders>)");
    };
    // Refers to the local server, so the provider is cleared right after the download, before the
    // server is destroyed.
    SetPortalSettingsProvider([&server] {
        PortalSettings s;
        s.host = server.Base();
        s.userName = QStringLiteral("lab");
        s.password = QStringLiteral("secret");
        return s;
    });
    // The document starts without a back end and gets one that records calls and returns prepared
    // results, so no job file is involved.
    CTheDocument document(BackEndNone);
    auto backEnd = std::make_shared<RecordingBackEnd>(&document);
    document.InstallBackEnd(backEnd);
    backEnd->SetResult("IsOpen", true);
    backEnd->SetResult("GetJobKey", QStringLiteral("JOB1"));
    // Answering that the customer is unknown is what leads the import to add one.
    backEnd->SetResult("CustomerExists", false);
    MessageLog messages;
    document.DownloadOnlineOrders();
    SetPortalSettingsProvider({});
    QStringList added;
    for (const auto& call : backEnd->Calls())
        if (call.name == "AddCustomer")
            added << call.arguments.join(QLatin1Char(' '));
    // Must stop the test on a mismatch, because the next line reads the first entry; the messages
    // are printed since a failed download would also leave the list empty.
    ASSERT_EQ(added.size(), 1) << messages.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(added[0].endsWith(QStringLiteral("no job"))) << added[0].toStdString();
}

} // namespace
