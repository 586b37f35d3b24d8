// The portal client against the loopback fakes: the bytes of its requests, where credentials go
// and where not, TLS verification, replies read to their end, and its texts.
#include "core/myexception.h"
#include "core/progress.h"
#include "document/portalclient.h"
#include "document/portalexchange.h"
#include "platform/system/codepage.h"
#include "tests/document/portalfake.h"
#include "tests/support/testenv.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using portalfake::Answer;
using portalfake::Received;
using portalfake::Server;

namespace {

// Reduces the outcome of a call to one string so a test can compare it in one step. A CMyException
// gives its bare message, a CInternetException gives its text after "internet: ", and a call that
// throws nothing gives an empty string. The prefix lets a test tell which of the two types came.
// An exception of an unrelated type passes through and is left to the test framework.
QString ThrownText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CMyException& e) {
        return e.Message();
    } catch (const CInternetException& e) {
        return QStringLiteral("internet: ") + e.GetErrorText();
    }
    return QString();
}

TEST(PortalClient, GetSendsTheJoinedPathAndTheBasicLine)
{
    Server server;
    ASSERT_TRUE(server.Ok());
    // The password holds a letter outside ASCII on purpose: its UTF-8 form is the two bytes C3 A4,
    // so the check of the Authorization line below also fixes the encoding used before Base64.
    CPortalClient client(CPortalClient::UserMode, server.Base(), QStringLiteral("ann"), QStringLiteral("p\u00E4ss"));
    // The order name contains a blank, a slash and two dots. PortalPathSegment has to escape the
    // slash so that the name stays one path segment; left bare, it would split the path and leave
    // ".." as a segment of its own. The query is added after the escaping, so its question mark
    // stays a separator.
    const PortalResponse reply =
        client.Get(QStringLiteral("zep/orders/") + PortalPathSegment(QStringLiteral("J 1/..")) + QStringLiteral("?processed=0"));
    EXPECT_EQ(reply.status, 200u);
    EXPECT_EQ(reply.statusText, QByteArray("OK"));
    ASSERT_EQ(server.received.size(), 1);
    const Received& r = server.received.first();
    EXPECT_EQ(r.method, QByteArray("GET"));
    // The URL layer writes percent escapes in capitals, which servers read alike.
    EXPECT_EQ(r.target, QByteArray("/zep/orders/J%201%2F..?processed=0"));
    EXPECT_TRUE(r.raw.contains(" HTTP/1.1\r\n"));
    // The expected value is built here from the raw UTF-8 bytes of "ann:päss", independently of
    // the client's own encoding.
    EXPECT_EQ(r.Header("Authorization"), "Basic " + QByteArray("ann:p\xC3\xA4ss").toBase64());
    // A GET has no content to describe, and the Account header belongs to account mode, so neither
    // may turn up in a user mode request.
    EXPECT_FALSE(r.HasHeader("Content-Type"));
    EXPECT_FALSE(r.HasHeader("Account"));
}

TEST(PortalClient, CredentialsGoOnlyWhereTheyAreSafe)
{
    // One row is a way to address the fake plus the credentials set. The lists present and absent
    // are checked on the first request received; a thrown text that is not empty means that the
    // client must refuse before it sends.
    struct Case {
        const char* name;
        const char* host;
        std::int32_t mode;
        const char* credential;
        const char* password;
        QList<QByteArray> present;
        QList<QByteArray> absent;
        const char* thrown;
    } cases[] = {
        {"localhost in capitals, user mode", "LOCALHOST", CPortalClient::UserMode, "ann", "pw", {"Authorization"},
         {"Account", "Password"}, ""},
        {"localhost, account mode", "localhost", CPortalClient::AccountMode, "acct", "pw", {"Account", "Password"},
         {"Authorization"}, ""},
        {"account mode without account", "127.0.0.1", CPortalClient::AccountMode, "", "pw", {"Password"}, {"Account"}, ""},
        {"account mode without password", "127.0.0.1", CPortalClient::AccountMode, "acct", "", {"Account"}, {"Password"}, ""},
        {"empty user and password still send the line", "127.0.0.1", CPortalClient::UserMode, "", "", {"Authorization"}, {},
         ""},
        {"another loopback address, user mode", "127.0.0.2", CPortalClient::UserMode, "ann", "pw", {},
         {"Authorization", "Account", "Password"}, ""},
        {"another loopback address, account mode", "127.0.0.2", CPortalClient::AccountMode, "acct", "pw", {}, {},
         "Communication with the server requires a secure HTTPs connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool other = QByteArray(c.host) == "127.0.0.2";
        Server server(QHostAddress(other ? QStringLiteral("127.0.0.2") : QStringLiteral("127.0.0.1")));
        ASSERT_TRUE(server.Ok());
        // A challenge that a client with credentials on the connection would answer.
        server.handler = [](const Received&) {
            Answer a;
            a.status = 401;
            a.reason = "Unauthorized";
            a.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"portal\""));
            return a;
        };
        // The base is put together from the row's host and not taken from server.Base(), because
        // the spelling of the host is what decides whether credentials are sent.
        CPortalClient client(c.mode, QStringLiteral("http://%1:%2").arg(QString::fromLatin1(c.host)).arg(server.serverPort()),
                             QString::fromUtf8(c.credential), QString::fromUtf8(c.password));
        // The status is checked inside the call: if Get throws, that check is skipped and the text
        // carries the outcome instead. For rows that expect no exception, the text must be empty.
        const QString thrown = ThrownText([&] { EXPECT_EQ(client.Get(QStringLiteral("x")).status, 401u); });
        EXPECT_EQ(thrown, QString::fromUtf8(c.thrown));
        // Tests the first character, which is the terminating NUL for an empty text. A refused row
        // ends here, since the list of requests is empty and the calls to first() below need an
        // element.
        if (*c.thrown) {
            EXPECT_TRUE(server.received.isEmpty());
            continue;
        }
        // The server's challenge is answered, once, only with credentials that may travel there.
        const bool answers = c.mode == CPortalClient::UserMode && !other && *c.credential;
        ASSERT_EQ(server.received.size(), answers ? 2 : 1);
        if (answers) {
            // The repeated request must carry the same credentials as the first, not some others
            // picked up on the way.
            EXPECT_EQ(server.received[1].Header("Authorization"), server.received[0].Header("Authorization"));
        }
        for (const QByteArray& h : c.present)
            EXPECT_TRUE(server.received.first().HasHeader(h)) << h.constData();
        for (const QByteArray& h : c.absent)
            EXPECT_FALSE(server.received.first().HasHeader(h)) << h.constData();
        // The row is picked by the start of its name, so renaming it would silently drop this
        // check. With user and password both empty, just the joining colon is left to encode,
        // which gives "Og==".
        if (QByteArray(c.name).startsWith("empty user")) {
            EXPECT_EQ(server.received.first().Header("Authorization"), QByteArray("Basic Og=="));
        }
        // Account mode sends the account as plain header text, without the Base64 step of the
        // Authorization line.
        if (c.mode == CPortalClient::AccountMode && *c.credential) {
            EXPECT_EQ(server.received.first().Header("Account"), QByteArray(c.credential));
        }
    }
}

TEST(PortalClient, BadAddressesAreRefusedBeforeAnythingIsSent)
{
    // The three rows are a scheme other than HTTP, nothing at all, and a scheme without a host.
    // The expected texts have no "internet: " in front, so they must come as CMyException and not
    // as a network failure.
    const struct {
        const char* base;
        const char* path;
        const char* text;
    } cases[] = {
        {"ftp://127.0.0.1:21", "x", "Only HTTP or HTTPS URLs supported"},
        {"", "", "Invalid URL"},
        {"http://", "x", "Invalid URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        // The client is built outside ThrownText: a bad address must not make the constructor
        // throw, and the error is expected from the request.
        CPortalClient client(CPortalClient::UserMode, QString::fromUtf8(c.base), QStringLiteral("u"), QStringLiteral("p"));
        EXPECT_EQ(ThrownText([&] { client.Get(QString::fromUtf8(c.path)); }), QString::fromUtf8(c.text));
    }
}

TEST(PortalClient, PostSendsItsContentAndAnEmptyTypeSendsNoHeader)
{
    Server server;
    ASSERT_TRUE(server.Ok());
    CPortalClient client(CPortalClient::UserMode, server.Base() + QLatin1Char('/'), QStringLiteral("u"), QStringLiteral("p"));
    client.Post(QStringLiteral("zep/poses?setProcessed"), {"text/xml", "<a/>"});
    // The content is a pair of type and bytes. With an empty type the body still goes out, but no
    // Content-Type line is written.
    client.Request(CPortalClient::MethodPost, QStringLiteral("b"), {QByteArray(), "raw"});
    // Code 7 stands for a method the client does not know; the last check of this test fixes what
    // happens then.
    client.Request(7, QStringLiteral("c"), {});
    ASSERT_EQ(server.received.size(), 3);
    EXPECT_EQ(server.received[0].method, QByteArray("POST"));
    // A base ending in a slash joins with a doubled slash, which the URL layer sends as one.
    EXPECT_EQ(server.received[0].target, QByteArray("/zep/poses?setProcessed"));
    EXPECT_EQ(server.received[0].Header("Content-Type"), QByteArray("text/xml"));
    EXPECT_EQ(server.received[0].body, QByteArray("<a/>"));
    EXPECT_FALSE(server.received[1].HasHeader("Content-Type"));
    EXPECT_EQ(server.received[1].body, QByteArray("raw"));
    EXPECT_EQ(server.received[2].method, QByteArray("POST")) << "an unknown method code is sent as POST";
}

TEST(PortalClient, RepliesAreReadToTheirEndAndNamedInTheirText)
{
    Server server;
    ASSERT_TRUE(server.Ok());
    // 200003 bytes, with a different ending after the run of x, so a reply that loses its tail
    // fails on content as well as on size.
    const QByteArray large = QByteArray(200000, 'x') + "end";
    // The target picks the reply, so one fake serves the three kinds: "/missing" a plain text
    // error, "/charset" an error whose type has a parameter, and any other path the large body.
    server.handler = [&](const Received& r) {
        Answer a;
        if (r.target == "/missing") {
            a.status = 404;
            a.reason = "Not Found";
            // The type is in capitals to show that it is compared without regard to case: the body
            // still ends up in the text of the reply, read as UTF-8.
            a.contentType = "TEXT/PLAIN";
            a.body = "no such job \xC3\xA9";
        } else if (r.target == "/charset") {
            a.status = 500;
            a.reason = "Server Error";
            // With a charset parameter the type is no longer the bare "text/plain", and the
            // expected text is just the status line, without the body.
            a.contentType = "text/plain; charset=utf-8";
            a.body = "hidden";
        } else {
            a.closeDelimited = true;
            a.body = large;
        }
        return a;
    };
    CPortalClient client(CPortalClient::UserMode, server.Base(), QStringLiteral("u"), QStringLiteral("p"));
    const PortalResponse missing = client.Get(QStringLiteral("missing"));
    EXPECT_EQ(missing.status, 404u);
    EXPECT_FALSE(missing.IsSuccess());
    EXPECT_EQ(PortalResponseText(missing), QStringLiteral("HTTP 404 - Not Found\n\nno such job \u00E9"));
    EXPECT_EQ(PortalResponseText(client.Get(QStringLiteral("charset"))), QStringLiteral("HTTP 500 - Server Error"));
    const PortalResponse whole = client.Get(QStringLiteral("whole"));
    EXPECT_EQ(whole.body.size(), large.size()) << "a body without Content-Length is read until the connection closes";
    EXPECT_EQ(whole.body, large);
    // The limit is set after the large reply has been read whole, because it holds for the later
    // requests of this client. The same 200003 bytes now exceed 1000 and must end in an exception,
    // not in a shortened body.
    client.SetMaxBodyBytes(1000);
    EXPECT_TRUE(ThrownText([&] { client.Get(QStringLiteral("whole")); }).startsWith(QStringLiteral("internet: ")));
}

TEST(PortalClient, HttpsVerifiesTheServerCertificate)
{
    Server server(QHostAddress(QStringLiteral("127.0.0.1")), true);
    ASSERT_TRUE(server.Ok()) << "openssl could not make the test certificate";
    // This client knows no extra certificate authority, so the fake's test certificate cannot be
    // verified and the connection has to fail before the request is written.
    CPortalClient untrusting(CPortalClient::UserMode, server.Base(), QStringLiteral("ann"), QStringLiteral("pw"));
    EXPECT_TRUE(ThrownText([&] { untrusting.Get(QStringLiteral("orders/?processed=0")); }).startsWith(QStringLiteral("internet: ")));
    EXPECT_TRUE(server.received.isEmpty()) << "nothing is sent over a connection whose certificate failed";

    CPortalClient trusting(CPortalClient::AccountMode, server.Base(), QStringLiteral("acct"), QStringLiteral("pw"));
    // The fake's own certificate is added as a trusted authority of this one client. It has to be
    // done before the first Get, which would otherwise fail like the one above.
    trusting.AddCaCertificates({server.Certificate()});
    // Keeps the count below independent of the first half: had the untrusting client got a request
    // through, it would not be counted again here.
    server.received.clear();
    EXPECT_EQ(trusting.Get(QStringLiteral("orders/?processed=0")).status, 200u);
    ASSERT_EQ(server.received.size(), 1);
    EXPECT_EQ(server.received.first().target, QByteArray("/orders/?processed=0"));
    EXPECT_EQ(server.received.first().Header("Account"), QByteArray("acct"));
    EXPECT_EQ(server.received.first().Header("Password"), QByteArray("pw"));
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
public:
    // The old state is read in the initialisers, before the body overwrites it. The name is kept
    // as a pointer, so it has to outlive the object; the string literals used here do.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // An unset variable and one set to an empty text both read as an empty value, so the flag
        // decides whether to write the old value back or to remove the variable.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(PortalClient, LoopbackRequestsBypassTheSystemProxy)
{
    quint16 deadPort = 0;
    {
        // A fake that is made and destroyed at once yields a port number on which nothing listens
        // any more. A request sent to a proxy there would fail, so a success shows that the proxy
        // was not used.
        Server closed;
        deadPort = closed.serverPort();
    }
    const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(deadPort);
    // Both spellings are set because either may be read. Where names ignore case, the two objects
    // share one variable; they are destroyed in reverse order, so the first one puts back the
    // original value last.
    ScopedEnv http("http_proxy", proxy);
    ScopedEnv httpUpper("HTTP_PROXY", proxy);
    // The exception lists are emptied so that no entry from the surrounding environment can keep
    // loopback hosts away from the proxy; the client has to do that by itself.
    ScopedEnv none("no_proxy", "");
    ScopedEnv noneUpper("NO_PROXY", "");
    const struct {
        const char* host;
        const char* listen;
    } cases[] = {{"127.0.0.1", "127.0.0.1"}, {"localhost", "127.0.0.1"}, {"127.0.0.2", "127.0.0.2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        Server server{QHostAddress(QString::fromLatin1(c.listen))};
        ASSERT_TRUE(server.Ok());
        const QString base = QStringLiteral("http://%1:%2").arg(QString::fromLatin1(c.host)).arg(server.serverPort());
        CPortalClient client(CPortalClient::UserMode, base, QStringLiteral("ann"), QStringLiteral("pw"));
        // The expected empty string means that nothing was thrown, and the status is checked
        // within the call.
        EXPECT_EQ(ThrownText([&] { EXPECT_EQ(client.Get(QStringLiteral("x")).status, 200u); }), QString());
        ASSERT_EQ(server.received.size(), 1) << "the request reached the service, not the proxy";
        EXPECT_EQ(server.received.first().target, QByteArray("/x"));
    }
}

TEST(PortalClient, UserInfoInTheHostSettingIsNeverSent)
{
    for (const char* host : {"127.0.0.1", "127.0.0.2"}) {
        SCOPED_TRACE(host);
        Server server{QHostAddress(QString::fromLatin1(host))};
        ASSERT_TRUE(server.Ok());
        // The challenge invites the client to offer whatever credentials it holds, including those
        // in the address, so the answer to a challenge is covered as well as the first request.
        server.handler = [](const Received&) {
            Answer a;
            a.status = 401;
            a.reason = "Unauthorized";
            a.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"portal\""));
            return a;
        };
        CPortalClient client(CPortalClient::UserMode,
                             QStringLiteral("http://typed:hidden@%1:%2").arg(QString::fromLatin1(host)).arg(server.serverPort()),
                             QStringLiteral("ann"), QStringLiteral("pw"));
        EXPECT_EQ(client.Get(QStringLiteral("x")).status, 401u);
        ASSERT_FALSE(server.received.isEmpty());
        const QByteArray typed = "Basic " + QByteArray("typed:hidden").toBase64();
        for (const Received& r : server.received) {
            EXPECT_NE(r.Header("Authorization"), typed);
            EXPECT_FALSE(r.raw.contains("hidden"));
        }
        if (QByteArray(host) == "127.0.0.2") {
            EXPECT_EQ(server.received.size(), 1) << "the challenge of an untrusted host is not answered";
            EXPECT_FALSE(server.received.first().HasHeader("Authorization"));
        } else {
            EXPECT_EQ(server.received.first().Header("Authorization"), "Basic " + QByteArray("ann:pw").toBase64());
        }
    }
}

TEST(PortalClient, NetworkFailuresAreInternetExceptions)
{
    quint16 port = 0;
    {
        // As with the proxy test, the fake is gone before the client connects, so the port has no
        // listener and the connection fails.
        Server closed;
        port = closed.serverPort();
    }
    CPortalClient client(CPortalClient::UserMode, QStringLiteral("http://127.0.0.1:%1").arg(port), QString(), QString());
    EXPECT_TRUE(ThrownText([&] { client.Get(QStringLiteral("x")); }).startsWith(QStringLiteral("internet: ")));
}

TEST(PortalText, PercentEncodeAndPathSegments)
{
    // PercentEncode works on bytes and writes lower-case hex. In the first row the letter é is the
    // single code-page byte e9, while PortalPathSegment below encodes the same letter as its two
    // UTF-8 bytes, c3 and a9. The last two rows give their length explicitly; for the NUL row this
    // is needed, as the array would otherwise stop at "ab".
    const struct {
        const char* name;
        QByteArray bytes;
        const char* encoded;
    } cases[] = {
        {"blank, slash and a code-page letter", QStringToAnsi(QStringLiteral("a b/\u00E9.jpg")), "a%20b%2f%e9.jpg"},
        {"unreserved characters pass", "AZaz09-._~", "AZaz09-._~"},
        {"high bytes and reserved ones", QByteArray("\xFF?#%", 4), "%ff%3f%23%25"},
        {"a NUL ends the text", QByteArray("ab\0cd", 5), "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PercentEncode(c.bytes), QString::fromLatin1(c.encoded));
    }
    EXPECT_EQ(PortalPathSegment(QStringLiteral("J\u00E9")), QStringLiteral("J%c3%a9"));
    const QChar nul(0);
    // An empty segment, "." and ".." would change which path is meant. A NUL is refused wherever
    // it stands, because PercentEncode ends its text there: ".." followed by a NUL and an x would
    // come out as "..".
    const QString refused[] = {QString(),
                               QStringLiteral("."),
                               QStringLiteral(".."),
                               QStringLiteral("..") + nul + QStringLiteral("x"),
                               nul + QStringLiteral("ab"),
                               QStringLiteral("ab") + nul};
    for (const QString& text : refused) {
        // Works on a copy and writes each NUL as a visible \0, so that the trace of a failure
        // shows the whole text.
        SCOPED_TRACE(QString(text).replace(nul, QStringLiteral("\\0")).toStdString());
        EXPECT_TRUE(ThrownText([&] { PortalPathSegment(text); }).startsWith(QStringLiteral("The path segment")));
    }
}

} // namespace

// A reply that stops moving ends with the time-out, whatever its framing promised; one cut short
// fails: neither is ever taken for a reply.
TEST(PortalClient, StalledAndMalformedRepliesEndWithAnError)
{
    // The rows break off in the chunk data, in the size line, in a sized body and before the first
    // byte. In the first, fffffff claims 268435455 bytes and a few dozen follow. None of them asks
    // the fake to close, so only the time-out can end the wait.
    const struct {
        const char* name;
        QByteArray raw;
        bool stall;
        QString error;
    } cases[] = {
        // 100 bytes: a chunk that claims far more than follows, on a connection kept open.
        {"malformed chunked reply",
         "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\nfffffff\r\n<zeporders>"
         "<order key=\"1\"/>xx\r\n",
         false, QStringLiteral("internet: The operation timed out")},
        {"chunk size without its line end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5", false,
         QStringLiteral("internet: The operation timed out")},
        {"body shorter than its length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc", false,
         QStringLiteral("internet: The operation timed out")},
        {"nothing at all", QByteArray(), true, QStringLiteral("internet: The operation timed out")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server server;
        ASSERT_TRUE(server.Ok());
        server.handler = [&](const Received&) {
            Answer a;
            a.raw = c.raw;
            a.stall = c.stall;
            return a;
        };
        CPortalClient client(CPortalClient::UserMode, server.Base(), QStringLiteral("u"), QStringLiteral("p"));
        // 300 milliseconds replace the long default, so that each row ends soon.
        client.SetNoProgressTimeout(300);
        EXPECT_EQ(ThrownText([&] { client.Get(QStringLiteral("x")); }), c.error);
        // A request that timed out must not be sent a second time.
        EXPECT_EQ(server.received.size(), 1);
    }
}

// Qt takes a chunk-size line that is no hex number ("zz", "-5", one past 64 bits) for the last
// chunk and reports the short body as a success; a body that ends with the connection is as blind
// to a cut. Such a reply is held to its format's end, and a whole one still comes through.
TEST(PortalClient, ABodyWithoutALengthThatStopsInsideItsFormatIsAnError)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before it is encoded.
    picture.fill(Qt::darkGreen);
    const auto encoded = [&](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        return bytes;
    };
    const QByteArray png = encoded("PNG");
    const QByteArray jpeg = encoded("JPEG");
    const QByteArray xml = "<zeporders><order key=\"1\"/></zeporders>";
    // The first part as a proper chunk, then the size line given, then the rest and a proper end.
    const auto chunked = [](const QByteArray& type, const QByteArray& body, int split, const QByteArray& sizeLine) {
        const QByteArray first = body.left(split);
        const QByteArray rest = body.mid(split);
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nTransfer-Encoding: chunked\r\n\r\n"
            + QByteArray::number(first.size(), 16) + "\r\n" + first + "\r\n" + sizeLine + "\r\n" + rest + "\r\n0\r\n\r\n";
    };
    // Gives the correct size line for the remainder. The XML has 39 bytes, so after a split at 16
    // there are 23 left, written as "17".
    const auto sized = [](const QByteArray& body) { return QByteArray::number(body.size(), 16); };
    // The bad size lines cover letters, a negative number and 20 hex digits, which is 80 bits.
    // XML, PNG and JPEG are caught by their missing end, plain text by its framing: in the row
    // with size "2", the five bytes of " text" follow. Text ended by the close has neither framing
    // nor an end of its own, so it counts as whole.
    const struct {
        const char* name;
        QByteArray raw;
        QString error; // empty: the body comes whole
        QByteArray body;
    } cases[] = {
        {"XML after a size line of letters", chunked("text/xml", xml, 16, "zz"),
         QStringLiteral("internet: The reply was cut short: it ends inside its XML document (line 1, column 16)."), {}},
        {"XML whose first size line is letters",
         "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n" + xml + "\r\n0\r\n\r\n",
         QStringLiteral("internet: The reply was cut short: it ends inside its XML document (line 1, column 0)."), {}},
        {"PNG after a negative size", chunked("image/png", png, png.size() / 2, "-5"),
         QStringLiteral("internet: The reply was cut short: it ends before its PNG picture's end chunk."), {}},
        {"JPEG after a size past 64 bits", chunked("image/jpeg", jpeg, jpeg.size() / 2, "ffffffffffffffffffff"),
         QStringLiteral("internet: The reply was cut short: it ends before its JPEG picture's end marker."), {}},
        {"XML ended by the close", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n" + xml.left(20),
         QStringLiteral("internet: The reply was cut short: it ends inside its XML document (line 1, column 20)."), {}},
        {"whole XML in well-formed chunks", chunked("text/xml", xml, 16, sized(xml.mid(16))), QString(), xml},
        {"whole PNG in well-formed chunks", chunked("image/png", png, 10, sized(png.mid(10))), QString(), png},
        // A text has no end of its own: its framing alone tells a cut.
        {"a text after a size line of letters", chunked("text/plain", "some text", 4, "zz"),
         QStringLiteral("internet: The reply was cut short: its chunked framing breaks off (a chunk size reads \"zz\")."), {}},
        {"a text in well-formed chunks", chunked("text/plain", "some text", 4, sized("some text" + 4)), QString(),
         "some text"},
        {"a text whose chunk runs past its size", chunked("text/plain", "some text", 4, "2"),
         QStringLiteral("internet: The reply was cut short: its chunked framing breaks off (a chunk runs past its size)."), {}},
        {"a text without its last chunk",
         "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nsome\r\n",
         QStringLiteral("internet: The reply was cut short: its chunked body ends before its last chunk."), {}},
        {"a text shorter than its length",
         "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\nsome",
         QStringLiteral("internet: The reply was cut short: it ends after 4 of its 9 bytes."), {}},
        {"a text ended by the close", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nsome text", QString(),
         "some text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server server;
        ASSERT_TRUE(server.Ok());
        server.handler = [&](const Received&) {
            Answer a;
            a.raw = c.raw;
            // The fake closes after its bytes, so the verdict comes from the content and the
            // framing and not from the time-out.
            a.closeAfterRaw = true;
            return a;
        };
        CPortalClient client(CPortalClient::UserMode, server.Base(), QStringLiteral("u"), QStringLiteral("p"));
        if (c.error.isEmpty()) {
            EXPECT_EQ(client.Get(QStringLiteral("x")).body, c.body);
        } else {
            EXPECT_EQ(ThrownText([&] { client.Get(QStringLiteral("x")); }), c.error);
        }
    }
}

// A body sent until the close is whole only when the connection closed cleanly after it: a reset
// is a failure, not the reply's end.
// Found by the portal reply fuzzer: a chunk size line with 1 KiB of extensions was taken when it
// came in one piece and refused when it came in many. The reader's verdict on a reply never
// depends on how its bytes were split on the way, for every phase with a line of its own.
TEST(PortalReplyReader, AReplyComesToTheSameEndHoweverItsBytesAreSplit)
{
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // The first two rows sit on either side of the limit: "3;" and 1021 semicolons make 1023 bytes
    // before the line end and are taken, one semicolon more makes 1024 and is refused. The next
    // two pass the header limit, once in a trailer and once in the header itself.
    const struct {
        const char* name;
        QByteArray reply;
        PortalReplyReader::State end;
    } cases[] = {
        {"a chunk size line of 1 KiB", chunked + "3;" + QByteArray(1021, ';') + "\r\nabc\r\n0\r\n\r\n", PortalReplyReader::Complete},
        {"a chunk size line past 1 KiB", chunked + "3;" + QByteArray(1022, ';') + "\r\nabc\r\n0\r\n\r\n", PortalReplyReader::Failed},
        {"a trailer line past the header limit",
         chunked + "3\r\nabc\r\n0\r\nX-Long: " + QByteArray(PortalReplyReader::kMaxHeaderBytes, 'a') + "\r\n\r\n",
         PortalReplyReader::Failed},
        {"a header line past the limit", "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(PortalReplyReader::kMaxHeaderBytes, 'a') + "\r\n\r\n",
         PortalReplyReader::Failed},
        {"a sized body", QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc"), PortalReplyReader::Complete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Byte by byte where the reply is short; in pieces either side of the limits where it is long.
        const std::vector<int> pieces = c.reply.size() < 4096 ? std::vector<int>{c.reply.size(), 1, 7, 1000}
                                                              : std::vector<int>{c.reply.size(), 1000, 4097, 40000};
        for (const int piece : pieces) {
            SCOPED_TRACE(piece);
            PortalReplyReader reader;
            PortalReplyReader::State state = PortalReplyReader::Reading;
            // Feeding stops as soon as the reader has decided, so nothing is added after Complete
            // or Failed. The last piece may be shorter, as mid() stops at the end of the reply.
            for (int at = 0; at < c.reply.size() && state == PortalReplyReader::Reading; at += piece)
                state = reader.Add(c.reply.mid(at, piece));
            // Close tells the reader that the connection has ended. It is called only while the
            // verdict is still open, so it cannot replace one already reached.
            if (state == PortalReplyReader::Reading)
                state = reader.Close();
            EXPECT_EQ(state, c.end) << reader.failure().toStdString();
            if (c.end == PortalReplyReader::Complete) {
                EXPECT_EQ(reader.body(), QByteArray("abc"));
            }
        }
    }
    // The fuzzer's own reply, kept as it found it: in one piece and byte by byte, the same end.
    QFile file(testenv::DataPath(QStringLiteral("fuzz/portal-long-chunk-line.bin")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray found = file.readAll();
    // Two readers get the same bytes, one in a single Add and the other one byte at a time. Each
    // is closed if it is still reading, so that final verdicts are compared and not a pending
    // state.
    PortalReplyReader whole, bytes;
    PortalReplyReader::State a = whole.Add(found), b = PortalReplyReader::Reading;
    for (int at = 0; at < found.size() && b == PortalReplyReader::Reading; ++at)
        b = bytes.Add(found.mid(at, 1));
    if (a == PortalReplyReader::Reading)
        a = whole.Close();
    if (b == PortalReplyReader::Reading)
        b = bytes.Close();
    EXPECT_EQ(a, b);
    // Equal verdicts alone would also hold if both readers took the reply, so the expected one is
    // fixed too.
    EXPECT_EQ(a, PortalReplyReader::Failed);
}

TEST(PortalClient, ABodyUntilTheCloseIsWholeOnlyWhenTheConnectionClosedCleanly)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "closed");
        Server server;
        ASSERT_TRUE(server.Ok());
        // Both runs send the same bytes, without a length or chunks, and of a type that has no end
        // of its own. The way the connection ends is therefore the one thing that tells a whole
        // reply from a broken one.
        server.handler = [&](const Received&) {
            Answer a;
            a.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nsome text";
            a.closeAfterRaw = !reset;
            a.resetAfterRaw = reset;
            return a;
        };
        CPortalClient client(CPortalClient::UserMode, server.Base(), QStringLiteral("u"), QStringLiteral("p"));
        if (reset) {
            EXPECT_TRUE(ThrownText([&] { client.Get(QStringLiteral("x")); }).startsWith(QStringLiteral("internet: ")));
        } else {
            EXPECT_EQ(client.Get(QStringLiteral("x")).body, QByteArray("some text"));
        }
    }
}

// A malformed chunked reply whose bytes keep coming (a chunk that claims far more than follows,
// fed a byte at a time) still ends with the time-out, not when the server chooses to stop.
TEST(PortalClient, AReplyThatKeepsMovingWithoutEndingEndsWithTheTimeOut)
{
    Server server;
    ASSERT_TRUE(server.Ok());
    // Each of the 500 dripped bytes is progress inside a chunk that will never be filled. A
    // time-out that started afresh with every byte would last as long as the drip does.
    server.handler = [](const Received&) {
        Answer a;
        a.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\nfffffff\r\n<zeporders>";
        a.drip = "x";
        a.dripCount = 500;
        return a;
    };
    CPortalClient client(CPortalClient::UserMode, server.Base(), QStringLiteral("u"), QStringLiteral("p"));
    client.SetNoProgressTimeout(300);
    EXPECT_EQ(ThrownText([&] { client.Get(QStringLiteral("x")); }), QStringLiteral("internet: The operation timed out"));
}

TEST(PortalClient, ABodyCutShortByTheServerIsAnError)
{
    Server server;
    ASSERT_TRUE(server.Ok());
    server.handler = [](const Received&) {
        Answer a;
        // The chunk size 40 is hex, so 64 bytes are promised and 11 arrive. There is no
        // Content-Type, so the framing has to show the cut.
        a.raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\nonly a part";
        a.closeAfterRaw = true;
        return a;
    };
    CPortalClient client(CPortalClient::UserMode, server.Base(), QStringLiteral("u"), QStringLiteral("p"));
    const QString text = ThrownText([&] { client.Get(QStringLiteral("x")); });
    EXPECT_TRUE(text.startsWith(QStringLiteral("internet: "))) << text.toStdString();
    // The time-out is left at its default here; the check makes sure that the error comes from the
    // closed connection.
    EXPECT_NE(text, QStringLiteral("internet: The operation timed out")) << "the close ends it, not the wait";
}

// Cancels once the fake has the request; counts how often the wait looked, which it does while
// the transfer runs elsewhere.
class CancellingProgress : public Progress {
public:
    // Keeps a reference to the fake, which therefore has to outlive this object.
    explicit CancellingProgress(const Server& server) : m_server(server) {}
    bool IsCancelled() override
    {
        ++looks;
        // Stays false until the request has arrived, so the cancel hits a request that is waiting
        // for its reply and not one still being set up. The list is not cleared afterwards, so
        // from then on the answer stays true.
        return !m_server.received.isEmpty();
    }
    int looks = 0;

private:
    const Server& m_server;
};

TEST(PortalClient, TheUserCancelsAWaitingRequest)
{
    Server server;
    ASSERT_TRUE(server.Ok());
    // The fake never answers, and the time-out is left at its long default, so in practice the
    // cancel is what ends the wait.
    server.handler = [](const Received&) {
        Answer a;
        a.stall = true;
        return a;
    };
    CPortalClient client(CPortalClient::UserMode, server.Base(), QStringLiteral("u"), QStringLiteral("p"));
    EXPECT_EQ(client.GetNoProgressTimeout(), CPortalClient::kTimeoutMs) << "the default stays ten minutes";
    CancellingProgress progress(server);
    client.SetProgress(&progress);
    bool cancelled = false;
    // Caught by its own type and not through ThrownText, because the test has to know that the
    // exception is a CPortalCancelled and not just any transfer error.
    try {
        client.Get(QStringLiteral("x"));
    } catch (const CPortalCancelled& e) {
        cancelled = true;
        EXPECT_EQ(e.GetErrorText(), QStringLiteral("The transfer was cancelled."));
    }
    EXPECT_TRUE(cancelled);
    // More than one look means that the wait asks repeatedly while it lasts, not just once at its
    // start.
    EXPECT_GT(progress.looks, 1);
    // Has to come before the next request, which this object would cancel at once, as it still
    // sees the first one in the list. It also matters at the end of the test: progress is declared
    // after client and so is destroyed first.
    client.SetProgress(nullptr);
    // The client still works after a cancel.
    server.handler = [](const Received&) { return portalfake::Xml("<a/>"); };
    EXPECT_EQ(client.Get(QStringLiteral("y")).body, QByteArray("<a/>"));
}
