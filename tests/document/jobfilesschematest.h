// A database test that also writes job files: the shared set-up of tests/support under the name
// the tests of other folders know it by.
#pragma once

#include "tests/support/bothbackendstest.h"

using JobFilesSchemaTest = testenv::DatabaseJobTest;
