// The workstation's workspaces: named sets of settings a new job file takes over, looked up by
// code. Kept beside the document because a workspace holds the document's aspect ratios and
// details setup.
#pragma once

#include "document/aspectratios.h"
#include "document/jobdetailssetup.h"

#include <QString>
#include <vector>

struct Workspace {
    // Groups that follow the program default instead of the workspace.
    enum Flags : std::int32_t {
        DefaultAspectRatios = 1,
        DefaultDetails = 2,
        DefaultTemplates = 4,
    };

    QString code;
    QString description;
    std::int32_t flags = DefaultAspectRatios | DefaultDetails | DefaultTemplates;
    AspectRatios aspectRatios;
    CDetailsSetup details;
    // Folders of design templates, separated by tabs.
    QString templates;
};

class Archive;

// The details a workspace stores: the job-file, folder, subject and image field lists and the
// folder, subject and (from schema 0x0200) image as-tags records.
Archive& ReadArchiveWorkspaceDetails(Archive& ar, CDetailsSetup& details);
Archive& WriteArchiveWorkspaceDetails(Archive& ar, const CDetailsSetup& details);

class CWorkspaces {
public:
    // The one list of the program.
    static CWorkspaces& Get();

    // Whether new job files offer the choice of a workspace.
    bool Enabled = false;

    // Codes compare without regard to case; of two records with one code the later answers.
    bool Contains(const QString& code) const;
    // The record of a code; the first record for an unknown code, a fresh record (flags 7) when
    // the list is empty.
    const Workspace& Lookup(const QString& code) const;
    void Add(const Workspace& workspace);
    void Clear();
    // Replaces the list from the profile's "Workspaces" key, and writes it there (keys of
    // workspaces beyond the list are deleted).
    void Load();
    void Save() const;
    const std::vector<Workspace>& Records() const { return m_records; }

private:
    int IndexOf(const QString& code) const;
    std::vector<Workspace> m_records;
};
