// A bitmap element for tests of what the program does around the engine's items: it keeps tags,
// hands out its bitmap and, drawn colour-managed, asks the callback for itself before drawing.
#pragma once

#include "zorimage/imageinterfaces.h"

#include <QString>
#include <map>

namespace zitest {

// Stands in for an image element by implementing just what such tests touch: tags, the bitmap and
// the two drawing calls; the other image methods answer E_FAIL. Tags live in a map from name to
// VARIANT, where put_Tag stores copies and get_Tag hands copies out. DrawIcm first lets the
// callback see the element and then goes on to Draw, which passes the work to the bitmap.
class TaggedElement final : public ComObject<zorImage::IImage2, zorImage::IBitmapImage> {
public:
    explicit TaggedElement(zorImage::IBitmap* bitmap = nullptr) : m_bitmap(bitmap) {}
    ~TaggedElement() override
    {
        // A VARIANT has no destructor, so the map alone would not free the strings or release the
        // interfaces that the tags hold.
        for (auto& tag : m_tags)
            VariantClear(&tag.second);
    }

    HRESULT get_Id(GUID*) override { return E_FAIL; }
    HRESULT get_Frame(zorImage::TZorFrameSize*) override { return E_FAIL; }
    HRESULT put_Frame(const zorImage::TZorFrameSize*) override { return E_FAIL; }
    HRESULT get_Position(zorImage::TZorPosition*) override { return E_FAIL; }
    HRESULT put_Position(const zorImage::TZorPosition*) override { return E_FAIL; }
    HRESULT get_Mode(LONG*) override { return E_FAIL; }
    HRESULT put_Mode(LONG) override { return E_FAIL; }
    HRESULT Parse(IUnknown*, IUnknown*, const zorImage::TZorRenderContext*, const zorImage::TZorFrame*, const zorImage::TZorClip*,
                  LONG) override
    {
        return E_FAIL;
    }
    HRESULT Draw(HDC dc, const zorImage::TZorRenderContext*, const zorImage::TZorFrame*, const zorImage::TZorClip*, LONG) override
    {
        // An element without a bitmap draws nothing and still succeeds.
        if (!m_bitmap)
            return S_OK;
        LONG w = 0, h = 0;
        m_bitmap->get_Width(&w);
        m_bitmap->get_Height(&h);
        const RECT r{0, 0, w, h};
        // The same rectangle serves as source and target, so the bitmap is drawn unscaled at the
        // origin, whatever frame or clip the caller passes.
        return m_bitmap->Draw(dc, &r, &r, SRCCOPY);
    }
    HRESULT Clone(zorImage::IImage**) override { return E_FAIL; }
    HRESULT put_Tag(BSTR name, VARIANT value) override
    {
        // For a new name the map creates a zeroed VARIANT, which is VT_EMPTY, so clearing it is
        // valid; for a known name the clear frees the old value.
        VARIANT& slot = m_tags[QString::fromUtf16(name, int(SysStringLen(name)))];
        VariantClear(&slot);
        return VariantCopy(&slot, &value);
    }
    HRESULT get_Tag(BSTR name, VARIANT* value) override
    {
        VariantInit(value);
        auto found = m_tags.find(QString::fromUtf16(name, int(SysStringLen(name))));
        // A missing tag is not an error: the caller gets S_OK and an empty VARIANT.
        return found == m_tags.end() ? S_OK : VariantCopy(value, &found->second);
    }
    HRESULT RemoveTag(BSTR name) override
    {
        m_tags.erase(QString::fromUtf16(name, int(SysStringLen(name))));
        return S_OK;
    }
    HRESULT RemoveAllTags() override
    {
        m_tags.clear();
        return S_OK;
    }
    HRESULT EnumTags(IEnumString**) override { return E_FAIL; }
    HRESULT DrawIcm(HDC dc, const zorImage::TZorRenderContext* context, const zorImage::TZorFrame* frame,
                    const zorImage::TZorClip* clip, LONG flags, zorImage::IRenderIcmCallback* callback) override
    {
        // The callback must not be null. If it answers a failure, that code is returned and
        // nothing is drawn.
        const HRESULT hr = callback->RenderIcm(dc, static_cast<zorImage::IImage2*>(this));
        if (FAILED(hr))
            return hr;
        return Draw(dc, context, frame, clip, flags);
    }

    HRESULT get_Bitmap(zorImage::IBitmap** bitmap) override
    {
        *bitmap = m_bitmap.Get();
        // The caller receives its own reference and must release it; with no bitmap it gets null
        // and S_OK.
        if (*bitmap)
            (*bitmap)->AddRef();
        return S_OK;
    }
    HRESULT put_Bitmap(zorImage::IBitmap* bitmap) override
    {
        m_bitmap = bitmap;
        return S_OK;
    }

    // Sets a tag from a value the test chooses.
    void Tag(const char16_t* name, const VARIANT& value)
    {
        BSTR n = SysAllocString(name);
        // put_Tag copies the value, so the caller still owns the one it passed, and the temporary
        // name can be freed right away.
        put_Tag(n, value);
        SysFreeString(n);
    }

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override
    {
        // IImage is the base of IImage2 and is answered here by its own identifier, with a
        // reference added for the caller.
        if (iid == zorImage::IID_IImage) {
            *object = static_cast<zorImage::IImage*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }

private:
    ComPtr<zorImage::IBitmap> m_bitmap;
    std::map<QString, VARIANT> m_tags;
};

} // namespace zitest
