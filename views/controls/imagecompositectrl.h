// CImageCompositeCtrl: shows one composition of the imaging engine fitted into the window with
// rulers, a grid and cut marks, and lets the user select, move, resize, nudge and delete its
// top-level items and draw a new frame with a rubber band. It keeps no copy of the composition:
// every edit goes to the engine, and the owner hears of everything through its user interface.
#pragma once

#include "core/controls/dragframe.h"
#include "design/cutmarks.h"
#include "platform/com/unknown.h"
#include "views/controls/compositegeometry.h"
#include "views/controls/imagecollection.h"
#include "views/controls/imagecompositectrluser.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/records.h"

#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// Border styles the control takes over from its creation request.
constexpr DWORD kCtrlExDlgModalFrame = 0x00000001;
constexpr DWORD kCtrlExWindowEdge = 0x00000100;
constexpr DWORD kCtrlExClientEdge = 0x00000200;
constexpr DWORD kCtrlExStaticEdge = 0x00020000;
constexpr DWORD kCtrlExBorderMask = 0x00020301;
constexpr DWORD kCtrlBorderStyleMask = 0x00C40000;
constexpr DWORD kCtrlChildVisible = 0x50000000;

class CImageCompositeCtrl : public QWidget {
public:
    enum ToolMode : int { ToolSelect = 0, ToolFrame = 1 };
    enum TrackState : int { TrackIdle = 0, TrackFrame = 1, TrackBand = 2, TrackMoving = 3, TrackResizing = 4 };
    // The outline's handle code of a move.
    static constexpr std::int16_t kMoveCode = 9;

    struct Band {
        QPoint start;
        QPoint end;
        FramePoint startUnits;
        FramePoint endUnits;
        QRect Rect() const; // normalized, right and bottom outside
    };
    struct Layout {
        QRect horizontalRuler;
        QRect verticalRuler;
        QRect edge;
        QRect work;
        QRect available;
        QRect composition;
        QRect topMargin, leftMargin, rightMargin, bottomMargin;
    };
    struct Ruler {
        std::vector<QPoint> ticks; // two points per tick
        std::vector<QPoint> labelPositions;
        QStringList labels;
        int step = 0;
    };
    struct Overlays {
        bool rulers = true;
        bool cutMarks = true;
        bool grid = true;
        bool snapping = true;
    };

    explicit CImageCompositeCtrl(CImageCompositeCtrlUser* user, QWidget* parent = nullptr);
    ~CImageCompositeCtrl() override;

    // Makes the window: a child of parent with the control id as its object name; border styles
    // of the request are kept, a client edge is drawn by the control.
    bool CreateEx(DWORD exStyle, DWORD style, const QRect& rect, QWidget* parent, int id);
    bool IsCreated() const { return m_created; }

    void SetComposition(IUnknown* source);
    zorImage::IImage* GetComposition() const { return m_composition.Get(); }
    CImageCollection* GetSelection() const { return m_selection.get(); }
    void SetSelection(const CImageCollection* selection);
    void SelectImage(zorImage::IImage* image);
    bool CanDeleteSelection() const;
    void DeleteSelection();
    void SetToolMode(int mode);
    int GetToolMode() const { return m_toolMode; }
    void ResetMarquee();
    void ShowMarquee(bool show);
    bool IsMarqueeShown() const { return m_marqueeShown; }
    zorImage::TZorFrame GetMarqueeFrame() const;
    void SetCutMarks(const CCutMarks& marks);
    const CCutMarks& GetCutMarks() const { return m_cutMarks; }
    void AddBackImage(IUnknown* image);
    void AddFrontImage(IUnknown* image);
    void ClearBackImages();
    void ClearFrontImages();
    void RefreshRulers();
    void RefreshGrid();
    void RefreshCutMarks();
    // The whole window painted again, the composition's picture drawn anew by the engine: for a
    // change the composition reports no event of (an element's layer effects).
    void InvalidateWhole();

    // Layout and coordinates.
    void UpdateLayout(bool invalidate);
    FramePoint PixelToUnits(QPoint point) const;
    // The context that maps the composition onto its rectangle, and the composition's frame.
    zorImage::TZorRenderContext BuildRenderContext(zorImage::TZorFrame* frame) const;
    void UpdateCursor();

    // Overlays.
    void BuildRulers(HDC info, bool invalidate);
    void BuildGrid(HDC info, bool invalidate);
    void BuildCutMarks(bool invalidate);
    // The cut-mark lines on a device context, leaving its pen, background and mix modes as found.
    void PaintCutMarks(HDC dc);

    // Items and selection.
    ComPtr<zorImage::IImageParseItems> ParseComposition() const;
    void ReparseItems();
    bool ReconcileSelection(zorImage::IImageParseItems* items);
    ComPtr<zorImage::IImageParseItem> HitTestItem(QPoint point) const;
    bool ClickSelect(Qt::KeyboardModifiers keys, QPoint point);
    bool CycleSelect(Qt::KeyboardModifiers keys, QPoint point);
    void FinishBandSelect(QPoint point, Qt::KeyboardModifiers keys);
    void SelectNextItem(Qt::KeyboardModifiers keys);

    // Changing the composition.
    FramePoint SnapPoint(QPoint& point) const;
    bool BeginTrack(int x, int y, int code, int rx, int ry);
    void RecordStartFrames();
    void TrackMove(int x, int y);
    void TrackResize(int x, int y, Qt::KeyboardModifiers keys);
    void ResetTrackState();
    void NudgeMove(int dx, int dy);
    void NudgeResize(int dx, int dy);
    // The composition changed (its events, and the end of the control's own edits); changed is
    // the part of the window the edit touched, null for all of it.
    void OnCompositionChanged(const QRegion* changed = nullptr);

    // What the control shows, for its owner and tests.
    const Layout& GetLayout() const { return m_layout; }
    const Overlays& GetOverlays() const { return m_overlays; }
    const Ruler& HorizontalRuler() const { return m_hRuler; }
    const Ruler& VerticalRuler() const { return m_vRuler; }
    const GridSpacing& GetGridSpacing() const { return m_grid; }
    const std::vector<QPoint>& GridMajorMarks() const { return m_gridMajor; }
    const std::vector<QPoint>& GridMinorMarks() const { return m_gridMinor; }
    // Set 1 (marks without flags) and set 2, two points per line.
    const std::vector<QPoint>& CutLines(int set) const { return set == 1 ? m_cutLines1 : m_cutLines2; }
    const zorImage::TZorFrameSize& GetSize() const { return m_size; }
    int GetTrackState() const { return m_trackState; }
    const CDragFrame& GetDragOutline() const { return m_outline; }
    int GetOutlineMode() const { return m_outlineMode; }
    const CSelectionFrames& GetSelectionFrames() const { return m_frames; }
    zorImage::IImageParseItems* GetItems() const { return m_items.Get(); }
    const Band& FrameBand() const { return m_frameBand; }
    const std::vector<ComPtr<zorImage::IImage>>& BackImages() const { return m_backImages; }
    const std::vector<ComPtr<zorImage::IImage>>& FrontImages() const { return m_frontImages; }
    const Band& SelectBand() const { return m_selectBand; }
    Qt::CursorShape CursorShape() const { return m_cursorShape; }
    int CursorResource() const { return m_cursorResource; }
    // Engine drawings done by paints so far: the rectangles drawn and their pixels.
    long long DrawnPixels() const { return m_drawnPixels; }
    int DrawnRectangles() const { return m_drawnRects; }
    // The part of the composition's picture that has to be drawn by the engine again.
    const QRegion& StaleRegion() const { return m_stale; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

public:
    // The window messages, as the owner's tests may send them.
    void OnLButtonDown(Qt::KeyboardModifiers keys, QPoint point);
    void OnMouseMove(Qt::KeyboardModifiers keys, QPoint point);
    void OnLButtonUp(Qt::KeyboardModifiers keys, QPoint point);
    void OnLButtonDblClk();
    // True when the key was the control's own (arrows and Tab).
    bool OnKeyDown(int key, Qt::KeyboardModifiers keys);
    void OnKeyUp(int key);

private:
    class EventsSink;
    // An item without a recorded start (selected during the track) starts from default frames.
    struct StartFrames {
        zorImage::TZorFrame frame = DefaultFrame();
        zorImage::TZorFrame pixels = DefaultFrame();
    };
    enum class Erase { No, Yes };

    void Disconnect();
    void Connect(zorImage::IImage* image);
    zorImage::TZorFrameSize ReadSize() const;
    void ClearSelectionState();
    void AddToSelection(zorImage::IImageParseItem* item);
    void RemoveFromSelection(int index);
    void SelectAlone(zorImage::IImageParseItem* item);
    bool IsRoot(zorImage::IImageParseItem* item) const;
    bool IsSelected(zorImage::IImageParseItem* item) const;
    int ItemCount() const;
    ComPtr<zorImage::IImageParseItem> ItemAt(int index) const;
    QRect PixelRectOf(zorImage::IImageParseItem* item) const;
    bool ItemHolds(zorImage::IImageParseItem* item, QPoint point) const;
    void BeginMove(int zone, QPoint point);
    // Inside the outline's bounding rectangle (right and bottom outside).
    bool InOutline(QPoint point) const;
    void BeginResize(int handle, QPoint point);
    void MoveFrameBand(QPoint point);
    // A changed frame handed to the owner and then to the item's composite.
    void PutFrame(zorImage::IImageParseItem* item, zorImage::ICompositeImage* composite, zorImage::TZorFrame frame,
                  std::int16_t code, QRegion* changed);
    // Gives a selected item in a composite its new frame, or false to leave it as it is.
    using Reframe = std::function<bool(zorImage::IImageParseItem* item, zorImage::TZorFrame& frame)>;
    // Hands each selected item in a composite the frame reframe gives it, then repaints once.
    void ReframeSelection(std::int16_t code, const Reframe& reframe);
    // The snapped offset from the anchor for a mouse step, false when there is nothing to do.
    bool TrackStep(int x, int y, FramePoint& f, double& dx, double& dy);
    void EndTrackStep(int x, int y);
    // The nudge distance in the composition's units, false when a nudge does nothing.
    bool NudgeStep(int dx, int dy, double& mx, double& my) const;
    QRegion OutlineRegion() const;
    QRegion BandRegion(const Band& band) const;
    void InvalidateRect(const QRect& rect);
    void InvalidatePicture(const QRegion& region);
    void RenderPicture(const QRegion& region);
    void PaintRuler(HDC dc, const Ruler& ruler, const QRect& band, const QRect& update, HFONT font);
    void PaintEdge(QPainter& painter);
    void PaintGrid(QPainter& painter, const QRect& clip);
    void PaintHoles(QPainter& painter);
    void MakeFonts(HDC info);
    void ResetBand(Band& band);
    double Dpi(bool horizontal) const;
    bool HasSelection() const { return m_selection && !m_selection->IsEmpty(); }
    // Mode 1 (children: filled grips, dragging) or 2 (the root: hollow grips, no dragging).
    void SetOutlineMode(int mode);

    CImageCompositeCtrlUser* m_user;
    ComPtr<zorImage::IImage> m_composition;
    zorImage::TZorFrameSize m_size{zorImage::Parent, 1.0, 1.0, 0};
    DWORD m_cookie = 0;
    ComPtr<EventsSink> m_sink;
    CCutMarks m_cutMarks;
    ComPtr<zorImage::IImageParseItems> m_items;
    std::unique_ptr<CImageCollection> m_selection;
    CSelectionFrames m_frames;
    CDragFrame m_outline{1};
    int m_outlineMode = 1;
    std::vector<ComPtr<zorImage::IImage>> m_backImages;
    std::vector<ComPtr<zorImage::IImage>> m_frontImages;
    int m_toolMode = ToolSelect;
    int m_trackState = TrackIdle;
    bool m_moved = false;
    Band m_frameBand;
    Band m_selectBand;
    bool m_marqueeShown = true;
    // The track start.
    QPoint m_lastMouse;
    QPoint m_offset;
    RotatedBounds m_startBounds;
    int m_handleCode = 0;
    FramePoint m_anchor{1, 0, 0};
    zorImage::TZorFrame m_startUnion = DefaultFrame();
    std::map<zorImage::IImage*, StartFrames> m_startFrames;
    bool m_inUpdate = false;
    DWORD m_borderStyle = 0;
    bool m_created = false;
    bool m_captured = false;
    HFONT m_hFont = nullptr;
    HFONT m_vFont = nullptr;
    Overlays m_overlays;
    Layout m_layout;
    Ruler m_hRuler;
    Ruler m_vRuler;
    GridSpacing m_grid;
    std::vector<QPoint> m_gridMajor;
    std::vector<QPoint> m_gridMinor;
    std::vector<QPoint> m_cutLines1;
    std::vector<QPoint> m_cutLines2;
    QCursor m_frameCursor;
    Qt::CursorShape m_cursorShape = Qt::ArrowCursor;
    int m_cursorResource = 203;
    // The composition's picture with the grid, kept between paints: only its stale part is
    // drawn by the engine again.
    QImage m_picture;
    QRegion m_stale;
    double m_dpi[2] = {96, 96};
    long long m_drawnPixels = 0;
    int m_drawnRects = 0;
};
