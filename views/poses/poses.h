// CPoses: the one program-wide poses model of the Poses mode: the pose sets, which set is current,
// how poses are offered for assignment and which subjects "Get next" looks for. Kept in the
// profile section "Poses"; every change through a setter is announced on the model itself.
#pragma once

#include "core/events.h"

#include <QString>
#include <QStringList>
#include <vector>

class Archive;

class CPoses : public EventSource {
public:
    // One named, ordered list of pose texts; the id is fixed when the set is made.
    struct PoseSet {
        QString Id;
        QString Description;
        QStringList Poses;
        bool operator==(const PoseSet& o) const { return Id == o.Id && Description == o.Description && Poses == o.Poses; }
    };

    // The profile section of the values.
    static const QString& Section();
    // The one model, made with the defaults on the first call.
    static CPoses& Get();

    std::vector<PoseSet> Sets;
    // 0 off, 1 from the current set, 2 numbered 1 to AssignToNumber.
    std::int32_t Assign = 1;
    QString CurrentSet;
    std::int32_t AssignToNumber = 1;
    bool FindRequiresPrimary = true;
    bool FindRequiresPose = true;
    bool FindRequiresRetouching = true;
    bool FindMismatched = false;
    bool FindEyesClosed = false;
    bool AutoFindNext = true;

    // Missing values keep the fields as they are. False when the stored sets could not be read
    // (LoadError() then tells why); the other values are read all the same.
    bool Load();
    // False when the sets could not be archived; the other values are written all the same.
    bool Save();
    const QString& LoadError() const { return m_loadError; }

    void AddSet(const PoseSet& set) { Sets.push_back(set); }
    void ClearSets() { Sets.clear(); }
    // The set whose Id is CurrentSet; null when none is.
    const PoseSet* FindCurrentSet() const;
    // The poses the assignment offers: the current set's for Assign 1, "1" to AssignToNumber for
    // Assign 2, none otherwise.
    QStringList PosesToAssign() const;

    // Each fires its own event, then PosesChangeEvent, whether the value changed or not.
    void SetAssign(std::int32_t mode);
    void SetAssignToNumber(std::int32_t n);
    void SetCurrentSet(const PoseSet& set);
    void SetFindRequirements(bool primary, bool pose, bool retouching, bool mismatched, bool eyesClosed);
    void SetAutoFindNext(bool on);

    // Back to the defaults (the tests' start of a run).
    void Reset();

private:
    CPoses() = default;
    template <typename Own> void Announce();
    QString m_loadError;
};

// The "Sets" archive: schema 0x0100, the count, then per set schema 0x0100, the id as a key
// record, the description, the pose count and the poses. The reader empties the list first and
// keeps what it read before a failure.
void WriteArchivePoseSets(Archive& ar, const std::vector<CPoses::PoseSet>& sets);
void ReadArchivePoseSets(Archive& ar, std::vector<CPoses::PoseSet>& sets);
