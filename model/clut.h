// CLUT and CLUTs: named tone curves of the tone-curve library and the lists the settings keep of
// them in the profile; their archive records, the curve editor hand-over and the application of a
// curve's table to an engine bitmap.
#pragma once

#include "lutctl/interface/lutinterfaces.h"
#include "platform/com/unknown.h"

#include <QString>
#include <vector>

class Archive;

class CLUT {
public:
    QString id;
    QString name;
    bool output = false;
    ComPtr<ILut> lut;

    // The curve object, made on first need with the device type of the entry's kind.
    ComPtr<ILut> GetLUT();
    // The kind of device; an existing curve takes the matching device type.
    void SetOutput(bool isOutput);
    // Gives the control the entry's curve, or a new one the entry does not keep.
    void ShowIn(ILutCtl* control);
    // The control's current curve becomes the entry's.
    void TakeFrom(ILutCtl* control);
    // The curve's table, or an empty VARIANT without a curve.
    void GetTable(VARIANT* table) const;
    // Passes the table to an engine object that answers IBitmapLUT; anything else is left alone.
    void ApplyTo(IUnknown* object) const;
};

// The tone-curve entry an image's processing carries: id (its name), name (its text), output (its
// flag, not stored) and the curve object.
using LUTEntry = CLUT;

// Applies a table to an engine object: true for an empty table (nothing to do) or once applied;
// false when the object is null or has no IBitmapLUT.
bool ApplyLUT(const VARIANT& table, IUnknown* object);
bool IsLUTEmpty(const VARIANT& table);
void WriteArchiveLUTTable(Archive& ar, const VARIANT& table);
// One entry: its id as an object id, its name, '*', the length and the saved curve.
void ReadArchiveLUT(Archive& ar, CLUT& entry);
void WriteArchiveLUT(Archive& ar, const CLUT& entry);

class CLUTs {
public:
    CLUTs();
    CLUTs(const CLUTs& other);
    CLUTs& operator=(const CLUTs& other);
    CLUTs(CLUTs&& other) noexcept;
    CLUTs& operator=(CLUTs&& other) noexcept;
    ~CLUTs();

    // A copy of the first entry whose id is the text exactly, else a default entry.
    CLUT Find(const QString& entryId) const;
    // The table of the entry with the id, or an empty VARIANT when no entry has it (or its curve).
    void GetTable(const QString& entryId, VARIANT* table) const;
    CLUT At(int index) const;
    int GetCount() const { return int(m_entries.size()); }
    void Add(const CLUT& entry);
    void Clear();

    // Missing or damaged values leave the entries read before the damage; nothing is reported.
    void LoadProfile(const QString& section, const QString& entry);
    void SaveProfile(const QString& section, const QString& entry) const;

    void Read(Archive& ar);
    void Write(Archive& ar) const;

private:
    std::vector<CLUT> m_entries;
};

// The list under the entry name of section "LUTs".
void LoadLUTs(const QString& entry, CLUTs& list);
void SaveLUTs(const QString& entry, const CLUTs& list);
// Empties every live list, so that the curve objects go before COM does.
void ReleaseAllLUTs();
