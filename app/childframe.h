// CChildFrame: the base of the nine mode frames of the main window, and the registry through
// which each mode's own frame class is made (a mode without one gets an empty frame).
#pragma once

#include "document/documentuser.h"
#include "platform/com/types.h"

#include <QWidget>
#include <functional>

class CAlphaToolBar;
class CMainFrame_Item;
class QAction;
class QBoxLayout;
class QTimer;

// Every mode frame works on the main window's job and hears its events while it lives.
class CChildFrame : public QWidget, public CTheDocumentUser {
    Q_OBJECT
public:
    CChildFrame(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CChildFrame() override;

    // Hooks run when the frame is hidden and shown by a mode switch.
    virtual void OnDeactivate() {}
    virtual void OnActivate() {}
    // The user chose the mode that is already current (the frames usually focus their main view).
    virtual void OnReselect() {}
    // The id of the mode's menu and accelerators.
    virtual UINT GetModeMenuId() const = 0;
    // A command offered by the main frame; true when the frame handled it.
    virtual bool OnCmdMsg(UINT id);
    // Whether the frame handles the command, and its state in action (checked, enabled).
    virtual bool OnUpdateCommand(UINT id, QAction* action);

    // Shows the frame and runs the activation hook unless it is active already.
    void Activate();
    // Hides an active frame and runs the deactivation hook.
    void Deactivate();
    bool IsActive() const { return m_active; }

    // The frame's own tool bar: empty and hidden until the mode's frame loads its buttons into it
    // and places it.
    CAlphaToolBar* GetToolBar() const { return m_toolBar; }

    // The buttons of the mode's tool bar take the states of their menu commands (the main
    // window's handlers, else the frame's own; a command no one handles is disabled). Run every
    // 300 ms once the bar is set up, while the frame shows.
    virtual void UpdateToolBar();

protected:
    // Loads the mode's tool bar resource into the frame's tool bar under the title and adds it to
    // the layout; its buttons run their commands as the menus do. False when the resource does
    // not load (the bar stays hidden).
    bool SetUpModeToolBar(UINT resource, const QString& title, QBoxLayout* layout);
    // Runs a command as the main window does, or through the frame alone when it has no main
    // window.
    void RunModeCommand(UINT id);
    // One bar's buttons take the states of their commands, as UpdateToolBar says.
    void UpdateBarActions(CAlphaToolBar* bar);
    // The main window's title becomes the application's title, " - " and the job's file name
    // with its modified or read-only mark.
    void ShowJobInTitle();
    CMainFrame_Item* MainFrame() const;

private:
    CAlphaToolBar* m_toolBar;
    QTimer* m_updateTimer = nullptr;
    bool m_active = false;
};

// The frame of a mode whose views are not part of the program yet: an empty view of that mode,
// named after its frame class and showing the mode's caption.
class CEmptyModeFrame : public CChildFrame {
    Q_OBJECT
public:
    CEmptyModeFrame(int mode, UINT menuId, const QString& name, const QString& caption, const DocumentPtr& document,
                    QWidget* parent);
    UINT GetModeMenuId() const override { return m_menuId; }
    int Mode() const { return m_mode; }

private:
    int m_mode;
    UINT m_menuId;
};

using ModeFrameFactory = std::function<CChildFrame*(const DocumentPtr& document, QWidget* parent)>;
// The frame class of a mode (1 to 9); an empty factory restores the empty frame. Returns the
// previous factory.
ModeFrameFactory SetModeFrameFactory(int mode, ModeFrameFactory factory);
ModeFrameFactory GetModeFrameFactory(int mode);
