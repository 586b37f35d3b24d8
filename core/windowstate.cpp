// The saved state of the main window: one per process, read at start-up and written at exit.
#include "core/windowstate.h"

#include "platform/registry/profile.h"

#include <QtEndian>

namespace {

const QString kSection = QStringLiteral("Window State");

struct SavedState {
    QByteArray placement = QByteArray(44, '\0');
    bool placementRead = false;
    int lastMode = 0;
};

// The one shared copy, made on first use. The load, save, get and set functions all work on it,
// and only LoadWindowState and SaveWindowState touch the profile.
SavedState& State()
{
    static SavedState state;
    return state;
}

// Into a plain array: g++ 12 with the sanitizers wrongly warns of an overflow writing through a
// QByteArray's data().
void PutLong(uchar* bytes, int at, qint32 value) { qToLittleEndian(value, bytes + at); }
qint32 GetLong(const QByteArray& bytes, int at) { return qFromLittleEndian<qint32>(bytes.constData() + at); }

} // namespace

QByteArray WindowPlacement::toBytes() const
{
    // Eleven 4-byte values at offsets 0 to 40 fill the 44 bytes. fromBytes reads the same offsets,
    // so the two must change together.
    uchar bytes[44] = {};
    PutLong(bytes, 0, static_cast<qint32>(length));
    PutLong(bytes, 4, static_cast<qint32>(flags));
    PutLong(bytes, 8, static_cast<qint32>(showCmd));
    PutLong(bytes, 12, minPosition.x());
    PutLong(bytes, 16, minPosition.y());
    PutLong(bytes, 20, maxPosition.x());
    PutLong(bytes, 24, maxPosition.y());
    // The stored rectangle keeps right and bottom exclusive, one past QRect's own.
    PutLong(bytes, 28, normalPosition.left());
    PutLong(bytes, 32, normalPosition.top());
    // With left 100 and width 800 this stores 900, where QRect::right() would give 899. fromBytes
    // gets the width back as 900 - 100 = 800.
    PutLong(bytes, 36, normalPosition.left() + normalPosition.width());
    PutLong(bytes, 40, normalPosition.top() + normalPosition.height());
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

bool WindowPlacement::fromBytes(const QByteArray& bytes, WindowPlacement* placement)
{
    // The size is checked before any field is written, so a refused record leaves the caller's
    // placement as it was.
    if (bytes.size() != 44)
        return false;
    placement->length = static_cast<UINT>(GetLong(bytes, 0));
    placement->flags = static_cast<UINT>(GetLong(bytes, 4));
    placement->showCmd = static_cast<UINT>(GetLong(bytes, 8));
    placement->minPosition = QPoint(GetLong(bytes, 12), GetLong(bytes, 16));
    placement->maxPosition = QPoint(GetLong(bytes, 20), GetLong(bytes, 24));
    // Left and top are needed first, because the width and height are the stored right and bottom
    // less these two.
    const qint32 left = GetLong(bytes, 28), top = GetLong(bytes, 32);
    placement->normalPosition = QRect(left, top, GetLong(bytes, 36) - left, GetLong(bytes, 40) - top);
    return true;
}

void LoadWindowState()
{
    SavedState& s = State();
    QByteArray bytes;
    if (GetProfileBinary(kSection, QStringLiteral("MainPlacement"), &bytes) && bytes.size() == 44) {
        s.placement = bytes;
        s.placementRead = true;
    } else {
        // A missing or wrongly sized value also drops any placement held earlier in the process,
        // so GetSavedWindowPlacement answers false afterwards.
        s.placement = QByteArray(44, '\0');
        s.placementRead = false;
    }
    // The mode now held serves as the default, so without a stored value it stays unchanged.
    s.lastMode = static_cast<int>(GetProfileInt(kSection, QStringLiteral("LastMode"), s.lastMode));
}

void SaveWindowState()
{
    const SavedState& s = State();
    WriteProfileBinary(kSection, QStringLiteral("MainPlacement"), s.placement);
    // A mode of 0 is not written, which leaves a LastMode already in the profile as it is.
    if (s.lastMode != 0)
        WriteProfileInt(kSection, QStringLiteral("LastMode"), s.lastMode);
}

bool GetSavedWindowPlacement(WindowPlacement* placement)
{
    const SavedState& s = State();
    // The flag is tested first, so without a held placement the caller's argument is not written
    // to.
    return s.placementRead && WindowPlacement::fromBytes(s.placement, placement);
}

// Changes only the copy in memory. It reaches the profile at the next SaveWindowState.
void SetSavedWindowPlacement(const WindowPlacement& placement)
{
    State().placement = placement.toBytes();
    State().placementRead = true;
}

int GetLastWindowMode() { return State().lastMode; }

void SetLastWindowMode(int mode) { State().lastMode = mode; }
