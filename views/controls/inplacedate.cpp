// The date editor: shown and reported in the user's numeric short date format.
#include "views/controls/inplacedate.h"

#include "views/common/valuetexts.h"

CInPlaceDate::CInPlaceDate(CGridCtrl* grid, const QRect& rect, DWORD style, UINT, int row, int col,
                           const COleDateTime& initial, UINT firstChar)
    : CInPlaceLineEdit(grid, rect, style, row, col, firstChar), m_initial(initial)
{
    Start(StartText(), firstChar);
}

QString CInPlaceDate::StartText() const
{
    return m_initial.GetStatus() == COleDateTime::valid ? FormatShortDateNumeric(m_initial) : QString();
}

QString CInPlaceDate::ResultText() const
{
    const COleDateTime date = ParseDate(text());
    return date.GetStatus() == COleDateTime::valid ? FormatShortDateNumeric(date) : QString();
}
