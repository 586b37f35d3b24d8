// CDesignsReportDlg ("Template Report"): every scanned template folder and the design files in
// it, with their type and key, the duplicate ids and keys marked, a filter and an export.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class CDesignSets;
class CGridCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDesignsReportDlg : public QDialog {
    Q_OBJECT
public:
    // reportFolder: the folder the export starts in; the export stores the chosen file's folder.
    CDesignsReportDlg(CDesignSets& designs, QString& reportFolder, QWidget* parent = nullptr);
    ~CDesignsReportDlg() override;

    // The design file double-clicked (empty when the dialog was closed with OK).
    const QString& ChosenPath() const { return m_chosen; }
    // The type label of a design kind; empty for kinds that get no row.
    static QString TypeLabel(int kind);
    // Writes the shown rows to the file; false when it cannot be opened.
    bool ExportTo(const QString& path) const;

    CGridCtrl* Grid() const { return m_grid; }
    QLineEdit* Search() const { return m_search; }
    QCheckBox* FoldersOnly() const { return m_foldersOnly; }
    QCheckBox* IssuesOnly() const { return m_issuesOnly; }
    QLabel* Summary() const { return m_summary; }
    QPushButton* ExportButton() const { return m_export; }
    // Whether the row passes the filter.
    bool IsRowShown(int row) const;
    // Runs the queued row filter to its end.
    void FilterAllNow();

private:
    struct RowInfo {
        bool folder = false;
        int folderRow = 0;
        QString path;
        int issues = 0;
        bool issueData = false;
    };
    void Fill();
    void OnSearchChanged();
    void OnToggle();
    void FilterRow(int row, unsigned generation);
    void ApplyFilter(int row);
    void OnExport();
    void OnDoubleClick(int row);

    CDesignSets& m_designs;
    QString& m_reportFolder;
    CGridCtrl* m_grid = nullptr;
    QLineEdit* m_search = nullptr;
    QCheckBox* m_foldersOnly = nullptr;
    QCheckBox* m_issuesOnly = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_export = nullptr;
    bool m_foldersOnlyFlag = false;
    bool m_issuesOnlyFlag = false;
    QString m_filter;
    QString m_chosen;
    std::vector<RowInfo> m_rows;
    unsigned m_generation = 0;
    int m_defaultRowHeight = 0;
};
