// CFindAndAddPackDlg: the "Find & Pack" bar of the point-and-click mode: finds a subject or a
// family and makes it the pack object, chooses the pose and image view of the packs about to be
// added, hands typed layout and item keys to the queue make view, and clears the subject field
// for the next scan.
#pragma once

#include "views/controls/buttonlistctl.h"
#include "views/match/objectfindbar.h"

#include <map>

class QCheckBox;
class QLabel;

class CFindAndAddPackDlg : public CObjectFindBar, public CButtonListCtlOwner {
    Q_OBJECT
public:
    enum {
        IDD = 568,
        IDC_ADD_PACK = 1205,
        IDC_LAYOUT_LABEL = 1206,
        IDC_ITEM_CHECK = 1207,
        IDC_LAYOUT = 1209,
        IDC_ITEM = 1210,
        IDC_POSE_CHECK = 1211,
        IDC_POSE = 1212,
        IDC_POSES = 3399,
        IDC_VIEWS = 3400,
    };

    explicit CFindAndAddPackDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CFindAndAddPackDlg() override;

    // The bar's controls, its event sources, and the job's lists when one is open.
    bool Create();
    // The frame's mode switches: becoming active brings stale pose and view lists up to date.
    void SetActive(bool active);

    CButtonListCtl* PoseList() const { return m_poses; }
    CButtonListCtl* ViewList() const { return m_views; }
    QLineEdit* SubjectField() const { return m_kinds[Subject].findField; }
    QLineEdit* FamilyField() const { return m_kinds[Family].findField; }
    QLineEdit* PoseField() const { return m_poseEdit; }
    QLineEdit* LayoutField() const { return m_layoutEdit; }
    QLineEdit* ItemField() const { return m_itemEdit; }
    QCheckBox* AddPackBox() const { return m_addPack; }
    QCheckBox* PoseBox() const { return m_poseBox; }
    QCheckBox* ItemBox() const { return m_itemBox; }
    int ObjectType() const { return m_objectType; }
    bool ArePosesStale() const { return m_posesStale; }
    bool AreViewsStale() const { return m_viewsStale; }

    void EnableForJob();
    void DisableForJob() override;
    void RefreshPoses();
    void RefreshViews();
    void AnnouncePose();
    void AnnounceView();
    void OnSubjectChosen();
    void OnFamilyChosen();
    void OnAddPackClicked();
    void OnItemClicked();
    void OnPoseClicked();
    // Enter in the layout, item and pose fields (shift: the Shift key's state).
    void OnLayoutEnter(bool shift);
    void OnItemEnter(bool shift);
    void OnPoseEnter();
    void OnScannedImage(const QString& text);
    // The subject field emptied, the focus on the field the next scan's packs need.
    void ClearForNextScan();

    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnEvent(EventSource* source, Event* event) override;

    // CButtonListCtlOwner.
    void SelectionChanged(CButtonListCtl* list, const QString& key) override;
    void Clicked(CButtonListCtl*) override {}
    void DoubleClicked(CButtonListCtl*) override {}

protected:
    void LayoutControls() override;
    void OnPickListChosen(KindState& state) override;
    void OnScannedSubject(const CObjectID& subject) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // This bar's pick lists show display names, at once, without the pause.
    QString PickListText(const KindState& state, const CObjectID& id) const override;
    bool ShowsPickListAtOnce() const override { return true; }

private:
    void Choose(KindState& state);
    // The selected row's key; empty for the "[default]" row or none.
    static QString SelectedKey(CButtonListCtl* list);
    // The pose or view list: "[default]" and the keys, the remembered key selected if it is
    // still there (else "[default]"), enabled when there are keys.
    void FillKeys(CButtonListCtl* list, const QStringList& keys, const QString& remembered);
    // The focus after a chosen object or a scan: the pose field, the layout field or the field.
    void FocusForPacks(QLineEdit* otherwise);

    QCheckBox* m_addPack = nullptr;
    QCheckBox* m_poseBox = nullptr;
    QLineEdit* m_poseEdit = nullptr;
    QLabel* m_layoutLabel = nullptr;
    QLineEdit* m_layoutEdit = nullptr;
    QCheckBox* m_itemBox = nullptr;
    QLineEdit* m_itemEdit = nullptr;
    CButtonListCtl* m_poses = nullptr;
    CButtonListCtl* m_views = nullptr;
    int m_objectType = OT_NONE;
    std::map<int, QString> m_posesByType;
    QString m_currentView;
    bool m_posesStale = false;
    bool m_viewsStale = false;
    bool m_inMatchBatch = false;
    bool m_queueChanged = false;
    // Set while the bar fills its own lists: their selection changes are not the user's.
    bool m_filling = false;
};
