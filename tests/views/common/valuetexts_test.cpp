// Value texts: numbers with defaults, currency and dates formatted and parsed in two locales.
#include "views/common/valuetexts.h"
#include "tests/views/localescope.h"

#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

COleCurrency Amount(qint64 raw) { return COleCurrency(raw); }

TEST(ValueTextsTest, TextOrDefault)
{
    QLineEdit edit;
    int value = 0;
    DDX_TextOrDefault(DataExchange::Load, &edit, value, 0, BlankDefault::Yes);
    EXPECT_EQ(edit.text(), QString());
    DDX_TextOrDefault(DataExchange::Load, &edit, value, 0, BlankDefault::No);
    EXPECT_EQ(edit.text(), QStringLiteral("0"));
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{" 12 ", 12}, {"", 5}, {"   ", 5}, {"7x", 7}, {"x7", 0}, {"-3", -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit.setText(QString::fromLatin1(c.typed));
        DDX_TextOrDefault(DataExchange::Save, &edit, value, 5, BlankDefault::Yes);
        EXPECT_EQ(value, c.stored);
    }
    QChar ch(QLatin1Char('x'));
    edit.setText(QString());
    DDX_Char(DataExchange::Save, &edit, ch);
    EXPECT_EQ(ch, QChar(0));
    edit.setText(QStringLiteral("ab"));
    DDX_Char(DataExchange::Save, &edit, ch);
    EXPECT_EQ(ch, QLatin1Char('a'));
    DDX_Char(DataExchange::Load, &edit, ch);
    EXPECT_EQ(edit.text(), QStringLiteral("a"));
}

TEST(ValueTextsTest, CurrencyPlainNumber)
{
    EXPECT_EQ(CurrencyPlainNumber(Amount(125000)), QStringLiteral("12.5000"));
    EXPECT_EQ(CurrencyPlainNumber(Amount(-2500)), QStringLiteral("-0.2500"));
    EXPECT_EQ(CurrencyPlainNumber(Amount(70000)), QStringLiteral("7"));
}

TEST(ValueTextsTest, CurrencyInTwoLocales)
{
    struct Case {
        const char* locale;
        qint64 raw;
        const char* text;
    };
    const Case formats[] = {
        {"en_US", 12345000, "$1,234.50"},
        {"de_DE", 12345000, "1.234,50\u00A0\u20AC"},
        {"en_US", 70000, "$7.00"},
    };
    for (const Case& c : formats) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        LocaleScope scope(c.locale);
        const QString text = FormatCurrencyInLocale(Amount(c.raw), QLocale());
        EXPECT_EQ(QString(text).replace(QChar(0x20), QChar(0xA0)), QString::fromUtf8(c.text).replace(QChar(0x20), QChar(0xA0)));
        // Symmetric: the formatted text parses back to the amount.
        const COleCurrency back = ParseCurrency(text);
        EXPECT_EQ(back.m_status, COleCurrency::valid);
        EXPECT_EQ(back.Scaled(), c.raw);
    }
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        LocaleScope scope(locale);
        const QString negative = FormatCurrencyInLocale(Amount(-2500), QLocale());
        EXPECT_TRUE(negative.contains(QLatin1Char('-')) || negative.contains(QLatin1Char('('))) << negative.toStdString();
        EXPECT_EQ(ParseCurrency(negative).Scaled(), -2500);
        EXPECT_EQ(FormatCurrencyInLocale(COleCurrency(5, COleCurrency::invalid), QLocale()), QString());
        EXPECT_EQ(FormatCurrencyInLocale(COleCurrency(5, COleCurrency::null), QLocale()), QString());
    }
    const Case parses[] = {
        {"en_US", 125000, "12.50"},
        {"en_US", 12345000, "1,234.5"},
        {"en_US", -2500, "-0.25"},
        {"de_DE", 125000, "12,50"},
        {"de_DE", 12345000, "1.234,5"},
        {"de_DE", 12345000, "1234,50 \u20AC"},
    };
    for (const Case& c : parses) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        LocaleScope scope(c.locale);
        const COleCurrency value = ParseCurrency(QString::fromUtf8(c.text));
        EXPECT_EQ(value.m_status, COleCurrency::valid);
        EXPECT_EQ(value.Scaled(), c.raw);
    }
    LocaleScope scope("de_DE");
    EXPECT_EQ(ParseCurrency(QString()).m_status, COleCurrency::null);
    EXPECT_EQ(ParseCurrency(QStringLiteral("12,5x")).m_status, COleCurrency::invalid);
    EXPECT_EQ(ParseCurrency(QStringLiteral("abc")).m_status, COleCurrency::invalid);
}

TEST(ValueTextsTest, DateOrderOfFormats)
{
    EXPECT_EQ(DateOrderOf(QStringLiteral("dd/MM/yyyy")), 123);
    EXPECT_EQ(DateOrderOf(QStringLiteral("M/d/yyyy")), 213);
    EXPECT_EQ(DateOrderOf(QStringLiteral("yyyy-MM-dd")), 321);
    EXPECT_EQ(DateOrderOf(QStringLiteral("dd.MM.yy")), 123);
    EXPECT_EQ(DateOrderOf(QStringLiteral("ggg")), 321);
}

TEST(ValueTextsTest, DatesInTwoLocales)
{
    const int currentTwoDigits = QDate::currentDate().year() % 100;
    const auto century = [&](int twoDigits) { return twoDigits < currentTwoDigits + 10 ? 2000 + twoDigits : 1900 + twoDigits; };
    struct Case {
        const char* locale;
        const char* text;
        int year, month, day; // 0: invalid
    };
    const Case cases[] = {
        {"de_DE", "12.05.2024", 2024, 5, 12},
        {"de_DE", "12.5.24", century(24), 5, 12},
        {"de_DE", "12052024", 2024, 5, 12},
        {"de_DE", "1/2/03", century(3), 2, 1},
        {"de_DE", "31.02.2024", 0, 0, 0},
        {"de_DE", "", 0, 0, 0},
        {"en_US", "2/1/2024", 2024, 2, 1},
        {"en_US", "12/31/99", century(99), 12, 31},
        {"en_US", "13/1/2024", 0, 0, 0},
        {"en_US", "abc", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.text + "'");
        LocaleScope scope(c.locale);
        const COleDateTime d = ParseDate(QString::fromLatin1(c.text));
        if (c.year == 0) {
            EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
            continue;
        }
        ASSERT_EQ(d.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(d.ToQDateTime(), QDateTime(QDate(c.year, c.month, c.day), QTime(0, 0)));
    }

    const COleDateTime march5(2024, 3, 5, 14, 7, 9);
    {
        LocaleScope scope("de_DE");
        EXPECT_EQ(GetDateOrder(), 123);
        EXPECT_EQ(FormatShortDate(march5), QStringLiteral("05.03.24"));
        EXPECT_EQ(FormatTime(march5), QStringLiteral("14:07:09"));
        // Formatting and parsing are symmetric.
        EXPECT_EQ(ParseDate(FormatShortDate(march5)).ToQDateTime().date(), QDate(2024, 3, 5));
    }
    {
        LocaleScope scope("en_US");
        EXPECT_EQ(GetDateOrder(), 213);
        EXPECT_EQ(FormatShortDate(march5), QStringLiteral("3/5/24"));
        EXPECT_EQ(FormatTime(march5), QStringLiteral("2:07:09 PM"));
        EXPECT_EQ(ParseDate(FormatShortDate(march5)).ToQDateTime().date(), QDate(2024, 3, 5));
    }
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(FormatShortDate(invalid), QString());
    EXPECT_EQ(FormatTime(invalid), QString());
    EXPECT_EQ(FormatDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QStringLiteral("dd MMMM yyyy")).isEmpty(), false);
}

TEST(ValueTextsTest, YearMonthDayWithFewerThanEightCharacters)
{
    // Swedish short dates are yyyy-MM-dd.
    LocaleScope scope("sv_SE");
    ASSERT_EQ(GetDateOrder(), 321);
    const COleDateTime d = ParseDate(QStringLiteral("240201"));
    ASSERT_EQ(d.GetStatus(), COleDateTime::valid);
    const int year = 24 < QDate::currentDate().year() % 100 + 10 ? 2024 : 1924;
    EXPECT_EQ(d.ToQDateTime().date(), QDate(year, 2, 1));
    EXPECT_EQ(ParseDate(QStringLiteral("2024-02-01")).ToQDateTime().date(), QDate(2024, 2, 1));
}

TEST(ValueTextsTest, ExactDates)
{
    double date = 0;
    EXPECT_TRUE(IsExactDate(2024, 2, 29, 0, 0, 0, &date));
    EXPECT_DOUBLE_EQ(date, double(QDate(1899, 12, 30).daysTo(QDate(2024, 2, 29))));
    EXPECT_FALSE(IsExactDate(2024, 2, 30, 0, 0, 0, &date));
    EXPECT_FALSE(IsExactDate(2023, 2, 29, 0, 0, 0, &date));
    EXPECT_FALSE(IsExactDate(2024, 1, 1, 24, 0, 0, &date));
}

TEST(ValueTextsTest, UniqueTickCountNeverRepeats)
{
    DWORD previous = UniqueTickCount();
    for (int i = 0; i < 5; ++i) {
        const DWORD next = UniqueTickCount();
        EXPECT_NE(next, previous);
        previous = next;
    }
}

TEST(ValueTextsTest, UniqueTickCountNeverRepeatsAcrossThreads)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 5;
    std::vector<DWORD> counts(kThreads * kEach);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&counts, t] {
            for (int i = 0; i < kEach; ++i)
                counts[t * kEach + i] = UniqueTickCount();
        });
    for (auto& thread : threads)
        thread.join();
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(std::adjacent_find(counts.begin(), counts.end()), counts.end());
}

} // namespace
