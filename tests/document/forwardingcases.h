// One case per storage operation: calls the document's forwarder with sample arguments, checks
// its result, and answers the texts of the arguments the back end should have received. The
// cases are generated from document/operations.tsv.
#pragma once

#include "tests/document/recordingbackend.h"

#include <QStringList>
#include <vector>

class CTheDocument;

struct ForwardingCase {
    const char* name;
    QStringList (*run)(CTheDocument&, RecordingBackEnd&);
};

const std::vector<ForwardingCase>& ForwardingCases();
