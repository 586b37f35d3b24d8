// DesignFilterControls: the filter block of the designer's attribute and hole dialogs: the three
// exclusive filter boxes, the hue, intensity, contrast and saturation edits and the hue swatch.
#pragma once

#include "views/design/designeditattributedlg.h"

class QCheckBox;
class QLineEdit;

struct DesignFilterControls {
    QCheckBox* blackAndWhite;
    QCheckBox* sepia;
    QCheckBox* crossProcessing;
    QLineEdit* hue;
    QLineEdit* intensity;
    QLineEdit* contrast;
    QLineEdit* saturation;
    CSepiaHueSwatchCtl* swatch;

    // The boxes and numbers into the values, the hue taken modulo 360; false, the numbers left as
    // they were, when an edit holds no whole number.
    bool Read(CDesignEditAttributeDlg::FilterValues* values) const;
    // The values into the boxes, the edits and the swatch's hue.
    void Write(const CDesignEditAttributeDlg::FilterValues& values) const;
    // A box checked while another one is makes the clicked one the only filter; false when the
    // values stay as they are.
    bool ChooseOnly(QCheckBox* clicked, CDesignEditAttributeDlg::FilterValues* values) const;
};
