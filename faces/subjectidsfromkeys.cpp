// Subject ids from the keys the faces matcher reports.
#include "faces/subjectidsfromkeys.h"

#include "core/textconv.h"
#include "document/thedocument.h"

#include <utility>

namespace {

// One step of the fold: the list gathered so far is handed on, never copied.
QStringList AppendSubjectId(QStringList ids, const DocumentPtr& document, const QVariant& key)
{
    const QString text = ToCString(key.toString());
    ids.append(document.get()->FindSubjectByKey(text).Text());
    return ids;
}

} // namespace

QStringList SubjectIdsFromKeys(const DocumentPtr& document, QList<QVariant>::const_iterator first,
                               QList<QVariant>::const_iterator last)
{
    QStringList ids;
    for (; first != last; ++first)
        ids = AppendSubjectId(std::move(ids), document, *first);
    return ids;
}
