// The format codes a format field or a fill-colour field answers: "/B", "/I-", "/C:255,0,0",
// "/F:Arial", "/O128" ..., or three bare numbers for a colour.
#pragma once

#include "zorimage/gditypes.h"

#include <QString>
#include <cstdint>

struct TextFormat {
    // +1 set, -1 clear, 0 unchanged.
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int strikeout = 0;
    bool hasColour = false;
    COLORREF colour = 0;
    bool hasFace = false;
    QString face;
    // The engine's "O" value (a character's opacity).
    bool hasO = false;
    std::int16_t o = 0;
    // Some code was recognised.
    bool recognised = false;
};

TextFormat ParseTextFormatCodes(const QString& text);
