// COrdersPage: the "View all orders" page: the filtered orders of the job, one bold header row per
// order and one row per item, kept current from the job's events by taking out and putting back
// only the orders whose records changed; found by subject, family, customer or key prefix.
#pragma once

#include "model/customers.h"
#include "model/objectid.h"
#include "model/offer.h"
#include "model/orderrecords.h"
#include "model/preorderitem.h"
#include "views/orders/orderrowspage.h"

#include <map>
#include <set>

class COrdersPage : public COrderRowsPage {
    Q_OBJECT
public:
    explicit COrdersPage(const DocumentPtr& document);
    ~COrdersPage() override;

    int AddOrderRows(const COrderRecord& order) override;
    int InsertOrderRow(std::int32_t kind, std::int32_t variant, const QString& key, const QString& title,
                       const QString& customer);
    int InsertItemRow(const QString& key, const COrderItemRecord& item, int position, const QString& package,
                      const QString& object);
    QString GetCustomerText(const COrderRecord& order);
    QString GetPackageText(const COrderItemRecord& item);
    QString GetItemObjectText(const COrderRecord& order, const COrderItemRecord& item);
    static QString GetOrderTitle(const COrderRecord& order);

    int CompareRows(int row1, int row2) override;
    void SortOrders();
    void RefreshOrders();
    void RebuildRowIndex();
    std::set<int> GetCustomerRows(const CObjectID& customer);
    std::set<int> GetOrderRowsByKey(const QString& text);
    void RefreshCustomerOrders(const CObjectID& customer);
    void RefreshIdentifiedItem(const QString& order, const QString& item);
    // The customer and object texts of every row read anew, for a folder that they may name renamed.
    void RefreshObjectTexts();

    void OnEvent(EventSource* source, Event* event) override;
    void OnActiveChanged(bool active) override;

    // Order entry: an object's codes shown as a paper order at the end of the list and stored as
    // one pre-order in the filter's order set when committed.
    void StartOrderEntry(const CTypedObjectID& object);
    bool AddEntryItem(const QString& code);
    void CommitOrderEntry();
    bool IsEntryInProgress() const { return m_entryRow >= 0; }
    int EntryRow() const { return m_entryRow; }
    const CPreOrderItems& EntryItems() const { return m_entryItems; }
    const COrderRecord& EntryOrder() const { return m_entryOrder; }

    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnAddOrder();
    void OnDelete();
    void OnEditCustomer();
    void OnOrderSets();
    void OnIdentifyOrderEntities();
    void OnReprocessOrders(bool reprocess);
    void OnSelectAll();
    // Marks the notes of the selected orders read; the database keeps which are not.
    void OnNotesRead();
    // Beeps given so far (tests watch them).
    int BeepCount() const { return m_beeps; }

protected:
    bool CreateGrid() override;
    bool SelectFound(const std::set<int>& rows) override;
    void ShowFoundRow(int row) override;
    void RebuildIndexes() override { RebuildRowIndex(); }
    // The entry's rows (no key) are the entry's to remove.
    bool KeepsRowOnRefresh(const RowTag& tag) const override { return tag.orderKey.isEmpty() && m_entryRow >= 0; }

private:
    bool HasRealCustomer(const COrderRecord& order, CCustomer* customer);
    void ClearRows();
    void ResetEntry();
    void DeleteEntryRows();
    void FindEntryRow();
    bool HasSelectedRows() const;
    // The orders with a selected row, each once, in the grid's order.
    CObjectIDList SelectedOrders() const;
    int FirstSelectedDataRow() const;
    void Beep(bool later);
    bool CanReprocess() const;

    bool m_bSortSuspended = false;
    // A folder renamed during a merge: the texts are read once, when it ends.
    bool m_bTextsStale = false;
    CTypedObjectID m_entryObject;
    int m_entryRow = -1;
    CPreOrderItems m_entryItems;
    COrderRecord m_entryOrder;
    int m_beeps = 0;
    RowIndex m_folderIndex;
    std::map<QString, int, CodeNoCaseLess> m_itemIndex;
};
