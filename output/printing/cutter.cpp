// The answers of a cutter that does not override an operation.
#include "output/printing/cutter.h"

CPrint::CCutter::~CCutter() = default;
bool CPrint::CCutter::DoSetupDialog(QWidget*) { return false; }
bool CPrint::CCutter::UsePageDescription() { return true; }
bool CPrint::CCutter::StartBatch(const QString&, bool) { return true; }
bool CPrint::CCutter::EndBatch(bool) { return true; }
bool CPrint::CCutter::BeginItem(CInfoSource*) { return true; }
bool CPrint::CCutter::BeginItemPages(const QString&, int) { return true; }
void CPrint::CCutter::EndItem(bool) {}
bool CPrint::CCutter::WritePage(const QString&, double, int) { return true; }
bool CPrint::CCutter::HasTextBuffer() { return false; }
QString CPrint::CCutter::GetHeaderText() { return QString(); }
QString CPrint::CCutter::GetItemText() { return QString(); }
