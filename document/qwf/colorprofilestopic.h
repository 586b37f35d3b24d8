// The colour profiles of the job's two image kinds: "@ICM" in each kind's images storage. They
// are read on first use, so loading only forgets what the previous job had.
#pragma once

#include "document/qwf/jobfiletopic.h"

#include <QFile>
#include <memory>

struct ColorProfileEntry {
    // 0 not read yet, 1 read and unchanged, 2 changed since the last save.
    int state = 0;
    int id = 0;
    // The profile bytes of an embedded profile (id -2), in a private temporary file.
    QString tempPath;
    std::unique_ptr<QFile> tempFile;
};

class CColorProfilesTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    void Load(IStorage*) override { Clear(); }
    // Writes the changed kinds only.
    void Save(IStorage* root) override;
    void Clear() override;

    // The entry of an image kind (CTheDocumentQWF::ProfileIndividual or ProfileGroup).
    ColorProfileEntry& Entry(int kind);
    // Back to "not read yet"; the temporary file goes.
    void Reset(int kind);
    static QString StorageName(int kind);
    // Whether a kind's profile changed since the last save.
    bool HasUnsaved() const { return m_entries[0].state == 2 || m_entries[1].state == 2; }

private:
    ColorProfileEntry m_entries[2];
};
