// CPosesAssignCtl: the strip of pose labels at the top of the poses images view: the poses to give
// out, those the current object's images already carry (taken), and the one selected pose that
// the next Shift+click gives out. A click on a label selects it; the control tells no one.
#pragma once

#include "document/poses.h"

#include <QFont>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <vector>

class CPosesAssignCtl : public QWidget {
    Q_OBJECT
public:
    explicit CPosesAssignCtl(QWidget* parent = nullptr);

    void SetPoses(const QStringList& poses);
    void ClearPoses();
    void SetTakenPoses(const PoseSet& taken);
    void ClearTakenPoses();
    QString GetSelectedPose() const;
    bool HasSelectedPose() const { return m_selected != -1; }
    void SelectFirstFreePose();
    bool SelectNextFreePose();

    int GetSelected() const { return m_selected; }
    int LabelCount() const { return int(m_labels.size()); }
    QString LabelText(int i) const { return m_labels.at(std::size_t(i)).text; }
    QRect LabelRect(int i) const { return m_labels.at(std::size_t(i)).rect; }
    bool IsTaken(const QString& pose) const { return m_taken.count(pose) != 0; }
    const QFont& LabelFont() const { return m_font; }

    void RecalcLayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Label {
        QString text;
        QRect rect;
    };
    QFont m_font;
    std::vector<Label> m_labels;
    PoseSet m_taken;
    int m_selected = -1;
};
