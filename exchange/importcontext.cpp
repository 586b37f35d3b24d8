// The import context and the merge rules of the existing-details policy.
#include "exchange/importcontext.h"

#include "entities/entity.h"

#include <algorithm>

ImportContext::ImportContext(DatabaseManager& manager)
    : subjectFields(manager.subjectFields()),
      familyFields(manager.familyFields()),
      folderFields(manager.folderFields()),
      jobFields(manager.jobFields()),
      imageFields(manager.imageFields())
{
}

ImportContext::~ImportContext() = default;

bool isBlankValue(const QVariant& value)
{
    return IsEmptyValue(value);
}

QString joinValues(const QStringList& values)
{
    return values.join(QLatin1Char(';'));
}

QString mergeLabels(const QString& existing, const QStringList& incoming, int policy)
{
    switch (policy) {
    case ExistingKeep:
        return existing;
    case ExistingReplaceAll:
        return joinValues(incoming);
    case ExistingReplaceBlank:
        return !existing.isEmpty() || incoming.isEmpty() ? existing : joinValues(incoming);
    default:
        return incoming.isEmpty() ? existing : joinValues(incoming);
    }
}

namespace {

QStringList Union(const QStringList& existing, const QStringList& incoming)
{
    QStringList result = existing;
    for (const QString& tag : incoming)
        if (!existing.contains(tag))
            result.append(tag);
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

QStringList mergeTags(const QStringList& existing, const QStringList& incoming, int policy)
{
    switch (policy) {
    case ExistingKeep:
        return existing;
    case ExistingReplaceAll:
        return incoming;
    case ExistingReplaceBlank:
        return existing.isEmpty() ? Union(existing, incoming) : existing;
    default:
        return Union(existing, incoming);
    }
}

QMap<db_id_t, QVariant> mergeDetails(const QMap<db_id_t, QVariant>& existing, const QMap<db_id_t, QVariant>& incoming,
                                     int policy)
{
    switch (policy) {
    case ExistingKeep:
        return existing;
    case ExistingReplaceAll:
        return incoming;
    case ExistingReplaceBlank: {
        QMap<db_id_t, QVariant> result = existing;
        for (auto it = incoming.begin(); it != incoming.end(); ++it) {
            auto found = result.find(it.key());
            if (found == result.end() || isBlankValue(found.value()))
                result.insert(it.key(), it.value());
        }
        return result;
    }
    default: {
        QMap<db_id_t, QVariant> result = existing;
        for (auto it = incoming.begin(); it != incoming.end(); ++it)
            result.insert(it.key(), it.value());
        return result;
    }
    }
}
