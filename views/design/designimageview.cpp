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
#include "views/controls/framevariant.h"
#include "zorimage/enginecalls.h"
#include "zorimage/holderimage.h"
#include "zorimage/olerun.h"

#include <QResizeEvent>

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

} // namespace

template <typename F> void CDesignImageView::Guarded(F&& command)
{
    try {
        command();
    } catch (const ComError& error) {
        ReportComError(error);
    } catch (const std::exception& error) {
        ReportStdException(error);
    } catch (...) {
        ReportUnexpectedError();
    }
}

CDesignImageView::CDesignImageView(QWidget* parent, DWORD style, DWORD exStyle)
    : QWidget(parent), m_clipboard(std::make_unique<CClipboard>()), m_undo(std::make_unique<CUndo>(32)),
      m_controlStyle(style & kCtrlBorderStyleMask), m_controlExStyle(exStyle & kCtrlExBorderMask), m_control(this)
{
    setObjectName(QStringLiteral("CDesignImageView"));
    m_control.CreateEx(m_controlExStyle, m_controlStyle | kCtrlChildVisible, QRect(), this, kControlId);
    setFocusProxy(&m_control);
    m_tools[kHoleTool] = InsertHoleElement;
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
    Guarded([this] {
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
        Guarded([this] { OnItemsChanged(); });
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

void CDesignImageView::OnEditUndo()
{
    CDesignTemplate* design = GetDesign();
    if (!design || design->IsLayered())
        return;
    Guarded([this] {
        m_suspended = true;
        try {
            ComPtr<IImage> edited = GetEditedComposition();
            if (m_undo->CanUndo() && edited) {
                m_undo->StepBack();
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

void CDesignImageView::OnEditRedo()
{
    CDesignTemplate* design = GetDesign();
    if (!design || design->IsLayered())
        return;
    Guarded([this] {
        m_suspended = true;
        try {
            ComPtr<IImage> edited = GetEditedComposition();
            if (m_undo->CanRedo() && edited) {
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
    Guarded([this] {
        if (!CanEditDelete())
            return;
        m_control.DeleteSelection();
        OnSelectionChanged();
    });
    StateChanged();
}

bool CDesignImageView::OnCommand(unsigned id)
{
    switch (id) {
    case kUndoCommand: OnEditUndo(); return true;
    case kRedoCommand: OnEditRedo(); return true;
    case kDeleteCommand: OnEditDelete(); return true;
    case kHoleCommand: SetTool(m_insertTool == kHoleTool ? 0 : kHoleTool); return true;
    default: return false;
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
    Guarded([&] { element = tool->second(*this, frame); });
    SetTool(0);
    if (element) {
        m_control.SelectImage(element.Get());
        m_control.setFocus();
    }
}

ComPtr<IImage> InsertHoleElement(CDesignImageView& view, const TZorFrame& frame)
{
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(CLSID_HolderImage, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr))
        hr = OleRun(unknown.Get());
    if (hr == E_NOINTERFACE)
        return {};
    if (FAILED(hr))
        throw ComError(hr);
    ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(unknown);
    ComPtr<IImage> image = holder ? engine::Query<IImage>(unknown) : ComPtr<IImage>();
    if (!image)
        return {};
    TZorHolderOptions options;
    engine::Check<IHolderImage>(holder->GetOptions(&options));
    options.mode = kPlaceFit;
    engine::Check<IHolderImage>(holder->PutOptions(&options));
    VARIANT empty;
    VariantInit(&empty);
    const BStr tag(QStringLiteral("image"));
    engine::Check<IImage>(image->put_Tag(tag.Get(), empty));
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(view.GetEditedComposition());
    if (!composite)
        throw ComError(E_POINTER);
    VARIANT key;
    VariantInit(&key);
    TZorPlacement placement;
    placement.kind = 1;
    placement.frame = frame;
    engine::Check<ICompositeImage>(composite->Add(key, 0, &frame, &placement, image.Get()));
    return image;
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
