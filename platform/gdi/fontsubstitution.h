// The faces the program names and the metric-compatible faces that stand in for them.
#pragma once

#include <QString>

// The face Qt draws for a face name: "Times New Roman", "Arial", "HELV", "MS Shell Dlg (2)" and
// "Courier New" become the Liberation faces of the same metrics; other names stay as given.
QString SubstituteFontFace(const QString& face);
