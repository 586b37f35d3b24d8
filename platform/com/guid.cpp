// GUID creation and its text forms.
#include "platform/com/guid.h"
