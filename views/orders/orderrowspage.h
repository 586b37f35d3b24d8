// COrderRowsPage: what the orders list and the order text page have in common: a grid of one
// header row per filtered order and rows under it, each row tagged with its order (and item), kept
// current by replacing only the orders whose records changed, sorted in the orders' row order and
// found by subject, family, customer or key prefix through indexes of the header rows.
#pragma once

#include "model/objectid.h"
#include "model/offer.h"
#include "model/orderrecords.h"
#include "views/orders/ordersviewpage.h"

#include <QFont>
#include <QPixmap>
#include <map>
#include <set>
#include <vector>

class CGridCtrl;

class COrderRowsPage : public COrdersViewPage {
    Q_OBJECT
public:
    enum { IDC_GRID = 3407 };
    // What a row stands for: an order header (item -1) or a row of one item; on the text page
    // also the item's text the row shows.
    struct RowTag {
        QString orderKey;
        int item = -1;
        QString name;
    };

    explicit COrderRowsPage(const DocumentPtr& document);
    ~COrderRowsPage() override;

    bool CreatePage(QWidget* parent, int id) override;
    CGridCtrl* Grid() const { return m_grid; }
    // The tag of a data row (an empty key for a row without one).
    RowTag GetRowTag(int row) const;
    const std::vector<int>& FoundRows() const { return m_found; }
    int FoundPosition() const { return m_foundPos; }
    virtual int AddOrderRows(const COrderRecord& order) = 0;
    virtual int CompareRows(int row1, int row2) = 0;

    bool FindSubject(const CObjectID& subject) override;
    bool FindFamily(const CObjectID& family) override;
    bool FindCustomer(const CObjectID& customer) override;
    bool FindOrder(const QString& key) override;
    bool CanFindNext() override;
    bool CanFindPrevious() override;
    void FindNext() override;
    void FindPrevious() override;

protected:
    using RowIndex = std::map<CObjectID, std::set<int>, ObjectIDOrder>;

    void resizeEvent(QResizeEvent* event) override;
    virtual bool CreateGrid() = 0;
    // The rows of a found set selected, and one found row shown.
    virtual bool SelectFound(const std::set<int>& rows) = 0;
    virtual void ShowFoundRow(int row) = 0;
    // The find indexes rebuilt from the rows.
    virtual void RebuildIndexes() = 0;
    // A row the refresh leaves alone, and a row it has deleted.
    virtual bool KeepsRowOnRefresh(const RowTag& tag) const { (void)tag; return false; }
    virtual void RowDeleted(int row) { (void)row; }

    void SetRowTag(int row, const RowTag& tag);
    void ClearRowTags() { m_tags.resize(1); }
    const COrderRecord& ShownOrder(const QString& key) const;
    // The orders of the orders filter by key, the offer read again for their texts.
    std::map<QString, COrderRecord> ReadFilteredOrders();
    // Deletes the rows (up to last) of orders gone or changed and appends the orders new or
    // changed; when any row went or came the orders become the shown ones. True when so.
    bool ReplaceChangedOrders(std::map<QString, COrderRecord>& orders, int last);
    // The rows sorted with CompareRows, the texts it reads cached for the one sort.
    void SortRowsByOrder();
    int CompareTaggedRows(const RowTag& a, const RowTag& b);
    // The found list taken from rows, its position at the first; false when it is empty.
    bool SetFound(const std::set<int>& rows);
    void ClearFound();
    void EnsureIndexes();
    void ClearIndexes();
    // An order's header row put into the order, customer, subject and family indexes.
    void IndexOrderHeader(const COrderRecord& order, int row);
    std::set<int> IndexedRows(const RowIndex& index, const CObjectID& id) const;
    std::set<int> OrderRowsByPrefix(const QString& text) const;

    CGridCtrl* m_grid = nullptr;
    QFont m_font;
    QFont m_boldFont;
    std::vector<QPixmap> m_sourceImages;
    bool m_bJobOpen = false;
    bool m_bMerging = false;
    bool m_bIndexStale = true;
    std::map<QString, COrderRecord> m_shown;
    RowIndex m_subjectIndex;
    RowIndex m_familyIndex;
    RowIndex m_customerIndex;
    std::map<QString, int, CodeNoCaseLess> m_orderIndex;
    std::vector<int> m_found;
    int m_foundPos = -1;
    COfferRecord m_offer;

private:
    static int CompareRowsOf(CGridCtrl* grid, int row1, int row2, qintptr page);

    // Row data by the number kept in a row's item data; 0 is no tag.
    std::vector<RowTag> m_tags;
    // Filled for one sort: the customer texts and set names the comparisons read.
    std::map<QString, QString> m_sortCustomers;
    std::map<QString, QString> m_sortSets;
};
