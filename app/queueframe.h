// CQueueFrame: the frame of the Queue mode: its tool bar and the filtered queue view, with the
// mode's commands going to the view, and the queue sort keys edited from the Queue menu.
#pragma once

#include "app/modeframe.h"

class CMySplitterWnd;
class CQueueSourceFilterView;
class CQueueToolsDlg;
class CQueueViewFiltered;

class CQueueFrame : public CModeFrame {
    Q_OBJECT
public:
    enum { IDR_MODE_MENU = 541, IDR_TOOLBAR = 540 };

    CQueueFrame(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CQueueFrame() override;

    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void UpdateToolBar() override;
    // The program's options changed: the view makes its pages again.
    void OnEvent(EventSource* source, Event* event) override;

    enum { kFirstPaneId = 59648 };

    CQueueViewFiltered* View() const { return m_view; }
    CQueueSourceFilterView* SourceView() const { return m_sourceView; }
    CQueueToolsDlg* ToolsBar() const { return m_tools; }
    // Sort: the job's queue sort keys in the sort dialog, stored on OK.
    void EditSort();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CMySplitterWnd* m_splitter = nullptr;
    CQueueSourceFilterView* m_sourceView = nullptr;
    CQueueToolsDlg* m_tools = nullptr;
    CQueueViewFiltered* m_view = nullptr;
    bool m_splitDefault = true;
};

// The job's queue sort keys edited in the sort dialog (Queue > Sort of both queue modes).
void EditQueueSort(const DocumentPtr& document, QWidget* parent);
