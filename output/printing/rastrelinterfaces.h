// The interfaces of a printer-driver plug-in as the host names them; the contract itself is the
// drivers' own header.
#pragma once

#include "drivers/contract/rastrel.h"

using RastrelFileFormat = _FILE_FORMAT;
using RastrelSharpen = _SHARPEN;
