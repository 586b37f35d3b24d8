// The column-names image: the names of a composite in columns under their headings.
#pragma once

#include "imagelib/columnnames.h"
#include "imagelib/imagebase.h"
#include "imagelib/imagelibinterfaces.h"

namespace imagelib {

class CZorColumnNamesImage final : public CZorImageBase, public IColumnNamesImage {
public:
    CZorColumnNamesImage() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CZorImageBase::QueryInterface(iid, object); }
    ULONG AddRef() override { return CZorImageBase::AddRef(); }
    ULONG Release() override { return CZorImageBase::Release(); }

    QString GetProgID() const override { return QStringLiteral("Quorbis.ColumnNamesImage"); }
    CLSID GetClassID() const override { return CLSID_ColumnNamesImage; }
    using CZorImageBase::GetClassID;
    // It turns its text itself, by quarter turns and by any other angle.
    int GetRotationSupport() const override { return 6; }
    void DrawSelf(CZorRenderDC& dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                  LONG flags) override;
    ComPtr<zorImage::IImage> CloneSelf() const override;

    CColumnNames& Names() { return m_names; }

    // A font object made from a description, and a description read from a font object (the
    // name kept in name); the name images share them.
    static HRESULT FontOut(const FONTDESC& description, IFont** font);
    static HRESULT FontIn(IFont* font, FONTDESC* description, QString* name);
    // The description read from font, given to set on names.
    template <class Names>
    static HRESULT FontInto(IFont* font, Names& names, void (Names::*set)(const FONTDESC&))
    {
        FONTDESC d;
        QString name;
        const HRESULT hr = FontIn(font, &d, &name);
        if (FAILED(hr))
            return hr;
        d.lpstrName = reinterpret_cast<LPCOLESTR>(name.utf16());
        (names.*set)(d);
        return S_OK;
    }

    // IColumnNamesImage
    HRESULT get_HeadingFont(IFont** font) override;
    HRESULT put_HeadingFont(IFont* font) override;
    HRESULT get_HeadingColor(LONG* color) override;
    HRESULT put_HeadingColor(LONG color) override;
    HRESULT get_NamesFont(IFont** font) override;
    HRESULT put_NamesFont(IFont* font) override;
    HRESULT get_NamesColor(LONG* color) override;
    HRESULT put_NamesColor(LONG color) override;
    HRESULT get_ScaleHeadings(SHORT* on) override;
    HRESULT put_ScaleHeadings(SHORT on) override;
    HRESULT get_ColumnSpacing(SHORT* percent) override;
    HRESULT put_ColumnSpacing(SHORT percent) override;
    HRESULT get_HeadingSpacing(SHORT* percent) override;
    HRESULT put_HeadingSpacing(SHORT percent) override;
    HRESULT get_PackColumns(SHORT* on) override;
    HRESULT put_PackColumns(SHORT on) override;
    HRESULT get_ColumnAlignment(LONG* alignment) override;
    HRESULT put_ColumnAlignment(LONG alignment) override;
    HRESULT get_VerticalAlignment(LONG* alignment) override;
    HRESULT put_VerticalAlignment(LONG alignment) override;
    HRESULT get_TextAlignment(LONG* alignment) override;
    HRESULT put_TextAlignment(LONG alignment) override;
    HRESULT get_Separator(BSTR* text) override;
    HRESULT put_Separator(BSTR text) override;
    HRESULT get_Terminator(BSTR* text) override;
    HRESULT put_Terminator(BSTR text) override;
    HRESULT get_FlowNames(SHORT* on) override;
    HRESULT put_FlowNames(SHORT on) override;
    HRESULT AddColumn(BSTR heading, SHORT* index) override;
    HRESULT AddName(SHORT column, BSTR name, SHORT* index) override;
    HRESULT ClearColumns() override;

protected:
    bool AnswersEffectible() const override { return true; }
    HRESULT QueryClassInterface(REFIID iid, void** object) override;
    bool AcceptsHeaderVersion1() const override { return true; }
    void WriteClassData(CZorArchive& archive) override;
    std::function<void()> ReadClassData(CZorArchive& archive) override;
    void AfterLoad() override;

private:
    CZorColumnNamesImage(const CZorColumnNamesImage& from) : CZorImageBase(from), m_names(from.m_names) {}

    CColumnNames m_names;
};

} // namespace imagelib
