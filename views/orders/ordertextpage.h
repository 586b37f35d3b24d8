// COrderTextPage: the "Text" page: the named texts of the filtered orders' items, one grey header
// row per order with texts and one row per text, whose values are edited in place and written
// back to the job. Kept current like the orders list: only changed orders' rows are replaced.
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
struct GridNotify;

class COrderTextPage : public COrdersViewPage {
    Q_OBJECT
public:
    enum { IDC_GRID = 3407 };
    // What a row stands for: an order header (item -1, no name) or one text of one item.
    struct RowKey {
        QString orderKey;
        int item = -1;
        QString name;
    };

    explicit COrderTextPage(const DocumentPtr& document);
    ~COrderTextPage() override;

    bool CreatePage(QWidget* parent, int id) override;
    CGridCtrl* Grid() const { return m_grid; }
    RowKey GetRowKey(int row) const;

    int AddOrderRows(const COrderRecord& order);
    void Refill();
    void SortRows();
    int CompareRows(int row1, int row2);
    void RebuildIndex();
    bool SelectFound(const std::set<int>& rows);
    void DiscardPlaceholder();
    void ShowPlaceholder(const CTypedObjectID& object);
    void OnEndLabelEdit(int row, int col);
    int PlaceholderRow() const { return m_placeholderRow; }
    const std::vector<int>& FoundRows() const { return m_found; }

    bool FindSubject(const CObjectID& subject) override;
    bool FindFamily(const CObjectID& family) override;
    bool FindCustomer(const CObjectID& customer) override;
    bool FindOrder(const QString& key) override;
    bool CanFindNext() override;
    bool CanFindPrevious() override;
    void FindNext() override;
    void FindPrevious() override;

    void OnActiveChanged(bool active) override;
    void OnEvent(EventSource* source, Event* event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    using RowIndex = std::map<CObjectID, std::set<int>, ObjectIDOrder>;
    bool CreateGrid();
    void SetRowKey(int row, const RowKey& key);
    const COrderRecord& ShownOrder(const QString& key) const;
    QString ItemTitle(const COrderItemRecord& item) const;
    void SelectRowAt(int position);
    void Clear();
    static int CompareRowsOf(CGridCtrl* grid, int row1, int row2, qintptr page);

    CGridCtrl* m_grid = nullptr;
    QFont m_font;
    QFont m_boldFont;
    std::vector<QPixmap> m_sourceImages;
    bool m_bJobOpen = false;
    bool m_bMerging = false;
    bool m_bIndexStale = true;
    std::map<QString, COrderRecord> m_shown;
    std::vector<RowKey> m_keys;
    RowIndex m_subjectIndex;
    RowIndex m_familyIndex;
    RowIndex m_customerIndex;
    std::map<QString, int, CodeNoCaseLess> m_orderIndex;
    std::vector<int> m_found;
    int m_foundPos = -1;
    CTypedObjectID m_placeholderObject;
    int m_placeholderRow = -1;
    COrderRecord m_placeholderOrder;
    COfferRecord m_offer;
    std::map<QString, QString> m_sortCustomers;
    std::map<QString, QString> m_sortSets;
};
