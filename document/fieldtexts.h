// Texts of details values and the special fields of a field list (e-mail, identifier, names,
// height, sort), with the details patterns and sort keys that display texts are built from.
#pragma once

#include "model/details.h"
#include "document/documenttypes.h"
#include "platform/com/variant.h"

#include <QString>

// The text of a details value: empty, an integer, a real with two decimals, a date in the user's
// short date format with a numeric month, else the value changed to text (empty when it fails).
QString VariantToText(const VARIANT& value);
// The value in the representation of a field type (0 Text ... 5 Yes/No); any other type gives an
// empty value. A text that holds no date gives an empty date. A failed change throws
// CMyException with the conversion's HRESULT.
Variant ConvertDetailsValue(const VARIANT& value, int type);
// The converter of each typed field type; a failed change throws CMyException like
// ConvertDetailsValue. ToDateValue keeps an empty value empty and reads a text as a local date
// (an empty value when it holds none).
Variant ToIntegerValue(const VARIANT& value);
Variant ToRealValue(const VARIANT& value);
Variant ToDateValue(const VARIANT& value);
Variant ToCurrencyValue(const VARIANT& value);
Variant ToYesNoValue(const VARIANT& value);

// The user's short date with the month as a number; ParseDateValue reads a date in the user's
// day/month/year order and answers false when the text holds none. A year of one or two digits
// is 20xx below the current year's last two digits plus 10, else 19xx.
QString FormatDateValue(DATE date);
bool ParseDateValue(const QString& text, DATE* date);

// Field ids of the special fields of a list; empty when there is none.
CObjectID FindEmailField(const CDetailsFields& fields);
CObjectID FindIdField(const CDetailsFields& fields);
CObjectID FindFirstNameField(const CDetailsFields& fields);
CObjectID FindLastNameField(const CDetailsFields& fields);
CObjectID FindMiddleNameField(const CDetailsFields& fields);
CObjectID FindHeightField(const CDetailsFields& fields);
CObjectID FindSortField(const CDetailsFields& fields);

// One object's special values as text; empty when the field or the value is missing.
QString GetEmailValue(const CDetailsFields& fields, const CDetailsValues& values);
QString GetIdValue(const CDetailsFields& fields, const CDetailsValues& values);
QString GetFirstNameValue(const CDetailsFields& fields, const CDetailsValues& values);
QString GetLastNameValue(const CDetailsFields& fields, const CDetailsValues& values);

QString GetMiddleNameValue(const CDetailsFields& fields, const CDetailsValues& values);

// Splits a whole name at spaces into first name, middle names (appended to middle) and last name;
// false (outputs untouched) for fewer than two words. With more than two words a particle before
// the last word (Mc, Mac, Le, La, Van, Der) joins it.
bool SplitFullName(const QString& name, QString* first, QString* middle, QString* last);

// A field reference of a template: the field's id (empty when none) and the role its word names
// (0 when none; kept even when no field plays it).
struct FieldReference {
    CObjectID id;
    int role = 0;
};
FieldReference ResolveFieldReference(const QString& name, bool quoted, const CDetailsFields& fields);
// The reference's value as text; empty when it has no value; VT_ERROR E_INVALIDARG when the
// reference names nothing. A null name or key text is not offered for "name" and "key".
Variant GetReferenceValue(const QString& name, bool quoted, const CDetailsFields& fields, const CDetailsValues& values,
                          const QString* nameText = nullptr, const QString* keyText = nullptr);
// A details value formatted for a page text by its field's type; a password field, a graphic
// field and a missing value give an empty text.
QString FormatDetailsValueText(const CDetailsField& field, const VARIANT& value);

// Expands a details template. The default pattern ("@<>[, ]") gives the name text and every
// field's value, each after ", " once the text is not empty (password values are left out).
// Otherwise: "@field", "@<field>", "@\"field\"" references, "@@" an at sign, "{{" a brace and
// "{cond|then|else}" blocks, expanded without name and key texts.
QString FormatDetailsText(const QString& pattern, const CDetailsFields& fields, const CDetailsValues& values,
                          const QString* name = nullptr, const QString* key = nullptr);
QString DefaultDetailsPattern();
// Field lookups of text substitution: the raw stored value, or the reference's text (role words,
// derived names and initials work). False when the reference names nothing.
bool LookupDetailsValue(const CObjectDetails& details, const QString& name, bool quoted, VARIANT* value);
bool LookupDetailsText(const CObjectDetails& details, const QString& name, bool quoted, VARIANT* value);

// -1, 0 or 1.
int CompareInts(int a, int b);
// Every word (a run of letters) lower case with its first letter upper case; "mc" words also get
// their third letter upper case.
QString ToProperCase(const QString& text);

// Money in the user's currency format.
QString FormatCurrency(const COleCurrency& value);

// prefix "/" first "/" second "/" third; the prefix is first's leading digits read as a 32-bit
// number (0 when too long) right-justified to 10 characters, "_" for an empty first, "?" when
// first does not begin with a digit.
QString MakeSortKey(const QString& first, const QString& second, const QString& third);
