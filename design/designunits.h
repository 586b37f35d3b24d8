// Whether new designs and cut marks take millimetres: the user's units option, which the program
// installs from its options at start-up (the design layer sits below the options).
#pragma once

using MetricUnitsQuery = bool (*)();

// Installs the query (null: inches always).
void SetMetricUnitsQuery(MetricUnitsQuery query);
bool DesignUsesMetricUnits();
// The length units of new designs: 4 millimetres when the option is on, else 3 inches.
int DesignDefaultUnits();
