// Link tables between job objects: many-to-many, one-to-many and one-to-one, with their records.
#pragma once

#include "model/linkindex.h"
#include "model/objectid.h"

class Archive;

// Links from first keys to second keys, each direction indexed. Entries of one key keep their
// insertion order. Keys are ordered by ObjectIDOrder, so a lookup by "07" never walks into the
// entries of "7".
class CKeyLinksManyMany {
public:
    CKeyLinksManyMany() = default;
    virtual ~CKeyLinksManyMany() = default;

    // No check: linking a pair twice stores it twice.
    void Link(const CObjectID& first, const CObjectID& second);
    // The first keys linked to second, in stored order.
    CObjectIDList GetLinked(const CObjectID& second) const;
    // The second keys linked to first, in stored order.
    CObjectIDList GetLinkedReverse(const CObjectID& first) const;
    // Every first key linked to second (the equal range of second in the backward map, in order).
    CObjectIDList GetLinkedBack(const CObjectID& second) const { return GetLinked(second); }
    // The first key of every link, in by-first order (once per link).
    CObjectIDList GetAllFirsts() const;
    // Removes one stored occurrence of the pair; an absent pair is left alone.
    void Unlink(const CObjectID& first, const CObjectID& second);
    void Clear();

    // Number of links.
    int GetCount() const { return int(m_byFirst.size()); }
    bool IsEmpty() const { return m_byFirst.empty(); }

    // Walked as pairs with first and second; a subject's links are a few of millions.
    using Links = CLinkIndex;
    const Links& ByFirst() const { return m_byFirst; }
    const Links& BySecond() const { return m_bySecond; }

protected:
    Links m_bySecond;
    Links m_byFirst;
};

// The stored many-to-many form: a pair is linked at most once through AddLink.
class CObjectLinksManyMany : public CKeyLinksManyMany {
public:
    // Nothing when the pair is linked already.
    void AddLink(const CObjectID& first, const CObjectID& second);
    bool IsLinked(const CObjectID& first, const CObjectID& second) const;
    // Unlinks first from every second key, and second from every first key.
    void UnlinkFirst(const CObjectID& first);
    void UnlinkSecond(const CObjectID& second);

    friend Archive& ReadArchiveObjectLinksManyMany(Archive& ar, CObjectLinksManyMany& table);
};

// Each child has at most one parent.
class CObjectLinksOneMany {
public:
    // Moves the child to parent (nothing when it is there already).
    void Link(const CObjectID& child, const CObjectID& parent);
    // The parent, or an empty key.
    CObjectID GetParent(const CObjectID& child) const;
    bool HasParent(const CObjectID& child) const;
    // Every parent with at least one child, ascending.
    CObjectIDList GetParents() const;
    // The parent's children, in stored order.
    CObjectIDList GetChildren(const CObjectID& parent) const;
    void UnlinkChild(const CObjectID& child);
    // Afterwards none of the parent's children has a parent.
    void UnlinkParent(const CObjectID& parent);
    void Clear();

    int GetCount() const { return int(m_childToParent.size()); }
    // One pair a child, in key order of the children.
    const CLinkIndex& ChildToParent() const { return m_childToParent; }

    friend Archive& ReadArchiveObjectLinksOneMany(Archive& ar, CObjectLinksOneMany& table);

private:
    CLinkIndex m_childToParent;
    CLinkIndex m_parentToChild;
};

// Each first key has at most one second key and each second key at most one first key.
class CObjectLinksOneOne {
public:
    // Sets both directions; an earlier partner of either key is not unlinked (callers unlink first).
    void Link(const CObjectID& first, const CObjectID& second);
    // The partner, or an empty key.
    CObjectID GetSecond(const CObjectID& first) const;
    CObjectID GetFirst(const CObjectID& second) const;
    void UnlinkFirst(const CObjectID& first);
    void UnlinkSecond(const CObjectID& second);
    void Clear();

    int GetCount() const { return int(m_firstToSecond.size()); }
    // One pair a key, in key order.
    const CLinkIndex& FirstToSecond() const { return m_firstToSecond; }
    const CLinkIndex& SecondToFirst() const { return m_secondToFirst; }

    friend Archive& ReadArchiveObjectLinksOneOne(Archive& ar, CObjectLinksOneOne& table);

private:
    CLinkIndex m_firstToSecond;
    CLinkIndex m_secondToFirst;
};

// Records: schema word 0x0100, 32-bit count, then pairs of key records. A major other than 1
// throws Archive::BadSchema before the table is touched; otherwise the table is emptied first
// and keeps what was read when a later read fails.
Archive& ReadArchiveObjectLinksManyMany(Archive& ar, CObjectLinksManyMany& table);
Archive& WriteArchiveObjectLinksManyMany(Archive& ar, const CKeyLinksManyMany& table);
Archive& ReadArchiveObjectLinksOneMany(Archive& ar, CObjectLinksOneMany& table);
Archive& WriteArchiveObjectLinksOneMany(Archive& ar, const CObjectLinksOneMany& table);
Archive& ReadArchiveObjectLinksOneOne(Archive& ar, CObjectLinksOneOne& table);
// The one-to-one table shares the one-to-many record (first in place of child).
Archive& WriteArchiveObjectLinksOneMany(Archive& ar, const CObjectLinksOneOne& table);
