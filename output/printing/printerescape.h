// The private escape between the system-printer target and the printer drivers of this system:
// identification, the cutter query and cut positions, the backprint query and text.
#pragma once

#include "platform/gdi/gditypes.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

constexpr int kPrinterEscape = 0x7F00;

enum PrinterEscapeCommand : std::int32_t {
    EscapeIdentify = 0,
    EscapeBackprintQuery = 48,
    EscapeBackprintText = 49,
    EscapeCutterQuery = 64,
    EscapeCutPositions = 65,
};

// The 16 bytes every request carries after its sub-command; a driver of this system answers the
// identification with them in reverse order.
const std::array<std::uint8_t, 16>& PrinterDriverSignature();

// The request head: sub-command and signature.
QByteArray PrinterEscapeRequest(std::int32_t command);

// True only when the driver answers the identification positively with the reversed signature.
bool PrinterEscapeHandshake(HDC dc);
// The driver's largest numbers of cut positions for cuts of direction 1 and 2 (0: not taken);
// false when it does not answer the query positively.
bool QueryPrinterCutter(HDC dc, std::int32_t* direction1, std::int32_t* direction2);
// The cut positions of the next page, micrometres along the run, with the count for each
// direction; answers the escape's result.
int SendCutPositions(HDC dc, std::int32_t count1, std::int32_t count2, const std::vector<std::int32_t>& positions);
// No cuts for the next page, to a driver that passes the handshake and answers the cutter query.
void SendNoCuts(HDC dc);
// The backprint text of the next page (ANSI code page), to a driver that passes the handshake
// and prints backprint text.
void SendBackprintText(HDC dc, const QString& text);
