// DetailsDataColumnsDlg: the column layout of the details data pages: the column kinds in the
// user's order, each ticked to show.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

class DetailsDataColumnsDlg : public QDialog {
    Q_OBJECT
public:
    explicit DetailsDataColumnsDlg(QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }

public slots:
    void reset();
    void moveUp();
    void moveDown();
    void accept() override;

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};
