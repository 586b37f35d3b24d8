// CMyTabCtrl: a tab bar drawn flat in the 3D face colour, the selected tab open into the body.
#pragma once

#include <QTabBar>

class CMyTabCtrl : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;
    ~CMyTabCtrl() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
