// CImageHeightsDlg: the "Heights" panel stacked above the images grid while the image height
// tool is current: "Detect" asks the images view to find the head and feet of the selected
// images; the step buttons move their head and feet marks a step up or down.
#pragma once

#include "core/events.h"
#include "platform/com/types.h"

#include <QWidget>
#include <map>

class CImagesView;
class QAbstractButton;
class QPushButton;

class CImageHeightsDlg : public QWidget, public EventSink {
    Q_OBJECT
public:
    enum { IDD = 845, IDC_DETECT = 4259 };
    enum Step { HeadUp, HeadDown, FeetUp, FeetDown };
    explicit CImageHeightsDlg(CImagesView* view);
    ~CImageHeightsDlg() override;

    // Advises the document's and the program's event sources and sets the Detect state.
    bool Create();

    QAbstractButton* Button(Step step) const { return m_buttons.at(step); }
    QPushButton* DetectButton() const { return m_detect; }
    // The buttons change marks: they are offered only while the job may be changed.
    void EnableSteps(bool writable);
    // "Detect" is enabled exactly while a job is open and images are selected.
    void UpdateDetect();
    void OnEvent(EventSource* source, Event* event) override;
    bool IsJobOpen() const { return m_jobOpen; }
    bool AreImagesSelected() const { return m_imagesSelected; }

private:
    CImagesView* m_view;
    std::map<Step, QAbstractButton*> m_buttons;
    QPushButton* m_detect = nullptr;
    bool m_jobOpen = false;
    bool m_imagesSelected = false;
};
