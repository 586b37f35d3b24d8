// The pictures beside the image correction bar's values: scale, the two offsets, rotation,
// intensity, contrast, saturation and the three colour balances.
#pragma once

#include <QPixmap>

// The picture of a value of the bar (in the bar's order W X Y Q I C U R G B), size pixels square;
// null for any other value.
QPixmap CorrectionValuePicture(int value, int size);
