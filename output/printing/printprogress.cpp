// The progress interface's defaults and the run's cancel flag.
#include "output/printing/printprogress.h"

std::atomic<bool> PrintCancelFlag{false};

PrintProgress::~PrintProgress() = default;

void PrintProgress::ShowPage(CPage&, const DesignSize&) {}
