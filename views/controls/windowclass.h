// The program's known control class names, by which dialogs place controls, and the taking of a
// dialog item's place by a control.
#pragma once

#include "platform/com/types.h"

#include <QString>

class QWidget;

// Adds a class name; true (adding a known name again changes nothing).
bool RegisterWindowClassName(const QString& className);
bool IsWindowClassNameRegistered(const QString& className);

// Puts control in the place of the parent's item whose "controlId" property is id (size,
// position, layout slot, name, visibility) and removes the item. False when there is no such item.
bool TakeDlgItemPlace(QWidget* control, UINT id, QWidget* parent);
