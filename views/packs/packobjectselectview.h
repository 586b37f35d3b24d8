// CPackObjectSelectView: the tabbed view in which the user picks the objects packs are made for
// (subjects, the subjects of folders, folders, families). The view and its pages meet the rest of
// the program only through events: a page announces a change of its selection, and whoever needs
// the selection raises a request that the active page fills in.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "platform/com/types.h"
#include "views/controls/active.h"

#include <QFont>
#include <QRect>
#include <QWidget>
#include <array>

class QAction;
class QTabBar;

class CPackObjectSelectView : public QWidget, public CActive, public EventSink {
    Q_OBJECT
public:
    enum { IDD = 515, IDC_TABS = 3018, IDC_PAGE_AREA = 3020 };
    enum Tab { SubjectsTab = 0, FolderSubjectsTab = 1, FoldersTab = 2, FamiliesTab = 3, kTabCount = 4 };
    // Texts of the tabs and the hint of a view too small for its contents.
    enum { IDS_SUBJECTS = 1030, IDS_FOLDER_SUBJECTS = 1037, IDS_FOLDERS = 1032, IDS_FAMILIES = 1036, IDS_ENLARGE = 1280 };

    // The base of the four pages: a child window of the view that hears the program's and the
    // document's events and is told when it becomes the active page.
    class CPage : public QWidget, public CActive, public EventSink {
    public:
        explicit CPage(const DocumentPtr& document);
        ~CPage() override;
        // Makes the page's window and controls under the view and joins the event sources.
        virtual bool Create(CPackObjectSelectView* view, int id);
        // Runs only when the active state changes.
        virtual void OnActivate(bool active) = 0;
        // A command routed through the view; true when the page handled it.
        virtual bool OnCmdMsg(UINT id);
        // Whether the page handles the command, with its state in action.
        virtual bool OnUpdateCommand(UINT id, QAction* action);

    protected:
        void OnActiveChanged(bool active) override { OnActivate(active); }
        // Raises the event through the document's event source.
        void Raise(Event& event);

        DocumentPtr m_document;
        CPackObjectSelectView* m_view = nullptr;
        // The dialog face at 8 points.
        QFont m_font;
    };

    explicit CPackObjectSelectView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CPackObjectSelectView() override;

    // Makes the tabs and the four pages; false when a page cannot be made.
    bool Create();

    // Commands go to the subjects, folder subjects, folders and families pages in turn.
    bool OnCmdMsg(UINT id);
    bool OnUpdateCommand(UINT id, QAction* action);

    CPage* GetPage(Tab tab) const { return m_pages[std::size_t(tab)]; }
    CPage* CurrentPage() const;
    int CurrentTab() const;
    // Makes tab the current one, as a click on it does.
    void SelectTab(int tab);
    QTabBar* Tabs() const { return m_tabs; }
    bool IsTooSmall() const { return m_tooSmall; }
    // The size of the form the view was designed for, in pixels.
    QSize TemplateSize() const;
    // Where the pages lie.
    QRect PageArea() const { return m_pageArea; }

    void OnEvent(EventSource* source, Event* event) override;

protected:
    void OnActiveChanged(bool active) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

private:
    void OnTabChanged();
    void ShowCurrentPage();
    void ApplyLayout();

    DocumentPtr m_document;
    QTabBar* m_tabs = nullptr;
    std::array<CPage*, kTabCount> m_pages{};
    QRect m_pageArea;
    bool m_laidOut = false;
    bool m_tooSmall = true;
};
