// A small synchronous HTTP(S) client on QtNetwork: request records, responses, download sinks.
#pragma once

#include "core/replycompleteness.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <stdexcept>

class QIODevice;
class QJsonDocument;
class QNetworkAccessManager;
class QNetworkReply;

class HttpCancelledError : public std::runtime_error {
public:
    HttpCancelledError() : std::runtime_error("HTTP cancelled request") {}
};

class HttpTimeoutError : public std::runtime_error {
public:
    HttpTimeoutError() : std::runtime_error("HTTP request timeout") {}
};

class HttpRequestError : public std::runtime_error {
public:
    explicit HttpRequestError(const QString& detail);
    QString detail() const { return m_detail; }

private:
    QString m_detail;
};

extern const QString kContentTypeText;
extern const QString kContentTypeJson;
extern const QString kContentTypeJpeg;
extern const QString kContentTypePng;

// One part of a multipart/form-data body.
struct HttpFormPart {
    QString name;
    QString fileName; // empty for a plain field
    QString contentType;
    QByteArray data;
};

struct HttpBody {
    QString contentType;
    QByteArray data;
    std::shared_ptr<QIODevice> device;

    bool isPresent() const { return !data.isEmpty() || device; }

    static HttpBody json(const QByteArray& bytes);
    // The device's image format picks the content type; JPEG and PNG only, else the empty body.
    static HttpBody image(const std::shared_ptr<QIODevice>& device);
    // A multipart/form-data body held in memory.
    static HttpBody formData(const QVector<HttpFormPart>& parts);
};

struct HttpRequest {
    enum Method { Head = 1, Get = 2, Put = 3, Post = 4, Delete = 5 };

    QNetworkRequest request;
    int method = Get;
    QList<QPair<QString, QVariant>> query;
    HttpBody body;

    static HttpRequest get(const QString& url);
    static HttpRequest post(const QString& url);
    // basePath followed by segments that come from data: each is percent-encoded, so a "/" in it
    // cannot add a path segment; "." and ".." are refused with HttpRequestError.
    static HttpRequest get(const QString& basePath, const QStringList& segments);
    static HttpRequest remove(const QString& basePath, const QStringList& segments);
    HttpRequest& setBody(const HttpBody& newBody);
};

class HttpResponse : public QObject {
    Q_OBJECT
public:
    HttpResponse(const std::shared_ptr<QNetworkReply>& reply, const std::shared_ptr<QNetworkRequest>& request,
                 const std::shared_ptr<QIODevice>& bodyDevice);
    ~HttpResponse() override;

    bool isFinished() const { return m_finished; }
    int status() const { return m_status; }
    QString reasonPhrase() const { return m_reason; }
    QList<QPair<QByteArray, QByteArray>> headers() const { return m_headers; }
    QString contentType() const { return m_contentType; }
    QByteArray body() const { return m_body; }
    QList<QSslError> tlsErrors() const { return m_sslErrors; }

    // Returns for 200 to 299, else raises HttpRequestError with errorText().
    void checkStatus() const;
    QString errorText() const;
    QJsonDocument json() const;
    // Stops a running reply; it then finishes with an error.
    void abort();

signals:
    void finished();
    void sslErrors(const QList<QSslError>& errors);
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal, QIODevice* ioDevice);
    void uploadProgress(qint64 bytesReceived, qint64 bytesTotal, QIODevice* ioDevice);

private slots:
    void replyFinished();
    void replySslErrors(const QList<QSslError>& errors);

private:
    std::shared_ptr<QNetworkReply> m_reply;
    std::shared_ptr<QNetworkRequest> m_request;
    std::shared_ptr<QIODevice> m_bodyDevice;
    QList<QSslError> m_sslErrors;
    bool m_finished = false;
    int m_status = 0;
    QString m_reason;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QString m_contentType;
    QByteArray m_body;
};

// A sink for downloaded bytes; execute() calls begin, downloadProgress..., then end, restart or
// abandon.
class HttpDownload {
public:
    virtual ~HttpDownload() = default;
    virtual void begin() {}
    virtual void end() {}
    virtual void restart() {}
    virtual void abandon() {}
    virtual void downloadProgress(QIODevice* reply, qint64 bytesReceived, qint64 bytesTotal)
    {
        Q_UNUSED(reply);
        Q_UNUSED(bytesReceived);
        Q_UNUSED(bytesTotal);
    }
    // The ends of what the sink took, when it keeps them, for the check of a body sent without
    // its length.
    virtual const ReplyEnds* ends() const { return nullptr; }
};

// Copies a download into a device; device errors are std::runtime_error.
class HttpDownloadStream : public HttpDownload {
public:
    HttpDownloadStream(QIODevice* device, QIODevice::OpenMode mode);
    ~HttpDownloadStream() override;
    void restart() override;
    void downloadProgress(QIODevice* reply, qint64 bytesReceived, qint64 bytesTotal) override;
    const ReplyEnds* ends() const override { return &m_ends; }
    quint64 byteCount() const { return m_count; }

private:
    QIODevice* m_device;
    bool m_openedHere = false;
    quint64 m_count = 0;
    ReplyEnds m_ends;
};

class HttpClient : public QObject {
    Q_OBJECT
public:
    // baseUrl: empty, or "scheme://host[:port]" (no path); relative request paths go to it.
    HttpClient(QNetworkAccessManager* manager, const QString& baseUrl, QObject* parent = nullptr);
    explicit HttpClient(QNetworkAccessManager* manager, QObject* parent = nullptr);

    // Issues the request without waiting.
    std::shared_ptr<HttpResponse> send(const HttpRequest& request);
    // Sends, waits up to timeoutSeconds and streams into sink; null when no response came in
    // time. A 503 reply is tried again up to maxRetries times, pausing 2, 4, 8... seconds.
    // A body past maxBodyBytes() is stopped there and raises HttpRequestError, as does a
    // successful one sent without its length that stops before its format's end.
    std::shared_ptr<HttpResponse> execute(const HttpRequest& request, HttpDownload* sink, int timeoutSeconds,
                                          int maxRetries);

    QUrl resolveUrl(const QUrl& url) const;

    // Without a sink a body is held in memory, with one it still fills a disk: both stop here.
    static constexpr qint64 kDefaultMaxBodyBytes = qint64(256) * 1024 * 1024;
    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }
    qint64 maxBodyBytes() const { return m_maxBodyBytes; }

protected:
    // Last look at a request before it is issued (headers, TLS configuration).
    virtual void prepareRequest(QNetworkRequest& request);

private:
    std::shared_ptr<QNetworkRequest> createNetworkRequest(const HttpRequest& request);

    QNetworkAccessManager* m_manager;
    QString m_baseUrl;
    QString m_pathPrefix;
    qint64 m_maxBodyBytes = kDefaultMaxBodyBytes;
};

// Waits in a nested event loop that keeps timers and network events running but holds back user
// input; true when the response finished or reported TLS errors within the time-out (after TLS
// errors it has not finished yet and its status is 0).
bool waitForResponse(const std::shared_ptr<HttpResponse>& response, int timeoutSeconds);
