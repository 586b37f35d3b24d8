// The composite image: children in z-order (index 0 lowest), each with its key, flags, frame,
// placement (also read and written as its descriptor) and name, and images attached under names.
#pragma once

#include "zorimage/imageitem.h"

#include <vector>

namespace zorImage {

// Child flag: the child is kept, parsed and stored but not drawn.
constexpr LONG kChildHidden = 0x1;

class CompositeImage final : public ImageItemOf<ICompositeImage2> {
public:
    CompositeImage();

    // ICompositeImage
    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(VARIANT key, IImage** child) override;
    HRESULT put_Item(VARIANT key, IImage* child) override;
    HRESULT Add(VARIANT key, LONG flags, const TZorFrame* frame, const TZorPlacement* placement, IImage* child) override;
    HRESULT Remove(VARIANT key) override;
    HRESULT RemoveAll() override;
    HRESULT get_ItemFrame(VARIANT key, TZorFrame* frame) override;
    HRESULT put_ItemFrame(VARIANT key, const TZorFrame* frame) override;
    HRESULT get_ItemPlacement(VARIANT key, TZorPlacement* placement) override;
    HRESULT put_ItemPlacement(VARIANT key, const TZorPlacement* placement) override;
    HRESULT MoveUp(VARIANT key) override;
    HRESULT MoveDown(VARIANT key) override;
    HRESULT MoveToTop(VARIANT key) override;
    HRESULT MoveToBottom(VARIANT key) override;
    HRESULT get_ItemDescriptor(VARIANT key, TZorPlacement* descriptor) override;
    HRESULT put_ItemDescriptor(VARIANT key, const TZorPlacement* descriptor) override;
    HRESULT AddNamedHolder(VARIANT name, BSTR reserved, IUnknown* holder) override;
    HRESULT InsertNamed(BSTR name, LONG index, const TZorFrame* frame, IImage* child) override;
    HRESULT PutNamedImage(BSTR name, IImage* child) override;
    HRESULT GetItemData(VARIANT key, LONG* data) override;
    // ICompositeImage2
    HRESULT get_Value(VARIANT index, VARIANT* name) override;
    HRESULT GetItemKey(VARIANT index, VARIANT* key) override;
    HRESULT put_Value(VARIANT index, VARIANT name) override;

    // The image attached under a name (null when none).
    ComPtr<IImage> NamedImage(const QString& name) const;

protected:
    ~CompositeImage() override;
    HRESULT QueryMoreInterface(REFIID iid, void** object) override;
    ZORIMAGE_ITEM_HOOKS;
    int RotationSupport() const override { return 6; }
    bool DrawsChildren() const override { return true; }
    HRESULT DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip, LONG flags,
                     IRenderIcmCallback* icm) override;
    HRESULT ParseSelf(IImageParseItems* items, IImageParseItem* parent, const TZorRenderContext& context,
                      const TZorFrame& frame, const TZorClip& clip, LONG flags) override;

public:
    struct Child;

private:
    HRESULT Find(const VARIANT& key, size_t* at, REFIID iid, bool quiet = false) const;
    HRESULT Insert(size_t at, const VARIANT& key, LONG flags, const TZorFrame& frame, const TZorPlacement& placement,
                   IImage* child, const QString& name);
    void Detach(Child& child);
    HRESULT Move(const VARIANT& key, int how);
    std::vector<Child> m_children;
    std::vector<std::pair<QString, ComPtr<IImage>>> m_named;
};

// Stores an item (any object answering IImagePersistStream) as its class and record; reads one
// back, creating only classes on the stream allow-list (S_FALSE and null for any other).
HRESULT SaveNestedItem(ItemWriter& out, IUnknown* item);
HRESULT LoadNestedItem(ItemReader& in, ComPtr<IImage>& item);

} // namespace zorImage
