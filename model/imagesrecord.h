// The cached record of one image, shared by both storage back ends, and its stored parts.
#pragma once

#include "model/creationinfo.h"
#include "model/details.h"
#include "model/facelandmarks.h"
#include "model/cropscale.h"
#include "model/objectid.h"
#include "model/orientation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

class Archive;

// One sample of the chroma keyer.
struct ChromaKeySample {
    std::array<std::int32_t, 5> values{};
    bool operator==(const ChromaKeySample& o) const { return values == o.values; }
};

// The chroma-key settings of an image or background (ChromaKeySettings, chromakeysettings.h):
// mode is the kind (0 numeric, 1 profile), value to tolerance2 the numeric key's parameters.
struct CChromaKey {
    std::uint32_t mode = 0;
    BYTE on = 0;
    std::uint32_t value = 0;
    std::uint16_t value1 = 0;
    std::uint16_t value2 = 10;
    std::uint16_t value3 = 3;
    float tolerance1 = 0.05f;
    float tolerance2 = 0.2f;
    QByteArray profile;
    QList<ChromaKeySample> opaque;
    QList<ChromaKeySample> garbage;

    bool operator==(const CChromaKey& o) const;
    bool operator!=(const CChromaKey& o) const { return !(*this == o); }
    // What the image record calls the defaults: mode 1 by its profile text alone.
    bool IsDefault() const;
};

// The six colour-correction values of an image.
struct ColorCorrection {
    std::int32_t red = 0, green = 0, blue = 0, intensity = 0, contrast = 0, saturation = 0;
    bool operator==(const ColorCorrection& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && intensity == o.intensity && contrast == o.contrast &&
               saturation == o.saturation;
    }
};

// One detected face.
struct ImageFace {
    static constexpr int LandmarkCount = 21;
    struct Estimate {
        std::int32_t flag = 0;
        double magnitude = 0.0;
    };

    // Centre x, centre y, width and height in the units of the capture rectangle.
    struct Box {
        double x = 0, y = 0, width = 0, height = 0;
    };

    double captureX = 0, captureY = 0, captureWidth = 0, captureHeight = 0;
    std::int32_t templateType = 0;
    QByteArray templateValue;
    FaceLandmarks landmarks;
    double pitch = 0, yaw = 0, roll = 0;
    Estimate leftEye;
    Estimate rightEye;

    // The head's box estimated from the ear lobes (points 12 and 13), the eyes and point 20,
    // with the pitch and yaw.
    Box EstimateBox() const;
};

struct BodyMark {
    bool hasValue = false;
    double value = -1.0;
};

// Image flag bits that the collections look at.
enum : DWORD {
    ImageFlagImageProcessing = 0x2000,
    ImageFlagFileIsPath = 0x8000,
};

// The two image types of a job: individual portraits and group pictures.
enum ImageType : std::int32_t {
    ImageTypeIndividual = -2,
    ImageTypeGroup = -1,
};

// The renditions an image keeps: its original picture and its alpha (cut-out) picture.
enum ImageKind : int {
    ImageKindOriginal = 1,
    ImageKindAlpha = 2,
};

// The forms of an image object a kind's chroma-key cache gives out. The page renderer asks for
// the last two; the cache answers them as the keyed full and draft pictures.
enum ImageObjectForm : int {
    ImageObjectUnprocessed = 0, // the draft as the cache holds it, without correction or key
    ImageObjectKeyedFull = 1,
    ImageObjectKeyedDraft = 2,
    ImageObjectRenderFull = 3,
    ImageObjectRenderDraft = 4,
};

class CImageRecord {
public:
    QString id;
    CreationInfo creation;
    // Empty until EnsureGIDText fills it.
    QByteArray gid;
    std::int32_t type = ImageTypeIndividual;
    std::int32_t number = -1;
    QString imageKey;
    QString file;
    QString maskFile;
    std::int16_t maskAuto = 0;
    std::int16_t maskBlack = 0;
    std::int16_t maskWhite = 255;
    double maskCropX = 0, maskCropY = 0, maskScale = 1.0, maskRotate = 0, maskBlur = 0;
    CropScale crop;
    ObjectIDMap<CropScale> views;
    QList<ImageFace> faces;
    bool facesPending = true;
    BodyMark head, feet, navel;
    ColorCorrection correction;
    CChromaKey chromaKey;
    std::int32_t rotation = 0;
    DWORD flags = 0;
    QString groupText;
    CDetailsValues details;
    CObjectDetails extras;
    std::int32_t knockoutStatus = 0;
    BYTE knockoutKeyPresent = 0;
    QString knockoutMessage;
    BYTE alphaPresent = 0;
    QString alphaFile;
    std::int32_t alphaExifOrientation = 0;
    std::int32_t defaultKind = 1;
    ImageOrientation orientation;
    QByteArray lutBlob;
    QByteArray sharpenBlob;

    // The crop of the image in a view set: its own for the empty id, else combined.
    CropScale GetViewCrop(const CObjectID& viewSet) const;
};

// The GID text an id stands for: the id itself when it is 22 characters long, else the key text
// of the MD5 digest of its 8-bit (ANSI) text; empty for an empty id.
QByteArray GIDTextFromID(const QString& id);
// The record's GID text, filled on first use from its id by GIDTextFromID. A GID already held
// (read from the job) is never derived again.
const QByteArray& EnsureGIDText(CImageRecord& record);

// The lowest schema word that holds the record.
WORD ImageRecordSchema(const CImageRecord& record);
// group adds the group text (the group-image list). earlierLayout: the record comes from a list
// that earlier builds wrote, whose correction and chroma-key records had their earlier forms.
Archive& ReadArchiveImageRecord(Archive& ar, CImageRecord& record, bool group, bool earlierLayout = false);
Archive& WriteArchiveImageRecord(Archive& ar, const CImageRecord& record, bool group);
Archive& ReadArchiveImageFace(Archive& ar, ImageFace& face);
Archive& WriteArchiveImageFace(Archive& ar, const ImageFace& face);
// The general correction record (generalcorrection.h): the steps as gammas and factors.
Archive& ReadArchiveColorCorrection(Archive& ar, ColorCorrection& correction);
Archive& WriteArchiveColorCorrection(Archive& ar, const ColorCorrection& correction);
// The forms earlier builds wrote under the same schema words: the correction's steps as plain
// floats; the chroma key with its mode, every numeric field, the profile and counted sample lists.
Archive& ReadArchiveColorCorrectionEarlier(Archive& ar, ColorCorrection& correction);
Archive& ReadArchiveChromaKeyEarlier(Archive& ar, CChromaKey& key);
