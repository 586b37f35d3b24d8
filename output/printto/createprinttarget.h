// The print target the "ToScript" setting chooses.
#pragma once

#include "document/documentptr.h"

#include <memory>

class CPrintTo;

// A new target for the document, owned by the caller: 1 the print-job file, 2 bitmap files,
// 3 the chosen printer-driver plug-in, 4 a PDF file, otherwise a system printer target chosen by
// "ToFile", the printer's driver and "SendSeparatePages". CMyException when the target cannot be
// made: a plug-in is made only when it is chosen and its class is registered in the plug-in
// category (never from a path held in the settings).
std::unique_ptr<CPrintTo> CreatePrintTarget(const DocumentPtr& document);
