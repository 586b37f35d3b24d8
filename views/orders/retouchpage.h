// CRetouchPage: the "Retouch images" page: the job's retouch requests, one group of rows per
// order, kept current from events; "Retouching completed" completes the selected ones.
#pragma once

#include "model/objectid.h"
#include "model/orderrecords.h"
#include "model/retouchrecord.h"
#include "views/controls/ownercellctl.h"
#include "views/orders/orderssplitpage.h"
#include "views/orders/retouchpanelayout.h"

#include <QFont>
#include <QPixmap>
#include <QSet>
#include <map>
#include <set>
#include <vector>

class CGridCtrl;
class QLabel;

// One order's retouches and the images its items use (image key -> package codes).
struct RetouchGroup {
    std::set<QString> ids;
    std::map<QString, CRetouchRecord> records;
    std::map<QString, std::set<QString>> images;
};

class CRetouchPage : public COrdersSplitPage<CRetouchPaneLayout>, public COwnerCellCtlOwner {
    Q_OBJECT
public:
    enum { IDC_GRID = 100, IDC_STRIP = 101, IDC_DIVIDER = 3624 };
    using Groups = std::map<QString, RetouchGroup>;

    explicit CRetouchPage(const DocumentPtr& document);
    ~CRetouchPage() override;

    bool CreatePage(QWidget* parent, int id) override;
    CGridCtrl* Grid() const { return m_grid; }
    const Groups& GetGroups() const { return m_groups; }

    void Refresh();
    // The order and object texts of every row read anew, for a folder that they may name renamed.
    void RefreshObjectTexts();
    void SortRows();
    int CompareRows(int row1, int row2);
    std::set<int> FindRowsByText(const QString& text);
    bool SelectFoundRows(const std::set<int>& rows);
    CRetouchRecord FindRetouchRecord(const QString& group, const QString& id) const;
    // The order key and retouch id of a row (an empty id for an order row).
    static void SplitRowKey(const QString& key, QString& order, QString& id);
    QString RowKey(int row) const;
    void OnRetouchingCompleted();
    // The locking user of a forced lock: who forces, with the holder it was taken from.
    static QString ForcedLocker(const QString& who, const QString& holder);
    void OnSelectAll();
    void OnEditImage();
    void OnExportImages();

    // The image strip: the images of the selected rows; the marked ones come back selected.
    COwnerCellCtl* Strip() const { return m_strip; }
    void OnRetouchSelChanged();
    void RecomputeMarkedImages();
    // Strip order within an order's group: images its items use, then matched ones (by object,
    // poses), then by their place in the job.
    bool CompareImages(const QString& a, const QString& b, const QString& orderKey) const;
    std::vector<QString> SortImages(std::vector<QString> images, const QString& orderKey) const;
    // Repaints the cell of an image recorded as retouched.
    void OnImageRetouched(const QString& image);
    CObjectIDList SelectedStripImages() const;
    const std::map<QString, bool>& MarkedImages() const { return m_marked; }
    bool OnDrawCell(COwnerCellCtl* ctl, QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode) override;
    void OnCellClick(COwnerCellCtl* ctl, UINT flags, int index) override;
    void OnCellActivate(COwnerCellCtl* ctl, int index) override;

    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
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

    CRetouchPaneLayout& PaneLayout() { return m_layout; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    using RowIndex = std::map<CObjectID, std::set<int>, ObjectIDOrder>;
    void Clear();
    // Retouches whose lock was refused: those another workstation holds are forced and completed
    // once the user agrees.
    void CompleteLockedRetouches(const QSet<QString>& refused, const QString& who);
    // The order of a key; an empty record when there is none or it cannot be read.
    COrderRecord ReadOrder(const QString& orderKey) const;
    // Column 2 of an order row: the customer, a paper order's target, the pre-order set.
    QString OrderTarget(const COrderRecord& order) const;
    void AppendOrderRow(const QString& orderKey);
    void AppendRetouchRow(const QString& orderKey, const CRetouchRecord& record);
    // Columns 1 and 2 of a retouch row: the product (".." without order) and the object's name.
    void SetRetouchRowTexts(int row, const CRetouchRecord& record);
    void ColourRows();
    void RebuildIndex();
    void MoveFound(int step);
    bool DrawCellImage(QPainter& dc, const QRect& area, const QString& imageKey, int mode);
    bool DrawCellCaption(QPainter& dc, const QRect& band, const QString& imageKey, const QStringList& codes);
    static int CompareRowsOf(CGridCtrl* grid, int row1, int row2, qintptr page);

    CGridCtrl* m_grid = nullptr;
    QLabel* m_divider = nullptr;
    COwnerCellCtl* m_strip = nullptr;
    std::map<QString, bool> m_marked;
    bool m_editing = false;
    QFont m_font;
    QFont m_boldFont;
    QFont m_captionFont;
    QFont m_badgeFont;
    bool m_bJobOpen = false;
    Groups m_groups;
    bool m_indexStale = true;
    std::map<QString, std::set<int>, CaseLessText> m_textIndex;
    RowIndex m_subjects, m_families, m_folders, m_customers;
    std::vector<int> m_found;
    int m_foundPosition = -1;
};
