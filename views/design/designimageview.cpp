// The designer's canvas: binding to the edited design, the control's callbacks, batches, the
// clipboard and the undo ring.
#include "views/design/designimageview.h"

#include "core/errorreport.h"
#include "core/myexception.h"
#include "design/designevents.h"
#include "design/designtemplate.h"
#include "platform/com/errorinfo.h"
#include "views/controls/framevariant.h"
#include "zorimage/enginecalls.h"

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
}

void CDesignImageView::OnAdvise(EventSource*)
{
    RebuildCanvas();
}

void CDesignImageView::OnUnadvise(EventSource*)
{
    m_control.SetComposition(nullptr);
    m_selectionCount = 0;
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
        m_undo->StoreSelection(m_selection);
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
    m_undo->StoreSelection(m_control.GetSelection());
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
            m_pending = false;
            throw;
        }
        m_suspended = false;
        m_pending = false;
        m_control.SetSelection(m_undo->HasRecords() ? m_undo->CurrentRecord().selection.get() : nullptr);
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
            m_pending = false;
            throw;
        }
        m_suspended = false;
        m_pending = false;
        m_control.SetSelection(m_undo->HasRecords() ? m_undo->CurrentRecord().selection.get() : nullptr);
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

void CDesignImageView::CUndo::StoreSelection(const CImageCollection* selection)
{
    if (m_records.empty())
        return;
    m_records[std::size_t(m_current)].selection =
        std::make_shared<CImageCollection>(selection ? *selection : CImageCollection());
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
