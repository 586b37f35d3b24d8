// The installed editor of a job's queue list.
#include "document/queueseditor.h"

#include "core/myexception.h"

namespace {

// Holds the one installed editor function in a local static, which is created at first use and so
// is ready however early the views install theirs.
QueuesEditorRunner& InstalledRunner()
{
    static QueuesEditorRunner runner;
    return runner;
}

} // namespace

void SetQueuesEditorRunner(QueuesEditorRunner runner)
{
    InstalledRunner() = std::move(runner);
}

bool RunQueuesEditor(CQueues& queues, const CPacks* packSets, QWidget* parent)
{
    // Calling an empty std::function would throw std::bad_function_call, so its absence is
    // reported here.
    if (!InstalledRunner())
        throw CMyException(E_FAIL, QStringLiteral("The queue list dialog is not available."));
    return InstalledRunner()(queues, packSets, parent);
}
