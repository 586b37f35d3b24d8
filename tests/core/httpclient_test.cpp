// The HTTP client against a small HTTP(S) server on 127.0.0.1 that the tests run themselves.
#include "core/httpclient.h"
#include "tests/support/testenv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace {

// One parsed request. serve() fills it once head and body have fully arrived and appends it to
// FakeServer::received before the handler runs, so a test can check what was sent even when the
// server gives no answer.
struct Received {
    QByteArray method;
    QByteArray target;
    // insert() replaces an earlier entry, so a header sent twice keeps its last value.
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// What a handler wants sent back. serve() looks at silent first, then at raw, and builds a reply
// from the other fields only when neither is set, so a status or header given beside raw has no
// effect. A default Answer is a 200 with an empty body and a Content-Length of 0.
struct Answer {
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool silent = false; // read the request and never answer
    bool chunked = false; // the body in chunks of 64 KiB, with no length told
    QByteArray raw; // sent as it stands in place of a made reply
};

Answer JsonAnswer(int status, const QByteArray& reason, const QByteArray& json)
{
    Answer a;
    a.status = status;
    a.reason = reason;
    a.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/json"));
    a.body = json;
    return a;
}

// One request per connection; every answer closes it.
class FakeServer : public QTcpServer {
public:
    // Runs on the thread that owns the server, which is the test's own, so it may capture test
    // locals by reference without a lock. Without a handler the server answers with a default
    // Answer.
    std::function<Answer(const Received&)> handler;
    QList<Received> received;
    // Set certificate and key before the first connection. A null certificate means plain HTTP;
    // incomingConnection() decides this anew for each connection.
    QSslCertificate certificate;
    QSslKey key;

    // Port 0 lets the system pick a free port, so tests do not fight over a fixed one. EXPECT is
    // used because the ASSERT macros need a function that returns void.
    quint16 listenLocal()
    {
        EXPECT_TRUE(listen(QHostAddress::LocalHost, 0));
        return serverPort();
    }
    QString base(const char* scheme = "http") const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(serverPort());
    }

protected:
    // Picks the socket class per connection. The sockets do not join QTcpServer's list of pending
    // connections: readyRead drives them straight into serve().
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket* socket = nullptr;
        if (!certificate.isNull()) {
            auto* tls = new QSslSocket(this);
            // The descriptor comes first, and certificate and key must be in place before
            // startServerEncryption() begins the handshake. From then on readAll() gives decrypted
            // bytes, so serve() works the same for both schemes.
            tls->setSocketDescriptor(descriptor);
            tls->setLocalCertificate(certificate);
            tls->setPrivateKey(key);
            tls->startServerEncryption();
            socket = tls;
        } else {
            socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
        }
        // A request may arrive in several pieces, so the bytes gather in one buffer per
        // connection. The lambda shares ownership of it, which keeps it alive for as long as the
        // signal stays connected.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            serve(socket, *buffer);
        });
        // The socket is deleted from the event loop, not inside its own signal. As a child of the
        // server it is freed with the server at the latest, which covers one that a silent answer
        // leaves open.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    // Called on every readyRead with all the bytes so far. It returns without a trace until the
    // blank line after the head and the whole told body are there, then handles the request once.
    void serve(QTcpSocket* socket, QByteArray& buffer)
    {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Received r;
        // Splitting at the line feed leaves a carriage return on the lines, which trimmed()
        // removes. value() gives an empty array for a missing part where an index would be out of
        // range. "GET /old HTTP/1.1" gives the method GET and the target /old.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A request without Content-Length counts as one without a body. The 4 added below is the
        // blank line's "\r\n\r\n": with end at 100 and a length of 20, the request is complete at
        // 124 bytes.
        const int length = r.headers.value("content-length", "0").toInt();
        if (buffer.size() < end + 4 + length)
            return;
        r.body = buffer.mid(end + 4, length);
        // Emptied so that a later readyRead on this connection does not find the same request
        // again. r holds its own copies by now.
        buffer.clear();
        received << r;
        const Answer a = handler ? handler(r) : Answer();
        // The socket stays open without a reply, so the client has to run into its own time limit.
        if (a.silent)
            return;
        if (!a.raw.isEmpty()) {
            socket->write(a.raw);
            // disconnectFromHost() closes after the pending bytes are written, so the reply is not
            // cut off here.
            socket->disconnectFromHost();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + a.reason + "\r\n";
        for (const auto& h : a.headers)
            out += h.first + ": " + h.second + "\r\n";
        if (a.chunked) {
            out += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
            // A 4 MiB body goes out as 64 chunks, each led by its size in hex, 10000 for a full
            // one. An empty body skips the loop and sends just the closing zero chunk.
            for (int at = 0; at < a.body.size(); at += 65536) {
                const QByteArray chunk = a.body.mid(at, 65536);
                out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
            }
            out += "0\r\n\r\n";
        } else {
            out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
        }
        socket->write(out);
        socket->disconnectFromHost();
    }
};

// A client that trusts one extra certificate, through the hook every request passes.
class TrustingClient : public HttpClient {
public:
    TrustingClient(QNetworkAccessManager* manager, const QString& base, const QSslCertificate& trusted)
        : HttpClient(manager, base), m_trusted(trusted)
    {
    }

protected:
    void prepareRequest(QNetworkRequest& request) override
    {
        // Adds to the request's configuration and puts it back, so its other TLS settings and
        // authorities stay. A self-signed certificate has no other signer, so it must itself be
        // listed as an authority to pass verification.
        QSslConfiguration config = request.sslConfiguration();
        config.addCaCertificate(m_trusted);
        request.setSslConfiguration(config);
    }

private:
    QSslCertificate m_trusted;
};

// Notes the order in which the client calls a download's steps. Tests compare the whole list, so
// an extra, missing or misplaced call fails them. The overrides do not call the base class.
class RecordingSink : public HttpDownload {
public:
    QStringList calls;
    void begin() override { calls << "begin"; }
    void end() override { calls << "end"; }
    void restart() override { calls << "restart"; }
    void abandon() override { calls << "abandon"; }
};

// One flat colour in a lossless format, so the upload test can compare a decoded pixel with this
// exact value.
QByteArray PngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::shared_ptr<QIODevice> OpenBuffer(const QByteArray& bytes)
{
    auto buffer = std::make_shared<QBuffer>();
    // The data must be set before the buffer is opened: QBuffer ignores setData() on an open
    // device.
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// A self-signed certificate for 127.0.0.1: the openssl tool when it is there, libcrypto otherwise.
bool MakeCertificate(QSslCertificate* certificate, QSslKey* key)
{
    const QString folder = testenv::NewFolder("tls");
    QByteArray certPem, keyPem;
    const QString tool = QStandardPaths::findExecutable("openssl");
    if (!tool.isEmpty()) {
        QProcess openssl;
        // -nodes leaves the key without a passphrase, since QSslKey below is given none. The
        // address is also entered as an alternative name of type IP, because the client connects
        // to an address and not to a host name.
        openssl.start(tool, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                                "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                                folder + "/key.pem", "-out", folder + "/cert.pem"});
        // waitForFinished() also gives false when the tool did not start or ran past the minute.
        // The function then returns false, and the calling test stops at its ASSERT_TRUE.
        const bool done = openssl.waitForFinished(60000) && openssl.exitCode() == 0;
        QFile c(folder + "/cert.pem"), k(folder + "/key.pem");
        if (!done || !c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly))
            return false;
        certPem = c.readAll();
        keyPem = k.readAll();
    } else {
        EVP_PKEY* pkey = EVP_RSA_gen(2048);
        X509* x = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        X509_gmtime_adj(X509_getm_notBefore(x), 0);
        // Two days in seconds, 172800, the same lifetime the tool is asked for with -days 2.
        X509_gmtime_adj(X509_getm_notAfter(x), 2 * 86400);
        X509_set_pubkey(x, pkey);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, which together with signing by its own key makes
        // the certificate self-signed.
        X509_set_issuer_name(x, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        // X509_add_ext() stores a copy, so ext is still owned here and has to be freed.
        X509_add_ext(x, ext, -1);
        X509_EXTENSION_free(ext);
        // Signing comes after all the fields are set: the signature covers them, and a later
        // change would make it invalid.
        X509_sign(x, pkey, EVP_sha256());
        BIO* cb = BIO_new(BIO_s_mem());
        BIO* kb = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(cb, x);
        PEM_write_bio_PrivateKey(kb, pkey, nullptr, nullptr, 0, nullptr, nullptr);
        char* p = nullptr;
        // The pointer leads into memory the BIO owns and the text has no closing NUL, so it is
        // copied with its length before BIO_free().
        long n = BIO_get_mem_data(cb, &p);
        certPem = QByteArray(p, int(n));
        n = BIO_get_mem_data(kb, &p);
        keyPem = QByteArray(p, int(n));
        BIO_free(cb);
        BIO_free(kb);
        X509_free(x);
        EVP_PKEY_free(pkey);
    }
    *certificate = QSslCertificate(certPem, QSsl::Pem);
    *key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
    // Qt gives a null certificate or key for text it cannot parse, so this one check serves both
    // branches above.
    return !certificate->isNull() && !key->isNull();
}

// gtest builds a new fixture for each test, so kept connections, received requests and handlers do
// not carry over. Clients and responses are locals of the test body and go before the manager they
// were made with.
class HttpClientTest : public ::testing::Test {
protected:
    QNetworkAccessManager manager;
    FakeServer server;
};

TEST(HttpClientUrl, ResolvesAgainstTheBaseUrl)
{
    QNetworkAccessManager manager;
    struct Case {
        const char* name;
        const char* base;
        const char* request;
        const char* expected;
    } cases[] = {
        {"scheme host port", "https://svc.example:8443", "knockout/k1", "https://svc.example:8443//knockout/k1"},
        {"no scheme", "svc.example:8080", "knockout", "https://svc.example:8080//knockout"},
        {"http scheme", "HTTP://svc.example", "a/b", "http://svc.example//a/b"},
        {"no base url", "", "http://other.example/x?y=1", "http://other.example/x?y=1"},
        {"no base and no scheme", "", "//other.example/x", "https://other.example/x"},
        {"encoded segment kept", "http://h:1", "k/a%2F..%2Fb", "http://h:1//k/a%2F..%2Fb"},
        // The whole request text goes into the path, not only what QUrl took for its path.
        {"request with a scheme", "http://h:1", "knockout:k1/x", "http://h:1//knockout:k1/x"},
        {"request with an authority", "http://h:1", "//k1/x", "http://h:1////k1/x"},
        {"query stays a query", "http://h:1", "k/x?a=1&b=%2F", "http://h:1//k/x?a=1&b=%2F"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to any failure message raised in this pass of the loop.
        SCOPED_TRACE(c.name);
        HttpClient client(&manager, c.base);
        // FullyEncoded keeps %2F visible in the text. With a std::string on the left EXPECT_EQ
        // compares characters; two plain char pointers would be compared as addresses.
        EXPECT_EQ(client.resolveUrl(QUrl(c.request, QUrl::TolerantMode)).toString(QUrl::FullyEncoded).toStdString(),
                  c.expected);
    }
}

TEST(HttpClientUrl, DataSegmentsArePercentEncoded)
{
    // A slash inside a segment becomes %2F, so data cannot add a level to the path: "a/../b" stays
    // one segment, "a%2F..%2Fb".
    const HttpRequest r = HttpRequest::get("knockout", {"a/../b", "x y"});
    EXPECT_EQ(r.request.url().toString(QUrl::FullyEncoded).toStdString(), "knockout/a%2F..%2Fb/x%20y");
    EXPECT_EQ(HttpRequest::remove("knockout", {"k"}).method, HttpRequest::Delete);
    // A segment that is just "." or ".." holds nothing that percent-encoding would change and
    // would still steer the path, so building the request fails at once, before anything is sent.
    EXPECT_THROW(HttpRequest::get("knockout", {".."}), HttpRequestError);
    EXPECT_THROW(HttpRequest::remove("knockout", {"."}), HttpRequestError);
}

TEST_F(HttpClientTest, GetAndPostJson)
{
    server.handler = [](const Received& r) {
        // The request body is pasted in without quotes, so it must be JSON itself. The reply then
        // nests it under "echo".
        if (r.method == "POST")
            return JsonAnswer(201, "Created", R"({"echo":)" + r.body + "}");
        return JsonAnswer(200, "OK", R"({"id":"k1","n":[1,2]})");
    };
    server.listenLocal();
    HttpClient client(&manager, server.base());

    HttpRequest get = HttpRequest::get("knockout", {"k1"});
    // The number is sent as its text, the space as %20 and the ampersand as %26, so "a b&c" stays
    // one value and does not start another parameter.
    get.query << qMakePair(QString("size"), QVariant(640)) << qMakePair(QString("q"), QVariant("a b&c"));
    // The server lives on this same thread and can answer only while waitForResponse() lets events
    // run. The ASSERT ends the test if no reply comes within 10 seconds, before anything is read
    // from the response.
    auto response = client.send(get);
    ASSERT_TRUE(waitForResponse(response, 10));
    response->checkStatus();
    EXPECT_EQ(response->json().object().value("id").toString(), "k1");
    // Qt collapses the double slash of the resolved path on the wire.
    EXPECT_EQ(server.received.last().target, "/knockout/k1?size=640&q=a%20b%26c");

    auto posted = client.send(HttpRequest::post("knockout").setBody(HttpBody::json(R"({"x":"\u00e9"})")));
    ASSERT_TRUE(waitForResponse(posted, 10));
    EXPECT_TRUE(waitForResponse(posted, 10)); // already finished: at once
    posted->checkStatus();
    EXPECT_EQ(posted->status(), 201);
    EXPECT_EQ(posted->reasonPhrase(), "Created");
    EXPECT_EQ(posted->contentType(), "application/json");
    EXPECT_EQ(posted->json().object().value("echo").toObject().value("x").toString(), QString::fromUtf8("\xc3\xa9"));
    const Received& r = server.received.last();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.headers.value("content-type"), "application/json");
    EXPECT_EQ(r.headers.value("content-length"), QByteArray::number(r.body.size()));

    // Without setBody() the POST must not claim a content type, and the server must see an empty
    // body.
    auto empty = client.send(HttpRequest::post("knockout"));
    ASSERT_TRUE(waitForResponse(empty, 10));
    EXPECT_FALSE(server.received.last().headers.contains("content-type"));
    EXPECT_TRUE(server.received.last().body.isEmpty());
}

TEST_F(HttpClientTest, PathSegmentsFromDataStayOneSegment)
{
    // No handler is needed: the default 200 is enough, as the test looks only at the recorded
    // request. The server does not decode the target, so the escapes show just as they were sent.
    server.listenLocal();
    HttpClient client(&manager, server.base());
    auto response = client.send(HttpRequest::remove("knockout", {"../../admin", "a/b"}));
    ASSERT_TRUE(waitForResponse(response, 10));
    EXPECT_EQ(server.received.last().method, "DELETE");
    EXPECT_EQ(server.received.last().target, "/knockout/..%2F..%2Fadmin/a%2Fb");
}

TEST_F(HttpClientTest, NotFoundCarriesItsDetail)
{
    server.handler = [](const Received& r) {
        if (r.target.endsWith("text")) {
            Answer a;
            a.status = 404;
            a.reason = "Not Found";
            a.headers << qMakePair(QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8"));
            // The explicit length of 13 keeps the NUL: 4 letters, the NUL and 8 more letters. The
            // expected message ends at "gone", so the detail must stop at the NUL.
            a.body = QByteArray("gone\0trailing", 13);
            return a;
        }
        return JsonAnswer(404, "Not Found", R"({"Message":"No such key"})");
    };
    server.listenLocal();
    HttpClient client(&manager, server.base());
    // The detail comes from the "Message" member of a JSON reply and from the body itself for
    // plain text.
    struct Case {
        const char* path;
        const char* what;
    } cases[] = {
        {"knockout/json", "HTTP request error: 404 Not Found, No such key"},
        {"knockout/text", "HTTP request error: 404 Not Found, gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto response = client.send(HttpRequest::get(c.path));
        ASSERT_TRUE(waitForResponse(response, 10));
        EXPECT_EQ(response->status(), 404);
        try {
            response->checkStatus();
            // Reached only when checkStatus() returns normally. The try block is used in place of
            // EXPECT_THROW so that the message can be compared too.
            ADD_FAILURE() << "no error raised";
        } catch (const HttpRequestError& e) {
            EXPECT_STREQ(e.what(), c.what);
        }
    }
    // Asking for JSON from a text reply must raise the client's own error type and not hand back
    // an empty document.
    auto notJson = client.send(HttpRequest::get("knockout/text"));
    ASSERT_TRUE(waitForResponse(notJson, 10));
    EXPECT_THROW(notJson->json(), HttpRequestError);
}

TEST_F(HttpClientTest, NothingReceivedGivesEmptyDetail)
{
    server.listenLocal();
    // Taken before close(), because serverPort() is 0 once the server no longer listens.
    const QString base = server.base();
    server.close(); // nobody listens there now
    HttpClient client(&manager, base);
    auto response = client.send(HttpRequest::get("x"));
    // A refused connection counts as an ended wait, not as a time-out, so this is true. Status 0
    // shows that no HTTP reply came, and the message stops after its prefix.
    ASSERT_TRUE(waitForResponse(response, 10));
    EXPECT_EQ(response->status(), 0);
    EXPECT_EQ(response->errorText(), "");
    try {
        response->checkStatus();
        ADD_FAILURE() << "no error raised";
    } catch (const HttpRequestError& e) {
        EXPECT_STREQ(e.what(), "HTTP request error: ");
    }
}

TEST_F(HttpClientTest, TimeOutWhileTheServerIsSilent)
{
    server.handler = [](const Received&) {
        Answer a;
        a.silent = true;
        return a;
    };
    server.listenLocal();
    HttpClient client(&manager, server.base());
    auto response = client.send(HttpRequest::get("slow"));
    // False means the time ran out. The response object is still there and unfinished.
    EXPECT_FALSE(waitForResponse(response, 1));
    EXPECT_FALSE(response->isFinished());

    RecordingSink sink;
    // The last two arguments are the time limit in seconds and the number of retries. A time-out
    // gives a null pointer here, not an exception, and the sink that was begun is told to abandon
    // and not to end.
    EXPECT_EQ(client.execute(HttpRequest::get("slow"), &sink, 1, 0), nullptr);
    EXPECT_EQ(sink.calls, QStringList({"begin", "abandon"}));
}

TEST_F(HttpClientTest, DownloadStreamsIntoAFile)
{
    QByteArray payload;
    // i * 7 alone would repeat every 256 bytes. The shifted part changes every 512, so the byte at
    // 512 is 1 where a plain repeat would give 0, and lost or swapped neighbouring blocks show in
    // the comparison.
    for (int i = 0; i < 3 * 1024 * 1024; ++i)
        payload += char((i * 7) ^ (i >> 9));
    server.handler = [&payload](const Received&) {
        Answer a;
        a.headers << qMakePair(QByteArray("Content-Type"), QByteArray("image/jpeg"));
        a.body = payload;
        return a;
    };
    server.listenLocal();
    HttpClient client(&manager, server.base());
    const QString path = testenv::NewFolder("download") + "/image.jpg";
    QFile file(path);
    {
        // The mode makes the stream open the file itself. The inner scope ends the stream before
        // the file is checked: by then it must be closed, so that the test can open it again for
        // reading.
        HttpDownloadStream stream(&file, QIODevice::WriteOnly);
        auto response = client.execute(HttpRequest::get("knockout/k1/result"), &stream, 30, 0);
        ASSERT_NE(response, nullptr);
        response->checkStatus();
        EXPECT_EQ(stream.byteCount(), quint64(payload.size()));
        // With a sink the bytes go there, and the response keeps no second copy in memory.
        EXPECT_TRUE(response->body().isEmpty());
    }
    EXPECT_FALSE(file.isOpen());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // EXPECT_TRUE on the comparison keeps a mismatch from printing megabytes of data.
    EXPECT_TRUE(file.readAll() == payload);
}

TEST_F(HttpClientTest, ABodyPastTheCapIsStoppedThere)
{
    const QByteArray payload(4 * 1024 * 1024, 'x');
    constexpr qint64 cap = 1024 * 1024;
    // The handler captures this by reference, so each row below switches the server's framing
    // without a new handler.
    bool chunked = false;
    server.handler = [&](const Received&) {
        Answer a;
        a.headers << qMakePair(QByteArray("Content-Type"), QByteArray("image/jpeg"));
        a.body = payload;
        a.chunked = chunked;
        return a;
    };
    server.listenLocal();
    HttpClient client(&manager, server.base());
    EXPECT_EQ(client.maxBodyBytes(), HttpClient::kDefaultMaxBodyBytes);
    client.setMaxBodyBytes(cap);
    // The told length exceeds the cap before any body arrives, while a chunked body shows its size
    // only as it comes in. Both are tried with and without a sink.
    struct Case {
        const char* name;
        bool chunked;
        bool toFile;
    } cases[] = {
        {"length told, held in memory", false, false},
        {"chunked, held in memory", true, false},
        {"length told, into a file", false, true},
        {"chunked, into a file", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chunked = c.chunked;
        const QString path = testenv::NewFolder("capped") + "/result.jpg";
        QFile file(path);
        std::unique_ptr<HttpDownloadStream> stream;
        if (c.toFile)
            stream = std::make_unique<HttpDownloadStream>(&file, QIODevice::WriteOnly);
        try {
            // stream is null for the rows held in memory, so get() passes no sink and the client
            // keeps the body itself.
            client.execute(HttpRequest::get("knockout/k1/result"), stream.get(), 30, 0);
            ADD_FAILURE() << "a body past the cap was taken";
        } catch (const HttpRequestError& e) {
            EXPECT_EQ(e.detail(), "the reply is larger than 1048576 bytes");
        }
        if (c.toFile) {
            // At most the cap, not exactly the cap: how much had arrived when the download stopped
            // is not fixed.
            EXPECT_LE(stream->byteCount(), quint64(cap));
            // The stream is destroyed before the size on disk is read, so the check sees the file
            // after the stream has let go of it.
            stream.reset();
            EXPECT_LE(QFileInfo(path).size(), cap);
        }
    }
    // A body within the cap comes whole.
    client.setMaxBodyBytes(payload.size());
    // The cap now equals the payload, 4 MiB, so this shows that the limit itself is still allowed.
    // chunked is still true from the last row, so the body comes without a told length.
    const auto response = client.execute(HttpRequest::get("knockout/k1/result"), nullptr, 30, 0);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->body().size(), payload.size());
}

// Qt takes a chunk-size line that is no hex number for the last chunk and reports the short body
// as a success: a body without a told length is held to its format's end, in memory and in a sink.
TEST_F(HttpClientTest, ABodyWithoutALengthThatStopsInsideItsFormatIsAnError)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QByteArray json = R"({"status":"Completed","result_url":"https://x/y"})";
    // Frames the first split bytes as a proper chunk, then puts sizeLine as given before the rest.
    // A split of 20 writes the size as 14 in hex. With the right hex size for the rest the reply
    // is well formed; with "zz" or "-5" it breaks off after the first chunk.
    const auto chunked = [](const QByteArray& type, const QByteArray& body, int split, const QByteArray& sizeLine) {
        const QByteArray first = body.left(split);
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
            + QByteArray::number(first.size(), 16) + "\r\n" + first + "\r\n" + sizeLine + "\r\n" + body.mid(split)
            + "\r\n0\r\n\r\n";
    };
    // The error for the JSON row names byte 20 because only the first chunk of 20 bytes counts as
    // received. The row ended by the close has neither a length nor chunks and lacks just the
    // picture's last byte.
    const struct {
        const char* name;
        QByteArray raw;
        bool toFile;
        QString error; // empty: taken whole
        QByteArray body;
    } cases[] = {
        {"JSON after a size line of letters", chunked("application/json", json, 20, "zz"), false,
         "the reply was cut short: it ends inside its JSON text (at byte 20)", {}},
        {"PNG into a file after a negative size", chunked("image/png", png, png.size() / 2, "-5"), true,
         "the reply was cut short: it ends before its PNG picture's end chunk", {}},
        {"PNG in memory ended by the close",
         "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n" + png.left(png.size() - 1), false,
         "the reply was cut short: it ends before its PNG picture's end chunk", {}},
        {"whole JSON", chunked("application/json", json, 20, QByteArray::number(json.size() - 20, 16)), false, QString(), json},
        {"whole PNG into a file", chunked("image/png", png, 9, QByteArray::number(png.size() - 9, 16)), true, QString(), png},
    };
    const QString folder = testenv::NewFolder("cut-short");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each pass, because it refers to this pass's row and must not be called
        // after the pass ends.
        server.handler = [&](const Received&) {
            Answer a;
            a.raw = c.raw;
            return a;
        };
        // The server listens from the first pass on; calling listen() again while it does would
        // fail.
        if (!server.isListening())
            server.listenLocal();
        HttpClient client(&manager, server.base());
        QFile file(folder + "/result.png");
        std::unique_ptr<HttpDownloadStream> stream;
        // The rows share one file name. Truncate removes what the cut-short picture left, so the
        // whole one is compared against its own bytes alone.
        if (c.toFile)
            stream = std::make_unique<HttpDownloadStream>(&file, QIODevice::WriteOnly | QIODevice::Truncate);
        QString error;
        std::shared_ptr<HttpResponse> response;
        try {
            response = client.execute(HttpRequest::get("knockout/k1"), stream.get(), 30, 0);
        } catch (const HttpRequestError& e) {
            error = e.detail();
        }
        EXPECT_EQ(error, c.error);
        // execute() threw for these rows, so response is null and there is no body to compare.
        if (!c.error.isEmpty())
            continue;
        ASSERT_NE(response, nullptr);
        // The stream goes before the file is closed and opened again for reading, since it still
        // refers to the file.
        stream.reset();
        if (c.toFile) {
            file.close();
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll() == c.body);
        } else {
            EXPECT_TRUE(response->body() == c.body);
        }
    }
}

TEST_F(HttpClientTest, RetriesAServiceThatIsUnavailable)
{
    int calls = 0;
    server.handler = [&calls](const Received&) {
        // The count rises before the comparison, so the first request gets the 503 and later ones
        // the 200. Setting calls back to 0 brings the 503 back.
        return ++calls == 1 ? JsonAnswer(503, "Service Unavailable", "{}") : JsonAnswer(200, "OK", R"({"ok":true})");
    };
    server.listenLocal();
    HttpClient client(&manager, server.base());
    RecordingSink sink;
    auto response = client.execute(HttpRequest::get("busy"), &sink, 10, 1);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->status(), 200);
    // The sink is told to restart between the two attempts, begins anew for the second and is
    // ended once, for the reply that is kept.
    EXPECT_EQ(sink.calls, QStringList({"begin", "restart", "begin", "end"}));
    // Without retries the 503 comes back to the caller, who reports it.
    calls = 0;
    response = client.execute(HttpRequest::get("busy"), nullptr, 10, 0);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->status(), 503);
}

TEST_F(HttpClientTest, FollowsRedirects)
{
    server.handler = [this](const Received& r) {
        // The address is built when the request arrives, since the port is not known when the
        // handler is set. The redirect target "/new" does not end in "/old", so the chain stops
        // after one step.
        if (r.target.endsWith("/old")) {
            Answer a;
            a.status = 302;
            a.reason = "Found";
            a.headers << qMakePair(QByteArray("Location"), (server.base() + "/new").toUtf8());
            return a;
        }
        return JsonAnswer(200, "OK", R"({"where":")" + r.target + "\"}");
    };
    server.listenLocal();
    HttpClient client(&manager, server.base());
    auto response = client.send(HttpRequest::get("old"));
    ASSERT_TRUE(waitForResponse(response, 10));
    EXPECT_EQ(response->status(), 200);
    EXPECT_EQ(response->json().object().value("where").toString(), "/new");
    // Both requests reached the server, the second on a new connection because each answer closes
    // its own.
    EXPECT_EQ(server.received.size(), 2);
}

TEST_F(HttpClientTest, MultipartImageUpload)
{
    const QByteArray png = PngBytes(32, 24);
    QImage uploaded;
    QByteArray note;
    server.handler = [&](const Received& r) {
        const QByteArray type = r.headers.value("content-type");
        // Takes everything after "boundary=", so the boundary has to be the last parameter and
        // stand without quotes.
        const QByteArray boundary = type.mid(type.indexOf("boundary=") + 9);
        int at = 0;
        // Finds each part's opening line. The step of 4 covers the two dashes before the boundary
        // and the line end after it. The closing boundary is followed by two more dashes, not a
        // line end, so the search ends there.
        while ((at = r.body.indexOf("--" + boundary + "\r\n", at)) >= 0) {
            at += boundary.size() + 4;
            const int headEnd = r.body.indexOf("\r\n\r\n", at);
            const QByteArray head = r.body.mid(at, headEnd - at);
            const int next = r.body.indexOf("\r\n--" + boundary, headEnd);
            // The data lies between the part's blank line and the line end before the next
            // boundary. With headEnd at 100 and next at 150 it starts at 104 and is 46 bytes long.
            const QByteArray data = r.body.mid(headEnd + 4, next - headEnd - 4);
            if (head.contains("filename=\"photo.png\"") && head.contains("Content-Type: image/png"))
                uploaded.loadFromData(data, "PNG");
            else if (head.contains("name=\"note\""))
                note = data;
        }
        return JsonAnswer(200, "OK", "{}");
    };
    server.listenLocal();
    HttpClient client(&manager, server.base());
    // The second entry has no file name and no type, which makes it a plain field. Its quotes must
    // arrive unchanged, since they are in the value and not in the part's header.
    const HttpBody body = HttpBody::formData({{"image", "photo.png", kContentTypePng, png}, {"note", "", "", "hi \"there\""}});
    auto response = client.send(HttpRequest::post("knockout").setBody(body));
    ASSERT_TRUE(waitForResponse(response, 10));
    response->checkStatus();
    EXPECT_EQ(uploaded.size(), QSize(32, 24));
    EXPECT_EQ(uploaded.pixelColor(5, 5), QColor(10, 200, 30));
    EXPECT_EQ(note, "hi \"there\"");
}

TEST_F(HttpClientTest, ImageBodyFromADevice)
{
    QByteArray received;
    QByteArray type;
    server.handler = [&](const Received& r) {
        received = r.body;
        type = r.headers.value("content-type");
        return JsonAnswer(200, "OK", "{}");
    };
    server.listenLocal();
    HttpClient client(&manager, server.base());
    const QByteArray png = PngBytes(8, 8);
    // No type is given: image() must recognise PNG from the device's content. The test keeps no
    // reference to the buffer, so it lives through the shared pointer handed over here.
    auto response = client.send(HttpRequest::post("knockout").setBody(HttpBody::image(OpenBuffer(png))));
    ASSERT_TRUE(waitForResponse(response, 10));
    EXPECT_EQ(type, "image/png");
    EXPECT_TRUE(received == png);

    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray jpeg, bmp;
    QBuffer jb(&jpeg), bb(&bmp);
    jb.open(QIODevice::WriteOnly);
    bb.open(QIODevice::WriteOnly);
    small.save(&jb, "JPEG");
    small.save(&bb, "BMP");
    const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    EXPECT_EQ(HttpBody::image(OpenBuffer(jpeg)).contentType, kContentTypeJpeg);
    // Formats other than PNG and JPEG are turned down without an exception: the body is not
    // present and, as the last check shows, holds no device.
    EXPECT_FALSE(HttpBody::image(OpenBuffer(gif)).isPresent());
    EXPECT_FALSE(HttpBody::image(OpenBuffer(bmp)).isPresent());
    EXPECT_EQ(HttpBody::image(OpenBuffer(bmp)).device, nullptr);
}

TEST_F(HttpClientTest, HttpsNeedsATrustedCertificate)
{
    ASSERT_TRUE(QSslSocket::supportsSsl());
    // Must come before the first connection, because a server with a null certificate would speak
    // plain HTTP.
    ASSERT_TRUE(MakeCertificate(&server.certificate, &server.key));
    server.handler = [](const Received&) { return JsonAnswer(200, "OK", R"({"secure":true})"); };
    server.listenLocal();

    // This client and the trusting one below talk to the same server with the same certificate.
    // They differ in the added authority and in the manager.
    HttpClient untrusting(&manager, server.base("https"));
    auto refused = untrusting.send(HttpRequest::get("knockout"));
    ASSERT_TRUE(waitForResponse(refused, 10));
    // The wait ended on the TLS errors, before the failed reply finished.
    EXPECT_FALSE(refused->isFinished());
    EXPECT_EQ(refused->status(), 0);
    EXPECT_FALSE(refused->tlsErrors().isEmpty());
    try {
        refused->checkStatus();
        ADD_FAILURE() << "no error raised";
    } catch (const HttpRequestError& e) {
        EXPECT_TRUE(e.detail().startsWith("SSL=")) << e.what();
    }

    // Qt keeps a connection per host and port whatever its TLS settings: trust needs its own manager.
    QNetworkAccessManager trustingManager;
    TrustingClient trusting(&trustingManager, server.base("https"), server.certificate);
    auto accepted = trusting.send(HttpRequest::get("knockout"));
    ASSERT_TRUE(waitForResponse(accepted, 10));
    accepted->checkStatus();
    EXPECT_TRUE(accepted->json().object().value("secure").toBool());
    EXPECT_TRUE(accepted->tlsErrors().isEmpty());
}

TEST(HttpDownloadStream, DeviceChecks)
{
    QBuffer closed;
    try {
        // NotOpen tells the stream not to open the device, so it must already be open and
        // writable. The constructor throws otherwise, and the line after it is reached only if it
        // did not.
        HttpDownloadStream s(&closed, QIODevice::NotOpen);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "I/O device is not open.");
    }
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    try {
        HttpDownloadStream s(&readOnly, QIODevice::NotOpen);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "I/O device is not writable.");
    }
    // QFile::open() creates a file but not its missing folders, so opening for writing must fail
    // here.
    QFile missing(QDir(testenv::Root()).filePath("no/such/folder/file"));
    try {
        HttpDownloadStream s(&missing, QIODevice::WriteOnly);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unable to open I/O device.");
    }
}

} // namespace
