// CItemsDetailsImportSetupDlg: "Setup subject details text file import": the layout of a subject
// details text file (fixed or delimited), where each value stands, how subjects are found, how
// existing details are treated and which image settings and orders are read. OK stores the
// program-wide SubjectImportOptions; Cancel stores nothing.
#pragma once

#include "document/documentptr.h"
#include "document/subjectimportoptions.h"

#include <QDialog>
#include <QStringList>
#include <map>

class CGridCtrl;
class CMenuList;
class QAbstractButton;
class QLineEdit;

class CItemsDetailsImportSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 621,
        IDC_FIXED = 2001,
        IDC_DELIMITED = 2002,
        IDC_DELIMITER = 2003,
        IDC_BY_TAB = 2004,
        IDC_BY_CHAR = 2005,
        IDC_SKIP_FIRST = 2006,
        IDC_FIELD_MAP = 3126,
        IDC_LEAVE = 3129,
        IDC_REPLACE_ALL = 3130,
        IDC_REPLACE_BLANK = 3131,
        IDC_UPDATE = 3132,
        IDC_MATCH_IMAGES = 3149,
        IDC_UNIQUE_FIELD = 3150,
        IDC_ID_NUMBER = 3152,
        IDC_ID_TAG = 3153,
        IDC_ID_SEQUENCE = 3514,
        IDC_ID_FILENAME = 3540,
        IDC_BY_ORDER = 3239,
        IDC_BY_ID_FIELD = 3240,
        IDC_POSE = 3515,
        IDC_PRIMARY = 3516,
        IDC_CROPPING = 3709,
        IDC_CORRECTIONS = 3710,
        IDC_MASK = 3799,
        IDC_BACKGROUND = 3818,
        IDC_CHROMAKEY = 3819,
        IDC_RETOUCH = 3820,
        IDC_PROTECT = 3821,
        IDC_ORDER = 3522,
        IDC_QUEUE_FORMAT = 3523,
    };
    // Grid rows after the title row: the fixed rows 1 to 19, then the detail fields, then "Label".
    enum { RowFolder = 1, RowFolder2, RowFamily, RowKey, RowImage, RowPose, RowPrimary, RowBackground, RowCropping,
           RowCorrections, RowMask, RowChromakey, RowChromaProtect, RowRetouch, RowOrder, RowQueueLayout,
           RowQueuePlate, RowQueuePose, RowQueueCopies, FirstFieldRow };

    CItemsDetailsImportSetupDlg(const DocumentPtr& document, QWidget* parent = nullptr);

    QAbstractButton* Button(int id) const;
    QLineEdit* Delimiter() const { return m_delimiter; }
    CGridCtrl* Grid() const { return m_grid; }
    CMenuList* UniqueField() const { return m_unique; }
    int LabelRow() const { return FirstFieldRow + int(m_fieldNames.size()); }
    bool IsRowShown(int row) const;

    // The handlers of the controls.
    void OnFileType();
    void OnDelimiterKind();
    void OnMatchChanged();
    void OnOrderClicked(int id);
    void UpdateRows();
    void accept() override;

private:
    QAbstractButton* AddButton(QWidget* owner, int id, const QString& text, bool radio);
    ImportColumn* RecordOfRow(SubjectImportOptions& options, int row) const;
    void WriteRow(int row, const ImportColumn& column);
    ImportColumn ReadRow(int row);
    bool Checked(int id) const;

    DocumentPtr m_document;
    std::map<int, QAbstractButton*> m_buttons;
    QLineEdit* m_delimiter = nullptr;
    CGridCtrl* m_grid = nullptr;
    CMenuList* m_unique = nullptr;
    QStringList m_fieldNames;
    int m_columnWidth = 0;
};
