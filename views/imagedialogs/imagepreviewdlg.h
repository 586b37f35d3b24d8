// CImagePreviewDlg: the size the pictures of an image type of a database job are drawn from.
#pragma once

#include <QDialog>

class ImageSizesSource;
class QListWidget;
class QPushButton;

class CImagePreviewDlg : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 804, IDC_SIZES = 4019 };

    // Offers the thumbnail and the sizes the database back end stores for the image type.
    CImagePreviewDlg(const ImageSizesSource& document, int imageType, QWidget* parent);

    // 1 (OK) or 2 (Cancel).
    int DoModal();
    // The chosen size after OK in kilobytes, 0 for the thumbnail.
    int Size() const { return m_result; }
    QListWidget* List() const { return m_list; }
    QPushButton* Ok() const { return m_ok; }

    void accept() override;

private:
    void OnInitDialog();
    void UpdateOk();

    const ImageSizesSource& m_document;
    int m_imageType;
    int m_result = 0;
    QListWidget* m_list;
    QPushButton* m_ok = nullptr;
};
