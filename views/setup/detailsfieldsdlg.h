// CDetailsFieldsDlg: one page per object kind (subjects, families, folders, the job) with a grid
// of field names, types and roles, and the as-tags texts of three kinds; OK stores every edited
// list and record into the setup, Cancel keeps it.
#pragma once

#include "model/detailsfields.h"
#include "model/detailstags.h"

#include <QDialog>
#include <QWidget>
#include <vector>

struct CDetailsSetup;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

class CDetailsFieldsDlg : public QDialog {
    Q_OBJECT
public:
    class CMyPropertyPage;

    // setup stays the caller's.
    explicit CDetailsFieldsDlg(CDetailsSetup* setup, QWidget* parent = nullptr);
    ~CDetailsFieldsDlg() override;

    void accept() override;

    QTabWidget* Tabs() const { return m_tabs; }
    // Pages in order: subjects, families, folders, the job.
    CMyPropertyPage* Page(int index) const;

private:
    void OnPageChanging(int index);

    CDetailsSetup* m_setup;
    QTabWidget* m_tabs;
    std::vector<CMyPropertyPage*> m_pages;
    int m_current = 0;
};

// The base of the sheet's pages: a page is applied on OK only once it has been shown.
class CDetailsFieldsDlg::CMyPropertyPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    bool WasShown() const { return m_shown; }
    // Checks the page; false (with a message and the focus on the fault) keeps the user on it.
    virtual bool OnKillActive() = 0;
    // Checks the page and, when it is sound, stores it into the sheet's setup.
    virtual bool OnOK() = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};

class CDetailsFieldsPpg : public CDetailsFieldsDlg::CMyPropertyPage {
    Q_OBJECT
public:
    // fields and tags (null for none) are the sheet's members the page edits.
    CDetailsFieldsPpg(CDetailsFields* fields, CDetailsTags* tags, std::vector<std::int32_t> allowedRoles,
                      QWidget* parent = nullptr);

    bool OnKillActive() override;
    bool OnOK() override;

    // Checks the grid and builds its list into target; false at the first duplicate name or
    // role, with the message shown and the focus on the offending cell.
    bool BuildFieldList(CDetailsFields& target);

    QTableWidget* Grid() const { return m_grid; }
    const CDetailsTags& TagsCopy() const { return m_tagsCopy; }

    void OnAddField();
    void OnRemoveField();
    void OnMoveFieldUp();
    void OnMoveFieldDown();
    void OnAsTags();
    void UpdateFieldButtons();

private:
    void FillFieldsGrid();
    void AppendRow(const CDetailsField* field);
    bool RowIsFixed(int row) const;

    CDetailsFields* m_fields;
    CDetailsTags* m_tags;
    std::vector<std::int32_t> m_allowedRoles;
    CDetailsTags m_tagsCopy;
    QTableWidget* m_grid;
    QPushButton* m_add;
    QPushButton* m_remove;
    QToolButton* m_up;
    QToolButton* m_down;
    QPushButton* m_asTags;
};

// Makes RunDetailsFieldsDialog show this dialog.
void InstallDetailsFieldsDialog();
