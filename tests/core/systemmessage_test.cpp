// System message texts with and without inserts, in every form.
#include "core/myexception.h"
#include "core/systemmessage.h"
#include "platform/system/lasterror.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemMessage, Forms)
{
    const QVariantList path{QStringLiteral("C:\\Jobs\\Smith.qwf")};
    // Without arguments the mark %1 stays in the text as it is. A failure code that wraps a Win32
    // number and a bare Win32 number both find their text. The program's own bitmap code has no
    // system text, and the unknown code fails even though arguments are given.
    const struct {
        const char* name;
        DWORD code;
        const QVariantList* args;
        const char* text; // null: none
    } cases[] = {
        {"insert filled", static_cast<DWORD>(STG_E_FILENOTFOUND), &path, "C:\\Jobs\\Smith.qwf could not be found."},
        {"insert ignored", static_cast<DWORD>(STG_E_FILENOTFOUND), nullptr, "%1 could not be found."},
        {"hresult", static_cast<DWORD>(E_INVALIDARG), nullptr, "The parameter is incorrect."},
        {"bare win32 number", ERROR_INVALID_NAME, nullptr, "The filename, directory name, or volume label syntax is incorrect."},
        {"own code", static_cast<DWORD>(E_CANNOT_CREATE_BITMAP), nullptr, nullptr},
        {"unknown", 0x80991234u, &path, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The error is cleared and the strings filled with old for each row, so the error and the
        // empty string checked below can only come from these calls.
        SetLastError(ERROR_SUCCESS);
        QString wide = QStringLiteral("old");
        QString q = QStringLiteral("old");
        QByteArray bytes = "old";
        const bool ok = GetSystemMessage(&wide, c.code, c.args);
        // All three forms must agree on success before their texts are compared.
        EXPECT_EQ(GetSystemMessageQ(&q, c.code, c.args), ok);
        EXPECT_EQ(GetSystemMessageA(&bytes, c.code, c.args), ok);
        if (!c.text) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
            EXPECT_TRUE(q.isEmpty());
            // FormatSystemMessage returns the text itself and so has no flag for a missing
            // message; it throws instead.
            EXPECT_THROW(FormatSystemMessage(c.code), CMyException);
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(wide, QString::fromUtf8(c.text));
        EXPECT_EQ(q, wide);
        EXPECT_EQ(bytes, QByteArray(c.text));
        EXPECT_EQ(FormatSystemMessage(c.code, c.args ? *c.args : QVariantList()), wide);
    }
}

TEST(SystemMessage, AnsiFormAndFailureCode)
{
    QByteArray bytes;
    const QVariantList euro{QString::fromUtf8("\xE2\x82\xAC.jpg")};
    ASSERT_TRUE(GetSystemMessageA(&bytes, static_cast<DWORD>(STG_E_FILENOTFOUND), &euro));
    // The euro sign, three bytes in UTF-8, becomes the single byte 0x80 of the Windows-1252 code
    // page.
    EXPECT_EQ(bytes, QByteArray("\x80.jpg could not be found."));
    try {
        FormatSystemMessage(static_cast<DWORD>(E_FILE_INVALID));
        FAIL() << "no exception";
    } catch (const CMyException& e) {
        // The exception carries the failure of the lookup as an HRESULT, not the code whose text
        // was asked for.
        EXPECT_EQ(e.Error(), HRESULT_FROM_WIN32(ERROR_MR_MID_NOT_FOUND));
        EXPECT_TRUE(QByteArray(e.what()).contains(" win32api("));
    }
}

} // namespace
