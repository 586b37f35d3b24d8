// CImageAlphaDlg: the image version panel stacked above the images grid while the knockout/alpha
// tool is current: which version the cells show (the default, the original or the alpha
// version), the knockout request for the selected images (optionally making the cut-outs their
// default) and the commands that make the original or the alpha version the images' default.
// The panel keeps the view option and sends its commands to the images view, which does the work.
#pragma once

#include <QWidget>
#include <map>

class CImagesView;
class QCheckBox;
class QPushButton;
class QRadioButton;

class CImageAlphaDlg : public QWidget {
    Q_OBJECT
public:
    enum {
        IDD = 863, IDC_VIEW_DEFAULT = 4348, IDC_VIEW_ORIGINAL = 4349, IDC_VIEW_ALPHA = 4350,
        IDC_KNOCKOUT = 4351, IDC_KNOCKOUT_DEFAULT = 4352, IDC_DEFAULT_ALPHA = 4353, IDC_DEFAULT_ORIGINAL = 4354
    };
    explicit CImageAlphaDlg(CImagesView* view);
    ~CImageAlphaDlg() override;

    // The button of a version choice (0 default, 1 original, 2 alpha).
    QRadioButton* Choice(int value) const;
    QPushButton* DefaultButton(int kind) const { return kind == 2 ? m_setAlpha : m_setOriginal; }
    QPushButton* KnockoutButton() const { return m_knockout; }
    QCheckBox* KnockoutDefaultBox() const { return m_knockoutDefault; }
    // The buttons from the options.
    void SetControls();

private:
    // Stores the choice in the option and has the view show that version.
    void StoreChoice();
    void Send(unsigned id);

    CImagesView* m_view;
    std::map<int, QRadioButton*> m_choices;
    QPushButton* m_knockout = nullptr;
    QCheckBox* m_knockoutDefault = nullptr;
    QPushButton* m_setOriginal = nullptr;
    QPushButton* m_setAlpha = nullptr;
};
