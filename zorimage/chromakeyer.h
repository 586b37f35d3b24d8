// The keying itself: a matte from the distance in chroma to the profile's background, soft
// between two tolerances, the backdrop taken out of the edge colours, and spill suppression.
#pragma once

#include "zorimage/gditypes.h"
#include "zorimage/keyprofile.h"

#include <QImage>
#include <QList>
#include <QRgb>
#include <QSize>

#include <array>
#include <vector>

namespace zorImage {

// The spill colour a profile without one of its own uses (the program's setting); mid grey
// until the program names its source.
using SpillColourSource = COLORREF (*)();
void SetKeyerSpillColourSource(SpillColourSource source);
COLORREF KeyerDefaultSpillColour();

// Chroma of a colour, normalised by its brightness so that a backdrop's colour stays put under
// uneven light: ((blue - luma), (red - luma)) / (max + 16).
struct KeyChroma {
    float cb = 0.0f, cr = 0.0f;
};
KeyChroma ChromaOf(int r, int g, int b);
float ChromaDistance(const KeyChroma& a, const KeyChroma& b);

struct KeyAreas;

// A profile made ready for keying: the background's centre and spread, the two tolerances, the
// spill limit and replacement. Without a background colour nothing is keyed.
class KeyModel {
public:
    KeyModel(const KeyProfile& profile, COLORREF defaultSpill);

    bool Keys() const { return m_keys; }
    float InnerTolerance() const { return m_t1; }
    float OuterTolerance() const { return m_t2; }
    KeyChroma Centre() const { return m_centre; }
    QRgb BackgroundColour() const { return qRgb(m_bg[0], m_bg[1], m_bg[2]); }
    // One pixel: its colour with the backdrop and spill taken out, and its alpha (0 to 255).
    QRgb Key(QRgb pixel) const;
    // The alpha alone, as a fraction.
    float Alpha(QRgb pixel) const;
    // Algorithm 0 takes the backdrop out of edge pixels, measuring it and the subject beside them.
    bool TakesBackdropOut() const { return m_keys && m_algorithm == 0; }
    // Spill suppression of a colour (0 to 255 a channel) in place.
    void SuppressSpill(float* colour, float spillAdjust) const;

private:
    struct Near {
        KeyChroma at;
        float reach;
        float spill, matte, detail;
    };
    // The per-pixel steps, inlined into the keying loop of chromakeyer.cpp (and only used there).
    inline float AlphaOf(int r, int g, int b, float* spillAdjust) const;
    inline QRgb KeyPixel(QRgb pixel) const;
    inline void Suppress(float* colour, float spillAdjust) const;
    friend QImage KeyPicture(const QImage& picture, const KeyModel& model, const KeyAreas* areas);

    bool m_keys = false;
    int m_algorithm = 0;
    int m_bg[3] = {0, 0, 0};
    KeyChroma m_centre;
    float m_t1 = 0.0f, m_t2 = 1.0f;
    float m_t1Squared = 0.0f, m_t2Squared = 1.0f;
    bool m_plain = true; // no local adjustments
    bool m_spill = false;
    float m_u[2] = {0.0f, 0.0f}; // the backdrop's chroma direction (cb, cr)
    float m_limit = 0.0f;
    float m_spillShift[3] = {0.0f, 0.0f, 0.0f}; // replacement minus backdrop, per unit of spill
    float m_spillDenominator = 1.0f;
    std::vector<Near> m_levels, m_sponge, m_transparent, m_detail;
};

// Areas of the image in thousandths of its unturned width and height: shape (1 ellipse, else a
// rectangle), left, top, right, bottom.
using KeyArea = std::array<int, 5>;
struct KeyAreas {
    QList<KeyArea> opaque, garbage;
    float turns = 0.0f; // how far the picture was turned from the image the areas were drawn on
};
// Each area is laid over the whole picture at worst: the lists are bounded.
constexpr int kMaxKeyAreas = 256;
// Parses the text of an area list (five integers per area, blanks between); false when the
// numbers do not come in fives, there are more than kMaxKeyAreas areas or an area holds a value
// out of range.
bool ParseKeyAreas(const QString& text, QList<KeyArea>* areas);

// The keyed picture (32-bit with alpha) of a picture; opaque areas keep the picture's own pixels,
// garbage areas become transparent. The picture's own alpha stays where it is lower.
QImage KeyPicture(const QImage& picture, const KeyModel& model, const KeyAreas* areas);

// The operations of the keying tool on a profile, from the sampled colours.
void SelectBackground(KeyProfile& profile, const std::vector<QRgb>& sample);
void CleanBackground(KeyProfile& profile, const std::vector<QRgb>& sample);
void CleanForeground(KeyProfile& profile, const std::vector<QRgb>& sample);
void SpillSponge(KeyProfile& profile, const std::vector<QRgb>& sample);
void MatteSponge(KeyProfile& profile, const std::vector<QRgb>& sample);
void MakeTransparent(KeyProfile& profile, const std::vector<QRgb>& sample);
void RestoreDetail(KeyProfile& profile, const std::vector<QRgb>& sample);
enum class KeyLevel { Spill, Matte, Detail };
void AdjustLevel(KeyProfile& profile, const std::vector<QRgb>& sample, KeyLevel level, float step);
// Fine tune: the three adjustments at one colour.
void TuneAt(KeyProfile& profile, QRgb colour, float spill, float matte, float detail);
// A profile found from the picture alone: the backdrop is the commonest colour of its border;
// the two factors (-0.5 to 0.5) widen the foreground and the background.
void AutoComputeProfile(KeyProfile& profile, const QImage& picture, float foreground, float background);

} // namespace zorImage
