// The row-names image: the names of each row of a group picture beside the row's label.
#pragma once

#include "imagelib/imagelibinterfaces.h"
#include "imagelib/itemimage.h"
#include "imagelib/rownames.h"

namespace imagelib {

// Joins the shared item frame with the row-names interface and keeps its state in one CRowNames
// member. The image base drives it through the protected overrides for interface lookup, saving
// and loading, and through DrawSelf for drawing. Its rotation support of 6 sets both bits that
// DrawPipeline tests, so the pipeline leaves the turning to DrawSelf. A copy can be made only from
// inside the class, which CloneSelf does.
class CZorRowNamesImage final : public CZorItemImage, public IRowNamesImage {
public:
    CZorRowNamesImage() = default;

    // Both bases bring in the IUnknown methods. These three overrides send the calls from either
    // side to the same lookup and the same reference count.
    HRESULT QueryInterface(REFIID iid, void** object) override { return CZorItemImage::QueryInterface(iid, object); }
    ULONG AddRef() override { return CZorImageBase::AddRef(); }
    ULONG Release() override { return CZorImageBase::Release(); }

    QString GetProgID() const override { return QStringLiteral("Quorbis.RowNamesImage"); }
    // Overriding this form alone would hide the one that takes a CLSID pointer, so the using line
    // brings the base's overloads back.
    CLSID GetClassID() const override { return CLSID_RowNamesImage; }
    using CZorItemImage::GetClassID;
    // It turns its text itself, by quarter turns and by any other angle.
    int GetRotationSupport() const override { return 6; }
    // Receives the frame with its rotation still set and has to apply it to the text.
    void DrawSelf(CZorRenderDC& dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                  LONG flags) override;
    ComPtr<zorImage::IImage> CloneSelf() const override;

    // Gives direct access to the live object, not a copy. Changes made through it bypass this
    // class, the dirty flag included, and the reference is valid only as long as the image.
    CRowNames& Names() { return m_names; }

    // IRowNamesImage. A setter that changes a value marks the item modified (a design edit to
    // save); the rows a page fills in before drawing do not.
    HRESULT get_LabelFont(IFont** font) override;
    HRESULT put_LabelFont(IFont* font) override;
    HRESULT get_LabelColor(COLORREF* color) override;
    HRESULT put_LabelColor(COLORREF color) override;
    HRESULT get_NamesFont(IFont** font) override;
    HRESULT put_NamesFont(IFont* font) override;
    HRESULT get_NamesColor(COLORREF* color) override;
    HRESULT put_NamesColor(COLORREF color) override;
    HRESULT get_ScaleTogether(SHORT* on) override;
    HRESULT put_ScaleTogether(SHORT on) override;
    HRESULT get_LabelGap(SHORT* percent) override;
    HRESULT put_LabelGap(SHORT percent) override;
    HRESULT get_RowSpacing(SHORT* percent) override;
    HRESULT put_RowSpacing(SHORT percent) override;
    HRESULT get_AlignBlock(SHORT* on) override;
    HRESULT put_AlignBlock(SHORT on) override;
    HRESULT get_BlockAlignment(LONG* alignment) override;
    HRESULT put_BlockAlignment(LONG alignment) override;
    HRESULT get_VerticalAlignment(LONG* alignment) override;
    HRESULT put_VerticalAlignment(LONG alignment) override;
    HRESULT get_LabelAlignment(LONG* alignment) override;
    HRESULT put_LabelAlignment(LONG alignment) override;
    HRESULT get_NamesAlignment(LONG* alignment) override;
    HRESULT put_NamesAlignment(LONG alignment) override;
    HRESULT get_Separator(BSTR* text) override;
    HRESULT put_Separator(BSTR text) override;
    HRESULT get_RowEnd(BSTR* text) override;
    HRESULT put_RowEnd(BSTR text) override;
    HRESULT get_Spare(SHORT* value) override;
    HRESULT put_Spare(SHORT value) override;
    HRESULT AddRow(BSTR label, SHORT* index) override;
    HRESULT AddName(SHORT row, BSTR name, SHORT* index) override;
    HRESULT ClearRows() override;

protected:
    bool AnswersEffectible() const override { return true; }
    HRESULT QueryClassInterface(REFIID iid, void** object) override;
    bool AcceptsHeaderVersion1() const override { return true; }
    void WriteClassData(CZorArchive& archive) override;
    // Returns the step that puts the loaded data in place; until that runs, the image keeps its
    // present names.
    std::function<void()> ReadClassData(CZorArchive& archive) override;
    void AfterLoad() override;

private:
    CZorRowNamesImage(const CZorRowNamesImage& from) : CZorItemImage(from), m_names(from.m_names) {}
    // Takes the CRowNames setter to call, so the label and names fonts need no code of their own.
    HRESULT PutFont(IFont* font, void (CRowNames::*set)(const FONTDESC&));

    // Held by value, so a clone gets its own CRowNames object.
    CRowNames m_names;
};

} // namespace imagelib
