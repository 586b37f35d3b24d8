// The parts the dialogs that edit lists in grids share: their push buttons, a column of them, OK
// and Cancel, and a grid of rows under one header row and one fixed column.
#pragma once

#include <QString>
#include <initializer_list>
#include <map>

class CGridCtrl;
class QDialog;
class QDialogButtonBox;
class QPushButton;
class QVBoxLayout;
class QWidget;

struct DialogButtonSpec {
    int id;
    const char* text;
    const char* name;
};

// Push buttons that never take Return, named and carrying their control id, by id.
std::map<int, QPushButton*> MakeDialogButtons(QWidget* parent, std::initializer_list<DialogButtonSpec> specs);
// The buttons of ids one under the other, the rest of the column left empty.
QVBoxLayout* ButtonColumn(const std::map<int, QPushButton*>& buttons, std::initializer_list<int> ids);
// OK and Cancel, named okButton and cancelButton, run the dialog's accept and reject.
QDialogButtonBox* MakeOkCancel(QDialog* dialog);
// Rows chosen one at a time and edited in place, no sorting by a header click, the header texts
// from headers split at "|", a header row 9/8 and a fixed column 6.5/4 of the dialog base units.
void SetUpListEditGrid(CGridCtrl* grid, int columns, const QString& headers);
// Only the first of those: rows chosen one at a time and edited in place (typing or a click on
// the focused row), no sorting by a header click.
void SetUpEditableList(CGridCtrl* grid);
