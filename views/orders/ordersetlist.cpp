/*
 * Fills a combo box and a parallel list of ids together, so that the chosen entry's item data
 * leads back to its set id.
 */
#include "views/orders/ordersetlist.h"

#include "document/thedocument.h"

#include <QComboBox>

void FillOrderSetList(QComboBox* list, const DocumentPtr& document, CObjectIDList& ids)
{
    list->clear();
    ids.clear();
    list->addItem(QStringLiteral("[default]"), 0);
    ids.append(CObjectID());
    if (document && document->IsOpen())
        for (const CObjectID& set : document->GetPreOrderSets()) {
            // The size is read before the append, so the first set gets 1.
            list->addItem(document->GetPreOrderSetName(set), ids.size());
            ids.append(set);
        }
    list->setCurrentIndex(0);
}

CObjectID ChosenOrderSet(const QComboBox* list, const CObjectIDList& ids)
{
    if (list->currentIndex() < 0)
        return CObjectID();
    const int index = list->currentData().toInt();
    return index >= 0 && index < ids.size() ? ids[index] : CObjectID();
}
