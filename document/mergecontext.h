// The record one merge or transfer run hands from topic to topic: the translation of the source
// job's object ids into the target's, and the flags the driver set for the run.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

// Case-insensitive text order for the match-text and name tables.
struct MergeTextOrder {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};

// Not noexcept, as ObjectIDHash, so that each entry's hash is kept beside it.
struct TypedObjectIDHash {
    size_t operator()(const CTypedObjectID& id) const { return qHash(id); }
};

struct MergeContext {
    // Bits of topics: images; orders (the order records and each merged object's pre-orders).
    enum : std::int32_t { TopicImages = 1, TopicOrders = 2, TopicsAll = 255 };

    std::int32_t isMerge = 0;
    std::int32_t reallocateKeys = 0;
    std::int32_t matchImageKeys = 0;
    std::int32_t topics = 0;
    ObjectIDMap<QString> jobFieldMap;
    ObjectIDMap<QString> folderTextMap;
    std::map<QString, CObjectID, MergeTextOrder> folderByText;
    ObjectIDMap<CObjectID> folderMap;
    ObjectIDSet newFolders;
    ObjectIDMap<QString> folderFieldMap;
    ObjectIDMap<CObjectID> subjectMap;
    ObjectIDSet subjectSet;
    ObjectIDMap<QString> subjectFieldMap;
    ObjectIDMap<QString> familySetNames;
    std::map<QString, CObjectID, MergeTextOrder> familySetByName;
    ObjectIDMap<CObjectID> familySetMap;
    ObjectIDMap<ObjectIDMap<QString>> familyTextMap;
    ObjectIDMap<std::map<QString, CObjectID, MergeTextOrder>> familyByText;
    ObjectIDMap<CObjectID> familyMap;
    ObjectIDSet newFamilies;
    ObjectIDMap<QString> familyFieldMap;
    // While a database job is known to hold no families but those the families' rounds wrote (none
    // when the merge's transaction asked at the families' start, none written since by another
    // path), the GIDs and keys of those rows, folded: a round meeting none of them asks nothing.
    bool familyRowsKnown = false;
    QSet<QString> familyRowsWritten;
    ObjectIDMap<CObjectID> imageMap;
    std::map<QString, CObjectID, MergeTextOrder> viewSetMap;
    // Entered once an image and looked up by the orders' images, never walked.
    std::unordered_map<QString, QString, TextHash> imageKeyMap;
    ObjectIDMap<CObjectID> customerMap;
    ObjectIDMap<CObjectID> kind5Map;
    ObjectIDMap<CObjectID> preOrderSetMap;
    ObjectIDMap<CObjectID> groupMap;
    ObjectIDMap<CObjectID> compositeMap;
    ObjectIDMap<CObjectID> spareMap;
    ObjectIDMap<CObjectID> backgroundMap;
    ObjectIDMap<CObjectID> maskMap;
    // A source folder, subject or family an image is matched to, as read on its first image:
    // whether the source holds it, its copy here and its primary image (the source does not
    // change during the run, and the objects' maps are made before the images). Looked up once an
    // image, never walked.
    struct SourceMatchObject {
        bool exists = false;
        CObjectID mapped;
        CObjectID primaryImage;
    };
    std::unordered_map<CTypedObjectID, SourceMatchObject, TypedObjectIDHash> sourceMatchObjects;
    // Source pre-order key to the key of its copy here, for the order items made from them.
    ObjectIDMap<CObjectID> preOrderMap;
    // Source pre-orders whose copies wait in a database job's back end, in the order held.
    std::vector<CObjectID> heldPreOrders;
    // Held ones sent whose copies' ids the back end gives at TakeSentPreOrders, in the order held.
    std::vector<CObjectID> sentPreOrders;

    // The target's reference for a source reference, through the map of its kind. An id no topic
    // entered is entered with an empty target (the lookup inserts, as the index operator does).
    // Kinds without a map throw std::invalid_argument.
    CTypedObjectID mapped(const CTypedObjectID& object);
};

// The file-merge settings (profile section "File Merge"): one set for the program's run, loaded
// at start and saved at exit; the dialogs and the merges change and read this set only.
struct FileMergeSettings {
    int primaryImageMode = 0;
    int detailsMode = 2;
    int ordersMode = 0;
    bool useOrderSet = false;
    bool importOffer = false;
    QString importOfferSeason;
    QString importOfferWorkspace;
    QString importOfferAccount;
    bool importAspectRatios = false;
    bool matchImageKeys = false;
    // For the run only: empty at every start, never stored.
    QString orderSetName;

    // A missing key keeps the current value; out-of-range choices read as 0.
    void Load();
    void Save() const;
};

FileMergeSettings& GetFileMergeSettings();

extern const QString kMergeSettingsSection;

class CTheDocument;
class CTheDocumentSQL;

// The target's database back end when a merge from the source goes in rounds (a job of another
// kind into a database job that writes in rounds); null when everything goes one by one.
CTheDocumentSQL* MergeRoundsTarget(CTheDocument& target, const DocumentPtr& source);
