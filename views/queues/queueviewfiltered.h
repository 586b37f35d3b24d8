// CQueueViewFiltered: the Queue mode's main pane: every page of every queue that passes the
// filter panel's values and the order-source filter, with the panel across the top.
#pragma once

#include "views/queues/queueview.h"

class CQueueFilterDlg;

class CQueueViewFiltered : public CQueueView {
    Q_OBJECT
public:
    explicit CQueueViewFiltered(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CQueueViewFiltered() override;

    bool Create() override;
    void SetModeActive(bool active) override;
    QString GetSettingsSuffix() const override { return QStringLiteral("Filtered"); }
    QRect GetListArea(const QRect& area) override;
    CObjectIDList GetPageKeys() override;
    bool IncludesPage(const CObjectID& page) override;
    bool CanDeletePage(const CObjectID& page) override;
    void OnEvent(EventSource* source, Event* event) override;

    CQueueFilterDlg* Panel() const { return m_panel; }
    // The filter test of a page record, at the given local date (in days).
    static bool PassesFilter(CTheDocument& document, const CPackPageRecord& record, double today);

private:
    CQueueFilterDlg* m_panel = nullptr;
    int m_panelWidth = 0;
    int m_panelHeight = 0;
};
