// CPacksDlg: the pack sets of a job in a sheet of one page, CPacksSetsPpg: the list of sets and
// the packs of the set chosen in it. The sheet edits a CPacks in place, and the page writes the
// grids back into it only when it is left (OK), so Cancel leaves it as it was.
#pragma once

#include "design/packs.h"
#include "platform/com/types.h"

#include <QDialog>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

class CGridCtrl;
class QPushButton;
class QTabWidget;

class CPacksSetsPpg : public QWidget {
    Q_OBJECT
public:
    // The page's template and its controls.
    enum {
        IDD = 167,
        IDC_SETS = 2207,
        IDC_PACKS = 2208,
        IDC_NEW_SET = 2209,
        IDC_REMOVE_SET = 2210,
        IDC_ADD_PACK = 2211,
        IDC_REMOVE_PACK = 2212,
        IDC_SET_UP = 2213,
        IDC_SET_DOWN = 2214,
        IDC_PACK_UP = 2215,
        IDC_PACK_DOWN = 2216,
    };

    CPacksSetsPpg(CPacks& packs, QWidget* parent);
    ~CPacksSetsPpg() override;

    // Fills the grids from the working copy (the page callbacks of a sheet page).
    bool OnInitDialog();
    // Every time the page is shown: the Pack column's choices, then the focused set's packs.
    void OnSetActive();
    // Leaving the page (and OK): the grids replace the working copy's sets.
    void OnKillActive();

    CGridCtrl* SetGrid() const { return m_sets; }
    CGridCtrl* PacksGrid() const { return m_packs; }
    QPushButton* Button(int id) const;

    void OnNewSet();
    void OnRemoveSet();
    void OnAddPack();
    void OnRemovePack();
    void OnMoveSet(int step);
    void OnMovePack(int step);

private:
    struct SetRow {
        QString key;
        std::vector<CPacks::CSet::Entry> entries;
    };

    void SetUpPacksGrid();
    int AddSetRow(const CPacks::CSet& set);
    SetRow* RowRecord(int row) const;
    void FillPackChoices();
    void ShowSetPacks();
    void StoreSetPacks();
    void UpdateButtons();
    void OnSetFocusChanged();
    void OnSetRowDeleted(int row);

    CPacks& m_working;
    CGridCtrl* m_sets;
    CGridCtrl* m_packs;
    std::map<int, QPushButton*> m_buttons;
    // Row data holds a number that names the row's record here; the row owns it.
    std::map<LONG, std::unique_ptr<SetRow>> m_rows;
    LONG m_nextRowId = 1;
    // The set row the packs grid shows; -1 for none.
    int m_shownSet = -1;
};

class CPacksDlg : public QDialog {
    Q_OBJECT
public:
    // The sheet's caption string.
    enum { IDS_CAPTION = 1393 };

    CPacksDlg(CPacks& packs, QWidget* parent = nullptr);
    ~CPacksDlg() override;

    CPacksSetsPpg* SetsPage() const { return m_setsPage; }
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* m_tabs;
    CPacksSetsPpg* m_setsPage;
};

// Makes CPacks::Edit show this dialog.
void InstallPacksDialog();
