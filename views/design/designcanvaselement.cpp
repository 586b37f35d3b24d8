// The designer's canvas elements: made by class id and added to the edited composition.
#include "views/design/designcanvaselement.h"

#include "platform/com/activation.h"
#include "platform/com/errorinfo.h"
#include "views/design/designimageview.h"
#include "zorimage/olerun.h"

using namespace zorImage;

// Makes engine elements and puts them into the composition being edited. An element comes from a
// class id or from a clone, and AddCanvasElement then appends it with a placement built from its
// frame. Failures travel as ComError, apart from E_NOINTERFACE at creation, which callers see as a
// null pointer.
ComPtr<IUnknown> NewCanvasObject(const CLSID& clsid)
{
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr))
        hr = OleRun(unknown.Get());
    // Tested before the general failure, and it covers both steps: creation and OleRun may each
    // answer E_NOINTERFACE.
    if (hr == E_NOINTERFACE)
        return {};
    if (FAILED(hr))
        throw ComError(hr);
    return unknown;
}

ComPtr<IImage> CopyOfElement(IImage* element)
{
    ComPtr<IImage> copy;
    engine::Check<IImage>(element->Clone(copy.ReleaseAndGetAddressOf()));
    // A clone call may succeed and still leave the pointer null; callers can therefore use the
    // result without a test.
    if (!copy)
        throw ComError(E_POINTER);
    return copy;
}

TZorPlacement CanvasPlacement(const TZorFrame& frame)
{
    TZorPlacement placement;
    placement.kind = 1;
    placement.frame = frame;
    return placement;
}

ComPtr<IImage> AddCanvasElement(CDesignImageView& view, IImage* image, const TZorFrame& frame)
{
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(view.GetEditedComposition());
    if (!composite)
        throw ComError(E_POINTER);
    // An empty key appends the child.
    VARIANT key;
    VariantInit(&key);
    // The frame is handed over twice, by itself and inside the placement, and both must describe
    // the same rectangle.
    const TZorPlacement placement = CanvasPlacement(frame);
    engine::Check<ICompositeImage>(composite->Add(key, 0, &frame, &placement, image));
    return ComPtr<IImage>(image);
}
