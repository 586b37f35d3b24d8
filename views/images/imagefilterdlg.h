// CImageFilterDlg: the strip above the images view with which the user chooses which images it
// lists: the filter kind, "(not)", the match kinds, the folder or family and the knockout states.
// It edits the images filter options and raises ImageFilterEvent; the view applies them.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"

#include <QWidget>
#include <map>
#include <vector>

class CMenuList;
class QAbstractButton;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class CImageFilterDlg : public QWidget, public EventSink {
    Q_OBJECT
public:
    explicit CImageFilterDlg(const DocumentPtr& document);
    ~CImageFilterDlg() override;

    // Makes the controls as a child of parent, advises the document and sets the controls from
    // the settings.
    bool Create(QWidget* parent);
    // The view's active state changed: a pending refill runs when it becomes active.
    void OnActivate(bool active);
    bool IsActive() const { return m_active; }

    void OnEvent(EventSource* source, Event* event) override;

    // The control of a template id (3688 "all", 4356 "Requested", ...); null for an unknown id.
    QWidget* Control(int id) const;
    CMenuList* FolderList() const { return m_folderList; }
    CMenuList* FamilyList() const { return m_familyList; }
    CMenuList* PoseList() const { return m_poseList; }
    // Pending refills (poses, folders, families) while the bar is inactive or in a batch.
    bool IsPosesPending() const { return m_posesPending; }
    bool IsFoldersPending() const { return m_foldersPending; }
    bool IsFamiliesPending() const { return m_familiesPending; }

    void RefillPoses();
    void RefillFolders();
    void RefillFamilies();
    // The controls from the settings.
    void SetControls();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Changed();
    void OnKind(int kind);
    void OnKnockout(int id);
    void ReadKnockouts();
    void OnFolderChosen(bool touchFamily);
    void OnFamilyChosen();
    void OnPoseChosen();

    DocumentPtr m_document;
    bool m_active = false;
    std::map<int, QWidget*> m_controls;
    std::map<int, QRadioButton*> m_kinds;
    CMenuList* m_folderList = nullptr;
    CMenuList* m_familyList = nullptr;
    CMenuList* m_poseList = nullptr;
    QFrame* m_line = nullptr;
    std::vector<CObjectID> m_folderIds;
    std::vector<CObjectID> m_familyIds;
    bool m_posesPending = false;
    bool m_foldersPending = false;
    bool m_familiesPending = false;
    bool m_matchBatch = false;
    bool m_folderBatch = false;
    bool m_familyBatch = false;
    bool m_matchChangedInBatch = false;
    bool m_setting = false;
};
