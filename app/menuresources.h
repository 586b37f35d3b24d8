// The main window's menu resources and the utilities that assemble a mode's menu bar from them.
#pragma once

#include "platform/com/types.h"

class QAction;
class QMenu;
class QMenuBar;
class QObject;

// A menu resource: a container whose actions are the popups (File, ..., or one popup for 501,
// 502 and 776); owned by the caller. Null for an unknown id.
QMenu* LoadMenuResource(UINT id);

// The command id an action carries (0 for separators and popups).
UINT CommandId(const QAction* action);
// The first action carrying id in the menu or bar and all its submenus; null when none does.
QAction* FindMenuCommand(QObject* menuOrBar, UINT id);

// Removes from the container's first popup (File) the items that do not fit the job types, then
// tidies it: no two separators in a row and no empty submenus.
void AdjustFileMenu(QMenu* container, int jobTypes);
// Appends the popup of menu resource id to the bar, with its title; the bar takes ownership.
void AppendMenuFromResource(QMenuBar* bar, UINT id);
// Whether the item at index of the menu is a separator.
bool IsMenuSeparator(QMenu* menu, int index);
