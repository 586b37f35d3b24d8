// The proxy reads the client's side packet by packet (3 bytes of length, 1 of sequence, then the
// payload; a query is the command byte 0x03 and its text) and passes the server's side as it comes.
#include "tests/sql/lossyproxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace sqltest {

namespace {

bool SendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

int ConnectTo(const QByteArray& host, unsigned port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

bool ReadExactly(int fd, char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Reads one packet of the server and drops it.
bool ReadPacket(int fd)
{
    unsigned char header[4];
    if (!ReadExactly(fd, reinterpret_cast<char*>(header), 4))
        return false;
    std::vector<char> payload(size_t(header[0] | (header[1] << 8) | (header[2] << 16)));
    return payload.empty() || ReadExactly(fd, payload.data(), payload.size());
}

void CloseBoth(int a, int b)
{
    for (int fd : {a, b}) {
        if (fd >= 0) {
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }
}

} // namespace

LossyProxy::LossyProxy(const QString& host, unsigned port) : m_host(host.toUtf8()), m_serverPort(port)
{
    if (m_host.isEmpty() || m_host == "localhost")
        m_host = "127.0.0.1";
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the proxy cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { Accept(); });
}

LossyProxy::~LossyProxy()
{
    m_stop = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    for (std::thread& session : m_sessions)
        session.join();
    ::close(m_listener);
}

void LossyProxy::LoseAt(const QByteArray& prefix, Loss loss, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_prefix = prefix.toUpper();
    m_loss = loss;
    m_injected.clear();
    m_armed = times;
}

void LossyProxy::InjectBefore(const QByteArray& prefix, const QByteArray& injected)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_prefix = prefix.toUpper();
    m_injected = injected;
    m_armed = 1;
}

void LossyProxy::RefuseNext(int count)
{
    m_refusals = count;
}

bool LossyProxy::Takes(const QByteArray& payload)
{
    if (payload.isEmpty() || payload.at(0) != 0x03)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_armed <= 0 || !payload.mid(1).trimmed().toUpper().startsWith(m_prefix))
        return false;
    --m_armed;
    return true;
}

void LossyProxy::Accept()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client >= 0)
            m_sessions.emplace_back([this, client] { Pump(client); });
    }
}

void LossyProxy::Pump(int client)
{
    if (m_refusals.fetch_sub(1) > 0) {
        CloseBoth(client, -1);
        return;
    }
    m_refusals.fetch_add(1);
    const int server = ConnectTo(m_host, m_serverPort);
    if (server < 0) {
        CloseBoth(client, -1);
        return;
    }
    QByteArray fromClient;
    char buffer[65536];
    while (!m_stop) {
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(ends, 2, 50) <= 0)
            continue;
        if (ends[1].revents) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0 || !SendAll(client, buffer, size_t(n)))
                break;
        }
        if (!ends[0].revents)
            continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        fromClient.append(buffer, int(n));
        while (fromClient.size() >= 4) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(fromClient.constData());
            const int length = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
            if (fromClient.size() < 4 + length)
                break;
            const QByteArray packet = fromClient.left(4 + length);
            fromClient.remove(0, 4 + length);
            const bool injecting = !m_injected.isEmpty();
            const bool taken = Takes(packet.mid(4));
            if (taken && injecting) {
                // The injected query as a command of its own (sequence 0); its one answer packet
                // (OK or error) is read whole and dropped, then the client's query goes on.
                const QByteArray command = QByteArray(1, '\x03') + m_injected;
                QByteArray header(4, '\0');
                header[0] = char(command.size() & 0xff);
                header[1] = char((command.size() >> 8) & 0xff);
                header[2] = char((command.size() >> 16) & 0xff);
                if (!SendAll(server, (header + command).constData(), size_t(header.size() + command.size()))
                    || !ReadPacket(server)) {
                    CloseBoth(client, server);
                    return;
                }
                m_lost = true;
            } else if (taken) {
                if (m_loss == Loss::AfterAnswer && SendAll(server, packet.constData(), size_t(packet.size()))) {
                    // The server's answer is read and dropped: the work is done, the client never hears.
                    pollfd answer{server, POLLIN, 0};
                    if (::poll(&answer, 1, 30000) > 0)
                        ::recv(server, buffer, sizeof buffer, 0);
                }
                ++m_losses;
                m_lost = true;
                if (m_loss == Loss::ClientCutOff) {
                    CloseBoth(client, -1);
                    // Whatever the server still sends goes nowhere, and it hears nothing.
                    while (!m_stop) {
                        pollfd rest{server, POLLIN, 0};
                        if (::poll(&rest, 1, 50) > 0 && ::recv(server, buffer, sizeof buffer, 0) <= 0)
                            break;
                    }
                    CloseBoth(-1, server);
                    return;
                }
                CloseBoth(client, server);
                return;
            }
            if (!SendAll(server, packet.constData(), size_t(packet.size()))) {
                CloseBoth(client, server);
                return;
            }
        }
    }
    CloseBoth(client, server);
}

} // namespace sqltest
