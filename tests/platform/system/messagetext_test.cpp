// System message texts: table hits, misses, the raw line end and Win32 numbers.
#include "platform/system/messagetext.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Checks the lookup from an HRESULT or a plain Win32 number to its system text, in four forms.
// SystemMessageText gives the table's sentence with any insert left in, SystemMessageTextRaw adds
// the line end, FormatHResultText puts a fallback in place of a missing text, and
// SystemMessageTextFor fills or removes the insert for display. Two tests compare exact wording
// from tables, and two sweep many codes for rules that must hold whatever the wording is.
struct TextCase {
    const char* name;
    HRESULT hr;
    const char* text; // null: no system text
};

// Win32 errors appear both as bare numbers and wrapped by HRESULT_FROM_WIN32, since both forms
// must be found. Rows with a null text matter as much as the others: a code in the interface
// facility must not borrow a sentence merely because its low part looks familiar.
const TextCase kTexts[] = {
    {"invalid argument", E_INVALIDARG, "The parameter is incorrect."},
    {"unspecified", E_FAIL, "Unspecified error"},
    {"out of memory", E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {"storage unknown", STG_E_UNKNOWN, "An unexpected error occurred."},
    {"storage insert kept", STG_E_FILENOTFOUND, "%1 could not be found."},
    {"class not registered", REGDB_E_CLASSNOTREG, "Class not registered"},
    {"interface code below 0x200", CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class"},
    {"win32 number", static_cast<HRESULT>(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified."},
    {"win32 number 123", static_cast<HRESULT>(ERROR_INVALID_NAME), "The filename, directory name, or volume label syntax is incorrect."},
    {"win32 hresult", HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION), "The process cannot access the file because it is being used by another process."},
    {"success", S_OK, "The operation completed successfully."},
    {"invalid profile", HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE), "The specified color profile is invalid."},
    {"profile not found", HRESULT_FROM_WIN32(ERROR_PROFILE_NOT_FOUND), "The specified color profile was not found."},
    {"invalid colour space", HRESULT_FROM_WIN32(ERROR_INVALID_COLORSPACE), "The specified color space is invalid."},
    {"invalid transform", HRESULT_FROM_WIN32(ERROR_INVALID_TRANSFORM), "The specified color transform is invalid."},
    {"own code 0x200", ORVANTA_HR(0x80040200), nullptr},
    {"own code 0x201", ORVANTA_HR(0x80040201), nullptr},
    {"interface code 0x212", CO_E_PATHTOOLONG, nullptr},
    {"interface code 0xFFFF", ORVANTA_HR(0x8004FFFF), nullptr},
    {"win32 error outside the system table", static_cast<HRESULT>(ERROR_INTERNET_TIMEOUT), nullptr},
    {"unknown facility", ORVANTA_HR(0x80990001), nullptr},
};

// The text a user reads: with the name the caller knows in the insert, or the sentence without it.
TEST(MessageText, TheUsersTextFillsOrLeavesOutTheInsert)
{
    // An empty element asks for a sentence that reads well without a name, so the insert gives way
    // to a general noun or disappears. With a name, the same code puts it where the sentence needs
    // it: "The path /mnt/jobs could not be found." One name cannot fill two inserts, so that row
    // expects a sentence with neither. A name given for a text without inserts is ignored, and a
    // name does not create a text for a code that has none.
    struct {
        const char* name;
        HRESULT hr;
        const char* element;
        const char* text; // null: no system text
    } cases[] = {
        {"missing, no name", STG_E_FILENOTFOUND, "", "The file or element could not be found."},
        {"missing, named", STG_E_FILENOTFOUND, "C:\\Jobs\\Smith.qwf", "C:\\Jobs\\Smith.qwf could not be found."},
        {"path, no name", STG_E_PATHNOTFOUND, "", "The path could not be found."},
        {"path, named", STG_E_PATHNOTFOUND, "/mnt/jobs", "The path /mnt/jobs could not be found."},
        {"exists", STG_E_FILEALREADYEXISTS, "", "The file or element already exists."},
        {"not compound", STG_E_INVALIDHEADER, "", "The file is not a valid compound file."},
        {"not compound, named", STG_E_INVALIDHEADER, "a.qwf", "The file a.qwf is not a valid compound file."},
        {"bad name", STG_E_INVALIDNAME, "", "The name is not valid."},
        {"old format", STG_E_OLDFORMAT, "", "The compound file was produced with an incompatible version of storage."},
        {"old library", STG_E_OLDDLL, "", "The compound file was produced with a newer version of storage."},
        {"a folder", HRESULT_FROM_WIN32(0x150), "", "The path is a folder, not a file."},
        {"a folder, Win32 number", static_cast<HRESULT>(0x150), "/tmp", "/tmp is a folder, not a file."},
        {"a pipe", HRESULT_FROM_WIN32(0x6E), "", "The file is not one that can be opened: it is a pipe, a socket or a device."},
        {"too large", HRESULT_FROM_WIN32(223), "big.csv", "big.csv is larger than a file of its kind can be."},
        {"two inserts and one name", HRESULT_FROM_WIN32(317), "x",
         "The system cannot find message text for the message number in its message file."},
        {"no insert", E_INVALIDARG, "x", "The parameter is incorrect."},
        {"own code", ORVANTA_HR(0x80040200), "x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = SystemMessageTextFor(c.hr, QString::fromUtf8(c.element));
        if (!c.text) {
            // Tests for null rather than comparing, because QString treats null and empty as equal
            // and an empty text would pass as a missing one.
            EXPECT_TRUE(text.isNull());
            continue;
        }
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    // The table as the platform keeps it still holds the insert for callers that fill it.
    EXPECT_EQ(SystemMessageText(STG_E_FILENOTFOUND), QStringLiteral("%1 could not be found."));
}

// No code of the table's facilities gives a user text with an unfilled insert, named or not.
TEST(MessageText, NoUsersTextLeavesAnInsert)
{
    // Matches the first digit of an insert, so "%12" is found as well as "%1".
    const QRegularExpression insert(QStringLiteral("%[1-9]"));
    // Counts the table texts that hold an insert, so that the sweep can prove it checked
    // something.
    int withInserts = 0;
    // Each value is the upper half of an HRESULT, and the inner loop supplies all 65536 lower
    // halves: 0x80030000 with 2 gives 0x80030002. The seven facilities make 458752 lookups.
    // 0x00030000 is the storage facility with success severity. A facility added to the table
    // needs its upper half here, or its texts go unchecked.
    for (DWORD facility : {0x80070000u, 0x80030000u, 0x00030000u, 0x80020000u, 0x80040000u, 0x80010000u, 0x800A0000u}) {
        for (DWORD low = 0; low < 0x10000; ++low) {
            const HRESULT hr = static_cast<HRESULT>(facility | low);
            const QString table = SystemMessageText(hr);
            // Texts without an insert are passed over before the trace string is built, which
            // keeps the long sweep cheap.
            if (!table.contains(insert))
                continue;
            ++withInserts;
            SCOPED_TRACE(table.toStdString());
            EXPECT_FALSE(SystemMessageTextFor(hr).contains(insert));
            EXPECT_FALSE(SystemMessageTextFor(hr, QStringLiteral("Smith.qwf")).contains(insert));
            // Stricter than the pattern: without a name no percent sign may remain at all, so an
            // insert removed only in part is caught too.
            EXPECT_FALSE(SystemMessageTextFor(hr).contains(QLatin1Char('%')));
        }
    }
    // If the lookup returned nothing, each code would be skipped and the loop would pass without
    // one check. The lower bound turns that into a failure, and it must be lowered if texts with
    // inserts are taken out of the table.
    EXPECT_GE(withInserts, 11);
}

TEST(MessageText, TableOfCodes)
{
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.name);
        const QString text = SystemMessageText(c.hr);
        const QString raw = SystemMessageTextRaw(c.hr);
        if (!c.text) {
            EXPECT_TRUE(text.isNull());
            EXPECT_TRUE(raw.isNull());
            // A code without a text is null in both lookups, and only the display form replaces it
            // with fixed words.
            EXPECT_EQ(FormatHResultText(c.hr), QStringLiteral("Unknown error"));
            // Skips the comparisons below, which would build an expected raw text of just a line
            // end from the null pointer.
            continue;
        }
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        // The raw form differs from the plain one by exactly one CR LF at the end, so a caller of
        // the raw form has to strip it before putting the text inside a sentence.
        EXPECT_EQ(raw, QString::fromLatin1(c.text) + QStringLiteral("\r\n"));
        EXPECT_EQ(FormatHResultText(c.hr), QString::fromLatin1(c.text));
    }
}

// Every code the program declares either has a text or is one of its own interface codes.
TEST(MessageText, EveryDeclaredCodeHasAText)
{
    // The list is kept by hand, so a newly declared code is covered only once it is added here. It
    // asks just for some text, as the exact wording is held by the tables above. STG_S_CONVERTED
    // is a success code and needs a text as well.
    const HRESULT codes[] = {
        E_UNEXPECTED, E_NOTIMPL, E_OUTOFMEMORY, E_INVALIDARG, E_NOINTERFACE, E_POINTER, E_HANDLE, E_ABORT,
        E_FAIL, E_ACCESSDENIED, E_PENDING, CLASS_E_NOAGGREGATION, CLASS_E_CLASSNOTAVAILABLE,
        REGDB_E_CLASSNOTREG, REGDB_E_READREGDB, REGDB_E_WRITEREGDB, REGDB_E_KEYMISSING, CO_E_DLLNOTFOUND,
        CO_E_ERRORINDLL, CO_E_CLASSSTRING, CO_E_NOTINITIALIZED, DISP_E_BADVARTYPE, DISP_E_OVERFLOW,
        DISP_E_BADINDEX, DISP_E_TYPEMISMATCH, DISP_E_ARRAYISLOCKED, DISP_E_EXCEPTION, STG_E_INVALIDFUNCTION,
        STG_E_FILENOTFOUND, STG_E_PATHNOTFOUND, STG_E_TOOMANYOPENFILES, STG_E_ACCESSDENIED,
        STG_E_INVALIDHANDLE, STG_E_INSUFFICIENTMEMORY, STG_E_INVALIDPOINTER, STG_E_NOMOREFILES,
        STG_E_DISKISWRITEPROTECTED, STG_E_SEEKERROR, STG_E_WRITEFAULT, STG_E_READFAULT,
        STG_E_SHAREVIOLATION, STG_E_LOCKVIOLATION, STG_E_FILEALREADYEXISTS, STG_E_INVALIDPARAMETER,
        STG_E_MEDIUMFULL, STG_E_ABNORMALAPIEXIT, STG_E_INVALIDHEADER, STG_E_INVALIDNAME, STG_E_UNKNOWN,
        STG_E_UNIMPLEMENTEDFUNCTION, STG_E_INVALIDFLAG, STG_E_INUSE, STG_E_NOTCURRENT, STG_E_REVERTED,
        STG_E_CANTSAVE, STG_E_OLDFORMAT, STG_E_OLDDLL, STG_E_SHAREREQUIRED, STG_E_NOTFILEBASEDSTORAGE,
        STG_E_EXTANTMARSHALLINGS, STG_E_DOCFILECORRUPT, STG_E_BADBASEADDRESS, STG_E_INCOMPLETE,
        STG_E_TERMINATED, STG_S_CONVERTED, STRSAFE_E_INSUFFICIENT_BUFFER,
    };
    for (HRESULT hr : codes) {
        // HRESULT is signed, and the cast makes a failure print as 80070057 instead of a negative
        // number.
        SCOPED_TRACE(QString::number(static_cast<DWORD>(hr), 16).toStdString());
        EXPECT_FALSE(SystemMessageText(hr).isEmpty());
    }
    const DWORD errors[] = {
        ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE,
        ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_DATA, ERROR_OUTOFMEMORY, ERROR_NO_MORE_FILES,
        ERROR_WRITE_FAULT, ERROR_READ_FAULT, ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION,
        ERROR_HANDLE_EOF, ERROR_NOT_SUPPORTED, ERROR_FILE_EXISTS, ERROR_INVALID_PARAMETER,
        ERROR_BROKEN_PIPE, ERROR_DISK_FULL, ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_NAME,
        ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND, ERROR_DIR_NOT_EMPTY, ERROR_ALREADY_EXISTS,
        ERROR_FILENAME_EXCED_RANGE, ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS, ERROR_OPERATION_ABORTED,
        ERROR_IO_PENDING, ERROR_NOACCESS, ERROR_CANCELLED, ERROR_INVALID_USER_BUFFER, ERROR_TIMEOUT,
    };
    for (DWORD e : errors) {
        SCOPED_TRACE(e);
        EXPECT_FALSE(SystemMessageText(static_cast<HRESULT>(e)).isEmpty());
        // The number 2 and the HRESULT 0x80070002 must read the same. The check before this one is
        // needed because two missing texts would also compare equal.
        EXPECT_EQ(SystemMessageText(static_cast<HRESULT>(e)), SystemMessageText(HRESULT_FROM_WIN32(e)));
    }
}

} // namespace
