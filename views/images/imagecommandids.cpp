// The chroma-key operations of the command ids, shared by the view's commands and the keyer panel.
#include "views/images/imagecommandids.h"

namespace ImagesCmd {

int PrimatteOpOfCommand(UINT id)
{
    switch (id) {
    case OpAutoCompute: return 1;
    case OpSelectBackground: return 2;
    case OpCleanBackground: return 3;
    case OpCleanForeground: return 4;
    case OpSpillSponge: return 5;
    case OpMatteSponge: return 6;
    case OpSample7: return 7;
    case OpSample8: return 8;
    case OpFineTune: return 9;
    case OpSpillPlus: return 10;
    case OpSpillMinus: return 11;
    case OpMattePlus: return 12;
    case OpMatteMinus: return 13;
    case OpDetailPlus: return 14;
    case OpDetailMinus: return 15;
    case OpPickSolidColor: return 16;
    case OpOpaqueArea: return 17;
    case OpGarbageArea: return 18;
    default: return -1;
    }
}

} // namespace ImagesCmd
