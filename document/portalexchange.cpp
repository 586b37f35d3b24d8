#include "document/portalexchange.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kExchangePollMs = 20;

int NetworkErrorOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// The request target as Qt's own HTTP layer forms it: the path with redundant separators
// removed, "/" for none, and the whole address when it goes to a web proxy.
QByteArray RequestTarget(const QUrl& url, bool toProxy)
{
    QUrl::FormattingOptions format(QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded);
    if (!toProxy)
        format |= QUrl::RemoveScheme | QUrl::RemoveAuthority;
    QUrl copy = url;
    if (copy.path().isEmpty())
        copy.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;
    return copy.toEncoded(format);
}

QByteArray HostHeader(const QUrl& url)
{
    QByteArray authority = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                                         | QUrl::RemoveFragment | QUrl::FullyEncoded);
    while (authority.startsWith('/'))
        authority.remove(0, 1);
    return authority;
}

// Qt reads a reset connection as a close and lets its descriptor go at once; a second descriptor
// of the connection, taken when it is made, keeps it open so the kernel can still tell them
// apart: a peer's close leaves it waiting to close, a reset closes it.
class ConnectionWatch {
public:
    ~ConnectionWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    void Take(const QAbstractSocket& socket)
    {
        if (m_fd < 0 && socket.socketDescriptor() >= 0)
            m_fd = ::fcntl(int(socket.socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    }
    bool Reset() const
    {
        tcp_info info{};
        socklen_t size = sizeof info;
        return m_fd >= 0 && ::getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 && info.tcpi_state == TCP_CLOSE;
    }

private:
    int m_fd = -1;
};

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

QByteArray PortalExchange::ReplyHeader(const QByteArray& name) const
{
    for (const Header& h : replyHeaders)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

void PortalExchange::Run()
{
    const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const QString host = url.host();
    const quint16 port = quint16(url.port(https ? 443 : 80));
    // A plain request through a web proxy is sent to the proxy with the whole address; anything
    // else through a proxy is tunnelled.
    const bool toWebProxy = !https && (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy);

    std::unique_ptr<QTcpSocket> socket;
    QSslSocket* secure = nullptr;
    if (https) {
        auto s = std::make_unique<QSslSocket>();
        secure = s.get();
        s->setSslConfiguration(tls);
        s->setPeerVerifyName(host);
        socket = std::move(s);
    } else {
        socket = std::make_unique<QTcpSocket>();
    }
    socket->setProxy(toWebProxy ? QNetworkProxy(QNetworkProxy::NoProxy) : proxy);

    QByteArray head = verb + ' ' + RequestTarget(url, toWebProxy) + " HTTP/1.1\r\n";
    head += "Host: " + HostHeader(url) + "\r\n";
    for (const Header& h : headers)
        head += h.first + ": " + h.second + "\r\n";
    if (!body.isEmpty() || verb == "POST" || verb == "PUT")
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // One request a connection, and the body as it stands, so that its end is ours to see.
    head += "Accept-Encoding: identity\r\nConnection: close\r\n";
    if (toWebProxy && !proxy.user().isEmpty())
        head += "Proxy-Authorization: Basic " + (proxy.user() + QLatin1Char(':') + proxy.password()).toUtf8().toBase64() + "\r\n";
    head += "\r\n";
    const QByteArray request = head + body;

    PortalReplyReader reader(verb == "HEAD");
    QEventLoop loop;
    bool done = false;
    const auto finish = [&] {
        done = true;
        loop.quit();
    };
    const auto failWith = [&](int code, const QString& text) {
        if (errorCode == 0) {
            errorCode = code;
            errorText = text;
        }
        finish();
    };
    const auto take = [&] {
        if (done)
            return;
        const QByteArray bytes = socket->readAll();
        if (bytes.isEmpty())
            return;
        const PortalReplyReader::State state = reader.Add(bytes);
        if (reader.headersDone() && progress)
            progress(reader.body().size(), reader.toldLength());
        if (cap > 0 && reader.body().size() > cap) {
            tooLarge = true;
            socket->abort();
            finish();
            return;
        }
        if (state != PortalReplyReader::Reading)
            finish();
    };
    QObject::connect(socket.get(), &QIODevice::readyRead, socket.get(), take);
    ConnectionWatch watch;
    QObject::connect(socket.get(), &QAbstractSocket::connected, socket.get(), [&] { watch.Take(*socket); });
    QObject::connect(socket.get(), &QAbstractSocket::disconnected, socket.get(), [&] {
        take();
        if (done)
            return;
        // Only a clean close ends a body sent until the close; a reset cuts it.
        if (watch.Reset())
            failWith(QNetworkReply::RemoteHostClosedError, QStringLiteral("The connection was reset before the whole reply arrived."));
        else
            reader.Close();
        finish();
    });
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, socket.get(), [&](QAbstractSocket::SocketError error) {
        if (done)
            return;
        if (error == QAbstractSocket::RemoteHostClosedError)
            return; // the close itself is read as the reply's end, or its cut
        failWith(NetworkErrorOf(error), socket->errorString());
    });
    if (secure) {
        QObject::connect(secure, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), secure,
                         [&](const QList<QSslError>& errors) {
                             for (const QSslError& e : errors)
                                 tlsErrors << e.errorString();
                         });
        QObject::connect(secure, &QSslSocket::encrypted, secure, [&] { secure->write(request); });
    } else {
        QObject::connect(socket.get(), &QAbstractSocket::connected, socket.get(), [&] { socket->write(request); });
    }
    QTimer poll;
    poll.setInterval(kExchangePollMs);
    QObject::connect(&poll, &QTimer::timeout, socket.get(), [&] {
        if (!done && stopRequested && stopRequested()) {
            stopped = true;
            socket->abort();
            finish();
        }
    });
    poll.start();

    if (toWebProxy)
        socket->connectToHost(proxy.hostName(), proxy.port());
    else if (secure)
        secure->connectToHostEncrypted(host, port);
    else
        socket->connectToHost(host, port);
    if (!done)
        loop.exec();
    poll.stop();
    socket->disconnect();
    socket->abort();

    status = reader.status();
    reason = reader.reason();
    replyHeaders = reader.headers();
    replyBody = reader.body();
    lengthTold = reader.lengthTold();
    if (!stopped && !tooLarge && errorCode == 0 && reader.state() == PortalReplyReader::Failed) {
        errorCode = QNetworkReply::ProtocolFailure;
        errorText = reader.failure();
        cutShort = reader.cutShort();
    }
}

PortalReplyReader::State PortalReplyReader::Fail(const QString& why, bool cut)
{
    m_state = Failed;
    m_failure = why;
    m_cutShort = cut;
    return m_state;
}

bool PortalReplyReader::TakeLine(QByteArray* line)
{
    const int end = m_buffer.indexOf('\n');
    if (end < 0)
        return false;
    *line = m_buffer.left(end);
    if (line->endsWith('\r'))
        line->chop(1);
    m_buffer.remove(0, end + 1);
    return true;
}

int PortalReplyReader::LineBytes() const
{
    const int end = m_buffer.indexOf('\n');
    return end < 0 ? m_buffer.size() : end;
}

PortalReplyReader::State PortalReplyReader::StartBody()
{
    if (m_head || m_status == 204 || m_status == 304) {
        m_phase = Done;
        return m_state = Complete;
    }
    QByteArray coding;
    QByteArray length;
    bool lengths = false;
    for (const PortalExchange::Header& h : m_headers) {
        if (h.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            coding = h.second.trimmed().toLower();
        if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            const QByteArray value = h.second.trimmed();
            if (lengths && value != length)
                return Fail(QStringLiteral("The reply gives two lengths."), false);
            lengths = true;
            length = value;
        }
    }
    if (!coding.isEmpty() && coding != "identity") {
        if (!coding.endsWith("chunked"))
            return Fail(QStringLiteral("The reply's transfer coding \"%1\" is not known.").arg(QString::fromLatin1(coding)), false);
        m_phase = ChunkSize;
        return m_state;
    }
    if (lengths) {
        bool ok = !length.isEmpty();
        for (const char c : length)
            ok = ok && c >= '0' && c <= '9';
        const qlonglong value = ok ? length.toLongLong(&ok) : -1;
        if (!ok || value < 0)
            return Fail(QStringLiteral("The reply's length \"%1\" is no number.").arg(QString::fromLatin1(length)), false);
        m_length = value;
        m_phase = value == 0 ? Done : Sized;
        if (m_phase == Done)
            m_state = Complete;
        return m_state;
    }
    m_phase = UntilClose;
    return m_state;
}

PortalReplyReader::State PortalReplyReader::Add(const QByteArray& bytes)
{
    if (m_state != Reading)
        return m_state;
    m_buffer += bytes;
    QByteArray line;
    for (;;) {
        switch (m_phase) {
        case StatusLine:
        case Headers: {
            if (!TakeLine(&line)) {
                if (m_headerBytes + m_buffer.size() > kMaxHeaderBytes)
                    return Fail(QStringLiteral("The reply's headers are longer than %1 bytes.").arg(kMaxHeaderBytes), false);
                return m_state;
            }
            m_headerBytes += line.size() + 2;
            if (m_headerBytes > kMaxHeaderBytes)
                return Fail(QStringLiteral("The reply's headers are longer than %1 bytes.").arg(kMaxHeaderBytes), false);
            if (m_phase == StatusLine) {
                // "HTTP/1.x NNN reason"
                const int space = line.indexOf(' ');
                const QByteArray code = space > 0 ? line.mid(space + 1, 3) : QByteArray();
                bool ok = line.startsWith("HTTP/") && code.size() == 3;
                const int value = ok ? code.toInt(&ok) : 0;
                if (!ok || (line.size() > space + 4 && line.at(space + 4) != ' '))
                    return Fail(QStringLiteral("The reply does not begin with an HTTP status line."), false);
                m_status = value;
                m_reason = line.mid(space + 5);
                m_phase = Headers;
                break;
            }
            if (line.isEmpty()) {
                // An interim answer (100 Continue) is followed by the real one.
                if (m_status >= 100 && m_status < 200) {
                    m_headers.clear();
                    m_phase = StatusLine;
                    break;
                }
                if (StartBody() != Reading)
                    return m_state;
                break;
            }
            if ((line.startsWith(' ') || line.startsWith('\t')) && !m_headers.isEmpty()) {
                m_headers.last().second += ' ' + line.trimmed();
                break;
            }
            const int colon = line.indexOf(':');
            if (colon <= 0)
                return Fail(QStringLiteral("The reply has a malformed header line."), false);
            m_headers << qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
            break;
        }
        case Sized: {
            const qint64 want = m_length - m_body.size();
            m_body += m_buffer.left(int(std::min<qint64>(want, m_buffer.size())));
            m_buffer.clear();
            if (m_body.size() == m_length) {
                m_phase = Done;
                return m_state = Complete;
            }
            return m_state;
        }
        case ChunkSize: {
            // A size line longer than 1 KiB is refused whether or not its end came with it, so the
            // verdict never depends on how the bytes were split on the way.
            if (LineBytes() > kMaxChunkLineBytes)
                return Fail(QStringLiteral("its chunked framing breaks off"), true);
            if (!TakeLine(&line))
                return m_state;
            const int extension = line.indexOf(';');
            const QByteArray digits = (extension >= 0 ? line.left(extension) : line).trimmed();
            bool ok = !digits.isEmpty() && digits.size() <= 15;
            for (const char c : digits)
                ok = ok && IsHex(c);
            const qlonglong size = ok ? digits.toLongLong(&ok, 16) : -1;
            if (!ok)
                return Fail(QStringLiteral("its chunked framing breaks off (a chunk size reads \"%1\")")
                                .arg(QString::fromLatin1(line.left(40))),
                            true);
            if (size == 0) {
                m_phase = Trailers;
            } else {
                m_chunkLeft = size;
                m_phase = ChunkData;
            }
            break;
        }
        case ChunkData: {
            const int n = int(std::min<qint64>(m_chunkLeft, m_buffer.size()));
            m_body += m_buffer.left(n);
            m_buffer.remove(0, n);
            m_chunkLeft -= n;
            if (m_chunkLeft > 0)
                return m_state;
            m_phase = ChunkEnd;
            break;
        }
        case ChunkEnd:
            if (m_buffer.startsWith("\r\n")) {
                m_buffer.remove(0, 2);
            } else if (m_buffer.startsWith('\n')) {
                m_buffer.remove(0, 1);
            } else if (m_buffer.isEmpty() || m_buffer == "\r") {
                return m_state;
            } else {
                return Fail(QStringLiteral("its chunked framing breaks off (a chunk runs past its size)"), true);
            }
            m_phase = ChunkSize;
            break;
        case Trailers:
            if (LineBytes() > kMaxHeaderBytes)
                return Fail(QStringLiteral("its chunked framing breaks off"), true);
            if (!TakeLine(&line))
                return m_state;
            if (line.isEmpty()) {
                m_phase = Done;
                return m_state = Complete;
            }
            break;
        case UntilClose:
            m_body += m_buffer;
            m_buffer.clear();
            return m_state;
        case Done:
            return m_state = Complete;
        }
    }
}

PortalReplyReader::State PortalReplyReader::Close()
{
    if (m_state != Reading)
        return m_state;
    switch (m_phase) {
    case UntilClose:
    case Done:
        m_phase = Done;
        return m_state = Complete;
    case StatusLine:
    case Headers:
        return Fail(QStringLiteral("The connection closed before the whole reply arrived."), false);
    case Sized:
        return Fail(QStringLiteral("it ends after %1 of its %2 bytes").arg(m_body.size()).arg(m_length), true);
    default:
        return Fail(QStringLiteral("its chunked body ends before its last chunk"), true);
    }
}
