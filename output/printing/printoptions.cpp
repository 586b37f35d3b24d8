// The options the print targets read.
#include "output/printing/printoptions.h"

PrintOptions& GetPrintOptions()
{
    static PrintOptions options;
    return options;
}
