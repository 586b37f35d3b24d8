#include "document/sortkeys.h"

#include "model/detailsfields.h"

namespace {

const char* const kSortTokens[] = {"{label}", "{image:tag}", "{image:no}", "{height}", "{relative-height}", "{sort}"};

} // namespace

ResolvedSortKeys ResolveSortKeys(const CObjectsSort& sort, const CDetailsFields& own, const CDetailsFields& folders)
{
    ResolvedSortKeys keys;
    for (int k = 0; k < CObjectsSort::KeyCount; ++k) {
        const CObjectsSort::Key& key = sort.keys[size_t(k)];
        ResolvedSortKey& resolved = keys[size_t(k)];
        const CDetailsFields* fields = key.type == 1 ? &own : (key.type == 2 ? &folders : nullptr);
        if (!fields)
            continue;
        for (int i = 0; i < fields->GetCount(); ++i) {
            if (QString::compare(fields->GetAt(i).name, key.field, Qt::CaseInsensitive) == 0) {
                resolved.field = fields->GetAt(i).id;
                resolved.type = fields->GetAt(i).type;
                break;
            }
        }
        if (resolved.field.IsEmpty() && key.type == 1)
            for (const char* token : kSortTokens)
                if (key.field == QLatin1String(token))
                    resolved.token = key.field;
    }
    return keys;
}
