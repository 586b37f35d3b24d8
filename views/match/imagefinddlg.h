// CImageFindDlg: the "Image Find" bar of the Images mode: finds an individual image by number or
// tag, or a family, folder or subject, and steps through the images matched to it.
#pragma once

#include "views/match/objectfindbar.h"

class CImageFindDlg : public CObjectFindBar {
    Q_OBJECT
public:
    enum { IDD = 193 };

    explicit CImageFindDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CImageFindDlg() override;

    // The images matched to a subject become the found images.
    void ShowSubjectImages(const CObjectID& subject);

protected:
    void LayoutControls() override;
    void OnScannedSubject(const CObjectID& subject) override { ShowSubjectImages(subject); }
};
