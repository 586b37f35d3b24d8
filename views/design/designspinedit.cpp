// The designer dialogs' number edits with an up-down.
#include "views/design/designspinedit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

// Reads whole numbers from line edits and pairs an edit with two small step buttons.
// DesignEditNumber sets 0 for a blank text and leaves the value alone when the text is unreadable;
// the step buttons rely on it for their starting number.
bool DesignEditNumber(const QLineEdit* edit, int* value)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

// The edit becomes a child of the new box, which belongs to parent; the caller places the box. low
// must not exceed high, as std::clamp requires.
DesignSpin MakeDesignSpin(QWidget* parent, QLineEdit* edit, int spinId, int low, int high)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    edit->setFixedWidth(52);
    row->addWidget(edit);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    auto* up = new QToolButton(box);
    auto* down = new QToolButton(box);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setFixedSize(14, 11);
    down->setFixedSize(14, 11);
    up->setObjectName(QString::number(spinId) + QStringLiteral("-up"));
    down->setObjectName(QString::number(spinId) + QStringLiteral("-down"));
    column->addWidget(up);
    column->addWidget(down);
    row->addLayout(column);
    // The up-down steps its buddy edit within its range; an unreadable edit steps from 0.
    auto step = [edit, low, high](int by) {
        int value = 0;
        if (!DesignEditNumber(edit, &value))
            value = 0;
        // The limit applies after the step: in 1..10, a typed 50 goes to 10 on up, and a blank
        // edit to 1 on down. Typing alone is not limited.
        edit->setText(QString::number(std::clamp(value + by, low, high)));
    };
    QObject::connect(up, &QToolButton::clicked, edit, [step] { step(1); });
    QObject::connect(down, &QToolButton::clicked, edit, [step] { step(-1); });
    return {box, up};
}
