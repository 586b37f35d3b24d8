// Texts for the arguments a recording back end receives, so tests can compare what arrived.
#pragma once

#include "document/documenttypes.h"
#include "model/customers.h"
#include "model/objectid.h"
#include "platform/com/variant.h"

#include <QStringList>
#include <QVariant>
#include <string>

// Turns an argument into a short text whose prefix tells its type, so a recorded call compares as
// plain strings while equal-looking values of different types stay apart: int 1 gives "i:1", DWORD
// 1 gives "u:1" and true gives "b:1". Overload resolution does the choosing: an exact non-template
// match wins, a pointer goes to the T* template, and a type without an overload of its own falls
// through to the last template, which keeps nothing of the value.
inline QString Describe(const QString& v)
{
    return QStringLiteral("s:") + v;
}
inline QString Describe(const CObjectID& v)
{
    return QStringLiteral("id:") + v.Text();
}
inline QString Describe(int v)
{
    return QStringLiteral("i:%1").arg(v);
}
inline QString Describe(DWORD v)
{
    return QStringLiteral("u:%1").arg(v);
}
inline QString Describe(bool v)
{
    return v ? QStringLiteral("b:1") : QStringLiteral("b:0");
}
inline QString Describe(const QVariant& v)
{
    return QStringLiteral("v:") + v.toString();
}
inline QString Describe(const QByteArray& v)
{
    return QStringLiteral("ba:") + QString::fromLatin1(v);
}
inline QString Describe(const CTypedObjectID& v)
{
    return QStringLiteral("t:%1:%2").arg(v.type).arg(v.key.Text());
}
// List order is kept, so the same ids in another order give another text; an empty list gives
// "l:".
inline QString Describe(const CObjectIDList& v)
{
    QStringList parts;
    for (const CObjectID& id : v)
        parts << id.Text();
    return QStringLiteral("l:") + parts.join(QLatin1Char(','));
}
inline QString Describe(const QStringList& v)
{
    return QStringLiteral("sl:") + v.join(QLatin1Char(','));
}
inline QString Describe(const TextSet& v)
{
    QStringList parts(v.begin(), v.end());
    return QStringLiteral("ts:") + parts.join(QLatin1Char(','));
}
// The value is kept for VT_I4 alone. Others show just their type number, so two VT_BSTR variants
// with different texts both give "var:vt8".
inline QString Describe(const VARIANT& v)
{
    return v.vt == VT_I4 ? QStringLiteral("var:%1").arg(v.lVal) : QStringLiteral("var:vt%1").arg(v.vt);
}
inline QString Describe(const Variant& v)
{
    // The cast selects the VARIANT overload; without it this function would call itself.
    return Describe(static_cast<const VARIANT&>(v));
}
template <typename T> QString Describe(T* p)
{
    return p ? QStringLiteral("ptr") : QStringLiteral("null");
}
inline QString Describe(CustomerBinding binding)
{
    return binding == CustomerBinding::None ? QStringLiteral("no job") : QStringLiteral("the job");
}
// Records and the like: their presence is what the forwarding tests compare.
template <typename T> QString Describe(const T&)
{
    return QStringLiteral("<>");
}
