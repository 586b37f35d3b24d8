// The new template design dialog (dialog 580).
#include "views/design/designnewdlg.h"

#include "design/design.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds the dialog's buttons and turns the one clicked into a template kind and a flag. A control
// id ties the parts together: it is the button's object name, the value its click handler passes
// on and the key of the choice table. OnChoice looks the id up, stores the result and accepts,
// after which the caller reads Kind and Flag. Cancel rejects and leaves the kind at -1.
struct NewDesignChoice {
    int id;
    int kind;
    // Separates ids that share a kind: 3106 and 3108 both give DesignKindCompositeBlock, the first
    // with false, the second with true.
    bool flag;
};

// The five buttons of the dialog and the nine ids the class answers beyond them.
const NewDesignChoice kNewDesignChoices[] = {
    {3078, DesignKindPackLayout, false},      {3081, DesignKindSheetLayout, false},
    {3079, DesignKindPackPlate, false},       {3080, DesignKindPackPlateSized, false},
    {4226, DesignKindPackage, false},         {3105, DesignKindCompositePage, false},
    {3106, DesignKindCompositeBlock, false},  {3108, DesignKindCompositeBlock, true},
    {3107, DesignKindCompositeBoard, false},  {3415, DesignKindSubjectStrip, false},
    {3416, DesignKindFolderHeader, false},    {4035, DesignKindOrderItemStrip, false},
    {4036, DesignKindOrderHeader, false},     {4346, DesignKindPackLegacy, true},
};

} // namespace

CDesignNewDlg::CDesignNewDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDesignNewDlg"));
    setWindowTitle(QStringLiteral("New Template Design"));
    auto* layout = new QVBoxLayout(this);
    // Adds one titled box; each row is an id, then the button's label and its explanation.
    // Capturing by reference is fine here because the lambda runs only inside the constructor.
    auto group = [&](const QString& title, std::initializer_list<std::pair<int, std::pair<const char*, const char*>>> rows) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (const auto& r : rows) {
            auto* button = new QPushButton(QString::fromLatin1(r.second.first), box);
            button->setObjectName(QString::number(r.first));
            button->setMinimumWidth(110);
            // Copied out of the row, because the click handler runs long after the initializer
            // list is gone.
            const int id = r.first;
            connect(button, &QPushButton::clicked, this, [this, id] { OnChoice(id); });
            auto* note = new QLabel(QString::fromLatin1(r.second.second), box);
            note->setWordWrap(true);
            grid->addWidget(button, row, 0, Qt::AlignTop);
            grid->addWidget(note, row, 1);
            ++row;
        }
        layout->addWidget(box);
    };
    group(QStringLiteral("Layouts"),
          {{3078, {"Pack Layout", "Pack layout - defines the position of various elements in a pack including holes for "
                                  "the subject image or items, text, barcodes etc."}},
           {3081, {"Sheet Layout", "Item sheet layout - defines a page used for item sheets including the area where the "
                                   "items are placed."}}});
    group(QStringLiteral("Items"),
          {{3079, {"Item Sizeable", "Sizeable - item that has an abstract size and is scaled to fit within a hole on pack "
                                    "layouts (used in packs only)."}},
           {3080, {"Item Fixed", "Fixed Size - item that has an explicit size (inches or mm) and is printed at that size "
                                 "within holes on pack layouts and sheets."}}});
    auto* package = new QPushButton(QStringLiteral("Package"), this);
    package->setObjectName(QStringLiteral("4226"));
    connect(package, &QPushButton::clicked, this, [this] { OnChoice(4226); });
    auto* row = new QHBoxLayout;
    row->addWidget(package);
    row->addWidget(new QLabel(QStringLiteral("Package - used by Zep to preview a package."), this), 1);
    layout->addLayout(row);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Not in the choice table, so OnChoice(2) would return false; the button goes straight to
    // reject.
    cancel->setObjectName(QStringLiteral("2"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignRight);
}

// The search is recursive, so it also finds the buttons inside the group boxes. Button(3105) is
// null: the table knows that id, but no button carries it.
QPushButton* CDesignNewDlg::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

// An unknown id changes nothing and leaves the dialog open. The kind and flag are set before
// accept, so they are ready when exec returns; 3415, for example, gives DesignKindSubjectStrip
// with false.
bool CDesignNewDlg::OnChoice(int id)
{
    for (const NewDesignChoice& choice : kNewDesignChoices) {
        if (choice.id == id) {
            m_kind = choice.kind;
            m_flag = choice.flag;
            accept();
            return true;
        }
    }
    return false;
}
