// Paid states and comments of pre-ordering objects: a job-wide default and the exceptions to it.
#pragma once

#include "model/objectid.h"

#include <QString>
#include <map>

class Archive;

// Keyed by kind and id, so a subject and a family with equal ids keep their own state.
class CPayments {
public:
    void Clear();
    void SetPrePaid(bool paid) { m_prePaid = paid; }
    bool IsPrePaid() const { return m_prePaid; }
    bool HasPaid(const CTypedObjectID& object) const;
    // Stored only when it differs from the default at this time.
    void SetPaid(const CTypedObjectID& object, bool paid);
    QString GetComment(const CTypedObjectID& object) const;
    // An empty comment removes the object's comment.
    void SetComment(const CTypedObjectID& object, const QString& comment);

    const std::map<CTypedObjectID, bool>& PaidFlags() const { return m_paid; }
    const std::map<CTypedObjectID, QString>& Comments() const { return m_comments; }

private:
    friend void ReadArchivePayments(Archive& ar, CPayments& payments);
    bool m_prePaid = false;
    std::map<CTypedObjectID, bool> m_paid;
    std::map<CTypedObjectID, QString> m_comments;
};

// Layout 2 keeps each entry's kind; an entry of layout 1 (ids alone) holds for folders, subjects
// and families alike, as it did when it was written.
void ReadArchivePayments(Archive& ar, CPayments& payments);
void WriteArchivePayments(Archive& ar, const CPayments& payments);
