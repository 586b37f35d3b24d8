// The printer line and the print-to-file fields the queue and sheet "Print" dialogs begin with.
#pragma once

class CPrint;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

// The dialog's target label, "&Setup" button, path field with "B&rowse" and next-number field,
// made in that order (their tab order) with their control ids; laid out later.
struct PrintTargetFields {
    enum {
        IDC_TARGET = 2403,
        IDC_SETUP = 2421,
        IDC_PATH = 2422,
        IDC_BROWSE = 2423,
        IDC_NEXT_NUMBER = 2424,
    };

    explicit PrintTargetFields(QWidget* dialog);

    // The "Printer" box: the target and the Setup button.
    QGroupBox* PrinterBox(QWidget* dialog) const;
    // The path row and the next-number row under their labels; the label's text differs per
    // dialog by its mnemonic.
    QGridLayout* FileRows(QWidget* dialog, const QString& nextNumberLabel) const;

    // The stored path and next number into the fields, and back.
    void Load(const CPrint& print) const;
    void Store(CPrint& print) const;
    // The target's name, and the file fields enabled as far as the target writes files.
    void ShowTarget() const;

    QLabel* target = nullptr;
    QPushButton* setup = nullptr;
    QLineEdit* path = nullptr;
    QPushButton* browse = nullptr;
    QLineEdit* nextNumber = nullptr;
};
