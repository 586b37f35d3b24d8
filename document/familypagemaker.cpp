// The installed maker of family pages.
#include "document/familypagemaker.h"

#include "core/myexception.h"

namespace {

FamilyPageMaker& InstalledMaker()
{
    static FamilyPageMaker maker;
    return maker;
}

} // namespace

void SetFamilyPageMaker(FamilyPageMaker maker)
{
    InstalledMaker() = std::move(maker);
}

bool MakeFamilyPage(const DocumentPtr& document, const CObjectID& family, CDesigns* designs, const QString& layout,
                    const QString& item, FamilyPage* page)
{
    return MakeFamilyPage(document, family, CObjectID(), designs, layout, item, page);
}

bool MakeFamilyPage(const DocumentPtr& document, const CObjectID& family, const CObjectID& image, CDesigns* designs,
                    const QString& layout, const QString& item, FamilyPage* page)
{
    if (!InstalledMaker())
        throw CMyException(E_FAIL, QStringLiteral("Family pages of multi layouts cannot be made here."));
    return InstalledMaker()(document, family, image, designs, layout, item, page);
}
