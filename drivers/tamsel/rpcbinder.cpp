/*
 * Makes the order host's remote calls: each packs its [in] arguments, if it has them, hands them
 * to the DCE/RPC client under a fixed procedure number and unpacks the reply in wire order, the
 * host's status last. Bind has to succeed first, as it creates the client that the calls share
 * until Unbind. Calls run inside Guarded, which turns failures into rpc_error under the
 * procedure's name; LocalIPv4 reports getlocalip_error instead. Records are byte layouts, cut to
 * their wire size going out and padded to full size coming in.
 */
#include "drivers/tamsel/rpcbinder.h"

#include "drivers/rpc/dcerpcclient.h"
#include "drivers/rpc/ndrstream.h"

#include <new>

namespace {
const RpcInterfaceId kTamselInterface{
    {0x6B4E94FE, 0x5FC7, 0x40A0, {0xAC, 0xF3, 0xBA, 0xE3, 0x06, 0x3C, 0x9C, 0xFE}}, 1, 0};

// Has to be read after the [out] values, since the reader moves through the reply in order. A
// reply too short for it counts as bad stub data.
std::int32_t ReadStatus(NdrReader& r)
{
    std::int32_t status = 0;
    if (!r.I32(&status))
        throw RpcFault{RPC_X_BAD_STUB_DATA};
    return status;
}

QByteArray ReadRecord(NdrReader& r, const TamselRecord& record)
{
    QByteArray layout;
    if (!r.Record(record.wireSize, record.alignment, &layout))
        throw RpcFault{RPC_X_BAD_STUB_DATA};
    // The wire form may lack the tail of the layout; zeros restore it, so that readers can use
    // offsets up to record.size.
    layout.append(QByteArray(record.size - record.wireSize, '\0'));
    return layout;
}

// A layout shorter than wireSize would pass through unpadded, so callers must hand in a full
// record.
QByteArray Wire(const QByteArray& layout, const TamselRecord& record) { return layout.left(record.wireSize); }

// An [out] array sized by the capacity asked for: the count the host says it needs, the
// conformance (which must be the capacity) and the elements.
std::int32_t ReadArray(NdrReader& r, std::int32_t capacity, const TamselRecord& record, std::int32_t* needed,
                       std::vector<QByteArray>* elements)
{
    std::int32_t count = 0;
    std::uint32_t conformance = 0;
    // A conformance other than the capacity sent would make the element loop misread the rest of
    // the reply, so it is refused before an element is read.
    if (!r.I32(&count) || !r.U32(&conformance) || conformance != std::uint32_t(capacity))
        throw RpcFault{RPC_X_BAD_STUB_DATA};
    elements->clear();
    // As many elements as were asked for are on the wire, whatever count says. With capacity 0 the
    // reply is just the count, the conformance and the status.
    for (std::int32_t i = 0; i < capacity; ++i)
        elements->push_back(ReadRecord(r, record));
    *needed = count;
    return ReadStatus(r);
}
} // namespace

// Defined here and not in the header because the unique_ptr member needs the complete DceRpcClient
// type.
RpcBinder::RpcBinder() = default;

RpcBinder::~RpcBinder() { Unbind(); }

HRESULT RpcBinder::Bind(const QString& protocolSequence, const QString& networkAddress, const QString& endpoint)
{
    // The arguments are not compared with the current binding, so moving to another host needs
    // Unbind first.
    if (IsBound())
        return S_FALSE;
    if (protocolSequence != QLatin1String("ncacn_ip_tcp"))
        return HRESULT_FROM_WIN32(RPC_S_PROTSEQ_NOT_SUPPORTED);
    bool ok = false;
    const uint port = endpoint.toUInt(&ok);
    // The range is checked before the cast to 16 bits, which would turn 65536 into port 0.
    if (!ok || port == 0 || port > 65535)
        return HRESULT_FROM_WIN32(RPC_S_INVALID_ENDPOINT_FORMAT);
    // The brackets would end the address inside the string binding.
    if (networkAddress.isEmpty() || networkAddress.contains(QLatin1Char('[')) || networkAddress.contains(QLatin1Char(']')))
        return HRESULT_FROM_WIN32(RPC_S_INVALID_NET_ADDR);
    m_stringBinding = protocolSequence + QLatin1Char(':') + networkAddress + QLatin1Char('[') + endpoint + QLatin1Char(']');
    m_handle.reset(new DceRpcClient(networkAddress, std::uint16_t(port), kTamselInterface));
    return S_OK;
}

bool RpcBinder::IsBound() const { return m_handle != nullptr; }

void RpcBinder::Unbind()
{
    if (m_handle)
        m_handle.reset();
    if (!m_stringBinding.isEmpty())
        m_stringBinding.clear();
}

template <typename F> std::int32_t RpcBinder::Guarded(const char* procedure, F call)
{
    try {
        // Thrown inside the try block so that a call without a binding also reaches the caller as
        // rpc_error with the procedure's name.
        if (!m_handle)
            throw RpcFault{RPC_S_INVALID_NET_ADDR};
        return call(*m_handle);
    } catch (const RpcFault& fault) {
        throw rpc_error(procedure, fault.code);
    } catch (const rpc_error& e) {
        // A PipePull may throw rpc_error itself; its code is kept and the name becomes that of the
        // running procedure.
        throw rpc_error(procedure, e.code);
    } catch (const std::bad_alloc&) {
        throw rpc_error(procedure, 14); // RPC_S_OUT_OF_MEMORY
    } catch (...) {
        // Whatever else fails during a call fails the call, as the run time's guard has it.
        throw rpc_error(procedure, RPC_S_CALL_FAILED);
    }
}

QByteArray RpcBinder::LocalIPv4()
{
    // Guarded is not used here, as callers expect a Winsock code and not an RPC status.
    if (!m_handle)
        throw getlocalip_error(kWsaNotInitialised);
    try {
        return m_handle->LocalIPv4();
    } catch (const RpcFault&) {
        throw getlocalip_error(kWsaNetDown);
    }
}

std::int32_t RpcBinder::GetName(QByteArray* nameInfo)
{
    return Guarded("TamselGetName", [&](DceRpcClient& c) {
        NdrReader r(c.Call(0, QByteArray()));
        *nameInfo = ReadRecord(r, kNameInfo);
        return ReadStatus(r);
    });
}

std::int32_t RpcBinder::GetPaper(std::int16_t which, std::int32_t capacity, std::int32_t* needed,
                                 std::vector<QByteArray>* magazines)
{
    return Guarded("TamselGetPaper", [&](DceRpcClient& c) {
        // Checked before the cast, which would turn -1 into 4294967295, and before anything is
        // sent.
        if (capacity < 0 || capacity > kMaxElements)
            throw RpcFault{RPC_X_BAD_STUB_DATA};
        NdrWriter w;
        w.U16(std::uint16_t(which));
        w.U32(std::uint32_t(capacity));
        NdrReader r(c.Call(5, w.Data()));
        return ReadArray(r, capacity, kMagazineRecord, needed, magazines);
    });
}

std::int32_t RpcBinder::GetPrinterState(QByteArray* state)
{
    return Guarded("TamselGetPrinterState", [&](DceRpcClient& c) {
        NdrReader r(c.Call(8, QByteArray()));
        *state = ReadRecord(r, kPrinterState);
        return ReadStatus(r);
    });
}

std::int32_t RpcBinder::TransmitFile(const QByteArray& clientId, const PipePull& pull, const QByteArray& fileInfo)
{
    return Guarded("TamselTransmitFile", [&](DceRpcClient& c) {
        NdrWriter w;
        w.Record(Wire(clientId, kClientId), kClientId.alignment);
        w.Record(Wire(fileInfo, kFileInfo), kFileInfo.alignment);
        // The pipe follows the other [in] parameters: chunks of a count and the bytes, an empty
        // chunk at the end.
        NdrReader r(c.Call(1, [&](const DceRpcClient::Sink& sink) {
            // Counts the bytes of the whole request so far, because the alignment of each chunk's
            // count is measured from there and not from the chunk's own start.
            qint64 offset = w.Size();
            sink(w.Data());
            QByteArray buffer(kPipeChunk, '\0');
            for (;;) {
                const int n = pull(buffer.data(), kPipeChunk);
                // A count outside the buffer must not reach the append below, which would read
                // past its end.
                if (n < 0 || n > kPipeChunk)
                    throw RpcFault{RPC_X_BAD_STUB_DATA};
                // Pads the count to a multiple of 4: at offset 10 it takes (4 - 2) % 4 = 2 zero
                // bytes, at offset 12 none.
                QByteArray chunk(int((4 - offset % 4) % 4), '\0');
                // The count goes low byte first: 16384, or 0x4000, is sent as 00 40 00 00.
                chunk.append(char(n & 0xFF)).append(char((n >> 8) & 0xFF)).append(char((n >> 16) & 0xFF)).append(char(n >> 24));
                chunk.append(buffer.constData(), n);
                offset += chunk.size();
                sink(chunk);
                // Tested after sending, so that the empty chunk which ends the pipe goes out too.
                if (n == 0)
                    break;
            }
        }));
        return ReadStatus(r);
    });
}

std::int32_t RpcBinder::SetOrder(const QByteArray& clientId, const QByteArray& orderInfo)
{
    return Guarded("TamselSetOrder", [&](DceRpcClient& c) {
        NdrWriter w;
        w.Record(Wire(clientId, kClientId), kClientId.alignment);
        w.Record(Wire(orderInfo, kOrderInfo), kOrderInfo.alignment);
        NdrReader r(c.Call(2, w.Data()));
        return ReadStatus(r);
    });
}

std::int32_t RpcBinder::AbortRefId(const QByteArray& clientId, std::int64_t referenceId)
{
    return Guarded("TamselAbortRefId", [&](DceRpcClient& c) {
        NdrWriter w;
        w.Record(Wire(clientId, kClientId), kClientId.alignment);
        w.U64(std::uint64_t(referenceId));
        NdrReader r(c.Call(14, w.Data()));
        return ReadStatus(r);
    });
}

std::int32_t RpcBinder::GetError(std::int16_t which, std::int32_t capacity, std::int32_t* count,
                                 std::vector<QByteArray>* entries)
{
    return Guarded("TamselGetError", [&](DceRpcClient& c) {
        // The same bound and the same order of arguments as in GetPaper; ReadArray takes the reply
        // apart.
        if (capacity < 0 || capacity > kMaxElements)
            throw RpcFault{RPC_X_BAD_STUB_DATA};
        NdrWriter w;
        w.U16(std::uint16_t(which));
        w.U32(std::uint32_t(capacity));
        NdrReader r(c.Call(6, w.Data()));
        return ReadArray(r, capacity, kErrorEntry, count, entries);
    });
}
