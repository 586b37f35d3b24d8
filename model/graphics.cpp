// The job's list of graphics as the job file stores it, and the graphics settings.
#include "model/graphics.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "platform/registry/profile.h"

namespace {
const QString Section = QStringLiteral("Graphics");
} // namespace

void CGraphics::ThrowInvalidArg(Site) const
{
    THROW_MYEXCEPTION(E_INVALIDARG);
}

void CGraphics::ThrowBadPosition() const
{
    THROW_MYEXCEPTION(E_HANDLE);
}

void CGraphics::ThrowBadSchema(Site) const
{
    ARCHIVE_THROW_BADSCHEMA();
}

Archive& ReadArchiveGraphics(Archive& ar, CGraphics& list)
{
    return list.ReadList(ar);
}

Archive& WriteArchiveGraphics(Archive& ar, const CGraphics& list)
{
    return list.WriteList(ar);
}

GraphicsSettings& TheGraphicsSettings()
{
    static GraphicsSettings settings;
    return settings;
}

void LoadGraphicsSettings()
{
    GraphicsSettings& s = TheGraphicsSettings();
    s.path = GetProfileString(Section, QStringLiteral("Path"));
    s.reference = GetProfileInt(Section, QStringLiteral("Reference"), 1) != 0;
    s.keepPath = GetProfileInt(Section, QStringLiteral("KeepPath"), 1) != 0;
}

void SaveGraphicsSettings()
{
    const GraphicsSettings& s = TheGraphicsSettings();
    WriteProfileString(Section, QStringLiteral("Path"), s.path);
    WriteProfileInt(Section, QStringLiteral("Reference"), s.reference ? 1 : 0);
    WriteProfileInt(Section, QStringLiteral("KeepPath"), s.keepPath ? 1 : 0);
}
