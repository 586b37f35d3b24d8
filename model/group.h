// One group page of a job: key, texts, images, versions, row names, copies and details values.
#pragma once

#include "model/detailsvalues.h"
#include "model/groupnames.h"
#include "model/objectid.h"

#include <QList>
#include <QString>
#include <QVector>
#include <cstdint>
#include <map>

class Archive;

struct CGroupVersion {
    QString Code;
    QString Description;
    CObjectID PageLayout;
    QString ImageView;
    QString NameFormat;
    bool ExcludeOnline = false;
};

struct CGroupImage {
    CObjectID ImageID;
    QString Description;
    CObjectID further;

    bool operator==(const CGroupImage& o) const { return ImageID.Text() == o.ImageID.Text() && Description == o.Description && further.Text() == o.further.Text(); }
};

struct CGroupCopies {
    std::int32_t CopiesFrom = 0;
    std::int16_t ExplicitCopies = 0;
    std::int16_t ExtraCopies = 0;
    std::int32_t further = 0;

    bool IsEmpty() const { return CopiesFrom == 0 && ExplicitCopies == 0 && ExtraCopies == 0 && further == 0; }
    bool operator==(const CGroupCopies& o) const
    {
        return CopiesFrom == o.CopiesFrom && ExplicitCopies == o.ExplicitCopies && ExtraCopies == o.ExtraCopies && further == o.further;
    }
};

// The texts and online offer of a group page.
struct CGroupHeader {
    QString Description;
    QString SubType;
    std::int32_t OnlineOffer = 0;

    bool operator==(const CGroupHeader& o) const { return Description == o.Description && SubType == o.SubType && OnlineOffer == o.OnlineOffer; }
    bool operator!=(const CGroupHeader& o) const { return !(*this == o); }
};

class CGroupRecord {
public:
    CGroupHeader GetHeader() const { return CGroupHeader{Description, SubType, OnlineOffer}; }
    void SetHeader(const CGroupHeader& header)
    {
        Description = header.Description;
        SubType = header.SubType;
        OnlineOffer = header.OnlineOffer;
    }
    // Takes the default version, the further versions and the last version number of another record.
    void SetVersions(const CGroupRecord& from)
    {
        defaultVersion = from.defaultVersion;
        versionOrder = from.versionOrder;
        versions = from.versions;
        lastVersion = from.lastVersion;
    }

    // Stores the version under the last number plus 1 and answers that number.
    std::int32_t AddVersion(const CGroupVersion& version);
    // 0 gives the default version; an unknown number an empty version.
    CGroupVersion GetVersion(std::int32_t number) const;
    // The version whose number stands at that place of the version order; empty when none.
    CGroupVersion GetVersionAt(int position) const;
    // The first number in version order whose code equals the text without regard to case; 0
    // for an empty text or no match.
    std::int32_t FindVersionByCode(const QString& code) const;
    CGroupVersion GetVersionByCode(const QString& code) const;
    // Drops the further versions; the last version number stays.
    void RemoveVersions();
    CGroupImage GetFirstImage() const;
    bool HasImages() const { return !images.isEmpty(); }

    QString GroupPageKey;
    QString Description;
    QString SubType;
    // -1, 0 or 1.
    std::int32_t OnlineOffer = 0;
    QList<CGroupImage> images;
    CGroupVersion defaultVersion;
    QVector<std::int32_t> versionOrder;
    std::map<std::int32_t, CGroupVersion> versions;
    std::int32_t lastVersion = 0;
    CGroupNames names;
    CGroupCopies copies;
    std::int32_t number = 0;
    CDetailsValues details;
};

Archive& ReadArchiveGroupRecord(Archive& ar, CGroupRecord& record);
Archive& WriteArchiveGroupRecord(Archive& ar, const CGroupRecord& record);
// The lowest schema word that holds the record.
WORD GroupRecordSchema(const CGroupRecord& record);
Archive& ReadArchiveGroupCopies(Archive& ar, CGroupCopies& copies);
Archive& WriteArchiveGroupCopies(Archive& ar, const CGroupCopies& copies);
// Appends to the list it is given.
Archive& ReadArchiveGroupImages(Archive& ar, QList<CGroupImage>& images);
Archive& WriteArchiveGroupImages(Archive& ar, const QList<CGroupImage>& images);
