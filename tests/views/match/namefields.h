// The name fields of the find and match tests: a text detail field of a special role, and the
// values of a subject's last, first and middle names and student id under the fields "L", "F",
// "M" and "ID"; a name typed into a find field and the items of a pick list.
#pragma once

#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "platform/com/variant.h"
#include "views/match/objectpicklist.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>

namespace matchtest {

inline CDetailsField Named(const char* id, const char* name, int role)
{
    CDetailsField field;
    field.id = CObjectID(id);
    field.name = QString::fromLatin1(name);
    field.type = DFT_TEXT;
    field.special = role;
    field.scope = 2;
    return field;
}

inline CDetailsValues Names(const char* last, const char* first, const char* middle = "", const char* id = "")
{
    CDetailsValues values;
    values.SetValue(CObjectID("L"), Variant(QString::fromLatin1(last)));
    values.SetValue(CObjectID("F"), Variant(QString::fromLatin1(first)));
    if (*middle)
        values.SetValue(CObjectID("M"), Variant(QString::fromLatin1(middle)));
    if (*id)
        values.SetValue(CObjectID("ID"), Variant(QString::fromLatin1(id)));
    return values;
}

// The text typed into the field, which takes the focus and is cleared first.
inline void Type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, text);
}

inline QStringList Items(const CObjectPickList* list)
{
    QStringList items;
    for (int i = 0; list && i < list->GetCount(); ++i)
        items << list->GetItemText(i);
    return items;
}

} // namespace matchtest
