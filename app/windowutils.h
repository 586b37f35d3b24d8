// Small helpers of frames, views and dialogs: the caption builder, a bar-state loader that never
// fails, the dialog font's name, the settings root, the module handle, and the common view and
// tree classes.
#pragma once

#include <QImage>
#include <QString>
#include <QTreeWidget>
#include <QWidget>

#include <vector>

class QApplication;
class QMainWindow;

// Menus taller than the screen scroll, as they do on the desktops the labs came from, instead of
// breaking into columns (the Images menu does at 1024 by 768).
void UseScrollingMenus(QApplication& application);

// A frame that supplies its own base caption (the main frame: the product name and edition).
class CFrameBaseTitle {
public:
    virtual ~CFrameBaseTitle() = default;
    virtual void GetBaseTitle(QString& title) const = 0;
};

// The frame's caption becomes its base title, followed by " - " and text when text is not empty.
// The base title is the frame's own (CFrameBaseTitle) or else the product title. False,
// and nothing changed, when there is no frame.
bool SetFrameTitle(QWidget* frame, const QString& text = QString());

// Restores the frame's tool and dock bar layout from the profile section; a damaged or outdated
// layout is ignored, never an error.
void LoadBarStateSafe(QMainWindow* frame, const QString& section);
// Stores the layout LoadBarStateSafe reads.
void SaveBarState(QMainWindow* frame, const QString& section);

// "MS Shell Dlg 2": the face of the fonts views and controls make for themselves.
QString GetDialogFontName();
// "Settings": the root of the profile sections that callers extend with a subsection.
QString GetSettingsSection();

using HINSTANCE = const void*;
// The program module's handle; the same value for every caller.
HINSTANCE GetInstanceHandle();

// The base of most views.
class CViewEx : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~CViewEx() override;
};

// The tree control of views and dialogs.
class CMyTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    ~CMyTreeCtrl() override;
};
