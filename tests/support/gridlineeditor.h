// Opening a grid cell's in-place editor as a user does, for tests that type into it.
#pragma once

#include "views/controls/gridctrl.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace gridtest {

// Edits the cell at row, col of grid and gives its line editor the focus in *editor. The editor
// is the in-place editor just opened (an earlier one may still wait for its deletion), or the
// line edit it holds. Call under ASSERT_NO_FATAL_FAILURE.
inline void OpenLineEditor(CGridCtrl* grid, int row, int col, QLineEdit** editor)
{
    *editor = nullptr;
    grid->setFocus();
    grid->SetFocusCell(row, col);
    ASSERT_TRUE(grid->EditFocusCell());
    QWidget* open = grid->GetInPlaceEditor();
    *editor = qobject_cast<QLineEdit*>(open);
    if (!*editor && open)
        *editor = open->findChild<QLineEdit*>();
    ASSERT_NE(*editor, nullptr);
    (*editor)->setFocus();
}

} // namespace gridtest
