// The shared parts of the list-editing dialogs.
#include "views/common/griddialogparts.h"

#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

// Builds the pieces a list-editing dialog is put together from: push buttons, a column of them,
// the OK and Cancel box and the grid's settings. ButtonColumn looks its ids up in the map that
// MakeDialogButtons returns, so the buttons are made first. SetUpListEditGrid starts with
// SetUpEditableList and then adds the header row and the fixed column.
std::map<int, QPushButton*> MakeDialogButtons(QWidget* parent, std::initializer_list<DialogButtonSpec> specs)
{
    std::map<int, QPushButton*> buttons;
    for (const DialogButtonSpec& b : specs) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), parent);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setProperty("controlId", b.id);
        button->setAutoDefault(false);
        // A repeated id leaves the later button in the map, while the earlier one remains a child
        // of parent.
        buttons[b.id] = button;
    }
    return buttons;
}

// The column follows the order of ids, not the map's, and skips an id without a button. The layout
// has no parent yet, so the caller must install it.
QVBoxLayout* ButtonColumn(const std::map<int, QPushButton*>& buttons, std::initializer_list<int> ids)
{
    auto* box = new QVBoxLayout;
    for (int id : ids) {
        auto it = buttons.find(id);
        if (it != buttons.end())
            box->addWidget(it->second);
    }
    box->addStretch();
    return box;
}

QDialogButtonBox* MakeOkCancel(QDialog* dialog)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

void SetUpEditableList(CGridCtrl* grid)
{
    grid->SetEditable(true);
    grid->SetListMode(true);
    grid->SetSingleSelection(true);
    grid->SetEditOnKeystroke(true);
    grid->SetEditOnClick(true);
    grid->SetHeaderSort(false);
}

void SetUpListEditGrid(CGridCtrl* grid, int columns, const QString& headers)
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    SetUpEditableList(grid);
    grid->SetColumnCount(columns);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    const QStringList texts = headers.split(QLatin1Char('|'));
    // Column 0 is the fixed one, so texts start at column 1: with three columns, "Name|Size" fills
    // 1 and 2. A missing text comes out empty.
    for (int col = 1; col < columns; ++col)
        grid->SetItemText(0, col, texts.value(col - 1));
    grid->SetRowHeight(0, DialogUnitsToPixelsY(9, base));
    grid->SetColumnWidth(0, DialogUnitsToPixelsX(6.5, base));
}
