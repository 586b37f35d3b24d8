// The begin of an orders change raised at once and its end raised however the change ends.
#pragma once

#include "document/orderevents.h"

#include <functional>
#include <utility>

// A view that froze at the begin must thaw: the end goes out also when the change throws.
class ProcessOrdersScope {
public:
    explicit ProcessOrdersScope(std::function<void(Event&)> raise) : m_raise(std::move(raise))
    {
        ProcessOrdersBeginEvent begin;
        m_raise(begin);
    }
    ~ProcessOrdersScope()
    {
        ProcessOrdersEndEvent end;
        m_raise(end);
    }
    ProcessOrdersScope(const ProcessOrdersScope&) = delete;
    ProcessOrdersScope& operator=(const ProcessOrdersScope&) = delete;

private:
    std::function<void(Event&)> m_raise;
};
