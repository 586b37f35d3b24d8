// One case per storage operation: calls the document's forwarder with sample arguments and
// answers the texts of the arguments the back end should have received.
#pragma once

#include "tests/document/recordingbackend.h"

#include <QStringList>
#include <functional>
#include <vector>

class CTheDocument;

struct ForwardingCase {
    const char* name;
    std::function<QStringList(CTheDocument&, RecordingBackEnd&)> run;
};

const std::vector<ForwardingCase>& ForwardingCases();
