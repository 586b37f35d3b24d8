// The export dialogs' sink of the imaging engine's save progress: each event moves the dialog's
// file progress and lets pending input through, so a Stop pressed during a long save is seen and
// stops it (the sink then answers E_ABORT, and the engine leaves no file).
#pragma once

#include "platform/com/connectionpoint.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <functional>

class SaveProgressSink final : public ComObject<zorImage::IBitmapEvents> {
public:
    // show hears position × 100 / total; stopRequested answers whether the user asked to stop.
    SaveProgressSink(std::function<void(int)> show, std::function<bool()> stopRequested);

    HRESULT Notify(LONG code) override;
    HRESULT LoadProgress(LONG stage, LONG position, LONG total, LONG left, LONG top, LONG right, LONG bottom, LONG pass,
                         LONG_PTR cookie) override;
    HRESULT SaveProgress(LONG stage, LONG position, LONG total, LONG reserved1, LONG reserved2, LONG_PTR cookie) override;

private:
    std::function<void(int)> m_show;
    std::function<bool()> m_stopRequested;
};

// For its lifetime the sink hears the bitmap's saves in the given number of steps; the sink is
// disconnected and the progress turned off again at its end.
class SaveProgressConnection {
public:
    SaveProgressConnection(zorImage::IBitmap* bitmap, zorImage::IBitmapEvents* sink, LONG step, LONG_PTR cookie);
    ~SaveProgressConnection();
    SaveProgressConnection(const SaveProgressConnection&) = delete;
    SaveProgressConnection& operator=(const SaveProgressConnection&) = delete;

private:
    ComPtr<zorImage::IBitmap3> m_bitmap;
    ComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};
