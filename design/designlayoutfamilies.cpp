// Joins the XML layout families to OpenDesign and ReadDesignFileHeader.
#include "design/designlayoutfamilies.h"

#include "design/designcompoundlayout.h"
#include "design/designlayoutcombo.h"
#include "design/designmultilayout.h"

void RegisterLayoutFamilies()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterDesignFamily({QStringLiteral("compound layout"),
                          [](const DesignSource& s) -> std::shared_ptr<CDesign> { return CreateCompoundLayout(s, false); },
                          [](const QString& path) { return ReadCompoundLayoutHeader(path, false); }});
    RegisterDesignFamily({QStringLiteral("layout combo"),
                          [](const DesignSource& s) -> std::shared_ptr<CDesign> { return CreateLayoutCombo(s, false); },
                          [](const QString& path) { return ReadLayoutComboHeader(path, false); }});
    RegisterDesignFamily({QStringLiteral("multi layout"),
                          [](const DesignSource& s) -> std::shared_ptr<CDesign> { return CreateMultiLayout(s, false); },
                          [](const QString& path) { return ReadMultiLayoutHeader(path, false); }});
}
