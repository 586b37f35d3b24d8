// One HTTP/1.1 request to the online ordering service and its reply, over a socket of its own, with
// the reply's framing read here: Qt's network layer takes a broken chunk-size line for the last
// chunk and hands the short body over as a success, which no check of a text body can see.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class PortalExchange {
public:
    using Header = QPair<QByteArray, QByteArray>;

    // The request.
    QUrl url;
    QByteArray verb;
    QList<Header> headers;
    QByteArray body;
    QSslConfiguration tls;  // used for https
    QNetworkProxy proxy{QNetworkProxy::NoProxy};
    qint64 cap = 0;  // the largest body taken
    // Polled while the exchange runs: true stops it at once (cancel, time-out).
    std::function<bool()> stopRequested;
    // Bytes of the body so far and its told length (-1 when none was told).
    std::function<void(qint64, qint64)> progress;

    // The reply, once Run has returned.
    int status = 0;
    QByteArray reason;
    QList<Header> replyHeaders;
    QByteArray replyBody;
    bool lengthTold = false;  // a Content-Length came with it
    bool stopped = false;     // stopRequested ended it
    bool tooLarge = false;
    bool cutShort = false;    // the body broke off inside its framing
    // Set when the exchange failed: a QNetworkReply::NetworkError code and its text.
    int errorCode = 0;
    QString errorText;
    QStringList tlsErrors;

    // Spins an event loop of its own on the calling thread (a worker's) until the reply is whole,
    // has failed or is stopped.
    void Run();

    QByteArray ReplyHeader(const QByteArray& name) const;
};

// Parses the bytes of one reply as they come; used by PortalExchange and tested on its own.
class PortalReplyReader {
public:
    enum State { Reading, Complete, Failed };

    explicit PortalReplyReader(bool headRequest = false) : m_head(headRequest) {}
    // Feeds bytes; answers the state after them.
    State Add(const QByteArray& bytes);
    // The connection closed (cleanly): a reply that runs until the close ends here.
    State Close();
    State state() const { return m_state; }
    // Why it failed.
    QString failure() const { return m_failure; }
    // True when the body broke off inside its framing (as opposed to a malformed start).
    bool cutShort() const { return m_cutShort; }

    int status() const { return m_status; }
    const QByteArray& reason() const { return m_reason; }
    const QList<PortalExchange::Header>& headers() const { return m_headers; }
    const QByteArray& body() const { return m_body; }
    bool lengthTold() const { return m_length >= 0; }
    qint64 toldLength() const { return m_length; }
    bool headersDone() const { return m_phase > Headers; }

    static constexpr int kMaxHeaderBytes = 64 * 1024;
    static constexpr int kMaxChunkLineBytes = 1024;

private:
    enum Phase { StatusLine, Headers, Sized, ChunkSize, ChunkData, ChunkEnd, Trailers, UntilClose, Done };

    State Fail(const QString& why, bool cut);
    bool TakeLine(QByteArray* line);
    // The bytes of the line at the buffer's start so far (to its newline, or all when none came).
    int LineBytes() const;
    State StartBody();

    bool m_head;
    State m_state = Reading;
    Phase m_phase = StatusLine;
    QByteArray m_buffer;
    int m_headerBytes = 0;
    int m_status = 0;
    QByteArray m_reason;
    QList<PortalExchange::Header> m_headers;
    QByteArray m_body;
    qint64 m_length = -1;
    qint64 m_chunkLeft = 0;
    QString m_failure;
    bool m_cutShort = false;
};
