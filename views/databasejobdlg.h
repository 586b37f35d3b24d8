// CDatabaseJobDlg: the name of a new database job, or the choice of a job of the job database to open.
#pragma once

#include <QDialog>
#include <QPair>
#include <QString>
#include <QVector>

class QLineEdit;
class QListWidget;
class QPushButton;

class CDatabaseJobDlg : public QDialog {
    Q_OBJECT

public:
    enum class Mode { New, Open };
    // jobs: (name, key) of the jobs to choose from (Open); path receives "SQL:" + name (New) or
    // the chosen job's path with its key (Open).
    CDatabaseJobDlg(Mode mode, const QVector<QPair<QString, QString>>& jobs, QString& path, QWidget* parent);

    // 1 (OK) or 2 (Cancel).
    int DoModal();
    QLineEdit* Name() const { return m_name; }
    QListWidget* List() const { return m_list; }
    QPushButton* Ok() const { return m_ok; }

    void accept() override;

private:
    void UpdateOk();

    Mode m_mode;
    QVector<QPair<QString, QString>> m_jobs;
    QString& m_path;
    QLineEdit* m_name = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
};
