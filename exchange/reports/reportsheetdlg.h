// CReportSheetDlg: the "Print sheet" dialog of folder item sheets: the sheets previewed one at a
// time, the printer with its properties, the folders and the design changed in place, and either
// every sheet or several copies of the sheet on show printed.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"
#include "model/objectssort.h"
#include "model/sheetdesign.h"
#include "output/printing/devmode.h"
#include "output/printing/print.h"
#include "views/controls/ownercellctl.h"
#include "views/sheets/sheetformimagesview.h"

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <set>

class CPage;
class CSheetPageFolders;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CReportSheetDlg : public QDialog, public COwnerCellCtlOwner {
    Q_OBJECT
public:
    enum {
        IDD = 686,
        IDC_USE_DRAFTS = 2449,
        IDC_PRINTER = 3354,
        IDC_PROPERTIES = 3355,
        IDC_SELECT = 3382,
        IDC_TEMPLATE = 3383,
        IDC_SETTINGS = 3384,
        IDC_PREVIEW = 3385,
        IDC_PRINT_CURRENT = 3386,
        IDC_PRINT_ALL = 3387,
        IDC_PAGE_TEXT = 3388,
        IDC_COPIES = 3389,
    };
    enum SelectionKind { SelectFolders = 1 };

    // The system printers the list offers; by default the spooler's.
    using PrinterLister = std::function<QStringList()>;
    static void SetPrinterLister(PrinterLister lister);
    // The folder and design steps the dialog reopens; by default the folder chooser and the sheet
    // design dialog.
    using FolderChooser = std::function<bool(const DocumentPtr&, std::set<CObjectID>& folders, QWidget* parent)>;
    using DesignChooser = std::function<int(const DocumentPtr&, CSheetDesign& design, QWidget* parent)>;
    static void SetChoosers(FolderChooser folders, DesignChooser design);

    CReportSheetDlg(const DocumentPtr& document, const QString& caption, const std::set<CObjectID>& folders,
                    const CSheetDesign& design, const CItemsSort& sort, QWidget* parent = nullptr);
    ~CReportSheetDlg() override;

    int DoModal();
    void OnProperties();
    void OnSelectFolders();
    void OnTemplate();
    void OnPrintCurrentPage();
    void OnPrintAllPages();
    // One layout step of the sheet on show.
    void OnTimer();

    bool OnDrawCell(COwnerCellCtl* ctl, QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode) override;
    void OnCellLButtonDown(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) override;

    CSheetPageFolders* Page() const { return m_page.get(); }
    const std::set<CObjectID>& Folders() const { return m_folders; }
    const CSheetDesign& Design() const { return m_design; }
    QComboBox* PrinterList() const { return m_printerList; }
    QPushButton* SelectButton() const { return m_select; }
    QPushButton* TemplateButton() const { return m_template; }
    QPushButton* SettingsButton() const { return m_settings; }
    CSheetFormImagesView::CSheetsCtl* Preview() const { return m_preview; }
    QLabel* PageText() const { return m_pageText; }
    QCheckBox* UseDraftsBox() const { return m_useDrafts; }
    QLineEdit* CopiesEdit() const { return m_copies; }
    QPushButton* PrintAllButton() const { return m_printAll; }
    QPushButton* PrintCurrentButton() const { return m_printCurrent; }
    bool IsTimerRunning() const { return m_timer != 0; }
    // The printer settings of the last print started, as handed to the printer.
    const DevMode& PrintedMode() const { return m_printedMode; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Rebuild();
    std::unique_ptr<CSheetPageFolders> MakePage() const;
    // Prints the sheets of the page with the copies; the pages from first to last or, with
    // current, the one on show.
    void PrintSheets(CSheetPageFolders& page, int copies, bool all);
    void RestartTimer();

    QComboBox* m_printerList;
    QString m_printerName;
    QLineEdit* m_copies;
    QCheckBox* m_useDrafts;
    DocumentPtr m_document;
    QString m_caption;
    int m_selectionKind = SelectFolders;
    std::set<CObjectID> m_folders;
    CSheetDesign m_design;
    std::unique_ptr<CSheetPageFolders> m_page;
    CSheetFormImagesView::CSheetsCtl* m_preview;
    int m_progress = 0;
    int m_timer = 0;
    std::map<QString, PrinterSelection> m_printers;
    DevMode m_printedMode;
    QPushButton* m_properties;
    QPushButton* m_select;
    QPushButton* m_template;
    QPushButton* m_settings;
    QLabel* m_pageText;
    QPushButton* m_printAll;
    QPushButton* m_printCurrent;
};

// Installs the sheet design dialog and this dialog as the design and report steps of
// File > Print for folder.
void InstallFolderSheetsSteps();
