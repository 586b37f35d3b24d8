// The document's program-wide settings, put back after every test of a program that links them.
#include "document/aspectratios.h"
#include "document/colormanagement.h"
#include "document/qwf/documentqwf.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"
#include "tests/support/testenv.h"

namespace {
// Every save in these programs also runs the savers of the topics it leaves out and fails when
// one of them has something to write: a change that did not mark its topic.
const bool checkSkippedTopics = [] {
    CTheDocumentQWF::SetCheckSkippedTopics(true);
    return true;
}();

const testenv::GlobalReset documentSettings([] {
    GetJobFileOptions() = JobFileOptions();
    CWorkspaces::Get().Clear();
    CWorkspaces::Get().Enabled = false;
    GetHeadGuideStyle() = HeadGuideStyle();
    DocumentJobTypesOption() = 0;
    ColorManagement() = ColorManagementSettings();
});
} // namespace
