// CPortalClient on QtNetwork: a fresh network manager per call (nothing cached or kept between
// calls), credentials only where they cannot be read on the way, the reply read to its end.
#include "document/portalclient.h"

#include "core/httpclient.h"
#include "core/myexception.h"

#include <QAuthenticator>
#include <QBuffer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

namespace {

// The wait's own backstop; the transfer time-out of each request ends a stalled exchange first.
constexpr int kWaitSeconds = 24 * 3600;

bool IsLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The system's configured proxies (the environment's on this platform), as each call asks them;
// a loopback service is reached directly, so its credentials never pass through a proxy.
class SystemProxies : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        if (IsLoopbackHost(query.peerHostName()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

bool IsTrustedPlainHost(const QString& host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("127.0.0.1");
}

QByteArray VerbOf(std::int32_t method)
{
    switch (method) {
    case CPortalClient::MethodGet:
        return "GET";
    case CPortalClient::MethodPut:
        return "PUT";
    case CPortalClient::MethodDelete:
        return "DELETE";
    default:
        return "POST";
    }
}

} // namespace

CInternetException::CInternetException(int code, const QString& text)
    : std::runtime_error(text.toStdString()), m_code(code), m_text(text)
{
}

CPortalClient::CPortalClient(std::int32_t mode, const QString& baseUrl, const QString& credential, const QString& password)
    : m_mode(mode), m_baseUrl(baseUrl), m_password(password)
{
    if (mode == AccountMode)
        m_account = credential;
    else
        m_userName = credential;
}

PortalResponse CPortalClient::Get(const QString& path, const PortalContent& content)
{
    return Request(MethodGet, path, content);
}

PortalResponse CPortalClient::Post(const QString& path, const PortalContent& content)
{
    return Request(MethodPost, path, content);
}

PortalResponse CPortalClient::Request(std::int32_t method, const QString& path, const PortalContent& content)
{
    return Send(VerbOf(method), path, content);
}

PortalResponse CPortalClient::Send(const QByteArray& verb, const QString& path, const PortalContent& content)
{
    // Joined as text; a base that ends in "/" gives a doubled slash, which the URL layer sends as one.
    QUrl url(m_baseUrl + QLatin1Char('/') + path, QUrl::TolerantMode);
    // A user and password typed into the host setting would go to any host, and unasked.
    url.setUserInfo(QString());
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw CMyException(E_FAIL, "Invalid URL");
    const QString scheme = url.scheme().toLower();
    bool trusted = false;
    if (scheme == QLatin1String("https"))
        trusted = true;
    else if (scheme == QLatin1String("http"))
        trusted = IsTrustedPlainHost(url.host());
    else
        throw CMyException(E_FAIL, "Only HTTP or HTTPS URLs supported");

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirect could carry the credential lines to another host: the caller sees the 3xx.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTimeoutMs);
    if (scheme == QLatin1String("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!m_caCertificates.isEmpty())
            tls.addCaCertificates(m_caCertificates);
        request.setSslConfiguration(tls);
    }

    if (!content.contentType.isEmpty())
        request.setRawHeader("Content-Type", content.contentType);
    const bool userMode = m_mode != AccountMode;
    if (userMode) {
        if (trusted)
            request.setRawHeader("Authorization", "Basic " + (m_userName + QLatin1Char(':') + m_password).toUtf8().toBase64());
    } else {
        if (!trusted)
            throw CMyException(E_FAIL, "Communication with the server requires a secure HTTPs connection");
        if (!m_account.isEmpty())
            request.setRawHeader("Account", m_account.toUtf8());
        if (!m_password.isEmpty())
            request.setRawHeader("Password", m_password.toUtf8());
    }

    // What the reply's signals write outlives the manager, which deletes the reply last.
    bool answered = false;
    int errorCode = QNetworkReply::NoError;
    QString errorText;
    bool tooLarge = false;
    const qint64 cap = m_maxBodyBytes;
    std::shared_ptr<QBuffer> body;
    if (!content.data.isEmpty()) {
        body = std::make_shared<QBuffer>();
        body->setData(content.data);
        body->open(QIODevice::ReadOnly);
    }
    QNetworkAccessManager manager;
    manager.setProxyFactory(new SystemProxies);
    // The server's challenge is answered once, and only where the credentials travel safely.
    QObject::connect(&manager, &QNetworkAccessManager::authenticationRequired, &manager,
                     [&](QNetworkReply*, QAuthenticator* authenticator) {
                         if (!userMode || !trusted || answered)
                             return;
                         answered = true;
                         authenticator->setUser(m_userName);
                         authenticator->setPassword(m_password);
                     });
    QNetworkReply* raw = manager.sendCustomRequest(request, verb, body.get());
    if (!raw)
        throw CInternetException(QNetworkReply::UnknownNetworkError, QStringLiteral("The request could not be sent."));
    QObject::connect(raw, &QNetworkReply::errorOccurred, raw, [&, raw](QNetworkReply::NetworkError code) {
        errorCode = code;
        errorText = raw->errorString();
    });
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [&, raw, cap](qint64 received, qint64) {
        if (received > cap && !tooLarge) {
            tooLarge = true;
            raw->abort();
        }
    });
    std::shared_ptr<QNetworkReply> held(raw, [](QNetworkReply* r) { r->deleteLater(); });
    auto response = std::make_shared<HttpResponse>(held, std::make_shared<QNetworkRequest>(request), body);
    const bool inTime = waitForResponse(response, kWaitSeconds);
    if (!response->tlsErrors().isEmpty()) {
        QStringList texts;
        for (const QSslError& e : response->tlsErrors())
            texts << e.errorString();
        throw CInternetException(QNetworkReply::SslHandshakeFailedError,
                                 QStringLiteral("The secure connection failed: %1").arg(texts.join(QStringLiteral("; "))));
    }
    if (tooLarge)
        throw CInternetException(QNetworkReply::UnknownContentError,
                                 QStringLiteral("The reply is larger than %1 bytes.").arg(cap));
    if (!inTime || !response->isFinished())
        throw CInternetException(QNetworkReply::TimeoutError, QStringLiteral("The operation timed out"));
    if (response->status() == 0)
        throw CInternetException(errorCode, errorText.isEmpty() ? QStringLiteral("The server did not answer.") : errorText);

    PortalResponse result;
    result.status = std::uint32_t(response->status());
    result.statusText = response->reasonPhrase().toLatin1();
    for (const auto& header : response->headers())
        if (header.first.compare("Content-Type", Qt::CaseInsensitive) == 0)
            result.contentType = header.second;
    result.body = response->body();
    return result;
}

QString PortalResponseText(const PortalResponse& response)
{
    QString text = QStringLiteral("HTTP %1 - %2").arg(response.status).arg(QString::fromUtf8(response.statusText));
    if (response.contentType.toLower() == "text/plain" && !response.body.isEmpty())
        text += QStringLiteral("\n\n") + QString::fromUtf8(response.body);
    return text;
}

QString PercentEncode(const QByteArray& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    QString out;
    for (const char c : bytes) {
        if (c == '\0')
            break;
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_'
            || b == '~') {
            out += QLatin1Char(char(b));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(kHex[b >> 4]);
            out += QLatin1Char(kHex[b & 15]);
        }
    }
    return out;
}

QString PortalPathSegment(const QString& text)
{
    // The encoded form is what the server sees: a NUL would cut it short.
    const QString encoded = PercentEncode(text.toUtf8());
    if (text.contains(QChar(0)) || encoded.isEmpty() || encoded == QLatin1String(".") || encoded == QLatin1String(".."))
        throw CMyException(E_INVALIDARG, QStringLiteral("The path segment \"%1\" cannot be sent to the server.")
                                             .arg(QString(text).replace(QChar(0), QStringLiteral("\\0"))));
    return encoded;
}
