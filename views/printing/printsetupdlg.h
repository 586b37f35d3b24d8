// CPrintSetupDlg ("Print setup"): the print target (print-job file, a system printer or a
// printer-driver plug-in in one list, bitmap files, PDF), its colour profile, paper, alignment,
// file naming and cutter choices, written into the program's print settings on OK.
#pragma once

#include "output/printing/print.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CMenuList;

// The printer's document properties (its paper and orientation) in the toolkit's page set-up;
// true when the user confirmed and the printer took them.
bool EditPrinterProperties(PrinterSelection& printer, QWidget* parent);

class CPrintSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 180,
        IDC_PRINTER = 2401,
        IDC_SCRIPT = 2402,
        IDC_NAME = 2403,
        IDC_PROPERTIES = 2404,
        IDC_PICK_BEST = 2406,
        IDC_CUSTOM_ONLY = 2407,
        IDC_TO_FILE = 2408,
        IDC_FILE_PER_PAGE = 2409,
        IDC_ALIGN = 2410,
        IDC_FORMAT = 2413,
        IDC_PREFIX = 2414,
        IDC_EXT = 2415,
        IDC_SEPARATE = 2438,
        IDC_BITMAP = 2439,
        IDC_BITMAP_SETUP = 2440,
        IDC_PDF = 2456,
        IDC_MIRROR = 2457,
        IDC_BACKPRINT = 2458,
        IDC_CUT_TO_SIZE = 3203,
        IDC_CUT_MARKS = 3204,
        IDC_FILENAME_USE = 3205,
        IDC_DEFAULT_SIZE = 3206,
        IDC_DPI = 3212,
        IDC_PROFILE_CHOOSE = 3282,
        IDC_PROFILE = 3312,
        IDC_FILE_COPIES = 3473,
        IDC_CUTTER = 3753,
        IDC_CUTTER_SETUP = 3754,
        IDC_INDEX_LINE = 3755,
        IDC_INDEX_LINE_SETUP = 3756,
    };
    // The radio group's order.
    enum Radio { RadioScript = 0, RadioPrinter = 1, RadioBitmap = 2, RadioPdf = 3 };

    // One entry of the "Name" list: a system printer (kind 0) or a plug-in (kind 1).
    struct Entry {
        int kind = 0;
        PrinterSelection printer;
        RastrelPluginInfo plugin;
        QString label;
    };

    // The system printers the list offers; by default the spooler's.
    using PrinterLister = std::function<QStringList()>;
    static void SetPrinterLister(PrinterLister lister);
    // Edits a printer's settings (its paper, orientation, copies) for "Properties"; true on OK.
    using PrinterPropertiesEditor = std::function<bool(PrinterSelection& printer, QWidget* parent)>;
    static void SetPrinterPropertiesEditor(PrinterPropertiesEditor editor);
    // Chooses a profile for "..." (kind, device label, current profile); true on OK with the
    // choice in profile. By default the "Color Management" sheet's printer page.
    // devMode: the chosen printer's settings block; null for every other target.
    using ProfileChooser = std::function<bool(int kind, const QString& device, const QByteArray* devMode,
                                              QString& profile, QWidget* parent)>;
    static void SetProfileChooser(ProfileChooser chooser);

    explicit CPrintSetupDlg(QWidget* parent = nullptr);
    ~CPrintSetupDlg() override;

    int DoModal();
    void accept() override;

    // The target kind the controls stand for: 1 job file, 0 printer, 3 plug-in, 2 bitmap, 4 PDF,
    // -1 with the printer radio and nothing selected.
    int TargetKind() const;
    const Entry* SelectedEntry() const;
    const std::vector<std::unique_ptr<Entry>>& Entries() const { return m_entries; }

    void OnProperties();
    void OnBitmapSetup();
    void OnCutterSetup();
    void OnIndexLineSetup();
    void OnChooseProfile();

    QButtonGroup* TargetButtons() const { return m_target; }
    QComboBox* NameList() const { return m_name; }
    QPushButton* PropertiesButton() const { return m_properties; }
    QPushButton* BitmapSetupButton() const { return m_bitmapSetup; }
    QComboBox* DpiBox() const { return m_dpi; }
    QLineEdit* ProfileBox() const { return m_profile; }
    QPushButton* ProfileButton() const { return m_profileChoose; }
    QCheckBox* ToFileBox() const { return m_toFile; }
    QCheckBox* FilePerPageBox() const { return m_filePerPage; }
    QCheckBox* SeparateBox() const { return m_separate; }
    QButtonGroup* PaperButtons() const { return m_paper; }
    QCheckBox* CustomOnlyBox() const { return m_customOnly; }
    QComboBox* AlignList() const { return m_align; }
    QCheckBox* MirrorBox() const { return m_mirror; }
    QCheckBox* CutMarksBox() const { return m_cutMarks; }
    QLineEdit* BackprintBox() const { return m_backprint; }
    QCheckBox* CutterBox() const { return m_cutter; }
    QPushButton* CutterSetupButton() const { return m_cutterSetup; }
    QCheckBox* IndexLineBox() const { return m_indexLine; }
    QPushButton* IndexLineSetupButton() const { return m_indexLineSetup; }
    QLabel* FormatLabel() const { return m_format; }
    QCheckBox* FileCopiesBox() const { return m_fileCopies; }
    QLineEdit* PrefixBox() const { return m_prefix; }
    QLineEdit* ExtBox() const { return m_ext; }
    CMenuList* FilenameUseList() const { return m_filenameUse; }

    // The extension of a bitmap format ("jpg" for JPEG ...); empty for another code.
    static QString ExtensionOf(int bitmapFormat);

private:
    void OnInitDialog();
    void FillNameList();
    void UpdateEnabling();
    // The file extension that fits the chosen target kind, where the field holds another kind's.
    void FitExtensionToTarget();
    void UpdateCustomOnly();
    void RefreshProfile();
    void OnFileCheck(QCheckBox* checked);
    Entry* Selected();

    std::vector<std::unique_ptr<Entry>> m_entries;
    bool m_colorManaged = false;
    QString m_profileScript;
    QString m_profileBitmap;
    QString m_profilePdf;

    QButtonGroup* m_target;
    QComboBox* m_name;
    QPushButton* m_properties;
    QPushButton* m_bitmapSetup;
    QComboBox* m_dpi;
    QLineEdit* m_profile;
    QPushButton* m_profileChoose;
    QCheckBox* m_toFile;
    QCheckBox* m_filePerPage;
    QCheckBox* m_separate;
    QButtonGroup* m_paper;
    QCheckBox* m_customOnly;
    QComboBox* m_align;
    QCheckBox* m_mirror;
    QCheckBox* m_cutMarks;
    QLineEdit* m_backprint;
    QCheckBox* m_cutter;
    QPushButton* m_cutterSetup;
    QCheckBox* m_indexLine;
    QPushButton* m_indexLineSetup;
    QLabel* m_format;
    QCheckBox* m_fileCopies;
    QLineEdit* m_prefix;
    QLineEdit* m_ext;
    CMenuList* m_filenameUse;
};
