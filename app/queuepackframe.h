// CQueuePackFrame: the frame of the point-and-click mode, which carries the main control bar
// (pack queue, template folder, pack set) docked at its top.
#pragma once

#include "app/childframe.h"

class CMainCtlDlg;

class CQueuePackFrame : public CChildFrame {
    Q_OBJECT
public:
    enum { IDR_MODE_MENU = 538 };

    CQueuePackFrame(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CQueuePackFrame() override;

    UINT GetModeMenuId() const override { return IDR_MODE_MENU; }
    CMainCtlDlg* ControlBar() const { return m_bar; }

private:
    CMainCtlDlg* m_bar = nullptr;
};
