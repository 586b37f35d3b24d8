// The choice of subjects for a page, sheet, report or export, with its record.
#pragma once

#include "model/objectid.h"

#include <QSharedDataPointer>
#include <QString>
#include <cstdint>
#include <map>

class Archive;

// A set of keys shared by its copies until one of them changes it.
class CObjectIDSharedSet {
public:
    CObjectIDSharedSet();
    CObjectIDSharedSet(const CObjectIDSharedSet& other);
    CObjectIDSharedSet& operator=(const CObjectIDSharedSet& other);
    ~CObjectIDSharedSet();

    void Insert(const CObjectID& key);
    void Remove(const CObjectID& key);
    void Clear();
    bool Contains(const CObjectID& key) const;
    int GetCount() const;
    bool IsEmpty() const { return GetCount() == 0; }
    // Ascending in key order.
    const ObjectIDSet& Keys() const;
    bool IsSharedWith(const CObjectIDSharedSet& other) const;

    bool operator==(const CObjectIDSharedSet& other) const { return Keys() == other.Keys(); }
    bool operator!=(const CObjectIDSharedSet& other) const { return !(*this == other); }

private:
    class Data;
    QSharedDataPointer<Data> d;
};

class CItemsSet {
    struct CaseInsensitiveLess {
        bool operator()(const QString& a, const QString& b) const { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }
    };

public:
    enum Scope { Empty, AllSubjects };

    // AllSubjects: the included folders list holds one empty key (every subject of the job).
    explicit CItemsSet(Scope scope = Empty);

    // Empties the lists, sets and labels; copies from order false, extra copies 0.
    void Clear();
    // An empty or null label removes the subject's label.
    void SetName(const CObjectID& subject, const QString& label);
    // The subject's label, or an empty text.
    QString GetName(const CObjectID& subject) const;
    // Subjects whose label equals text, ignoring case.
    CObjectIDSharedSet FindByName(const QString& text) const;
    const ObjectIDMap<QString>& Labels() const { return m_labels; }

    bool operator==(const CItemsSet& other) const;
    bool operator!=(const CItemsSet& other) const { return !(*this == other); }

    // An empty key in the included lists stands for all folders or all subjects.
    CObjectIDList includedFolders;
    CObjectIDList includedSubjects;
    CObjectIDList excludedFolders;
    CObjectIDList excludedSubjects;
    CObjectIDSharedSet foldersWithoutCopy;
    CObjectIDSharedSet subjectsWithoutCopy;
    bool copiesFromOrder = false;
    std::int16_t extraCopies = 0;

private:
    ObjectIDMap<QString> m_labels;
    std::multimap<QString, CObjectID, CaseInsensitiveLess> m_labelIndex;
};

// Schema word (major 2 when extra copies is not 0, else 1; minor 0x10 when copies from order),
// the four lists, the two sets, the labels, and under major 2 the 16-bit extra copies. The reader
// adds to the set it is given (callers pass an empty one).
Archive& ReadArchiveItemsSet(Archive& ar, CItemsSet& set);
Archive& WriteArchiveItemsSet(Archive& ar, const CItemsSet& set);
