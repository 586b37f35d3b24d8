// CPosesImagesView: the right-hand pane of the Poses mode: the status icons of the current
// folder, subject or family, the poses assign control and the object's images as owner-drawn
// cells. Shift+click gives an image the selected pose, Ctrl+click makes it the primary image;
// what was done to an object can be undone while it is current or stepped back to.
#pragma once

#include "core/arrangesettings.h"
#include "core/events.h"
#include "document/documentptr.h"
#include "document/poses.h"
#include "model/objectid.h"
#include "platform/com/types.h"
#include "platform/gdi/gditypes.h"
#include "views/controls/ownercellctl.h"
#include "views/controls/ownerctl.h"

#include <QFont>
#include <QWidget>
#include <functional>
#include <map>

class CAlphaToolBar;
class CPosesAssignCtl;
class CPosesImagesViewOwner;
class QAction;
class QLabel;

class CPosesImagesView : public QWidget, public COwnerCellCtlOwner, public EventSink {
    Q_OBJECT
public:
    enum { IDR_TOOLBAR = 135, IDC_STATUS = 100, IDC_ASSIGN = 101 };

    // The object as it was taken up: for Undo, and to step back to it.
    struct SubjectSnapshot {
        bool changed = false;
        CTypedObjectID object;
        CObjectID primaryImage;
        std::map<CObjectID, PoseSet, ObjectIDOrder> poses;
        bool retouch = false;
        void Clear() { *this = SubjectSnapshot(); }
    };

    // The status icons of the current object.
    class CStatusCtl : public COwnerCtl {
    public:
        explicit CStatusCtl(QWidget* parent);
        void OnPaint(QPainter& dc, const QRect& client, const QRect& update) override;
        // 2 x margin + 16 x n + (n - 1) x gap.
        int GetWidth();
        // The icon indices in drawing order while an object is shown.
        std::vector<int> IconIndices() const;

        bool hasObject = false;
        bool showPosesIcon = false;
        bool showRetouchIcon = false;
        int primaryStatus = 0;
        bool posesMissing = false;
        bool retouchPending = false;
        int width = -1;
    };

    class CListCtl : public COwnerCellCtl {
    public:
        CListCtl(CPosesImagesView* view, QWidget* parent);
        void OnSetFocus(QWidget* lost) override;
        void OnKillFocus(QWidget* gets) override;

    private:
        CPosesImagesView* m_view;
    };

    explicit CPosesImagesView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CPosesImagesView() override;

    static QString GetSettingsSection();

    // False when a part of the view cannot be made.
    virtual bool Create(CPosesImagesViewOwner* owner);
    // Where the view posts "Get next" (the main window's command queue).
    void SetPostCommand(std::function<void(UINT)> post) { m_postCommand = std::move(post); }

    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    void SetSubject(const CTypedObjectID& object);
    void ClearSubject();
    void SelectImage(const CObjectID& image);
    CObjectID GetSelectedImage() const;
    void Refill(bool takeSnapshot);
    void UpdateStatus();
    void LoadPosesToAssign();
    void ApplyFindRequirements();
    void ApplyGrid();
    void AssignPose(const CObjectID& image);
    void MakePrimary(const CObjectID& image);
    void Undo();
    void PreviousObject();
    void NextObject();
    void Clear();

    bool OnCommand(UINT id);
    bool OnUpdateCommand(UINT id, QAction* action);
    void OnEvent(EventSource* source, Event* event) override;

    // Owner callbacks of the cell list.
    void OnCellDeleted(COwnerCellCtl* ctl, void* data) override;
    bool OnDrawCell(COwnerCellCtl* ctl, QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode) override;
    int OnCompareCells(COwnerCellCtl* ctl, int index1, void* data1, int index2, void* data2) override;
    void OnCellLButtonDown(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) override;
    void OnCellLButtonDblClk(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) override;
    void OnCellClick(COwnerCellCtl* ctl, UINT flags, int index) override;
    void OnCellSelChanged(COwnerCellCtl* ctl, int index) override;

    // For the frame, the tests and the review pictures.
    CListCtl* List() const { return m_list; }
    CStatusCtl* Status() const { return m_status; }
    CPosesAssignCtl* AssignCtl() const { return m_assign; }
    CAlphaToolBar* GridToolBar() const { return m_toolBar; }
    const CTypedObjectID& CurrentObject() const { return m_object; }
    const SubjectSnapshot& Previous() const { return m_previous; }
    const SubjectSnapshot& Current() const { return m_current; }
    const SubjectSnapshot& Next() const { return m_next; }
    const QStringList& PosesToAssign() const { return m_posesToAssign; }
    // The image of each cell in cell order.
    CObjectIDList CellImages() const;
    bool IsRefillPending() const { return m_refillPending; }
    bool ViewNumbers() const { return m_viewNumbers; }
    bool ViewTags() const { return m_viewTags; }
    // The primary marker's colour of the image's cell (0 when none is drawn); COLORREF.
    COLORREF PrimaryMarkerColor(const CObjectID& image) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct ObjectState {
        ImageStatus status;
        PoseSet poses;
        bool posesMissing = false;
        bool retouchPending = false;
    };
    void ShowObject(const CTypedObjectID& object, bool takeSnapshot);
    void RebuildCellIndex();
    ObjectState GetObjectState() const;
    void CheckAutoFindNext();
    void ForgetObject(std::int32_t type, const CObjectID& key);
    void RedrawImage(const CObjectID& image);
    CObjectID PrimaryMatch() const;
    CObjectID CellImage(int index) const;
    CObjectIDList SelectedImages() const;
    bool HasObject() const { return m_object.type != OT_NONE && !m_object.key.IsEmpty(); }
    bool IsCurrent(std::int32_t type, const CObjectID& key) const { return m_object.type == type && m_object.key == key; }
    void EditImage(bool both);
    CObjectID EditTarget() const;
    void OpenCellSizePicker();
    void RecalcLayout();
    bool DrawCell(QPainter& dc, int index, const QRect& cell, UINT flags);
    void DrawCellPoses(QPainter& dc, const QRect& strip, const CObjectID& image);
    bool DrawCellPicture(QPainter& dc, const QRect& area, const CObjectID& image, bool quick);

    DocumentPtr m_document;
    CPosesImagesViewOwner* m_owner = nullptr;
    std::map<CObjectID, int, ObjectIDOrder> m_cellIndex;
    CStatusCtl* m_status = nullptr;
    CPosesAssignCtl* m_assign = nullptr;
    CAlphaToolBar* m_toolBar = nullptr;
    QFont m_poseFont;
    QFont m_tagFont;
    QFont m_numberFont;
    CListCtl* m_list = nullptr;
    QLabel* m_corner = nullptr;
    bool m_viewNumbers = false;
    bool m_viewTags = false;
    bool m_refillPending = false;
    bool m_active = false;
    QStringList m_posesToAssign;
    SubjectSnapshot m_previous;
    SubjectSnapshot m_current;
    SubjectSnapshot m_next;
    CTypedObjectID m_object;
    bool m_unmatchPending = false;
    bool m_matchMoving = false;
    bool m_replacedDuringEdit = false;
    ArrangeSettings m_arrange;
    CObjectID m_lastClicked;
    std::function<void(UINT)> m_postCommand;
};
