// Binder, the calls of the order host's interface, and RpcBinder, which makes them over our own
// DCE/RPC client. Only RpcBinder touches the binding. A call that fails in the RPC layer throws
// rpc_error with the procedure's name and the RPC status; a host status is answered, not thrown.
#pragma once

#include "drivers/tamsel/tamselrecords.h"
#include "platform/com/hresult.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class DceRpcClient;

struct rpc_error : std::runtime_error {
    rpc_error(const char* name, std::uint32_t status) : std::runtime_error(name), procedure(name), code(status) {}
    const char* procedure;
    std::uint32_t code;
};

// The workstation's own address could not be had; the code is the Winsock error shown.
struct getlocalip_error : std::runtime_error {
    explicit getlocalip_error(int error) : std::runtime_error("getlocalip"), code(error) {}
    int code;
};
constexpr int kWsaNetDown = 10050;
constexpr int kWsaNotInitialised = 10093;

// The content of a file as the pipe pulls it: fills up to max bytes, answers how many (0 ends the
// pipe); a read failure throws rpc_error with the read's Win32 error.
using PipePull = std::function<int(char* buffer, int max)>;

class Binder {
public:
    virtual ~Binder() = default;
    virtual bool IsBound() const = 0;
    virtual void Unbind() = 0;
    virtual std::int32_t GetName(QByteArray* nameInfo) = 0;
    // The 4 bytes of the IPv4 address the connection to the host leaves from (connecting first);
    // empty when it has none. Throws getlocalip_error when no connection can be made.
    virtual QByteArray LocalIPv4() = 0;
    // capacity elements asked for; needed and the magazines answered.
    virtual std::int32_t GetPaper(std::int16_t which, std::int32_t capacity, std::int32_t* needed,
                                  std::vector<QByteArray>* magazines) = 0;
    virtual std::int32_t GetPrinterState(QByteArray* state) = 0;
    virtual std::int32_t TransmitFile(const QByteArray& clientId, const PipePull& pull, const QByteArray& fileInfo) = 0;
    virtual std::int32_t SetOrder(const QByteArray& clientId, const QByteArray& orderInfo) = 0;
    virtual std::int32_t AbortRefId(const QByteArray& clientId, std::int64_t referenceId) = 0;
    virtual std::int32_t GetError(std::int16_t which, std::int32_t capacity, std::int32_t* count,
                                  std::vector<QByteArray>* entries) = 0;
};

class RpcBinder : public Binder {
public:
    // The most elements an array call asks for: a host that wants more is refused.
    static constexpr std::int32_t kMaxElements = 256;
    static constexpr int kPipeChunk = 16384;

    RpcBinder();
    ~RpcBinder() override;

    // S_FALSE when bound already; HRESULT_FROM_WIN32 of the RPC status when the binding cannot be
    // made. Nothing is sent before the first call.
    HRESULT Bind(const QString& protocolSequence, const QString& networkAddress, const QString& endpoint);
    const QString& StringBinding() const { return m_stringBinding; }

    bool IsBound() const override;
    void Unbind() override;
    std::int32_t GetName(QByteArray* nameInfo) override;
    QByteArray LocalIPv4() override;
    std::int32_t GetPaper(std::int16_t which, std::int32_t capacity, std::int32_t* needed,
                          std::vector<QByteArray>* magazines) override;
    std::int32_t GetPrinterState(QByteArray* state) override;
    std::int32_t TransmitFile(const QByteArray& clientId, const PipePull& pull, const QByteArray& fileInfo) override;
    std::int32_t SetOrder(const QByteArray& clientId, const QByteArray& orderInfo) override;
    std::int32_t AbortRefId(const QByteArray& clientId, std::int64_t referenceId) override;
    std::int32_t GetError(std::int16_t which, std::int32_t capacity, std::int32_t* count,
                          std::vector<QByteArray>* entries) override;

private:
    template <typename F> std::int32_t Guarded(const char* procedure, F call);

    QString m_stringBinding;
    std::unique_ptr<DceRpcClient> m_handle;
};
