// CReportOrderDlg: the printer and the options of one report before it prints.
#pragma once

#include "document/documentptr.h"
#include "output/printing/print.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

// What the dialog offers of a report's options.
enum ReportOptionBits : int {
    ReportOptionExtraText = 1,
    ReportOptionPageBreak = 2,
    ReportOptionIncludeComments = 4,
};

class CReportOrderDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IDC_PRINTER = 3354,
        IDC_PROPERTIES = 3355,
        IDC_EXTRA_TEXT = 3513,
        IDC_FOLDER_FIELD = 3514,
        IDC_PAGE_BREAK = 3515,
        IDC_INCLUDE_COMMENTS = 3516,
    };

    // The system printers the list offers; by default the spooler's.
    using PrinterLister = std::function<QStringList()>;
    static void SetPrinterLister(PrinterLister lister);
    // Edits a printer's document properties for "P&roperties"; true on OK. By default the print
    // set-up's page set-up.
    using PropertiesEditor = std::function<bool(PrinterSelection& printer, QWidget* parent)>;
    static void SetPropertiesEditor(PropertiesEditor editor);

    CReportOrderDlg(const DocumentPtr& document, int report, int options, QWidget* parent);

    bool OnInitDialog();
    void OnOK();
    void OnProperties();
    void OnPrinterChange();
    int DoModal();

    QComboBox* PrinterList() const { return m_printerList; }
    QComboBox* FolderFieldList() const { return m_folderFields; }
    QPlainTextEdit* ExtraTextEdit() const { return m_extraText; }
    QCheckBox* PageBreakBox() const { return m_pageBreak; }
    QCheckBox* IncludeCommentsBox() const { return m_includeComments; }
    QPushButton* PropertiesButton() const { return m_properties; }
    QPushButton* OkButton() const { return m_ok; }
    const std::map<QString, PrinterSelection>& EditedPrinters() const { return m_printers; }

private:
    void EnableButtons();

    QComboBox* m_printerList = nullptr;
    QString m_printerName;
    QComboBox* m_folderFields = nullptr;
    QPlainTextEdit* m_extraText = nullptr;
    QCheckBox* m_pageBreak = nullptr;
    QCheckBox* m_includeComments = nullptr;
    QPushButton* m_properties = nullptr;
    QPushButton* m_ok = nullptr;
    DocumentPtr m_document;
    int m_report;
    int m_options;
    std::map<QString, PrinterSelection> m_printers;
};
