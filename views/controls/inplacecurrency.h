// CInPlaceCurrency: the grid's in-place editor of an amount in the user's currency format.
#pragma once

#include "document/documenttypes.h"
#include "views/controls/inplaceedit.h"

class CInPlaceCurrency : public CInPlaceLineEdit {
    Q_OBJECT
public:
    CInPlaceCurrency(CGridCtrl* grid, const QRect& rect, DWORD style, UINT id, int row, int col,
                     const COleCurrency& initial, UINT firstChar);

protected:
    QString ResultText() const override;
    QString StartText() const override;

private:
    COleCurrency m_initial;
};
