// Texts set into VARIANTs by the info sources: copies, null texts, and a copy that cannot be made.
#include "core/infosource.h"

#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/resource.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizerInfosource = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizerInfosource = true;
#else
constexpr bool kAddressSanitizerInfosource = false;
#endif
#else
constexpr bool kAddressSanitizerInfosource = false;
#endif

TEST(SetVariantText, CopiesTheTextOverWhatTheValueHeld)
{
    const struct {
        const char* name;
        QString text;
        bool nullBstr;
    } cases[] = {
        {"a text", QStringLiteral("Núñez"), false},
        {"an empty text", QStringLiteral(""), false},
        {"a null text", QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Variant value(QStringLiteral("before"));
        SetVariantText(&value, c.text);
        ASSERT_EQ(value.vt, VT_BSTR);
        EXPECT_EQ(value.bstrVal == nullptr, c.nullBstr);
        EXPECT_EQ(BstrToQString(value.bstrVal), c.text);
    }
}

// Under an address-space limit below the size of the copy: E_OUTOFMEMORY, and the value keeps
// what it held.
int CopyUnderMemoryLimit()
{
    const QString big(32 << 20, QLatin1Char('x')); // 64 MB
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 10;
    const unsigned long long pages = statm.readAll().split(' ').value(0).toULongLong();
    const rlim_t limit = rlim_t(pages) * 4096 + (rlim_t(16) << 20);
    const rlimit rl{limit, limit};
    if (setrlimit(RLIMIT_AS, &rl) != 0)
        return 11;
    void* volatile probe = std::malloc(std::size_t(64) << 20);
    if (probe) { // the limit does not bite: the check would prove nothing
        std::free(probe);
        return 12;
    }
    Variant value(QStringLiteral("kept"));
    try {
        SetVariantText(&value, big);
        return 13;
    } catch (const ComError& e) {
        if (e.Error() != E_OUTOFMEMORY)
            return 14;
    }
    return value.vt == VT_BSTR && BstrToQString(value.bstrVal) == QStringLiteral("kept") ? 0 : 15;
}

TEST(SetVariantText, ACopyThatCannotBeMadeIsOutOfMemoryAndLeavesTheValue)
{
    if (kAddressSanitizerInfosource)
        GTEST_SKIP() << "the sanitizer's shadow fills the address space the limit counts";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(CopyUnderMemoryLimit()), ::testing::ExitedWithCode(0), "");
}

} // namespace
