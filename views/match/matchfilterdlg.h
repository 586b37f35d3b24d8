// CMatchFilterDlg: the panel at the top of the match view whose six buttons choose which rows
// the view shows (the option MatchFilter).
#pragma once

#include "core/events.h"
#include "document/documentptr.h"

#include <QWidget>

class QFrame;
class QRadioButton;

class CMatchFilterDlg : public QWidget, public EventSink {
    Q_OBJECT
public:
    enum { IDD = 849, IDC_LINE = 4294 };

    explicit CMatchFilterDlg(const DocumentPtr& document);
    ~CMatchFilterDlg() override;

    bool Create(QWidget* parent);
    void UpdateChecks();
    // The button of a filter value sets the option and announces it.
    void OnFilter(int value);
    void OnEvent(EventSource* source, Event* event) override;

    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    QRadioButton* Button(int value) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DocumentPtr m_document;
    bool m_active = false;
    QRadioButton* m_buttons[6] = {};
    QFrame* m_line = nullptr;
};
