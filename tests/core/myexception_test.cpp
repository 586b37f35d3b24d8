// CMyException: the message composed at a throw site, and the texts kept as given.
#include "core/myexception.h"

#include <gtest/gtest.h>

namespace {

// Builds exceptions from a code, a text and a throw site, directly or through the throw macros,
// and compares the composed message. With a site, the message is a text, a space, the bare file
// name and the line in parentheses; the system's text for the code takes precedence over the
// caller's. Without a site, the caller's text stands alone. what() gives the UTF-8 bytes of what
// Message() returns as a QString.
struct ThrowSiteCase {
    const char* name;
    HRESULT hr;
    const char* text;
    const char* file;
    int line;
    const char* message;
};

// A null or empty text falls back to "Error" when the code has no system text either. The file
// name starts after the last slash or backslash, whichever comes later, so
// "C:\src/model\sub/groups.cpp" is cut to "groups.cpp". The number 2 is no failure HRESULT, yet it
// is looked up as a Win32 error.
const ThrowSiteCase kThrowSites[] = {
    {"system text wins over the site's text", E_INVALIDARG, "E_INVALIDARG", "C:\\Work\\Talbrix\\Model\\itemslist.cpp", 12,
     "The parameter is incorrect. itemslist.cpp(12)"},
    {"own code keeps the site's text", E_CANNOT_CREATE_BITMAP, "E_CANNOT_CREATE_BITMAP",
     "C:\\Work\\Talbrix\\Core\\offscreen.cpp", 48, "E_CANNOT_CREATE_BITMAP offscreen.cpp(48)"},
    {"null text without system text", E_FILE_INVALID, nullptr, "D:\\src\\design.cpp", 7, "Error design.cpp(7)"},
    {"empty text without system text", E_CANNOT_OPEN_IMAGE_FILE, "", "D:\\src\\design.cpp", 8, "Error design.cpp(8)"},
    {"path without a separator is used whole", E_CANNOT_FIND_IMAGE_FILE, "hr", "images.cpp", 370, "hr images.cpp(370)"},
    {"slash paths of our compilers", E_CANNOT_FIND_IMAGE_FILE, "hr", "/work/main/model/images.cpp", 5,
     "hr images.cpp(5)"},
    {"mixed separators take the last of either", E_FILE_INVALID, "E_FILE_INVALID", "C:\\src/model\\sub/groups.cpp", 9,
     "E_FILE_INVALID groups.cpp(9)"},
    {"bare Win32 number has the system text", 2, "2", "C:\\src\\paths.cpp", 3,
     "The system cannot find the file specified. paths.cpp(3)"},
    {"null file gives an empty name", E_FILE_INVALID, "x", nullptr, 1, "x (1)"},
    {"code without any system text keeps the text", static_cast<HRESULT>(0x8007FFF0), "GetLastHRESULT()", "a.cpp", 2,
     "GetLastHRESULT() a.cpp(2)"},
};

TEST(MyExceptionTest, MessageOfThrowSite)
{
    for (const ThrowSiteCase& c : kThrowSites) {
        SCOPED_TRACE(c.name);
        const CMyException e(c.hr, c.text, c.file, c.line);
        EXPECT_STREQ(e.what(), c.message);
        EXPECT_EQ(e.Error(), c.hr);
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
    }
}

// A storage code thrown with nothing but its code reads as a sentence, never with "%1" in it; a
// thrower that knows the element's name puts it in the insert.
TEST(MyExceptionTest, TheSystemTextsInsertIsFilledOrLeftOut)
{
    // An empty name counts as no name and selects the general sentence. A name is put in
    // literally: the "%1" inside "50% "off" %1.jpg" is not filled a second time. The "hr" passed
    // as the site's text must not show up, since these codes have system texts.
    struct {
        const char* name;
        HRESULT hr;
        const char* element; // null: the code alone
        const char* message;
    } cases[] = {
        {"missing element, code alone", STG_E_FILENOTFOUND, nullptr, "The file or element could not be found. images.cpp(7)"},
        {"missing element named", STG_E_FILENOTFOUND, "Image 42/@Bitmap-Final",
         "Image 42/@Bitmap-Final could not be found. images.cpp(7)"},
        {"name with a percent sign and quotes", STG_E_FILENOTFOUND, "50% \"off\" %1.jpg",
         "50% \"off\" %1.jpg could not be found. images.cpp(7)"},
        {"bad name, code alone", STG_E_INVALIDNAME, nullptr, "The name is not valid. images.cpp(7)"},
        {"bad name named", STG_E_INVALIDNAME, "a:b", "The name a:b is not valid. images.cpp(7)"},
        {"element exists, empty name", STG_E_FILEALREADYEXISTS, "", "The file or element already exists. images.cpp(7)"},
        {"not a compound file", STG_E_INVALIDHEADER, nullptr, "The file is not a valid compound file. images.cpp(7)"},
        {"too large, Win32 code", HRESULT_FROM_WIN32(223), nullptr, "The file is larger than a file of its kind can be. images.cpp(7)"},
        {"a text without insert ignores the name", E_INVALIDARG, "Smith.qwf", "The parameter is incorrect. images.cpp(7)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The code-alone cases call the constructor without the name argument, as a throw site
        // that knows no name does.
        const CMyException e = c.element ? CMyException(c.hr, "hr", "C:\\src\\images.cpp", 7, QString::fromUtf8(c.element))
                                         : CMyException(c.hr, "hr", "C:\\src\\images.cpp", 7);
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        EXPECT_EQ(e.Error(), c.hr);
    }
    try {
        THROW_MYEXCEPTION_FOR(STG_E_FILENOTFOUND, QStringLiteral("Masks"));
    } catch (const CMyException& e) {
        // Compares the beginning alone, because the line number that follows moves with every edit
        // above it.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Masks could not be found. myexception_test.cpp(")))
            << e.Message().toStdString();
    }
}

TEST(MyExceptionTest, ThrowMacroNamesThisFileAndLine)
{
    int line = 0;
    try {
        // The throw has to stay on the very next line: the message carries the line where the
        // macro is expanded, and the handler compares it with this number.
        line = __LINE__ + 1;
        THROW_MYEXCEPTION(E_CANNOT_CREATE_BITMAP);
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "E_CANNOT_CREATE_BITMAP myexception_test.cpp(" + std::to_string(line) + ")");
    }
    EXPECT_NE(line, 0);
}

TEST(MyExceptionTest, ThrowIfFailedPassesSuccessAndThrowsFailure)
{
    // S_FALSE is 1, a success code other than zero, so the macro has to test for failure and not
    // for a non-zero value.
    EXPECT_NO_THROW(THROW_IF_FAILED(S_FALSE));
    try {
        THROW_IF_FAILED(E_HANDLE);
        FAIL() << "no exception";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_HANDLE);
        // rfind with position 0 can match at the start alone, which makes this a prefix test.
        EXPECT_EQ(std::string(e.what()).rfind("The handle is invalid. myexception_test.cpp(", 0), 0u) << e.what();
    }
}

// The QString, wide and narrow constructors add neither file nor line.
TEST(MyExceptionTest, TextsWithoutSiteAreKeptAsGiven)
{
    const QString text = QStringLiteral("Ordner “Süd” fehlt");
    EXPECT_EQ(QByteArray(CMyException(E_FAIL, text).what()), text.toUtf8());
    EXPECT_EQ(CMyException(E_FAIL, text).Message(), text);
    EXPECT_EQ(CMyException(E_FAIL, L"Ordner “Süd” fehlt").Message(), text);
    // System texts do not replace a text given without a site.
    EXPECT_STREQ(CMyException(E_INVALIDARG, "no such key").what(), "no such key");
    // The casts choose between the narrow and the wide overload, which a bare nullptr would leave
    // ambiguous. Both turn null into an empty text.
    EXPECT_STREQ(CMyException(E_FAIL, static_cast<const char*>(nullptr)).what(), "");
    EXPECT_STREQ(CMyException(E_FAIL, static_cast<const wchar_t*>(nullptr)).what(), "");
}

} // namespace
