// CInPlaceDate: the grid's in-place editor of a date in the user's numeric short date format.
#pragma once

#include "views/controls/inplaceedit.h"
#include "views/common/oledatetime.h"

class CInPlaceDate : public CInPlaceLineEdit {
    Q_OBJECT
public:
    CInPlaceDate(CGridCtrl* grid, const QRect& rect, DWORD style, UINT id, int row, int col,
                 const COleDateTime& initial, UINT firstChar);

protected:
    QString ResultText() const override;
    QString StartText() const override;

private:
    COleDateTime m_initial;
};
