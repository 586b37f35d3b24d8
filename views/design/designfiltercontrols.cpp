// The filter block shared by the designer's attribute and hole dialogs.
#include "views/design/designfiltercontrols.h"

#include "views/controls/sepiahueswatchctl.h"
#include "views/design/designspinedit.h"

#include <QCheckBox>
#include <QLineEdit>

// Moves filter settings between a dialog's controls and a FilterValues. Read takes the boxes at
// once but collects the numbers in a copy, so one bad edit changes none of them. ChooseOnly alters
// just the values, so the boxes show its result only after a Write.
bool DesignFilterControls::Read(CDesignEditAttributeDlg::FilterValues* values) const
{
    values->blackAndWhite = blackAndWhite->isChecked();
    values->sepia = sepia->isChecked();
    values->crossProcessing = crossProcessing->isChecked();
    CDesignEditAttributeDlg::FilterValues read = *values;
    if (!(DesignEditNumber(hue, &read.hue) && DesignEditNumber(intensity, &read.intensity)
          && DesignEditNumber(contrast, &read.contrast) && DesignEditNumber(saturation, &read.saturation)))
        return false;
    // Brings a hue past the full circle back into it: 370 becomes 10.
    read.hue %= 360;
    *values = read;
    return true;
}

void DesignFilterControls::Write(const CDesignEditAttributeDlg::FilterValues& values) const
{
    blackAndWhite->setChecked(values.blackAndWhite);
    sepia->setChecked(values.sepia);
    crossProcessing->setChecked(values.crossProcessing);
    hue->setText(QString::number(values.hue));
    intensity->setText(QString::number(values.intensity));
    contrast->setText(QString::number(values.contrast));
    saturation->setText(QString::number(values.saturation));
    swatch->m_hue = values.hue;
}

bool DesignFilterControls::ChooseOnly(QCheckBox* clicked, CDesignEditAttributeDlg::FilterValues* values) const
{
    // Clearing a box never needs a correction, because it cannot leave two filters on.
    if (!clicked->isChecked())
        return false;
    bool other = false;
    for (QCheckBox* box : {blackAndWhite, sepia, crossProcessing})
        other = other || (box != clicked && box->isChecked());
    if (!other)
        return false;
    // Exactly one of the three comparisons holds, which makes the filters exclusive.
    values->blackAndWhite = clicked == blackAndWhite;
    values->sepia = clicked == sepia;
    values->crossProcessing = clicked == crossProcessing;
    return true;
}
