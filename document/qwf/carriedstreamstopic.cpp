// The products and offer streams, kept as the bytes read and written back unchanged.
#include "document/qwf/carriedstreamstopic.h"

#include "document/qwf/documentqwf.h"
#include "model/recordio.h"

using namespace recordio;

namespace {

const QString kProducts = QStringLiteral("@Products");
const QString kOffer = QStringLiteral("@Offer");

} // namespace

void CCarriedStreamsTopic::Load(IStorage* root)
{
    if (CTheDocumentQWF::StreamExists(root, kProducts)) {
        StreamIn ar(Document().OpenSubStream(root, kProducts, false).Get());
        QByteArray bytes = ar.Rest();
        if (bytes.size() < 2 || Major(WORD(quint8(bytes[0]) | quint8(bytes[1]) << 8)) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        products = bytes;
    }
    if (CTheDocumentQWF::StreamExists(root, kOffer)) {
        StreamIn ar(Document().OpenSubStream(root, kOffer, false).Get());
        offer = ar.Rest();
    }
}

void CCarriedStreamsTopic::Save(IStorage* root)
{
    {
        // A job without products still has the stream, with an empty list.
        StreamOut ar(Document().OpenSubStream(root, kProducts, true).Get());
        if (products.isEmpty()) {
            ar.WriteSchema(0x0100);
            WriteInt32(ar, 0);
        } else {
            ar.Write(products.constData(), std::uint32_t(products.size()));
        }
        ar.Commit();
    }
    {
        // A job without an offer still has the stream: an offer record without its presence flag.
        StreamOut ar(Document().OpenSubStream(root, kOffer, true).Get());
        if (offer.isEmpty()) {
            ar.WriteSchema(0x0100);
            WriteInt16(ar, 0);
        } else {
            ar.Write(offer.constData(), std::uint32_t(offer.size()));
        }
        ar.Commit();
    }
}

void CCarriedStreamsTopic::Clear()
{
    products.clear();
    offer.clear();
}
