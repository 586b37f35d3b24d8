// A storage of the job file that keeps a keyed list ("@List"), the images' links to its entries
// ("@Links") and one stream per entry ("-" and the id): the backgrounds, masks and graphics.
#pragma once

#include "document/qwf/jobfiletopic.h"
#include "model/keyedlist.h"
#include "model/linktables.h"

class CKeyedStorageTopic : public CJobFileTopic {
public:
    using ReadList = Archive& (*)(Archive&, CKeyedList&);
    using WriteList = Archive& (*)(Archive&, const CKeyedList&);

    CKeyedStorageTopic(CTheDocumentQWF& document, const QString& storage) : CJobFileTopic(document), m_storage(storage) {}

    void Load(IStorage* root) override;
    // Drops the links of images that are gone, then writes the list and the links; a storage that
    // never held anything is not created.
    void Save(IStorage* root) override;
    void Clear() override;

    const QString& StorageName() const { return m_storage; }
    static QString EntryStreamName(const CObjectID& id) { return QLatin1Char('-') + id.Text(); }
    // The topic's storage of the open file; created when create is set and the file is writable,
    // null when it is not there.
    ComPtr<IStorage> OpenStorage(bool create) const;
    bool HasEntryStream(const CObjectID& id) const;

    // Image (child) to the entry (parent) it uses.
    CObjectLinksOneMany links;

protected:
    virtual CKeyedList& List() = 0;
    virtual void ReadTheList(Archive& ar) = 0;
    virtual void WriteTheList(Archive& ar) const = 0;
    // Raster entries are checked whole when the job opens: a cut or damaged one fails the open.
    virtual bool EntriesAreRasterPairs() const { return true; }
    // Links whose image is gone leave at the save unless the topic keeps its links as read.
    virtual bool PrunesGoneImages() const { return true; }
    // Runs before the list is written.
    virtual void BeforeSave(IStorage*) {}
    virtual void ClearCaches() {}

private:
    QString m_storage;
};
