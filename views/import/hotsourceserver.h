// HotSourceServer: the device side of the hot-source import. A bitmap device (a peer process of
// the same user) connects to a local socket of the program's own (one per user, mode 0600) and
// writes the image number (32-bit little-endian) and then one packed DIB: a BITMAPINFOHEADER,
// its colour table and the pixel rows. The server answers one byte, 1 when the bitmap was taken
// and 0 when it was refused. A bitmap larger than the limit or anything that is not a DIB is
// refused and logged before more of it is read. What the server holds is bounded (Limits): a
// device past the most served at once, one that sends nothing for the idle time, one whose whole
// transfer takes longer than its deadline (a slow device holds a place as long as a silent one)
// and a bitmap that would take the bitmaps being copied past their bytes are answered 0, logged
// and let go; the other devices' transfers go on.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <map>

class QLocalServer;
class QLocalSocket;
class QTimer;

class HotSourceServer : public QObject {
    Q_OBJECT
public:
    // The largest DIB taken, in bytes.
    static constexpr qint64 kMaxDibBytes = 256LL * 1024 * 1024;

    struct Limits {
        // Devices connected at once.
        int peers = 8;
        // A device that sends nothing for this long is dropped.
        int idleMs = 5000;
        // A device whose bitmap is not in whole this long after it connected is dropped.
        int transferMs = 60000;
        // Bytes of the bitmaps taken and still being copied, all devices together.
        qint64 bytesInFlight = 2 * kMaxDibBytes;
    };

    // The socket's path for the current user, in their runtime folder; empty when that folder is
    // missing or not the user's alone.
    static QString DefaultName();
    // Whether a server answers on the name.
    static bool IsServed(const QString& name);
    // The byte size of the packed DIB whose header starts the data (at least 40 bytes), or -1
    // when the header describes no DIB this program reads.
    static qint64 PackedDibSize(const QByteArray& header);

    // accept is asked once the image number and the header are in, with the DIB's size; false
    // refuses the bitmap.
    explicit HotSourceServer(std::function<bool(int number, qint64 bytes)> accept, QObject* parent = nullptr);
    ~HotSourceServer() override;

    // Starts listening; false, with a log line and ErrorString, when the socket cannot be made.
    // A live socket at the name is another instance's and is left to it; anything at the name
    // that is no socket is kept as it is; a socket nobody serves is replaced.
    bool Listen(const QString& name = DefaultName());
    // Why the last Listen failed, for the user; empty after a success.
    QString ErrorString() const;
    QString Name() const;

    // For the connections made from now on; the idle time and the deadline also for those already
    // connected (the deadline counted from each one's connection).
    void SetLimits(const Limits& limits);
    const Limits& GetLimits() const { return m_limits; }
    // Devices connected now.
    int Peers() const;
    // The bitmaps taken and still being copied, and their bytes.
    int BitmapsInFlight() const;
    qint64 BytesInFlight() const;

signals:
    // A whole DIB was copied; the device has been answered already.
    void BitmapArrived(int number, const QByteArray& dib);

private:
    struct Transfer {
        QByteArray data;
        qint64 size = -1; // the DIB's size once its header is in
        int number = -1;
        bool taken = false; // accepted: its bytes are being copied
        QTimer* idle = nullptr;
        QTimer* deadline = nullptr;
        QElapsedTimer since; // from the connection
    };
    void OnConnection();
    void OnReadable(QLocalSocket* socket);
    void OnIdle(QLocalSocket* socket);
    void OnDeadline(QLocalSocket* socket);
    void Finish(QLocalSocket* socket, bool taken);

    std::function<bool(int, qint64)> m_accept;
    QLocalServer* m_server;
    std::map<QLocalSocket*, Transfer> m_transfers;
    Limits m_limits;
    QString m_error;
};
