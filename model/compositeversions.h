// The versions of a composite: image choices, rows, designs and the settings of each version.
#pragma once

#include "model/objectid.h"
#include "model/objectssort.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

class Archive;

// Poses and views are tab-separated lists; Use is set at run time only and never stored.
struct CCompositeImageChoice {
    QString Pose;
    QString View;
    std::int32_t Use = 0;

    bool IsSet() const { return !Pose.isEmpty() || !View.isEmpty() || Use != 0; }
    bool IsEmpty() const { return !IsSet(); }
    // Exact equality, as the stored record compares.
    bool operator==(const CCompositeImageChoice& o) const { return Pose == o.Pose && View == o.View && Use == o.Use; }
    bool operator!=(const CCompositeImageChoice& o) const { return !(*this == o); }

    // By pose list, then view list, both ignoring case, then by Use: the order of every map
    // or set keyed by choices, under which lists that differ only in case are one choice.
    static bool Less(const CCompositeImageChoice& a, const CCompositeImageChoice& b);
    struct Order {
        bool operator()(const CCompositeImageChoice& a, const CCompositeImageChoice& b) const { return Less(a, b); }
    };
};

using CCompositeImageChoiceSet = std::set<CCompositeImageChoice, CCompositeImageChoice::Order>;

struct CCompositeRowImages {
    QString Pose;
    QString View;
    std::int32_t Use = 0;
    QString Group;

    bool IsSet() const { return !Pose.isEmpty() || !View.isEmpty() || !Group.isEmpty() || Use != 0; }
    bool operator==(const CCompositeRowImages& o) const { return Pose == o.Pose && View == o.View && Use == o.Use && Group == o.Group; }
    bool operator!=(const CCompositeRowImages& o) const { return !(*this == o); }
};

class CCompositeDesigns {
public:
    enum Flag : std::uint32_t {
        ForceNonRotated = 0x01,
        KeepRotatedWithRest = 0x02,
        PlaceBottomUp = 0x04,
        NoImageBackground = 0x08,
        RelativeHeights = 0x10,
        Randomize = 0x20,
    };

    // Three-way: the five keys and texts ordinally, then BoardPlace, Flags and the four numbers.
    int Compare(const CCompositeDesigns& other) const;
    bool operator==(const CCompositeDesigns& other) const { return Compare(other) == 0; }
    bool operator!=(const CCompositeDesigns& other) const { return Compare(other) != 0; }

    // 0 no board; other values put the page on the board layout.
    std::int32_t BoardPlace = 0;
    CObjectID PageLayout;
    QString PageReSize;
    CObjectID BlockLayout;
    CObjectID MainBlockLayout;
    CObjectID BoardLayout;
    std::uint32_t Flags = 0;
    double PlaceHead = 0;
    double PlaceFeet = 0;
    double RandomizeMaxX = 0;
    double RandomizeMaxY = 0;
};

class CCompositeVersion {
public:
    enum RowOption : std::uint16_t {
        RowTypeMask = 0x000F, // row type + 1
        GroupType = 0x0010,
        SameSizeText = 0x1000,
    };

    // False exactly when the version equals a default one (RandomizeSeed aside).
    bool IsSet() const;
    // The row type (bits 0-3 less one).
    int GetRowType() const { return int(RowOptions & RowTypeMask) - 1; }

    QString Code;
    QString Description;
    CCompositeImageChoice MainChoice;   // ImagePose, ImageView
    CCompositeImageChoice SecondChoice; // ImagePoseMain, ImageViewMain
    bool ExcludeOnline = false;
    CItemsSort Sort;
    CCompositeDesigns Designs;
    std::uint16_t RowOptions = 1;
    double OverlapX = 0;
    double OverlapY = 0;
    CCompositeRowImages TopRow;
    CCompositeRowImages BottomRow;
    std::int32_t RandomizeSeed = 0;
};

// The default version (no key) and the keyed versions in their order.
class CCompositeVersions {
public:
    using Map = std::map<QString, CCompositeVersion>;

    CCompositeVersions() = default;
    // Each pair as Set puts it: into the map (replacing a present key, which keeps its place) and
    // a new key onto the list, in order; an empty key sets the default version.
    explicit CCompositeVersions(const std::vector<std::pair<QString, CCompositeVersion>>& versions);

    // The default version for an empty key; a default-constructed version for an unknown one.
    CCompositeVersion Get(const QString& key) const;
    CCompositeVersion GetAt(int index) const { return Get(m_keys.at(index)); }
    // The first key in list order whose version's Code equals code ignoring case; empty when
    // code is empty or no version has it.
    QString FindKeyByCode(const QString& code) const;
    CCompositeVersion GetByCode(const QString& code) const { return Get(FindKeyByCode(code)); }
    // Keyed versions only; the default version stays.
    void Clear();
    // True when start is, or a version of keys has a top or bottom row set.
    bool AnyRowImages(const QStringList& keys, bool start) const;

    // Adds or replaces a keyed version; a new key goes to the end of the list. An empty key sets
    // the default version.
    void Set(const QString& key, const CCompositeVersion& version);
    // Drops a keyed version; false when the key is absent or empty.
    bool Remove(const QString& key);
    bool Contains(const QString& key) const { return m_versions.count(key) != 0; }

    CCompositeVersion& Default() { return m_default; }
    const CCompositeVersion& Default() const { return m_default; }
    const QStringList& Keys() const { return m_keys; }
    const Map& Versions() const { return m_versions; }
    int GetCount() const { return m_keys.size(); }

private:
    CCompositeVersion m_default;
    QStringList m_keys;
    Map m_versions;
};

// Schema 0x0100, 0x0200 (PageReSize) or 0x0300 (with the four placement numbers); another major
// is refused.
Archive& ReadArchiveCompositeDesigns(Archive& ar, CCompositeDesigns& designs);
Archive& WriteArchiveCompositeDesigns(Archive& ar, const CCompositeDesigns& designs);
