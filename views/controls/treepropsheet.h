// TreePropSheet: a property sheet whose pages are chosen in a tree beside them, each page made
// ready the first time it is shown.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace TreePropSheet {

class CPropertyPage : public QWidget {
    Q_OBJECT
public:
    CPropertyPage(int templateId, const QString& caption, QWidget* parent = nullptr);
    int TemplateId() const { return m_templateId; }
    const QString& Caption() const { return m_caption; }
    bool IsInitialised() const { return m_initialised; }
    // Runs OnInitDialog once, before the page is first shown.
    void EnsureInitialised();

protected:
    virtual void OnInitDialog() {}

private:
    int m_templateId;
    QString m_caption;
    bool m_initialised = false;
};

class CTreePropSheet : public QDialog {
    Q_OBJECT
public:
    // Whether the page's caption shows as a heading above it, and images beside the tree's items.
    enum TreeViewFlag { PageCaption = 0x1, TreeImages = 0x2 };

    explicit CTreePropSheet(const QString& caption, QWidget* parent = nullptr);

    void SetTreeViewMode(int flags);
    // The sheet takes the page; its caption becomes its item in the tree.
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    void SetActivePage(int index);
    int GetActiveIndex() const { return m_active; }
    QTreeWidget* Tree() const { return m_tree; }
    QLabel* Heading() const { return m_heading; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    // The first page shown, then the modal run.
    int DoModal();

private:
    QTreeWidget* m_tree;
    QLabel* m_heading;
    QStackedWidget* m_stack;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
    int m_flags = PageCaption;
};

} // namespace TreePropSheet
