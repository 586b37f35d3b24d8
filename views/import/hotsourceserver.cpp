// The bitmap devices' local socket of the hot-source import.
#include "views/import/hotsourceserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The image number precedes the DIB, so 4 + 40 = 44 bytes must be in before a transfer can be
// judged.
constexpr int kNumberBytes = 4;
constexpr int kInfoHeaderBytes = 40;

} // namespace

QString HotSourceServer::DefaultName()
{
    // The user's runtime folder (mode 0700, the user's own): no other user can take the name.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return QString();
    const QFileInfo info(folder);
    // The folder must be a directory owned by this user with no group or other permission bits.
    // Mode 0700 passes; 0750 fails on its group read and execute bits.
    if (!info.isDir() || info.ownerId() != uint(getuid()) ||
        (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                               QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)))
        return QString();
    return folder + QStringLiteral("/orvanta-hot-source");
}

// Tests by really connecting, so it can block the caller for up to a second, and a running server
// sees the probe as a briefly connected device.
bool HotSourceServer::IsServed(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool live = probe.waitForConnected(1000);
    probe.abort();
    return live;
}

// Works from the header alone, so the pixels need not be there yet. A 10 x 10 DIB of 24 bits has
// rows of (240 + 31) / 32 * 4 = 32 bytes and a size of 40 + 320 = 360. At 8 bits with a colour
// count of 0 it has 12-byte rows and 256 colours: 40 + 1024 + 120 = 1184.
qint64 HotSourceServer::PackedDibSize(const QByteArray& header)
{
    if (header.size() < kInfoHeaderBytes)
        return -1;
    const auto* p = reinterpret_cast<const uchar*>(header.constData());
    const quint32 biSize = qFromLittleEndian<quint32>(p);
    const qint32 width = qFromLittleEndian<qint32>(p + 4);
    const qint32 height = qFromLittleEndian<qint32>(p + 8);
    const quint16 planes = qFromLittleEndian<quint16>(p + 12);
    const quint16 bits = qFromLittleEndian<quint16>(p + 14);
    const quint32 compression = qFromLittleEndian<quint32>(p + 16);
    const quint32 clrUsed = qFromLittleEndian<quint32>(p + 32);
    // BITMAPINFOHEADER and its later forms (V4 108 bytes, V5 124 bytes), uncompressed pixels.
    if (biSize < 40 || biSize > 124 || planes != 1 || width <= 0 || height == 0)
        return -1;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return -1;
    // A count of 0 means the full palette up to 8 bits (8 bits give 256 entries) and no table for
    // deeper pixels.
    qint64 colours = clrUsed;
    if (colours == 0 && bits <= 8)
        colours = qint64(1) << bits;
    if (colours > 256 && bits <= 8)
        return -1;
    qint64 masks = 0;
    if (compression == 3 /* BI_BITFIELDS */) {
        if (bits != 16 && bits != 32)
            return -1;
        // The three masks follow a plain BITMAPINFOHEADER; the later forms hold them.
        masks = biSize == 40 ? 12 : 0;
    } else if (compression != 0 /* BI_RGB */) {
        return -1;
    }
    // Top-down DIBs (negative height) hold as many rows.
    const qint64 rows = height < 0 ? -qint64(height) : qint64(height);
    const qint64 rowBytes = ((qint64(width) * bits + 31) / 32) * 4;
    // Both factors are capped before they are multiplied, which keeps the product within 64 bits.
    // The value one above the limit makes the caller refuse the bitmap as too large, not as
    // unreadable.
    if (rowBytes > kMaxDibBytes || rows > kMaxDibBytes)
        return kMaxDibBytes + 1;
    return qint64(biSize) + masks + 4 * colours + rowBytes * rows;
}

HotSourceServer::HotSourceServer(std::function<bool(int number, qint64 bytes)> accept, QObject* parent)
    : QObject(parent), m_accept(std::move(accept)), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HotSourceServer::OnConnection);
}

// The sockets are children of m_server and outlive m_transfers. They are cut off here so that none
// of their signals reaches a handler that uses the map.
HotSourceServer::~HotSourceServer()
{
    for (auto& t : m_transfers)
        t.first->disconnect(this);
}

bool HotSourceServer::Listen(const QString& name)
{
    m_error.clear();
    if (name.isEmpty()) {
        m_error = QStringLiteral("Bitmap devices cannot send pictures to this program: you have no runtime folder of "
                                 "your own (XDG_RUNTIME_DIR) to hold its socket.");
        qWarning("Hot source: the user has no runtime folder of their own; bitmap devices are not served");
        return false;
    }
    const QString shown = QDir::toNativeSeparators(name);
    // Checked before listening: with its access options the server moves a new socket onto the
    // name, which would take it from an instance that serves it, or delete what else is there.
    struct stat found = {};
    // lstat does not follow links, so a symbolic link at the name counts as something other than a
    // socket and is kept. If nothing is there, both checks and the removal are skipped.
    if (::lstat(QFile::encodeName(name).constData(), &found) == 0) {
        if (!S_ISSOCK(found.st_mode)) {
            m_error = QStringLiteral("Bitmap devices cannot send pictures to this program: %1 is not its socket but "
                                     "a file. The file has been left as it is; move it away and start the program "
                                     "again to take pictures from bitmap devices.")
                          .arg(shown);
            qWarning("Hot source: %s is no socket; it is kept and bitmap devices are not served", qPrintable(name));
            return false;
        }
        if (IsServed(name)) {
            m_error = QStringLiteral("Another copy of the program already takes the pictures of bitmap devices (its "
                                     "socket %1 is in use): this one takes none from them.")
                          .arg(shown);
            qWarning("Hot source: %s is served by another instance", qPrintable(name));
            return false;
        }
        // A socket file left by an earlier run that ended hard would block the name.
        QLocalServer::removeServer(name);
    }
    if (!m_server->listen(name)) {
        m_error = QStringLiteral("Bitmap devices cannot send pictures to this program: its socket %1 cannot be made "
                                 "(%2).")
                      .arg(shown, m_server->errorString());
        qWarning("Hot source: cannot listen on %s: %s", qPrintable(name), qPrintable(m_server->errorString()));
        return false;
    }
    return true;
}

QString HotSourceServer::ErrorString() const { return m_error; }

QString HotSourceServer::Name() const { return m_server->fullServerName(); }

// Idle timers start over with the new interval. Deadlines get only what is left: with transferMs
// 30000 and a device connected 12000 ms ago, 18000 ms remain. If the time is already up, the 1 ms
// minimum lets OnDeadline run from the event loop, not inside this loop over the map it erases
// from.
void HotSourceServer::SetLimits(const Limits& limits)
{
    m_limits = limits;
    for (auto& t : m_transfers) {
        t.second.idle->setInterval(std::max(1, m_limits.idleMs));
        t.second.deadline->start(int(std::max<qint64>(1, m_limits.transferMs - t.second.since.elapsed())));
    }
}

int HotSourceServer::Peers() const { return int(m_transfers.size()); }

int HotSourceServer::BitmapsInFlight() const
{
    int count = 0;
    for (const auto& t : m_transfers)
        count += t.second.taken ? 1 : 0;
    return count;
}

// Sums the full announced sizes, not the bytes received so far, so an accepted bitmap reserves its
// whole room until Finish removes it. Transfers still waiting for their header count as nothing.
qint64 HotSourceServer::BytesInFlight() const
{
    qint64 bytes = 0;
    for (const auto& t : m_transfers)
        bytes += t.second.taken ? t.second.size : 0;
    return bytes;
}

void HotSourceServer::OnConnection()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Every device held costs a descriptor and a transfer: the ones past the limit go at once.
        if (int(m_transfers.size()) >= m_limits.peers) {
            qWarning("Hot source: refused a device: %d devices are connected already, the most served at once",
                     int(m_transfers.size()));
            // This socket has no transfer yet; Finish then skips the timers and just answers 0.
            Finish(socket, false);
            continue;
        }
        Transfer& t = m_transfers[socket];
        // Both timers belong to the socket, so they go with it even when the device hangs up
        // before Finish has run.
        t.idle = new QTimer(socket);
        t.idle->setSingleShot(true);
        t.idle->setInterval(std::max(1, m_limits.idleMs));
        connect(t.idle, &QTimer::timeout, this, [this, socket] { OnIdle(socket); });
        t.idle->start();
        t.since.start();
        t.deadline = new QTimer(socket);
        t.deadline->setSingleShot(true);
        connect(t.deadline, &QTimer::timeout, this, [this, socket] { OnDeadline(socket); });
        t.deadline->start(std::max(1, m_limits.transferMs));
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        // Runs only when the device leaves by itself, since Finish removes this connection before
        // it closes the socket.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_transfers.erase(socket);
            socket->deleteLater();
        });
        // Bytes that came before readyRead was connected raise no signal of their own, so they are
        // read now. OnReadable may end the transfer and erase its entry, so t must not be used
        // after this call.
        if (socket->bytesAvailable() > 0)
            OnReadable(socket);
    }
}

void HotSourceServer::OnIdle(QLocalSocket* socket)
{
    const auto it = m_transfers.find(socket);
    if (it == m_transfers.end())
        return;
    const Transfer& t = it->second;
    if (t.size < 0)
        qWarning("Hot source: dropped a device that sent nothing for %d ms before its bitmap's header was in",
                 m_limits.idleMs);
    else
        qWarning("Hot source: dropped a device that sent nothing for %d ms with %lld of its bitmap's %lld bytes in",
                 m_limits.idleMs, qint64(t.data.size()), t.size);
    Finish(socket, false);
}

// Unlike the idle timer, the deadline is not restarted by incoming data, so a device that keeps
// trickling bytes ends here. The log line is written before Finish, which erases the transfer that
// t refers to.
void HotSourceServer::OnDeadline(QLocalSocket* socket)
{
    const auto it = m_transfers.find(socket);
    if (it == m_transfers.end())
        return;
    const Transfer& t = it->second;
    if (t.size < 0)
        qWarning("Hot source: dropped a device whose bitmap's header was not in %d ms after it connected",
                 m_limits.transferMs);
    else
        qWarning("Hot source: dropped a device whose bitmap was not in %d ms after it connected, with %lld of its "
                 "%lld bytes in",
                 m_limits.transferMs, qint64(t.data.size()), t.size);
    Finish(socket, false);
}

// Called as often as data comes in, with the state kept in the Transfer: while size is negative
// the number and header are collected, afterwards the rest of the DIB. Every refusal goes through
// Finish and must return at once, because t is gone by then.
void HotSourceServer::OnReadable(QLocalSocket* socket)
{
    const auto it = m_transfers.find(socket);
    if (it == m_transfers.end())
        return;
    Transfer& t = it->second;
    // Only bytes that are really waiting count as a sign of life.
    if (socket->bytesAvailable() > 0)
        t.idle->start();
    if (t.size < 0) {
        // The number and the header first; nothing more is read before they are judged.
        const qint64 want = kNumberBytes + kInfoHeaderBytes - t.data.size();
        t.data += socket->read(want);
        if (t.data.size() < kNumberBytes + kInfoHeaderBytes)
            return;
        t.number = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(t.data.constData()));
        // With the number removed, data starts at the DIB header and its length can be compared
        // directly with size.
        t.data.remove(0, kNumberBytes);
        t.size = PackedDibSize(t.data);
        if (t.size < 0) {
            qWarning("Hot source: refused a bitmap that is no DIB this program reads");
            Finish(socket, false);
            return;
        }
        if (t.size > kMaxDibBytes) {
            qWarning("Hot source: refused a bitmap of %lld bytes, above the limit of %lld", t.size, kMaxDibBytes);
            Finish(socket, false);
            return;
        }
        // This transfer is not marked taken yet, so it is not in the sum. With the default limit
        // two bitmaps of 256 MiB fit together; while both are in flight, a third of any size is
        // refused.
        const qint64 inFlight = BytesInFlight();
        if (inFlight + t.size > m_limits.bytesInFlight) {
            qWarning("Hot source: refused a bitmap of %lld bytes: %lld bytes of other bitmaps are being received, "
                     "and at most %lld are held at once",
                     t.size, inFlight, m_limits.bytesInFlight);
            Finish(socket, false);
            return;
        }
        // The callback is asked last, after the server's own checks have passed; a missing
        // callback refuses the bitmap.
        if (!m_accept || !m_accept(t.number, t.size)) {
            Finish(socket, false);
            return;
        }
        t.taken = true;
        t.data.reserve(int(t.size));
    }
    // Follows the header step in the same call, as pixels may be waiting already and might raise
    // no further signal. The read stops at the DIB's end, so surplus bytes never enter data.
    t.data += socket->read(t.size - t.data.size());
    if (t.data.size() < t.size)
        return;
    // Taken out first because Finish erases the Transfer. The byte array is implicitly shared, so
    // the pixels are not duplicated.
    const int number = t.number;
    const QByteArray dib = t.data;
    // The device is answered as soon as its bitmap is copied, before any decoding.
    Finish(socket, true);
    emit BitmapArrived(number, dib);
}

// Ends a transfer in either way: the entry goes first, which frees its place and its bytes for
// other devices, then the answer is sent and the socket closed.
void HotSourceServer::Finish(QLocalSocket* socket, bool taken)
{
    const auto it = m_transfers.find(socket);
    if (it != m_transfers.end()) {
        // Finish may run from the timer's own timeout.
        it->second.idle->stop();
        it->second.idle->deleteLater();
        it->second.deadline->stop();
        it->second.deadline->deleteLater();
        m_transfers.erase(it);
    }
    socket->disconnect(this);
    // The length is given explicitly because the answer 0 is a NUL byte, which would otherwise be
    // taken for an empty string.
    socket->write(taken ? "\1" : "\0", 1);
    socket->flush();
    socket->disconnectFromServer();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A socket that has closed by now gave its disconnected signal before the connection above was
    // made, so it is deleted from here.
    if (socket->state() == QLocalSocket::UnconnectedState)
        socket->deleteLater();
}
