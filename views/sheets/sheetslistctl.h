// CSheetsListCtl: the job's item sheets listed by their descriptions in a one-column grid, each
// row carrying its sheet's id; the user's selection and double clicks go to the owner.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"
#include "views/controls/gridctrl.h"

#include <QWidget>

class CSheetsListCtlOwner {
public:
    virtual void OnSheetsSelected(const CObjectIDList& /*sheets*/) {}
    virtual void OnSheetSelected(const CObjectID& /*sheet*/) {}
    virtual void OnSheetDoubleClicked() {}

protected:
    ~CSheetsListCtlOwner() = default;
};

class CSheetsListCtl : public QWidget {
    Q_OBJECT
public:
    enum { IDC_GRID = 2720 };

    CSheetsListCtl(CSheetsListCtlOwner* owner, bool multiple, QWidget* parent = nullptr);
    ~CSheetsListCtl() override;

    // Brings the rows in line with the job's item sheets, sorted by description.
    void Refresh(const DocumentPtr& document);
    // Selects the sheet's row without telling the owner; false when no row has that id.
    bool Select(const CObjectID& sheet);
    void Clear();

    CGridCtrl* Grid() const;
    // The sheet id of a row, empty for a row without one.
    CObjectID RowSheet(int row) const;
    int RowOf(const CObjectID& sheet) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class CListGrid;
    // The selection changed at the row (the focus row of a single selection).
    void OnSelectionChanged(int row);

    CSheetsListCtlOwner* m_owner;
    bool m_multiple;
    bool m_suppress = false;
    CListGrid* m_grid;
};
