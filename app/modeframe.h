// CModeFrame: what the mode frames of the main window share over CChildFrame: their name, caption
// and menu, the column layout with the mode's tool bar on top, the routing of the mode's commands
// to their parts, and the scanned subject that selects itself in the mode.
#pragma once

#include "app/childframe.h"
#include "model/objectid.h"

#include <QPointer>
#include <functional>
#include <vector>

class QHBoxLayout;
class QToolBar;
class QVBoxLayout;

class CModeFrame : public CChildFrame {
    Q_OBJECT
public:
    UINT GetModeMenuId() const override { return m_menuId; }
    // The parts the commands are routed to, in the order they were added; the first that
    // handles a command ends the walk.
    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    // The user chose the mode again: the focus goes back to the mode's main list.
    void OnReselect() override;
    // Beeps given for scanned codes that named no subject or several (tests watch them).
    int BeepCount() const { return m_beeps; }

protected:
    // The frame is named after its class and shows the mode's caption.
    CModeFrame(const DocumentPtr& document, UINT menuId, const QString& name, const QString& caption, QWidget* parent);

    // The frame's column, flush with its edges; made on first use.
    QVBoxLayout* FrameLayout();
    // Registers the mode's tool bar (its commands and their letters) on first use, then loads it
    // at the top of the column; false when it does not load.
    bool SetUpModeButtons(UINT resource, const std::vector<UINT>& items, const std::vector<const char*>& letters);
    // A row under the tool bar that takes the rest of the column, flush with its edges.
    QHBoxLayout* AddBody();
    // A bar docked at the side keeps its own width, but no less than least.
    static void FixBarWidth(QWidget* bar, int least);

    // The part's commands and their states come after those of the parts added before it.
    template <class Part>
    void RouteCommandsTo(Part* part)
    {
        m_routes.push_back({[part](UINT id) { return part->OnCommand(id); },
                            [part](UINT id, QAction* action) { return part->OnUpdateCommand(id, action); }});
    }
    // The widget that takes the focus when the mode is chosen again.
    void SetReselectFocus(QWidget* widget) { m_reselectFocus = widget; }

    // A view's own tool bar: its buttons take their states from the view.
    template <class View>
    static void UpdateViewButtons(QToolBar* bar, View* view)
    {
        UpdateButtons(bar, [view](UINT id, QAction* action) { return view->OnUpdateCommand(id, action); });
    }
    static void UpdateButtons(QToolBar* bar, const std::function<bool(UINT, QAction*)>& update);
    // A find bar's Next and Previous follow its found images.
    static void FollowFoundImages(const std::function<bool(UINT, QAction*)>& update);

    // A scanned subject identifier: the one subject it names is selected and announced (its
    // selection and then its primary image); none or several give a beep 200 ms later.
    void ShowScannedSubject(const QString& code, const std::function<void(const CObjectID&)>& select);

private:
    struct Route {
        std::function<bool(UINT)> command;
        std::function<bool(UINT, QAction*)> update;
    };
    UINT m_menuId;
    QVBoxLayout* m_layout = nullptr;
    std::vector<Route> m_routes;
    QPointer<QWidget> m_reselectFocus;
    int m_beeps = 0;
};
