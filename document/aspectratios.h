// Aspect-ratio settings of a job: the crop frames, the image trim and the head guides, with their
// record and the program's default settings kept in the profile.
#pragma once

#include "model/objectid.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <cstdint>

class Archive;

// One crop frame offered over the images.
struct AspectRatio {
    // 1 for an entry that comes from a wider scope of a database job; never stored in a job file.
    std::int32_t inherited = 0;
    CObjectID id;
    QString description;
    std::int32_t x = 1;
    std::int32_t y = 1;
    // A colour reference: red in the lowest byte.
    std::int32_t color = 0;
    std::int32_t on = 1;

    bool operator==(const AspectRatio& o) const
    {
        return inherited == o.inherited && id == o.id && description == o.description && x == o.x && y == o.y &&
               color == o.color && on == o.on;
    }
    bool operator!=(const AspectRatio& o) const { return !(*this == o); }
};

using AspectRatioList = QList<AspectRatio>;

// The settings of one image type. The list is shared between copies until one side replaces it.
class AspectRatios {
public:
    AspectRatios();

    const AspectRatioList& List() const { return *m_list; }
    // Replaces the shared list by a new one of these entries.
    void SetList(const AspectRatioList& list);
    bool SharesListWith(const AspectRatios& other) const { return m_list == other.m_list; }

    // The image trim.
    bool trimOn = false;
    std::int32_t trimX = 1;
    std::int32_t trimY = 1;
    // The head guides: positions as fractions of the image height, and their aspect.
    bool guidesOn = false;
    float guideCenter = 0.5f;
    float guideTop = 0.08f;
    float guideBottom = 0.82f;
    std::int32_t guidesX = 2;
    std::int32_t guidesY = 3;

    bool TrimIsDefault() const;
    bool GuidesAreDefault() const;

    bool operator==(const AspectRatios& other) const;
    bool operator!=(const AspectRatios& other) const { return !(*this == other); }

private:
    QSharedPointer<const AspectRatioList> m_list;
};

// The settings under the name the database back end and the dialogs use.
using AspectRatioSettings = AspectRatios;

// Schema 0x0300 when the head guides differ from their defaults, else 0x0200 when the trim does,
// else 0x0100; a signed 32-bit count; per entry schema 0x0100, the id record, the description,
// X, Y and the colour as 32 bits and the on flag as a byte; from 2 schema 0x0100, the trim flag
// byte, X and Y; in 3 schema 0x0100, the guides flag byte, centre, top and bottom as floats, X
// and Y. Majors other than 1 to 3 throw Archive::BadSchema; a failed read leaves settings as
// they were.
Archive& ReadArchiveAspectRatios(Archive& ar, AspectRatios& settings);
Archive& WriteArchiveAspectRatios(Archive& ar, const AspectRatios& settings);

// The program's default settings for new job files, read from the profile ("General",
// "AspectRatios") on first use; a missing or unreadable value gives the fresh settings.
const AspectRatios& GetDefaultAspectRatios();
// Copies settings into the default and writes it to the profile; false when the write failed.
bool SetDefaultAspectRatios(const AspectRatios& settings);
// The stored form: reads the profile value into settings (false and settings untouched when it
// is missing or damaged), and writes settings as the value.
bool LoadAspectRatios(AspectRatios& settings);
bool SaveAspectRatios(const AspectRatios& settings);
// Forgets the loaded default so that the next GetDefaultAspectRatios reads the profile again.
void ResetDefaultAspectRatios();
