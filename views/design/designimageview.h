// CDesignImageView: the designer's canvas. It hosts the image composition control over the
// composition of the design version being edited, is the control's user, and keeps the
// designer's private clipboard and the undo ring of whole-composition copies.
#pragma once

#include "imagelib/imagelibinterfaces.h"
#include "views/controls/imagecompositectrl.h"
#include "views/controls/ownerctl.h"
#include "views/design/designeffects.h"
#include "views/design/designuser.h"
#include "zorimage/bitmapinterfaces.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDesignImageView : public QWidget, public CDesignUser, public CImageCompositeCtrlUser, public COwnerCtlOwner {
public:
    static constexpr int kControlId = 3021;
    static constexpr unsigned kUndoCommand = 57643;
    static constexpr unsigned kRedoCommand = 57644;
    static constexpr unsigned kDeleteCommand = 57632;
    static constexpr unsigned kHoleCommand = 33612;
    static constexpr int kHoleTool = 6;
    static constexpr unsigned kPageCommand = 33660;
    static constexpr unsigned kObjectAttributesCommand = 33636;
    static constexpr unsigned kBarcodeCommand = 33611;
    static constexpr unsigned kBarcode2DCommand = 33657;
    static constexpr unsigned kGridCommand = 33650;
    static constexpr unsigned kFillCommand = 33653;
    static constexpr int kGridTool = 16;
    static constexpr int kFillTool = 17;
    static constexpr int kBarcodeTool = 4;
    static constexpr int kBarcode2DTool = 5;
    static constexpr int kPageTool = 18;
    static constexpr unsigned kTextCommand = 33610;
    static constexpr unsigned kCurvedTextCommand = 33652;
    static constexpr int kTextTool = 2;
    static constexpr int kCurvedTextTool = 3;
    static constexpr unsigned kLabeledImageCommand = 33613;
    static constexpr int kLabeledImageTool = 8;
    static constexpr unsigned kGraphicCommand = 33609;
    static constexpr int kGraphicTool = 1;
    static constexpr unsigned kSetMaskCommand = 33633;
    // The canvas commands of the designer's Edit, Layout and Image menus.
    enum Command : unsigned {
        kCutCommand = 57635,
        kCopyCommand = 57634,
        kPasteCommand = 57637,
        kCutMarksCommand = 33631,
        kShowRulersCommand = 33643,
        kShowCutMarksCommand = 33644,
        kShowGridCommand = 33641,
        kSnapToGridCommand = 33642,
        kMoveUpCommand = 33617,
        kMoveDownCommand = 33616,
        kMoveToTopCommand = 33615,
        kMoveToBottomCommand = 33614,
        kAlignLeftCommand = 33664,
        kAlignRightCommand = 33665,
        kAlignTopCommand = 33666,
        kAlignBottomCommand = 33667,
        kAlignCentresVerticallyCommand = 33668,
        kAlignCentresHorizontallyCommand = 33669,
        kSameWidthCommand = 33670,
        kSameHeightCommand = 33671,
        kSameSizeCommand = 33672,
        kSameAngleCommand = 33673,
        kPlaceFillCommand = 33628,
        kPlaceFitCommand = 33629,
        kPlaceStretchCommand = 33630,
        kSetEffectsCommand = 34720,
        kCopyEffectsCommand = 34721,
        kPasteEffectsCommand = 34722,
    };
    // An insert tool: makes an element for the drawn frame and adds it to the edited
    // composition; null when nothing was added.
    using InsertTool = std::function<ComPtr<zorImage::IImage>(CDesignImageView& view, const zorImage::TZorFrame& frame)>;
    // Asks for the picture file of a graphic element ("" when cancelled); tests answer it.
    using GraphicFileChooser = std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>;
    static GraphicFileChooser& GraphicChooser();
    // Whether the Shift key is down, which picks the other mask dialog; tests hold it.
    static std::function<bool()>& ShiftKeyState();
    static bool IsShiftDown();

    class CClipboard {
    public:
        ~CClipboard() { Clear(); }
        // The selected items' images and frames (frames of units other than 2 as fractions of
        // the source's size).
        void Fill(zorImage::IImage* source, const CImageCollection* selection);
        void Clear();
        zorImage::IImage* Source() const { return m_source; }
        const std::vector<ComPtr<zorImage::IImage>>& Images() const { return m_images; }
        const std::vector<zorImage::TZorFrame>& Frames() const { return m_frames; }
        // Adds every stored image to the target: copies into the source itself, frames not in
        // units 2 scaled to the target's size.
        void PasteInto(zorImage::IImage* target) const;

    private:
        zorImage::IImage* m_source = nullptr; // identity only: no reference
        std::vector<ComPtr<zorImage::IImage>> m_images;
        std::vector<zorImage::TZorFrame> m_frames;
    };

    struct UndoRecord {
        zorImage::TZorFrameSize size{zorImage::Parent, 1.0, 1.0, 0.0};
        ComPtr<zorImage::ICompositeImage> composition;
        std::shared_ptr<CImageCollection> selection;
        // Where the selected items stand among the composition's children (-1 for the
        // composition itself): a restore brings back copies of the children, not the images the
        // stored parse items show, so the selection is found again by place.
        std::vector<int> selectedChildren;
    };

    class CUndo {
    public:
        explicit CUndo(int capacity) : m_capacity(capacity) {}
        // A fresh ring of capacity empty records.
        void Reset();
        bool HasRecords() const { return !m_records.empty(); }
        void Record(zorImage::IImage* composition);
        // A new state after the current one; the redo states go, the oldest when the ring is full.
        void Push(zorImage::IImage* composition);
        // composition: the one the selection was made on (the present state), or null.
        void StoreSelection(const CImageCollection* selection, zorImage::IImage* composition = nullptr);
        // Gives the target the children and size of the current record.
        void Restore(zorImage::IImage* target) const;
        bool CanUndo() const { return HasRecords() && m_current != m_oldest; }
        bool CanRedo() const { return HasRecords() && m_current != m_newest; }
        void StepBack() { m_current = (m_current - 1 + m_capacity) % m_capacity; }
        void StepForward() { m_current = (m_current + 1 + m_capacity) % m_capacity; }
        int Capacity() const { return m_capacity; }
        int Oldest() const { return m_oldest; }
        int Newest() const { return m_newest; }
        int Current() const { return m_current; }
        const UndoRecord& CurrentRecord() const { return m_records[std::size_t(m_current)]; }
        const std::vector<UndoRecord>& Records() const { return m_records; }

    private:
        int m_capacity;
        int m_oldest = 0;
        int m_newest = 0;
        int m_current = 0;
        std::vector<UndoRecord> m_records;
    };

    explicit CDesignImageView(QWidget* parent = nullptr, DWORD style = 0, DWORD exStyle = kCtrlExClientEdge);
    ~CDesignImageView() override;

    CImageCompositeCtrl& Control() { return m_control; }
    CClipboard& Clipboard() { return *m_clipboard; }
    const CUndo& Undo() const { return *m_undo; }
    int SelectionCount() const { return m_selectionCount; }
    bool IsRootSelected() const { return m_rootSelected; }
    bool IsSuspended() const { return m_suspended; }
    bool IsPending() const { return m_pending; }

    ComPtr<zorImage::IImage> GetEditedComposition() const;
    ComPtr<zorImage::IImage> TryGetEditedComposition() const;
    void RebuildCanvas();

    // The commands by id, and their state; false for an id the view does not carry.
    bool OnCommand(unsigned id);
    bool OnUpdateCommand(unsigned id, bool* enabled, bool* checked) const;
    // Told after every change of what the commands' states depend on (edits, selection, tool,
    // design), so that the owner's actions follow.
    void SetStateChanged(std::function<void()> listener) { m_stateChanged = std::move(listener); }
    // Arms the insert tool of the code (tool mode 1 with a fresh band) or, for 0 or the armed
    // code, disarms it.
    void SetTool(int code);
    int GetTool() const { return m_insertTool; }
    // The tool run for a code when a frame has been drawn; tools 6 (holes) is the view's own.
    void SetInsertTool(int code, InsertTool tool);
    // The element factory: the drawn frame goes to the armed tool, whose element is selected.
    void CreateElement();
    bool CanInsert(int code) const;

    void OnEditUndo();
    void OnEditRedo();
    bool CanEditUndo() const;
    bool CanEditRedo() const;
    void OnEditDelete();
    bool CanEditDelete() const;
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    // The cut marks dialog over the design's cut marks; its errors pass without a message.
    void OnCutMarks();

    // h, v: 0 none, 1 turned top-left corners, 2 turned bottom-right corners, 3 centres; the
    // item selected last is the reference.
    void AlignSelection(int h, int v);
    void MakeSameSize(bool width, bool height, bool angle);
    // One of ICompositeImage's four stacking moves for each selected item in turn.
    void MoveSelection(unsigned command);
    // 1 Fit, 2 Fill, 3 Stretch on a copy of the one selected element.
    void SetPlacementMode(int mode);
    // Exactly one item selected, a bitmap, a graphic or a hole.
    bool SelectionCanBePlaced() const;
    // The placement mode of the first selected item.
    int PlacementOfSelection() const;
    // The selected item's image by index, and its key.
    ComPtr<zorImage::IImage> SelectedImage(int index) const;
    // The bitmap mask dialog over the bitmap; true on OK. The focus goes back to the control.
    bool EditBitmapMask(zorImage::IBitmap* bitmap);
    // A mask for the one selected element, made on a copy that replaces it on OK: the bitmap mask
    // dialog for a bitmap element (the image mask dialog while Shift is down), else the image mask
    // dialog for an element with a mask.
    void OnSetMask();
    bool CanSetMask() const;

    // Object effects: the dialog on the one selected element, previewed on it and confirmed as
    // one replacement; copying into the store of the element's frame units; pasting the
    // matching store into every selected element in place.
    void OnSetEffects();
    void OnCopyEffects();
    void OnPasteEffects();
    // Store 1 holds effects copied from elements whose frame has unit code 1, store 2 the others.
    const CDesignEffects& CopiedEffects(int store) const { return store == 1 ? m_copiedEffects1 : m_copiedEffects2; }
    // Repaints the whole canvas.
    void InvalidateCanvas();

    // EventSink
    void OnAdvise(EventSource* source) override;
    void OnUnadvise(EventSource* source) override;
    void OnEvent(EventSource* source, Event* event) override;

    // CImageCompositeCtrlUser
    void OnMouseDown() override {}
    // Edits the one selected element in its dialog on a copy that replaces it on OK.
    void OnDoubleClick() override;
    void OnBeginMarquee() override {}
    void OnMarqueeMove() override {}
    void OnFrameDrawn() override { CreateElement(); }
    void OnSelectionChanged() override;
    void OnTrackFrame(VARIANT* frame, std::int16_t code) override;
    void OnItemsChanged() override;
    void OnBeginTrack() override;
    void OnEndTrack() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Runs a command, reporting what it throws; nothing is rolled back.
    void FitControl();
    void StateChanged() const;
    // After Undo and Redo: the current record's selection on the items now shown.
    void RestoreSelection();
    // Undo (back) and Redo (forward): one step through the ring, restored on the edited
    // composition without recording a new state.
    enum class UndoStep { Back, Forward };
    void RestoreUndoStep(UndoStep step);
    // Align and Same size: each selected item but the last gets its frame changed against the
    // last's, in one batch.
    void ArrangeAgainstLast(const std::function<void(const zorImage::TZorFrame& reference, zorImage::TZorFrame& frame)>& change);
    // Align and Same size: one batch, one undo state, a repaint, also after a failure.
    template <typename F> void Batch(F&& body);
    bool CanArrange(int minimum) const;
    bool CanEditDesign() const;
    // Puts the copy in the place of the edited element whose key is given and selects it.
    void ReplaceElement(const VARIANT& key, zorImage::IImage* copy, bool select);
    ComPtr<zorImage::IImageParseItem> SelectedItem(int index) const;

    std::unique_ptr<CClipboard> m_clipboard;
    std::unique_ptr<CUndo> m_undo;
    DWORD m_controlStyle;
    DWORD m_controlExStyle;
    CImageCompositeCtrl m_control;
    CImageCollection* m_selection = nullptr;
    int m_selectionCount = 0;
    bool m_rootSelected = false;
    bool m_suspended = false;
    bool m_pending = false;
    int m_insertTool = 0;
    CDesignEffects m_copiedEffects1{CDesignEffects::Frame{2, 1.0, 1.0}};
    CDesignEffects m_copiedEffects2{CDesignEffects::Frame{2, 1.0, 1.0}};
    std::map<int, InsertTool> m_tools;
    std::function<void()> m_stateChanged;
};

// The preview of the effects dialog run by Set effects: the effects being edited on the first
// selected element, then a repaint. context is a DesignEffectsPreview.
struct DesignEffectsPreview {
    CDesignImageView* view;
    const CDesignEffects* effects;
};
int PreviewDesignEffects(void* context);

// The hole tool: a holder that fits its content, added to the edited composition with the
// drawn frame.
ComPtr<zorImage::IImage> InsertHoleElement(CDesignImageView& view, const zorImage::TZorFrame& frame);
// The page-area tool: a page area filled in through its dialog, added with the drawn frame; none
// when the dialog is cancelled.
ComPtr<zorImage::IImage> InsertPageElement(CDesignImageView& view, const zorImage::TZorFrame& frame);
// The page-area dialog over the element (a package design's own template in package designs);
// true on OK.
bool EditPageElement(CDesignImageView& view, zorImage::IPageImage* element);
// The barcode tools and the barcode dialog's runners (true on OK).
ComPtr<zorImage::IImage> InsertBarcodeElement(CDesignImageView& view, const zorImage::TZorFrame& frame);
ComPtr<zorImage::IImage> InsertBarcode2DElement(CDesignImageView& view, const zorImage::TZorFrame& frame);
bool EditBarcodeElement(CDesignImageView& view, zorImage::IBarcodeImage* element);
bool EditBarcode2DElement(CDesignImageView& view, zorImage::IBarcode2DImage* element);
// The text and curved-text tools and the text dialog's runners (true on OK); flags are the
// dialog's (the tools pass 0).
ComPtr<zorImage::IImage> InsertTextElement(CDesignImageView& view, const zorImage::TZorFrame& frame);
ComPtr<zorImage::IImage> InsertCurvedTextElement(CDesignImageView& view, const zorImage::TZorFrame& frame);
bool EditTextElement(CDesignImageView& view, zorImage::ITextImage* element, int flags);
bool EditCurvedTextElement(CDesignImageView& view, zorImage::ICurvedTextImage* element, int flags);
// The hole dialog's runner: mode -1 in a pack layout, 1 in any other design; true on OK.
bool EditHolderElement(CDesignImageView& view, zorImage::IHolderImage* element);
// The labeled-image tool (a labeled hole that fits its content) and its dialog's runner.
ComPtr<zorImage::IImage> InsertLabeledImageElement(CDesignImageView& view, const zorImage::TZorFrame& frame);
bool EditAttributeElement(CDesignImageView& view, zorImage::ILabeledImage* element);
// The fill and grid tools (elements of the image-composition library) and their dialogs' runners.
ComPtr<zorImage::IImage> InsertFillElement(CDesignImageView& view, const zorImage::TZorFrame& frame);
ComPtr<zorImage::IImage> InsertGridElement(CDesignImageView& view, const zorImage::TZorFrame& frame);
bool EditFillElement(CDesignImageView& view, imagelib::IFillImage* element);
bool EditGridElement(CDesignImageView& view, imagelib::IGridImage* element);
// The graphic tool: a picture file chosen by the user becomes a vector-graphic or a bitmap
// element, added with the drawn frame; none when the chooser gives none.
ComPtr<zorImage::IImage> InsertGraphicElement(CDesignImageView& view, const zorImage::TZorFrame& frame);
// The picture file chooser (starting in and remembering the design-graphics folder) and its two
// loaders; each gives none for a file it cannot use and reports only a damaged metafile or a
// graphic that names files outside itself.
ComPtr<zorImage::IImage> ChooseGraphicFile(CDesignImageView& view);
ComPtr<zorImage::IImage> LoadGraphicElement(CDesignImageView& view, const QString& path);
// none also when the user cancels the bitmap mask dialog.
ComPtr<zorImage::IImage> LoadBitmapElement(CDesignImageView& view, const QString& path);
