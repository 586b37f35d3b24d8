// Error texts and the reports a command handler gives the user: message boxes for caught
// exceptions, and the internal error report kept in a file on the desktop.
#pragma once

#include "core/myexception.h"
#include "platform/com/errorinfo.h"
#include "platform/ui/messagebox.h"

#include <QString>
#include <exception>

// The flags of every error box: no owner, above other windows, in front, task-modal.
constexpr UINT kErrorBoxFlags = MB_TOPMOST | MB_SETFOREGROUND | MB_TASKMODAL | MB_ICONERROR;

struct ComErrorText {
    QString caption;
    QString message;
};

// The caption (the error source's friendly name, if any) and message of a COM error.
ComErrorText GetComErrorText(const ComError& error);
// The system text for 0x800300FD as the system gives it (line end kept), else
// "An unexpected error occurred".
QString GetUnexpectedErrorText();

void ReportStdException(const std::exception& error);
void ReportComError(const ComError& error);
void ReportUnexpectedError();

// Runs a command handler's body and reports whatever it throws, in the standard order; the
// handler then returns normally and what the command changed before the throw stays changed.
// Returns true when the body finished without an exception.
template <typename Command>
bool RunCommand(Command&& command)
{
    try {
        command();
        return true;
    } catch (const CMyException& e) {
        ReportStdException(e);
    } catch (const std::exception& e) {
        ReportStdException(e);
    } catch (const ComError& e) {
        ReportComError(e);
    } catch (...) {
        ReportUnexpectedError();
    }
    return false;
}

// The address the internal error report asks the user to write to: the profile value
// "Support\Email", else support@orvanta.example.
QString SupportAddress();

// The internal error report of a failure found while saving (file and line of the finding site).
int ReportSaveInternalError(const char* file, int line, const QString& text);
// Appends details to <desktop>/<fileName> (never truncating, never throwing; no file when there
// is no desktop folder) and shows the bug report of the user interface; returns its result.
int ReportInternalError(const QString& caption, const QString& message, const QString& details,
                        const QString& fileName);
