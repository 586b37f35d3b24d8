// CFileGraphicOpenDlg: the Open dialog of a graphic file (a bitmap or a vector drawing) with the
// two program-wide options of how the job refers to the chosen graphic: as a reference to its
// file, and then by its whole path or by its name alone (found through the search paths).
#pragma once

#include <QFileDialog>

class QCheckBox;
class QLabel;
class QRadioButton;

class CFileGraphicOpenDlg : public QFileDialog {
    Q_OBJECT
public:
    enum { IDD = 623, IDC_REFERENCE = 1827, IDC_KEEP_PATH = 3154, IDC_DISCARD_PATH = 3155, IDC_NOTE = 3156 };

    CFileGraphicOpenDlg(const QString& title, const QString& folder, QWidget* parent);

    QCheckBox* ReferenceBox() const { return m_reference; }
    QRadioButton* KeepPathButton() const { return m_keep; }
    QRadioButton* DiscardPathButton() const { return m_discard; }
    QLabel* Note() const { return m_note; }
    QString ChosenPath() const;

    // Closing by Open or Cancel alike stores the two options.
    void done(int result) override;

private:
    void UpdateEnabling();

    QString m_title;
    QCheckBox* m_reference;
    QRadioButton* m_keep;
    QRadioButton* m_discard;
    QLabel* m_note;
};
