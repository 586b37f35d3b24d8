// A fake of the online ordering service on a loopback address: HTTP, or HTTPS with a self-signed
// certificate made at test time; it records every request's bytes and answers from a handler.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace portalfake {

struct Received {
    QByteArray raw;  // the request line and headers as sent
    QByteArray method;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;  // in the order sent
    QByteArray body;

    QByteArray Header(const QByteArray& name) const;
    bool HasHeader(const QByteArray& name) const;
};

struct Answer {
    int status = 200;
    QByteArray reason = "OK";
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // No Content-Length: the body is sent in two parts and the connection closed after them.
    bool closeDelimited = false;
    // Sent as they stand in place of a made reply; the connection is left open unless closeAfterRaw.
    QByteArray raw;
    bool closeAfterRaw = false;
    // After raw, a pause, then the connection reset (not closed): a reply cut by a failure.
    bool resetAfterRaw = false;
    // Nothing at all is sent; the connection stays open.
    bool stall = false;
    // After raw, drip is sent every 20 ms, dripCount times, before the connection closes: a reply
    // that keeps moving for a while (bounded, so a test that waits for its end still ends).
    QByteArray drip;
    int dripCount = 0;
};

Answer Xml(const QByteArray& body);

class Server : public QTcpServer {
public:
    // Listens on address (127.0.0.1 unless given); with tls, as HTTPS with the certificate.
    explicit Server(const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.1")), bool tls = false);
    // "http://127.0.0.1:port" or "https://...".
    QString Base() const;
    bool Ok() const { return m_ok; }
    const QSslCertificate& Certificate() const { return m_certificate; }

    std::function<Answer(const Received&)> handler;
    QList<Received> received;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void Serve(QTcpSocket* socket, QByteArray& buffer);

    bool m_tls;
    bool m_ok = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

// A certificate and key for 127.0.0.1 made by the openssl tool; false when that failed.
bool MakeCertificate(QSslCertificate* certificate, QSslKey* key);

} // namespace portalfake
