// The existing-details rules over two value maps.
#include "document/mergedetailsvalues.h"

#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "platform/com/variant.h"

namespace {

// Target and source values both go through this test. SysStringLen gives 0 for a null BSTR, so
// that counts as empty too, while a number 0 or a single blank is a value.
bool IsEmptyValue(const VARIANT& v)
{
    if (v.vt == VT_EMPTY || v.vt == VT_NULL)
        return true;
    return v.vt == VT_BSTR && SysStringLen(v.bstrVal) == 0;
}

} // namespace

bool MergeDetailsValues(int rule, const CDetailsFields& fields, CDetailsValues& target, const CDetailsValues& source)
{
    switch (rule) {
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
        // Only ids listed in fields are visited; other source values stay behind.
        for (int i = 0; i < fields.GetCount(); ++i) {
            const CObjectID& id = fields.GetAt(i).id;
            const VARIANT& incoming = source.GetValue(id);
            if (IsEmptyValue(incoming))
                continue;
            // With target "A" and source "B", rule 2 keeps "A" and rule 3 writes "B".
            if (rule == 2 && !IsEmptyValue(target.GetValue(id)))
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
