// CAspectRatiosDlg: edits one set of aspect-ratio settings (the guide list, the trim and the head
// guide) with the program's head-guide style and guide line option; OK stores, Cancel keeps.
#pragma once

#include <QDialog>
#include <cstdint>

class AspectRatios;
struct AspectRatio;
class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class CAspectRatiosDlg : public QDialog {
    Q_OBJECT
public:
    // ratios stays the caller's; showGeneral false hides the program-wide head-guide block (for
    // a workspace's settings).
    CAspectRatiosDlg(AspectRatios* ratios, bool showGeneral, QWidget* parent = nullptr);
    ~CAspectRatiosDlg() override;

    void accept() override;

    QTableWidget* Grid() const { return m_grid; }
    // Opens the colour dialog on the colour cell of row, as editing that cell does.
    void EditColorCell(int row);

private:
    void BuildGrid();
    void AppendRow(const AspectRatio& entry);
    bool RowIsReadOnly(int row) const;
    void UpdateDialog();
    void EnableTrim();
    void NewRow();
    void RemoveRow();
    void MoveUp();
    void MoveDown();
    void ChooseLineColor();
    void ShowLineColor();
    // The unsigned fields, validated as the platform's dialogs do: a message and the focus back.
    bool ReadUnsigned(QLineEdit* edit, unsigned& value);

    AspectRatios* m_ratios;
    std::uint32_t m_lineColor;

    QCheckBox* m_trimOn;
    QLineEdit* m_trimX;
    QLineEdit* m_trimY;
    QButtonGroup* m_guideStyle;
    QTableWidget* m_grid;
    QPushButton* m_new;
    QPushButton* m_remove;
    QToolButton* m_up;
    QToolButton* m_down;
    QCheckBox* m_guideOn;
    QLabel* m_ovalLabel;
    QLineEdit* m_ovalX;
    QLineEdit* m_ovalY;
    QLabel* m_positionLabel;
    QLineEdit* m_top;
    QLineEdit* m_bottom;
    QLabel* m_centerLabel;
    QLineEdit* m_center;
    QGroupBox* m_general;
    QButtonGroup* m_lineType;
    QCheckBox* m_fadeOn;
    QLineEdit* m_fadeAmount;
    QToolButton* m_lineColorButton;
    QDialogButtonBox* m_buttons;
    QPushButton* m_ok;
};

// Makes RunAspectRatiosDialog show this dialog, with the general block.
void InstallAspectRatiosDialog();
