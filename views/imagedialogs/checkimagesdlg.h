// CCheckImagesDlg: walks the job's individual images, shows each while its data is checked and
// lists the ones that fail with what they are matched to and why. It changes nothing.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"
#include "platform/com/unknown.h"
#include "views/controls/ownerctl.h"
#include "zorimage/bitmapinterfaces.h"

#include <QDialog>
#include <functional>

class CGridCtrl;
class QLabel;
class QProgressBar;
class QPushButton;

class CCheckImagesDlg : public QDialog {
    Q_OBJECT
public:
    // The picture of the image being checked, fitted into the control's frame.
    class CImageCtl : public COwnerCtl {
    public:
        explicit CImageCtl(QWidget* parent = nullptr);
        void SetImage(const DocumentPtr& document, zorImage::IBitmap* image);
        bool HasImage() const { return m_image.Get() != nullptr; }
        void OnPaint(QPainter& dc, const QRect& client, const QRect& update) override;
        void OnEvent(EventSource* source, Event* event) override;

    private:
        DocumentPtr m_document;
        ComPtr<zorImage::IBitmap> m_image;
    };

    CCheckImagesDlg(const DocumentPtr& document, QWidget* parent = nullptr);

    // Sets the grid up over its laid-out width (once; showing the dialog does it).
    void OnInitDialog();
    // Walks the images once (the dialog does it when first shown).
    void RunCheck();
    // The text of an image check's failure: "Missing", "Invalid" or "Unknown".
    static QString CheckErrorText(HRESULT hr);

    CGridCtrl* Grid() const { return m_grid; }
    CImageCtl* ImageControl() const { return m_image; }
    QLabel* Status() const { return m_status; }
    QProgressBar* Progress() const { return m_progress; }
    QPushButton* ExitButton() const { return m_exit; }
    QPushButton* StopButton() const { return m_stopButton; }
    // Called between images while a check runs (tests press Stop from here).
    void SetBetweenImages(std::function<void(int)> hook) { m_betweenImages = std::move(hook); }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QString MatchedToText(const CObjectID& image);
    // Lets waiting events and the idle passes run between images; false when the application was
    // told to quit meanwhile, after which the dialog is gone and the walk ends.
    bool PumpWaiting();

    DocumentPtr m_document;
    CImageCtl* m_image;
    QLabel* m_status;
    QProgressBar* m_progress;
    CGridCtrl* m_grid;
    QPushButton* m_exit;
    QPushButton* m_stopButton;
    bool m_stop = false;
    bool m_checked = false;
    bool m_initialised = false;
    bool m_running = false;
    std::function<void(int)> m_betweenImages;
};
