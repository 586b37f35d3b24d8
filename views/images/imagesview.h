// CImagesView: the window of the Images mode: a grid of image cells of the open job drawn by the
// owner-drawn cell list, the filter bar above it and the grid's small tool bar below; the cells,
// their order and drawing, selection, the mouse and keyboard tools and the image commands.
#pragma once

#include "core/arrangesettings.h"
#include "core/events.h"
#include "document/documentptr.h"
#include "document/documenttypes.h"
#include "model/cropscale.h"
#include "model/imagesrecord.h"
#include "model/objectid.h"
#include "views/controls/ownercellctl.h"
#include "views/images/imagesedithistory.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/widgets/dialogunits.h"
#include "zorimage/bitmapinterfaces.h"

#include <QImage>
#include <QPixmap>
#include <functional>
#include <vector>

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <set>

class BodyDetector;
class CAlphaToolBar;
class CImageAlphaDlg;
class CImageFacesDlg;
struct ImageIdentifyItem;
class CImageFilterDlg;
class CImageHeightsDlg;
class CImagePrimatteDlg;
class QAction;
class QLabel;
class QPainter;

// The image tools of the view.
enum ImageTool : int {
    ImageToolNone = 0,
    ImageToolCrop = 1,
    ImageToolClone = 2,
    ImageToolChromaKey = 3,
    ImageToolHeight = 4,
    ImageToolFaces = 5,
    ImageToolAlpha = 6,
};

// Zoom and pan of an image's chroma-key preview; no entry means (1, 0, 0).
struct ImageZoom {
    double zoom = 1.0;
    double panX = 0.0;
    double panY = 0.0;
};

// The chroma-key state every images view shares for the program's run.
struct PrimatteState {
    int op = 2;
    int viewMode = 3;
    int sampleMode = 2;
    static PrimatteState& Get();
    // The spill colour applied last, kept in the program's options across runs.
    static QRgb LastSolidColor();
    static void SetLastSolidColor(QRgb colour);
};

class CImagesView : public QWidget, public COwnerCellCtlOwner, public EventSink {
    Q_OBJECT
public:
    // The grid; it marks itself focused with the view's corner picture.
    class CListCtl : public COwnerCellCtl {
    public:
        CListCtl(CImagesView* view, QWidget* parent);
        void OnSetFocus(QWidget* lost) override;
        void OnKillFocus(QWidget* gets) override;
        // The keyboard state of the input event being handled.
        Qt::KeyboardModifiers Modifiers() const { return CurrentModifiers(); }
        // The grid's picture, and showing a part drawn into it (the chroma tool's sample area).
        QPixmap& Picture() { return Surface(); }
        void ShowPicture(const QRect& rect) { ShowDrawn(rect); }

    private:
        CImagesView* m_view;
    };

    // An image's values at the start of a tool drag.
    struct ORIGINAL {
        CropScale crop;
        ColorCorrection correction;
        ImageMarks marks;
    };

    CImagesView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CImagesView() override;

    // Makes the children, advises the event sources and loads the settings; false when the grid
    // cannot be made.
    bool Create();

    // The view's own virtual operations.
    virtual void SetActive(bool active);
    virtual void GetImageKeys(CObjectIDList& keys) = 0;
    virtual bool IsImageShown(const CObjectID& key);
    virtual QString GetDragSource();
    virtual void OnBeginDrag();
    virtual void OnEndDrag();
    virtual bool OnBeforeDelete(const CObjectIDList& keys);
    virtual QString GetCellCaption(const CObjectID& key);
    virtual int CompareImages(const CObjectID& a, const CObjectID& b);
    virtual void OnDocumentOpened();
    virtual void Clear();
    virtual void Refill();

    // Cells.
    int AddCell(const CObjectID& key);
    void OnImageAdded(const CObjectID& key, bool select);
    bool RemoveCell(const CObjectID& key);
    void RedrawImage(const CObjectID& key);
    void RedrawVisibleLater();
    void SelectImage(const CObjectID& key);
    void SelectImages(const CObjectIDList& keys);
    CObjectIDList GetSelectedImageKeys() const;
    bool HasSelection() const;
    QString GetMatchDetail(const CObjectID& key, const QString& fieldName);
    bool SelectImagesByName(const QString& text);
    void Relayout();
    void RecalcLayout(int cx, int cy);
    void ApplyGrid();

    // Drawing and geometry.
    bool DrawCell(COwnerCellCtl* list, QPainter& dc, int index, const QRect& cell, const QRect& clip, bool later);
    void DrawCellCaption(QPainter& dc, const QRect& strip, const CObjectID& key);
    bool DrawCellPicture(QPainter& dc, const QRect& cell, const CObjectID& key, UINT flags);
    QRect GetPictureRect(const QRect& cell) const;
    QSize MapImageSize(const QSize& size) const;
    QList<QPair<ImageFace, QRect>> GetFaceRects(const CObjectID& key, const QRect& cell);
    // Where the chroma-key preview of an image stands in a cell, by its zoom and pan; crop, when
    // asked, takes the image's crop inside it. Empty when the image has no raster.
    QRect GetChromaPreviewRect(const CObjectID& key, const QRect& cell, QRect* crop);

    // Tool operations on the selected images.
    void NudgeCrop(int dx, int dy);
    void StepCropScale(int n);
    void MoveCropByDrag(const QRect& cell, int dx, int dy);
    void ScaleCropByDrag(const QRect& cell, int dx, int dy);
    void StepHeadMark(int n);
    void StepFeetMark(int n);
    void SetHeadMark(const QRect& cell, int y, int dy, bool setting);
    void SetFeetMark(const QRect& cell, int y, int dy, bool setting);

    // Moves the selected images, in their cell order, to the cell place (0-based; the cell count for
    // the end), as a drag with no tool does; one step of the edit history.
    void MoveSelectedTo(int place);
    // Whether images may be moved to other places: a writable job whose numbers are not indexed.
    bool CanReorder() const;
    // Whether a point of the grid lies in the empty places after the last cell.
    bool IsAfterLastCell(const QPoint& point) const;

    // Tools and the chroma-key commands.
    void SetTool(int code);
    int GetTool() const { return m_nTool; }
    void SetPrimatteOp(int op);
    void SetPrimatteView(int mode);
    void ZoomSelected(int steps);
    void PanSelected(int dx, int dy);
    void ResetZoom();
    // The keyer's commands over the selected images, each one history step.
    void SetPrimatteAlgorithm(int code);
    // kind 1 complement, 2 defocus, any other a solid colour (0x00BBGGRR, -1 the keyer's own).
    void SetSpillReplacement(int kind, LONG color);
    // What the keyer panel sends: tried out on the selection (apply false) or stored.
    void OnAutoComputeValues(float first, float second, bool apply);
    void OnSpillColorValue(LONG color, bool apply);
    void OnTmpPrimatteProfile(const QString& text, bool apply);
    // The profile an image is previewed with while operation 1, 9 or 16 is tried out.
    QString GetPreviewProfile(const CObjectID& key);
    // The selected image's cell shows a tried-out profile that is not its stored key: what it
    // shows is not what prints until Apply.
    bool IsChromaPreviewPending(const CObjectID& key);
    const std::map<CObjectID, QString>& PreviewProfiles() const { return m_previewProfiles; }
    // The chroma-key tool's work in the grid: sampling the picture for the keyer, the dragged
    // sample area, and the opaque and garbage areas (in thousandths of the image).
    bool BeginChromaSample(const CObjectID& key, const QRect& cell, const QPoint& point);
    void TakeChromaSample(const CObjectID& key, const QRect& cell, const QPoint& p1, const QPoint& p2);
    void SendChromaSample(const VARIANT& sample);
    void AddOpaqueArea(const CObjectID& key, const QRect& cell, const QPoint& p1, const QPoint& p2);
    void AddGarbageArea(const CObjectID& key, const QRect& cell, const QPoint& p1, const QPoint& p2);
    void DrawSampleBand(const QPoint& point);
    void ShowSampleBand();
    void EndSampleBand(bool show);
    bool IsSampleBandActive() const { return m_bBand; }
    bool IsSampleBandEllipse() const { return m_bBandEllipse; }
    int SampleTimerId() const { return m_nSampleTimer; }
    const Variant& LastSample() const { return m_sample; }
    // The 200 ms repeat of a held sample (operations 10 to 15 in continuous mode).
    static constexpr int kSampleRepeat = 200;
    LONG SpillColor() const { return m_spillColor; }

    // Commands: true when the view handles the id; the update sets the action's state.
    virtual bool OnCommand(UINT id);
    virtual bool OnUpdateCommand(UINT id, QAction* action);
    // The correction device's keys; true when the key was taken.
    bool OnCorrectionDeviceKey(int qtKey, Qt::KeyboardModifiers modifiers);
    // Fires one colour-correction step (channel 1 to 6, step +1 or -1) for the selected images.
    void SendColorCorrection(int channel, int step);
    // The keypad keys of the colour correction; true when the key was taken.
    bool OnCorrectionKeypadKey(int qtKey, Qt::KeyboardModifiers modifiers);
    // Page Up, Page Down, End, Home and the arrows: the keys the grid takes from anywhere in the
    // window when the direction keys option is on.
    static bool IsGridDirectionKey(int qtKey);
    // A command-line switch of the program.
    void OnCmdLineParam(const QString& param);
    // A number read as _wtoi reads it: "12x" is 12, no digits 0.
    static int LeadingNumber(const QString& text);
    // The options changed.
    virtual void OnOptionsChange();
    void SelectFromScannedCode(const QString& text);
    // Where the commands the view posts go (the main window routes them).
    void SetPostCommand(std::function<void(UINT)> post) { m_postCommand = std::move(post); }
    // Posts the command there; without a receiver the view runs it itself.
    void PostCommand(UINT id);

    // Heights and registrations: command 35429 finds the head and feet of each selected image in
    // its cut-out and stores them as its marks; 35430 edits the job's height indicator codes;
    // 33036 matches unmatched images to the subjects or families of the job's registrations by
    // their faces.
    void OnDetectHeights();
    // Knockouts and refresh: 35462 and 35463 send the selected images to the knockout service
    // (35463 makes the cut-out the default when it comes), 35464 fetches the finished ones, 35466
    // and 35467 choose the alpha or the original as the default rendition, 35251 re-reads the
    // images from disk and 35425 rewrites them unless they were knocked out.
    void RequestKnockouts(bool setDefault);
    void OnKnockout() { RequestKnockouts(false); }
    void OnKnockoutSetDefault() { RequestKnockouts(true); }
    void OnRetrievePendingKnockouts();
    void SetImagesDefaultKind(int kind);
    void OnSetAlphaDefault() { SetImagesDefaultKind(2); }
    void OnSetOriginalDefault() { SetImagesDefaultKind(1); }
    void OnRefreshImages();
    void OnRenamedRefresh();
    void OnNoImageTool();
    void DetectImageHeights(const CObjectID& key);
    void OnHeightSettings();
    void OnMatchRegistrations();
    // Faces: 33032 and 35415 detect and store the faces of the selected images on what their crop
    // shows; 35416 also moves and scales each image with exactly one face to the place the face
    // options say; 35455 reports the stored faces of one image or compares the faces of two.
    void OnDetectFaces();
    void OnDetectFacesAndCrop();
    // 33033 turns the face lines on or off (FaceLinesOn); 33034 clears the stored faces of the
    // selected images, so that the next detection detects afresh.
    void OnShowFaceLines();
    void OnDiscardFaces();
    void OnFacesCompare();
    void ShowFaceReport(const CObjectID& image);
    void CompareFaces(const CObjectID& first, const CObjectID& second);
    // The report's lines, numbered from left to right.
    static QString FaceReportText(const ImageFaces& faces);
    // What a detection run found: faces, pictures with one or more, pictures without any.
    static QString FacesFoundText(int pictures, int withFaces, int faces);
    // Shown in the main window's status line at the end of a detection run.
    void ShowFacesFound(const CObjectIDList& keys);
    // The best verification score of any two faces of the two images, detected afresh on their
    // originals; -1 without a face service.
    double CompareFacesScore(const CObjectID& first, const CObjectID& second);
    // 33037: the selected images identified by faces against the earlier jobs of the job's
    // collection within 2 (newest first); each decision of the dialog matches or unmatches the
    // images of its group.
    void OnIdentifyFromCollection();
    void OnImagesIdentified(const ImageIdentifyItem& item, const CTypedObjectID& object);
    void OnImagesUnidentified(const ImageIdentifyItem& item);
    // Runs the height settings dialog on the settings; false after Cancel. Tests answer it.
    using HeightSettingsRunner = std::function<bool(IndicatorSettings& settings, QWidget* parent)>;
    static HeightSettingsRunner& HeightSettingsDialog();
    // The runner's own answer, which tests put back: the real dialog, its settings taken on OK.
    static bool RunHeightSettingsDialog(IndicatorSettings& settings, QWidget* parent);
    // Makes the detector "Detecting heights" runs on each cut-out (CreateBodyDetector).
    using BodyDetectorMaker = std::function<std::unique_ptr<BodyDetector>()>;
    static BodyDetectorMaker& HeightsDetector();
    // Where typed characters go as queue keys (character in upper case, Shift held).
    void SetQueueKeyHandler(std::function<void(int, bool)> handler) { m_queueKey = std::move(handler); }

    CListCtl* List() const { return m_wndList; }
    CImageFilterDlg* FilterPanel() const { return m_pFilterPanel; }
    CImageFacesDlg* FacesPanel() const { return m_pFacesPanel; }
    CImageAlphaDlg* AlphaPanel() const { return m_pAlphaPanel; }
    CImageHeightsDlg* HeightsPanel() const { return m_pHeightsPanel; }
    CImagePrimatteDlg* PrimattePanel() const { return m_pPrimattePanel; }
    CAlphaToolBar* GridToolBar() const { return m_wndToolBar; }
    QLabel* Corner() const { return m_wndCorner; }
    const DocumentPtr& GetDocument() const { return m_document; }
    // Whether the job may be changed from the view (open and not read-only).
    bool IsEditable() const { return IsWritable(); }
    bool IsOpen() const { return m_bOpen; }
    bool IsActive() const { return m_bActive; }
    const ArrangeSettings& Arrangement() const { return m_arrange; }
    const QString& ImageView() const { return m_strImageView; }
    const std::map<CObjectID, ImageZoom>& ChromaZoom() const { return m_chromaZoom; }
    int CellOfImage(const CObjectID& key) const;
    CObjectID ImageOfCell(int index) const;
    bool IsDragging() const { return m_capture; }
    // Esc during a drag: a tool drag puts back what the images had at the press, a move of
    // images moves nothing.
    void CancelDrag();
    // The history of the view's edits outside the chroma-key tool.
    const CImagesEditHistory& EditHistory() const { return m_history; }
    // Whether the image's knockout request carries its key (asked of the job's knockout requests
    // once per refill).
    bool HasKnockoutKey(const CObjectID& key);

    // Owner callbacks of the grid.
    void OnCellDeleted(COwnerCellCtl* ctl, void* data) override;
    bool OnDrawCell(COwnerCellCtl* ctl, QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode) override;
    int OnCompareCells(COwnerCellCtl* ctl, int index1, void* data1, int index2, void* data2) override;
    void OnCellLButtonDown(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) override;
    void OnCellLButtonUp(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) override;
    void OnCellLButtonDblClk(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) override;
    void OnCellRButtonDown(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) override;
    void OnCellRButtonDblClk(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) override;
    void OnCellMouseMove(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) override;
    void OnCellMouseWheel(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, short delta, int x, int y) override;
    void OnCellNavigateKey(COwnerCellCtl* ctl, UINT key, UINT repeat, UINT flags) override;
    void OnCellKeyUp(COwnerCellCtl* ctl, UINT key, UINT repeat, UINT flags) override;
    void OnCellChar(COwnerCellCtl* ctl, UINT character, UINT repeat, UINT flags) override;
    void OnCellClick(COwnerCellCtl* ctl, UINT flags, int index) override;
    void OnCellSelChanged(COwnerCellCtl* ctl, int index) override;

    void OnEvent(EventSource* source, Event* event) override;

    // The settings section of the view ("Settings\ImageList").
    static QString SettingsSection();
    // Cell colours (COLORREF), program-wide.
    static QRgb s_colorVoid, s_colorSelected, s_colorBackground, s_colorText;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    // Fires on the document's event source.
    void FireDocumentEvent(Event& event);
    bool IsWritable() const;
    void Beep() const;
    ORIGINAL ReadOriginal(const CObjectID& key) const;
    CObjectID ImageViewSet() const { return CObjectID(m_strImageView); }

    DocumentPtr m_document;
    CAlphaToolBar* m_wndToolBar = nullptr;
    QFont m_fonts[4];
    // The dialog base units the fonts were made from, and the widths of the cells' number texts
    // in the first font: both cost a text layout, and neither changes while the view stands.
    DialogBaseUnits m_baseUnits{};
    QHash<QString, int> m_numberWidths;
    // The off-screen picture of a cell, kept for the next cell of the same size.
    QImage m_cellMemory;
    CListCtl* m_wndList = nullptr;
    QLabel* m_wndCorner = nullptr;
    CImageFilterDlg* m_pFilterPanel = nullptr;
    CImageFacesDlg* m_pFacesPanel = nullptr;
    CImageAlphaDlg* m_pAlphaPanel = nullptr;
    CImageHeightsDlg* m_pHeightsPanel = nullptr;
    CImagePrimatteDlg* m_pPrimattePanel = nullptr;
    bool m_bUseFaceDetect = true;
    int m_nTool = ImageToolNone;
    QString m_strImageView;
    bool m_bOpen = false;
    bool m_bActive = false;
    bool m_bRefillPending = false;
    QString m_strPendingSelect;
    CObjectIDList m_pendingSelectList;
    bool m_bNotifySelection = true;
    bool m_bBatch = false;
    int m_batchDepth = 0;
    ArrangeSettings m_arrange;
    QHash<QString, ORIGINAL> m_originals;
    CChromaKey m_copiedChromaKey;
    std::map<CObjectID, int> m_cellKeys;
    std::map<CObjectID, ImageZoom> m_chromaZoom;

private:
    // The head or feet mark (which) of the selected images: stepped by n 200ths, or set at y
    // (setting) or dragged by dy from where the drag found it.
    void StepMark(BodyMark ImageMarks::*which, int n);
    void SetMark(BodyMark ImageMarks::*which, const QRect& cell, int y, int dy, bool setting);
    // One step of the edit history around an edit of the selected images; a scope opened inside
    // another (a nudge during a drag) joins the outer one.
    class EditScope {
    public:
        explicit EditScope(CImagesView& view);
        ~EditScope();
        EditScope(const EditScope&) = delete;
        EditScope& operator=(const EditScope&) = delete;

    private:
        CImagesView& m_view;
        bool m_own = false;
    };
    friend class EditScope;
    // Fires the begin or end of a run of image changes on the document's source.
    void FireBatch(bool begin);
    // The tool panels' buttons that change the job follow whether it may be changed.
    void EnablePanels();
    void BeginEditStep();
    void BeginDragStep();
    void EndEditStep();
    void UndoEdit();
    void RedoEdit();
    // One step back or forward (can, moves and step are the history's for that direction): a
    // beep when there is none or the job is read-only.
    void StepEditHistory(bool (CImagesEditHistory::*can)() const, bool (CImagesEditHistory::*moves)() const,
                         bool (CImagesEditHistory::*step)(CTheDocument&));
    CImagesEditHistory m_history;

    void CommandOverSelection(const std::function<void(const CObjectID&)>& action, bool wait);
    void RemoveSelected();
    void DeleteWithSubject();
    void SetFromFile(bool mask);
    void SetFromField(bool mask);
    // The mask dialog (byColour false) or the bitmap mask dialog over the current image; on OK the
    // mask made becomes the mask of the selected images, or their masks go off when there is none.
    void EditMask(bool byColour);
    void InsertBlanks(bool atEnd);
    void OpenCellSizePicker();
    void ToggleLock();
    bool IsGridFocused() const;
    void EndDrag();
    QRect FrameOf(const CObjectID& key, const QRect& cell, QSize* raster);
    bool DrawStandardPicture(QPainter& dc, const QRect& cell, const CObjectID& key, bool later);
    bool DrawHeightPicture(QPainter& dc, const QRect& cell, const CObjectID& key, bool later);
    bool DrawChromaKeyPicture(QPainter& dc, const QRect& cell, const CObjectID& key, bool later);
    QRect ChromaPreviewRect(const CObjectID& key, const QSize& size, const QRect& cell, QRect* crop) const;
    void DrawCropOverlays(QPainter& dc, const QRect& frame, const QRect& imageRect, const CObjectID& key);
    void DrawFaceLines(QPainter& dc, const CObjectID& key, const QRect& cell);
    void DrawFileNameCaption(QPainter& dc, const QRect& frame, const CObjectID& key);
    void DrawRetouchMarkers(QPainter& dc, const QRect& frame, const CObjectID& key);
    void DrawKnockoutSquare(QPainter& dc, const QRect& frame, const CObjectID& key);

    bool m_capture = false;
    QRect m_dragCell;
    QPoint m_dragStart;
    QPoint m_dragReference;
    float m_dragScale = 0;
    QPoint m_mouse;
    // Images added while a drag held the mouse, and the select flag of the last one.
    CObjectIDList m_addedDuringDrag;
    bool m_addedSelect = false;
    bool m_dropNextClick = false;
    // Moving images by a drag with no tool: the pressed cell, where, whether the move began, and
    // a click on one of several selected cells held back until the release.
    int m_reorderCell = -1;
    QPoint m_reorderStart;
    bool m_reordering = false;
    int m_deferredClick = -1;
    // The faces tool's highlighted face: its image and its box as fractions of the image.
    CObjectID m_pickedImage;
    QRectF m_pickedFace;
    int m_prevViewMode[4] = {0, 0, 0, 0};
    // The keyer panel's last values: the two auto-compute values, the solid spill colour and a
    // trial profile; and the preview profiles made from them, by image.
    float m_autoCompute[2] = {0, 0};
    LONG m_spillColor = 0x7F7F7F;
    QString m_strTmpProfile;
    std::map<CObjectID, QString> m_previewProfiles;
    // A chroma drag (pan, sample area or continuous sampling), from the left press to the release.
    bool m_chromaCapture = false;
    CObjectID m_strChromaImage;
    QRect m_rcChromaCell;
    QPoint m_ptAnchor;
    QPoint m_ptLast;
    bool m_bBand = false;
    QRect m_rcBand;
    bool m_bBandEllipse = true;
    std::unique_ptr<QPixmap> m_pBandDC;
    Variant m_sample;
    bool m_bSampleSent = false;
    int m_nSampleTimer = 0;
    bool m_bClickConsumed = false;
    void OnChromaLButtonDown(int index, const QRect& cell, UINT flags, int x, int y);
    void OnChromaMouseMove(int index, const QRect& cell, int x, int y);
    void OnChromaLButtonUp(int x, int y);
    void OnChromaLButtonDblClk(int index, const QRect& cell, int x, int y);
    void OnChromaRButton(UINT flags);
    bool OnChromaKey(UINT key, UINT flags);
    void ReleaseChromaCapture();
    // The preview rectangle of a cell holds the point, inside the cell's picture area.
    bool IsInChromaPreview(const CObjectID& key, const QRect& cell, const QPoint& point);
    void AddChromaArea(const CObjectID& key, const QPoint& p1, const QPoint& p2, bool opaque);
    void InvalidateSelected();
    void RedrawSelectedLater();
    // Stores make(key) for each selected image in cell order, then opens one history step; an
    // exception ends the run and leaves the step closed.
    void RewriteSelectedChromaKeys(const std::function<CChromaKey(const CObjectID&)>& make);
    std::function<void(UINT)> m_postCommand;
    std::function<void(int, bool)> m_queueKey;
    // The pictures last drawn, by image key: the engine bitmap they came from and its Qt form.
    struct CachedPicture {
        ComPtr<zorImage::IBitmap> bitmap;
        QImage picture;
    };
    std::map<QString, CachedPicture> m_pictureCache;
    std::set<CObjectID> m_knockoutKeys;
    bool m_knockoutKeysRead = false;
    QImage PictureOf(const CObjectID& key, const std::vector<int>& kinds, int form, bool later);
    void DropPictures(const CObjectID& key);
};

// Rectangle and pixel helpers of the cell drawing, shared by the other image grids.
// The part of a displayed picture that a crop selects: moved by (width x x, height x y) and
// scaled about its centre.
QRect CropRect(const QRect& rect, const CropScale& crop);
// A point of rect mapped to a picture of the size (MulDiv per axis).
QPoint MapPointToImage(const QSize& size, const QRect& rect, const QPoint& point);
// Row access to a device-independent bitmap: rows padded to 4 bytes.
struct DibRows {
    int width;
    int height;
    int bytesPerRow;
    DibRows(int w, int h, int bitCount) : width(w), height(h), bytesPerRow(((w * bitCount + 7) / 8 + 3) / 4 * 4) {}
};
// (i x j) / 255 for 8-bit values.
struct MulDiv255Table {
    static const MulDiv255Table& Get();
    unsigned char at(int i, int j) const { return m_table[i][j]; }

private:
    MulDiv255Table();
    unsigned char m_table[256][256];
};
// Composes layer over ground through mask (all of one size): each colour byte becomes
// ground x m / 255 + layer x (255 - m) / 255, m being the mask's byte, so white shows the ground.
void BlendThroughMask(QImage& layer, const QImage& ground, const QImage& mask);
// The cell metrics in pixels from the dialog base units.
struct ImagesCellMetrics {
    int pictureMargin;
    int captionHeight;
    int numberBoxHeight;
    int cornerWidth;
    int cornerHeight;
    int statusOffset;
    int statusSize;
    int unitX;
    int unitY;
    static const ImagesCellMetrics& Get();
};
