// CImagesImportPanelDlg: the "Images Import Options Panel" of the Images mode, a small floating
// bar from which the user pauses and resumes every import, chooses whether the images view
// follows imported images and, for sequentially numbered images, where incoming images go.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QRadioButton;

class CImagesImportPanelDlg : public QWidget, public EventSink {
    Q_OBJECT
public:
    enum {
        IDD = 504,
        IDC_PAUSE = 3006,
        IDC_FOLLOW = 3007,
        IDC_GROUP = 3010,
        IDC_TO_END = 1808,
        IDC_INSERT = 1809,
        IDC_REPLACE = 1810,
        IDC_REVERSE = 1811,
    };

    explicit CImagesImportPanelDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CImagesImportPanelDlg() override;

    // Sets the controls from the shared import options and follows the document's events.
    bool Create();
    // Enables the placement controls by the job, the pause and the images view's selection.
    void UpdateControls();
    void OnPauseImporting();
    void OnFollowImages();
    void OnPlacementChanged();
    void OnEvent(EventSource* source, Event* event) override;

    QAbstractButton* Control(int id) const;

private:
    // The radio index of the placement, -1 when none is checked.
    int Placement() const;
    // The images view's selection: its count kind (0 none, 1 one, 2 several) and its one image.
    int AskSelection(CObjectID* image) const;

    DocumentPtr m_document;
    bool m_advised = false;
    QCheckBox* m_pause = nullptr;
    QCheckBox* m_follow = nullptr;
    QGroupBox* m_group = nullptr;
    QRadioButton* m_placement[3] = {nullptr, nullptr, nullptr};
    QCheckBox* m_reverse = nullptr;
};
