// The workspace list.
#include "document/workspaces.h"

CWorkspaces& CWorkspaces::Get()
{
    static CWorkspaces workspaces;
    return workspaces;
}

int CWorkspaces::IndexOf(const QString& code) const
{
    for (int i = int(m_records.size()) - 1; i >= 0; --i) {
        if (QString::compare(m_records[std::size_t(i)].code, code, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool CWorkspaces::Contains(const QString& code) const
{
    return IndexOf(code) >= 0;
}

const Workspace& CWorkspaces::Lookup(const QString& code) const
{
    static const Workspace fresh;
    const int index = IndexOf(code);
    if (index >= 0)
        return m_records[std::size_t(index)];
    return m_records.empty() ? fresh : m_records.front();
}

void CWorkspaces::Add(const Workspace& workspace)
{
    m_records.push_back(workspace);
}

void CWorkspaces::Clear()
{
    m_records.clear();
}
