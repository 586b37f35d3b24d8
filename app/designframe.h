// CDesignFrame: the Template designer mode frame. It owns the design being edited (through the
// proxy it shares with its canvas), hosts the canvas view and the designer's five tool bars, and
// carries the File and Versions commands of the designer's menu.
#pragma once

#include "app/childframe.h"
#include "views/design/designuser.h"

#include <memory>

class CAlphaToolBar;
class CDesignImageView;
class CDesignToolsDlg;
class CDesignTemplate;

namespace DesignFrameCmd {
constexpr UINT New = 33605;
constexpr UINT Open = 33606;
constexpr UINT Save = 33607;
constexpr UINT SaveAs = 33608;
constexpr UINT CloseCompact = 33661;
constexpr UINT Properties = 33623;
constexpr UINT NormalVersion = 33658;
constexpr UINT CustomerVersion = 34907;
constexpr UINT PreviewVersion = 34903;
constexpr UINT CustomizeVersion = 34911;
constexpr UINT HorizontalVersion = 33621;
constexpr UINT VerticalVersion = 33622;
constexpr UINT MakeCustomer = 34905;
constexpr UINT DiscardCustomer = 34906;
constexpr UINT MakePreview = 34901;
constexpr UINT DiscardPreview = 34902;
constexpr UINT MakeCustomize = 34909;
constexpr UINT DiscardCustomize = 34910;
constexpr UINT DifferentOrientationVersions = 33619;
constexpr UINT SameOrientationVersion = 33620;
} // namespace DesignFrameCmd

class CDesignFrame : public CChildFrame, public CDesignUser {
    Q_OBJECT
public:
    static constexpr UINT kMenuId = 512;
    static constexpr UINT kMainBar = 581;
    static constexpr UINT kComponentsBar = 521;
    static constexpr UINT kToolsBar = 520;
    static constexpr UINT kLayoutBar = 619;
    static constexpr UINT kOrientationBar = 582;

    // kindFilter: -1 any kind of design, else the kind New and Open are restricted to.
    CDesignFrame(const DocumentPtr& document, int kindFilter, QWidget* parent = nullptr);
    ~CDesignFrame() override;
    // Builds the bars and the canvas; -1 when a bar cannot be made.
    int OnCreate();

    UINT GetModeMenuId() const override { return kMenuId; }
    void OnActivate() override;
    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void UpdateToolBar() override;

    // Replaces the edited design (null: none); the previous one goes with its last holder.
    void SetDesign(std::shared_ptr<CDesignTemplate> design);
    // Asks to save a modified design: true when the caller may go on.
    bool QuerySaveTemplate();
    // Opens a design file by path (the Template report's choice); true when one was opened.
    bool OpenTemplateFile(const QString& path);

    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileCloseCompact();
    void OnFileProperties();

    CDesignImageView* View() const { return m_view; }
    CAlphaToolBar* Bar(UINT resource) const;
    CDesignToolsDlg* ToolsBar() const { return m_tools; }
    int KindFilter() const { return m_kindFilter; }

    // EventSink
    void OnEvent(EventSource* source, Event* event) override;

private:
    void RefreshTitle();
    template <typename F> void FileCommand(F&& command);
    // The state of a Versions command; false for other ids.
    bool VersionCommandState(UINT id, bool* enabled, bool* checked) const;
    bool RunVersionCommand(UINT id);

    DocumentPtr m_document;
    CDesignImageView* m_view = nullptr;
    QWidget* m_rebar = nullptr;
    CAlphaToolBar* m_bars[5] = {};
    CDesignToolsDlg* m_tools = nullptr;
    int m_kindFilter;
    QTimer* m_barTimer = nullptr;
};
