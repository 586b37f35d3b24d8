// Making documents by back-end type, and the registry of the documents the program made itself.
#pragma once

#include "document/documentptr.h"

#include <QString>

// Back-end types: none, the database, the job file.
enum BackEndType : int {
    BackEndNone = 0,
    BackEndDatabase = 1,
    BackEndJobFile = 2,
};

// 1 for a path that begins with "SQL:" (compared case-sensitively), else 2.
int BackEndTypeOfPath(const QString& path);

// A new document of that back-end type (any other type: no back end), owned by the result.
DocumentPtr CreateDocument(int backEndType);
// CreateDocument, and the document entered in the registry of live documents.
DocumentPtr MakeDocument(int backEndType);
// Takes every entry of document out of the registry; the document's destructor calls it first.
void UnregisterDocument(CTheDocument* document);
// A shared reference to a registered document that still lives; empty otherwise.
DocumentPtr FindLiveDocument(CTheDocument* document);
