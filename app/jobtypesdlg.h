// CJobTypesDlg: the first start's question of what the lab keeps its jobs in (database jobs, job
// files or both), asked once; the answer becomes the JobTypes option.
#pragma once

#include <QDialog>

class QButtonGroup;
class QPushButton;
class QRadioButton;

class CJobTypesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CJobTypesDlg(QWidget* parent = nullptr);

    // The chosen JobTypes value (0 to 3), -1 while none is chosen.
    int Choice() const;
    void SetChoice(int jobTypes);
    QRadioButton* ChoiceButton(int jobTypes) const;
    QPushButton* OkButton() const { return m_ok; }

    // Runs the dialog until a choice is made; the answer.
    static int Ask(QWidget* parent);

public slots:
    // The question has to be answered: there is no cancelling it.
    void reject() override {}

private:
    QButtonGroup* m_group = nullptr;
    QPushButton* m_ok = nullptr;
};
