// CMatchFrame: the frame of the Find and Match mode: its tool bar, the "Find & Match" bar on the
// left and the match view, with the mode's commands going to the bar first, then the view.
#pragma once

#include "app/modeframe.h"

class CFindAndMatchDlg;
class CMatchView;
class QTimer;

class CMatchFrame : public CModeFrame {
    Q_OBJECT
public:
    enum { IDR_MODE_MENU = 537, IDR_TOOLBAR = 533 };

    CMatchFrame(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CMatchFrame() override;

    void OnActivate() override;
    void OnDeactivate() override;

    CMatchView* View() const { return m_view; }
    CFindAndMatchDlg* Bar() const { return m_bar; }
    void UpdateToolBar() override;

private:
    CMatchView* m_view = nullptr;
    CFindAndMatchDlg* m_bar = nullptr;
};
