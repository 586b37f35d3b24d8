// The job-file back end's construction; its topics live in their own files.
#include "document/qwf/documentqwf.h"

CTheDocumentQWF::CTheDocumentQWF(CTheDocument* document) : CTheDocumentImpl(document) {}

CTheDocumentQWF::~CTheDocumentQWF() = default;
