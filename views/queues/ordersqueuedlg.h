// COrdersQueueDlg: into which print queues the packs made from orders go: the default queue,
// the printers' queues, or a new queue of the name typed.
#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;

class COrdersQueueDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 823 };
    enum Choice { DefaultQueue = 0, PrinterQueues = 1, NewQueue = 2 };

    // choice out of range starts on the default queue.
    COrdersQueueDlg(int choice, const QString& name, QWidget* parent = nullptr);

    int GetChoice() const;
    QString GetName() const;
    void SetChoice(int choice);
    QLineEdit* NameEdit() const { return m_name; }

private:
    void UpdateName();

    QButtonGroup* m_choices;
    QLineEdit* m_name;
};
