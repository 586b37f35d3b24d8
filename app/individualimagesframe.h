// CIndividualImagesFrame: the frame of the Images mode: its tool bar above the image find bar and
// the images view of the job's individual images, routing the mode's commands to them.
#pragma once

#include "app/childframe.h"
#include "core/events.h"

class CImageCorrectDlg;
class CImageFindDlg;
#include <QPointer>

class CImagesFromDiskDlg;
class CIndividualImagesView;
class QTimer;

class CIndividualImagesFrame : public CChildFrame {
    Q_OBJECT
public:
    enum { IDR_MODE_MENU = 511, IDR_TOOLBAR = 532 };

    CIndividualImagesFrame(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CIndividualImagesFrame() override;

    UINT GetModeMenuId() const override { return IDR_MODE_MENU; }
    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnReselect() override;
    void OnEvent(EventSource* source, Event* event) override;

    CIndividualImagesView* View() const { return m_view; }
    CImageFindDlg* FindBar() const { return m_findBar; }
    CImageCorrectDlg* CorrectBar() const { return m_correctBar; }
    // The tool bar's buttons take their states from the view's update handlers.
    void UpdateToolBar();
    // Import from disk: makes the window on first use, then shows it when hidden and hides it
    // when shown.
    void OnImportFromDisk();
    CImagesFromDiskDlg* ImagesFromDiskDialog() const;

private:
    CIndividualImagesView* m_view = nullptr;
    CImageFindDlg* m_findBar = nullptr;
    CImageCorrectDlg* m_correctBar = nullptr;
    QPointer<CImagesFromDiskDlg> m_fromDisk;
    QTimer* m_updateTimer = nullptr;
};
