// Paid states and comments of pre-ordering objects: a job-wide default and the exceptions to it.
#pragma once

#include "model/objectid.h"

#include <QString>
#include <map>

class Archive;

// Keyed by kind and id, so a subject and a family with equal ids keep their own state. An entry
// of kind OT_NONE came from the id-only layout and holds for every kind without an entry of its
// own.
class CPayments {
public:
    void Clear();
    void SetPrePaid(bool paid) { m_prePaid = paid; }
    bool IsPrePaid() const { return m_prePaid; }
    bool HasPaid(const CTypedObjectID& object) const;
    // Stored only when it differs from what the object reads without its own entry.
    void SetPaid(const CTypedObjectID& object, bool paid);
    QString GetComment(const CTypedObjectID& object) const;
    // An empty comment removes the object's comment.
    void SetComment(const CTypedObjectID& object, const QString& comment);

    const std::map<CTypedObjectID, bool>& PaidFlags() const { return m_paid; }
    const std::map<CTypedObjectID, QString>& Comments() const { return m_comments; }
    // Whether any entry belongs to one kind only, which the id-only layout cannot keep.
    bool HasKinds() const;
    // The record as the id-only layout keeps it: one entry per id (of the first kind in key
    // order), all of kind OT_NONE.
    CPayments IdsOnly() const;
    friend bool operator==(const CPayments& a, const CPayments& b)
    {
        return a.m_prePaid == b.m_prePaid && a.m_paid == b.m_paid && a.m_comments == b.m_comments;
    }

private:
    friend void ReadArchivePayments(Archive& ar, CPayments& payments);
    bool m_prePaid = false;
    std::map<CTypedObjectID, bool> m_paid;
    std::map<CTypedObjectID, QString> m_comments;
};

// Reads layout 1 (ids alone, entries of kind OT_NONE) and layout 2 (each entry with its kind).
void ReadArchivePayments(Archive& ar, CPayments& payments);
// Layout 1, the one every reader of job files opens: the record's IdsOnly() form.
void WriteArchivePayments(Archive& ar, const CPayments& payments);
// Layout 2, every entry with its kind.
void WriteArchivePaymentKinds(Archive& ar, const CPayments& payments);
