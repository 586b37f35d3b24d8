// FakeOrderHost: a small DCE/RPC server on 127.0.0.1 that answers the order host's procedures
// 0, 1, 2, 5, 8 and 14 from a script, takes requests in fragments, sends its responses in small
// fragments, and keeps every byte the client sent for an independent decoder.
#pragma once

#include <QByteArray>
#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Answer writes these into the 66-byte records of procedure 5, low byte first: width at offset 0,
// dpiX10 at 2 and surface at 12. The rest of a record stays zero.
struct FakeMagazine {
    std::uint16_t width;
    std::uint16_t dpiX10;
    std::int16_t surface;
};

struct ReceivedFile {
    QByteArray fileInfo;           // the record as sent (320 bytes)
    std::vector<int> chunkSizes;   // every chunk of the pipe, the empty last one included
    QByteArray content;
};

// One thread accepts and serves one connection at a time. Connection gathers request fragments
// into a stub, Answer turns the stub into a reply and a record of what arrived, and Connection
// sends the reply or a fault. Set the script before the client connects. Hold Mutex() to read the
// records while the thread may still be working.
class FakeOrderHost {
public:
    // Script.
    std::uint32_t version = 0x01000400;
    QByteArray hostName = "NETORDER1";
    std::vector<FakeMagazine> magazines;
    // The position counts procedure 5 calls over the host's whole life, across connections. With
    // {3, 5} the first two calls get status 24 with 3 and then 5, and the third is judged by its
    // capacity.
    std::vector<std::int32_t> paperNeeded; // answered with 24 in turn before the magazines
    // Only the low 16 bits reach the client. The default 0x2003 is sent as the bytes 03 20.
    std::uint32_t acceptedFormats = 0x2000 | 0x0001 | 0x0002;
    // Counts down as faults are given. With 2 here and transmitFaultsAfter at 1, call 1 succeeds,
    // calls 2 and 3 fault and call 4 succeeds.
    int transmitFaults = 0;                // transmit calls answered with a fault
    int transmitFaultsAfter = 0;           // good transmit calls before the faults begin
    std::int32_t transmitStatus = 0;
    std::int32_t orderStatus = 0;
    // The request is still carried out and recorded before its reply is cut.
    int cutOpnum = -1;                     // this procedure's reply is cut off and the line closed
    // Looked at only after a complete normal reply, so a procedure answered with a fault leaves
    // the line open.
    int closeAfterOpnum = -1;              // the line is closed after this procedure's answer
    int endlessOpnum = -1;                 // this procedure's reply never ends: empty fragments only
    std::uint32_t faultStatus = 0x1C010003; // the status of a fault (the interface is unknown)
    std::uint16_t maxRecvFrag = 1024;      // what the bind acknowledgement announces
    // Must be above zero, because the response loop advances by it.
    int responseFragment = 200;            // stub bytes per response fragment

    // What arrived.
    std::vector<int> opnums;
    // Its size also serves as the index into paperNeeded, so clearing it would start that script
    // again.
    std::vector<std::int32_t> paperCapacities;
    std::vector<ReceivedFile> files;
    // Holds the 64 bytes that follow the 96-byte client id in procedure 2's stub. The id itself
    // goes to clientIds.
    std::vector<QByteArray> orders;        // client id + order info as sent
    std::vector<QByteArray> clientIds;
    std::vector<std::uint64_t> aborts;
    // Counts faulted calls too, whereas files grows only for calls that were answered.
    int transmitCalls = 0;
    int connections = 0;
    QByteArray peerIPv4;                   // the IPv4 address the last connection came from
    // Raised after the socket is closed, and atomic, so a test can poll it without taking the
    // mutex.
    std::atomic<int> closed{0};            // connections the host has closed
    // Whole lengths of the request fragments, 16-byte header included. Binds are not listed.
    std::vector<int> requestFragmentLengths;

    // The socket is bound and listening before the thread starts, so Port() is valid and a client
    // can connect as soon as the constructor returns.
    FakeOrderHost()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 4);
        // The address was bound with port 0, which lets the system pick a free one. Only
        // getsockname tells which it chose.
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~FakeOrderHost()
    {
        // Set before m_connection is read, while Serve stores m_connection before it reads m_stop.
        // Whichever thread comes second sees the other's value, so a connection accepted during
        // destruction is shut down by one of them and join cannot hang on its recv.
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        const int open = m_connection.load();
        if (open >= 0)
            ::shutdown(open, SHUT_RDWR);
        ::close(m_listen);
        // The thread uses the members, so it has to end before they are destroyed. Destroying a
        // thread that is still joinable would also terminate the process.
        m_thread.join();
    }
    std::uint16_t Port() const { return m_port; }
    // Returns its own QByteArray taken under the lock. Don't call it while holding Mutex(): it is
    // the same mutex, and it is not recursive.
    QByteArray Capture()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_capture;
    }
    std::mutex& Mutex() { return m_mutex; }

private:
    // The bytes pass through uint8_t because char may be signed, and a byte such as 0xFF would
    // otherwise spread its sign over the high half. The bytes 34 12 give 0x1234.
    static std::uint16_t U16(const QByteArray& b, int o) { return std::uint16_t(std::uint8_t(b[o]) | (std::uint8_t(b[o + 1]) << 8)); }
    static std::uint32_t U32(const QByteArray& b, int o) { return U16(b, o) | (std::uint32_t(U16(b, o + 2)) << 16); }
    static void Put16(QByteArray& b, std::uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
    static void Put32(QByteArray& b, std::uint32_t v) { Put16(b, std::uint16_t(v)); Put16(b, std::uint16_t(v >> 16)); }
    // Pads relative to the start of the buffer, so it matches stub alignment only for a buffer
    // that begins where the stub does.
    static void Align(QByteArray& b, int n) { while (b.size() % n) b.append('\0'); }

    // A stream may deliver a message in pieces, so it reads on until n bytes are there. End of
    // stream and an error both give false, and n of 0 succeeds at once.
    bool ReadExactly(int s, char* p, int n)
    {
        while (n > 0) {
            const ssize_t got = ::recv(s, p, size_t(n), 0);
            if (got <= 0)
                return false;
            p += got;
            n -= int(got);
        }
        return true;
    }
    // Builds the 16-byte common header in little-endian order. The length covers the whole
    // message, header included, and the call id must repeat the request's so the client can match
    // the answer.
    static QByteArray Header(std::uint8_t type, std::uint8_t flags, int length, std::uint32_t callId)
    {
        QByteArray h;
        h.append(char(5)).append(char(0)).append(char(type)).append(char(flags));
        Put32(h, 0x10);
        Put16(h, std::uint16_t(length));
        Put16(h, 0);
        Put32(h, callId);
        return h;
    }
    // MSG_NOSIGNAL keeps a client that has already hung up from ending the test process with
    // SIGPIPE. The result is ignored, as the next read notices the closed line.
    void Send(int s, const QByteArray& b) { ::send(s, b.constData(), size_t(b.size()), MSG_NOSIGNAL); }

    void Serve()
    {
        while (!m_stop) {
            sockaddr_in peer{};
            socklen_t peerLength = sizeof peer;
            const int s = ::accept(m_listen, reinterpret_cast<sockaddr*>(&peer), &peerLength);
            if (s < 0)
                return;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++connections;
                if (peer.sin_family == AF_INET)
                    peerIPv4 = QByteArray(reinterpret_cast<const char*>(&peer.sin_addr.s_addr), 4);
            }
            m_connection = s;
            if (m_stop)
                ::shutdown(s, SHUT_RDWR);
            Connection(s);
            // Cleared before the close, so the destructor does not pick up a descriptor number
            // that is no longer this connection's.
            m_connection = -1;
            ::close(s);
            ++closed;
        }
    }

    // Returning from here is how a connection is ended, as Serve then closes the socket. The stub
    // lives outside the loop because one request may span several messages.
    void Connection(int s)
    {
        QByteArray stub;
        for (;;) {
            char hdr[16];
            if (!ReadExactly(s, hdr, 16))
                return;
            const QByteArray h(hdr, 16);
            const int length = U16(h, 8);
            QByteArray body(length - 16, '\0');
            if (!ReadExactly(s, body.data(), body.size()))
                return;
            // Taken after the blocking reads, so an idle connection does not hold it, and kept
            // until the message is answered, so a reader of the records never sees a half-handled
            // request.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_capture.append(h).append(body);
            const std::uint8_t type = std::uint8_t(h[2]), flags = std::uint8_t(h[3]);
            const std::uint32_t callId = U32(h, 12);
            if (type == 11) {
                QByteArray ack;
                Put16(ack, 4280);
                Put16(ack, maxRecvFrag);
                Put32(ack, 0x1234);
                Put16(ack, 5);
                ack.append("5000", 5);
                // The fields so far take 2 + 2 + 4 + 2 + 5 = 15 bytes, the 5 including the zero
                // that ends the port text. One zero byte brings them to 16.
                Align(ack, 4);
                Put32(ack, 1);
                Put16(ack, 0);
                Put16(ack, 0);
                ack.append(body.mid(28 + 20, 20)); // the transfer syntax offered
                Send(s, Header(12, 3, 16 + ack.size(), callId) + ack);
                continue;
            }
            if (type != 0)
                return;
            requestFragmentLengths.push_back(length);
            // Flag 1 marks the first fragment and flag 2 the last. Each fragment adds what follows
            // its 8 bytes of allocation hint, context id and procedure number, and nothing is
            // answered before the last.
            if (flags & 1)
                stub.clear();
            stub.append(body.mid(8));
            if (!(flags & 2))
                continue;
            const int opnum = U16(body, 6);
            opnums.push_back(opnum);
            QByteArray reply;
            if (!Answer(opnum, stub, &reply)) {
                QByteArray fault;
                Put32(fault, 0);
                Put16(fault, 0);
                fault.append('\0').append('\0');
                Put32(fault, faultStatus);
                Put32(fault, 0);
                Send(s, Header(3, 3, 16 + fault.size(), callId) + fault);
                continue;
            }
            // The header announces the full reply but half of it follows. For a 4-byte reply it
            // promises 28 bytes and 26 arrive, so the client meets the end of the stream inside a
            // message.
            if (opnum == cutOpnum) {
                QByteArray cut = Header(2, 3, 16 + 8 + reply.size(), callId);
                Put32(cut, 0);
                Put32(cut, 0);
                cut.append(reply.left(reply.size() / 2));
                Send(s, cut);
                return;
            }
            if (opnum == endlessOpnum) {
                // Far more fragments than any answer needs, none of them the last.
                for (int i = 0; i < 20000; ++i) {
                    QByteArray pdu = Header(2, i == 0 ? 1 : 0, 16 + 8, callId);
                    Put32(pdu, 0);
                    Put32(pdu, 0);
                    // Called directly because the result matters here: once the client hangs up,
                    // the loop stops instead of running through all 20000 fragments.
                    if (::send(s, pdu.constData(), size_t(pdu.size()), MSG_NOSIGNAL) <= 0)
                        break;
                }
                return;
            }
            // The test for 0 makes even an empty reply go out as one fragment. Procedure 8's 216
            // bytes go out as 200 and 16, with flags 1 and 2 and allocation hints 216 and 16.
            for (int at = 0; at == 0 || at < reply.size(); at += responseFragment) {
                const QByteArray part = reply.mid(at, responseFragment);
                std::uint8_t f = 0;
                if (at == 0)
                    f |= 1;
                if (at + responseFragment >= reply.size())
                    f |= 2;
                QByteArray pdu = Header(2, f, 16 + 8 + part.size(), callId);
                Put32(pdu, std::uint32_t(reply.size() - at));
                Put32(pdu, 0);
                Send(s, pdu + part);
            }
            if (opnum == closeAfterOpnum)
                return;
        }
    }

    // False: answer with a fault.
    bool Answer(int opnum, const QByteArray& stub, QByteArray* reply)
    {
        QByteArray& r = *reply;
        switch (opnum) {
        case 0: {
            QByteArray name(64, '\0');
            // At most 19 bytes are copied, so a zero always stands between the name and the
            // version, which starts at offset 20.
            std::memcpy(name.data(), hostName.constData(), size_t(qMin(hostName.size(), 19)));
            r = name;
            r[20] = char(version & 0xFF);
            r[21] = char((version >> 8) & 0xFF);
            r[22] = char((version >> 16) & 0xFF);
            r[23] = char(version >> 24);
            Put32(r, 0);
            return true;
        }
        case 5: {
            const std::int32_t capacity = std::int32_t(U32(stub, 4));
            paperCapacities.push_back(capacity);
            const size_t round = paperCapacities.size() - 1;
            std::int32_t status = 0;
            std::int32_t needed = std::int32_t(magazines.size());
            // A scripted round wins over the capacity, so a client that offers enough room can
            // still be told to ask again.
            if (round < paperNeeded.size()) {
                status = 24;
                needed = paperNeeded[round];
            } else if (capacity < std::int32_t(magazines.size())) {
                status = 24;
            }
            Put32(r, std::uint32_t(needed));
            Put32(r, std::uint32_t(capacity));
            // The array is as long as the capacity asked for, whatever the status. Records past
            // the magazines, or with status 24, are zeros. With capacity 2 they start at 8 and 76,
            // and the status stands at 144.
            for (std::int32_t i = 0; i < capacity; ++i) {
                Align(r, 4);
                QByteArray m(66, '\0');
                if (size_t(i) < magazines.size() && status == 0) {
                    m[0] = char(magazines[size_t(i)].width & 0xFF);
                    m[1] = char(magazines[size_t(i)].width >> 8);
                    m[2] = char(magazines[size_t(i)].dpiX10 & 0xFF);
                    m[3] = char(magazines[size_t(i)].dpiX10 >> 8);
                    m[12] = char(magazines[size_t(i)].surface & 0xFF);
                    m[13] = char(std::uint16_t(magazines[size_t(i)].surface) >> 8);
                }
                r.append(m);
            }
            Align(r, 4);
            Put32(r, std::uint32_t(status));
            return true;
        }
        case 8: {
            QByteArray state(210, '\0');
            state[144] = char(acceptedFormats & 0xFF);
            state[145] = char((acceptedFormats >> 8) & 0xFF);
            r = state;
            Align(r, 4);
            Put32(r, 0);
            return true;
        }
        case 1: {
            ++transmitCalls;
            if (transmitCalls > transmitFaultsAfter && transmitFaults > 0) {
                --transmitFaults;
                return false;
            }
            ReceivedFile f;
            clientIds.push_back(stub.left(96));
            f.fileInfo = stub.mid(96, 320);
            // The pipe follows the 96-byte id and the 320-byte record. Every count sits on a
            // multiple of 4: a 5-byte chunk counted at 416 fills 420 to 424, and the next count is
            // at 428. A count of 0 ends the pipe.
            int at = 416;
            for (;;) {
                while (at % 4)
                    ++at;
                const int n = int(U32(stub, at));
                at += 4;
                f.chunkSizes.push_back(n);
                f.content.append(stub.mid(at, n));
                at += n;
                if (n == 0)
                    break;
            }
            files.push_back(f);
            Put32(r, std::uint32_t(transmitStatus));
            return true;
        }
        case 2:
            clientIds.push_back(stub.left(96));
            orders.push_back(stub.mid(96, 64));
            Put32(r, std::uint32_t(orderStatus));
            return true;
        case 6: {
            const std::int32_t capacity = std::int32_t(U32(stub, 4));
            // The count is 1 whatever the capacity, though the array is filled to the capacity
            // with identical records.
            Put32(r, 1);
            Put32(r, std::uint32_t(capacity));
            for (std::int32_t i = 0; i < capacity; ++i) {
                Align(r, 2);
                QByteArray e(544, '\0');
                e[6] = 'J';
                e[8] = 'a';
                r.append(e);
            }
            Align(r, 4);
            Put32(r, 0);
            return true;
        }
        case 14: {
            clientIds.push_back(stub.left(96));
            // The low half comes first: 7 at offset 96 and 1 at offset 100 give 0x100000007.
            aborts.push_back(std::uint64_t(U32(stub, 96)) | (std::uint64_t(U32(stub, 100)) << 32));
            Put32(r, 22);
            return true;
        }
        default:
            return false;
        }
    }

    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connection{-1};
    std::thread m_thread;
    std::mutex m_mutex;
    QByteArray m_capture;
};
