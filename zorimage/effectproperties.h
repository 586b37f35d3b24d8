// Each layer effect's properties, one row each, in their interface order (which is also the order
// of the stored settings text): the interfaces, the objects' accessors, members and settings are
// all made from these rows, so a property is added or changed in one place.
#pragma once

#include "platform/gdi/gditypes.h"

namespace zorImage {

// The C type of each kind of property. A length is in the effect's units; a code runs from 0 to
// the row's limit.
using EffectFloat = float;
using EffectLength = float;
using EffectColour = COLORREF;
using EffectUnits = LONG;
using EffectCode = SHORT;

} // namespace zorImage

// P(kind, name, member, limit, initial): the limit is a length's share of the element (see
// layereffect.h) or a code's highest value, 0 where the kind has none.
#define ORVANTA_DROP_SHADOW_PROPERTIES(P)                                                              \
    P(Float, Opacity, m_opacity, 0, 0.5f)                                                              \
    P(Float, Angle, m_angle, 0, -0.125f)                                                               \
    P(Colour, Color, m_colour, 0, 0x00000000)                                                          \
    P(Units, Units, m_units, 0, Inches)                                                                \
    P(Length, Distance, m_distance, kEffectDistanceShare, 0.16f)                                       \
    P(Length, Size, m_size, kEffectSizeShare, 0.16f)                                                   \
    P(Length, Spread, m_spread, kEffectSizeShare, 0)

#define ORVANTA_OUTER_GLOW_PROPERTIES(P)                                                               \
    P(Float, Opacity, m_opacity, 0, 0.8f)                                                              \
    P(Colour, Color, m_colour, 0, 0x00E0FFFF)                                                          \
    P(Units, Units, m_units, 0, Inches)                                                                \
    P(Length, Size, m_size, kEffectSizeShare, 0.16f)                                                   \
    P(Length, Spread, m_spread, kEffectSizeShare, 0.16f)

#define ORVANTA_INNER_GLOW_PROPERTIES(P)                                                               \
    P(Float, Opacity, m_opacity, 0, 0.8f)                                                              \
    P(Colour, Color, m_colour, 0, 0x00E0FFFF)                                                          \
    P(Code, Source, m_source, 1, 0)                                                                    \
    P(Units, Units, m_units, 0, Inches)                                                                \
    P(Length, Size, m_size, kEffectSizeShare, 0.16f)                                                   \
    P(Length, Choke, m_choke, kEffectChokeShare, 0.16f)

#define ORVANTA_OUTLINE_PROPERTIES(P)                                                                  \
    P(Float, Opacity, m_opacity, 0, 1.0f)                                                              \
    P(Colour, Color, m_colour, 0, 0x00E0FFFF)                                                          \
    P(Units, Units, m_units, 0, Inches)                                                                \
    P(Length, Size, m_size, kEffectSizeShare, 0.16f)

// The bevel's depth is a plain number: it is not bounded by a share of the element.
#define ORVANTA_BEVEL_EMBOSS_PROPERTIES(P)                                                             \
    P(Code, Style, m_style, kEmboss, kInnerBevel)                                                      \
    P(Float, Opacity, m_opacity, 0, 0.8f)                                                              \
    P(Colour, HighlightColor, m_highlight, 0, 0x00FFFFFF)                                              \
    P(Colour, ShadowColor, m_shadow, 0, 0x00000000)                                                    \
    P(Code, Technique, m_technique, kChisel, kSmooth)                                                  \
    P(Units, Units, m_units, 0, Inches)                                                                \
    P(Float, Depth, m_depth, 0, 0.16f)                                                                 \
    P(Length, Size, m_size, kEffectSizeShare, 0.16f)                                                   \
    P(Length, Soften, m_soften, kEffectSizeShare, 0)
