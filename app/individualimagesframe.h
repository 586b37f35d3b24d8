// CIndividualImagesFrame: the frame of the Images mode: its tool bar above the image find bar and
// the images view of the job's individual images, routing the mode's commands to them.
#pragma once

#include "app/modeframe.h"
#include "core/events.h"

class CImageCorrectDlg;
class CImageFindDlg;
#include <QPointer>

class CImagesFromDiskDlg;
class CImagesFromHotDlg;
class CImagesImportPanelDlg;
class CIndividualImagesView;
class QTimer;

class CIndividualImagesFrame : public CModeFrame {
    Q_OBJECT
public:
    enum { IDR_MODE_MENU = 511, IDR_TOOLBAR = 532 };

    CIndividualImagesFrame(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CIndividualImagesFrame() override;

    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnEvent(EventSource* source, Event* event) override;

    CIndividualImagesView* View() const { return m_view; }
    CImageFindDlg* FindBar() const { return m_findBar; }
    CImageCorrectDlg* CorrectBar() const { return m_correctBar; }
    // The tool bars' buttons take the states of their commands.
    void UpdateToolBar() override;
    // Import from disk: makes the window on first use, then shows it when hidden and hides it
    // when shown.
    void OnImportFromDisk();
    CImagesFromDiskDlg* ImagesFromDiskDialog() const;
    // Import from hot source: the same with the hot-source window.
    void OnImportFromHot();
    CImagesFromHotDlg* ImagesFromHotDialog() const;
    // Import options panel: shows the floating panel when hidden, hides it when shown.
    void OnImportOptionsPanel();
    CImagesImportPanelDlg* ImportPanel() const { return m_importPanel; }

private:
    CIndividualImagesView* m_view = nullptr;
    CImageFindDlg* m_findBar = nullptr;
    CImageCorrectDlg* m_correctBar = nullptr;
    QPointer<CImagesFromDiskDlg> m_fromDisk;
    QPointer<CImagesFromHotDlg> m_fromHot;
    CImagesImportPanelDlg* m_importPanel = nullptr;
    bool m_importPanelPlaced = false;
};
