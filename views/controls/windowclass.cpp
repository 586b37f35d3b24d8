// The class-name registry and dialog-item replacement shared by the program's controls.
#include "views/controls/windowclass.h"

#include <QLayout>
#include <QSet>
#include <QVariant>
#include <QWidget>

namespace {
// Keeps a set of class names that is built on first use, and swaps a dialog item for a control by
// looking up its controlId property among all descendants of the parent.
QSet<QString>& WindowClasses()
{
    static QSet<QString> classes;
    return classes;
}
} // namespace

bool RegisterWindowClassName(const QString& className)
{
    WindowClasses().insert(className);
    return true;
}

bool IsWindowClassNameRegistered(const QString& className) { return WindowClasses().contains(className); }

bool TakeDlgItemPlace(QWidget* control, UINT id, QWidget* parent)
{
    if (!control || !parent)
        return false;
    QWidget* item = nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>()) {
        if (child != control && child->property("controlId").toInt() == int(id)) {
            item = child;
            break;
        }
    }
    if (!item)
        return false;
    QWidget* holder = item->parentWidget();
    control->setParent(holder);
    control->setGeometry(item->geometry());
    if (!item->objectName().isEmpty())
        control->setObjectName(item->objectName());
    control->setProperty("controlId", int(id));
    // replaceWidget hands back the old layout item, which the caller has to delete; with no match
    // it returns null.
    if (QLayout* layout = holder ? holder->layout() : nullptr)
        delete layout->replaceWidget(item, control);
    // setParent hid the control; isHidden, unlike isVisible, also gives the item's own state while
    // the dialog is not yet shown.
    control->setVisible(!item->isHidden());
    item->hide();
    item->deleteLater();
    return true;
}
