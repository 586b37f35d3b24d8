// Aspect-ratio settings of a job: the crop frames, the image trim and the head guide, with their
// record, the program's default settings kept in the profile and the head guide's display style.
#pragma once

#include "model/objectid.h"

#include <QList>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <cstdint>

class Archive;
class QWidget;

// One crop frame offered over the images.
struct AspectRatio {
    AspectRatio() = default;
    explicit AspectRatio(bool inherited) : readOnly(inherited) {}

    // The entry comes from a wider scope of a database job; never stored.
    bool readOnly = false;
    CObjectID key;
    QString description;
    std::int32_t width = 1;
    std::int32_t height = 1;
    // A colour reference: red in the lowest byte.
    std::uint32_t color = 0;
    bool on = true;

    bool operator==(const AspectRatio& o) const
    {
        return readOnly == o.readOnly && key == o.key && description == o.description && width == o.width &&
               height == o.height && color == o.color && on == o.on;
    }
    bool operator!=(const AspectRatio& o) const { return !(*this == o); }
};

using AspectRatioList = QList<AspectRatio>;

// Images are trimmed to X:Y when on.
struct ImageTrim {
    bool IsOn = false;
    std::int32_t X = 1;
    std::int32_t Y = 1;

    bool operator==(const ImageTrim& o) const { return IsOn == o.IsOn && X == o.X && Y == o.Y; }
    bool operator!=(const ImageTrim& o) const { return !(*this == o); }
};

// The oval that helps to place a head: fractions of the image width (centre) and height.
struct HeadGuide {
    bool IsOn = false;
    float Center = 0.5f;
    float Top = 0.08f;
    float Bottom = 0.82f;
    std::int32_t X = 2;
    std::int32_t Y = 3;

    bool operator==(const HeadGuide& o) const
    {
        return IsOn == o.IsOn && Center == o.Center && Top == o.Top && Bottom == o.Bottom && X == o.X && Y == o.Y;
    }
    bool operator!=(const HeadGuide& o) const { return !(*this == o); }
};

// The settings of one image type. The list is shared between copies until one side replaces it.
class AspectRatios {
public:
    AspectRatios();

    const AspectRatioList& List() const { return *m_list; }
    // Replaces the shared list by a new one of these entries.
    void SetList(const AspectRatioList& list);
    bool SharesListWith(const AspectRatios& other) const { return m_list == other.m_list; }

    ImageTrim trim;
    HeadGuide headGuide;

    bool TrimIsDefault() const { return trim == ImageTrim(); }
    bool GuidesAreDefault() const { return headGuide == HeadGuide(); }

    bool operator==(const AspectRatios& other) const;
    bool operator!=(const AspectRatios& other) const { return !(*this == other); }

private:
    QSharedPointer<const AspectRatioList> m_list;
};

// The settings under the name the database back end and the dialogs use.
using AspectRatioSettings = AspectRatios;

// Schema 0x0300 when the head guide differs from its defaults, else 0x0200 when the trim does,
// else 0x0100; a signed 32-bit count; per entry schema 0x0100, the key record, the description,
// width, height and the colour as 32 bits and the on flag as a byte; from 2 schema 0x0100, the
// trim flag byte, X and Y; in 3 schema 0x0100, the guide flag byte, centre, top and bottom as
// floats, X and Y. Majors other than 1 to 3 throw Archive::BadSchema and leave settings alone;
// otherwise settings is reset first, so a failure part-way keeps the entries read so far.
Archive& ReadArchiveAspectRatios(Archive& ar, AspectRatios& settings);
Archive& WriteArchiveAspectRatios(Archive& ar, const AspectRatios& settings);

// The program's default settings for new job files, read from the profile ("General",
// "AspectRatios") on first use; an unreadable value gives the fresh settings.
const AspectRatios& GetDefaultAspectRatios();
// Copies settings into the default and writes it to the profile; false when the write failed.
bool SetDefaultAspectRatios(const AspectRatios& settings);
// Reads the profile value into settings. A missing or empty value appends the default list
// ("4:5" red, "5:7" yellow, "2:3" green) and gives true; a damaged one gives false.
bool LoadAspectRatios(AspectRatios& settings);
// Writes settings as the profile value; false (and the stored value kept) when it failed.
bool SaveAspectRatios(const AspectRatios& settings);
// Forgets the loaded default so that the next GetDefaultAspectRatios reads the profile again.
void ResetDefaultAspectRatios();

// The frame of the most elongated entry (of those on, with enabledOnly), turned the way size
// is: landscape when wider than high, else upright. Equal ratios keep the earlier entry; with
// no entry size comes back as it is.
QSize FindMostElongatedAspectRatio(const AspectRatios& settings, const QSize& size, bool enabledOnly);

// Shows the aspect-ratios dialog on settings; true when the user pressed OK (settings then
// holds the edit). The dialog lives above the document, so it is installed at start-up; with
// none installed nothing is shown and the answer is false.
using AspectRatiosDialogRunner = bool (*)(AspectRatios& settings, QWidget* parent);
void SetAspectRatiosDialogRunner(AspectRatiosDialogRunner runner);
bool RunAspectRatiosDialog(AspectRatios& settings, QWidget* parent);

// How the head guide is drawn, one set for the program in the profile section "Head Guide".
struct HeadGuideStyle {
    int LineType = 1; // 0 none, 1 dotted, 2 solid
    std::uint32_t LineColor = 0x00FFFFFF;
    bool FadeOn = true;
    int FadeAmount = 60; // percent
};

HeadGuideStyle& GetHeadGuideStyle();
// Each key is read with the value held as its default.
void LoadHeadGuideSettings();
void SaveHeadGuideSettings();
