// The small tool bar under a view of cells (arrange off, arrange on, the cell size picker and its
// lock), the focus mark in the list's corner and the largest grid the picker offers: the images,
// match, poses and queue views show them alike.
#pragma once

#include "platform/com/types.h"

#include <QImage>
#include <QPixmap>
#include <QSize>

// The tool bar's four commands, which each view numbers as its own.
struct CellListToolBarCommands {
    UINT arrangeOff;
    UINT arrangeOn;
    UINT cellSize;
    UINT lockCellSize;
};

// The two drawings of the buttons: grey outlines with a dotted picker (the images and queue
// views), or blue outlines with a cross for the picker (the match and poses views).
enum class CellListButtons { Grey, Blue };

QImage CellListToolBarButtons(CellListButtons look);
// Registers the tool bar's resource under the id once, on first use, once the application runs.
void RegisterCellListToolBar(UINT resourceId, const CellListToolBarCommands& commands, CellListButtons look);
// The blue triangle in the lower right corner of a focused list.
QPixmap CellListFocusMark();
// The largest grid the cell-size picker offers on this screen: its least cell is 24 pixels.
QSize LargestCellPickerGrid();
