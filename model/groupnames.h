// The name rows printed under a group photograph, shared copy-on-write, with their records.
#pragma once

#include "model/objectid.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Archive;

// The face found for a name in the photograph. Only the id, the capture rectangle, the template
// and the matched subject are stored; the matcher's further data reads back as unknown.
struct CGroupNameFace {
    CGroupNameFace();

    QString FaceID;
    std::int32_t TemplateType = 0;
    QByteArray TemplateValue;
    double CaptureX = 0.0;
    double CaptureY = 0.0;
    double CaptureCX = 0.0;
    double CaptureCY = 0.0;
    // Landmark coordinates of the matcher (not-a-number when unknown) and its indexes (-1).
    std::array<double, 42> Landmarks;
    std::array<std::int32_t, 2> Indexes;
    CObjectID SubjectID;
};

// A fixed text (type 1) or a subject (type 2) with a prefix and a suffix.
struct CGroupName {
    enum : std::int32_t { TypeText = 1, TypeSubject = 2 };

    std::int32_t Type = 0;
    QString Text;
    CObjectID SubjectID;
    QString Prefix;
    QString Suffix;
    CGroupNameFace Face;
};

struct CGroupNameRow {
    QString Description;
    std::int32_t Type = 0;
    std::vector<CGroupName> Names;
};

// Rows numbered from 0; the list index -1 names the default list of names that belong to no row.
class CGroupNames {
public:
    static constexpr int DefaultList = -1;

    struct DATA {
        CGroupNameRow defaultList;
        std::vector<CGroupNameRow> rows;
    };

    int GetListCount() const;
    // No rows (names in the default list do not count).
    bool IsEmpty() const;
    // Every invalid list or name index throws CMyException E_INVALIDARG.
    const CGroupNameRow& GetList(int list) const;
    int GetNameCount(int list) const;
    const CGroupName& GetName(int list, int name) const;
    int AddList(const QString& description, std::int32_t type);
    void SetList(int list, const QString& description, std::int32_t type);
    int AddName(int list, const CGroupName& name);
    void SetName(int list, int name, const CGroupName& value);
    // Drops the data: the names become empty.
    void Clear();

private:
    const DATA& Data() const;
    DATA& Writable();
    const CGroupNameRow& Row(int list) const;
    CGroupNameRow& WritableRow(int list);

    std::shared_ptr<DATA> m_data;
};

Archive& ReadArchiveGroupNames(Archive& ar, CGroupNames& names);
Archive& WriteArchiveGroupNames(Archive& ar, const CGroupNames& names);
Archive& ReadArchiveGroupName(Archive& ar, CGroupName& name);
Archive& WriteArchiveGroupName(Archive& ar, const CGroupName& name);
Archive& ReadArchiveGroupNameFace(Archive& ar, CGroupNameFace& face);
Archive& WriteArchiveGroupNameFace(Archive& ar, const CGroupNameFace& face);
