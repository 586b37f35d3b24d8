// DceRpcClient: a connection-oriented DCE/RPC client over TCP (ncacn_ip_tcp) for one interface
// with the NDR transfer syntax: the bind, requests split into fragments of the size the server
// takes, and responses and faults put together from their fragments. Everything the server sends
// is bounded before use; a failure throws RpcFault with the RPC status, as the platform's run
// time raises it.
#pragma once

#include "platform/com/guid.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

struct RpcFault {
    std::uint32_t code;
};

constexpr std::uint32_t RPC_S_PROTSEQ_NOT_SUPPORTED = 1703;
constexpr std::uint32_t RPC_S_INVALID_ENDPOINT_FORMAT = 1706;
constexpr std::uint32_t RPC_S_INVALID_NET_ADDR = 1707;
constexpr std::uint32_t RPC_S_UNKNOWN_IF = 1717;
constexpr std::uint32_t RPC_S_SERVER_UNAVAILABLE = 1722;
constexpr std::uint32_t RPC_S_CALL_FAILED = 1726;
constexpr std::uint32_t RPC_S_PROTOCOL_ERROR = 1728;
constexpr std::uint32_t RPC_X_BAD_STUB_DATA = 1783;

struct RpcInterfaceId {
    GUID uuid;
    std::uint16_t major;
    std::uint16_t minor;
};

class DceRpcClient {
public:
    // The largest response this client puts together; a server announcing more is refused.
    static constexpr int kMaxResponse = 1 << 20;
    static constexpr std::uint16_t kMaxFragment = 4280;

    DceRpcClient(const QString& host, std::uint16_t port, const RpcInterfaceId& iface);
    ~DceRpcClient();
    DceRpcClient(const DceRpcClient&) = delete;
    DceRpcClient& operator=(const DceRpcClient&) = delete;

    // One call: the stub data of the request is produced by the writer through the sink (in
    // runs of any size, alignment counted by the caller from the start), the response's stub
    // data is answered. Connects and binds first when no connection is open.
    using Sink = std::function<void(const QByteArray& bytes)>;
    QByteArray Call(std::uint16_t opnum, const std::function<void(const Sink&)>& writer);
    QByteArray Call(std::uint16_t opnum, const QByteArray& stub);
    void Close();
    // The IPv4 address this end of the connection has, opening the connection first when none is
    // open; empty when the connection runs over IPv6. Throws RpcFault when it cannot connect.
    QByteArray LocalIPv4();
    int SendFragmentSize() const { return m_sendFragment; }

    // Seconds a send or a receive may wait before the call fails.
    void SetTimeout(int seconds) { m_timeout = seconds; }

private:
    void Open();
    // Opens the connection when none is open or the server closed the one kept.
    void EnsureOpen();
    bool PeerClosed() const;
    void Bind();
    void SendAll(const QByteArray& bytes);
    void ReceiveExactly(char* into, int n);
    QByteArray ReceivePdu(std::uint8_t* type, std::uint8_t* flags, std::uint32_t* callId);
    QByteArray Header(std::uint8_t type, std::uint8_t flags, int fragLength, std::uint32_t callId) const;

    QString m_host;
    std::uint16_t m_port;
    RpcInterfaceId m_iface;
    int m_socket = -1;
    std::uint32_t m_callId = 1;
    int m_sendFragment = kMaxFragment;
    int m_timeout = 30;
};

// The status a fault carries as the caller sees it: the protocol's own codes become RPC statuses.
std::uint32_t FaultStatusCode(std::uint32_t status);

// The 16 bytes of a UUID as DCE/RPC sends them in little-endian data representation.
QByteArray UuidBytes(const GUID& uuid);
