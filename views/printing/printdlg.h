// The dialogs asked just before a queue run: "Print" (CPrintDlg: what to print, where the files
// go, how to batch, set breaks and header pages) and "Digital Upload" (CPrintDigitalDlg: what to
// upload). Both write their choices into the print settings on OK; both listen to the document
// while open and ask the queue view whether anything is selected.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "views/printing/printtargetfields.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the "Print" dialogs name as the target of the settings.
QString PrintTargetLabel();
// Whether the shown queue view has a selection (a selection query through the document).
bool QueueHasSelection(const DocumentPtr& document);
// Whether the settings' target writes files into a folder the user chooses ("&Path:", "B&rowse").
bool PrintTargetHasPath();
// Whether the files are numbered by "Next sequential &number:".
bool PrintTargetHasNextNumber();
// A folder chooser of the title, starting at the field's folder; a choice replaces it.
void BrowseFolderInto(QLineEdit* field, const QString& title, QWidget* parent);
// The folder chooser "Path to print file to", starting at the box's path; a choice replaces it.
void BrowsePrintPath(QLineEdit* path, QWidget* parent);

class CPrintDlg : public QDialog, public EventSink {
    Q_OBJECT
public:
    enum {
        IDD = 177,
        IDC_TARGET = PrintTargetFields::IDC_TARGET,
        IDC_SETUP = PrintTargetFields::IDC_SETUP,
        IDC_PATH = PrintTargetFields::IDC_PATH,
        IDC_BROWSE = PrintTargetFields::IDC_BROWSE,
        IDC_NEXT_NUMBER = PrintTargetFields::IDC_NEXT_NUMBER,
        IDC_ALL = 2425,
        IDC_UNPRINTED = 2426,
        IDC_SELECTED = 2427,
        IDC_USE_DRAFTS = 2449,
        IDC_BATCH = 2453,
        IDC_BATCH_COUNT = 2455,
        IDC_IGNORE_UNMATCHED = 2459,
        IDC_BATCH_CHANGE = 2466,
        IDC_BATCH_ONE = 2468,
        IDC_BREAK_FIRST = 2469,
        IDC_BREAK_FOLDER = 2470,
        IDC_BREAK_SUBJECT = 2471,
        IDC_BREAK_ORDER = 2472,
        IDC_SET_SORT = 2473,
        IDC_SET_FOLDER = 2474,
        IDC_SET_SUBJECT = 2475,
        IDC_SET_ORDER = 2476,
        IDC_BREAK_ALL = 2478,
        IDC_HEADERS_ONLY = 3438,
        IDC_NO_HEADERS = 3439,
    };

    CPrintDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CPrintDlg() override;

    int DoModal();
    void accept() override;
    void OnSetup();
    void OnBrowse();

    // "BatchPrintPreak" to its radio (-1 none) and back.
    static int BreakRadioOf(int value);
    static int BreakValueOf(int radio);

    QLabel* TargetLabel() const { return m_fields.target; }
    QButtonGroup* WhatButtons() const { return m_what; }
    QLineEdit* PathBox() const { return m_fields.path; }
    QPushButton* BrowseButton() const { return m_fields.browse; }
    QLineEdit* NextNumberBox() const { return m_fields.nextNumber; }
    QCheckBox* BatchBox() const { return m_batch; }
    QLineEdit* BatchCountBox() const { return m_batchCount; }
    QCheckBox* BatchOneBox() const { return m_batchOne; }
    QCheckBox* BatchChangeBox() const { return m_batchChange; }
    QButtonGroup* BreakButtons() const { return m_break; }
    QButtonGroup* SetButtons() const { return m_set; }
    QCheckBox* HeadersOnlyBox() const { return m_headersOnly; }
    QCheckBox* NoHeadersBox() const { return m_noHeaders; }
    QCheckBox* UseDraftsBox() const { return m_useDrafts; }
    QCheckBox* IgnoreUnmatchedBox() const { return m_ignoreUnmatched; }

private:
    void OnInitDialog();
    void UpdateEnabling();
    void OnExclusive(QCheckBox* checked, std::initializer_list<QCheckBox*> others);

    DocumentPtr m_document;
    PrintTargetFields m_fields;
    QButtonGroup* m_what;
    QCheckBox* m_batch;
    QLineEdit* m_batchCount;
    QLabel* m_batchCountLabel;
    QCheckBox* m_batchOne;
    QCheckBox* m_batchChange;
    QButtonGroup* m_break;
    QButtonGroup* m_set;
    QCheckBox* m_headersOnly;
    QCheckBox* m_noHeaders;
    QCheckBox* m_useDrafts;
    QCheckBox* m_ignoreUnmatched;
};

class CPrintDigitalDlg : public QDialog, public EventSink {
    Q_OBJECT
public:
    enum { IDD = 195 };

    CPrintDigitalDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CPrintDigitalDlg() override;

    int DoModal();
    void accept() override;

    QButtonGroup* WhatButtons() const { return m_what; }
    QCheckBox* IgnoreUnmatchedBox() const { return m_ignoreUnmatched; }

private:
    DocumentPtr m_document;
    QButtonGroup* m_what;
    QCheckBox* m_ignoreUnmatched;
};
