// COrdersFrame: the frame of the Orders mode: its tool bar along the top and the tabbed orders
// view; it remembers a subject selected elsewhere while the mode is not active and turns a
// scanned subject identifier into a selection while it is.
#pragma once

#include "app/modeframe.h"

class COrdersToolsDlg;
class COrdersView;

class COrdersFrame : public CModeFrame {
    Q_OBJECT
public:
    enum { IDR_MODE_MENU = 821, IDR_TOOLBAR = 820 };

    COrdersFrame(const DocumentPtr& document, QWidget* parent = nullptr);
    ~COrdersFrame() override;

    void OnActivate() override;
    void OnDeactivate() override;

    void SelectSubject(const CObjectID& subject);
    void OnBarcodeSubject(const QString& text);
    const CObjectID& PendingSubject() const { return m_pendingSubject; }
    COrdersView* View() const { return m_view; }
    COrdersToolsDlg* ToolWindow() const { return m_tools; }

    void OnEvent(EventSource* source, Event* event) override;

private:
    COrdersView* m_view = nullptr;
    COrdersToolsDlg* m_tools = nullptr;
    CObjectID m_pendingSubject;
};
