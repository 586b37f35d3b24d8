// Our own English table of system message texts for the codes the program raises and reports.
#include "platform/system/messagetext.h"

#include "platform/system/messageinserts.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Finds the English text of an error code and hands it out in several forms. Codes pass through
// TableCode first, so a bare Win32 number and its HRESULT reach the same row. SystemMessageTextRaw
// reads the hash that MessageTable builds from kMessages on first use, SystemMessageText strips
// the line end from that result, and FormatHResultText and SystemMessageTextFor build on the
// stripped text. A null QString means "no text" along this path, until FormatHResultText replaces
// it with a fixed phrase. A row with an insert needs a partner in kWithoutInserts to read well
// when no name is at hand.
struct MessageEntry {
    // The key in the form TableCode returns. A nonzero Win32 error must be entered as 0x8007xxxx,
    // since a row keyed by the bare number would never be matched.
    DWORD code;
    // A string literal, read as Latin-1, one byte to a character, so a character outside that set
    // would come out as several wrong ones.
    const char* text;
};

// Texts as the system table keeps them; the line end is added when the table is built. Texts
// with %1 keep the insert, since callers look them up without inserts; kWithoutInserts gives
// each of them the sentence a user reads when nothing fills the insert.
const MessageEntry kMessages[] = {
    // Win32 errors, keyed by HRESULT_FROM_WIN32 of the number (0 stays 0).
    {0x00000000, "The operation completed successfully."},
    {0x80070001, "Incorrect function."},
    {0x80070002, "The system cannot find the file specified."},
    {0x80070003, "The system cannot find the path specified."},
    {0x80070004, "The system cannot open the file."},
    {0x80070005, "Access is denied."},
    {0x80070006, "The handle is invalid."},
    {0x80070008, "Not enough memory resources are available to process this command."},
    {0x8007000D, "The data is invalid."},
    {0x8007000E, "Not enough memory resources are available to complete this operation."},
    {0x80070012, "There are no more files."},
    {0x8007001D, "The system cannot write to the specified device."},
    {0x8007001E, "The system cannot read from the specified device."},
    {0x80070020, "The process cannot access the file because it is being used by another process."},
    {0x80070021, "The process cannot access the file because another process has locked a portion of the file."},
    {0x80070026, "Reached the end of the file."},
    {0x80070032, "The request is not supported."},
    {0x80070050, "The file exists."},
    {0x80070057, "The parameter is incorrect."},
    {0x8007006D, "The pipe has been ended."},
    {0x8007006E, "%1 is not a file that can be opened: it is a pipe, a socket or a device."},
    {0x80070070, "There is not enough space on the disk."},
    {0x8007007A, "The data area passed to a system call is too small."},
    {0x8007007B, "The filename, directory name, or volume label syntax is incorrect."},
    {0x8007007E, "The specified module could not be found."},
    {0x8007007F, "The specified procedure could not be found."},
    {0x80070091, "The directory is not empty."},
    {0x800700B7, "Cannot create a file when that file already exists."},
    {0x800700CE, "The filename or extension is too long."},
    {0x800700DF, "%1 is larger than a file of its kind can be."},
    {0x800700EA, "More data is available."},
    {0x80070103, "No more data is available."},
    {0x80070150, "%1 is a folder, not a file."},
    {0x8007013D, "The system cannot find message text for message number 0x%1 in the message file for %2."},
    {0x800703E3, "The I/O operation has been aborted because of either a thread exit or an application request."},
    {0x800703E5, "Overlapped I/O operation is in progress."},
    {0x800703E6, "Invalid access to memory location."},
    {0x800704C7, "The operation was canceled by the user."},
    {0x800705B4, "This operation returned because the timeout period expired."},
    {0x8007046A, "Not enough server memory resources are available to process this command."},
    {0x800706A7, "The RPC protocol sequence is not supported."},
    {0x800706AA, "The endpoint format is invalid."},
    {0x800706AB, "The network address is invalid."},
    {0x800706B5, "The interface is unknown."},
    {0x800706BA, "The RPC server is unavailable."},
    {0x800706BB, "The RPC server is too busy to complete this operation."},
    {0x800706BE, "The remote procedure call failed."},
    {0x800706C0, "A remote procedure call (RPC) protocol error occurred."},
    {0x800706C4, "The type UUID is not supported."},
    {0x800706D1, "The procedure number is out of range."},
    {0x800706F7, "The stub received bad data."},
    {0x800706F8, "The supplied user buffer is not valid for the requested operation."},
    {0x80070709, "The printer name is invalid."},
    {0x800707DB, "The specified color profile is invalid."},
    {0x800707E0, "The specified color profile was not found."},
    {0x800707E1, "The specified color space is invalid."},
    {0x800707E4, "The specified color transform is invalid."},

    // General COM codes.
    {0x8000FFFF, "Catastrophic failure"},
    {0x80004001, "Not implemented"},
    {0x80004002, "No such interface supported"},
    {0x80004003, "Invalid pointer"},
    {0x80004004, "Operation aborted"},
    {0x80004005, "Unspecified error"},
    {0x8000000A, "The data necessary to complete this operation is not yet available."},

    // Class factories, registration and activation.
    {0x80040110, "Class does not support aggregation (or class object is remote)"},
    {0x80040111, "ClassFactory cannot supply requested class"},
    {0x80040150, "Could not read key from registry"},
    {0x80040151, "Could not write key to registry"},
    {0x80040152, "Could not find the key in the registry"},
    {0x80040154, "Class not registered"},
    {0x800401F0, "CoInitialize has not been called."},
    {0x800401F3, "Invalid class string"},
    {0x800401F8, "DLL for class not found"},
    {0x800401F9, "Error in the DLL"},

    // Automation.
    {0x80020005, "Type mismatch."},
    {0x80020008, "Bad variable type."},
    {0x80020009, "Exception occurred."},
    {0x8002000A, "Out of present range."},
    {0x8002000B, "Invalid index."},
    {0x8002000D, "Memory is locked."},

    // Structured storage.
    {0x00030200, "The underlying file was converted to compound file format."},
    {0x80030001, "Unable to perform requested operation."},
    {0x80030002, "%1 could not be found."},
    {0x80030003, "The path %1 could not be found."},
    {0x80030004, "There are insufficient resources to open another file."},
    {0x80030005, "Access Denied."},
    {0x80030006, "Attempted an operation on an invalid object."},
    {0x80030008, "There is insufficient memory available to complete operation."},
    {0x80030009, "Invalid pointer error."},
    {0x80030012, "There are no more entries to return."},
    {0x80030013, "Disk is write-protected."},
    {0x80030019, "An error occurred during a seek operation."},
    {0x8003001D, "A disk error occurred during a write operation."},
    {0x8003001E, "A disk error occurred during a read operation."},
    {0x80030020, "A share violation has occurred."},
    {0x80030021, "A lock violation has occurred."},
    {0x80030050, "%1 already exists."},
    {0x80030057, "Invalid parameter error."},
    {0x80030070, "There is insufficient disk space to complete operation."},
    {0x800300FA, "An API call exited abnormally."},
    {0x800300FB, "The file %1 is not a valid compound file."},
    {0x800300FC, "The name %1 is not valid."},
    {0x800300FD, "An unexpected error occurred."},
    {0x800300FE, "That function is not implemented."},
    {0x800300FF, "Invalid flag error."},
    {0x80030100, "Attempted to use an object that is busy."},
    {0x80030101, "The storage has been changed since the last commit."},
    {0x80030102, "Attempted to use an object that has ceased to exist."},
    {0x80030103, "Can't save."},
    {0x80030104, "The compound file %1 was produced with an incompatible version of storage."},
    {0x80030105, "The compound file %1 was produced with a newer version of storage."},
    {0x80030106, "Share.exe or equivalent is required for operation."},
    {0x80030107, "Illegal operation called on non-file based storage."},
    {0x80030108, "Illegal operation called on object with extant marshallings."},
    {0x80030109, "The docfile has been corrupted."},
    {0x80030110, "OLE32.DLL has been loaded at the wrong address."},
    {0x80030201, "The file download was aborted abnormally.  The file is incomplete."},
    {0x80030202, "The file download has been terminated."},
};

// The sentences of the texts with inserts for a failure whose thrower knows no name.
const MessageEntry kWithoutInserts[] = {
    {0x8007006E, "The file is not one that can be opened: it is a pipe, a socket or a device."},
    {0x800700DF, "The file is larger than a file of its kind can be."},
    {0x80070150, "The path is a folder, not a file."},
    {0x8007013D, "The system cannot find message text for the message number in its message file."},
    {0x80030002, "The file or element could not be found."},
    {0x80030003, "The path could not be found."},
    {0x80030050, "The file or element already exists."},
    {0x800300FB, "The file is not a valid compound file."},
    {0x800300FC, "The name is not valid."},
    {0x80030104, "The compound file was produced with an incompatible version of storage."},
    {0x80030105, "The compound file was produced with a newer version of storage."},
};

// The table is a function-local static: the first call builds it, and the language makes
// concurrent first calls wait for that one build. Nothing changes it afterwards, so callers may
// keep the reference and read it without a lock.
const QHash<DWORD, QString>& MessageTable()
{
    static const QHash<DWORD, QString> table = [] {
        QHash<DWORD, QString> t;
        // QHash::insert replaces the value of a key already there, so if a code were listed twice,
        // the later row would win.
        for (const MessageEntry& e : kMessages)
            t.insert(e.code, QString::fromLatin1(e.text) + QStringLiteral("\r\n"));
        return t;
    }();
    return table;
}

// The highest insert number of a text ("%1".."%99"; a doubled "%%" is a percent sign), 0 for none.
int HighestInsert(const QString& text)
{
    // This is the highest number, not a count: a text with "%1" twice gives 1, and "0x%1 in the
    // message file for %2" gives 2. SystemMessageTextFor relies on this to know whether a single
    // name can fill everything.
    int highest = 0;
    // The bound keeps text.at(i + 1) in range; a lone percent sign at the very end has nothing
    // after it and is ignored.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%'))
            continue;
        const QChar next = text.at(i + 1);
        // The first digit runs from 1 to 9 because "%0" is an escape that ends a text, not an
        // insert.
        if (next >= QLatin1Char('1') && next <= QLatin1Char('9')) {
            int number = next.digitValue();
            // At most two digits belong to the number: "%12" gives 1 * 10 + 2 = 12, while "%123"
            // is insert 12 followed by a literal 3.
            if (i + 2 < text.size() && text.at(i + 2).isDigit())
                number = number * 10 + text.at(i + 2).digitValue();
            highest = std::max(highest, number);
        }
        // Steps over the character after the percent sign, whatever it was. In "%%1" this consumes
        // the second percent sign, so the 1 is plain text and the result is 0; without the step
        // that second sign would be read as the start of "%1".
        ++i;
    }
    return highest;
}

// Brings a code to the form the tables are keyed by: 2 becomes 0x80070002, 0 stays 0, and
// 0x80070002 or 0x00030200 come back unchanged. Both the hash lookup and the search of
// kWithoutInserts must use it, or they would disagree about the same failure.
DWORD TableCode(HRESULT hr)
{
    DWORD code = static_cast<DWORD>(hr);
    // Everything below 0x10000 counts as a Win32 number, so the value 1 gets the text of Win32
    // error 1 even if the caller means the success code S_FALSE.
    if (code < 0x10000)
        code = static_cast<DWORD>(HRESULT_FROM_WIN32(code));
    return code;
}

} // namespace

QString SystemMessageTextRaw(HRESULT hr)
{
    const DWORD code = TableCode(hr);
    // Interface-specific codes stop here, before the table is searched, because the same number
    // means different things for different interfaces. A row added to kMessages for such a code
    // would have no effect.
    if (IsItfOwnCode(static_cast<HRESULT>(code)))
        return QString();
    const auto& table = MessageTable();
    const auto it = table.constFind(code);
    return it == table.constEnd() ? QString() : it.value();
}

QString SystemMessageText(HRESULT hr)
{
    QString text = SystemMessageTextRaw(hr);
    // Null is handed on as null, which lets SystemMessageTextFor tell a code without a text from
    // one that has a text.
    if (text.isNull())
        return text;
    int end = text.size();
    // Removes every CR and LF at the end, in whatever order they stand. For "Access is denied."
    // plus CR LF, end goes from 19 to 17; line breaks inside a text are kept.
    while (end > 0 && (text.at(end - 1) == QLatin1Char('\r') || text.at(end - 1) == QLatin1Char('\n')))
        --end;
    text.truncate(end);
    return text;
}

// Inserts are not filled here: 0x80030002 yields "%1 could not be found." as it stands in the
// table. Text meant for a user about a named file or element comes from SystemMessageTextFor.
QString FormatHResultText(HRESULT hr)
{
    const QString text = SystemMessageText(hr);
    return text.isEmpty() ? QStringLiteral("Unknown error") : text;
}

QString SystemMessageTextFor(HRESULT hr, const QString& name)
{
    const QString text = SystemMessageText(hr);
    // A null text counts as having no inserts, so the test below returns it still null.
    const int inserts = text.isNull() ? 0 : HighestInsert(text);
    if (inserts == 0)
        return text;
    // One name can fill only a text whose highest insert is 1. The text of 0x8007013D also has
    // "%2", which FormatMessageInserts would leave as written, so that code goes on to its plain
    // sentence even when a name is given.
    if (!name.isEmpty() && inserts == 1)
        return FormatMessageInserts(text, {name});
    // The caller may have passed a bare number: 110 is 0x6E and must become 0x8007006E to match
    // its row below.
    const DWORD code = TableCode(hr);
    for (const MessageEntry& e : kWithoutInserts) {
        if (e.code == code)
            return QString::fromLatin1(e.text);
    }
    // A text added to the table without its sentence: the inserts go with the blank before them.
    QString plain = text;
    // Removes an optional blank, the insert number and an optional format between exclamation
    // marks, so that "The path %1 could not be found." becomes "The path could not be found."
    // Without the format part, "%1!04X!" would leave "!04X!" behind.
    plain.remove(QRegularExpression(QStringLiteral(" ?%[1-9][0-9]?(![^!]*!)?")));
    return plain;
}
