// The system message texts of our own table, through the insert rules of message texts.
#include "core/systemmessage.h"

#include "core/myexception.h"
#include "platform/system/codepage.h"
#include "platform/system/lasterror.h"
#include "platform/system/messageinserts.h"
#include "platform/system/messagetext.h"

#include <new>

namespace {

// Fetches a system message, fills its inserts on request and strips trailing line ends, all in
// LookUp, which the public functions wrap. LookUp assigns the output last, so its failures leave
// the caller's text as it was. The wrappers add an 8-bit conversion, a cleared text on failure, or
// an exception in place of false.
bool LookUp(QString* text, DWORD code, const QVariantList* args)
{
    try {
        QString raw = SystemMessageTextRaw(static_cast<HRESULT>(code));
        // Null means no message; a text that is empty but not null still counts as found.
        if (raw.isNull()) {
            SetLastError(ERROR_MR_MID_NOT_FOUND);
            return false;
        }
        if (args)
            raw = FormatMessageInserts(raw, *args);
        // Stripping comes after the inserts, so line ends brought in by a closing insert go too.
        int end = raw.size();
        while (end > 0 && (raw.at(end - 1) == QLatin1Char('\r') || raw.at(end - 1) == QLatin1Char('\n')))
            --end;
        raw.truncate(end);
        *text = raw;
        return true;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_OUTOFMEMORY);
        return false;
    }
}

} // namespace

bool GetSystemMessageA(QByteArray* text, DWORD code, const QVariantList* args)
{
    QString wide;
    if (!LookUp(&wide, code, args))
        return false;
    try {
        *text = QStringToAnsi(wide);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_OUTOFMEMORY);
        return false;
    }
    return true;
}

bool GetSystemMessage(QString* text, DWORD code, const QVariantList* args) { return LookUp(text, code, args); }

bool GetSystemMessageQ(QString* text, DWORD code, const QVariantList* args)
{
    if (LookUp(text, code, args))
        return true;
    text->clear();
    return false;
}

QString FormatSystemMessage(DWORD code, const QVariantList& args)
{
    QString text;
    // The address of args is never null, so inserts are processed even for the empty default list.
    if (!GetSystemMessageQ(&text, code, &args))
        throw CMyException(GetLastHRESULT(), nullptr, "win32api", __LINE__);
    text.truncate(4096);
    return text;
}
