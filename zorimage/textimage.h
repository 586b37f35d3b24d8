// The engine's text items: TextImage (styled text laid out in its frame, edited in place by the
// text control) and CurvedTextImage (styled text along an arc), both styled texts for the fill.
#pragma once

#include "zorimage/imageitem.h"
#include "zorimage/styledtext.h"
#include "zorimage/textlayout.h"

namespace zorImage {

// Two COM text items rest on one template base. The base keeps the styled text and an insertion
// point and declares the shared editing interfaces; the derived items add their own settings,
// measuring and drawing. Caret and SetCaretAfterEdit are virtual, so the same editing code can
// serve an item that uses the base's insertion point and one that keeps a caret of its own. Device
// context, render context and frame arrive as arguments of the measuring and drawing calls, and
// neither item declares a member for a finished layout, so a result holds for the frame it was
// asked with.
extern const CLSID CLSID_CurvedTextImage;

// The frame of a draw or measure call in the device context's logical units.
TextPlacement PlacementOf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame);

// What both text items share: the styled text, its insertion point and the styled-text interfaces.
template <typename... Extra>
class StyledTextItem : public ImageItemOf<IStyledText3, IStyledTextFormat, Extra...> {
public:
    // The reference points into the item: it ends with the item, and later edits show through it.
    const StyledText& Content() const { return m_text; }

    // IStyledText
    HRESULT get_Length(LONG* length) override;
    HRESULT GetText(LONG position, LONG count, BSTR* text) override;
    HRESULT InsertText(const OLECHAR* text, LONG count) override;
    HRESULT DeleteRange(LONG position, LONG count) override;
    HRESULT SetInsertPoint(LONG position) override;
    HRESULT SetInsertAttributes(const TZorCharFormat* format) override;
    HRESULT GetInsertionFormat(TZorCharFormat* format) override;
    HRESULT GetRunAttributes(LONG position, LONG count, TZorCharFormat* format) override;
    HRESULT SetRunAttributes(LONG position, LONG count, const TZorCharFormat* format) override;
    HRESULT EnumRuns(LONG position, LONG count, LONG reserved, IEnumStyledTextRuns** runs) override;
    // IStyledText2
    HRESULT EnumLabels(LONG position, LONG count, IEnumString** labels) override;
    HRESULT EnumLabelRanges(LONG position, LONG count, BSTR label, IEnumStyledTextRuns** ranges) override;
    // IStyledTextFormat
    HRESULT GetParagraphFormat(LONG position, LONG count, TZorParaFormat* format) override;
    HRESULT SetParagraphFormat(LONG position, LONG count, const TZorParaFormat* format) override;

protected:
    // Shared by both items, so straight and curved text report the same rotation support.
    int RotationSupport() const override { return 6; }
    HRESULT QueryMoreInterface(REFIID iid, void** object) override;
    virtual HRESULT QueryTextInterface(REFIID, void**) { return E_NOINTERFACE; }
    // The insertion point moved by an edit.
    virtual int Caret() const { return m_insertPoint; }
    // Must stay paired with Caret: an override of one without the other would read the position
    // from one field and write it to another.
    virtual void SetCaretAfterEdit(int position) { m_insertPoint = position; }

    // The character positions in the methods above and in the caret fields index this text, so an
    // edit here can leave a stored position past the end.
    StyledText m_text;
    // Starts before the first character. TextImage overrides both accessors to use m_caret, so
    // this field serves items that leave them alone, such as CurvedTextImage.
    int m_insertPoint = 0;
};

// The frame-bound item. On top of the shared text it holds layout settings, a caret and a
// selection, and many methods exist in two interfaces at once; those forward to the base so that
// both interfaces give one answer.
class TextImage final : public StyledTextItem<ITextImage4> {
public:
    TextImage();

    // ITextImage
    HRESULT get_Length(LONG* length) override { return StyledTextItem::get_Length(length); }
    HRESULT get_Caret(LONG* position) override;
    HRESULT put_Caret(LONG position) override;
    HRESULT get_SelStart(LONG* position) override;
    HRESULT put_SelStart(LONG position) override;
    HRESULT get_SelEnd(LONG* position) override;
    HRESULT put_SelEnd(LONG position) override;
    HRESULT put_Font(const void* fontRecord) override;
    HRESULT put_Text(BSTR text) override;
    // The qualified call is needed: an unqualified one would find this override again and recurse
    // without end.
    HRESULT GetInsertionFormat(TZorCharFormat* format) override { return StyledTextItem::GetInsertionFormat(format); }
    HRESULT SetInsertionFormat(const TZorCharFormat* format) override;
    HRESULT InsertText(const OLECHAR* text, LONG count) override { return StyledTextItem::InsertText(text, count); }
    // Goes through the virtual DeleteRange, so deleting by either interface follows one path.
    HRESULT DeleteText(LONG position, LONG count) override { return DeleteRange(position, count); }
    HRESULT GetText(LONG position, LONG count, BSTR* text) override { return StyledTextItem::GetText(position, count, text); }
    HRESULT GetParaFormat(LONG position, LONG count, TZorParaFormat* format) override;
    HRESULT SetParaFormat(LONG position, LONG count, const TZorParaFormat* format) override;
    HRESULT GetCharFormat(LONG position, LONG count, TZorCharFormat* format) override;
    HRESULT SetCharFormat(LONG position, LONG count, const TZorCharFormat* format) override;
    HRESULT GetLineCount(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags,
                         LONG* lines) override;
    // Keeps its slot in the interface's method table. Removing or moving it would shift the
    // methods after it for callers bound to the binary layout.
    HRESULT Reserved22() override { return E_NOTIMPL; }
    HRESULT GetLineOfPosition(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags,
                              LONG position, LONG* line, LONG* lineHeight) override;
    HRESULT GetCaretRect(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags, LONG position,
                         RECT* caret) override;
    HRESULT HitTest(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags, POINT point,
                    LONG* position, RECT* cell) override;
    // ITextImage2
    HRESULT Reserved26() override { return E_NOTIMPL; }
    HRESULT GetLineRect(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags, LONG position,
                        LONG* line, RECT* lineRect) override;
    // ITextImage3
    HRESULT get_FitToFrame(VARIANT_BOOL* fits) override;
    HRESULT put_FitToFrame(VARIANT_BOOL fits) override;
    HRESULT GetSizeUnits(LONG* mode, double* value) override;
    HRESULT PutSizeUnits(LONG mode, double value) override;
    HRESULT GetScale(double* scale) override;
    HRESULT PutScale(double scale) override;
    HRESULT GetTextBounds(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags,
                          RECT* bounds) override;
    HRESULT EnumRuns(LONG position, LONG count, LONG reserved, IEnumStyledTextRuns** runs) override
    {
        return StyledTextItem::EnumRuns(position, count, reserved, runs);
    }
    HRESULT SetLabel(LONG start, LONG length, BSTR label) override;
    // ITextImage4
    HRESULT GetWrap(LONG* wrap) override;
    HRESULT PutWrap(LONG wrap) override;
    HRESULT GetVerticalAlignment(LONG* alignment) override;
    HRESULT PutVerticalAlignment(LONG alignment) override;
    HRESULT put_FromMultiple(LONG on) override;
    // IStyledText3
    HRESULT put_Size(const TZorSizeUnits* size) override;
    HRESULT put_FitMode(LONG mode) override;
    HRESULT put_FitScale(double scale) override;
    HRESULT MeasureFit(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags, double* size) override;

    // Read access without a copy; the reference follows later changes made through the property
    // setters.
    const TextSettings& Settings() const { return m_settings; }

protected:
    ZORIMAGE_ITEM_HOOKS;
    HRESULT DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip, LONG flags,
                     IRenderIcmCallback* icm) override;
    // Replaces the base hook, which refuses with E_NOINTERFACE. CurvedTextImage leaves that
    // refusal in place.
    HRESULT QueryTextInterface(REFIID iid, void** object) override;
    int Caret() const override { return m_caret; }
    // Separate from put_Caret, so the move after an edit can differ from a caret set by the
    // client.
    void SetCaretAfterEdit(int position) override;

private:
    // Runs a measuring call on the layout of the frame; failures become error information.
    template <typename F> HRESULT Measure(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, REFIID iid,
                                          F&& with);
    int ClampPosition(LONG position) const;

    // The settings type that TextLayout takes: units, scale, fitting, wrapping and vertical
    // alignment travel together into a layout.
    TextSettings m_settings;
    int m_caret = 0;
    // Start and end are both 0 at first, which is an empty selection at the start of the text.
    int m_selStart = 0;
    int m_selEnd = 0;
};

// The arc item. It keeps the base's insertion point and has no wrapping or vertical alignment, so
// it stores a few loose values instead of a TextSettings.
class CurvedTextImage final : public StyledTextItem<ICurvedTextImage> {
public:
    CurvedTextImage();

    // ICurvedTextImage
    HRESULT GetAlignment(LONG* alignment) override;
    HRESULT PutAlignment(LONG alignment) override;
    HRESULT GetKerning(double* kerning) override;
    HRESULT PutKerning(double kerning) override;
    HRESULT GetScale(double* scale) override;
    HRESULT PutScale(double scale) override;
    HRESULT GetSizeUnits(LONG* mode, double* value) override;
    HRESULT PutSizeUnits(LONG mode, double value) override;
    // IStyledText3
    HRESULT put_Size(const TZorSizeUnits* size) override;
    HRESULT put_FitMode(LONG mode) override;
    HRESULT put_FitScale(double scale) override;
    HRESULT MeasureFit(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags, double* size) override;

protected:
    ZORIMAGE_ITEM_HOOKS;
    HRESULT DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip, LONG flags,
                     IRenderIcmCallback* icm) override;

private:
    // Takes the placement because size units can depend on the frame's height or resolution; the
    // factor therefore can't be kept from one frame to the next.
    double Factor(const TextPlacement& placement) const;

    TZorSizeUnits m_units;
    // A multiplier on the size; CurvedTextLayout::Factor takes zero or less as 1.
    double m_scale = 1.0;
    // Multiplies the step from one character to the next, not the glyph's own width: at 1.5 a
    // character 10 wide moves the next one 15 along the arc. The layout takes zero or less as 1.
    double m_kerning = 1.0;
    // Centred along the arc unless set otherwise, whereas paragraphs of a TextImage carry their
    // alignment in the text.
    std::int32_t m_alignment = AlignCentre;
    bool m_fit = false;
};

} // namespace zorImage
