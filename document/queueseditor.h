// The editor of a job's queue list: a dialog of the views, which install it; the back ends run it
// on a copy of their list and take the copy on OK.
#pragma once

#include <functional>

class CPacks;
class CQueues;
class QWidget;

// Edits queues in place with the pack sets offered for them; true on OK.
using QueuesEditorRunner = std::function<bool(CQueues& queues, const CPacks* packSets, QWidget* parent)>;

void SetQueuesEditorRunner(QueuesEditorRunner runner);
// Throws CMyException E_FAIL when no editor is installed, so the command never fails silently.
bool RunQueuesEditor(CQueues& queues, const CPacks* packSets, QWidget* parent);
