// A TCP proxy on 127.0.0.1 in front of the test server that loses one session at a chosen
// command: the client's first query that starts with a given text is either never forwarded, or
// forwarded and the server's answer kept from the client. Either way both ends are then closed,
// as a server that died at that moment, with no timing to hope for; or the client's end alone, as
// a network gone. Or it slips a query of its own in before the chosen one.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sqltest {

class LossyProxy {
public:
    enum class Loss {
        BeforeForwarding, // the server never sees the command
        AfterAnswer,      // the server ran it and answered; the answer is lost
        // The server never sees the command, and only the client's end is closed: the server's
        // stays open, silent, until the proxy ends, as a workstation's network that went away
        // (the server does not notice the client has gone; its session keeps its transaction).
        ClientCutOff,
    };

    // Listens on a free port of 127.0.0.1 and forwards each session to host:port.
    LossyProxy(const QString& host, unsigned port);
    ~LossyProxy();
    LossyProxy(const LossyProxy&) = delete;
    LossyProxy& operator=(const LossyProxy&) = delete;

    unsigned Port() const { return m_port; }
    // The next query (COM_QUERY) whose text starts with prefix (case-insensitive, leading blanks
    // skipped) loses its session; only once, or for each of the next times such queries.
    void LoseAt(const QByteArray& prefix, Loss loss, int times = 1);
    // Before the next query whose text starts with prefix, the proxy sends the server a query of
    // its own (injected) and keeps the answer from the client: a ROLLBACK there is a server that
    // dropped the transaction between two statements without a word. Only once.
    void InjectBefore(const QByteArray& prefix, const QByteArray& injected);
    // The next count sessions opened through the proxy are closed at once, before they reach the
    // server: its address does not answer for a moment.
    void RefuseNext(int count);
    // Whether the loss happened, and how often.
    bool Lost() const { return m_lost; }
    int Losses() const { return m_losses; }

private:
    void Accept();
    void Pump(int client);
    // Whether this packet's payload is the awaited query; then the loss is used up.
    bool Takes(const QByteArray& payload);

    QByteArray m_host;
    unsigned m_serverPort = 0;
    unsigned m_port = 0;
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_lost{false};
    std::atomic<int> m_losses{0};
    std::mutex m_mutex;
    QByteArray m_prefix;
    Loss m_loss = Loss::BeforeForwarding;
    int m_armed = 0; // the losses still to come
    std::atomic<int> m_refusals{0};
    QByteArray m_injected;
    std::thread m_acceptor;
    std::vector<std::thread> m_sessions;
};

} // namespace sqltest
