// The bindings of the program options the views use.
#include "views/setup/viewoptions.h"

namespace {
bool g_ownSolidARLines = false;
bool* g_solidARLines = &g_ownSolidARLines;
} // namespace

bool& SolidARLinesOption()
{
    return *g_solidARLines;
}

void BindSolidARLinesOption(bool* option)
{
    g_solidARLines = option ? option : &g_ownSolidARLines;
}
