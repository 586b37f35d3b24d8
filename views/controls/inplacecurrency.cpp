// The amount editor: shown and reported in the user's currency format.
#include "views/controls/inplacecurrency.h"

#include "views/common/valuetexts.h"

CInPlaceCurrency::CInPlaceCurrency(CGridCtrl* grid, const QRect& rect, DWORD style, UINT, int row, int col,
                                   const COleCurrency& initial, UINT firstChar)
    : CInPlaceLineEdit(grid, rect, style, row, col, firstChar), m_initial(initial)
{
    Start(StartText(), firstChar);
}

QString CInPlaceCurrency::StartText() const
{
    return m_initial.m_status == COleCurrency::valid ? FormatCurrency(m_initial) : QString();
}

QString CInPlaceCurrency::ResultText() const
{
    const COleCurrency amount = ParseCurrency(text());
    return amount.m_status == COleCurrency::valid ? FormatCurrency(amount) : QString();
}
