// The error question that offers Abort, Retry and Ignore for a file that cannot be read.
#pragma once

#include "document/backgrounderrorhandler.h"

#include <QString>

class OnErrorAbortRetryIgnore : public BackgroundErrorHandler {
public:
    // With a flag, Abort sets it and answers false; without one, Abort raises E_ABORT.
    explicit OnErrorAbortRetryIgnore(bool* aborted = nullptr) : m_aborted(aborted) {}
    // True to retry, false to go on without.
    bool operator()(const QString& message);
    bool OnError(const QString& message) override { return (*this)(message); }

private:
    bool* m_aborted;
};
