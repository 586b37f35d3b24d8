// CMatchWithMiscDlg: the "Match With Miscellaneous" dialog, in which the Find & Match bar asks
// for a miscellaneous text.
#pragma once

#include <QDialog>

class QLineEdit;

class CMatchWithMiscDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 641, IDC_TEXT = 3241 };

    CMatchWithMiscDlg(const QString& text, QWidget* parent = nullptr);
    ~CMatchWithMiscDlg() override;

    // The text: the initial one, or the edited one after OK.
    const QString& Text() const { return m_text; }
    QLineEdit* Edit() const { return m_edit; }

    void OnOK();

private:
    QString m_text;
    QLineEdit* m_edit;
};
