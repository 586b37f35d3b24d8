// The details field definitions of one object kind: a shared, copy-on-write list with its record.
#pragma once

#include "core/prefetch.h"
#include "model/objectid.h"

#include <QSharedDataPointer>
#include <QString>
#include <cstdint>

class Archive;

// The five field sets of a job, numbered as they are stored.
enum DetailsFieldSet : std::int32_t {
    DFS_JOB = 1,
    DFS_FOLDERS = 2,
    DFS_SUBJECTS = 3,
    DFS_IMAGES = 4,
    DFS_FAMILIES = 5,
};

// Field types as stored.
enum DetailsFieldType : std::int32_t {
    DFT_TEXT = 0,
    DFT_INTEGER = 1,
    DFT_REAL = 2,
    DFT_DATE = 3,
    DFT_CURRENCY = 4,
    DFT_YESNO = 5,
    DFT_GRAPHIC = 6,
};

// Special roles; a role is held by at most one field of a set.
enum DetailsSpecialRole : std::int32_t {
    DSR_NONE = 0,
    DSR_WHOLE_NAME = 1,
    DSR_FIRST_NAME = 2,
    DSR_LAST_NAME = 3,
    DSR_MIDDLE_NAME = 4,
    DSR_BIRTHDATE = 5,
    DSR_UNIQUE = 6,
    DSR_ORDER = 7,
    DSR_PASSWORD = 8,
    DSR_EMAIL = 9,
    DSR_HEIGHT = 10,
    DSR_SORT = 11,
};

// Where a field is defined: every job, a season/workspace/account, or this job only.
enum DetailsFieldScope : std::int32_t {
    DSC_ALL_JOBS = 0,
    DSC_GROUP = 1,
    DSC_JOB = 2,
};

// "Text", "Integer", ... "Graphic"; empty for a number outside 0..6.
QString DetailsFieldTypeName(std::int32_t type);
// A type read from the database: outside 0..6 is 0.
std::int32_t NormalizeDetailsFieldType(std::int32_t type);
// A role read from the database: 12 or more (or negative) is 0.
std::int32_t NormalizeDetailsSpecialRole(std::int32_t role);

// One field definition.
struct CDetailsField {
    std::int32_t scope = DSC_JOB;
    CObjectID id;
    QString name;
    std::int32_t type = DFT_TEXT;
    QString text1;
    QString text2;
    std::int32_t special = DSR_NONE;
    // Kept by the database with the definition; not stored in the job file, not compared.
    QString value;

    // Scope, id, name, type, both texts and the role; texts exactly.
    bool operator==(const CDetailsField& other) const;
    bool operator!=(const CDetailsField& other) const { return !(*this == other); }
};

// The field definitions of one set, in the order they were added. Copies share the data until
// one side changes it. A list holds each id once.
class CDetailsFields {
public:
    CDetailsFields();
    CDetailsFields(const CDetailsFields& other);
    CDetailsFields& operator=(const CDetailsFields& other);
    ~CDetailsFields();

    // Throws CMyException E_INVALIDARG when the upper-cased name is present, when the role is
    // not 0 and taken, or (so that no definition is ever shadowed) when the id is present. Any
    // number of fields may still lack an id; they are not found by id until they get one.
    void Add(const CDetailsField& field);
    int GetCount() const;
    bool IsEmpty() const { return GetCount() == 0; }
    // std::out_of_range outside 0..count-1.
    const CDetailsField& GetAt(int index) const;
    bool Contains(const CObjectID& id) const;
    bool ContainsName(const QString& name) const;
    bool ContainsSpecial(std::int32_t role) const;
    // CMyException E_INVALIDARG when absent.
    const CDetailsField& Get(const CObjectID& id) const;
    const CDetailsField& GetByName(const QString& name) const;
    const CDetailsField& GetBySpecial(std::int32_t role) const;
    // Position of the field with that id, or -1.
    int IndexOf(const CObjectID& id) const;
    // CMyException E_INVALIDARG when absent.
    void Remove(const CObjectID& id);
    // std::out_of_range outside 0..count-1.
    void RemoveAt(int index);
    void RemoveAll();
    // A copy with the field added when its name is free and its role 0 or free; otherwise the
    // copy unchanged.
    CDetailsFields WithField(const CDetailsField& field) const;
    // Each of other's definitions replaces any definition sharing its id or its name.
    void Merge(const CDetailsFields& other);

    bool operator==(const CDetailsFields& other) const;
    bool operator!=(const CDetailsFields& other) const { return !(*this == other); }

    // Whether two lists share one data block (no copy made yet).
    bool IsSharedWith(const CDetailsFields& other) const;
    // Asks the processor for the data block ahead of a walk over many records.
    void PrefetchData() const { Prefetch(d.constData()); }

private:
    class Data;
    static Data* SharedEmpty();
    QSharedDataPointer<Data> d;
};

// Schema 0x0100, 32-bit count, per field: schema 0x0100, id key record, name, 32-bit type, text 1,
// text 2, 32-bit role. The reader starts from an empty list; fields read get scope 2 and an empty
// value text and are added with Add (a duplicate name, role or id throws E_INVALIDARG).
Archive& ReadArchiveDetailsFields(Archive& ar, CDetailsFields& fields);
Archive& WriteArchiveDetailsFields(Archive& ar, const CDetailsFields& fields);
