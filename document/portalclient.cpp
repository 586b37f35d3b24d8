// CPortalClient: a fresh connection and thread per call (nothing cached or kept
// between calls), credentials only where they cannot be read on the way, the reply read to its end.
#include "document/portalclient.h"

#include "core/myexception.h"
#include "core/progress.h"
#include "core/replycompleteness.h"
#include "document/portalexchange.h"
#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// How often the waiting thread looks at its progress and the transfer at its cancel flag.
constexpr int kPollMs = 20;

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

// Errors of the connection itself rather than answers the server gave with a status.
bool IsTransportError(int code)
{
    return (code > QNetworkReply::NoError && code < QNetworkReply::ContentAccessDenied)
           || code == QNetworkReply::ProtocolUnknownError || code == QNetworkReply::ProtocolFailure;
}

// How long the waiting thread goes on waiting for a transfer it has told to stop before it leaves
// it to end by itself.
constexpr int kStopGraceMs = 2000;

// One request on a thread of its own, with its own network manager and event loop. It stops at
// its time-out, on cancel and past the size cap, whatever the reply's framing claims and whether
// or not the network layer then reports the reply finished: the stop itself ends the loop.
class PortalTransfer : public QThread {
public:
    QNetworkRequest request;
    QByteArray verb;
    QByteArray body;
    bool answerChallenge = false;
    QString userName;
    QString password;
    qint64 cap = 0;
    int timeoutMs = CPortalClient::kTimeoutMs;

    std::atomic<bool> cancel{false};
    std::atomic<qint64> received{0};
    std::atomic<qint64> total{-1};

    // Read once the thread has finished.
    int status = 0;
    QByteArray reason;
    QByteArray contentType;
    bool lengthTold = false;
    QByteArray replyBody;
    int errorCode = QNetworkReply::NoError;
    QString errorText;
    int transportError = QNetworkReply::NoError;
    QString transportErrorText;
    QStringList tlsErrors;
    bool tooLarge = false;
    bool timedOut = false;
    bool cancelled = false;
    bool cutShort = false; // the body broke off inside its framing

protected:
    void run() override
    {
        QElapsedTimer clock;
        clock.start();
        PortalExchange exchange;
        exchange.url = request.url();
        exchange.verb = verb;
        for (const QByteArray& name : request.rawHeaderList())
            exchange.headers << qMakePair(name, request.rawHeader(name));
        exchange.body = body;
        exchange.tls = request.sslConfiguration();
        exchange.proxy = SystemProxies().queryProxy(QNetworkProxyQuery(exchange.url)).value(0, QNetworkProxy(QNetworkProxy::NoProxy));
        exchange.cap = cap;
        // The whole request, not only a pause in it: a reply that keeps trickling never ends.
        exchange.stopRequested = [&] {
            if (cancel) {
                cancelled = true;
                return true;
            }
            if (clock.elapsed() > timeoutMs) {
                timedOut = true;
                return true;
            }
            return false;
        };
        exchange.progress = [&](qint64 bytes, qint64 expected) {
            if (bytes > received)
                received = bytes;
            total = expected;
        };
        exchange.Run();
        // The server's challenge is answered once, and only where the credentials travel safely.
        if (exchange.status == 401 && answerChallenge && !userName.isEmpty() && !exchange.stopped && exchange.errorCode == 0
            && exchange.ReplyHeader("WWW-Authenticate").trimmed().toLower().startsWith("basic")) {
            QList<PortalExchange::Header> headers;
            for (const PortalExchange::Header& h : exchange.headers)
                if (h.first.compare("Authorization", Qt::CaseInsensitive) != 0)
                    headers << h;
            headers << qMakePair(QByteArray("Authorization"),
                                 "Basic " + (userName + QLatin1Char(':') + password).toUtf8().toBase64());
            exchange.headers = headers;
            exchange.status = 0;
            exchange.replyHeaders.clear();
            exchange.replyBody.clear();
            exchange.Run();
        }
        tlsErrors = exchange.tlsErrors;
        tooLarge = exchange.tooLarge;
        status = exchange.status;
        reason = exchange.reason;
        contentType = exchange.ReplyHeader("Content-Type");
        lengthTold = exchange.lengthTold;
        replyBody = exchange.replyBody;
        cutShort = exchange.cutShort;
        if (exchange.errorCode != 0 && !exchange.stopped && !exchange.tooLarge) {
            errorCode = exchange.errorCode;
            errorText = exchange.errorText;
            if (!cutShort && IsTransportError(errorCode)) {
                transportError = errorCode;
                transportErrorText = errorText;
            }
        }
    }
};

} // namespace

CInternetException::CInternetException(int code, const QString& text)
    : std::runtime_error(text.toStdString()), m_code(code), m_text(text)
{
}

CPortalCancelled::CPortalCancelled()
    : CInternetException(QNetworkReply::OperationCanceledError, QStringLiteral("The transfer was cancelled."))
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

    // Held on the heap: should the thread not end when told to stop, the wait leaves it to end
    // and delete itself.
    auto owned = std::make_unique<PortalTransfer>();
    PortalTransfer& transfer = *owned;
    transfer.request = request;
    transfer.verb = verb;
    transfer.body = content.data;
    transfer.answerChallenge = userMode && trusted;
    transfer.userName = m_userName;
    transfer.password = m_password;
    transfer.cap = m_maxBodyBytes;
    transfer.timeoutMs = m_noProgressMs;
    transfer.start();
    // The caller's thread only waits: it keeps painting, and its progress can stop the request.
    // With a progress, user input goes through too, so that its Cancel can be pressed; the
    // callers disable the main window meanwhile.
    const QEventLoop::ProcessEventsFlags events = m_progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    QElapsedTimer waited;
    waited.start();
    qint64 shown = -1;
    bool userCancelled = false;
    qint64 stoppedAt = -1;
    while (!transfer.wait(kPollMs)) {
        QCoreApplication::processEvents(events);
        if (m_progress) {
            const qint64 total = transfer.total.load();
            const qint64 received = transfer.received.load();
            if (total > 0 && received != shown) {
                shown = received;
                m_progress->SetPercent(int(std::min<qint64>(100, received * 100 / total)));
            }
            if (!userCancelled && m_progress->IsCancelled()) {
                userCancelled = true;
                transfer.cancel = true;
            }
        }
        if (stoppedAt < 0 && (userCancelled || waited.elapsed() > m_noProgressMs))
            stoppedAt = waited.elapsed();
        // A transfer that does not end when it should is left to end by itself: the user gets
        // the program back either way.
        if (stoppedAt >= 0 && waited.elapsed() - stoppedAt > kStopGraceMs) {
            transfer.cancel = true;
            PortalTransfer* left = owned.release();
            QObject::connect(left, &QThread::finished, left, &QObject::deleteLater);
            if (left->isFinished())
                left->deleteLater();
            if (userCancelled)
                throw CPortalCancelled();
            throw CInternetException(QNetworkReply::TimeoutError, QStringLiteral("The operation timed out"));
        }
    }

    if (!transfer.tlsErrors.isEmpty())
        throw CInternetException(QNetworkReply::SslHandshakeFailedError,
                                 QStringLiteral("The secure connection failed: %1").arg(transfer.tlsErrors.join(QStringLiteral("; "))));
    if (transfer.tooLarge)
        throw CInternetException(QNetworkReply::UnknownContentError,
                                 QStringLiteral("The reply is larger than %1 bytes.").arg(m_maxBodyBytes));
    if (transfer.cancelled)
        throw CPortalCancelled();
    if (transfer.timedOut)
        throw CInternetException(QNetworkReply::TimeoutError, QStringLiteral("The operation timed out"));
    // A transport failure after the status line leaves the body cut short: never a reply.
    if (transfer.transportError != QNetworkReply::NoError)
        throw CInternetException(transfer.transportError, transfer.transportErrorText.isEmpty()
                                                              ? QStringLiteral("The connection to the server failed.")
                                                              : transfer.transportErrorText);
    if (transfer.status == 0)
        throw CInternetException(transfer.errorCode,
                                 transfer.errorText.isEmpty() ? QStringLiteral("The server did not answer.") : transfer.errorText);

    // A body that broke off inside its framing is named by its format's end where it has one.
    if (transfer.cutShort) {
        QString cut = ReplyCutShortReason(transfer.contentType, transfer.replyBody);
        if (cut.isEmpty())
            cut = transfer.errorText;
        throw CInternetException(QNetworkReply::ProtocolFailure, QStringLiteral("The reply was cut short: %1.").arg(cut));
    }
    // A body sent until the close is blind to a cut but at its own format's end.
    if (!transfer.lengthTold && transfer.status >= 200 && transfer.status <= 299 && transfer.status != 204) {
        const QString cut = ReplyCutShortReason(transfer.contentType, transfer.replyBody);
        if (!cut.isEmpty())
            throw CInternetException(QNetworkReply::ProtocolFailure, QStringLiteral("The reply was cut short: %1.").arg(cut));
    }

    PortalResponse result;
    result.status = std::uint32_t(transfer.status);
    result.statusText = transfer.reason;
    result.contentType = transfer.contentType;
    result.body = transfer.replyBody;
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

void AcknowledgeWithProgress(CPortalClient& client, const QString& waitText,
                             const std::function<PortalResponse()>& acknowledge)
{
    try {
        CBusyApp busy(waitText);
        CMainWndDisabler disabler;
        PortalProgressScope cancellable(client, busy);
        const PortalResponse ack = acknowledge();
        if (!ack.IsSuccess())
            AfxMessageBox(QStringLiteral("Set processed failed.\n\n") + PortalResponseText(ack), MB_ICONWARNING);
    } catch (const CInternetException& e) {
        AfxMessageBox(QStringLiteral("Set processed failed.\n\n") + e.GetErrorText(), MB_ICONWARNING);
    }
}
