// CImageHeightsDlg: the height panel stacked above the images grid while the image height tool is
// current: it moves the head and feet marks of the selected images a step up or down.
#pragma once

#include "platform/com/types.h"

#include <QWidget>
#include <map>

class CImagesView;
class QAbstractButton;

class CImageHeightsDlg : public QWidget {
    Q_OBJECT
public:
    enum Step { HeadUp, HeadDown, FeetUp, FeetDown };
    explicit CImageHeightsDlg(CImagesView* view);

    QAbstractButton* Button(Step step) const { return m_buttons.at(step); }
    // The buttons change marks: they are offered only while the job may be changed.
    void EnableSteps(bool writable);

private:
    CImagesView* m_view;
    std::map<Step, QAbstractButton*> m_buttons;
};
