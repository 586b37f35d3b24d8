// CLutPanel: the control's panel window: the toolbar, the curve graph and five rows of label,
// slider and edit box. It only holds the widgets; CLutCtl drives them.
#pragma once

#include <QWidget>

class CLutCtl;
class CLutGraph;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QToolBar;
class QToolButton;

// A slider that shows the valid part of its range as a selection band.
class CLutSlider;

class CLutPanel : public QWidget {
public:
    // Toolbar commands.
    enum Command { CmdType = 1, CmdInvert = 2, CmdGammaStyle = 3, CmdChannel0 = 4, CmdChannel3 = 7 };
    // Type menu results.
    enum MenuResult { MenuBasic = 1, MenuAdvanced = 2, MenuManual = 3, MenuLoadFile = 4 };

    CLutPanel(CLutCtl* control, QWidget* parent);

    // One of the nine toolbar pictures (0 gentle curve .. 8 blue).
    static QIcon ToolbarImage(int index);
    // The toolbar's size: from the left edge of its first button to the right edge of its last
    // shown one, with the first button's left margin again and 4 pixels; its own height.
    QSize ToolbarSize() const;

    QToolBar* toolbar = nullptr;
    QToolButton* typeButton = nullptr;
    QToolButton* invertButton = nullptr;
    QToolButton* gammaStyleButton = nullptr;
    QToolButton* channelButtons[4] = {};
    // The toolbar's places of the channel buttons, which show or hide them.
    QAction* channelActions[4] = {};
    QMenu* typeMenu = nullptr;
    CLutGraph* graph = nullptr;
    QLabel* labels[5] = {};
    CLutSlider* sliders[5] = {};
    QLineEdit* edits[5] = {};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CLutCtl* m_control;
};

class CLutSlider : public QWidget {
public:
    explicit CLutSlider(QWidget* parent);
    QSlider* slider() const { return m_slider; }
    void SetSelection(int low, int high);
    int SelectionLow() const { return m_low; }
    int SelectionHigh() const { return m_high; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSlider* m_slider;
    int m_low = 0;
    int m_high = -1;
};
