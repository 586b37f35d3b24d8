// GUID text forms.
#include "platform/com/guid.h"

#include <gtest/gtest.h>
