// CPacks: the job's pack definitions — the pack layouts and plates the design library files, and
// the pack sets; a value type whose body is shared between copies and copied on the first change.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class Archive;
class CDesigns;
class QWidget;

class CPacks {
public:
    struct Layout {
        QString file, name, description, key, priceCode, sizeCode, defaultItem;
    };
    struct Plate {
        QString file, name, description, key, priceCode, sizeCode;
        // No plate: callers take it as a page without one.
        bool IsEmpty() const { return name.isEmpty(); }
    };
    class CSet {
    public:
        struct Entry {
            QString layout, description, keyCode;
        };
        struct DATA {
            std::vector<Entry> entries;
        };

        bool readOnly = false;
        QString key;
        QString description;

        int GetEntryCount() const { return m_entries ? int(m_entries->entries.size()) : 0; }
        // Raises std::out_of_range for a bad index.
        const Entry& GetEntry(int index) const;
        void AddEntry(const QString& layout, const QString& entryDescription, const QString& keyCode);
        // Drops the entry list (a set read afresh has none).
        void ResetEntries() { m_entries.reset(); }
        void Detach();

    private:
        std::shared_ptr<DATA> m_entries;
    };
    // The argument of every lookup: with an empty name the index as given, else the first entry
    // whose name (sets: key) equals the name ignoring case.
    struct Key {
        std::int32_t index = -1;
        QString name;
        Key() = default;
        Key(std::int32_t i) : index(i) {}
        Key(const QString& n) : name(n) {}
        Key(std::int32_t i, const QString& n) : index(i), name(n) {}
    };
    struct DATA {
        std::vector<Layout> layouts;
        std::vector<Plate> plates;
        std::vector<CSet> sets;
    };

    explicit CPacks(CDesigns* designs = nullptr) : m_designs(designs) {}

    CDesigns* GetDesigns() const { return m_designs; }
    int GetLayoutCount() const { return int(Data().layouts.size()); }
    int GetPlateCount() const { return int(Data().plates.size()); }
    int GetSetCount() const { return int(Data().sets.size()); }

    int FindLayout(const Key& key) const;
    int FindPlate(const Key& key) const;
    int FindSet(const Key& key) const;
    // Raise std::out_of_range for an index of -1 or past the end.
    const Layout& GetLayout(const Key& key) const;
    const CSet& GetSet(const Key& key) const;
    // The empty key (-1, no name) gives a shared empty plate.
    const Plate& GetPlate(const Key& key) const;
    bool HasLayout(const Key& key) const { return FindLayout(key) != -1; }
    bool HasSet(const Key& key) const { return FindSet(key) != -1; }
    bool IsValidPlateKey(const Key& key) const;

    // Replace the first entry of the same name in place, else append.
    void AddLayout(const Layout& layout);
    void AddPlate(const Plate& plate);
    void AddSet(const CSet& set);
    // Every layout, then every plate, of that file (ignoring case).
    void RemoveDesignFile(const QString& path);
    void RemoveByPath(const QString& path) { RemoveDesignFile(path); }
    void ClearLayouts();
    void ClearPlates();
    void ClearSets();
    // Runs the pack sets dialog on a copy of this value; on OK the copy replaces it (library
    // pointer and body) and the answer is true; on Cancel nothing changes.
    bool Edit(QWidget* parent);

    // Copies the body when another value shares it.
    void Detach();
    // Whether two values share one body (for tests of the copy rule).
    bool SharesBodyWith(const CPacks& other) const { return m_data && m_data == other.m_data; }

private:
    const DATA& Data() const;

    CDesigns* m_designs;
    mutable std::shared_ptr<DATA> m_data;
};

// The pack sets dialog, installed by the views (none: Edit raises CMyException and changes nothing).
using PacksDialogRunner = bool (*)(CPacks& packs, QWidget* parent);
void SetPacksDialogRunner(PacksDialogRunner runner);

// The pack sets record (schema 0x0100, a raw 32-bit set count, the sets); layouts and plates are
// not archived. Reading replaces the sets; the sets read before a failure stay.
void ReadArchivePacks(Archive& ar, CPacks& packs);
void WriteArchivePacks(Archive& ar, const CPacks& packs);
void ReadArchivePackSet(Archive& ar, CPacks::CSet& set);
void WriteArchivePackSet(Archive& ar, const CPacks::CSet& set);
