#include "drivers/rpc/dcerpcclient.h"

#include "drivers/rpc/ndrstream.h"

#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
constexpr std::uint8_t kRequest = 0, kResponse = 2, kFault = 3, kBind = 11, kBindAck = 12, kBindNak = 13;
constexpr std::uint8_t kFirstFrag = 0x01, kLastFrag = 0x02;
constexpr int kHeaderSize = 16;
constexpr int kRequestHeaderSize = 24;
const GUID kNdrSyntax = {0x8A885D04, 0x1CEB, 0x11C9, {0x9F, 0xE8, 0x08, 0x00, 0x2B, 0x10, 0x48, 0x60}};
// A response put together from more fragments than this is refused, however small they are.
constexpr int kMaxResponseFragments = 4096;
} // namespace

std::uint32_t FaultStatusCode(std::uint32_t status)
{
    // The protocol's own status codes reach the caller as the platform's RPC statuses; a server's
    // Win32 code passes unchanged.
    switch (status) {
    case 0x1C010001: return 1820; // RPC_S_COMM_FAILURE
    case 0x1C010002: return 1745; // RPC_S_PROCNUM_OUT_OF_RANGE
    case 0x1C010003: return RPC_S_UNKNOWN_IF;
    case 0x1C010009: return RPC_S_CALL_FAILED;
    case 0x1C01000B: return RPC_S_PROTOCOL_ERROR;
    case 0x1C010013: return 1130; // RPC_S_SERVER_OUT_OF_MEMORY
    case 0x1C010014: return 1723; // RPC_S_SERVER_TOO_BUSY
    case 0x1C010017: return 1732; // RPC_S_UNSUPPORTED_TYPE
    case 0: return RPC_S_CALL_FAILED;
    default: return status;
    }
}

QByteArray UuidBytes(const GUID& uuid)
{
    NdrWriter w;
    w.U32(uuid.Data1);
    w.U16(uuid.Data2);
    w.U16(uuid.Data3);
    for (unsigned char b : uuid.Data4)
        w.U8(b);
    return w.Take();
}

DceRpcClient::DceRpcClient(const QString& host, std::uint16_t port, const RpcInterfaceId& iface)
    : m_host(host), m_port(port), m_iface(iface)
{
}

DceRpcClient::~DceRpcClient() { Close(); }

void DceRpcClient::Close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

void DceRpcClient::Open()
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray host = m_host.toUtf8();
    const QByteArray port = QByteArray::number(m_port);
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found)
        throw RpcFault{RPC_S_SERVER_UNAVAILABLE};
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        timeval tv{m_timeout, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        const int one = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(s, a->ai_addr, a->ai_addrlen) == 0) {
            m_socket = s;
            break;
        }
        ::close(s);
    }
    ::freeaddrinfo(found);
    if (m_socket < 0)
        throw RpcFault{RPC_S_SERVER_UNAVAILABLE};
    try {
        Bind();
    } catch (...) {
        Close();
        throw;
    }
}

void DceRpcClient::EnsureOpen()
{
    // A connection kept between jobs that the server has closed meanwhile is made again.
    if (m_socket >= 0 && PeerClosed())
        Close();
    if (m_socket < 0)
        Open();
}

QByteArray DceRpcClient::LocalIPv4()
{
    EnsureOpen();
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        throw RpcFault{RPC_S_SERVER_UNAVAILABLE};
    if (local.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&local);
        return QByteArray(reinterpret_cast<const char*>(&in->sin_addr.s_addr), 4);
    }
    if (local.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&local);
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr))
            return QByteArray(reinterpret_cast<const char*>(in6->sin6_addr.s6_addr) + 12, 4);
    }
    return QByteArray();
}

QByteArray DceRpcClient::Header(std::uint8_t type, std::uint8_t flags, int fragLength, std::uint32_t callId) const
{
    NdrWriter w;
    w.U8(5);
    w.U8(0);
    w.U8(type);
    w.U8(flags);
    w.U32(0x00000010); // little-endian integers, ASCII, IEEE floats
    w.U16(std::uint16_t(fragLength));
    w.U16(0);
    w.U32(callId);
    return w.Take();
}

void DceRpcClient::Bind()
{
    NdrWriter body;
    body.U16(kMaxFragment);
    body.U16(kMaxFragment);
    body.U32(0);
    body.U8(1); // one presentation context
    body.U8(0);
    body.U16(0);
    body.U16(0); // context id
    body.U8(1);  // one transfer syntax
    body.U8(0);
    body.Bytes(UuidBytes(m_iface.uuid));
    body.U16(m_iface.major);
    body.U16(m_iface.minor);
    body.Bytes(UuidBytes(kNdrSyntax));
    body.U32(2);
    const std::uint32_t callId = m_callId++;
    SendAll(Header(kBind, kFirstFrag | kLastFrag, kHeaderSize + body.Size(), callId) + body.Data());

    std::uint8_t type = 0, flags = 0;
    std::uint32_t id = 0;
    const QByteArray ack = ReceivePdu(&type, &flags, &id);
    if (type == kBindNak)
        throw RpcFault{RPC_S_UNKNOWN_IF};
    if (type != kBindAck || id != callId)
        throw RpcFault{RPC_S_PROTOCOL_ERROR};
    NdrReader r(ack);
    std::uint16_t maxXmit = 0, maxRecv = 0, secLength = 0;
    std::uint32_t group = 0;
    if (!r.U16(&maxXmit) || !r.U16(&maxRecv) || !r.U32(&group) || !r.U16(&secLength))
        throw RpcFault{RPC_S_PROTOCOL_ERROR};
    QByteArray skipped;
    if (!r.Record(secLength, 1, &skipped) || !r.Align(4))
        throw RpcFault{RPC_S_PROTOCOL_ERROR};
    std::uint32_t results = 0;
    std::uint16_t result = 0;
    if (!r.U32(&results) || (results & 0xFF) < 1 || !r.U16(&result))
        throw RpcFault{RPC_S_PROTOCOL_ERROR};
    if (result != 0)
        throw RpcFault{RPC_S_UNKNOWN_IF};
    // Fragments go out no larger than the server receives, and never smaller than a header and
    // a little stub data.
    m_sendFragment = qBound(kRequestHeaderSize + 8, int(maxRecv), int(kMaxFragment));
}

void DceRpcClient::SendAll(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    int left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::send(m_socket, p, size_t(left), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Close();
            throw RpcFault{RPC_S_CALL_FAILED};
        }
        p += n;
        left -= int(n);
    }
}

void DceRpcClient::ReceiveExactly(char* into, int n)
{
    while (n > 0) {
        const ssize_t got = ::recv(m_socket, into, size_t(n), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            Close();
            throw RpcFault{RPC_S_CALL_FAILED};
        }
        into += got;
        n -= int(got);
    }
}

QByteArray DceRpcClient::ReceivePdu(std::uint8_t* type, std::uint8_t* flags, std::uint32_t* callId)
{
    char header[kHeaderSize];
    ReceiveExactly(header, kHeaderSize);
    const QByteArray h(header, kHeaderSize);
    const int fragLength = LayoutU16(h, 8);
    const int authLength = LayoutU16(h, 10);
    // Only version 5.0 and little-endian integers are understood.
    if (h[0] != 5 || h[1] != 0 || (h[4] & 0xF0) != 0x10 || fragLength < kHeaderSize || authLength > fragLength - kHeaderSize) {
        Close();
        throw RpcFault{RPC_S_PROTOCOL_ERROR};
    }
    *type = std::uint8_t(h[2]);
    *flags = std::uint8_t(h[3]);
    *callId = LayoutU32(h, 12);
    QByteArray body(fragLength - kHeaderSize, '\0');
    ReceiveExactly(body.data(), body.size());
    body.chop(authLength);
    return body;
}

QByteArray DceRpcClient::Call(std::uint16_t opnum, const QByteArray& stub)
{
    return Call(opnum, [&stub](const Sink& sink) { sink(stub); });
}

bool DceRpcClient::PeerClosed() const
{
    // Between calls the server has nothing to say: anything readable is its end of the line, or
    // bytes no call asked for.
    pollfd p{m_socket, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    return (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

QByteArray DceRpcClient::Call(std::uint16_t opnum, const std::function<void(const Sink&)>& writer)
{
    EnsureOpen();
    const std::uint32_t callId = m_callId++;
    const int room = m_sendFragment - kRequestHeaderSize;
    QByteArray pending;
    bool first = true;
    auto sendFragment = [&](const QByteArray& stub, bool last) {
        NdrWriter w;
        w.U32(0); // no allocation hint: a pipe's length is not known ahead
        w.U16(0);
        w.U16(opnum);
        const std::uint8_t flags = std::uint8_t((first ? kFirstFrag : 0) | (last ? kLastFrag : 0));
        SendAll(Header(kRequest, flags, kRequestHeaderSize + stub.size(), callId) + w.Data() + stub);
        first = false;
    };
    try {
        writer([&](const QByteArray& bytes) {
            pending.append(bytes);
            // Keep one fragment back, so that the last one sent carries the last flag.
            while (pending.size() > room) {
                sendFragment(pending.left(room), false);
                pending.remove(0, room);
            }
        });
    } catch (...) {
        // A request cut off midway leaves the server waiting for its rest: the connection goes.
        Close();
        throw;
    }
    sendFragment(pending, true);

    QByteArray response;
    for (int fragments = 1;; ++fragments) {
        std::uint8_t type = 0, flags = 0;
        std::uint32_t id = 0;
        const QByteArray body = ReceivePdu(&type, &flags, &id);
        if (id != callId || body.size() < 8) {
            Close();
            throw RpcFault{RPC_S_PROTOCOL_ERROR};
        }
        if (type == kFault) {
            throw RpcFault{FaultStatusCode(body.size() >= 12 ? LayoutU32(body, 8) : 0)};
        }
        if (type != kResponse) {
            Close();
            throw RpcFault{RPC_S_PROTOCOL_ERROR};
        }
        if (response.size() + body.size() - 8 > kMaxResponse || fragments > kMaxResponseFragments) {
            Close();
            throw RpcFault{RPC_X_BAD_STUB_DATA};
        }
        response.append(body.constData() + 8, body.size() - 8);
        if (flags & kLastFrag)
            return response;
    }
}
