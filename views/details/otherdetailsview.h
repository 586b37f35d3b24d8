// COtherDetailsView: the lower left pane of the Details mode: the key, tags, online flags and
// detail values of the job, a folder or a family, as a list of fields edited in place.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "model/objectid.h"
#include "platform/com/types.h"

#include <QWidget>

class CGridCtrl;
class QAction;
struct GridNotify;

// How a cell shows a graphic's name: "..." for none, "...\" and the file name when the name has
// a folder part, else the name.
QString GraphicDisplayName(const QString& name);

class COtherDetailsView : public QWidget, public EventSink {
    Q_OBJECT
public:
    enum { IDC_GRID = 2710 };
    enum Mode { ShowsNothing = 0, ShowsJob = 1, ShowsFolder = 2, ShowsFamily = 3 };

    explicit COtherDetailsView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~COtherDetailsView() override;

    void ShowJobDetails();
    void ShowFolderDetails(const CObjectID& folder);
    void ShowFamilyDetails(const CObjectID& family);
    // Deletes every row below the header and disables the grid.
    void ClearDetails();

    // The pane handles no command of its own; the frame offers them for the routing order.
    bool OnCmdMsg(UINT id);
    bool OnUpdateCommand(UINT id, QAction* action);

    void OnEvent(EventSource* source, Event* event) override;

    Mode GetMode() const { return m_mode; }
    const CObjectID& ShownObject() const { return m_mode == ShowsFolder ? m_folder : m_family; }
    CGridCtrl* Grid() const { return m_grid; }
    int KeyRow() const { return m_keyRow; }
    int TagsRow() const { return m_tagsRow; }
    int OnlineRow() const { return m_onlineRow; }
    int FirstFieldRow() const { return m_firstFieldRow; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillGrid(const QString& key, const CDetailsFields& fields, const CDetailsValues& values, bool showTags,
                  const QString& tags, bool showOnline, const QString& online);
    void Refresh();
    void StoreRow(int row);
    CDetailsValues CurrentValues() const;
    QString OnlineText(const CObjectID& folder) const;
    void OnEndLabelEdit(GridNotify& notify);
    void OnBeginLabelEdit(GridNotify& notify);
    void EditOnline(int row);
    void EditGraphic(int row);

    DocumentPtr m_document;
    CGridCtrl* m_grid = nullptr;
    Mode m_mode = ShowsNothing;
    CObjectID m_folder;
    CObjectID m_family;
    CDetailsFields m_fields;
    int m_keyRow = -1;
    int m_tagsRow = -1;
    int m_onlineRow = -1;
    int m_firstFieldRow = -1;
};
