// CDesignNewDlg: "New Template Design", the choice of the kind of template that File New makes.
#pragma once

#include <QDialog>

class QPushButton;

class CDesignNewDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDesignNewDlg(QWidget* parent = nullptr);

    // Meaningful after OK only.
    int Kind() const { return m_kind; }
    bool Flag() const { return m_flag; }
    // The choice button of a control id, null for one the dialog does not show.
    QPushButton* Button(int id) const;
    // What a choice button does: the kind and flag it sets, then OK. False for an unknown id.
    bool OnChoice(int id);

private:
    int m_kind = -1;
    bool m_flag = false;
};
