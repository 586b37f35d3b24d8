// IccProfile: the bytes of an ICC profile and the LittleCMS profile opened from them on demand.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class IccProfile {
public:
    IccProfile() = default;
    // An invalid profile when the bytes are no ICC profile LittleCMS can open.
    static IccProfile fromBytes(const QByteArray& bytes);
    static IccProfile fromFile(const QString& path);
    // LittleCMS's own sRGB.
    static IccProfile sRGB();
    // A matrix/TRC RGB display profile from D50-adapted colorants (red, green, blue XYZ) and a
    // gamma per channel.
    static IccProfile fromColorants(const double colorants[9], const double gammas[3], const QString& description);

    bool isValid() const { return m_d != nullptr; }
    // Whether the profile's data colour space is CMYK (an output profile for four inks).
    bool isCmyk() const;
    QByteArray bytes() const;
    // SHA-1 of the bytes: the identity transforms are pooled by.
    QByteArray hash() const;
    // The LittleCMS handle (cmsHPROFILE), owned by this value and its copies.
    void* handle() const;

    bool operator==(const IccProfile& other) const { return hash() == other.hash(); }
    bool operator!=(const IccProfile& other) const { return !(*this == other); }

private:
    struct Data;
    std::shared_ptr<Data> m_d;
};
