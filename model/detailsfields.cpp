// Field definitions: lookups, copy-on-write changes, merging and the field list record.
#include "model/detailsfields.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "model/recordio.h"

#include <map>
#include <stdexcept>
#include <vector>

// The block that copies of a list share. The maps hold positions rather than pointers, so they
// remain right when the block is copied on a change. Each must agree with defs after every change:
// an append calls Index for the new position, a removal calls Reindex.
class CDetailsFields::Data : public QSharedData {
public:
    std::vector<CDetailsField> defs;
    // Positions in defs; rebuilt after a removal.
    ObjectIDMap<int> byId;
    // Keys are upper-cased, so every lookup has to upper-case its name too; "Grade" and "GRADE"
    // are one name.
    std::map<QString, int> byName;
    std::map<std::int32_t, int> byRole;

    // Expects the definition to be in defs already. A duplicate would silently take over the map
    // entry, which is why Add checks for one beforehand.
    void Index(int i)
    {
        const CDetailsField& f = defs[std::size_t(i)];
        // Fields not yet given an id (new in the fields dialog) are not looked up by id.
        if (!f.id.IsEmpty())
            byId[f.id] = i;
        byName[f.name.toUpper()] = i;
        if (f.special != DSR_NONE)
            byRole[f.special] = i;
    }

    void Reindex()
    {
        // Removing position 1 of four moves the fields at 2 and 3 down to 1 and 2, so old entries
        // would point at the wrong field.
        byId.clear();
        byName.clear();
        byRole.clear();
        for (int i = 0; i < int(defs.size()); ++i)
            Index(i);
    }
};

QString DetailsFieldTypeName(std::int32_t type)
{
    static const char* const names[] = {"Text", "Integer", "Real", "Date", "Currency", "Yes/No", "Graphic"};
    // The names follow the numbering of DetailsFieldType, and this test keeps the index within
    // them.
    if (type < 0 || type > DFT_GRAPHIC)
        return QString();
    return QString::fromLatin1(names[type]);
}

std::int32_t NormalizeDetailsFieldType(std::int32_t type) { return (type < 0 || type > DFT_GRAPHIC) ? DFT_TEXT : type; }

std::int32_t NormalizeDetailsSpecialRole(std::int32_t role) { return (role < 0 || role > DSR_SORT) ? DSR_NONE : role; }

bool CDetailsField::operator==(const CDetailsField& o) const
{
    return scope == o.scope && id == o.id && name == o.name && type == o.type && text1 == o.text1 && text2 == o.text2 &&
           special == o.special;
}

// Every object record holds definitions, nearly all of them none: the empty ones share one block
// (never freed, so that definitions destroyed after the statics still find it), and the first
// change makes a block of its own.
CDetailsFields::Data* CDetailsFields::SharedEmpty()
{
    // This extra reference is never given back. It keeps the block alive when no list uses it, and
    // makes any list attached to it count as sharing, so a change always copies instead of writing
    // into the common block.
    static Data* const empty = [] {
        auto* data = new Data;
        data->ref.ref();
        return data;
    }();
    return empty;
}

CDetailsFields::CDetailsFields() : d(SharedEmpty()) {}
// These are defaulted here, where Data is complete, because QSharedDataPointer needs the full type
// to copy or delete the block.
CDetailsFields::CDetailsFields(const CDetailsFields& other) = default;
CDetailsFields& CDetailsFields::operator=(const CDetailsFields& other) = default;
CDetailsFields::~CDetailsFields() = default;

void CDetailsFields::Add(const CDetailsField& field)
{
    // constData does not detach, so a refused field costs no copy and leaves the list unchanged.
    const Data* c = d.constData();
    if (c->byName.count(field.name.toUpper()))
        THROW_MYEXCEPTION(E_INVALIDARG);
    if (field.special != DSR_NONE && c->byRole.count(field.special))
        THROW_MYEXCEPTION(E_INVALIDARG);
    if (!field.id.IsEmpty() && c->byId.count(field.id))
        THROW_MYEXCEPTION(E_INVALIDARG);
    // data() detaches: if the block is shared, the list gets its own copy before the write.
    Data* w = d.data();
    w->defs.push_back(field);
    w->Index(int(w->defs.size()) - 1);
}

int CDetailsFields::GetCount() const { return int(d->defs.size()); }

const CDetailsField& CDetailsFields::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        throw std::out_of_range("details field index out of range");
    // The reference points into the vector, so it should not be kept across a change to the list.
    return d->defs[std::size_t(index)];
}

bool CDetailsFields::Contains(const CObjectID& id) const { return d->byId.count(id) != 0; }

bool CDetailsFields::ContainsName(const QString& name) const { return d->byName.count(name.toUpper()) != 0; }

// Fields without a role are not indexed, so DSR_NONE always gives false.
bool CDetailsFields::ContainsSpecial(std::int32_t role) const { return d->byRole.count(role) != 0; }

const CDetailsField& CDetailsFields::Get(const CObjectID& id) const
{
    const auto it = d->byId.find(id);
    if (it == d->byId.end())
        THROW_MYEXCEPTION(E_INVALIDARG);
    return d->defs[std::size_t(it->second)];
}

const CDetailsField& CDetailsFields::GetByName(const QString& name) const
{
    const auto it = d->byName.find(name.toUpper());
    if (it == d->byName.end())
        THROW_MYEXCEPTION(E_INVALIDARG);
    return d->defs[std::size_t(it->second)];
}

const CDetailsField& CDetailsFields::GetBySpecial(std::int32_t role) const
{
    const auto it = d->byRole.find(role);
    if (it == d->byRole.end())
        THROW_MYEXCEPTION(E_INVALIDARG);
    return d->defs[std::size_t(it->second)];
}

int CDetailsFields::IndexOf(const CObjectID& id) const
{
    // An empty id is never indexed and gives -1, even when fields without an id are present.
    const auto it = d->byId.find(id);
    return it == d->byId.end() ? -1 : it->second;
}

void CDetailsFields::Remove(const CObjectID& id)
{
    const int index = IndexOf(id);
    if (index < 0)
        THROW_MYEXCEPTION(E_INVALIDARG);
    RemoveAt(index);
}

void CDetailsFields::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        throw std::out_of_range("details field index out of range");
    Data* w = d.data();
    w->defs.erase(w->defs.begin() + index);
    w->Reindex();
}

// Going back to the common empty block leaves other lists that shared the old one with their
// definitions.
void CDetailsFields::RemoveAll() { d = SharedEmpty(); }

CDetailsFields CDetailsFields::WithField(const CDetailsField& field) const
{
    CDetailsFields copy(*this);
    // These are the conditions under which Add throws, tested beforehand; an id already present
    // also gives the unchanged copy.
    if (!ContainsName(field.name) && (field.special == DSR_NONE || !ContainsSpecial(field.special)) && !Contains(field.id))
        copy.Add(field);
    return copy;
}

void CDetailsFields::Merge(const CDetailsFields& other)
{
    // Walk a snapshot: other may share our data, which the changes below detach from.
    const CDetailsFields source(other);
    for (int i = 0; i < source.GetCount(); ++i) {
        const CDetailsField& field = source.GetAt(i);
        // Id and name can match two different fields, and both are removed. With A under id 1 and
        // B under id 2, an incoming B under id 1 removes both and is then added.
        const int byId = IndexOf(field.id);
        if (byId >= 0)
            RemoveAt(byId);
        // The name is looked up only after the removal by id, which shifts positions. In this
        // non-const method d-> detaches, so the iterator and end() both belong to this list's own
        // block.
        const auto byName = d->byName.find(field.name.toUpper());
        if (byName != d->byName.end())
            RemoveAt(byName->second);
        // The definition goes to the end, so a replaced field loses its old position. Its role
        // must be free by now, or Add throws.
        Add(field);
    }
}

bool CDetailsFields::operator==(const CDetailsFields& other) const
{
    if (d == other.d)
        return true;
    // The maps are derived from defs and need no comparison. Order counts: the same fields in
    // another order are not equal.
    return d->defs == other.d->defs;
}

bool CDetailsFields::IsSharedWith(const CDetailsFields& other) const { return d.constData() == other.d.constData(); }

Archive& ReadArchiveDetailsFields(Archive& ar, CDetailsFields& fields)
{
    if (recordio::Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    // Fields are gathered in a separate list, so a bad schema or a duplicate that throws midway
    // leaves the caller's list as it was.
    CDetailsFields list;
    const std::int32_t count = recordio::ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        if (recordio::Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        CDetailsField field;
        ReadArchiveObjectID(ar, field.id);
        ar.ReadString(field.name);
        field.type = recordio::ReadInt32(ar);
        ar.ReadString(field.text1);
        ar.ReadString(field.text2);
        field.special = recordio::ReadInt32(ar);
        // The record carries no scope, so a field written with DSC_GROUP comes back as DSC_JOB.
        field.scope = DSC_JOB;
        list.Add(field);
    }
    fields = list;
    return ar;
}

Archive& WriteArchiveDetailsFields(Archive& ar, const CDetailsFields& fields)
{
    ar.WriteSchema(0x0100);
    // The count must equal the number of records that follow, as the reader has no other sign of
    // the end.
    recordio::WriteInt32(ar, fields.GetCount());
    for (int i = 0; i < fields.GetCount(); ++i) {
        const CDetailsField& field = fields.GetAt(i);
        ar.WriteSchema(0x0100);
        WriteArchiveObjectID(ar, field.id);
        ar.WriteString(field.name);
        recordio::WriteInt32(ar, field.type);
        ar.WriteString(field.text1);
        ar.WriteString(field.text2);
        recordio::WriteInt32(ar, field.special);
    }
    return ar;
}
