// COrdersPage: the "View all orders" page: the filtered orders of the job, one bold header row per
// order and one row per item, kept current from the job's events by taking out and putting back
// only the orders whose records changed; found by subject, family, customer or key prefix.
#pragma once

#include "model/customers.h"
#include "model/objectid.h"
#include "model/offer.h"
#include "model/orderrecords.h"
#include "model/preorderitem.h"
#include "views/orders/ordersviewpage.h"

#include <QFont>
#include <QPixmap>
#include <map>
#include <set>
#include <vector>

class CGridCtrl;

class COrdersPage : public COrdersViewPage {
    Q_OBJECT
public:
    enum { IDC_GRID = 3407 };
    // What each data row stands for: an order's header (item -1) or one of its items.
    struct RowTag {
        QString orderKey;
        int item = -1;
    };

    explicit COrdersPage(const DocumentPtr& document);
    ~COrdersPage() override;

    bool CreatePage(QWidget* parent, int id) override;
    CGridCtrl* Grid() const { return m_grid; }

    int AddOrderRows(const COrderRecord& order);
    int InsertOrderRow(std::int32_t kind, std::int32_t variant, const QString& key, const QString& title,
                       const QString& customer);
    int InsertItemRow(const QString& key, const COrderItemRecord& item, int position, const QString& package,
                      const QString& object);
    QString GetCustomerText(const COrderRecord& order);
    QString GetPackageText(const COrderItemRecord& item);
    QString GetItemObjectText(const COrderRecord& order, const COrderItemRecord& item);
    static QString GetOrderTitle(const COrderRecord& order);

    int CompareRows(int row1, int row2);
    void SortOrders();
    void RefreshOrders();
    void RebuildRowIndex();
    std::set<int> GetCustomerRows(const CObjectID& customer);
    std::set<int> GetOrderRowsByKey(const QString& text);
    void RefreshCustomerOrders(const CObjectID& customer);
    void RefreshIdentifiedItem(const QString& order, const QString& item);

    // The tag of a data row (an empty key for a row without one).
    RowTag GetRowTag(int row) const;
    const std::vector<int>& FoundRows() const { return m_found; }
    int FoundPosition() const { return m_foundPos; }

    bool FindSubject(const CObjectID& subject) override;
    bool FindFamily(const CObjectID& family) override;
    bool FindCustomer(const CObjectID& customer) override;
    bool FindOrder(const QString& key) override;
    bool CanFindNext() override;
    bool CanFindPrevious() override;
    void FindNext() override;
    void FindPrevious() override;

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
    void OnReprocessOrders(bool reprocess);
    void OnSelectAll();
    // Beeps given so far (tests watch them).
    int BeepCount() const { return m_beeps; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    using RowIndex = std::map<CObjectID, std::set<int>, ObjectIDOrder>;
    bool CreateGrid();
    void SetRowTag(int row, const RowTag& tag);
    const COrderRecord& ShownOrder(const QString& key) const;
    bool HasRealCustomer(const COrderRecord& order, CCustomer* customer);
    QString SetName(const CObjectID& set);
    bool SelectFound(const std::set<int>& rows);
    void SelectFoundRow();
    void ClearRows();
    void ResetEntry();
    void DeleteEntryRows();
    void FindEntryRow();
    bool HasSelectedRows() const;
    int FirstSelectedDataRow() const;
    void Beep(bool later);
    bool CanReprocess() const;
    static int CompareRowsOf(CGridCtrl* grid, int row1, int row2, qintptr page);

    CGridCtrl* m_grid = nullptr;
    QFont m_font;
    QFont m_boldFont;
    std::vector<QPixmap> m_sourceImages;
    bool m_bJobOpen = false;
    bool m_bMerging = false;
    bool m_bSortSuspended = false;
    std::map<QString, COrderRecord> m_shown;
    // Row data by the number kept in a row's item data; 0 is no tag.
    std::vector<RowTag> m_tags;
    bool m_bIndexStale = true;
    CTypedObjectID m_entryObject;
    int m_entryRow = -1;
    CPreOrderItems m_entryItems;
    COrderRecord m_entryOrder;
    int m_beeps = 0;
    RowIndex m_subjectIndex;
    RowIndex m_familyIndex;
    RowIndex m_folderIndex;
    RowIndex m_customerIndex;
    std::map<QString, int, CodeNoCaseLess> m_orderIndex;
    std::map<QString, int, CodeNoCaseLess> m_itemIndex;
    std::vector<int> m_found;
    int m_foundPos = -1;
    // Filled for one sort: the customer texts and set names the comparisons read.
    std::map<QString, QString> m_sortCustomers;
    std::map<QString, QString> m_sortSets;
    COfferRecord m_offer;
};
