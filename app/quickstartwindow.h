// The quick-start help window: the quick-start file (Markdown) shown in a window of the program's
// own, as Windows Help showed its help file at its contents.
#pragma once

#include <QString>

class QDialog;
class QWidget;

// Shows the file in the owner's quick-start window (made on the first call, raised after) and
// answers the window; null when the file cannot be read. The window closes with its owner.
QDialog* ShowQuickStart(QWidget* owner, const QString& path);
