// CImagesPurgeDlg: asks which individual images a purge removes; the purge command confirms and
// removes them.
#pragma once

#include <QDialog>

class QRadioButton;

class CImagesPurgeDlg : public QDialog {
    Q_OBJECT
public:
    // choice is shown at once and written on OK (0 or 1; anything else reads as 0).
    CImagesPurgeDlg(int& choice, QWidget* parent = nullptr);

    void accept() override;

    QRadioButton* UnmatchedButton() const { return m_unmatched; }
    QRadioButton* UnnecessaryButton() const { return m_unnecessary; }

private:
    int& m_choice;
    QRadioButton* m_unmatched;
    QRadioButton* m_unnecessary;
};
