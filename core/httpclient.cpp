// HttpClient and its records: URL resolution, bodies, the nested wait and download streaming.
#include "core/httpclient.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <exception>

const QString kContentTypeText = QStringLiteral("text/plain");
const QString kContentTypeJson = QStringLiteral("application/json");
const QString kContentTypeJpeg = QStringLiteral("image/jpeg");
const QString kContentTypePng = QStringLiteral("image/png");

namespace {

QString ImageContentType(const QByteArray& format)
{
    // Formats other than JPEG and PNG give an empty type, which HttpBody::image takes as the sign
    // to return a body without a device.
    const QByteArray f = format.toLower();
    if (f == "jpg" || f == "jpeg")
        return kContentTypeJpeg;
    if (f == "png")
        return kContentTypePng;
    return QString();
}

QString JoinSegments(const QString& basePath, const QStringList& segments)
{
    QString text = basePath;
    for (const QString& segment : segments) {
        // Percent-encoding leaves dots as they are, so these two would still act as folder steps
        // in the URL and lead to another resource. Other segments stay single: "a/b" is added as
        // "/a%2Fb".
        if (segment == "." || segment == "..")
            throw HttpRequestError(QStringLiteral("invalid path segment \"%1\"").arg(segment));
        text += '/';
        text += QString::fromLatin1(QUrl::toPercentEncoding(segment));
    }
    return text;
}

HttpRequest MakeRequest(const QString& url, int method)
{
    HttpRequest r;
    r.request.setUrl(QUrl(url, QUrl::TolerantMode));
    r.method = method;
    return r;
}

// A pause in the same kind of nested loop as the wait.
void Pause(int seconds)
{
    // Timers and network replies are still handled during the pause, so other code of this thread
    // can run before it returns; user input waits.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

HttpRequestError::HttpRequestError(const QString& detail)
    : std::runtime_error(QStringLiteral("HTTP request error: %1").arg(detail).toStdString()), m_detail(detail)
{
}

// ---- bodies and requests

HttpBody HttpBody::json(const QByteArray& bytes)
{
    HttpBody b;
    b.contentType = kContentTypeJson;
    b.data = bytes;
    return b;
}

HttpBody HttpBody::image(const std::shared_ptr<QIODevice>& device)
{
    HttpBody b;
    if (!device)
        return b;
    const QString type = ImageContentType(QImageReader::imageFormat(device.get()));
    if (type.isEmpty())
        return b;
    b.contentType = type;
    b.device = device;
    return b;
}

HttpBody HttpBody::formData(const QVector<HttpFormPart>& parts)
{
    // The parts are not searched for the boundary; 64 random bits make a clash with their data
    // improbable.
    const QByteArray boundary = "orvanta-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    auto quoted = [](const QString& text) {
        QByteArray b = text.toUtf8();
        // Backslashes go first, otherwise those added for the quotes would be doubled: a"b must
        // become "a\"b". Line breaks turn into spaces because one inside a name would end the
        // header line and start another.
        b.replace('\\', "\\\\");
        b.replace('"', "\\\"");
        b.replace('\r', ' ');
        b.replace('\n', ' ');
        return '"' + b + '"';
    };
    HttpBody b;
    for (const HttpFormPart& part : parts) {
        b.data += "--" + boundary + "\r\n";
        b.data += "Content-Disposition: form-data; name=" + quoted(part.name);
        if (!part.fileName.isEmpty())
            b.data += "; filename=" + quoted(part.fileName);
        b.data += "\r\n";
        if (!part.contentType.isEmpty())
            b.data += "Content-Type: " + part.contentType.toLatin1() + "\r\n";
        // The empty line ends the part's headers. The line break after the data belongs to the
        // next delimiter, not to the data, so a receiver gets the bytes unchanged.
        b.data += "\r\n" + part.data + "\r\n";
    }
    b.data += "--" + boundary + "--\r\n";
    b.contentType = QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(boundary);
    return b;
}

HttpRequest HttpRequest::get(const QString& url)
{
    return MakeRequest(url, Get);
}

HttpRequest HttpRequest::post(const QString& url)
{
    return MakeRequest(url, Post);
}

HttpRequest HttpRequest::get(const QString& basePath, const QStringList& segments)
{
    return MakeRequest(JoinSegments(basePath, segments), Get);
}

HttpRequest HttpRequest::remove(const QString& basePath, const QStringList& segments)
{
    return MakeRequest(JoinSegments(basePath, segments), Delete);
}

HttpRequest& HttpRequest::setBody(const HttpBody& newBody)
{
    body = newBody;
    return *this;
}

// ---- responses

HttpResponse::HttpResponse(const std::shared_ptr<QNetworkReply>& reply, const std::shared_ptr<QNetworkRequest>& request,
                           const std::shared_ptr<QIODevice>& bodyDevice)
    : m_reply(reply), m_request(request), m_bodyDevice(bodyDevice)
{
    QNetworkReply* r = reply.get();
    connect(r, &QNetworkReply::finished, this, &HttpResponse::replyFinished);
    connect(r, &QNetworkReply::sslErrors, this, &HttpResponse::replySslErrors);
    // The lambdas are stored in the reply's own connections, so a shared_ptr captured there would
    // make the reply keep itself alive. The weak one also turns late progress signals into nothing
    // once the reply has been released.
    std::weak_ptr<QNetworkReply> weak = reply;
    connect(r, &QNetworkReply::downloadProgress, this, [this, weak](qint64 received, qint64 total) {
        if (auto held = weak.lock())
            emit downloadProgress(received, total, held.get());
    });
    connect(r, &QNetworkReply::uploadProgress, this, [this, weak](qint64 sent, qint64 total) {
        if (auto held = weak.lock())
            emit uploadProgress(sent, total, held.get());
    });
}

HttpResponse::~HttpResponse()
{
    if (m_reply) {
        // abort emits finished at once; without disconnecting first, replyFinished would run and
        // emit signals from an object under destruction.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void HttpResponse::abort()
{
    // abort emits finished before it returns, so replyFinished runs inside this call and resets
    // m_reply. The reply object outlasts that because the deleter given by HttpClient::send only
    // schedules its deletion.
    if (m_reply)
        m_reply->abort();
}

void HttpResponse::replyFinished()
{
    if (!m_reply)
        return;
    QNetworkReply* r = m_reply.get();
    // All results are copied out here since the reply is released below. A reply that never got an
    // HTTP answer has no such attribute, which makes the status 0.
    m_status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_reason = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    m_headers = r->rawHeaderPairs();
    m_contentType = r->header(QNetworkRequest::ContentTypeHeader).toString();
    // This takes what is still unread. When a sink has been reading the chunks as they came,
    // m_body holds just the remainder, usually nothing.
    m_body = r->readAll();
    r->disconnect(this);
    m_reply.reset();
    // The flag is set before the signal, so receivers of finished, and a waitForResponse called
    // later, see the response complete.
    m_finished = true;
    emit finished();
}

void HttpResponse::replySslErrors(const QList<QSslError>& errors)
{
    m_sslErrors += errors;
    emit sslErrors(errors);
}

QString HttpResponse::errorText() const
{
    QStringList parts;
    if (m_status != 0)
        parts << QStringLiteral("%1 %2").arg(m_status).arg(m_reason);
    if (!m_sslErrors.isEmpty()) {
        QStringList texts;
        for (const QSslError& e : m_sslErrors)
            texts << e.errorString();
        parts << QStringLiteral("SSL=%1").arg(texts.join('/'));
    }
    QString message;
    // Content types are compared by prefix because parameters may follow, as in "application/json;
    // charset=utf-8". With status 404 and a JSON body whose "Message" is "no such design", the
    // text becomes "404 Not Found, no such design".
    if (m_contentType.startsWith(kContentTypeText, Qt::CaseInsensitive)) {
        const int nul = m_body.indexOf('\0');
        message = QString::fromUtf8(nul < 0 ? m_body : m_body.left(nul));
    } else if (m_contentType.startsWith(kContentTypeJson, Qt::CaseInsensitive)) {
        const QJsonDocument doc = QJsonDocument::fromJson(m_body);
        if (!doc.isNull())
            message = doc.object().value(QStringLiteral("Message")).toString();
    }
    if (!message.isEmpty())
        parts << message;
    return parts.join(QStringLiteral(", "));
}

void HttpResponse::checkStatus() const
{
    // Status 0, left by a connection or TLS failure, is refused here as well, with whatever
    // errorText could collect.
    if (m_status < 200 || m_status > 299)
        throw HttpRequestError(errorText());
}

QJsonDocument HttpResponse::json() const
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(m_body, &error);
    if (doc.isNull())
        throw HttpRequestError(QStringLiteral("JSON parse error (%1) %2 at %3")
                                   .arg(int(error.error))
                                   .arg(error.errorString())
                                   .arg(error.offset));
    return doc;
}

// ---- download stream

HttpDownloadStream::HttpDownloadStream(QIODevice* device, QIODevice::OpenMode mode) : m_device(device)
{
    if (!m_device)
        throw std::runtime_error("I/O device is not open.");
    if (!m_device->isOpen()) {
        if (mode == QIODevice::NotOpen)
            throw std::runtime_error("I/O device is not open.");
        if (!m_device->open(mode))
            throw std::runtime_error("Unable to open I/O device.");
        m_openedHere = true;
    }
    if (!m_device->isWritable()) {
        // The destructor does not run when a constructor throws, so a device opened above has to
        // be closed here. One that came in open is left open for its owner.
        if (m_openedHere)
            m_device->close();
        throw std::runtime_error("I/O device is not writable.");
    }
}

HttpDownloadStream::~HttpDownloadStream()
{
    if (m_openedHere)
        m_device->close();
}

void HttpDownloadStream::restart()
{
    // A sequential device has no position to go back to, so what an earlier attempt wrote could
    // not be replaced. The exception leaves HttpClient::execute and ends the retries.
    if (m_device->isSequential())
        throw std::runtime_error("I/O device is sequential, cannot retry.");
    m_count = 0;
    m_ends = ReplyEnds();
    m_device->seek(0);
}

void HttpDownloadStream::downloadProgress(QIODevice* reply, qint64, qint64)
{
    const qint64 available = reply->bytesAvailable();
    if (available <= 0)
        return;
    // Reading removes the bytes from the reply, so a large download passes through in chunks
    // instead of gathering in memory. Exceptions thrown here are caught by the lambda in
    // HttpClient::execute, which stops the reply and rethrows them after the wait.
    const QByteArray chunk = reply->read(available);
    if (chunk.size() < available)
        throw std::runtime_error(QStringLiteral("Unable to read download data (%1).").arg(reply->errorString()).toStdString());
    if (m_device->write(chunk) < chunk.size())
        throw std::runtime_error(
            QStringLiteral("Unable to write download data (%1).").arg(m_device->errorString()).toStdString());
    m_count += quint64(chunk.size());
    // The running record is what lets BodyCutShortReason judge the end of a streamed picture
    // without a copy of the body.
    m_ends.add(chunk);
}

// ---- client

namespace {

// A successful body sent without its length (chunked, or until the connection closed) has no
// framing Qt checks strictly: it is held to its format's end.
QString BodyCutShortReason(int method, const HttpResponse& response, const HttpDownload* sink)
{
    // A HEAD reply and a 204 have no body to end.
    if (method == HttpRequest::Head || response.status() == 204 || response.status() < 200 || response.status() > 299)
        return QString();
    for (const auto& header : response.headers())
        if (header.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            return QString();
    const QByteArray type = response.contentType().toLatin1();
    if (!sink)
        return ReplyCutShortReason(type, response.body());
    // A sink that offers no ends goes unchecked: the empty reason counts as a complete body.
    const ReplyEnds* ends = sink->ends();
    return ends ? PictureCutShortReason(type, *ends) : QString();
}

} // namespace

HttpClient::HttpClient(QNetworkAccessManager* manager, const QString& baseUrl, QObject* parent)
    : QObject(parent), m_manager(manager), m_baseUrl(baseUrl)
{
}

HttpClient::HttpClient(QNetworkAccessManager* manager, QObject* parent) : HttpClient(manager, QString(), parent) {}

void HttpClient::prepareRequest(QNetworkRequest&) {}

QUrl HttpClient::resolveUrl(const QUrl& requestUrl) const
{
    QUrl url;
    if (m_baseUrl.isEmpty()) {
        url = requestUrl;
    } else {
        // The base is read as scheme, host and port: with port 8443 it splits into "https",
        // "//host" and "8443", and the slashes are stripped from the host below. The path comes
        // from m_pathPrefix and the request.
        QStringList parts = m_baseUrl.split(':');
        QStringList segments;
        segments << m_pathPrefix;
        // The request's whole text (whatever QUrl made of it: scheme, authority, path) becomes
        // path segments. It stays encoded, so percent-encoded data segments keep their "%2F"; the
        // query is carried over as a query rather than into the path.
        segments += requestUrl.toString(QUrl::FullyEncoded | QUrl::RemoveQuery | QUrl::RemoveFragment).split('/');
        // The scheme is optional. A first part other than http or https is taken as the host, and
        // the scheme is then filled in as https at the end.
        if (!parts.isEmpty()
            && (parts.first().compare("http", Qt::CaseInsensitive) == 0
                || parts.first().compare("https", Qt::CaseInsensitive) == 0)) {
            url.setScheme(parts.takeFirst().toLower());
        }
        if (!parts.isEmpty()) {
            url.setHost(parts.takeFirst().remove('/'), QUrl::DecodedMode);
            if (!parts.isEmpty())
                url.setPort(parts.first().toInt());
            // With prefix "v1" and request "designs/a%2Fb" the path is "/v1/designs/a%2Fb".
            // Tolerant mode keeps the "%2F"; decoding it would split one segment into two.
            url.setPath('/' + segments.join('/'), QUrl::TolerantMode);
        }
        if (requestUrl.hasQuery())
            url.setQuery(requestUrl.query(QUrl::FullyEncoded), QUrl::TolerantMode);
    }
    if (url.scheme().isEmpty())
        url.setScheme(QStringLiteral("https"));
    return url;
}

std::shared_ptr<QNetworkRequest> HttpClient::createNetworkRequest(const HttpRequest& record)
{
    QNetworkRequest request = record.request;
    QUrl url = resolveUrl(request.url());
    // Starting from the URL's own query means the record's items are added to it, not put in its
    // place; a name present in both appears twice.
    QUrlQuery query(url);
    for (const auto& item : record.query)
        query.addQueryItem(item.first, item.second.toString());
    url.setQuery(query);
    request.setUrl(url);
    // Follow redirects, but never from https to http.
    if (!request.attribute(QNetworkRequest::RedirectPolicyAttribute).isValid())
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // This comes after the URL and the redirect policy are set, so the hook sees the request as it
    // will be sent and its changes have the last word.
    prepareRequest(request);
    auto held = std::make_shared<QNetworkRequest>(request);
    if (!held)
        throw HttpCancelledError();
    return held;
}

std::shared_ptr<HttpResponse> HttpClient::send(const HttpRequest& record)
{
    std::shared_ptr<QNetworkRequest> request = createNetworkRequest(record);
    std::shared_ptr<QIODevice> device;
    if (record.body.isPresent()) {
        // Bytes win over a device when a body has both. The QBuffer must be open before the
        // manager gets it, as the upload reads straight from the device.
        if (!record.body.data.isEmpty()) {
            auto buffer = std::make_shared<QBuffer>();
            buffer->setData(record.body.data);
            buffer->open(QIODevice::ReadOnly);
            device = buffer;
            request->setHeader(QNetworkRequest::ContentLengthHeader, record.body.data.size());
        } else {
            device = record.body.device;
            request->setHeader(QNetworkRequest::ContentLengthHeader, device->size());
        }
        request->setHeader(QNetworkRequest::ContentTypeHeader, record.body.contentType);
    }
    QNetworkReply* reply = nullptr;
    switch (record.method) {
    case HttpRequest::Head:
        reply = m_manager->head(*request);
        break;
    case HttpRequest::Put:
        reply = m_manager->put(*request, device.get());
        break;
    case HttpRequest::Post:
        reply = m_manager->post(*request, device.get());
        break;
    case HttpRequest::Delete:
        reply = m_manager->deleteResource(*request);
        break;
    case HttpRequest::Get:
    default:
        reply = m_manager->get(*request);
        break;
    }
    if (!reply)
        throw HttpCancelledError();
    // The last reference can be dropped inside one of the reply's own signals, as replyFinished
    // does, so deletion has to wait for the event loop.
    std::shared_ptr<QNetworkReply> held(reply, [](QNetworkReply* r) { r->deleteLater(); });
    // The manager does not take over the upload device. The response holds it together with the
    // reply, so it is still there while the body is being sent.
    return std::make_shared<HttpResponse>(held, request, device);
}

std::shared_ptr<HttpResponse> HttpClient::execute(const HttpRequest& record, HttpDownload* sink, int timeoutSeconds,
                                                  int maxRetries)
{
    // The counter holds the retries already made: maxRetries 2 allows three sends, and 0 allows
    // one.
    for (int retries = 0;; ++retries) {
        std::shared_ptr<HttpResponse> response = send(record);
        // A sink that throws must not unwind through Qt's event loop: keep the error, stop the
        // reply (which ends the wait) and raise it here.
        std::exception_ptr sinkError;
        bool tooLarge = false;
        HttpResponse* r = response.get();
        // Checked before the sink sees the bytes, so neither memory nor the sink takes more than
        // the cap; a declared length past it stops the reply at its first bytes.
        const qint64 cap = m_maxBodyBytes;
        // Qt calls slots in the order they were connected, so this must stay ahead of the sink's
        // connection for tooLarge to be set in time. An undeclared length arrives as total -1 and
        // never exceeds the cap; received then decides.
        connect(r, &HttpResponse::downloadProgress, r, [r, cap, &tooLarge](qint64 received, qint64 total, QIODevice*) {
            if (!tooLarge && (received > cap || total > cap)) {
                tooLarge = true;
                r->abort();
            }
        });
        if (sink) {
            connect(r, &HttpResponse::downloadProgress, r,
                    [sink, r, &sinkError, &tooLarge](qint64 received, qint64 total, QIODevice* device) {
                        // Further progress signals may arrive after an abort; the sink gets no
                        // more data once it has failed or the cap was passed.
                        if (sinkError || tooLarge)
                            return;
                        try {
                            sink->downloadProgress(device, received, total);
                        } catch (...) {
                            sinkError = std::current_exception();
                            r->abort();
                        }
                    });
            sink->begin();
        }
        const bool inTime = waitForResponse(response, timeoutSeconds);
        // The lambdas refer to locals of this loop pass, while the response may be returned and
        // live on, so they must be cut off before anything else happens.
        disconnect(r, &HttpResponse::downloadProgress, nullptr, nullptr);
        // An abort ends the wait like a normal finish, so inTime is true for it; both abort causes
        // are therefore tested first. The failure exits release the response before abandoning the
        // sink, so a reply still running is stopped before the sink gives up.
        if (tooLarge) {
            response.reset();
            if (sink)
                sink->abandon();
            throw HttpRequestError(QStringLiteral("the reply is larger than %1 bytes").arg(cap));
        }
        if (sinkError) {
            response.reset();
            if (sink)
                sink->abandon();
            std::rethrow_exception(sinkError);
        }
        // A timeout is reported as a null pointer, not as an exception, so callers must test the
        // result before using it.
        if (!inTime) {
            response.reset();
            if (sink)
                sink->abandon();
            return nullptr;
        }
        // Once the retries are used up, the 503 response goes on to the code below and is returned
        // like any other status.
        if (response->status() == 503 && retries < maxRetries) {
            response.reset();
            if (sink)
                sink->restart();
            // The wait doubles with each retry: 2 s, 4 s, 8 s and so on up to 64 s at the sixth,
            // where min holds it for later ones.
            Pause(1 << std::min(retries + 1, 6));
            continue;
        }
        const QString cut = BodyCutShortReason(record.method, *response, sink);
        if (!cut.isEmpty()) {
            response.reset();
            if (sink)
                sink->abandon();
            throw HttpRequestError(QStringLiteral("the reply was cut short: %1").arg(cut));
        }
        // Error statuses and TLS failures (status 0) get here too, so end does not mean success;
        // callers find that out with checkStatus.
        if (sink)
            sink->end();
        return response;
    }
}

bool waitForResponse(const std::shared_ptr<HttpResponse>& response, int timeoutSeconds)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // The limit covers the whole exchange, not the time between chunks: a download still running
    // after timeoutSeconds counts as late however steadily it arrives.
    timer.setInterval(timeoutSeconds * 1000);
    QObject::connect(response.get(), &HttpResponse::finished, &loop, &QEventLoop::quit);
    // TLS errors end the wait too: the caller reads them from the response (status 0) at once.
    QObject::connect(response.get(), &HttpResponse::sslErrors, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start();
    // A response that has already finished will not emit the signal again, so entering the loop
    // would wait for the full timeout.
    if (!response->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(response.get(), nullptr, &loop, nullptr);
    // The single-shot timer stops being active when it fires, so true means that something else
    // ended the wait: the finish, an abort or a TLS error.
    return timer.isActive();
}
