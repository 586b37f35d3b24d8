// Event delivery and the two-way subscription lists.
#include "core/events.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

// Delivers events from sources to subscribed sinks. Each subscription has one entry in the
// source's list and one in the sink's, and ending it from either side removes both. While a
// delivery runs, entries leaving the source's list are set to null so that indexes stay valid, and
// the outermost delivery erases them when it ends. An exception from a receiver is logged and the
// remaining sinks still get the event.
Event::~Event() = default;

namespace {
// The event's class name for the log.
QByteArray EventName(const Event* event)
{
    if (!event)
        return QByteArrayLiteral("a null event");
    const char* mangled = typeid(*event).name();
    int status = 0;
    // The demangled name is allocated with malloc, hence the free below. If demangling fails, the
    // mangled name is logged.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QByteArray name(status == 0 && plain ? plain : mangled);
    std::free(plain);
    return name;
}
} // namespace

EventSource::~EventSource()
{
    // Goes by index because Forget calls OnUnadvise, which may change this list and would
    // invalidate an iterator.
    for (std::size_t i = 0; i < m_sinks.size(); ++i) {
        if (EventSink* sink = m_sinks[i]) {
            sink->Forget(this);
            m_sinks[i] = nullptr;
            ++m_removedCount;
        }
    }
    if (m_dispatchDepth == 0) {
        m_sinks.clear();
        m_removedCount = 0;
    }
}

void EventSource::Advise(EventSink* sink)
{
    if (!sink)
        return;
    m_sinks.push_back(sink);
    // If the second list cannot grow, the first entry is taken back, so neither side holds half a
    // subscription. OnAdvise runs only once both entries exist.
    try {
        sink->m_sources.push_back(this);
    } catch (...) {
        m_sinks.pop_back();
        throw;
    }
    sink->OnAdvise(this);
}

bool EventSource::Unadvise(EventSink* sink)
{
    if (!sink || std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end())
        return false;
    // The sink's OnUnadvise runs in here, while the source's entry still exists.
    sink->Forget(this);
    DropEntry(sink);
    return true;
}

void EventSource::DropEntry(EventSink* sink)
{
    auto it = std::find(m_sinks.begin(), m_sinks.end(), sink);
    if (it == m_sinks.end())
        return;
    // Erasing during a delivery would make the loop skip a sink: with A, B, C at index 1, removing
    // B moves C to 1 while the loop goes on to 2.
    if (m_dispatchDepth > 0) {
        *it = nullptr;
        ++m_removedCount;
    } else {
        m_sinks.erase(it);
    }
}

std::size_t EventSource::SinkCount() const
{
    return static_cast<std::size_t>(std::count_if(m_sinks.begin(), m_sinks.end(), [](EventSink* s) { return s != nullptr; }));
}

void EventSource::FireEvent(Event* event)
{
    struct DepthGuard {
        EventSource* source;
        explicit DepthGuard(EventSource* s) : source(s) { ++source->m_dispatchDepth; }
        ~DepthGuard()
        {
            // Events fired from within a receiver nest. An inner delivery leaves the nulls alone
            // because the outer loop still depends on its index.
            if (--source->m_dispatchDepth == 0 && source->m_removedCount != 0) {
                auto& sinks = source->m_sinks;
                sinks.erase(std::remove(sinks.begin(), sinks.end(), nullptr), sinks.end());
                source->m_removedCount = 0;
            }
        }
    } guard(this);

    // The length is read again each step: sinks subscribed now receive this event too.
    for (std::size_t i = 0; i < m_sinks.size(); ++i) {
        EventSink* sink = m_sinks[i];
        if (!sink)
            continue;
        try {
            sink->OnEvent(this, event);
        } catch (const std::exception& e) {
            qWarning("Event receiver failed on %s: %s", EventName(event).constData(), e.what());
        } catch (...) {
            qWarning("Event receiver failed on %s with an unknown exception", EventName(event).constData());
        }
    }
}

EventSink::~EventSink()
{
    while (!m_sources.empty()) {
        EventSource* source = m_sources.front();
        // Taken off the list before the source is told, so the loop always advances. OnUnadvise is
        // not called: the derived part of the sink is already gone.
        m_sources.erase(m_sources.begin());
        source->DropEntry(this);
    }
}

void EventSink::OnAdvise(EventSource*) {}

void EventSink::OnUnadvise(EventSource*) {}

void EventSink::OnEvent(EventSource*, Event*) {}

bool EventSink::Detach(EventSource* source)
{
    if (!Forget(source))
        return false;
    source->DropEntry(this);
    return true;
}

bool EventSink::Forget(EventSource* source)
{
    // A sink subscribed twice to one source has two entries, and each call ends just one of them.
    auto it = std::find(m_sources.begin(), m_sources.end(), source);
    if (it == m_sources.end())
        return false;
    OnUnadvise(source);
    // OnUnadvise may have changed the list: take the first entry as it stands now.
    it = std::find(m_sources.begin(), m_sources.end(), source);
    if (it != m_sources.end())
        m_sources.erase(it);
    return true;
}
