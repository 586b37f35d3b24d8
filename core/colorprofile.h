// ColorProfile: one ICC profile file, by name in the colour folders, by path, or from bytes.
#pragma once

#include "core/iccprofile.h"

#include "platform/com/hresult.h"

#include <QString>
#include <cstddef>
#include <memory>

struct DescriptionTexts {
    QString description;  // "desc"
    QString manufacturer; // "dmnd"
    QString model;        // "dmdd"
    QString rights;       // "cprt"
};

class ColorProfile {
public:
    class ProfileStream {
    public:
        virtual ~ProfileStream() = default;
        virtual void write(const void* bytes, std::size_t length) = 0;
    };
    class ProfileReader {
    public:
        virtual ~ProfileReader() = default;
        virtual void stream(ProfileStream& out) = 0;
    };

    // A name relative to the colour folders, or a path. CMyException for an invalid name.
    explicit ColorProfile(const QString& name);
    // The bytes go to a new temporary file "ICM....tmp", which this profile owns and deletes.
    explicit ColorProfile(ProfileReader& reader);
    ~ColorProfile();
    ColorProfile(const ColorProfile&) = delete;
    ColorProfile& operator=(const ColorProfile&) = delete;

    QString Path() const { return m_path; }
    QString Name() const { return m_name; }
    bool OwnsFile() const { return m_heldFile >= 0; }

    // Read from the file on first call; CMyException (ERROR_INVALID_PROFILE) when unreadable.
    const DescriptionTexts& GetDescription();
    // The profile's bytes for LittleCMS; invalid when the file is no usable profile.
    IccProfile Profile();

private:
    QString m_path;
    QString m_name;
    int m_heldFile = -1;
    std::unique_ptr<DescriptionTexts> m_description;
    IccProfile m_profile;
    bool m_profileRead = false;
};
