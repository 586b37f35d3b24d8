// The events the images view and its filter bar raise, and those it receives from the program.
#pragma once

#include "core/barcodeevents.h"
#include "core/events.h"
#include "model/objectid.h"
#include "platform/com/types.h"
#include "platform/com/variant.h"

#include <QString>
#include <Qt>

// The selection of the images view changed.
class ImageSelectionChangeEvent : public Event {
};
// The images filter settings changed.
class ImageFilterEvent : public Event {
};
// The images view took the keyboard focus.
class ImagesFocusEvent : public Event {
};
// A cell was pressed or double-clicked.
class ImageClickEvent : public Event {
public:
    explicit ImageClickEvent(const CObjectID& key) : image(key) {}
    CObjectID image;
};
class ImageDblClickEvent : public Event {
public:
    explicit ImageDblClickEvent(const CObjectID& key) : image(key) {}
    CObjectID image;
};
// One step of a colour-correction channel (1 to 6), for the image correction bar.
class ImageDoColorCorrectEvent : public Event {
public:
    ImageDoColorCorrectEvent(int c, int s) : channel(c), step(s) {}
    int channel;
    int step;
};
// Another image view (crop set) is shown; empty for the images' own crops.
class ImageViewSelectEvent : public Event {
public:
    explicit ImageViewSelectEvent(const QString& name) : viewName(name) {}
    QString viewName;
};
// The shared chroma-key operation or view mode changed (program-wide).
class PrimatteOpChange : public Event {
};
class PrimatteViewChange : public Event {
};
// What the keyer panel sends: the two auto-compute values, the solid spill colour
// (0x00BBGGRR) and a trial profile, each to try out (apply false) or to store.
class PrimatteAutoComputeValues : public Event {
public:
    PrimatteAutoComputeValues(float a, float b, bool store) : first(a), second(b), apply(store) {}
    float first;
    float second;
    bool apply;
};
class PrimatteSpillSuppressColorValues : public Event {
public:
    PrimatteSpillSuppressColorValues(LONG c, bool store) : color(c), apply(store) {}
    LONG color;
    bool apply;
};
// The colour or pixels the images view picked on an image, raised on the document's source.
class PrimatteSendSample : public Event {
public:
    explicit PrimatteSendSample(const VARIANT& picked) : sample(picked) {}
    Variant sample;
};
class TmpPrimatte : public Event {
public:
    TmpPrimatte(const QString& text, bool store) : profile(text), apply(store) {}
    QString profile;
    bool apply;
};
// A key pressed in a bar, offered to the program before the bar handles it; a sink that takes it
// sets handled.
class MessageEvent : public Event {
public:
    MessageEvent(int k, Qt::KeyboardModifiers m) : key(k), modifiers(m) {}
    int key;
    Qt::KeyboardModifiers modifiers;
    bool handled = false;
};
