/*
 * Turns the imaging engine's save events into a percentage for one callback and a second
 * callback's stop answer into a failing result. The connection object hooks such a sink to a
 * bitmap and switches progress on, and its destructor undoes both steps. It therefore has to exist
 * before the save starts and outlast it.
 */
#include "views/exports/saveprogresssink.h"

#include <QCoreApplication>

SaveProgressSink::SaveProgressSink(std::function<void(int)> show, std::function<bool()> stopRequested)
    : m_show(std::move(show)), m_stopRequested(std::move(stopRequested))
{
}

HRESULT SaveProgressSink::Notify(LONG) { return S_FALSE; }

HRESULT SaveProgressSink::LoadProgress(LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG_PTR) { return S_FALSE; }

HRESULT SaveProgressSink::SaveProgress(LONG, LONG position, LONG total, LONG, LONG, LONG_PTR)
{
    // Position 50 of 200 shows 25; the 64-bit product keeps large positions from overflowing, and
    // a zero total is never divided by.
    if (total > 0 && m_show)
        m_show(int(qint64(position) * 100 / total));
    // The save runs on the GUI thread: the Stop button is only heard here.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Asked after the events have run, so a click handled just now already counts.
    return m_stopRequested && m_stopRequested() ? E_ABORT : S_FALSE;
}

SaveProgressConnection::SaveProgressConnection(zorImage::IBitmap* bitmap, zorImage::IBitmapEvents* sink, LONG step,
                                               LONG_PTR cookie)
{
    if (!bitmap || !sink)
        return;
    ComPtr<zorImage::IBitmap> held(bitmap);
    ComPtr<IConnectionPointContainer> container = held.As<IConnectionPointContainer>();
    m_bitmap = held.As<zorImage::IBitmap3>();
    // A bitmap of another engine without events is saved without progress.
    if (!container || !m_bitmap
        || FAILED(container->FindConnectionPoint(zorImage::IID_IBitmapEvents, m_point.ReleaseAndGetAddressOf())) || !m_point
        || FAILED(m_point->Advise(sink, &m_cookie))) {
        // A null point tells the destructor that there is nothing to undo.
        m_point = nullptr;
        m_bitmap = nullptr;
        return;
    }
    m_bitmap->put_Progress(step, cookie);
}

SaveProgressConnection::~SaveProgressConnection()
{
    if (!m_point)
        return;
    m_point->Unadvise(m_cookie);
    m_bitmap->put_Progress(0, 0);
}
