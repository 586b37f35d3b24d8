// CaughtException: classifies the exception in flight inside a catch-all block, so the block can
// turn it into a message or into a COM method's HRESULT with error information.
#pragma once

#include "platform/com/errorinfo.h"
#include "platform/com/hresult.h"

#include <QString>
#include <optional>

// Built inside a catch block; it rethrows the exception in flight and catches it again, in this
// order: CMyException, std::exception, ComError (_com_error), anything else. The program has no
// MFC exception objects, so the MFC kind (and the flag to delete one) does not exist here.
class CaughtException {
public:
    enum class Kind { MyException, StdException, ComError, Unknown };

    CaughtException();

    Kind kind() const { return m_kind; }
    // The message of the kind; returns its HRESULT.
    HRESULT GetMessage(QString& message) const;
    // Installs the thread's COM error information for the exception and returns the HRESULT a
    // COM method should return.
    HRESULT SetComError() const;

private:
    Kind m_kind = Kind::Unknown;
    HRESULT m_hr = E_FAIL;
    QString m_message;
    bool m_outOfMemory = false;
    std::optional<ComError> m_comError;
};

// Installs a new error object with description as its text; returns hr, or the failure code of
// the step that failed (the thread's error information is then cleared).
HRESULT SetNewErrorInfo(HRESULT hr, const QString& description);
