// CImagePreviewDlg: the size the pictures of an image type are drawn from.
#pragma once

#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;

class CImagePreviewDlg : public QDialog {
    Q_OBJECT

public:
    // sizes: the stored sizes of the type in kilobytes; current: the size in use (0 thumbnail).
    CImagePreviewDlg(const QList<int>& sizes, int current, QWidget* parent);

    // 1 (OK) or 2 (Cancel).
    int DoModal();
    // The chosen size after OK, 0 for the thumbnail.
    int Size() const { return m_size; }
    QListWidget* List() const { return m_list; }
    QPushButton* Ok() const { return m_ok; }

    void accept() override;

private:
    QListWidget* m_list;
    QPushButton* m_ok = nullptr;
    int m_size;
};
