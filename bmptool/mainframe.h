// CMainFrame: the viewer's one window, its menu and the bitmap view filling its client area.
#pragma once

#include <QMainWindow>

#include <functional>

class QAction;

namespace diffel {

class CBitmapView;

// Command ids of the menu.
enum CommandId : unsigned {
    ID_FILE_LOAD = 32771,
    ID_FILE_SETUP = 32772,
    ID_FILE_COLOR_MANAGEMENT = 32773,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Applies the saved placement and sets the view in; false when the window cannot be made.
    bool OnCreate();
    // Routes a command: the view first, then the frame; false when nobody handles it.
    bool OnCmdMsg(unsigned id);
    // The application's handler of the About command.
    void SetAboutHandler(std::function<void()> handler) { m_about = std::move(handler); }

    void OnFileSetup();
    void OnFileColorManagement();

    CBitmapView* View() const { return m_view; }
    QAction* Action(unsigned id) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void BuildMenu();
    // Always on top as the settings say.
    void ApplyTopmost();
    void OnDestroy();

    CBitmapView* m_view;
    std::function<void()> m_about;
    bool m_destroyed = false;
};

} // namespace diffel
