// The job's detail fields and its own detail values and tags: "@Attributes" and "@File" of the
// "@Details" storage, which also holds the folders, subjects, families and match table.
#pragma once

#include "document/qwf/jobfiletopic.h"
#include "document/jobdetailssetup.h"
#include "model/details.h"

class CDetailsTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override;

    // The "@Details" storage of root; null when it is missing and create is false.
    static ComPtr<IStorage> OpenStorage(CTheDocumentQWF& document, IStorage* root, bool create);
    static const QString& FoldersStorageName();
    // The same fields in the same order, each field without an id given a new one.
    static CDetailsFields NormaliseFieldIds(const CDetailsFields& fields);
    // The same for the five field lists of a setup.
    static void NormaliseSetup(CDetailsSetup& setup);

    CDetailsSetup setup;
    CDetailsValues jobValues;
    CObjectDetails jobExtras;
    QString jobTags;
};
