// CQueueStatisticsDlg: how many prints the pages of a queue (or of every queue) make, grouped by
// the pack layouts' description, price code, size code or print unit, with the unprinted and
// held counts; the table exports as a UTF-8 text file.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

#include <QDialog>
#include <QString>
#include <map>
#include <vector>

class CGridCtrl;
class CPage;
class QButtonGroup;
class QPushButton;

struct QueueStatisticsRow {
    QString group;
    int total = 0;
    int unprinted = 0;
    int held = 0;
};

class CQueueStatisticsDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 192,
        IDC_GRID = 2700,
        IDC_DESCRIPTION = 3370,
        IDC_PRICE_CODE = 3371,
        IDC_EXPORT = 3372,
        IDC_SELECTED_QUEUE = 3373,
        IDC_ALL_QUEUES = 3374,
        IDC_SIZE_CODE = 3378,
        IDC_UNIT = 3380,
    };
    enum GroupBy { ByDescription = 0, ByPriceCode = 1, BySizeCode = 2, ByUnit = 3 };

    CQueueStatisticsDlg(const DocumentPtr& document, const CObjectID& queue, QWidget* parent = nullptr);
    ~CQueueStatisticsDlg() override;

    CGridCtrl* Grid() const { return m_grid; }
    QButtonGroup* GroupByButtons() const { return m_groupBy; }
    QButtonGroup* QueuesButtons() const { return m_queuesChoice; }
    // The table in its order (code points of the group text).
    std::vector<QueueStatisticsRow> Rows() const;

    void Recalculate();
    void OnGroupBy();
    void OnQueuesChoice();
    void OnExport();
    // The export's lines into path; false when the file cannot be opened.
    bool ExportTo(const QString& path) const;

    // The units of a page: print sizes as "AxB" (smaller side first) and how many of each.
    static std::vector<std::pair<QString, int>> PageUnits(CPage& page, bool metric);

private:
    void OnInitDialog();
    void SetUpGrid();
    void ReadControls();

    DocumentPtr m_document;
    CObjectID m_queue;
    CGridCtrl* m_grid;
    QButtonGroup* m_groupBy;
    QButtonGroup* m_queuesChoice;
    int m_groupByIndex = -1;
    int m_queuesIndex = -1;
    std::map<QString, QueueStatisticsRow> m_table;
};

// A text field of the export: quoted, inner quotes doubled, and a leading "=", "+", "-" or "@"
// preceded by an apostrophe so that no spreadsheet takes it for a formula.
QString CsvTextField(const QString& text);
// Whether units are millimetres (the program's metric option); inches without a binding.
void BindQueueStatisticsMetricOption(const bool* metric);
// The program's options "GroupBy", "All" and "ExportPath" of "Queue Statistics", which the
// program loads at start and saves at exit: the dialog reads and changes them in place and never
// writes the profile. Without a binding (null pointers) it keeps them for the run only.
struct QueueStatisticsOptions {
    int* groupBy = nullptr;
    bool* all = nullptr;
    QString* exportPath = nullptr;
};
void BindQueueStatisticsOptions(const QueueStatisticsOptions& options);
// Puts the choices kept without a binding back to their defaults.
void ResetUnboundQueueStatisticsOptions();
// Makes the document's Statistics command show this dialog.
void InstallQueueStatisticsDialog(QWidget* parent);
