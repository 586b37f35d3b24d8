// CPrintingDlg: the small modeless window of a running print run or digital upload. It names the
// target, shows the current page's text and picture, the current output file and the progress, and
// its Abort sets the run's cancel flag (the run pumps events between pages).
#pragma once

#include "output/printing/printprogress.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class CPrintingDlg : public QDialog, public PrintProgress {
    Q_OBJECT
public:
    enum {
        IDD = 178,
        IDC_TARGET = 2460,
        IDC_FILE = 2461,
        IDC_PROGRESS = 2462,
        IDC_ABORT = 2463,
        IDC_PAGE = 2464,
        IDC_PICTURE = 2465,
    };
    enum Mode { PrintRun = 0, DigitalUpload = 1 };

    // The picture of the current page; it keeps one image and paints it.
    class CImageCtl : public QWidget {
    public:
        explicit CImageCtl(QWidget* parent = nullptr);
        void SetPicture(const QImage& picture);
        const QImage& Picture() const { return m_picture; }

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        QImage m_picture;
    };

    explicit CPrintingDlg(int mode, QWidget* parent = nullptr);

    void SetPageText(const QString& text) override;
    void SetFileText(const QString& path) override;
    void SetProgress(int percent) override;
    void ShowPage(CPage& page, const DesignSize& size) override;
    void OnAbort();

    // What the window names as the run's target: the upload, or the target "ToScript" chooses.
    static QString TargetText(int mode);
    // The text after the last "\", "/" or ":".
    static QString GetFileNamePart(const QString& path);

    int Mode() const { return m_mode; }
    const QString& PageText() const { return m_pageText; }
    const QString& FileText() const { return m_fileText; }
    QLabel* TargetLabel() const { return m_target; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QPushButton* AbortButton() const { return m_abort; }
    CImageCtl* PictureCtl() const { return m_picture; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void UpdateControls();

    int m_mode;
    QString m_targetText;
    QString m_pageText;
    QString m_fileText;
    QLabel* m_target;
    QLabel* m_page;
    QLabel* m_file;
    QProgressBar* m_progress;
    QPushButton* m_abort;
    CImageCtl* m_picture;
};
