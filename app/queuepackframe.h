// CQueuePackFrame: the frame of the point-and-click mode, which carries the main control bar
// (pack queue, template folder, pack set) docked at its top, the pack object selection with the
// picked object's preview on the left, and the queue making side on the right.
#pragma once

#include "app/modeframe.h"

class CFindAndAddPackDlg;
class CMainCtlDlg;
class CMySplitterWnd;
class CPackObjectSelectView;
class CPackObjectView;
class CQueueMakeView;
class CQueueViewObject;

class CQueuePackFrame : public CModeFrame {
    Q_OBJECT
public:
    enum { IDR_MODE_MENU = 538, IDR_TOOLBAR = 668 };

    CQueuePackFrame(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CQueuePackFrame() override;

    CMainCtlDlg* ControlBar() const { return m_bar; }
    CFindAndAddPackDlg* FindAndPackBar() const { return m_findBar; }
    CPackObjectSelectView* SelectView() const { return m_selectView; }
    CPackObjectView* ObjectView() const { return m_objectView; }
    CQueueMakeView* MakeView() const { return m_makeView; }
    CQueueViewObject* ObjectQueueView() const { return m_queueView; }
    CMySplitterWnd* OuterSplitter() const { return m_outer; }
    CMySplitterWnd* RightSplitter() const { return m_right; }

    void OnActivate() override;
    void OnDeactivate() override;
    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyDefaultSizes();

    CMainCtlDlg* m_bar = nullptr;
    CFindAndAddPackDlg* m_findBar = nullptr;
    QWidget* m_findScroll = nullptr;
    CMySplitterWnd* m_outer = nullptr;
    CMySplitterWnd* m_left = nullptr;
    CMySplitterWnd* m_right = nullptr;
    CQueueMakeView* m_makeView = nullptr;
    CQueueViewObject* m_queueView = nullptr;
    CPackObjectSelectView* m_selectView = nullptr;
    CPackObjectView* m_objectView = nullptr;
    // Sizes of splitters whose layout was not stored wait for the frame's first real size.
    bool m_outerDefault = false;
    bool m_leftDefault = false;
    bool m_rightDefault = false;
};
