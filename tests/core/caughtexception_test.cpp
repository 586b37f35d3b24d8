// CaughtException: each kind of exception in flight, its message, HRESULT and COM error info.
#include "core/caughtexception.h"

#include "core/errorreport.h"
#include "core/myexception.h"

#include <gtest/gtest.h>
#include <functional>
#include <new>
#include <stdexcept>

namespace {

// An error object with a description, as a COM server would have left it.
ComPtr<IErrorInfo> MakeErrorInfo(const QString& description)
{
    ComPtr<ICreateErrorInfo> create;
    // EXPECT is used because ASSERT returns without a value and can't stand in a function that
    // returns one.
    EXPECT_EQ(CreateErrorInfo(create.ReleaseAndGetAddressOf()), S_OK);
    create->SetDescription(reinterpret_cast<LPCOLESTR>(description.utf16()));
    return create.As<IErrorInfo>();
}

// Takes the thread's error object; its description, or a null text when there is none.
QString TakeErrorDescription()
{
    ComPtr<IErrorInfo> info;
    // GetErrorInfo also removes the object from the thread, so a second call finds nothing. With
    // no object it returns S_FALSE, which counts as none here.
    if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) != S_OK || !info)
        return QString();
    BStr text;
    info->GetDescription(&text);
    // An object without a description yields an empty text rather than a null one. Null is kept
    // for the case of no object.
    return text.ToQString().isNull() ? QStringLiteral("") : text.ToQString();
}

struct KindCase {
    const char* name;
    std::function<void()> raise;
    CaughtException::Kind kind;
    // The result of GetMessage. It is held apart from comHr because the two differ for
    // std::bad_alloc: E_FAIL here, E_OUTOFMEMORY from SetComError.
    HRESULT messageHr;
    QString message;
    HRESULT comHr;
    QString errorDescription; // null: no error object left
};

TEST(CaughtExceptionTest, KindsAndWhatEachBecomes)
{
    // This text replaces an empty message and also serves exceptions of unknown type.
    const QString unexpected = GetUnexpectedErrorText();
    // The message of a COM error that brings no description: an all-zero GUID, then the HRESULT in
    // hexadecimal, set off by hash signs.
    const QString guidForm = QStringLiteral("#{00000000-0000-0000-0000-000000000000}#80040201#");
    // The last column tells which kinds leave an error object. Exceptions with a text of their own
    // do, as do COM errors that carried an object; out of memory, a bare COM error and an unknown
    // type leave none.
    const KindCase cases[] = {
        {"program exception", [] { throw CMyException(E_INVALIDARG, "unknown key"); }, CaughtException::Kind::MyException,
         E_INVALIDARG, "unknown key", E_INVALIDARG, "unknown key"},
        {"program exception with empty text", [] { throw CMyException(E_HANDLE, ""); },
         CaughtException::Kind::MyException, E_HANDLE, unexpected, E_HANDLE, unexpected},
        {"standard exception", [] { throw std::runtime_error("disk gone"); }, CaughtException::Kind::StdException,
         E_FAIL, "disk gone", E_FAIL, "disk gone"},
        {"standard exception with empty what", [] { throw std::runtime_error(""); },
         CaughtException::Kind::StdException, E_FAIL, unexpected, E_FAIL, unexpected},
        {"out of memory", [] { throw std::bad_alloc(); }, CaughtException::Kind::StdException, E_FAIL,
         QString::fromUtf8(std::bad_alloc().what()), E_OUTOFMEMORY, QString()},
        {"COM error without error object", [] { throw ComError(E_CANNOT_CREATE_BITMAP); },
         CaughtException::Kind::ComError, E_CANNOT_CREATE_BITMAP, guidForm, E_CANNOT_CREATE_BITMAP, QString()},
        {"COM error with error object",
         [] { throw ComError(E_ACCESSDENIED, MakeErrorInfo(QStringLiteral("server refused")).Detach()); },
         CaughtException::Kind::ComError, E_ACCESSDENIED, "server refused", E_ACCESSDENIED, "server refused"},
        {"anything else", [] { throw 42; }, CaughtException::Kind::Unknown, E_FAIL, unexpected, E_FAIL, QString()},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A stale error object from before must never survive SetComError.
        SetErrorInfo(0, MakeErrorInfo(QStringLiteral("stale")).Get());
        try {
            c.raise();
            // FAIL returns from the whole test, so a row that throws nothing ends the run over the
            // table.
            FAIL() << "nothing thrown";
        } catch (...) {
            // The object has to be made inside the handler, as it takes no argument and looks at
            // the exception in flight.
            const CaughtException caught;
            EXPECT_EQ(caught.kind(), c.kind);
            QString message;
            EXPECT_EQ(caught.GetMessage(message), c.messageHr);
            EXPECT_EQ(message, c.message);
            EXPECT_EQ(caught.SetComError(), c.comHr);
        }
        // Taking the object also clears the thread's slot. If SetComError had left the old one in
        // place, the text here would be "stale".
        EXPECT_EQ(TakeErrorDescription(), c.errorDescription);
    }
}

TEST(CaughtExceptionTest, ComErrorReinstallsItsOwnErrorObject)
{
    ComPtr<IErrorInfo> original = MakeErrorInfo(QStringLiteral("from the engine"));
    try {
        // original keeps its reference for the comparison below, whereas the table's row gives its
        // own away with Detach.
        throw ComError(E_FAIL, original.Get(), true);
    } catch (...) {
        EXPECT_EQ(CaughtException().SetComError(), E_FAIL);
    }
    ComPtr<IErrorInfo> installed;
    ASSERT_EQ(GetErrorInfo(0, installed.ReleaseAndGetAddressOf()), S_OK);
    // The pointers are compared, not the texts: SetComError puts back the very object that was
    // thrown and doesn't build another with the same description.
    EXPECT_EQ(installed.Get(), original.Get());
}

TEST(CaughtExceptionTest, OutsideACatchBlockIsUnknown)
{
    // With nothing in flight the result is the same as for a thrown int: Unknown, E_FAIL and the
    // general text.
    const CaughtException caught;
    QString message;
    EXPECT_EQ(caught.kind(), CaughtException::Kind::Unknown);
    EXPECT_EQ(caught.GetMessage(message), E_FAIL);
    EXPECT_EQ(message, GetUnexpectedErrorText());
}

} // namespace
