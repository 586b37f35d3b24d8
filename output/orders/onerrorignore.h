// The error handler that gives up a step quietly, noting that an error occurred.
#pragma once

#include "document/backgrounderrorhandler.h"

#include <QString>

class OnErrorIgnore : public BackgroundErrorHandler {
public:
    explicit OnErrorIgnore(bool* occurred = nullptr) : m_occurred(occurred) {}
    // Never retries and never shows the message.
    bool operator()(const QString&)
    {
        if (m_occurred)
            *m_occurred = true;
        return false;
    }
    bool OnError(const QString& message) override { return (*this)(message); }

private:
    bool* m_occurred;
};
