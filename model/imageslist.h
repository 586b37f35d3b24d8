// The image records of one image type in ascending number, with their indexes; shared copy-on-write.
#pragma once

#include "model/familieslist.h"
#include "model/imagesrecord.h"

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

// Copies share one DATA until one of them changes. Every change, and every non-const access to a
// record, first detaches: shared data is copied record by record, so a change through one list
// never shows in another. Read-only access never copies.
class CImagesList {
public:
    struct DATA;

    int GetCount(std::int32_t partition = 0) const;
    // The records of a partition in position order, for walks over the whole list.
    std::vector<const CImageRecord*> InPosition(std::int32_t partition = 0) const;
    // std::out_of_range for an index not below the count.
    const CImageRecord& GetAt(int index, std::int32_t partition = 0) const;
    CImageRecord& GetAt(int index, std::int32_t partition = 0);
    bool ContainsNumber(std::int32_t number, std::int32_t partition = 0) const;
    bool ContainsId(const CObjectID& id) const;
    bool ContainsKey(const QString& key) const;
    bool ContainsGID(const QByteArray& gid) const;
    // A missing value: CMyException E_INVALIDARG. Of records sharing a value, the first entered.
    const CImageRecord& FindByNumber(std::int32_t number, std::int32_t partition = 0) const;
    CImageRecord& FindByNumber(std::int32_t number, std::int32_t partition = 0);
    const CImageRecord& FindById(const CObjectID& id) const;
    // The record of the id, or null: one lookup where ContainsId and FindById take two.
    const CImageRecord* FindIdOrNull(const CObjectID& id) const;
    CImageRecord& FindById(const CObjectID& id);
    const CImageRecord& FindByKey(const QString& key) const;
    CImageRecord& FindByKey(const QString& key);
    const CImageRecord& FindByGID(const QByteArray& gid) const;
    CImageRecord& FindByGID(const QByteArray& gid);
    // Ids of the records whose file name equals the text without regard to case; when none,
    // those whose file title does. In entry order.
    QStringList FindByName(const QString& name, std::int32_t partition = 0) const;

    // Stores a copy before the first record whose number is not less than its own.
    CImagesList& Add(const CImageRecord& record, std::int32_t partition = 0);
    // Stores a copy after every record whose number is not greater than its own: how a reader
    // keeps the order of records that share a number as it reads them.
    CImagesList& Append(const CImageRecord& record, std::int32_t partition = 0);
    // As Append, taking the record, for a reader filling the list from empty: the file-name, key
    // and GID lookups are made when first asked for, so long as records go in at the end of the
    // partition the first went in.
    CImagesList& AppendAsRead(CImageRecord&& record, std::int32_t partition = 0);
    // Whether those lookups are made yet: what a reader that never asks saves.
    bool LookupsMade() const;
    // Room for count more records in the partition and the id lookups.
    void Reserve(int count, std::int32_t partition = 0);
    void RemoveAt(int index, std::int32_t partition = 0);
    // The record itself when it is this list's own, else the first with its number.
    void Remove(const CImageRecord& record, std::int32_t partition = 0);
    void RemoveById(const CObjectID& id);
    void Replace(int index, const CImageRecord& record, std::int32_t partition = 0);
    // Gives the record its file (and mask file when given) with the name lookups following;
    // E_INVALIDARG for an id not held.
    void SetFiles(const CObjectID& id, const QString& file, const QString* maskFile = nullptr);
    void RemoveAll();

    bool IsDirty() const { return m_dirty; }
    void SetDirty() { m_dirty = true; }
    bool IsSharedWith(const CImagesList& other) const { return m_data && m_data == other.m_data; }

private:
    const DATA* Data() const { return m_data.get(); }
    enum class Place { BeforeTwins, AfterTwins };
    CImagesList& Insert(const CImageRecord& record, std::int32_t partition, Place place);
    CImagesList& Insert(std::unique_ptr<CImageRecord> copy, std::int32_t partition, Place place, bool asRead);
    DATA& Writable();
    CImageRecord* Lookup(std::int32_t number, std::int32_t partition) const;

    bool m_dirty = false;
    std::shared_ptr<DATA> m_data;
};

// Schema 0x0100, two reserved dwords, the count, the records in position order. Reading first
// empties the list; a major other than 1 throws Archive::BadSchema before it does.
Archive& ReadArchiveImagesList(Archive& ar, CImagesList& list, bool group, std::int32_t partition = 0);
Archive& WriteArchiveImagesList(Archive& ar, const CImagesList& list, bool group, std::int32_t partition = 0);
// The stream form of one image type's list: a schema word 0x0100, then the list record. An
// unknown major throws Archive::BadSchema rather than leaving the list as it was, which would
// open a newer file empty and let the next save erase it.
Archive& ReadArchiveImagesStream(Archive& ar, CImagesList& list, bool group);
Archive& WriteArchiveImagesStream(Archive& ar, const CImagesList& list, bool group);
