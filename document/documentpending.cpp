// The document's own operations whose topics are not built yet: each would throw E_NOTIMPL with
// its name from here, and documentpending.txt would list it. None is left.
#include "document/thedocument.h"
