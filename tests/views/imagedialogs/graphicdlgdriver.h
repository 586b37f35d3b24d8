// Drives the graphic value dialog in tests: "&Select file ..." answered with a file.
#pragma once

#include "tests/support/filedialogs.h"
#include "views/files/filegraphicopendlg.h"
#include "views/imagedialogs/graphicdlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

// Clicks "&Select file ..." and accepts file in the file dialog it opens, the graphics options
// left as the file dialog shows them.
inline void SelectGraphicDlgFile(CGraphicDlg* dialog, const QString& file)
{
    QTimer::singleShot(0, [file] {
        auto* open = qobject_cast<CFileGraphicOpenDlg*>(QApplication::activeModalWidget());
        if (!open) {
            ADD_FAILURE() << "the file dialog did not open";
            return;
        }
        testenv::ChooseFile(*open, file);
        QMetaObject::invokeMethod(open, "accept", Qt::DirectConnection);
    });
    dialog->Button(CGraphicDlg::IDC_SELECT)->click();
}
