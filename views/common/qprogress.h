// QProgress: progress reporting into a progress dialog its caller made and destroys.
#pragma once

#include "core/progress.h"

#include <QStringList>

class QProgressDialog;

class QProgress : public Progress {
public:
    explicit QProgress(QProgressDialog* dialog);

    void SetText(const ProgressText& text) override;
    void SetPercent(int percent) override;
    void SetTotal(int total) override;
    void SetPosition(int position) override;
    bool IsCancelled() override;
    void PushText(const ProgressText& text) override;
    void PopText() override;

private:
    void Refresh();

    QProgressDialog* m_dialog;
    QStringList m_lines;
};
