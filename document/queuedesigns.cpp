// The design texts the queue order asks for, through the query the design layer installs.
#include "document/queuedesigns.h"

namespace {

DesignTextsQuery& Query()
{
    static DesignTextsQuery query = nullptr;
    return query;
}

} // namespace

void SetDesignTextsQuery(DesignTextsQuery query)
{
    Query() = query;
}

bool GetDesignTexts(CDesigns* designs, QueueDesignSet set, const QString& name, DesignTexts* texts)
{
    *texts = DesignTexts();
    if (!designs || !Query())
        return false;
    return Query()(designs, set, name, texts);
}
