// Helpers of the canvas tests: a design file with items, a blank design open in a canvas window,
// a recording control user, a control shown offscreen at a known size, modal dialogs answered
// while a tool or command runs, and the saved file's streams as an outside reader sees them.
#pragma once

#include "design/designfile.h"
#include "design/designtemplate.h"
#include "design/designengine.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "tests/support/testenv.h"
#include "views/controls/imagecompositectrl.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"

#include <QApplication>
#include <QPointF>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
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

// The composition's child at the index.
inline ComPtr<IImage> ChildAt(IImage* composition, LONG index)
{
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = index;
    ComPtr<IImage> child;
    EXPECT_EQ(ComPtr<IUnknown>(composition).As<ICompositeImage>()->get_Item(at, child.ReleaseAndGetAddressOf()), S_OK);
    return child;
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

// The element's styled text.
inline QString StyledTextOf(IUnknown* element)
{
    ComPtr<IStyledText> styled = ComPtr<IUnknown>(element).As<IStyledText>();
    LONG n = 0;
    EXPECT_EQ(styled->get_Length(&n), S_OK);
    BSTR b = nullptr;
    EXPECT_EQ(styled->GetText(0, n - 1, &b), S_OK);
    const QString s = BstrToQString(b);
    SysFreeString(b);
    return s;
}

// A blank 8 by 10 inch pack layout saved at the path, open in a canvas window shown at the canvas
// size, the designer's settings as they are at start.
struct BlankCanvas {
    explicit BlankCanvas(const QString& path)
        : design((GetDesignerSettings() = DesignerSettings(), SavedDesign(path, 8, 10, {}))), window(design, 0, 0)
    {
        ShowAtCanvasSize(window);
        view = window.View();
        composition = design->GetDefaultImage(true);
    }
    std::shared_ptr<CDesignTemplate> design;
    CDesignCanvasWindow window;
    CDesignImageView* view = nullptr;
    ComPtr<IImage> composition;
};

// Runs the action while a timer hands the first modal dialog of the kind that shows to the reply,
// which closes it; says whether one showed.
template <class Dialog>
bool ReplyToModal(const std::function<void(Dialog*)>& reply, const std::function<void()>& action)
{
    bool shown = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer.stop();
            shown = true;
            reply(dialog);
        }
    });
    timer.start();
    action();
    return shown;
}

// Presses at a quarter of the page's width and height and drags to the point at the fractions
// of its width and height, as a tool draws its frame; gives that point.
inline QPoint PressAndDragOnPage(CImageCompositeCtrl& ctrl, const QPointF& to = QPointF(0.75, 0.5))
{
    const QRect page = ctrl.GetLayout().composition;
    const QPoint from(page.left() + page.width() / 4, page.top() + page.height() / 4);
    const QPoint end(page.left() + int(page.width() * to.x()), page.top() + int(page.height() * to.y()));
    ctrl.OnLButtonDown(Qt::NoModifier, from);
    ctrl.OnMouseMove(Qt::NoModifier, end);
    return end;
}

// A tool's whole frame: pressed, dragged and released.
inline void DragFrameOnPage(CImageCompositeCtrl& ctrl, const QPointF& to = QPointF(0.75, 0.5))
{
    ctrl.OnLButtonUp(Qt::NoModifier, PressAndDragOnPage(ctrl, to));
}

// The streams of the saved design file that hold the words (UTF-16), as python3-olefile reads them.
inline QStringList StreamsHoldingWords(const QString& path, const QString& words)
{
    QProcess python;
    python.start(testenv::Python(), {QStringLiteral("-c"),
                                     QStringLiteral("import olefile,sys\n"
                                                    "o=olefile.OleFileIO(sys.argv[1])\n"
                                                    "w=sys.argv[2].encode('utf-16-le')\n"
                                                    "print('\\n'.join('/'.join(e) for e in o.listdir() if w in o.openstream(e).read()))"),
                                     path, words});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace canvastest
