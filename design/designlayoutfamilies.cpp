// Joins the XML layout families to OpenDesign and ReadDesignFileHeader.
#include "design/designlayoutfamilies.h"

#include "design/designcompoundlayout.h"
#include "design/designlayoutcombo.h"
#include "design/designmultilayout.h"

namespace {
// Layout files are files or stored designs; any other source is of none of these families.
bool LayoutSource(const DesignSource& s) { return s.kind == DesignSourceFile || s.kind == DesignSourceDatabase; }
} // namespace

// Each family gets an opener, which gives null for a source that LayoutSource turns down, and a
// header reader that takes a path.
void RegisterLayoutFamilies()
{
    // CDesigns::Create calls this for each new library, so without the flag the families would be
    // registered again every time.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterDesignFamily({QStringLiteral("compound layout"),
                          [](const DesignSource& s) -> std::shared_ptr<CDesign> { return LayoutSource(s) ? CreateCompoundLayout(s, false) : nullptr; },
                          [](const QString& path) { return ReadCompoundLayoutHeader(path, false); }});
    // Strict is false, so a file that is no layout combo gives null or a default header, not an
    // E_FILE_INVALID exception, and the search can go on to another family.
    RegisterDesignFamily({QStringLiteral("layout combo"),
                          [](const DesignSource& s) -> std::shared_ptr<CDesign> { return LayoutSource(s) ? CreateLayoutCombo(s, false) : nullptr; },
                          [](const QString& path) { return ReadLayoutComboHeader(path, false); }});
    RegisterDesignFamily({QStringLiteral("multi layout"),
                          [](const DesignSource& s) -> std::shared_ptr<CDesign> { return LayoutSource(s) ? CreateMultiLayout(s, false) : nullptr; },
                          [](const QString& path) { return ReadMultiLayoutHeader(path, false); }});
}
