// The sheet "Print" dialog (CPrintSheetDlg): the current target with its set-up, where the files
// go, how the sheets are batched, and a grid of the job's item sheets with their pages, where the
// user ticks what to print and how many copies of each page.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "views/printing/printtargetfields.h"
#include "model/objectid.h"

#include <QDialog>
#include <map>
#include <utility>
#include <vector>

class CGridCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPrintSheetDlg : public QDialog, public EventSink {
    Q_OBJECT
public:
    enum {
        IDD = 689,
        IDC_TARGET = PrintTargetFields::IDC_TARGET,
        IDC_SETUP = PrintTargetFields::IDC_SETUP,
        IDC_PATH = PrintTargetFields::IDC_PATH,
        IDC_BROWSE = PrintTargetFields::IDC_BROWSE,
        IDC_NEXT_NUMBER = PrintTargetFields::IDC_NEXT_NUMBER,
        IDC_USE_DRAFTS = 2449,
        IDC_BATCH_EACH = 2453,
        IDC_BATCH_BREAK = 2467,
        IDC_GRID = 3142,
        IDC_SELECT_ALL = 3199,
        IDC_SELECT_NONE = 3200,
    };
    // The grid's columns.
    enum { ColExpand = 0, ColPrint = 1, ColCopies = 2 };
    // A chosen page: its index within its sheet and its copies.
    using ChosenPage = std::pair<int, int>;
    using Choice = std::map<CObjectID, std::vector<ChosenPage>>;

    CPrintSheetDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CPrintSheetDlg() override;

    // IDCANCEL without showing when the sheet list could not be built.
    int DoModal();
    void accept() override;
    void OnSetup();
    void OnSelectAll(bool on);

    // Whether the grid was filled; false when building the sheet list failed.
    bool IsInitialised() const { return m_initialised; }
    // After OK: each sheet's chosen pages in grid order; a sheet without an entry has none.
    const Choice& GetChoice() const { return m_choice; }

    QLabel* TargetLabel() const { return m_fields.target; }
    QLineEdit* PathBox() const { return m_fields.path; }
    QPushButton* BrowseButton() const { return m_fields.browse; }
    QLineEdit* NextNumberBox() const { return m_fields.nextNumber; }
    QCheckBox* UseDraftsBox() const { return m_useDrafts; }
    QCheckBox* BatchEachBox() const { return m_batchEach; }
    QCheckBox* BatchBreakBox() const { return m_batchBreak; }
    CGridCtrl* Grid() const { return m_grid; }
    QPushButton* OkButton() const { return m_ok; }

    // The record each grid row carries: a sheet row (its id) or a page row (its index).
    struct RowRecord {
        enum Kind { Page = 0, Sheet = 1 };
        Kind kind = Page;
        CObjectID sheet;
        int page = -1;
    };
    const RowRecord* RecordOf(int row) const;
    bool IsPrintChecked(int row) const;

private:
    void FillGrid();
    void UpdateEnabling();
    void UpdateOk();
    void OnCellEdited(int row, int col);
    void SetPrintCheck(int row, bool on);
    void OnExclusive(QCheckBox* checked, QCheckBox* other);

    DocumentPtr m_document;
    PrintTargetFields m_fields;
    bool m_initialised = false;
    std::vector<RowRecord> m_records;
    Choice m_choice;
    QCheckBox* m_useDrafts;
    QCheckBox* m_batchEach;
    QCheckBox* m_batchBreak;
    CGridCtrl* m_grid;
    QPushButton* m_ok;
};
