// The making of the designer's canvas elements: an element created and started by class id, a
// copy of one to edit, and an element added to the edited composition at a frame.
#pragma once

#include "zorimage/enginecalls.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/records.h"

class CDesignImageView;

// Created and started; null when the class is missing (E_NOINTERFACE); another failure is raised.
ComPtr<IUnknown> NewCanvasObject(const CLSID& clsid);

// The new element's interface; null when it is missing or lacks the interface.
template <typename Interface>
ComPtr<Interface> NewCanvasElement(const CLSID& clsid)
{
    return engine::Query<Interface>(NewCanvasObject(clsid));
}

// A copy of an element to edit and put in its place; E_POINTER is raised when the engine gives none.
ComPtr<zorImage::IImage> CopyOfElement(zorImage::IImage* element);

// A placement of kind 1 at the frame.
zorImage::TZorPlacement CanvasPlacement(const zorImage::TZorFrame& frame);

// Appends the image to the view's edited composition at the frame; the image.
ComPtr<zorImage::IImage> AddCanvasElement(CDesignImageView& view, zorImage::IImage* image, const zorImage::TZorFrame& frame);
