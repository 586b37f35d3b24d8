/*
 * Joins incoming details, texts and id sets to existing ones, with one mode number choosing the
 * policy for each kind. Modes 2 and 3 treat details field by field, while texts and sets are
 * judged as a whole. A mode outside 0 to 3 leaves the target alone and gives false.
 */
#include "document/mergerules.h"

#include "platform/com/bstr.h"

bool IsBlankDetailValue(const VARIANT& value)
{
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return true;
    return value.vt == VT_BSTR && BstrToQString(value.bstrVal).isEmpty();
}

bool MergeDetailsValues(int mode, const CDetailsFields& fields, CDetailsValues& target, const CDetailsValues& source)
{
    switch (mode) {
    case 0:
        if (!target.IsEmpty())
            return false;
        target = source;
        return true;
    case 1:
        target = source;
        return true;
    case 2:
    case 3: {
        bool changed = false;
        for (int i = 0; i < fields.GetCount(); ++i) {
            const CObjectID& id = fields.GetAt(i).id;
            const VARIANT& incoming = source.GetValue(id);
            if (IsBlankDetailValue(incoming))
                continue;
            if (mode == 2 && !IsBlankDetailValue(target.GetValue(id)))
                continue;
            target.SetValue(id, incoming);
            changed = true;
        }
        return changed;
    }
    default:
        return false;
    }
}

bool MergeText(int mode, QString& target, const QString& source)
{
    // The copy lets the result come from a comparison, so replacing "A" by "A" gives false
    // although mode 1 did assign.
    const QString before = target;
    switch (mode) {
    case 0:
        if (target.isEmpty())
            target = source;
        break;
    case 1: target = source; break;
    case 2:
        if (target.isEmpty() && !source.isEmpty())
            target = source;
        break;
    case 3:
        if (!source.isEmpty())
            target = source;
        break;
    default: break;
    }
    return target != before;
}

bool MergeIdSet(int mode, ObjectIDSet& target, const ObjectIDSet& source)
{
    const ObjectIDSet before = target;
    switch (mode) {
    case 0:
        if (target.empty())
            target = source;
        break;
    case 1: target = source; break;
    case 2:
        if (target.empty() && !source.empty())
            target = source;
        break;
    // Nothing is taken out here: {1, 2} updated from {2, 3} becomes {1, 2, 3}, and a source
    // already contained in the target gives false.
    case 3: target.insert(source.begin(), source.end()); break;
    default: break;
    }
    return target != before;
}
