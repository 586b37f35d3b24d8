// The fourteen template kinds: their kind codes, kind queries and own compositions.
#pragma once

#include "design/designtemplate.h"

#include <memory>

// A pack layout template.
class CDesignPackLayout : public CDesignTemplate {
public:
    // CreateTemplateOfKind maps this code back to the class, so the two must change together: case
    // 0 there makes this class.
    int GetType() const override { return 0; }
    bool ForbidsBarcodes() const override { return false; }
    bool IsPackLayout() const override { return true; }
    bool IsResizable() const override { return false; }
    // Among the kinds declared here, none is both resizable and able to carry cut marks.
    bool CanHaveCutMarks() const override { return true; }
    bool CanHavePreviewVersion() const override { return true; }
    bool CanHaveCustomerVersion() const override { return true; }
    bool CanHaveCustomizeVersion() const override { return true; }
};

// A pack plate template.
class CDesignPackPlate : public CDesignTemplate {
public:
    int GetType() const override { return 1; }
    bool ForbidsBarcodes() const override { return true; }
    bool IsPackLayout() const override { return false; }
    // For a resizable kind, GetImage sets the frame of a stored composition to the template's
    // current size as it loads it.
    bool IsResizable() const override { return true; }
    bool CanHaveCutMarks() const override { return false; }
    bool IsProductDesign() const override { return true; }
};

// A pack plate of a fixed size template.
class CDesignPackPlateSized : public CDesignTemplate {
public:
    int GetType() const override { return 2; }
    // Apart from the code, this answer is the only difference from the kind with code 1, which
    // forbids barcodes.
    bool ForbidsBarcodes() const override { return false; }
    bool IsPackLayout() const override { return false; }
    bool IsResizable() const override { return true; }
    bool CanHaveCutMarks() const override { return false; }
    bool IsProductDesign() const override { return true; }
};

// A group photograph template.
class CDesignGroup : public CDesignTemplate {
public:
    int GetType() const override { return 4; }
    bool ForbidsBarcodes() const override { return false; }
    bool IsPackLayout() const override { return false; }
    bool IsResizable() const override { return false; }
    bool CanHaveCutMarks() const override { return true; }
    bool IsProductDesign() const override { return true; }
};

// A composite page template.
class CDesignCompositePage : public CDesignTemplate {
public:
    int GetType() const override { return 5; }
    bool ForbidsBarcodes() const override { return false; }
    bool IsPackLayout() const override { return false; }
    bool IsResizable() const override { return false; }
    bool CanHaveCutMarks() const override { return true; }
    bool IsProductDesign() const override { return true; }
    // Version 0 only, split as rotated and not rotated.
    QString GetVersionName(int version) const override;
    // Gives "Rotated" for version 0, while GetVersionName calls the same version "Default"; other
    // versions give an empty string.
    QString GetHorizontalVersionName(int version) const override;
    // Gives "NonRotated" for version 0, so the vertical form is the one taken as not rotated.
    QString GetVerticalVersionName(int version) const override;
};

// A composite block template.
class CDesignCompositeBlock : public CDesignTemplate {
public:
    int GetType() const override { return 6; }
    bool ForbidsBarcodes() const override { return true; }
    bool IsPackLayout() const override { return false; }
    bool IsResizable() const override { return true; }
    bool CanHaveCutMarks() const override { return false; }
    // With layers, the base is the composition of the first layer, or a blank one while there is
    // no layer; a block that is not layered gets the default image.
    ComPtr<zorImage::IImage> GetBaseImage(bool editable) override { return LayeredBaseImage(editable); }
    // The index picks one option from each layer that has options. With two such layers of 2 and 3
    // options, indexes 0 to 5 reach all six combinations; -1 asks for a blank composition.
    ComPtr<zorImage::IImage> GetCombinationImage(int index, bool editable) override { return LayeredCombinationImage(index, editable); }
};

// A composite board template.
class CDesignCompositeBoard : public CDesignTemplate {
public:
    // Gives the same answers as the composite block, but keeps the inherited ways of getting its
    // base and combination images.
    int GetType() const override { return 7; }
    bool ForbidsBarcodes() const override { return true; }
    bool IsPackLayout() const override { return false; }
    bool IsResizable() const override { return true; }
    bool CanHaveCutMarks() const override { return false; }
};

// A subject strip template.
class CDesignSubjectStrip : public CDesignTemplate {
public:
    int GetType() const override { return 8; }
    bool ForbidsBarcodes() const override { return false; }
    // True without deriving from CDesignPackLayout: code that wants to know must ask this query
    // rather than cast to that class.
    bool IsPackLayout() const override { return true; }
    bool IsResizable() const override { return false; }
    bool CanHaveCutMarks() const override { return true; }
};

// A folder header template.
class CDesignFolderHeader : public CDesignTemplate {
public:
    int GetType() const override { return 9; }
    bool ForbidsBarcodes() const override { return false; }
    bool IsPackLayout() const override { return true; }
    bool IsResizable() const override { return false; }
    bool CanHaveCutMarks() const override { return true; }
    // Sets this kind apart from the two strips and the order header, which give the same answers
    // otherwise but leave this query as inherited.
    bool AllowsHoles() const override { return false; }
};

// A item sheet layout template.
class CDesignSheetLayout : public CDesignTemplate {
public:
    int GetType() const override { return 10; }
    bool ForbidsBarcodes() const override { return false; }
    bool IsPackLayout() const override { return false; }
    bool IsResizable() const override { return false; }
    bool CanHaveCutMarks() const override { return true; }
    bool AllowsHoles() const override { return false; }
};

// A order item strip template.
class CDesignOrderItemStrip : public CDesignTemplate {
public:
    // Differs from the kinds with codes 8 and 12 only in this code, so callers that must tell them
    // apart have to compare GetType.
    int GetType() const override { return 11; }
    bool ForbidsBarcodes() const override { return false; }
    bool IsPackLayout() const override { return true; }
    bool IsResizable() const override { return false; }
    bool CanHaveCutMarks() const override { return true; }
};

// A order header template.
class CDesignOrderHeader : public CDesignTemplate {
public:
    int GetType() const override { return 12; }
    bool ForbidsBarcodes() const override { return false; }
    bool IsPackLayout() const override { return true; }
    bool IsResizable() const override { return false; }
    bool CanHaveCutMarks() const override { return true; }
};

// A package template.
class CDesignPackage : public CDesignTemplate {
public:
    int GetType() const override { return 13; }
    bool ForbidsBarcodes() const override { return true; }
    bool IsPackLayout() const override { return false; }
    bool IsResizable() const override { return false; }
    bool CanHaveCutMarks() const override { return false; }
    bool IsProductDesign() const override { return true; }
    // No other kind here overrides this, so it singles out packages among the product designs,
    // which also include codes 1, 2, 4 and 5.
    bool IsPackageDesign() const override { return true; }
    bool CanHaveCustomizeVersion() const override { return true; }
};

// A legacy pack layout template.
class CDesignPackLegacy : public CDesignTemplate {
public:
    int GetType() const override { return 14; }
    bool ForbidsBarcodes() const override { return false; }
    bool IsPackLayout() const override { return false; }
    bool IsResizable() const override { return false; }
    bool CanHaveCutMarks() const override { return false; }
    // Fixed at true, so LayeredBaseImage and LayeredPageImage, called below, do not take their
    // default image branch for this kind.
    bool IsLayered() const override { return true; }
    ComPtr<zorImage::IImage> GetBaseImage(bool editable) override { return LayeredBaseImage(editable); }
    // Puts together the layers and options whose text2 condition admits the page number. A layer
    // with "4-6" appears on page 5 and is left out of page 7.
    ComPtr<zorImage::IImage> GetPageImage(int number, bool editable) override { return LayeredPageImage(number, editable); }
};

// A new template of the class of a kind; null for 3 and codes outside 0 to 14.
std::shared_ptr<CDesignTemplate> CreateTemplateOfKind(int kind);
