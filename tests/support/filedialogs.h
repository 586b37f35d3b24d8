// Answering Qt's file dialog from a test, as a user picking a file in it would.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QWidget>

namespace testenv {

// The dialog's name box takes a chosen file only while it has no focus (it leaves what a user is
// typing alone), and a shown dialog gives it the focus once its window is active, which a busy
// machine can let happen before a test answers: the focus leaves it first.
inline void ChooseFile(QFileDialog& dialog, const QString& path)
{
    if (QWidget* focus = dialog.focusWidget())
        focus->clearFocus();
    dialog.selectFile(path);
}

} // namespace testenv
