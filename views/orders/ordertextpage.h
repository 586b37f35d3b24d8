// COrderTextPage: the "Text" page: the named texts of the filtered orders' items, one grey header
// row per order with texts and one row per text, whose values are edited in place and written
// back to the job. Kept current like the orders list: only changed orders' rows are replaced.
#pragma once

#include "model/objectid.h"
#include "model/offer.h"
#include "model/orderrecords.h"
#include "views/orders/orderrowspage.h"

#include <set>

class COrderTextPage : public COrderRowsPage {
    Q_OBJECT
public:
    // What a row stands for: an order header (item -1, no name) or one text of one item.
    using RowKey = RowTag;

    explicit COrderTextPage(const DocumentPtr& document);
    ~COrderTextPage() override;

    RowKey GetRowKey(int row) const { return GetRowTag(row); }

    int AddOrderRows(const COrderRecord& order) override;
    void Refill();
    void SortRows();
    int CompareRows(int row1, int row2) override;
    void RebuildIndex();
    bool SelectFound(const std::set<int>& rows) override;
    void DiscardPlaceholder();
    void ShowPlaceholder(const CTypedObjectID& object);
    void OnEndLabelEdit(int row, int col);
    int PlaceholderRow() const { return m_placeholderRow; }

    void OnActiveChanged(bool active) override;
    void OnEvent(EventSource* source, Event* event) override;

protected:
    bool CreateGrid() override;
    void ShowFoundRow(int row) override;
    void RebuildIndexes() override { RebuildIndex(); }
    void RowDeleted(int row) override;

private:
    QString ItemTitle(const COrderItemRecord& item) const;
    void Clear();

    CTypedObjectID m_placeholderObject;
    int m_placeholderRow = -1;
    COrderRecord m_placeholderOrder;
};
