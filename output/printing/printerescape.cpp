// The private printer escape's requests.
#include "output/printing/printerescape.h"

#include "platform/gdi/gdi.h"
#include "platform/system/codepage.h"

#include <QtEndian>
#include <cstring>

namespace {

// Builds the byte requests of one private escape and reads the drivers' fixed-size answers. A
// request starts with 20 bytes, the little-endian command and the signature, and some commands add
// integers or text after them. No answer is remembered, so the senders of backprint text and of
// empty cut lists identify the driver again on every call. SendCutPositions does no such check
// itself and leaves the handshake and the cutter query to its caller.
void AppendInt(QByteArray& bytes, std::int32_t value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

} // namespace

const std::array<std::uint8_t, 16>& PrinterDriverSignature()
{
    // Ours, fixed: the drivers that take the escape compare these bytes.
    static const std::array<std::uint8_t, 16> signature = {0x4F, 0x72, 0x76, 0x61, 0x6E, 0x74, 0x61, 0x2D,
                                                           0x50, 0x72, 0x69, 0x6E, 0x74, 0x7F, 0x00, 0x01};
    return signature;
}

QByteArray PrinterEscapeRequest(std::int32_t command)
{
    QByteArray request;
    AppendInt(request, command);
    const auto& signature = PrinterDriverSignature();
    request.append(reinterpret_cast<const char*>(signature.data()), int(signature.size()));
    return request;
}

bool PrinterEscapeHandshake(HDC dc)
{
    const QByteArray request = PrinterEscapeRequest(EscapeIdentify);
    char answer[16] = {};
    if (ExtEscape(dc, kPrinterEscape, request.size(), request.constData(), sizeof answer, answer) <= 0)
        return false;
    const auto& signature = PrinterDriverSignature();
    // The answer must run backwards: answer[0] is the signature's last byte, 0x01, and answer[15]
    // its first, 0x4F. A driver that only echoes the signature fails, and so does a buffer left at
    // zero.
    for (std::size_t i = 0; i < signature.size(); ++i)
        if (std::uint8_t(answer[i]) != signature[signature.size() - 1 - i])
            return false;
    return true;
}

bool QueryPrinterCutter(HDC dc, std::int32_t* direction1, std::int32_t* direction2)
{
    QByteArray request = PrinterEscapeRequest(EscapeCutterQuery);
    AppendInt(request, 1);
    // The first eight bytes of the answer are passed over; the two limits sit at offsets 8 and 12.
    // Because the buffer starts zeroed, a shorter answer reads as 0 there. On failure the caller's
    // variables stay untouched.
    char answer[16] = {};
    if (ExtEscape(dc, kPrinterEscape, request.size(), request.constData(), sizeof answer, answer) <= 0)
        return false;
    *direction1 = qFromLittleEndian<std::int32_t>(answer + 8);
    *direction2 = qFromLittleEndian<std::int32_t>(answer + 12);
    return true;
}

int SendCutPositions(HDC dc, std::int32_t count1, std::int32_t count2, const std::vector<std::int32_t>& positions)
{
    QByteArray request = PrinterEscapeRequest(EscapeCutPositions);
    AppendInt(request, 1);
    AppendInt(request, count1);
    AppendInt(request, count2);
    // Positions follow the two counts in the order given, and a zero closes the list. Three
    // positions make 20 + 12 + 12 + 4 = 48 bytes. The counts are the caller's and are not derived
    // from the list.
    for (std::int32_t position : positions)
        AppendInt(request, position);
    AppendInt(request, 0);
    return ExtEscape(dc, kPrinterEscape, request.size(), request.constData(), 0, nullptr);
}

void SendNoCuts(HDC dc)
{
    std::int32_t one = 0, two = 0;
    // The cutter query runs only after a passed handshake, so other drivers see nothing beyond the
    // identification. The limits are not used; a positive answer is enough.
    if (PrinterEscapeHandshake(dc) && QueryPrinterCutter(dc, &one, &two))
        SendCutPositions(dc, 0, 0, {});
}

void SendBackprintText(HDC dc, const QString& text)
{
    if (!PrinterEscapeHandshake(dc))
        return;
    const QByteArray query = PrinterEscapeRequest(EscapeBackprintQuery);
    char answer[4] = {};
    // Only the escape's result decides here; the answer bytes are not looked at.
    if (ExtEscape(dc, kPrinterEscape, query.size(), query.constData(), sizeof answer, answer) <= 0)
        return;
    QByteArray request = PrinterEscapeRequest(EscapeBackprintText);
    request.append(QStringToAnsi(text));
    // The closing zero is counted in the request's length, so "AB" is sent as 20 + 2 + 1 = 23
    // bytes.
    request.append('\0');
    ExtEscape(dc, kPrinterEscape, request.size(), request.constData(), 0, nullptr);
}
