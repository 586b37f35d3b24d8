// COrdersFilterDlg: the strip across the top of the orders view that chooses which orders the
// pages list (all, paper, one order set's paper orders, online, front end), how they are sorted
// and whether completed retouches show. The choices live in the program options; each change is
// announced through the document.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"
#include "views/controls/active.h"

#include <QWidget>

class CMenuList;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QRadioButton;

class COrdersFilterDlg : public QWidget, public CActive, public EventSink {
    Q_OBJECT
public:
    enum { IDD = 818 };

    explicit COrdersFilterDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    ~COrdersFilterDlg() override;

    // Builds the controls, subscribes to the document and sets the radio buttons from the option.
    bool Create();

    QRadioButton* FilterButton(int filter) const { return m_filters[filter]; }
    CMenuList* SetList() const { return m_setList; }
    QRadioButton* SortButton(int sort) const { return m_sorts[sort]; }
    QCheckBox* Descending() const { return m_descending; }
    QCheckBox* ShowCompleted() const { return m_showCompleted; }
    bool IsRefreshPending() const { return m_refreshPending; }
    // The set ids behind the list's values.
    const CObjectIDList& SetIds() const { return m_setIds; }

    void SetRadioButtons();
    void RefillSetList();
    void ApplyChosenSet();

    void OnActiveChanged(bool active) override;
    void OnEvent(EventSource* source, Event* event) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void OnFilter(int filter);
    void OnSort();
    void OnShowCompleted();
    void ApplyEnabling();
    void Raise(Event& event);

    DocumentPtr m_document;
    QRadioButton* m_filters[5] = {};
    CMenuList* m_setList = nullptr;
    QRadioButton* m_sorts[3] = {};
    QButtonGroup* m_sortGroup = nullptr;
    QCheckBox* m_descending = nullptr;
    QCheckBox* m_showCompleted = nullptr;
    QFrame* m_bottomLine = nullptr;
    int m_sort = 0;
    int m_sortDescending = 0;
    int m_showCompletedChoice = 0;
    bool m_refreshPending = false;
    CObjectIDList m_setIds;
};
