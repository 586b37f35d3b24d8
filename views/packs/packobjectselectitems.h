// CPackObjectSelectItemsPage: the Subjects page of the pack object selection view, the job's
// subjects in a grid sorted by display name; scanned subject and image codes select a subject,
// and an image code also chooses the scanned image's pose for the pack.
#pragma once

#include "model/objectid.h"
#include "views/packs/packobjectselectview.h"

#include <map>

class CGridCtrl;

class CPackObjectSelectItemsPage : public CPackObjectSelectView::CPage {
public:
    enum { IDC_GRID = 101 };
    enum ListMode { NoList = 0, AllSubjects = 1 };
    // The subject selection codes of the raised ItemSelectEvent and ImageSelectEvent.
    enum { kSubjectSelectCode = 3, kImageSelectCode = 2 };

    explicit CPackObjectSelectItemsPage(const DocumentPtr& document);
    ~CPackObjectSelectItemsPage() override;

    bool Create(CPackObjectSelectView* view, int id) override;
    void OnActivate(bool active) override;
    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnEvent(EventSource* source, Event* event) override;

    void FillGrid();
    void UpdateRows();
    void Refresh();
    void RefreshOrDefer();
    void Reset();
    void FlagRemoved(const CObjectID& subject);
    void SelectSubject(const CObjectID& subject);
    void OnSubjectBarcode(const QString& text);
    void OnImageBarcode(const QString& text);
    CObjectID FindSingleImageByName(const QString& name) const;
    CObjectID GetImageAtPosition(const QString& number) const;

    CGridCtrl* Grid() const { return m_grid; }
    ListMode GetListMode() const { return m_mode; }
    bool IsPending() const { return m_pending; }
    // The subject of a row (empty for a removed one).
    CObjectID RowSubject(int row) const;
    // Beeps given so far, each 200 ms after its cause.
    int BeepCount() const { return m_beeps; }
    // How often the grid was drawn again after a change (a refresh or an update of the rows).
    int RedrawCount() const { return m_redraws; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddRow(const CObjectID& subject);
    void RebuildIndex();
    void SelectAll();
    void OnSelectionChanged(int row);
    void OnRowDeleted(int row);
    void RaiseSelected(const CObjectID& subject);
    void AnswerRequest(Event* event);
    void BeepLater();
    void Redrawn();

    CGridCtrl* m_grid = nullptr;
    ListMode m_mode = AllSubjects;
    ObjectIDMap<int> m_index;
    // Row data holds a number that names the row's subject here; the row owns it.
    std::map<LONG, CObjectID> m_rowSubjects;
    LONG m_nextRowId = 1;
    CObjectID m_remembered;
    bool m_pending = false;
    bool m_batch = false;
    int m_beeps = 0;
    int m_redraws = 0;
};
