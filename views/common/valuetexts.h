// Value texts in the user's regional settings: whole numbers with a default, single characters,
// currency amounts, dates and times, and millisecond stamps that never repeat.
#pragma once

#include "views/common/oledatetime.h"
#include "document/documenttypes.h"
#include "core/textconv.h"
#include "platform/com/types.h"

#include <QChar>
#include <QLocale>
#include <QString>

class QLineEdit;

// The direction of a dialog's data exchange: Load fills the control, Save reads it back.
enum class DataExchange { Load, Save };
// Whether a member equal to its default shows as an empty field.
enum class BlankDefault { No, Yes };

// Save: the trimmed text; empty gives the default, else its leading decimal number (0 for none).
// Load: empty when asked and the member is the default, else the member in decimal.
void DDX_TextOrDefault(DataExchange dx, QLineEdit* edit, int& value, int defaultValue, BlankDefault blank);
// Save: the first character (0 for an empty text); Load: a text of that one character.
void DDX_Char(DataExchange dx, QLineEdit* edit, QChar& value);

// Empty: 0 with status null; not an amount in the user's format: status invalid.
COleCurrency ParseCurrency(const QString& text);
// Empty for a status that is not valid; else the amount in the user's currency format. (The
// document library defines it for the user's locale.)
QString FormatCurrency(const COleCurrency& value);
// The same in a given locale's currency format.
QString FormatCurrencyInLocale(const COleCurrency& value, const QLocale& locale);
// The amount as a plain C-locale number: integer part, then "." and four digits when there is a
// fraction ("12.5000", "-0.2500", "7").
QString CurrencyPlainNumber(const COleCurrency& value);

// The locale information the program asks for.
using LCTYPE = DWORD;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0F;
constexpr LCTYPE LOCALE_SCURRENCY = 0x14;
constexpr LCTYPE LOCALE_SDATE = 0x1D;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x1F;
constexpr LCTYPE LOCALE_SLONGDATE = 0x20;
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;

// The user's value of type; the fallback for a type this does not know.
QString GetLocaleString(LCTYPE type, const QString& fallback = QString());

// A date and time in a format text of the user's locale (d, dd, ddd, dddd, M ... MMMM, yy, yyyy,
// h, hh, H, HH, m, mm, s, ss, AP); empty for an invalid value.
QString FormatDate(const QDateTime& when, const QString& format);
QString FormatShortDate(const COleDateTime& value);
// As FormatShortDate, with month names turned into month numbers.
QString FormatShortDateNumeric(const COleDateTime& value);
QString FormatTime(const COleDateTime& value);

// 123 day-month-year, 213 month-day-year, 321 year-month-day, from the short date format.
int GetDateOrder();
// The date order of a short date format text.
int DateOrderOf(const QString& shortDateFormat);
// A typed date read in the user's date order; invalid when it does not name a real date.
COleDateTime ParseDate(const QString& text);
// The automation date of the fields, and whether they name exactly that date and time (30
// February is refused, not moved to March).
bool IsExactDate(int year, int month, int day, int hour, int minute, int second, double* date);

// The name of a details field type ("text", "integer no.", ... "graphic"); empty for a number
// that is no type.
QString FieldTypeText(std::int32_t type);

// The tick count, never the value the previous call returned.
DWORD UniqueTickCount();

// The short date format, time format and date order are cached on first use; this reads them
// again after the regional settings changed.
void RefreshLocaleCaches();
