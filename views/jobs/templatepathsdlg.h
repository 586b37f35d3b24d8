// CTemplatePathsDlg: the ordered list of folders in which design templates are looked up, edited
// as rows; the value travels as one text with the folders joined by tabs.
#pragma once

#include <QDialog>
#include <QIcon>

class CGridCtrl;
class QPushButton;

class CTemplatePathsDlg : public QDialog {
    Q_OBJECT
public:
    // value is written on OK only.
    CTemplatePathsDlg(QString& value, QWidget* parent = nullptr);
    ~CTemplatePathsDlg() override;

    // 1 (OK) or 2 (Cancel).
    int DoModal();
    void accept() override;

    CGridCtrl* Grid() const { return m_grid; }
    QPushButton* NewButton() const { return m_new; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* BrowseButton() const { return m_browse; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }

    // The arrows of the up and down buttons: 9 by 13 pixels, dark on transparent.
    static QIcon ArrowIcon(bool up);

private:
    int FocusRow() const;
    void UpdateButtons();
    void OnNew();
    void OnRemove();
    void OnMove(int step);
    void OnBrowse();

    QString& m_value;
    CGridCtrl* m_grid;
    QPushButton* m_new;
    QPushButton* m_remove;
    QPushButton* m_browse;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_ok;
};
