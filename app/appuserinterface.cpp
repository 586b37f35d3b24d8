// The application shell's dialogs behind the user interface.
#include "app/appuserinterface.h"

#include "document/jobfileproperties.h"
#include "document/workspaces.h"
#include "platform/ui/userinterface.h"

// Runs the job's properties sheet as a modal dialog and supplies the callbacks that name and
// choose a workspace. The values go from the properties into the sheet's fields, are edited there
// and come back only after OK, so a cancelled sheet, or a run without widgets, returns false and
// leaves the caller's properties as they were.
bool AppUserInterface::EditJobProperties(JobFileProperties& properties, QWidget* parent)
{
    if (!HaveWidgets())
        return false;
    CPropertiesDlg sheet(parent);
    FillPropertiesDlg(sheet, properties);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    ReadPropertiesDlg(sheet, properties);
    return true;
}

// A field copied here needs its counterpart in ReadPropertiesDlg, or its edit is lost on OK.
void FillPropertiesDlg(CPropertiesDlg& sheet, const JobFileProperties& properties)
{
    sheet.m_indexed = properties.indexed;
    sheet.m_primaryFirst = properties.primaryFirst;
    sheet.m_importSizeKB = properties.importSizeKB;
    sheet.m_previewSizeKB = properties.previewSizeKB;
    sheet.m_workspaceKey = properties.workspace;
}

void ReadPropertiesDlg(const CPropertiesDlg& sheet, JobFileProperties& properties)
{
    properties.indexed = sheet.m_indexed;
    properties.primaryFirst = sheet.m_primaryFirst;
    properties.importSizeKB = sheet.m_importSizeKB;
    properties.previewSizeKB = sheet.m_previewSizeKB;
    properties.workspace = sheet.m_workspaceKey;
}

WorkspaceLookup ProgramWorkspaceLookup()
{
    WorkspaceLookup lookup;
    lookup.find = [](const QString& key, QString* name) {
        const CWorkspaces& workspaces = CWorkspaces::Get();
        // An unknown key returns false before Lookup is reached and leaves name unwritten.
        if (!workspaces.Contains(key))
            return false;
        const Workspace& workspace = workspaces.Lookup(key);
        *name = workspace.description.isEmpty() ? workspace.code : workspace.description;
        return true;
    };
    lookup.select = [](QWidget* parent, QString& key) {
        return GetUserInterface().ChooseWorkspace(CWorkspaces::Get(), key, parent);
    };
    return lookup;
}
