// CInPlaceList: the grid's drop-down choice list under a cell, on the pick list.
#pragma once

#include "views/controls/inplaceeditor.h"
#include "views/controls/picklist.h"
#include "views/controls/variantlabel.h"

#include <QStringList>

class CGridCtrl;

class CInPlaceList : public CPickList, public CInPlaceEditor {
    Q_OBJECT
public:
    // A value list: the column's choices, reported as the chosen value.
    CInPlaceList(CGridCtrl* grid, const QRect& rect, DWORD style, UINT id, int row, int col,
                 const VariantLabels& choices, const VARIANT& initial, UINT firstChar);
    // A label list: texts, reported as the chosen text.
    CInPlaceList(CGridCtrl* grid, const QRect& rect, DWORD style, UINT id, int row, int col,
                 const QStringList& labels, const QString& initial, UINT firstChar);

    void EndEdit() override;
    bool IsValueList() const { return m_valueList; }
    int GetInitialSelection() const { return m_initialSelection; }

    void OnItemClick(int index) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Open(const QRect& cell, const QStringList& labels);
    void EndWithKey(UINT key);

    CGridCtrl* m_grid;
    bool m_valueList;
    int m_initialSelection = -1;
};
