// The loopback fake of the ordering service: one request per connection, answered and closed.
#include "tests/document/portalfake.h"

#include "tests/support/testenv.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <sys/socket.h>

namespace portalfake {

// Names compare without regard to case and the first match in sent order wins. A missing header
// and one with an empty value both give an empty array; HasHeader tells the two apart.
QByteArray Received::Header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

bool Received::HasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Sets just the type and the body, so the reply keeps status 200 "OK" and goes out with a
// Content-Length.
Answer Xml(const QByteArray& body)
{
    Answer a;
    a.contentType = "text/xml; charset=utf-8";
    a.body = body;
    return a;
}

// The outputs are assigned after both files have opened, so a missing tool, a failed run or an
// unreadable file leaves them as they were.
bool MakeCertificate(QSslCertificate* certificate, QSslKey* key)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (tool.isEmpty())
        return false;
    const QString folder = testenv::NewFolder(QStringLiteral("portal-tls"));
    QProcess openssl;
    // -nodes leaves the key file unencrypted, so QSslKey reads it without a passphrase. The
    // address is also given as a subjectAltName because TLS clients match an IP address against
    // that entry.
    openssl.start(tool, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                         "subjectAltName=IP:127.0.0.1", "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem"});
    if (!openssl.waitForFinished(120000) || openssl.exitCode() != 0)
        return false;
    QFile c(folder + "/cert.pem"), k(folder + "/key.pem");
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly))
        return false;
    *certificate = QSslCertificate(c.readAll(), QSsl::Pem);
    *key = QSslKey(k.readAll(), QSsl::Rsa, QSsl::Pem);
    return !certificate->isNull() && !key->isNull();
}

Server::Server(const QHostAddress& address, bool tls) : m_tls(tls)
{
    // Port 0 lets the system pick a free port; Base() reports the one it picked.
    m_ok = listen(address, 0);
    // A failed certificate makes Ok() false even though the port is already listening.
    if (m_ok && tls)
        m_ok = MakeCertificate(&m_certificate, &m_key);
}

QString Server::Base() const
{
    return QStringLiteral("%1://%2:%3").arg(m_tls ? "https" : "http", serverAddress().toString()).arg(serverPort());
}

void Server::incomingConnection(qintptr descriptor)
{
    QTcpSocket* socket = nullptr;
    if (m_tls) {
        auto* secure = new QSslSocket(this);
        secure->setSocketDescriptor(descriptor);
        // The certificate and key must be in place before startServerEncryption() begins the
        // handshake.
        secure->setLocalCertificate(m_certificate);
        secure->setPrivateKey(m_key);
        secure->startServerEncryption();
        socket = secure;
    } else {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
    }
    // One buffer per connection, kept alive by the readyRead lambda, since a request may arrive in
    // several reads.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        Serve(socket, *buffer);
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

// Runs again on each read with all bytes gathered so far, and returns without effect until the
// headers and the whole body are there.
void Server::Serve(QTcpSocket* socket, QByteArray& buffer)
{
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    Received r;
    r.raw = buffer.left(end + 4);
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    // Splitting at '\n' leaves a '\r' on the line, which trimmed() drops. value() gives an empty
    // array where a part is missing.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.target = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            r.headers.append(qMakePair(lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()));
    }
    const int length = r.Header("Content-Length").toInt();
    // With the blank line at 50 and a length of 10, 64 bytes are needed. A missing Content-Length
    // counts as 0.
    if (buffer.size() < end + 4 + length)
        return;
    r.body = buffer.mid(end + 4, length);
    buffer.clear();
    // Recorded before the handler runs, so a handler that looks at received already finds this
    // request there.
    received << r;
    const Answer a = handler ? handler(r) : Answer();
    if (a.stall)
        return;
    if (!a.raw.isEmpty()) {
        socket->write(a.raw);
        socket->flush();
        if (a.closeAfterRaw)
            socket->disconnectFromHost();
        if (a.resetAfterRaw) {
            QTimer::singleShot(100, socket, [socket] {
                // Linger on with a zero timeout makes the close send a reset instead of an orderly
                // end.
                const linger reset{1, 0};
                ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                socket->abort();
            });
        }
        if (a.dripCount > 0) {
            auto* timer = new QTimer(socket);
            auto left = std::make_shared<int>(a.dripCount);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, left, drip = a.drip] {
                // With dripCount 3, ticks one to three leave 2, 1 and 0 and send; the fourth
                // reaches -1 and closes.
                if (--*left < 0 || socket->state() != QAbstractSocket::ConnectedState) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(drip);
                socket->flush();
            });
            timer->start(20);
        }
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + a.reason + "\r\n";
    if (!a.contentType.isEmpty())
        head += "Content-Type: " + a.contentType + "\r\n";
    for (const auto& h : a.headers)
        head += h.first + ": " + h.second + "\r\n";
    if (!a.closeDelimited)
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!a.closeDelimited) {
        socket->write(head + a.body);
        socket->disconnectFromHost();
        return;
    }
    // The rest of the body follows later, so the client cannot have it all at once.
    const int half = a.body.size() / 2;
    socket->write(head + a.body.left(half));
    socket->flush();
    const QByteArray rest = a.body.mid(half);
    // The socket is the timer's context, so nothing runs if it is deleted within the 100 ms.
    QTimer::singleShot(100, socket, [socket, rest] {
        socket->write(rest);
        socket->disconnectFromHost();
    });
}

} // namespace portalfake
