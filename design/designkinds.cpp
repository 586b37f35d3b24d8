// The template kinds and the factory that makes one by its code.
#include "design/designkinds.h"

using namespace zorImage;

// Names the versions of a composite page and turns a kind code into a new template object. The
// three name methods answer for version 0 and give an empty string for other numbers. The switch
// is the reverse of the GetType overrides in the classes: the object made for a code reports that
// same code back.
QString CDesignCompositePage::GetVersionName(int version) const { return version == 0 ? QStringLiteral("Default") : QString(); }
QString CDesignCompositePage::GetHorizontalVersionName(int version) const { return version == 0 ? QStringLiteral("Rotated") : QString(); }
QString CDesignCompositePage::GetVerticalVersionName(int version) const { return version == 0 ? QStringLiteral("NonRotated") : QString(); }

std::shared_ptr<CDesignTemplate> CreateTemplateOfKind(int kind)
{
    switch (kind) {
    case 0:
        return std::make_shared<CDesignPackLayout>();
    case 1:
        return std::make_shared<CDesignPackPlate>();
    case 2:
        return std::make_shared<CDesignPackPlateSized>();
    case 4:
        return std::make_shared<CDesignGroup>();
    case 5:
        return std::make_shared<CDesignCompositePage>();
    case 6:
        return std::make_shared<CDesignCompositeBlock>();
    case 7:
        return std::make_shared<CDesignCompositeBoard>();
    case 8:
        return std::make_shared<CDesignSubjectStrip>();
    case 9:
        return std::make_shared<CDesignFolderHeader>();
    case 10:
        return std::make_shared<CDesignSheetLayout>();
    case 11:
        return std::make_shared<CDesignOrderItemStrip>();
    case 12:
        return std::make_shared<CDesignOrderHeader>();
    case 13:
        return std::make_shared<CDesignPackage>();
    case 14:
        return std::make_shared<CDesignPackLegacy>();
    // Code 3 has no case and lands here with the unknown codes, so callers must test the result
    // for null before using it.
    default:
        return nullptr;
    }
}
