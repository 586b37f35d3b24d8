// The Abort, Retry and Ignore question.
#include "output/pages/onerrorabortretryignore.h"

#include "platform/com/errorinfo.h"
#include "platform/ui/messagebox.h"

bool OnErrorAbortRetryIgnore::operator()(const QString& message)
{
    switch (AfxMessageBox(message, MB_ABORTRETRYIGNORE | MB_ICONWARNING)) {
    case IDRETRY:
        return true;
    case IDABORT:
        // False alone would read like Ignore to the caller, so Abort needs the flag or the
        // exception to be told apart from it.
        if (!m_aborted)
            throw ComError(E_ABORT);
        *m_aborted = true;
        return false;
    default:
        return false;
    }
}
