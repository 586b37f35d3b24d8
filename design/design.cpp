// The design base's neutral answers, and making a design of the right family from its source.
#include "design/design.h"

#include "core/myexception.h"
#include "design/designfile.h"
#include "design/designsource.h"
#include "design/designtemplate.h"
#include "platform/com/errorinfo.h"
#include "platform/storage/storage.h"

#include <algorithm>

using namespace zorImage;

CDesign::~CDesign() = default;

bool CDesign::IsVersionSplit(int) const { return IsDefaultVersionSplit(); }
// The version, base, combination and page images all end at this answer, an empty pointer, so a
// caller must test the result before using it.
ComPtr<IImage> CDesign::GetDefaultImage(bool) { return {}; }
ComPtr<IImage> CDesign::GetVersionImage(int, bool editable) { return GetDefaultImage(editable); }
ComPtr<IImage> CDesign::GetBaseImage(bool editable) { return GetDefaultImage(editable); }
ComPtr<IImage> CDesign::GetHorizontalImage(int, bool editable) { return GetDefaultHorizontalImage(editable); }
// Unlike GetDefaultImage, this throws instead of returning an empty pointer, and
// GetHorizontalImage passes the exception on. The vertical pair below behaves the same way.
ComPtr<IImage> CDesign::GetDefaultHorizontalImage(bool) { throw _com_error(E_FAIL); }
ComPtr<IImage> CDesign::GetVerticalImage(int, bool editable) { return GetDefaultVerticalImage(editable); }
ComPtr<IImage> CDesign::GetDefaultVerticalImage(bool) { throw _com_error(E_FAIL); }
ComPtr<IImage> CDesign::GetCombinationImage(int, bool editable) { return GetDefaultImage(editable); }
ComPtr<IImage> CDesign::GetPageImage(int, bool editable) { return GetDefaultImage(editable); }
void CDesign::SplitVersion(int, bool) {}
void CDesign::JoinVersionHorizontal(int) {}
void CDesign::JoinVersionVertical(int) {}
LayoutChoice CDesign::ChooseLayout(const std::vector<LayoutImageSize>&, const LayoutImageSize&) { return {}; }

namespace {
std::vector<DesignFamily>& Families()
{
    // Made on first use, so a family can be registered from another file's static initialiser,
    // whatever order those run in.
    static std::vector<DesignFamily> families;
    return families;
}
} // namespace

// Families are asked in the order they were added. A name already present is not refused, and
// UnregisterDesignFamily removes every entry that has it.
void RegisterDesignFamily(const DesignFamily& family) { Families().push_back(family); }

void UnregisterDesignFamily(const QString& name)
{
    std::vector<DesignFamily>& families = Families();
    families.erase(std::remove_if(families.begin(), families.end(), [&name](const DesignFamily& f) { return f.name == name; }),
                   families.end());
}

std::shared_ptr<CDesign> OpenDesign(const DesignSource& source)
{
    // The template reader has the first try, and the families are asked only when it returns null.
    // An exception it throws ends the search.
    if (std::shared_ptr<CDesign> design = OpenTemplate(source, false, false))
        return design;
    // The first family to return a design wins. The loop runs over the live list, so an open
    // function must not register or unregister a family, which could invalidate the iteration.
    for (const DesignFamily& family : Families()) {
        if (!family.open)
            continue;
        if (std::shared_ptr<CDesign> design = family.open(source))
            return design;
    }
    // The path goes into the message only for a source that is a file with a path. Other sources
    // get the general text.
    if (source.kind == DesignSourceFile && !source.path.isEmpty())
        throw CMyException(E_FILE_INVALID, QStringLiteral("Cannot open template file %1.").arg(source.path));
    throw CMyException(E_FILE_INVALID, QStringLiteral("Cannot open template file."));
}

DesignHeader ReadDesignFileHeader(const QString& path)
{
    const DesignSource source = DesignSource::File(path);
    {
        // The inner block lets go of this storage pointer before any family is given the path to
        // read for itself.
        ComPtr<IStorage> storage = OpenDesignStorage(source, false, false);
        if (storage) {
            DesignHeader header = ReadDesignHeader(storage.Get(), false);
            // A kind of -1 means no header was recognised, and the search goes on to the families.
            if (header.kind != -1)
                return header;
        }
    }
    for (const DesignFamily& family : Families()) {
        if (!family.readHeader)
            continue;
        DesignHeader header = family.readHeader(path);
        if (header.kind != -1)
            return header;
    }
    // When nothing recognises the path the caller gets a default-made header, where OpenDesign
    // would throw.
    return DesignHeader();
}
