// Holes that name what fills them: the labeled image (a field label the page fills it from) and
// the page area (a page of the job, by its kind and subtype). Both are holders.
#pragma once

#include "zorimage/holderimage.h"

namespace zorImage {

extern const CLSID CLSID_LabeledImage;
extern const CLSID CLSID_PageImage;

class LabeledImage final : public HolderImage, public ILabeledImage {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override { return ImageItem::QueryInterface(iid, object); }
    ULONG AddRef() override { return ImageItem::AddRef(); }
    ULONG Release() override { return ImageItem::Release(); }

    // ILabeledImage
    HRESULT get_Label(VARIANT* label) override;
    HRESULT put_Label(VARIANT label) override;
    HRESULT put_LabelString(BSTR text) override;

    // The text shown for the label in the designer.
    QString LabelString() const { return m_labelString; }

protected:
    HRESULT QueryMoreInterface(REFIID iid, void** object) override;
    ZORIMAGE_ITEM_HOOKS;

private:
    QString m_label;
    QString m_labelString;
};

// Page kinds: 0 none, 1 composite page, 2 group page, 3 product page. The area's number is its
// kind and its name its subtype: what the page lookup is asked for.
class PageImage final : public HolderImage, public IPageImage {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override { return ImageItem::QueryInterface(iid, object); }
    ULONG AddRef() override { return ImageItem::AddRef(); }
    ULONG Release() override { return ImageItem::Release(); }

    // IPageImage
    HRESULT get_Number(LONG* number) override;
    HRESULT get_Name(BSTR* name) override;
    HRESULT get_Type(VARIANT* type) override;
    HRESULT put_Type(VARIANT type) override;
    HRESULT get_Subtype(VARIANT* subtype) override;
    HRESULT put_Subtype(VARIANT subtype) override;
    HRESULT put_Label(BSTR label) override;

    QString Label() const { return m_label; }

protected:
    HRESULT QueryMoreInterface(REFIID iid, void** object) override;
    ZORIMAGE_ITEM_HOOKS;

private:
    LONG m_type = 0;
    QString m_subtype;
    QString m_label;
};

} // namespace zorImage
