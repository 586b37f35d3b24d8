// The report settings: the printer reports go to and, per kind of report, its extra text, folder
// field, page break and comments, kept in the profile sections "Report" and "Report\Printer".
#pragma once

#include "output/printing/print.h"

#include <QString>
#include <QStringList>
#include <map>

class CTheDocument;

// The kinds of report; the name of each forms its registry values.
enum ReportKind : int {
    ReportOrderStatistics = 0,
    ReportOrders = 1,
    ReportOrdersPackage = 2,
    ReportComments = 3,
    ReportGroupCount = 4,
    ReportGroupNames = 5,
    ReportGroupNamesCheck = 6,
    ReportCheckedDelivered = 7,
    ReportFolderOrders = 8,
    ReportUnphotographed = 9,
};

// The kinds' names in number order ("OrderStatistics" ... "Unphotographed").
const QStringList& ReportKindNames();

class CReportSettings {
public:
    PrinterSelection& Printer() { return m_printer; }
    const PrinterSelection& Printer() const { return m_printer; }
    void SetPrinter(const PrinterSelection& printer) { m_printer = printer; }

    // Missing entries read as empty texts or false.
    QString GetExtraText(int report) const;
    void SetExtraText(int report, const QString& text) { m_extraTexts[report] = text; }
    QString GetFolderField(int report) const;
    void SetFolderField(int report, const QString& name) { m_folderFields[report] = name; }
    bool GetPageBreak(int report) const;
    void SetPageBreak(int report, bool on) { m_pageBreaks[report] = on; }
    bool GetIncludeComments(int report) const;
    void SetIncludeComments(int report, bool on) { m_includeComments[report] = on; }
    bool HoldsPageBreak(int report) const { return m_pageBreaks.count(report) != 0; }
    bool HoldsIncludeComments(int report) const { return m_includeComments.count(report) != 0; }

    void Load();
    void Save() const;

private:
    PrinterSelection m_printer;
    std::map<int, QString> m_extraTexts;
    std::map<int, QString> m_folderFields;
    std::map<int, bool> m_pageBreaks;
    std::map<int, bool> m_includeComments;
};

// The program's one report settings object.
CReportSettings& GetReportSettings();

// The id of the folder detail field chosen for the report; empty when none is chosen or the job's
// folder fields no longer hold one of that name.
QString GetReportFolderFieldId(const CTheDocument& document, int report);
