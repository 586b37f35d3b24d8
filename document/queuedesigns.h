// What the queue order asks of the job's design library, which lives in the design layer above
// the document: the texts of a design filed in one of its sets. The design layer installs it.
#pragma once

#include <QString>

class CDesigns;

struct DesignTexts {
    QString description;
    QString sizeCode;
    QString priceCode;
};

// The sets a queue page's layout name is filed in.
enum class QueueDesignSet { PackLayouts, GroupPages, CompositePages };

using DesignTextsQuery = bool (*)(CDesigns* designs, QueueDesignSet set, const QString& name, DesignTexts* texts);
void SetDesignTextsQuery(DesignTextsQuery query);
// False (and empty texts) when the set does not file the name, or without a library or query.
bool GetDesignTexts(CDesigns* designs, QueueDesignSet set, const QString& name, DesignTexts* texts);
