// The canvas's Object effects commands: Set effects with its preview, Copy and Paste effects.
#include "views/design/designimageview.h"

#include "views/design/designcanvaselement.h"

#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "zorimage/enginecalls.h"

using namespace zorImage;

namespace {

// An element's live image, its frame and its effect list, as each effects command begins.
struct ItemEffects {
    ComPtr<IImage> live;
    CDesignEffects::Frame frame;
    ComPtr<IImageEffectible> effectible;
};

ItemEffects EffectsOfItem(IImageParseItem* item)
{
    ItemEffects out;
    engine::Check<IImageParseItem>(item->get_Image(out.live.ReleaseAndGetAddressOf()));
    if (!out.live)
        throw ComError(E_POINTER);
    TZorFrame frame;
    engine::Check<IImageParseItem>(item->get_Frame(&frame));
    out.frame = CDesignEffects::Frame{frame.units, frame.width, frame.height};
    out.effectible = engine::Query<IImageEffectible>(out.live);
    return out;
}

} // namespace

void CDesignImageView::InvalidateCanvas()
{
    m_control.InvalidateWhole();
}

void CDesignImageView::OnSetEffects()
{
    if (m_selectionCount != 1)
        return;
    const ItemEffects element = EffectsOfItem(SelectedItem(0).Get());
    const ComPtr<IImage>& live = element.live;
    const CDesignEffects::Frame& frame = element.frame;
    const ComPtr<IImageEffectible>& effectible = element.effectible;
    CDesignEffects edited(frame);
    CDesignEffects saved(frame);
    edited.LoadFrom(effectible.Get());
    saved.LoadFrom(effectible.Get());
    DesignEffectsPreview preview{this, &edited};
    if (!RunDesignEffectsDialog(edited, this, PreviewDesignEffects, &preview)) {
        saved.ApplyTo(effectible.Get());
        InvalidateCanvas();
    }
    // The copy takes the effects now shown; the live image gets its old ones back, so that the
    // undo state before the replacement holds them.
    ComPtr<IImage> copy = CopyOfElement(live.Get());
    saved.ApplyTo(effectible.Get());
    Variant key;
    key.vt = VT_UNKNOWN;
    key.punkVal = live.Get();
    live->AddRef();
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(GetEditedComposition());
    if (!composite)
        throw ComError(E_POINTER);
    engine::Check<ICompositeImage>(composite->put_Item(key, copy.Get()));
    m_control.SelectImage(copy.Get());
    m_control.setFocus();
}

void CDesignImageView::OnCopyEffects()
{
    if (m_selectionCount != 1)
        return;
    const ItemEffects element = EffectsOfItem(SelectedItem(0).Get());
    (element.frame.units == 1 ? m_copiedEffects1 : m_copiedEffects2).LoadFrom(element.effectible.Get());
}

void CDesignImageView::OnPasteEffects()
{
    for (int i = 0; i < m_selectionCount; ++i) {
        const ItemEffects element = EffectsOfItem(SelectedItem(i).Get());
        (element.frame.units == 1 ? m_copiedEffects1 : m_copiedEffects2).ApplyTo(element.effectible.Get());
        // An element's effect list changes without an event of the composition: the change is
        // reported here, so that the design is to be saved and the element is one undo state.
        if (element.effectible)
            OnItemsChanged();
    }
    InvalidateCanvas();
}

int PreviewDesignEffects(void* context)
{
    auto* preview = static_cast<DesignEffectsPreview*>(context);
    ComPtr<IImage> image = preview->view->SelectedImage(0);
    ComPtr<IImageEffectible> effectible = engine::Query<IImageEffectible>(image);
    preview->effects->ApplyTo(effectible.Get());
    preview->view->InvalidateCanvas();
    return 1;
}
