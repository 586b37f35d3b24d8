// The composite block markers: the main block, featured and unfeatured subject areas of a
// composite design. One drawing; the kinds differ in class, marker interface and caption.
#pragma once

#include "imagelib/imagelibinterfaces.h"
#include "imagelib/itemimage.h"

namespace imagelib {

// Splits a block marker into a shared base, which works from a Kind record, and a template that
// binds one Kind and one marker interface at compile time. The base keeps a reference to the Kind,
// not a copy, so the record must outlive each image built on it. Marker() lets base code reach the
// interface that only the template inherits. A clone is made by the template's private copy
// constructor and keeps pointing at the same Kind.
class CZorCompositeBlockImage : public CZorItemImage {
public:
    // Holds borrowed pointers only. GetClassID dereferences clsid without a test, so a Kind must
    // never leave it null.
    struct Kind {
        const CLSID* clsid;
        const IID* marker;
        const char* progId;
        const char16_t* caption;
    };

    QString GetProgID() const override { return QString::fromLatin1(m_kind.progId); }
    CLSID GetClassID() const override { return *m_kind.clsid; }
    using CZorItemImage::GetClassID;
    void DrawSelf(CZorRenderDC& dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                  LONG flags) override;
    const Kind& GetKind() const { return m_kind; }

protected:
    explicit CZorCompositeBlockImage(const Kind& kind) : m_kind(kind) {}
    CZorCompositeBlockImage(const CZorCompositeBlockImage& from) : CZorItemImage(from), m_kind(from.m_kind) {}
    virtual IUnknown* Marker() = 0;
    HRESULT QueryClassInterface(REFIID iid, void** object) override;

private:
    void DrawCaption(HDC dc, const RECT& r);
    const Kind& m_kind;
};

extern const CZorCompositeBlockImage::Kind kMainBlockKind;
extern const CZorCompositeBlockImage::Kind kFeaturedKind;
extern const CZorCompositeBlockImage::Kind kUnfeaturedKind;

// K is a reference template argument, so each Kind needs one address across the program; the
// extern declarations above give the constants that linkage.
template <typename MarkerInterface, const CZorCompositeBlockImage::Kind& K>
class CZorCompositeBlockOf final : public CZorCompositeBlockImage, public MarkerInterface {
public:
    CZorCompositeBlockOf() : CZorCompositeBlockImage(K) {}
    // The image base and the marker interface both declare the IUnknown methods. Overriding them
    // here sends calls through either pointer to one implementation and one reference count.
    HRESULT QueryInterface(REFIID iid, void** object) override { return CZorItemImage::QueryInterface(iid, object); }
    ULONG AddRef() override { return CZorImageBase::AddRef(); }
    ULONG Release() override { return CZorImageBase::Release(); }
    ComPtr<zorImage::IImage> CloneSelf() const override
    {
        auto* copy = new CZorCompositeBlockOf(*this);
        return ComPtr<zorImage::IImage>::Attach(copy->AsImage());
    }

protected:
    IUnknown* Marker() override { return static_cast<MarkerInterface*>(this); }

private:
    CZorCompositeBlockOf(const CZorCompositeBlockOf& from) : CZorCompositeBlockImage(from) {}
};

using CZorCompositeMainBlockImage = CZorCompositeBlockOf<ICompositeMainBlockImage, kMainBlockKind>;
using CZorCompositeFeaturedImage = CZorCompositeBlockOf<ICompositeFeaturedImage, kFeaturedKind>;
using CZorCompositeUnfeaturedImage = CZorCompositeBlockOf<ICompositeUnfeaturedImage, kUnfeaturedKind>;

} // namespace imagelib
