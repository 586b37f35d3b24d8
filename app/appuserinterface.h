// The program's user interface with the dialogs of the application shell: the job file's
// properties sheet, and the workspace list the sheet's General page reads.
#pragma once

#include "app/propertiesdlg.h"
#include "views/common/programinterface.h"

struct JobFileProperties;

class AppUserInterface : public ProgramUserInterface {
public:
    bool EditJobProperties(JobFileProperties& properties, QWidget* parent) override;
};

// The sheet's fields from the properties, and the properties from the sheet after OK.
void FillPropertiesDlg(CPropertiesDlg& sheet, const JobFileProperties& properties);
void ReadPropertiesDlg(const CPropertiesDlg& sheet, JobFileProperties& properties);
// The workstation's workspaces as the General page asks for them: a workspace's name is its
// description (its code when it has none); Change runs the workspace choice.
WorkspaceLookup ProgramWorkspaceLookup();
