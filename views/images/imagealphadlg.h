// CImageAlphaDlg: the knockout/alpha panel stacked above the images grid while the knockout/alpha
// tool is current: which rendition the cells show (the default, the alpha rendition falling back
// to the original, or the original).
#pragma once

#include <QWidget>
#include <map>

class CImagesView;
class QRadioButton;

class CImageAlphaDlg : public QWidget {
    Q_OBJECT
public:
    explicit CImageAlphaDlg(CImagesView* view);

    // The button of a rendition choice (0 default, 2 alpha, 1 original).
    QRadioButton* Choice(int value) const;
    // The buttons from the option.
    void SetControls();

private:
    CImagesView* m_view;
    std::map<int, QRadioButton*> m_choices;
};
