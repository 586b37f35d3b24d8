// CImageFacesDlg: the faces panel stacked above the images grid in the faces tool, and in the crop
// and scale tool while face detection is used: whether the cells draw the face lines and the face
// details.
#pragma once

#include "platform/com/types.h"

#include <QWidget>

class CImagesView;
class QAbstractButton;
class QCheckBox;

class CImageFacesDlg : public QWidget {
    Q_OBJECT
public:
    explicit CImageFacesDlg(CImagesView* view);

    QAbstractButton* ShowLines() const { return m_showLines; }
    QCheckBox* Details() const { return m_details; }
    // The controls from the options.
    void SetControls();

private:
    CImagesView* m_view;
    QAbstractButton* m_showLines = nullptr;
    QCheckBox* m_details = nullptr;
};
