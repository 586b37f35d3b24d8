// CDesignEffects: the five layer effects of one design element as switchable records, read from
// the element's list of effect objects and written back to it in one fixed order.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdi/gditypes.h"
#include "zorimage/imageinterfaces.h"

#include <array>

class QWidget;

class CDesignEffects {
public:
    // The element's frame: its unit code and size.
    struct Frame {
        int units = 2;
        double width = 1.0;
        double height = 1.0;
    };

    class Effect {
    public:
        virtual ~Effect() = default;
        // The kind's defaults for lengths in that unit code; on is kept.
        virtual void SetDefaults(int units) = 0;
        // A new engine object with the record's values; empty when it has no IImageEffect.
        virtual ComPtr<zorImage::IImageEffect> CreateEffect() const = 0;
        // False unless the effect is of this kind; else its values come into the record.
        virtual bool ReadEffect(IUnknown* effect) = 0;

        bool on = false;
    };

    class DropShadow : public Effect {
    public:
        void SetDefaults(int units) override;
        ComPtr<zorImage::IImageEffect> CreateEffect() const override;
        bool ReadEffect(IUnknown* effect) override;

        float opacity = 0.5f;
        float angle = -0.125f; // a fraction of a full turn
        COLORREF color = 0;
        int units = 2;
        float distance = 0.16f;
        float size = 0.16f;
        float spread = 0;
    };

    class OuterGlow : public Effect {
    public:
        void SetDefaults(int units) override;
        ComPtr<zorImage::IImageEffect> CreateEffect() const override;
        bool ReadEffect(IUnknown* effect) override;

        float opacity = 0.8f;
        COLORREF color = 0x00E0FFFF;
        int units = 2;
        float size = 0.16f;
        float spread = 0.16f;
    };

    class InnerGlow : public Effect {
    public:
        void SetDefaults(int units) override;
        ComPtr<zorImage::IImageEffect> CreateEffect() const override;
        bool ReadEffect(IUnknown* effect) override;

        short setting = 0; // the engine's source; no page shows it
        float opacity = 0.8f;
        COLORREF color = 0x00E0FFFF;
        int units = 2;
        float size = 0.16f;
        float choke = 0.16f;
    };

    class Outline : public Effect {
    public:
        void SetDefaults(int units) override;
        ComPtr<zorImage::IImageEffect> CreateEffect() const override;
        bool ReadEffect(IUnknown* effect) override;

        float opacity = 1.0f;
        COLORREF color = 0x00E0FFFF;
        int units = 2;
        float size = 0.16f;
    };

    // Not edited on any page: it passes through as read from the element.
    class BevelEmboss : public Effect {
    public:
        void SetDefaults(int units) override;
        ComPtr<zorImage::IImageEffect> CreateEffect() const override;
        bool ReadEffect(IUnknown* effect) override;

        short style = 0;
        float opacity = 0.8f;
        COLORREF highlightColor = 0x00FFFFFF;
        COLORREF shadowColor = 0;
        short technique = 0;
        int units = 2;
        float depth = 0.16f;
        float size = 0.16f;
        float soften = 0;
    };

    explicit CDesignEffects(const Frame& frame);
    CDesignEffects(const CDesignEffects& other) = default;
    CDesignEffects& operator=(const CDesignEffects& other) = default;

    // Every record off, then each of the element's effects to the first record that takes it;
    // nothing for no element.
    void LoadFrom(zorImage::IImageEffectible* element);
    // The element's effects replaced by those of the records that are on, in list order.
    void ApplyTo(zorImage::IImageEffectible* element) const;

    // The records in their fixed order: drop shadow, outer glow, inner glow, outline, bevel.
    std::array<Effect*, 5> Effects();
    std::array<const Effect*, 5> Effects() const;

    Frame frame;
    DropShadow dropShadow;
    OuterGlow outerGlow;
    InnerGlow innerGlow;
    Outline outline;
    BevelEmboss bevelEmboss;
};

// The effects dialog on the set; callback(context) follows every change on a page. True on OK.
using DesignEffectsChange = int (*)(void* context);
bool RunDesignEffectsDialog(CDesignEffects& effects, QWidget* parent, DesignEffectsChange callback, void* context);
