// ColorSpace: one of the nine standard RGB spaces or an ICC profile, with a handle per intent.
#pragma once

#include "core/colorprofile.h"
#include "core/iccprofile.h"
#include "platform/gdi/gditypes.h"

#include <array>
#include <memory>

struct StandardRgbSpace {
    const char* name;
    double gamma;
    double red[2];
    double green[2];
    double blue[2];
    double white[2];
};
// Indexed 1 to 9 by the number the program stores for a standard space; row 0 is unused.
extern const StandardRgbSpace StandardRgbSpaces[10];

// Columns of the RGB-to-XYZ matrix of a space (red, green, blue XYZ), adapted to the D50 white of
// the connection space by the Bradford method. std::invalid_argument when the primaries are
// degenerate.
std::array<double, 9> ComputePrimaries(const StandardRgbSpace& space);

// What a drawing surface is given for one rendering intent (0 perceptual, 1 relative colorimetric,
// 2 saturation, 3 absolute colorimetric): the profile LittleCMS uses for the space.
struct ColorSpaceHandle {
    ColorSpaceHandle() = default;
    ~ColorSpaceHandle();
    ColorSpaceHandle(const ColorSpaceHandle&) = delete;
    ColorSpaceHandle& operator=(const ColorSpaceHandle&) = delete;

    int intent = 0;
    IccProfile profile;
    // The drawing layer's colour space of the profile at this intent, owned here.
    HCOLORSPACE colorSpace = nullptr;
};

class ColorSpace {
public:
    enum Kind : unsigned char { KindStandard = 1, KindCalibrated = 2, KindProfile = 4 };

    struct Data {
        unsigned char kind = 0;
        int standardIndex = 0;
        float gamma[3] = {0, 0, 0};
        float primaries[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::shared_ptr<ColorProfile> profile;
        // The LittleCMS form of the space, built on first use.
        IccProfile CreateProfile() const;
    };

    // CMyException E_INVALIDARG outside 1 to 9.
    static std::shared_ptr<ColorSpace> FromStandard(int index);
    static std::shared_ptr<ColorSpace> sRGB() { return FromStandard(1); }
    static std::shared_ptr<ColorSpace> FromProfile(const std::shared_ptr<ColorProfile>& profile);

    // Made on first request and kept by this object; CMyException E_INVALIDARG outside 0 to 3.
    const ColorSpaceHandle* GetHandle(int intent);
    bool IsSame(const ColorSpace& other) const;

    const Data& data() const { return *m_data; }
    bool SharesDataWith(const ColorSpace& other) const { return m_data == other.m_data; }

private:
    explicit ColorSpace(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

    std::shared_ptr<const Data> m_data;
    std::unique_ptr<ColorSpaceHandle> m_handles[4];
};

// Whether a profile description names standard space index ("sRGB IEC61966-2.1" also for 1).
bool MatchesStandardName(int index, const QString& description);
