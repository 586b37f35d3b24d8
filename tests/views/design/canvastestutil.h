// Helpers of the canvas tests: a design file with items, a recording control user, a control
// shown offscreen at a known size.
#pragma once

#include "design/designfile.h"
#include "design/designtemplate.h"
#include "design/designengine.h"
#include "platform/com/activation.h"
#include "tests/support/testenv.h"
#include "views/controls/imagecompositectrl.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace canvastest {

using namespace zorImage;

// A canvas window shown offscreen at the size the canvas tests measure against.
inline void ShowAtCanvasSize(QWidget& window)
{
    window.resize(600, 700);
    window.show();
    QApplication::processEvents();
}

inline ComPtr<IImage> NewHole()
{
    return designengine::Create<IImage>(CLSID_HolderImage, "canvastest", __LINE__);
}

inline void AddItem(IImage* composition, IImage* item, const TZorFrame& frame)
{
    VARIANT key;
    VariantInit(&key);
    TZorPlacement placement;
    ComPtr<ICompositeImage> composite;
    ASSERT_EQ(composition->QueryInterface(IID_ICompositeImage, reinterpret_cast<void**>(composite.ReleaseAndGetAddressOf())), S_OK);
    ASSERT_EQ(composite->Add(key, 0, &frame, &placement, item), S_OK);
}

inline LONG ChildCount(IImage* composition)
{
    ComPtr<ICompositeImage> composite = composition ? ComPtr<IUnknown>(composition).As<ICompositeImage>() : ComPtr<ICompositeImage>();
    LONG count = -1;
    if (composite)
        composite->get_Count(&count);
    return count;
}

inline TZorFrame ChildFrame(IImage* composition, int index)
{
    ComPtr<ICompositeImage> composite = ComPtr<IUnknown>(composition).As<ICompositeImage>();
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = index;
    TZorFrame frame;
    EXPECT_EQ(composite->get_ItemFrame(at, &frame), S_OK);
    return frame;
}

// A pack layout of the size (inches) with the frames as holes, saved to the path and opened
// again from it.
inline std::shared_ptr<CDesignTemplate> SavedDesign(const QString& path, double width, double height,
                                                    const std::vector<TZorFrame>& frames)
{
    EXPECT_EQ(RegisterEngineClasses(), S_OK);
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    t->SetSize(DesignSize{Inches, width, height, 0});
    ComPtr<IImage> composition = t->GetDefaultImage(true);
    const TZorFrameSize size{Inches, width, height, 0};
    EXPECT_EQ(composition->put_Frame(&size), S_OK);
    for (const TZorFrame& f : frames)
        AddItem(composition.Get(), NewHole().Get(), f);
    EXPECT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    return OpenTemplate(DesignSource::File(path), true, true);
}

// Records the callbacks by name.
class RecordingUser : public CImageCompositeCtrlUser {
public:
    QStringList calls;
    void OnMouseDown() override { calls << "MouseDown"; }
    void OnDoubleClick() override { calls << "DoubleClick"; }
    void OnBeginMarquee() override { calls << "BeginMarquee"; }
    void OnMarqueeMove() override { calls << "MarqueeMove"; }
    void OnFrameDrawn() override { calls << "FrameDrawn"; }
    void OnSelectionChanged() override { calls << "SelectionChanged"; }
    void OnTrackFrame(VARIANT*, std::int16_t code) override { calls << QStringLiteral("TrackFrame%1").arg(code); }
    void OnItemsChanged() override { calls << "ItemsChanged"; }
    void OnBeginTrack() override { calls << "BeginTrack"; }
    void OnEndTrack() override { calls << "EndTrack"; }
};

// A control of the size shown offscreen, over the composition.
inline std::unique_ptr<CImageCompositeCtrl> ShownControl(CImageCompositeCtrlUser* user, IImage* composition,
                                                         QSize size = QSize(500, 500), DWORD exStyle = 0)
{
    auto ctrl = std::make_unique<CImageCompositeCtrl>(user);
    ctrl->CreateEx(exStyle, kCtrlChildVisible, QRect(QPoint(0, 0), size), nullptr, 3021);
    ctrl->resize(size);
    ctrl->show();
    QApplication::processEvents();
    ctrl->SetComposition(composition);
    return ctrl;
}

// The item's pixel centre through its parse item.
inline QPoint PixelCentre(CImageCompositeCtrl& ctrl, int index)
{
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = index;
    ComPtr<IUnknown> entry;
    EXPECT_EQ(ctrl.GetItems()->Item(at, entry.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IImageParseItem> item = entry.As<IImageParseItem>();
    TZorFrame pixels;
    item->get_DeviceFrame(&pixels);
    return QPoint(int(pixels.cx + 0.5), int(pixels.cy + 0.5));
}

} // namespace canvastest
