// Building and reading detail-field lists in tests.
#pragma once

#include "model/detailsfields.h"

#include <QStringList>
#include <initializer_list>

namespace detailstest {

// Builds detail fields from literals, gathers them into a list and reads a list back as names, so
// a test can compare order in one expectation. Names are read as Latin-1, one character per byte,
// so UTF-8 literals beyond ASCII would come out garbled.
inline CDetailsField Field(const char* id, const char* name, std::int32_t type = DFT_TEXT, std::int32_t role = DSR_NONE,
                           std::int32_t scope = DSC_JOB)
{
    CDetailsField field;
    field.id = CObjectID(id);
    field.name = QString::fromLatin1(name);
    field.type = type;
    field.special = role;
    field.scope = scope;
    return field;
}

inline CDetailsFields Fields(std::initializer_list<CDetailsField> fields)
{
    CDetailsFields list;
    // Adds in the order written, which Names relies on to give the same sequence back.
    for (const CDetailsField& field : fields)
        list.Add(field);
    return list;
}

// The fields' names in list order.
inline QStringList Names(const CDetailsFields& fields)
{
    QStringList names;
    for (int i = 0; i < fields.GetCount(); ++i)
        names << fields.GetAt(i).name;
    return names;
}

} // namespace detailstest
