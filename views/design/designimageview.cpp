// The designer's canvas: binding to the edited design, the control's callbacks, batches, the
// clipboard and the undo ring.
#include "views/design/designimageview.h"

#include "core/errorreport.h"
#include "core/myexception.h"
#include "design/designevents.h"
#include "design/designtemplate.h"
#include "platform/com/errorinfo.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/unknownkey.h"
#include "views/controls/framevariant.h"
#include "views/design/designcanvaselement.h"
#include "views/design/designcutmarksdlg.h"
#include "views/design/designeditpagedlg.h"
#include "views/design/designeditbarcodedlg.h"
#include "views/design/designeditfilldlg.h"
#include "views/design/designedittextdlg.h"
#include "views/design/designeditattributedlg.h"
#include "views/design/designeditholderdlg.h"
#include "design/designkinds.h"
#include "views/design/designersettings.h"
#include "core/zorframe.h"
#include "zorimage/enginecalls.h"
#include "zorimage/holderimage.h"
#include "zorimage/labeledimage.h"
#include "zorimage/barcodeimage.h"
#include "zorimage/textimage.h"
#include "zorimage/olerun.h"

#include <QResizeEvent>
#include <iterator>

using namespace zorImage;

namespace {

// Kinds whose canvas shows the other layers around the edited one.
bool ShowsOtherLayers(const CDesignTemplate& design)
{
    const int kind = design.GetType();
    return kind == DesignKindCompositeBlock || kind == DesignKindCompositeBoard || kind == DesignKindPackPlate
           || kind == DesignKindPackPlateSized || design.IsMultiLayout();
}

QStringList SubLayerNames(const CDesignTemplate& design, const QString& layer)
{
    QStringList names;
    for (const DesignLayerOptionPtr& option : design.GetLayerOptions(layer))
        if (option)
            names << option->name;
    return names;
}

bool HasLayerNamed(const CDesignTemplate& design, const QString& name)
{
    for (const DesignLayerPtr& layer : design.GetLayers()) {
        if (!layer)
            continue;
        if (layer->name == name)
            return true;
        for (const DesignLayerOptionPtr& option : layer->options)
            if (option && option->name == name)
                return true;
    }
    return false;
}

ComPtr<IUnknown> ViewIdentity(IUnknown* object)
{
    return engine::Query<IUnknown>(object);
}

ComPtr<ICompositeImage> CanvasComposite(const ComPtr<IImage>& image)
{
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(image);
    if (!composite)
        throw ComError(E_POINTER);
    return composite;
}

// A frame's corner (-1 top-left, +1 bottom-right) turned about its centre by its rotation.
std::pair<double, double> TurnedCorner(const TZorFrame& f, double side)
{
    return RotatePoint(f.cx + side * f.width / 2, f.cy + side * f.height / 2, f.cx, f.cy, f.rotation);
}

void PutCanvasItemFrame(ICompositeImage* composite, const VARIANT& key, const TZorFrame& frame)
{
    engine::Check<ICompositeImage>(composite->put_ItemFrame(key, &frame));
    const TZorPlacement placement = CanvasPlacement(frame);
    engine::Check<ICompositeImage>(composite->put_ItemPlacement(key, &placement));
}

} // namespace

CDesignImageView::CDesignImageView(QWidget* parent, DWORD style, DWORD exStyle)
    : QWidget(parent), m_clipboard(std::make_unique<CClipboard>()), m_undo(std::make_unique<CUndo>(32)),
      m_controlStyle(style & kCtrlBorderStyleMask), m_controlExStyle(exStyle & kCtrlExBorderMask), m_control(this)
{
    setObjectName(QStringLiteral("CDesignImageView"));
    m_control.CreateEx(m_controlExStyle, m_controlStyle | kCtrlChildVisible, QRect(), this, kControlId);
    setFocusProxy(&m_control);
    m_tools[kHoleTool] = InsertHoleElement;
    m_tools[kPageTool] = InsertPageElement;
    m_tools[kBarcodeTool] = InsertBarcodeElement;
    m_tools[kFillTool] = InsertFillElement;
    m_tools[kGridTool] = InsertGridElement;
    m_tools[kBarcode2DTool] = InsertBarcode2DElement;
    m_tools[kTextTool] = InsertTextElement;
    m_tools[kCurvedTextTool] = InsertCurvedTextElement;
    m_tools[kLabeledImageTool] = InsertLabeledImageElement;
    m_tools[kGraphicTool] = InsertGraphicElement;
}

void CDesignImageView::StateChanged() const
{
    if (m_stateChanged)
        m_stateChanged();
}

CDesignImageView::~CDesignImageView()
{
    // The design's events stop before the control goes.
    SetDesignProxy(nullptr);
}

void CDesignImageView::FitControl()
{
    m_control.setGeometry(0, 0, width(), height());
    m_control.update();
}

void CDesignImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitControl();
}

void CDesignImageView::focusInEvent(QFocusEvent*)
{
    m_control.setFocus();
}

ComPtr<IImage> CDesignImageView::GetEditedComposition() const
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return {};
    if (design->IsLayered()) {
        const QString layer = design->GetEditLayer();
        return layer.isEmpty() ? ComPtr<IImage>() : design->GetImage(layer);
    }
    return GetVersionImage();
}

ComPtr<IImage> CDesignImageView::TryGetEditedComposition() const
{
    try {
        return GetEditedComposition();
    } catch (...) {
        return {};
    }
}

void CDesignImageView::RebuildCanvas()
{
    RunCommand([this] {
        m_control.ClearBackImages();
        m_control.ClearFrontImages();
        CDesignTemplate* design = GetDesign();
        if (!design || !design->IsLayered()) {
            ComPtr<IImage> edited = GetEditedComposition();
            m_control.SetComposition(edited.Get());
            if (design)
                m_control.SetCutMarks(design->GetCutMarks());
        } else if (!ShowsOtherLayers(*design)) {
            if (design->HasEditLayer())
                m_control.SetComposition(design->GetImage(design->GetEditLayer()).Get());
        } else {
            const QString current = design->GetEditLayer();
            bool passed = false;
            for (const DesignLayerPtr& layer : design->GetLayers()) {
                if (!layer)
                    continue;
                QStringList names{layer->name};
                names << SubLayerNames(*design, layer->name);
                for (const QString& name : names) {
                    if (!HasLayerNamed(*design, name))
                        continue;
                    ComPtr<IImage> image = design->GetImage(name);
                    if (name == current) {
                        m_control.SetComposition(image.Get());
                        passed = true;
                    } else if (!passed) {
                        m_control.AddBackImage(image.Get());
                    } else {
                        m_control.AddFrontImage(image.Get());
                    }
                }
                if (!passed)
                    m_control.SetComposition(design->GetBaseImage(true).Get());
            }
        }
        if (design && design->IsLayered() && !design->HasEditLayer())
            m_control.SetComposition(design->GetBaseImage(true).Get());
        FitControl();
        ImageCtlSet set(m_control.GetComposition());
        FireDesignEvent(&set);
        OnSelectionChanged();
        if (design && !design->IsLayered()) {
            m_undo->Reset();
            ComPtr<IImage> edited = GetEditedComposition();
            if (edited) {
                m_undo->Record(edited.Get());
                CImageCollection empty;
                m_undo->StoreSelection(&empty);
            }
        }
    });
    StateChanged();
}

void CDesignImageView::OnAdvise(EventSource*)
{
    RebuildCanvas();
}

void CDesignImageView::OnUnadvise(EventSource*)
{
    m_control.SetComposition(nullptr);
    m_selectionCount = 0;
    StateChanged();
}

void CDesignImageView::OnEvent(EventSource* source, Event* event)
{
    if (dynamic_cast<DesignFileNewEvent*>(event) || dynamic_cast<DesignFileOpenEvent*>(event))
        RebuildCanvas();
    else if (dynamic_cast<DesignFileCloseEvent*>(event))
        OnUnadvise(source);
    else if (dynamic_cast<DesignSizeChanged*>(event) || dynamic_cast<DesignEditVersionChanged*>(event)
             || dynamic_cast<DesignEditLayerChange*>(event) || dynamic_cast<DesignLayerOnChange*>(event)
             || dynamic_cast<DesignLayerMoved*>(event))
        RebuildCanvas();
    else if (dynamic_cast<DesignMultipleBegin*>(event))
        OnBeginTrack();
    else if (dynamic_cast<DesignMultipleEnd*>(event))
        OnEndTrack();
}

void CDesignImageView::OnSelectionChanged()
{
    m_selection = m_control.GetSelection();
    m_rootSelected = false;
    m_selectionCount = m_selection ? m_selection->GetSize() : 0;
    ComPtr<IImage> edited = TryGetEditedComposition();
    const ComPtr<IUnknown> editedId = ViewIdentity(edited.Get());
    for (int i = 0; i < m_selectionCount; ++i) {
        ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(static_cast<IUnknown*>(m_selection->GetAt(i)));
        if (!item)
            throw ComError(E_POINTER);
        ComPtr<IImage> image;
        engine::Check<IImageParseItem>(item->get_Image(image.ReleaseAndGetAddressOf()));
        if (editedId && ViewIdentity(image.Get()).Get() == editedId.Get()) {
            m_rootSelected = true;
            break;
        }
    }
    ImageCtlSelectionChange change(m_selection);
    FireDesignEvent(&change);
    if (!m_suspended)
        m_undo->StoreSelection(m_selection, edited.Get());
    StateChanged();
}

void CDesignImageView::OnTrackFrame(VARIANT* frame, std::int16_t)
{
    // Every frame is accepted as it comes.
    const TZorFrame accepted = UnpackFrameVariant(*frame);
    VariantClear(frame);
    *frame = PackFrameVariant(accepted);
}

void CDesignImageView::OnItemsChanged()
{
    CDesignTemplate* design = GetDesign();
    if (design)
        design->SetDirty();
    if (m_suspended) {
        m_pending = true;
        return;
    }
    if (!design || design->IsLayered())
        return;
    ComPtr<IImage> edited = GetEditedComposition();
    if (!edited)
        return;
    m_undo->Push(edited.Get());
    m_undo->StoreSelection(m_control.GetSelection(), edited.Get());
    StateChanged();
}

void CDesignImageView::OnBeginTrack()
{
    m_suspended = true;
    m_pending = false;
}

void CDesignImageView::OnEndTrack()
{
    m_suspended = false;
    if (m_pending) {
        m_pending = false;
        RunCommand([this] { OnItemsChanged(); });
    }
    StateChanged();
}

bool CDesignImageView::CanEditUndo() const
{
    CDesignTemplate* design = GetDesign();
    return design && !design->IsLayered() && m_undo->CanUndo();
}

bool CDesignImageView::CanEditRedo() const
{
    CDesignTemplate* design = GetDesign();
    return design && !design->IsLayered() && m_undo->CanRedo();
}

void CDesignImageView::OnEditUndo() { RestoreUndoStep(UndoStep::Back); }

void CDesignImageView::OnEditRedo() { RestoreUndoStep(UndoStep::Forward); }

void CDesignImageView::RestoreUndoStep(UndoStep step)
{
    CDesignTemplate* design = GetDesign();
    if (!design || design->IsLayered())
        return;
    RunCommand([this, step] {
        m_suspended = true;
        try {
            ComPtr<IImage> edited = GetEditedComposition();
            if ((step == UndoStep::Back ? m_undo->CanUndo() : m_undo->CanRedo()) && edited) {
                if (step == UndoStep::Back)
                    m_undo->StepBack();
                else
                    m_undo->StepForward();
                m_undo->Restore(edited.Get());
            }
        } catch (...) {
            m_suspended = false;
            throw;
        }
        // The restore's changes left only pending set: no new state.
        m_suspended = false;
        RestoreSelection();
    });
}

bool CDesignImageView::CanEditDelete() const
{
    try {
        return m_control.GetComposition() && const_cast<CImageCompositeCtrl&>(m_control).CanDeleteSelection();
    } catch (...) {
        return false;
    }
}

void CDesignImageView::OnEditDelete()
{
    RunCommand([this] {
        if (!CanEditDelete())
            return;
        m_control.DeleteSelection();
        OnSelectionChanged();
    });
    StateChanged();
}

bool CDesignImageView::OnCommand(unsigned id)
{
    DesignerSettings& settings = GetDesignerSettings();
    switch (id) {
    case kUndoCommand: OnEditUndo(); break;
    case kRedoCommand: OnEditRedo(); break;
    case kDeleteCommand: OnEditDelete(); break;
    case kHoleCommand: SetTool(m_insertTool == kHoleTool ? 0 : kHoleTool); break;
    case kPageCommand: SetTool(m_insertTool == kPageTool ? 0 : kPageTool); break;
    case kBarcodeCommand: SetTool(m_insertTool == kBarcodeTool ? 0 : kBarcodeTool); break;
    case kFillCommand: SetTool(m_insertTool == kFillTool ? 0 : kFillTool); break;
    case kGridCommand: SetTool(m_insertTool == kGridTool ? 0 : kGridTool); break;
    case kBarcode2DCommand: SetTool(m_insertTool == kBarcode2DTool ? 0 : kBarcode2DTool); break;
    case kTextCommand: SetTool(m_insertTool == kTextTool ? 0 : kTextTool); break;
    case kCurvedTextCommand: SetTool(m_insertTool == kCurvedTextTool ? 0 : kCurvedTextTool); break;
    case kLabeledImageCommand: SetTool(m_insertTool == kLabeledImageTool ? 0 : kLabeledImageTool); break;
    case kGraphicCommand: SetTool(m_insertTool == kGraphicTool ? 0 : kGraphicTool); break;
    case kSetMaskCommand: OnSetMask(); break;
    case kCutCommand: OnEditCut(); break;
    case kCopyCommand: OnEditCopy(); break;
    case kPasteCommand: OnEditPaste(); break;
    case kCutMarksCommand: OnCutMarks(); break;
    case kObjectAttributesCommand:
        if (GetDesign() && m_selectionCount == 1)
            OnDoubleClick();
        break;
    case kShowRulersCommand:
        settings.showRulers = !settings.showRulers;
        RunCommand([this] { m_control.RefreshRulers(); });
        break;
    case kShowCutMarksCommand:
        settings.showCutMarks = !settings.showCutMarks;
        RunCommand([this] { m_control.RefreshCutMarks(); });
        break;
    case kShowGridCommand:
        settings.showGrid = !settings.showGrid;
        RunCommand([this] { m_control.RefreshGrid(); });
        break;
    case kSnapToGridCommand:
        settings.snapToGrid = !settings.snapToGrid;
        RunCommand([this] { m_control.RefreshGrid(); });
        break;
    case kMoveUpCommand:
    case kMoveDownCommand:
    case kMoveToTopCommand:
    case kMoveToBottomCommand: RunCommand([this, id] { MoveSelection(id); }); break;
    case kAlignLeftCommand: RunCommand([this] { AlignSelection(1, 0); }); break;
    case kAlignRightCommand: RunCommand([this] { AlignSelection(2, 0); }); break;
    case kAlignTopCommand: RunCommand([this] { AlignSelection(0, 1); }); break;
    case kAlignBottomCommand: RunCommand([this] { AlignSelection(0, 2); }); break;
    case kAlignCentresVerticallyCommand: RunCommand([this] { AlignSelection(3, 0); }); break;
    case kAlignCentresHorizontallyCommand: RunCommand([this] { AlignSelection(0, 3); }); break;
    case kSameWidthCommand: RunCommand([this] { MakeSameSize(true, false, false); }); break;
    case kSameHeightCommand: RunCommand([this] { MakeSameSize(false, true, false); }); break;
    case kSameSizeCommand: RunCommand([this] { MakeSameSize(true, true, false); }); break;
    case kSameAngleCommand: RunCommand([this] { MakeSameSize(false, false, true); }); break;
    case kPlaceFillCommand: RunCommand([this] { SetPlacementMode(kPlaceFill); }); break;
    case kPlaceFitCommand: RunCommand([this] { SetPlacementMode(kPlaceFit); }); break;
    case kPlaceStretchCommand: RunCommand([this] { SetPlacementMode(kPlaceStretch); }); break;
    case kSetEffectsCommand: RunCommand([this] { OnSetEffects(); }); break;
    // Engine errors of these two go to the caller's report.
    case kCopyEffectsCommand: OnCopyEffects(); break;
    case kPasteEffectsCommand: OnPasteEffects(); break;
    default: return false;
    }
    StateChanged();
    return true;
}

bool CDesignImageView::CanArrange(int minimum) const
{
    return m_selectionCount >= minimum && !m_rootSelected;
}

bool CDesignImageView::CanEditDesign() const
{
    CDesignTemplate* design = GetDesign();
    return design && design->IsEditable();
}

ComPtr<IImageParseItem> CDesignImageView::SelectedItem(int index) const
{
    if (!m_selection || index < 0 || index >= m_selection->GetSize())
        throw CMyException(E_INVALIDARG, QStringLiteral("The selection has no item %1.").arg(index));
    ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(static_cast<IUnknown*>(m_selection->GetAt(index)));
    if (!item)
        throw ComError(E_POINTER);
    return item;
}

ComPtr<IImage> CDesignImageView::SelectedImage(int index) const
{
    ComPtr<IImageParseItem> item = SelectedItem(index);
    ComPtr<IImage> image;
    engine::Check<IImageParseItem>(item->get_Image(image.ReleaseAndGetAddressOf()));
    return image;
}

template <typename F> void CDesignImageView::Batch(F&& body)
{
    const bool suspended = m_suspended;
    m_suspended = true;
    m_pending = false;
    auto finish = [&] {
        m_suspended = suspended;
        if (m_pending) {
            m_pending = false;
            OnItemsChanged();
        }
        m_control.update();
    };
    try {
        body();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void CDesignImageView::ArrangeAgainstLast(const std::function<void(const TZorFrame& reference, TZorFrame& frame)>& change)
{
    if (!CanArrange(2))
        return;
    Batch([&] {
        ComPtr<ICompositeImage> composite = CanvasComposite(GetEditedComposition());
        const UnknownKey referenceKey(SelectedImage(m_selectionCount - 1).Get());
        TZorFrame r;
        engine::Check<ICompositeImage>(composite->get_ItemFrame(referenceKey.Get(), &r));
        const int count = m_selectionCount;
        for (int i = 0; i < count - 1; ++i) {
            const UnknownKey key(SelectedImage(i).Get());
            TZorFrame f;
            engine::Check<ICompositeImage>(composite->get_ItemFrame(key.Get(), &f));
            change(r, f);
            PutCanvasItemFrame(composite.Get(), key.Get(), f);
        }
    });
}

void CDesignImageView::AlignSelection(int h, int v)
{
    ArrangeAgainstLast([h, v](const TZorFrame& r, TZorFrame& f) {
        double dx = 0, dy = 0;
        if (h == 1 || h == 2)
            dx = TurnedCorner(r, h == 1 ? -1 : 1).first - TurnedCorner(f, h == 1 ? -1 : 1).first;
        else if (h == 3)
            dx = r.cx - f.cx;
        if (v == 1 || v == 2)
            dy = TurnedCorner(r, v == 1 ? -1 : 1).second - TurnedCorner(f, v == 1 ? -1 : 1).second;
        else if (v == 3)
            dy = r.cy - f.cy;
        f.cx += dx;
        f.cy += dy;
    });
}

void CDesignImageView::MakeSameSize(bool width, bool height, bool angle)
{
    ArrangeAgainstLast([width, height, angle](const TZorFrame& r, TZorFrame& f) {
        if (width) {
            f.cx += (r.width - f.width) / 2;
            f.width = r.width;
        }
        if (height) {
            f.cy += (r.height - f.height) / 2;
            f.height = r.height;
        }
        if (angle)
            f.rotation = r.rotation;
    });
}

void CDesignImageView::MoveSelection(unsigned command)
{
    ComPtr<ICompositeImage> composite = CanvasComposite(GetEditedComposition());
    // The selection may be renewed by each move's change report: take the images first.
    std::vector<ComPtr<IImage>> images;
    for (int i = 0; i < m_selectionCount; ++i)
        images.push_back(SelectedImage(i));
    for (const ComPtr<IImage>& image : images) {
        const UnknownKey key(image.Get());
        switch (command) {
        case kMoveUpCommand: engine::Check<ICompositeImage>(composite->MoveUp(key.Get())); break;
        case kMoveDownCommand: engine::Check<ICompositeImage>(composite->MoveDown(key.Get())); break;
        case kMoveToTopCommand: engine::Check<ICompositeImage>(composite->MoveToTop(key.Get())); break;
        default: engine::Check<ICompositeImage>(composite->MoveToBottom(key.Get())); break;
        }
    }
}

bool CDesignImageView::SelectionCanBePlaced() const
{
    if (m_selectionCount != 1)
        return false;
    try {
        ComPtr<IImage> image = SelectedImage(0);
        return engine::Query<IBitmapImage>(image) || engine::Query<IGraphicImage>(image)
               || engine::Query<IHolderImage>(image);
    } catch (...) {
        return false;
    }
}

int CDesignImageView::PlacementOfSelection() const
{
    ComPtr<IImage> image = SelectedImage(0);
    if (ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(image)) {
        TZorHolderOptions options;
        engine::Check<IHolderImage>(holder->GetOptions(&options));
        return options.mode;
    }
    LONG mode = 0;
    engine::Check<IImage>(image->get_Mode(&mode));
    return int(mode);
}

void CDesignImageView::SetPlacementMode(int mode)
{
    if (m_selectionCount != 1)
        return;
    ComPtr<IImage> image = SelectedImage(0);
    const UnknownKey key(image.Get());
    ComPtr<IImage> copy = CopyOfElement(image.Get());
    if (ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(copy)) {
        TZorHolderOptions options;
        engine::Check<IHolderImage>(holder->GetOptions(&options));
        options.mode = mode;
        engine::Check<IHolderImage>(holder->PutOptions(&options));
    } else {
        engine::Check<IImage>(copy->put_Mode(mode));
    }
    ComPtr<ICompositeImage> composite = CanvasComposite(GetEditedComposition());
    engine::Check<ICompositeImage>(composite->put_Item(key.Get(), copy.Get()));
    m_control.SelectImage(copy.Get());
}

void CDesignImageView::OnDoubleClick()
{
    if (m_selectionCount != 1)
        return;
    RunCommand([this] {
        ComPtr<IImage> live = SelectedImage(0);
        const UnknownKey key(live.Get());
        ComPtr<IImage> copy = CopyOfElement(live.Get());
        bool confirmed = false;
        bool known = true;
        ComPtr<IBitmapImage> bitmapImage = engine::Query<IBitmapImage>(copy);
        if (bitmapImage || engine::Query<IGraphicImage>(copy)) {
            if (bitmapImage && IsShiftDown()) {
                ComPtr<IBitmap> bitmap;
                engine::Check<IBitmapImage>(bitmapImage->get_Bitmap(bitmap.ReleaseAndGetAddressOf()));
                if (bitmap && EditBitmapMask(bitmap.Get())) {
                    engine::Check<IBitmapImage>(bitmapImage->put_Bitmap(bitmap.Get()));
                    ReplaceElement(key.Get(), copy.Get(), true);
                    m_control.setFocus();
                }
            } else if (ComPtr<IImage> picture = ChooseGraphicFile(*this)) {
                // The new picture takes the element's place and frame, unselected.
                ReplaceElement(key.Get(), picture.Get(), false);
                m_control.setFocus();
            }
            return;
        }
        if (ComPtr<ITextImage> text = engine::Query<ITextImage>(copy))
            confirmed = EditTextElement(*this, text.Get(), 0);
        else if (ComPtr<ICurvedTextImage> curved = engine::Query<ICurvedTextImage>(copy))
            confirmed = EditCurvedTextElement(*this, curved.Get(), 0);
        else if (ComPtr<IBarcodeImage> barcode = engine::Query<IBarcodeImage>(copy))
            confirmed = EditBarcodeElement(*this, barcode.Get());
        else if (ComPtr<IBarcode2DImage> barcode2D = engine::Query<IBarcode2DImage>(copy))
            confirmed = EditBarcode2DElement(*this, barcode2D.Get());
        else if (ComPtr<ILabeledImage> labeled = engine::Query<ILabeledImage>(copy))
            confirmed = EditAttributeElement(*this, labeled.Get());
        else if (ComPtr<IPageImage> page = engine::Query<IPageImage>(copy))
            confirmed = EditPageElement(*this, page.Get());
        else if (ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(copy))
            confirmed = EditHolderElement(*this, holder.Get());
        else if (ComPtr<imagelib::IGridImage> grid = engine::Query<imagelib::IGridImage>(copy))
            confirmed = EditGridElement(*this, grid.Get());
        else if (ComPtr<imagelib::IFillImage> fill = engine::Query<imagelib::IFillImage>(copy))
            confirmed = EditFillElement(*this, fill.Get());
        else
            known = false;
        if (confirmed)
            ReplaceElement(key.Get(), copy.Get(), true);
        if (known)
            m_control.setFocus();
    });
    StateChanged();
}

void CDesignImageView::ReplaceElement(const VARIANT& key, IImage* copy, bool select)
{
    ComPtr<ICompositeImage> composite = CanvasComposite(GetEditedComposition());
    engine::Check<ICompositeImage>(composite->put_Item(key, copy));
    if (select)
        m_control.SelectImage(copy);
}

void CDesignImageView::OnCutMarks()
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return;
    try {
        CDesignCutMarksDlg dialog(design->GetCutMarks(), this);
        if (dialog.exec() != QDialog::Rejected) {
            design->SetCutMarks(dialog.CutMarks());
            m_control.SetCutMarks(design->GetCutMarks());
        }
    } catch (...) {
        // The command drops its errors without a message.
    }
    m_control.setFocus();
}

void CDesignImageView::OnEditCopy()
{
    if (!CanEditDesign())
        return;
    RunCommand([this] { m_clipboard->Fill(GetEditedComposition().Get(), m_selection); });
}

void CDesignImageView::OnEditCut()
{
    if (!CanEditDesign())
        return;
    const bool suspended = m_suspended;
    m_suspended = true;
    RunCommand([this] {
        ComPtr<IImage> edited = GetEditedComposition();
        m_clipboard->Fill(edited.Get(), m_selection);
        ComPtr<ICompositeImage> composite = CanvasComposite(edited);
        std::vector<ComPtr<IImage>> images;
        for (int i = 0; i < m_selectionCount; ++i)
            images.push_back(SelectedImage(i));
        for (const ComPtr<IImage>& image : images) {
            const UnknownKey key(image.Get());
            engine::Check<ICompositeImage>(composite->Remove(key.Get()));
        }
        OnSelectionChanged();
    });
    m_suspended = suspended;
    if (m_pending) {
        m_pending = false;
        RunCommand([this] { OnItemsChanged(); });
    }
}

void CDesignImageView::OnEditPaste()
{
    if (!CanEditDesign())
        return;
    const bool suspended = m_suspended;
    m_suspended = true;
    RunCommand([this] { m_clipboard->PasteInto(GetEditedComposition().Get()); });
    m_suspended = suspended;
    if (m_pending) {
        m_pending = false;
        RunCommand([this] { OnItemsChanged(); });
    }
}

bool CDesignImageView::OnUpdateCommand(unsigned id, bool* enabled, bool* checked) const
{
    *checked = false;
    switch (id) {
    case kUndoCommand: *enabled = CanEditUndo(); return true;
    case kRedoCommand: *enabled = CanEditRedo(); return true;
    case kDeleteCommand: *enabled = CanEditDelete(); return true;
    case kHoleCommand:
        *enabled = CanInsert(kHoleTool);
        *checked = m_insertTool == kHoleTool;
        return true;
    case kPageCommand:
        *enabled = CanInsert(kPageTool);
        *checked = m_insertTool == kPageTool;
        return true;
    case kFillCommand:
        *enabled = CanInsert(kFillTool);
        *checked = m_insertTool == kFillTool;
        return true;
    case kTextCommand:
        *enabled = CanInsert(kTextTool);
        *checked = m_insertTool == kTextTool;
        return true;
    case kCurvedTextCommand:
        *enabled = CanInsert(kCurvedTextTool);
        *checked = m_insertTool == kCurvedTextTool;
        return true;
    case kLabeledImageCommand:
        *enabled = CanInsert(kLabeledImageTool);
        *checked = m_insertTool == kLabeledImageTool;
        return true;
    case kGraphicCommand:
        *enabled = CanInsert(kGraphicTool);
        *checked = m_insertTool == kGraphicTool;
        return true;
    case kSetMaskCommand: *enabled = CanSetMask(); return true;
    case kGridCommand:
        // Items are placed on grids of item sheet layouts only.
        *enabled = CanInsert(kGridTool) && GetDesign()->GetType() == DesignKindSheetLayout;
        *checked = m_insertTool == kGridTool;
        return true;
    case kBarcodeCommand:
    case kBarcode2DCommand: {
        const int tool = id == kBarcodeCommand ? kBarcodeTool : kBarcode2DTool;
        *enabled = CanInsert(tool) && !GetDesign()->ForbidsBarcodes();
        *checked = m_insertTool == tool;
        return true;
    }
    case kCutCommand:
    case kCopyCommand:
    case kMoveUpCommand:
    case kMoveDownCommand:
    case kMoveToTopCommand:
    case kMoveToBottomCommand: *enabled = CanArrange(1); return true;
    case kPasteCommand: *enabled = !m_clipboard->Images().empty(); return true;
    case kCutMarksCommand: *enabled = GetDesign() && GetDesign()->CanHaveCutMarks(); return true;
    case kObjectAttributesCommand: {
        *enabled = false;
        if (!GetDesign() || m_selectionCount != 1)
            return true;
        try {
            // These kinds only; a double click edits the others too.
            ComPtr<IImage> image = SelectedImage(0);
            *enabled = engine::Query<IBitmapImage>(image) || engine::Query<ITextImage>(image) ||
                       engine::Query<IBarcodeImage>(image) || engine::Query<IBarcode2DImage>(image) ||
                       engine::Query<ILabeledImage>(image);
            // A hole only where its dialog offers the item designs: pack layouts and plates.
            CDesignTemplate* design = GetDesign();
            if (!*enabled && !engine::Query<IPageImage>(image) && engine::Query<IHolderImage>(image))
                *enabled = dynamic_cast<CDesignPackLayout*>(design) || dynamic_cast<CDesignPackPlate*>(design);
        } catch (...) {
            *enabled = false;
        }
        return true;
    }
    case kShowRulersCommand:
    case kShowCutMarksCommand:
    case kShowGridCommand:
    case kSnapToGridCommand: {
        const DesignerSettings& settings = GetDesignerSettings();
        *enabled = static_cast<bool>(TryGetEditedComposition());
        const bool on = id == kShowRulersCommand     ? settings.showRulers
                        : id == kShowCutMarksCommand ? settings.showCutMarks
                        : id == kShowGridCommand     ? settings.showGrid
                                                     : settings.snapToGrid;
        *checked = *enabled && on;
        return true;
    }
    case kAlignLeftCommand:
    case kAlignRightCommand:
    case kAlignTopCommand:
    case kAlignBottomCommand:
    case kAlignCentresVerticallyCommand:
    case kAlignCentresHorizontallyCommand:
    case kSameWidthCommand:
    case kSameHeightCommand:
    case kSameSizeCommand:
    case kSameAngleCommand: *enabled = CanArrange(2); return true;
    case kPlaceFillCommand:
    case kPlaceFitCommand:
    case kPlaceStretchCommand: {
        *enabled = SelectionCanBePlaced();
        const int mode = id == kPlaceFillCommand ? kPlaceFill : id == kPlaceFitCommand ? kPlaceFit : kPlaceStretch;
        try {
            *checked = *enabled && PlacementOfSelection() == mode;
        } catch (...) {
            *checked = false;
        }
        return true;
    }
    case kSetEffectsCommand:
    case kCopyEffectsCommand: *enabled = GetDesign() && m_selectionCount == 1; return true;
    case kPasteEffectsCommand: *enabled = GetDesign() && m_selectionCount >= 1; return true;
    default: return false;
    }
}

bool CDesignImageView::CanInsert(int code) const
{
    CDesignTemplate* design = GetDesign();
    if (!design || (design->IsLayered() && !design->HasEditLayer()))
        return false;
    return code != kHoleTool || design->AllowsHoles();
}

void CDesignImageView::SetInsertTool(int code, InsertTool tool)
{
    m_tools[code] = std::move(tool);
}

void CDesignImageView::SetTool(int code)
{
    if (code != 0 && code != m_insertTool) {
        m_control.SetToolMode(CImageCompositeCtrl::ToolFrame);
        m_control.ResetMarquee();
        m_control.ShowMarquee(true);
        m_insertTool = code;
    } else if (m_insertTool != 0) {
        m_control.SetToolMode(CImageCompositeCtrl::ToolSelect);
        m_control.ShowMarquee(false);
        m_insertTool = 0;
    }
    StateChanged();
}

void CDesignImageView::CreateElement()
{
    m_control.releaseMouse();
    const TZorFrame frame = m_control.GetMarqueeFrame();
    if (frame.width == 0 || frame.height == 0)
        return;
    const auto tool = m_tools.find(m_insertTool);
    if (tool == m_tools.end() || !tool->second)
        return;
    ComPtr<IImage> element;
    RunCommand([&] { element = tool->second(*this, frame); });
    SetTool(0);
    if (element) {
        m_control.SelectImage(element.Get());
        m_control.setFocus();
    }
}

ComPtr<IImage> InsertHoleElement(CDesignImageView& view, const TZorFrame& frame)
{
    ComPtr<IHolderImage> holder = NewCanvasElement<IHolderImage>(CLSID_HolderImage);
    ComPtr<IImage> image = engine::Query<IImage>(holder);
    if (!image)
        return {};
    TZorHolderOptions options;
    engine::Check<IHolderImage>(holder->GetOptions(&options));
    options.mode = kPlaceFit;
    engine::Check<IHolderImage>(holder->PutOptions(&options));
    if (!EditHolderElement(view, holder.Get()))
        return {};
    VARIANT empty;
    VariantInit(&empty);
    const BStr tag(QStringLiteral("image"));
    engine::Check<IImage>(image->put_Tag(tag.Get(), empty));
    return AddCanvasElement(view, image.Get(), frame);
}

bool EditPageElement(CDesignImageView& view, IPageImage* element)
{
    ComPtr<IPageImage> held(element);
    CDesignTemplate* design = view.GetDesign();
    CDesignEditPageDlg dialog(design && design->GetType() == DesignKindPackage, &view);
    dialog.SetElement(element);
    return dialog.DoModal() == QDialog::Accepted;
}

ComPtr<IImage> InsertPageElement(CDesignImageView& view, const TZorFrame& frame)
{
    ComPtr<IPageImage> page = NewCanvasElement<IPageImage>(CLSID_PageImage);
    ComPtr<IImage> image = engine::Query<IImage>(page);
    if (!image)
        return {};
    if (!EditPageElement(view, page.Get()))
        return {};
    return AddCanvasElement(view, image.Get(), frame);
}

bool EditBarcodeElement(CDesignImageView& view, IBarcodeImage* element)
{
    ComPtr<IBarcodeImage> held(element);
    CDesignEditBarcodeDlg dialog(&view);
    dialog.SetBarcodeElement(element);
    return dialog.DoModal() == QDialog::Accepted;
}

bool EditBarcode2DElement(CDesignImageView& view, IBarcode2DImage* element)
{
    ComPtr<IBarcode2DImage> held(element);
    CDesignEditBarcodeDlg dialog(&view);
    dialog.SetBarcode2DElement(element);
    return dialog.DoModal() == QDialog::Accepted;
}

bool EditFillElement(CDesignImageView& view, imagelib::IFillImage* element)
{
    ComPtr<imagelib::IFillImage> held(element);
    CDesignEditFillDlg dialog(&view);
    dialog.SetElement(element);
    return dialog.DoModal() == QDialog::Accepted;
}

bool EditGridElement(CDesignImageView& view, imagelib::IGridImage* element)
{
    ComPtr<imagelib::IGridImage> held(element);
    CDesignEditGridDlg dialog(&view);
    dialog.SetElement(element);
    return dialog.DoModal() == QDialog::Accepted;
}

ComPtr<IImage> InsertFillElement(CDesignImageView& view, const TZorFrame& frame)
{
    ComPtr<imagelib::IFillImage> fill = NewCanvasElement<imagelib::IFillImage>(imagelib::CLSID_FillImage);
    ComPtr<IImage> image = fill ? engine::Query<IImage>(fill) : ComPtr<IImage>();
    if (!image || !EditFillElement(view, fill.Get()))
        return {};
    return AddCanvasElement(view, image.Get(), frame);
}

ComPtr<IImage> InsertGridElement(CDesignImageView& view, const TZorFrame& frame)
{
    ComPtr<imagelib::IGridImage> grid = NewCanvasElement<imagelib::IGridImage>(imagelib::CLSID_GridImage);
    ComPtr<IImage> image = grid ? engine::Query<IImage>(grid) : ComPtr<IImage>();
    if (!image || !EditGridElement(view, grid.Get()))
        return {};
    return AddCanvasElement(view, image.Get(), frame);
}

ComPtr<IImage> InsertBarcodeElement(CDesignImageView& view, const TZorFrame& frame)
{
    ComPtr<IBarcodeImage> barcode = NewCanvasElement<IBarcodeImage>(CLSID_BarcodeImage);
    ComPtr<IImage> image = barcode ? engine::Query<IImage>(barcode) : ComPtr<IImage>();
    if (!image || !EditBarcodeElement(view, barcode.Get()))
        return {};
    return AddCanvasElement(view, image.Get(), frame);
}

ComPtr<IImage> InsertBarcode2DElement(CDesignImageView& view, const TZorFrame& frame)
{
    ComPtr<IBarcode2DImage> barcode = NewCanvasElement<IBarcode2DImage>(CLSID_Barcode2DImage);
    ComPtr<IImage> image = barcode ? engine::Query<IImage>(barcode) : ComPtr<IImage>();
    if (!image || !EditBarcode2DElement(view, barcode.Get()))
        return {};
    return AddCanvasElement(view, image.Get(), frame);
}

bool EditTextElement(CDesignImageView& view, ITextImage* element, int flags)
{
    ComPtr<ITextImage> held(element);
    CDesignEditTextDlg dialog(&view);
    dialog.SetTextImage(element, flags);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    // The edit's caret and selection are not kept with the element.
    engine::Check<ITextImage>(element->put_SelStart(0));
    engine::Check<ITextImage>(element->put_SelEnd(0));
    return true;
}

bool EditCurvedTextElement(CDesignImageView& view, ICurvedTextImage* element, int flags)
{
    ComPtr<ICurvedTextImage> held(element);
    CDesignEditTextDlg dialog(&view);
    dialog.SetCurvedTextImage(element, flags);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    // The write back leaves the insert point behind the text; it starts at the beginning again.
    if (ComPtr<IStyledText> styled = engine::Query<IStyledText>(element))
        engine::Check<IStyledText>(styled->SetInsertPoint(0));
    return true;
}

namespace {

TZorCharFormat DefaultTextFormat()
{
    TZorCharFormat format;
    format.mask = CFM_FACE;
    const char16_t face[] = u"Times New Roman";
    std::copy(std::begin(face), std::end(face), format.face);
    return format;
}

} // namespace

ComPtr<IImage> InsertTextElement(CDesignImageView& view, const TZorFrame& frame)
{
    ComPtr<ITextImage> text = NewCanvasElement<ITextImage>(CLSID_TextImage);
    ComPtr<IImage> image = text ? engine::Query<IImage>(text) : ComPtr<IImage>();
    if (!image)
        return {};
    const TZorCharFormat format = DefaultTextFormat();
    engine::Check<ITextImage>(text->SetCharFormat(0, -1, &format));
    if (ComPtr<ITextImage3> text3 = engine::Query<ITextImage3>(text))
        engine::Check<ITextImage3>(text3->PutScale(0.85));
    if (!EditTextElement(view, text.Get(), 0))
        return {};
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(view.GetEditedComposition());
    if (!composite)
        throw ComError(E_POINTER);
    VARIANT key;
    VariantInit(&key);
    // A text fills the drawn frame as a whole: placement flag 0 with the default frame.
    TZorPlacement placement;
    placement.kind = 0;
    placement.frame.units = Parent;
    placement.frame.width = 1.0;
    placement.frame.height = 1.0;
    engine::Check<ICompositeImage>(composite->Add(key, 0, &frame, &placement, image.Get()));
    return image;
}

ComPtr<IImage> InsertCurvedTextElement(CDesignImageView& view, const TZorFrame& frame)
{
    ComPtr<ICurvedTextImage> curved = NewCanvasElement<ICurvedTextImage>(CLSID_CurvedTextImage);
    ComPtr<IImage> image = curved ? engine::Query<IImage>(curved) : ComPtr<IImage>();
    if (!image)
        return {};
    ComPtr<IStyledText> styled = engine::Query<IStyledText>(curved);
    if (!styled)
        return {};
    const TZorCharFormat format = DefaultTextFormat();
    engine::Check<IStyledText>(styled->SetRunAttributes(0, -1, &format));
    if (!EditCurvedTextElement(view, curved.Get(), 0))
        return {};
    return AddCanvasElement(view, image.Get(), frame);
}

bool EditHolderElement(CDesignImageView& view, IHolderImage* element)
{
    ComPtr<IHolderImage> held(element);
    CDesignEditHolderDlg dialog(&view);
    dialog.SetElement(element, dynamic_cast<CDesignPackLayout*>(view.GetDesign()) ? -1 : 1);
    return dialog.DoModal() == QDialog::Accepted;
}

bool EditAttributeElement(CDesignImageView& view, ILabeledImage* element)
{
    ComPtr<ILabeledImage> held(element);
    CDesignEditAttributeDlg dialog(&view);
    dialog.SetElement(element);
    return dialog.DoModal() == QDialog::Accepted;
}

ComPtr<IImage> InsertLabeledImageElement(CDesignImageView& view, const TZorFrame& frame)
{
    ComPtr<ILabeledImage> labeled = NewCanvasElement<ILabeledImage>(CLSID_LabeledImage);
    ComPtr<IImage> image = labeled ? engine::Query<IImage>(labeled) : ComPtr<IImage>();
    ComPtr<IHolderImage> holder = labeled ? engine::Query<IHolderImage>(labeled) : ComPtr<IHolderImage>();
    if (!image || !holder)
        return {};
    TZorHolderOptions options;
    engine::Check<IHolderImage>(holder->GetOptions(&options));
    options.mode = kPlaceFit;
    engine::Check<IHolderImage>(holder->PutOptions(&options));
    if (!EditAttributeElement(view, labeled.Get()))
        return {};
    return AddCanvasElement(view, image.Get(), frame);
}

// The clipboard.

void CDesignImageView::CClipboard::Clear()
{
    m_images.clear();
    m_frames.clear();
    m_source = nullptr;
}

void CDesignImageView::CClipboard::Fill(IImage* source, const CImageCollection* selection)
{
    Clear();
    ComPtr<IImage> image = engine::Query<IImage>(static_cast<IUnknown*>(source));
    if (!image)
        throw ComError(E_POINTER);
    TZorFrameSize size;
    engine::Check<IImage>(image->get_Frame(&size));
    const int count = selection ? selection->GetSize() : 0;
    for (int i = 0; i < count; ++i) {
        IUnknown* entry = selection->GetAt(i);
        ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(entry);
        if (!item)
            throw ComError(E_POINTER);
        TZorFrame frame;
        engine::Check<IImageParseItem>(item->get_Frame(&frame));
        ComPtr<IImage> copied;
        engine::Check<IImageParseItem>(item->get_Image(copied.ReleaseAndGetAddressOf()));
        m_images.push_back(copied);
        if (frame.units != Parent) {
            frame.cx /= size.width;
            frame.width /= size.width;
            frame.cy /= size.height;
            frame.height /= size.height;
        }
        m_frames.push_back(frame);
    }
    m_source = source;
}

void CDesignImageView::CClipboard::PasteInto(IImage* target) const
{
    ComPtr<ICompositeImage> composite = CanvasComposite(ComPtr<IImage>(target));
    ComPtr<IImage> targetImage = engine::Query<IImage>(static_cast<IUnknown*>(target));
    if (!targetImage)
        throw ComError(E_POINTER);
    TZorFrameSize size;
    engine::Check<IImage>(targetImage->get_Frame(&size));
    const bool intoSource = m_source && ViewIdentity(m_source).Get() == ViewIdentity(target).Get();
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        if (i >= m_frames.size())
            throw CMyException(E_INVALIDARG, QStringLiteral("The clipboard has no frame %1.").arg(i));
        ComPtr<IImage> element = m_images[i];
        // Into the composition they came from, copies: the stored images are its children.
        if (intoSource) {
            ComPtr<IImage> copy;
            engine::Check<IImage>(m_images[i]->Clone(copy.ReleaseAndGetAddressOf()));
            element = copy;
        }
        TZorFrame frame = m_frames[i];
        if (frame.units != Parent) {
            frame.units = size.units;
            frame.cx *= size.width;
            frame.width *= size.width;
            frame.cy *= size.height;
            frame.height *= size.height;
        }
        VARIANT key;
        VariantInit(&key);
        const TZorPlacement placement = CanvasPlacement(frame);
        engine::Check<ICompositeImage>(composite->Add(key, 0, &frame, &placement, element.Get()));
    }
}

// The undo ring.

void CDesignImageView::CUndo::Reset()
{
    m_records = std::vector<UndoRecord>(std::size_t(m_capacity));
    m_oldest = m_newest = m_current = 0;
}

void CDesignImageView::CUndo::Record(IImage* composition)
{
    ComPtr<IImage> image = engine::Query<IImage>(static_cast<IUnknown*>(composition));
    if (!image)
        throw ComError(E_POINTER);
    TZorFrameSize size;
    engine::Check<IImage>(image->get_Frame(&size));
    ComPtr<IImage> copy;
    engine::Check<IImage>(image->Clone(copy.ReleaseAndGetAddressOf()));
    UndoRecord& record = m_records[std::size_t(m_current)];
    record.size = size;
    record.composition = engine::Query<ICompositeImage>(copy);
    record.selection.reset();
}

void CDesignImageView::CUndo::Push(IImage* composition)
{
    if (m_records.empty())
        return;
    const int n = m_capacity;
    if (m_current == m_newest)
        m_newest = (m_current + 1 + n) % n;
    m_current = (m_current + 1 + n) % n;
    if (m_current == m_oldest)
        m_oldest = (m_oldest + 1 + n) % n;
    // The redo states this change overwrites.
    for (int i = m_current; i != m_newest; i = (i + 1 + n) % n) {
        m_records[std::size_t(i)].composition = nullptr;
        m_records[std::size_t(i)].selection.reset();
    }
    m_newest = m_current;
    Record(composition);
}

void CDesignImageView::CUndo::StoreSelection(const CImageCollection* selection, IImage* composition)
{
    if (m_records.empty())
        return;
    UndoRecord& record = m_records[std::size_t(m_current)];
    record.selection = std::make_shared<CImageCollection>(selection ? *selection : CImageCollection());
    record.selectedChildren.clear();
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(static_cast<IUnknown*>(composition));
    if (!composite)
        return;
    LONG count = 0;
    engine::Check<ICompositeImage>(composite->get_Count(&count));
    const ComPtr<IUnknown> root = ViewIdentity(composition);
    for (int i = 0; i < record.selection->GetSize(); ++i) {
        ComPtr<IImage> image;
        engine::Check<IImageParseItem>(record.selection->GetAt(i)->get_Image(image.ReleaseAndGetAddressOf()));
        const ComPtr<IUnknown> wanted = ViewIdentity(image.Get());
        if (wanted.Get() == root.Get()) {
            record.selectedChildren.push_back(-1);
            continue;
        }
        for (LONG k = 0; k < count; ++k) {
            VARIANT at;
            VariantInit(&at);
            at.vt = VT_I4;
            at.lVal = k;
            ComPtr<IImage> child;
            engine::Check<ICompositeImage>(composite->get_Item(at, child.ReleaseAndGetAddressOf()));
            if (ViewIdentity(child.Get()).Get() == wanted.Get()) {
                record.selectedChildren.push_back(int(k));
                break;
            }
        }
    }
}

void CDesignImageView::RestoreSelection()
{
    if (!m_undo->HasRecords()) {
        m_control.SetSelection(nullptr);
        return;
    }
    // The items now shown at the stored places: the root at index 0, child k at k + 1.
    CImageCollection selection;
    IImageParseItems* items = m_control.GetItems();
    LONG count = 0;
    if (items)
        engine::Check<IImageParseItems>(items->get_Count(&count));
    for (const int child : m_undo->CurrentRecord().selectedChildren) {
        if (child + 1 >= count)
            continue;
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = child + 1;
        ComPtr<IUnknown> entry;
        engine::Check<IImageParseItems>(items->Item(at, entry.ReleaseAndGetAddressOf()));
        if (ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(entry))
            selection.Add(item.Get());
    }
    m_control.SetSelection(&selection);
}

void CDesignImageView::CUndo::Restore(IImage* target) const
{
    const UndoRecord& record = m_records[std::size_t(m_current)];
    ComPtr<ICompositeImage> copy = record.composition;
    ComPtr<ICompositeImage2> copy2 = engine::Query<ICompositeImage2>(copy);
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(static_cast<IUnknown*>(target));
    if (!composite)
        throw ComError(E_POINTER);
    engine::Check<ICompositeImage>(composite->RemoveAll());
    if (copy) {
        LONG count = 0;
        engine::Check<ICompositeImage>(copy->get_Count(&count));
        for (LONG i = 0; i < count; ++i) {
            VARIANT index;
            VariantInit(&index);
            index.vt = VT_I2;
            index.iVal = SHORT(i);
            VARIANT key;
            VariantInit(&key);
            if (copy2)
                engine::Check<ICompositeImage2>(copy2->GetItemKey(index, &key));
            ComPtr<IImage> child;
            engine::Check<ICompositeImage>(copy->get_Item(index, child.ReleaseAndGetAddressOf()));
            LONG data = 0;
            engine::Check<ICompositeImage>(copy->GetItemData(index, &data));
            TZorFrame frame;
            engine::Check<ICompositeImage>(copy->get_ItemFrame(index, &frame));
            TZorPlacement placement;
            engine::Check<ICompositeImage>(copy->get_ItemPlacement(index, &placement));
            const HRESULT hr = composite->Add(key, data, &frame, &placement, child.Get());
            VariantClear(&key);
            engine::Check<ICompositeImage>(hr);
        }
    }
    ComPtr<IImage> image = engine::Query<IImage>(static_cast<IUnknown*>(target));
    if (!image)
        throw ComError(E_POINTER);
    engine::Check<IImage>(image->put_Frame(&record.size));
}
