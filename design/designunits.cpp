// The installed units option query.
#include "design/designunits.h"

#include "core/zorframe.h"

namespace {
// Picks millimetres or inches by calling the installed query afresh each time; while it is null,
// inches apply.
MetricUnitsQuery g_query = nullptr;
}

void SetMetricUnitsQuery(MetricUnitsQuery query) { g_query = query; }

bool DesignUsesMetricUnits() { return g_query && g_query(); }

int DesignDefaultUnits() { return DesignUsesMetricUnits() ? zorImage::Millimetres : zorImage::Inches; }
