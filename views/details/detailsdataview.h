// CDetailsDataView: the tabbed right pane of the Details mode with the subjects, families and
// folders pages, the search box, and the page interface the frame drives through it.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "document/documenttypes.h"
#include "model/objectid.h"
#include "platform/com/types.h"
#include "views/controls/active.h"

#include <QWidget>
#include <vector>

class QAction;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;

// The tags of a text separated by ";" (each piece may be quoted, with doubled quotes inside), as
// an ordered set of distinct texts; and the set joined with ";" and no quoting.
TextSet ParseTagList(const QString& text);
QString JoinTagList(const TextSet& tags);

class CDetailsDataView : public QWidget, public CActive, public EventSink {
    Q_OBJECT
public:
    class CCustomerCtl;

    // The page interface the data view and the frame drive.
    class CPage : public QWidget {
    public:
        explicit CPage(QWidget* parent = nullptr) : QWidget(parent) {}
        virtual bool CreatePage(QWidget* parent, int id) = 0;
        virtual void OnPageActivated() = 0;
        virtual void ShowAll() = 0;
        virtual void ShowNothing() = 0;
        virtual void ShowWithoutFolder() = 0;
        virtual void ShowFolder(const CObjectID& folder) = 0;
        virtual void ShowSingle(const CObjectID& key) = 0;
        virtual void AssociateFoldersWithFaces() = 0;
        virtual void AssociateFamiliesWithFaces() = 0;
        virtual void SelectObject(const CObjectID& key) = 0;
        // Called with a family and a folder id; no page answers them.
        virtual void SelectFamily(const CObjectID&) {}
        virtual void SelectFolder(const CObjectID&) {}
        virtual void SetFilterText(const QString& text) = 0;
        virtual void SetCurrentCustomer(const CObjectID& customer) = 0;
        // A command offered to the page; true when it handled it.
        virtual bool OnCmdMsg(UINT id) = 0;
        // Whether the page handles the command, with its state set in action.
        virtual bool OnUpdateCommand(UINT id, QAction* action) = 0;
    };

    explicit CDetailsDataView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CDetailsDataView() override;

    // Makes the search box, the tabs and the three pages (subjects, families, folders).
    bool Create();

    // Passed to every page in list order.
    void ShowAll();
    void ShowNothing();
    void ShowWithoutFolder();
    void ShowFolder(const CObjectID& folder);
    void ShowSingle(const CObjectID& key);
    void AssociateFoldersWithFaces();
    void AssociateFamiliesWithFaces();
    void SelectObject(const CObjectID& key);
    void SelectFamily(const CObjectID& family);
    void SelectFolder(const CObjectID& folder);

    // The current tab's page first, then the others in list order, then the view itself.
    bool OnCmdMsg(UINT id);
    bool OnUpdateCommand(UINT id, QAction* action);

    void OnActiveChanged(bool active) override;
    void OnEvent(EventSource* source, Event* event) override;

    // The customer of the orders entered next, chosen by a customer order number: eight capital
    // letters or digits naming the customer whose user name is "Order#" and the number.
    void EnterCustomerOrderNumber(const QString& text);
    void CreateCustomerForOrder(const QString& orderNumber);
    void NewCustomer();
    void EditCustomer();
    void ClearCustomer();
    const CObjectID& CurrentCustomer() const { return m_customer; }

    // Orders built from the unprocessed pre-orders of the default set, then, when the user wants
    // them, the pack queues; and, after a confirmation, the orders of the sets the orders filter
    // names undone. Database jobs only.
    void ProcessRawOrders();
    void UnprocessRawOrders();
    CCustomerCtl* CustomerBox() const { return m_customerCtl; }

    const std::vector<CPage*>& Pages() const { return m_pages; }
    CPage* CurrentPage() const;
    QTabBar* Tabs() const { return m_tabs; }
    QLineEdit* SearchEdit() const { return m_search; }
    const DocumentPtr& GetDocument() const { return m_document; }
    // Below the controls' own width, or 75% of their height, only a hint shows.
    bool IsTooSmall() const { return m_tooSmall; }
    QSize MinimumContentSize() const;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyLayout();
    void OnTabChanged();
    void OnSearchChanged(const QString& text);
    void ClearSearch();
    void SetCustomerOnPages(const CObjectID& customer);
    void UpdateCustomerButtons();

    DocumentPtr m_document;
    QTabBar* m_tabs = nullptr;
    QWidget* m_pageArea = nullptr;
    QLineEdit* m_search = nullptr;
    QToolButton* m_clearSearch = nullptr;
    std::vector<CPage*> m_pages;
    CObjectID m_customer;
    CCustomerCtl* m_customerCtl = nullptr;
    QPushButton* m_newCustomer = nullptr;
    QPushButton* m_editCustomer = nullptr;
    QPushButton* m_clearCustomer = nullptr;
    // The view's own controls and the size they need, taken once they are all made.
    QList<QWidget*> m_controls;
    QSize m_contentSize;
    bool m_tooSmall = false;
};
