// The main window's saved placement and mode, kept under the profile section "Window State".
#pragma once

#include "platform/com/types.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>

// The 44-byte placement record as stored: length, flags, show command, minimised and maximised
// positions, and the normal rectangle (left, top, right, bottom), all little-endian 32-bit.
struct WindowPlacement {
    UINT length = 44;
    UINT flags = 0;
    UINT showCmd = 0;
    QPoint minPosition;
    QPoint maxPosition;
    QRect normalPosition;

    QByteArray toBytes() const;
    // False unless the bytes are exactly one record.
    static bool fromBytes(const QByteArray& bytes, WindowPlacement* placement);
};

// Reads "MainPlacement" (kept only when it is exactly 44 bytes) and "LastMode".
void LoadWindowState();
// Writes "MainPlacement", and "LastMode" when the mode is not 0.
void SaveWindowState();

// The placement read or set; false when none is held.
bool GetSavedWindowPlacement(WindowPlacement* placement);
void SetSavedWindowPlacement(const WindowPlacement& placement);
// The main window's last mode; 0 means none.
int GetLastWindowMode();
void SetLastWindowMode(int mode);
