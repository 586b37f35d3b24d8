// The document's order and pre-order operations with logic of their own, and their texts.
#include "document/thedocument.h"
