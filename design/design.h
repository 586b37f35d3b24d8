// The abstract base of every design (templates and the layout families), the entry points that
// make a design from its source or read its header, and the hook through which the layout
// families join them.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CCutMarks;
struct DesignSource;
struct DesignHeader;

// The width and height of an image a multi layout places; 0 x 0 stands for none.
struct LayoutImageSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The layout a multi layout chose for its items, and where each item goes in it.
struct LayoutChoice {
    QString name;
    std::vector<std::int32_t> positions;
};

// Design kind codes (3 belongs to no class).
enum DesignKind : int {
    DesignKindNone = -1,
    DesignKindPackLayout = 0,
    DesignKindPackPlate = 1,
    DesignKindPackPlateSized = 2,
    DesignKindGroup = 4,
    DesignKindCompositePage = 5,
    DesignKindCompositeBlock = 6,
    DesignKindCompositeBoard = 7,
    DesignKindSubjectStrip = 8,
    DesignKindFolderHeader = 9,
    DesignKindSheetLayout = 10,
    DesignKindOrderItemStrip = 11,
    DesignKindOrderHeader = 12,
    DesignKindPackage = 13,
    DesignKindPackLegacy = 14,
};

class CDesign {
public:
    virtual ~CDesign();
    virtual int GetType() const = 0;
    virtual bool ForbidsBarcodes() const = 0;
    virtual bool IsPackLayout() const = 0;
    virtual bool IsResizable() const = 0;
    virtual bool CanHaveCutMarks() const = 0;
    virtual bool IsLayered() const { return false; }
    virtual bool AllowsHoles() const { return true; }
    virtual bool IsProductDesign() const { return false; }
    virtual bool IsPackageDesign() const { return false; }
    virtual bool CanHavePreviewVersion() const { return false; }
    virtual bool CanHaveCustomerVersion() const { return false; }
    virtual bool CanHaveCustomizeVersion() const { return false; }
    virtual bool IsLayoutCombo() const { return false; }
    virtual bool IsMultiLayout() const { return false; }
    virtual bool IsReservedKind() const { return false; }
    virtual bool IsVersionSplit(int version) const;
    virtual bool IsDefaultVersionSplit() const { return false; }
    virtual ComPtr<zorImage::IImage> GetDefaultImage(bool editable);
    virtual ComPtr<zorImage::IImage> GetVersionImage(int version, bool editable);
    virtual ComPtr<zorImage::IImage> GetBaseImage(bool editable);
    virtual ComPtr<zorImage::IImage> GetHorizontalImage(int version, bool editable);
    // Designs without orientation versions raise a COM error E_FAIL.
    virtual ComPtr<zorImage::IImage> GetDefaultHorizontalImage(bool editable);
    virtual ComPtr<zorImage::IImage> GetVerticalImage(int version, bool editable);
    virtual ComPtr<zorImage::IImage> GetDefaultVerticalImage(bool editable);
    virtual ComPtr<zorImage::IImage> GetCombinationImage(int index, bool editable);
    virtual ComPtr<zorImage::IImage> GetPageImage(int page, bool editable);
    virtual bool HasVersion(int version) const { return version == 0; }
    virtual void SplitVersion(int version, bool swap);
    virtual void JoinVersionHorizontal(int version);
    virtual void JoinVersionVertical(int version);
    virtual void AddPreviewVersion() {}
    virtual void RemovePreviewVersion() {}
    virtual void AddCustomerVersion() {}
    virtual void RemoveCustomerVersion() {}
    virtual void AddCustomizeVersion() {}
    virtual void RemoveCustomizeVersion() {}
    virtual CCutMarks& GetCutMarks() = 0;
    // Left, top, right, bottom.
    virtual std::vector<std::int32_t> GetRectangle() const { return {0, 0, 0, 0}; }
    virtual QStringList GetLayoutFiles() const { return {}; }
    virtual std::vector<std::pair<QString, std::int32_t>> GetComboLayouts() const { return {}; }
    virtual LayoutChoice ChooseLayout(const std::vector<LayoutImageSize>& images, const LayoutImageSize& mainImage);

    bool HasPreviewVersion() const { return HasVersion(1); }
    bool HasCustomerVersion() const { return HasVersion(2); }
    bool HasCustomizeVersion() const { return HasVersion(3); }

protected:
    CDesign() = default;
    CDesign(const CDesign&) = delete;
    CDesign& operator=(const CDesign&) = delete;
};

// A family of designs other than templates (the XML layout families): its quiet opener answers
// null for a source of another family; its header reader answers kind -1 for such a file.
struct DesignFamily {
    QString name;
    std::function<std::shared_ptr<CDesign>(const DesignSource&)> open;
    std::function<DesignHeader(const QString& path)> readHeader;
};
// Appends a family; families are tried in the order they were added, after the templates.
void RegisterDesignFamily(const DesignFamily& family);
// Takes the families of that name out again.
void UnregisterDesignFamily(const QString& name);

// The first family that accepts the source makes the design: templates, then the registered
// families. None → CMyException E_FILE_INVALID "Cannot open template file %s." (or without
// the path). Other failures of the template step pass through.
std::shared_ptr<CDesign> OpenDesign(const DesignSource& source);
// The header of a design file of any family; kind -1 for a file that is none.
DesignHeader ReadDesignFileHeader(const QString& path);
