// The bytes of a portal reply of any form, read as they would come over the connection: in pieces
// of the size the first byte gives, then the close. Whatever the pieces, the reader comes to the
// same end as when the reply arrives in one piece, and a whole reply with a told length holds
// exactly that many bytes.
#include "document/portalexchange.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct EndOfFuzz {
    PortalReplyReader::State state;
    int status;
    QByteArray body;
    QList<PortalExchange::Header> headers;
    bool cut;
};

EndOfFuzz ReadInPieces(const QByteArray& reply, bool head, int piece)
{
    PortalReplyReader reader(head);
    PortalReplyReader::State state = PortalReplyReader::Reading;
    for (int at = 0; at < reply.size() && state == PortalReplyReader::Reading; at += piece)
        state = reader.Add(reply.mid(at, piece));
    if (state == PortalReplyReader::Reading)
        state = reader.Close();
    if (state == PortalReplyReader::Reading)
        std::abort(); // the close always ends the reply
    if (state == PortalReplyReader::Complete && reader.lengthTold() && !head && reader.status() != 204
        && reader.status() != 304 && reader.body().size() != reader.toldLength())
        std::abort();
    if (state == PortalReplyReader::Failed && reader.failure().isEmpty())
        std::abort(); // a failure always says why
    return {state, reader.status(), reader.body(), reader.headers(), reader.cutShort()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool head = (data[0] & 0x80) != 0;
    const int piece = (data[0] & 0x7F) + 1;
    const QByteArray reply(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    const EndOfFuzz whole = ReadInPieces(reply, head, reply.size() + 1);
    const EndOfFuzz pieces = ReadInPieces(reply, head, piece);
    if (pieces.state != whole.state || pieces.status != whole.status || pieces.body != whole.body)
        std::abort();
    if (whole.state == PortalReplyReader::Complete && pieces.headers != whole.headers)
        std::abort();
    if (whole.state == PortalReplyReader::Failed && pieces.cut != whole.cut)
        std::abort();
    return 0;
}
