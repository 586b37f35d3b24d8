// CIndexLineSetupDlg: edits the index line settings; OK stores them, Cancel keeps them.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;

class CIndexLineSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CIndexLineSetupDlg(QWidget* parent = nullptr);

    void accept() override;

    // The field-code menu the picture button opens: nine entries, each text a tab and its code.
    QMenu* FieldMenu() const { return m_fieldMenu; }
    QLineEdit* HeightEdit() const { return m_height; }
    QLineEdit* GapEdit() const { return m_gap; }
    QComboBox* PositionList() const { return m_position; }
    QComboBox* AlignList() const { return m_align; }
    QLineEdit* TextEdit() const { return m_text; }

private:
    QLineEdit* m_height;
    QLineEdit* m_gap;
    QComboBox* m_position;
    QComboBox* m_align;
    QLineEdit* m_text;
    QToolButton* m_fields;
    QMenu* m_fieldMenu;
};
