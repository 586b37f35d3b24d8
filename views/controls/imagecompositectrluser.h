// The callbacks through which the image composition control tells its owner what happens.
#pragma once

#include "platform/com/variant.h"

#include <cstdint>

class CImageCompositeCtrlUser {
public:
    virtual ~CImageCompositeCtrlUser() = default;
    // First thing on every left-button press.
    virtual void OnMouseDown() = 0;
    virtual void OnDoubleClick() = 0;
    // The frame band (tool mode 1) starts, moves, and was released.
    virtual void OnBeginMarquee() = 0;
    virtual void OnMarqueeMove() = 0;
    virtual void OnFrameDrawn() = 0;
    // The selection was (re)built.
    virtual void OnSelectionChanged() = 0;
    // Before an item gets a new frame: the frame in the exchange form, which the owner may
    // replace; code 1 to 8 for a resize handle, 9 for a move and every nudge.
    virtual void OnTrackFrame(VARIANT* frame, std::int16_t code) = 0;
    // The control changed items, or the composition reported a change.
    virtual void OnItemsChanged() = 0;
    // A mouse move or resize of the selection begins and ends.
    virtual void OnBeginTrack() = 0;
    virtual void OnEndTrack() = 0;
};
