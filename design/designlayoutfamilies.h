// The XML layout families (compound layouts, layout combos, multi layouts) as design families.
#pragma once

// Adds the three families once, in the order their headers are tried.
void RegisterLayoutFamilies();
