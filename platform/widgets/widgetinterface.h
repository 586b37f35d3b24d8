// The user interface on Qt widgets for what every program shows: message boxes, the wait cursor
// and file dialogs. The program's own dialogs come in the views' form that builds on it.
#pragma once

#include "platform/ui/userinterface.h"

class WidgetUserInterface : public UserInterface {
public:
    int MessageBox(const QString& caption, const QString& text, UINT flags) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void RestoreWaitCursor() override;
    QStringList ChooseFiles(const FileChoice& choice, QWidget* owner) override;

protected:
    // Dialogs need a widget application; without one (a console run) they answer as cancelled.
    static bool HaveWidgets();

private:
    int m_waitDepth = 0;
};

// The modal QMessageBox of the flags' buttons, icon and default button; the answer of the button
// pressed (closing it answers Cancel where there is one).
int ShowQtMessageBox(const QString& caption, const QString& text, UINT flags);
