// CDetailsExportSetupDlg: how the details of subjects, families or folders are written to a text
// file: fixed or delimited, the delimiter, the encoding, the columns in order with their widths,
// and the lines of subjects with several images or none; OK stores the kind's export options.
#pragma once

#include "document/documentptr.h"
#include "model/detailsfields.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class CDetailsExportSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 663 };
    CDetailsExportSetupDlg(const DocumentPtr& document, int kind, QWidget* parent);

    QTableWidget* Grid() const { return m_grid; }
    // The field choice of a row: 0 nothing, 1... the detail fields, -1... the special columns.
    QComboBox* FieldChoice(int row) const;
    QPushButton* NewButton() const { return m_new; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }
    QRadioButton* FileTypeButton(int type) const { return m_fileType[type]; }
    QRadioButton* TabButton() const { return m_byTab; }
    QRadioButton* DelimiterButton() const { return m_byDelimiter; }
    QLineEdit* DelimiterEdit() const { return m_delimiter; }
    QCheckBox* Utf8Box() const { return m_utf8; }
    QRadioButton* HowButton(int how) const { return m_how[how]; }
    QCheckBox* UnmatchedBox() const { return m_unmatched; }

    void accept() override;

private:
    void AddRow(int choice, int length);
    void OnNew();
    void OnRemove();
    void OnMove(int by);
    void MoveRow(int from, int to);
    void UpdateControls();

    DocumentPtr m_document;
    int m_kind;
    CDetailsFields m_fields;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QRadioButton* m_fileType[2] = {};
    QRadioButton* m_byTab = nullptr;
    QRadioButton* m_byDelimiter = nullptr;
    QLineEdit* m_delimiter = nullptr;
    QCheckBox* m_utf8 = nullptr;
    QRadioButton* m_how[2] = {};
    QCheckBox* m_unmatched = nullptr;
};
