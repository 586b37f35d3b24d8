// CQueueFrame: the frame of the Queue mode: its tool bar and the filtered queue view, with the
// mode's commands going to the view, and the queue sort keys edited from the Queue menu.
#pragma once

#include "app/childframe.h"

class CQueueViewFiltered;

class CQueueFrame : public CChildFrame {
    Q_OBJECT
public:
    enum { IDR_MODE_MENU = 541, IDR_TOOLBAR = 540 };

    CQueueFrame(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CQueueFrame() override;

    UINT GetModeMenuId() const override { return IDR_MODE_MENU; }
    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnReselect() override;
    void UpdateToolBar() override;
    // The program's options changed: the view makes its pages again.
    void OnEvent(EventSource* source, Event* event) override;

    CQueueViewFiltered* View() const { return m_view; }
    // Sort: the job's queue sort keys in the sort dialog, stored on OK.
    void EditSort();

private:
    CQueueViewFiltered* m_view = nullptr;
};
