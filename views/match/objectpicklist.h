// CObjectPickList: the popup pick list of one kind of object under a find bar's fields, with the
// ids of its items and the 250 ms timer that shows it once typing pauses.
#pragma once

#include "model/objectid.h"
#include "views/controls/picklist.h"

#include <QTimer>
#include <functional>

class CObjectPickList : public CPickList {
    Q_OBJECT
public:
    enum { ShowDelay = 250 };

    // owner: the bar; kind: 101 folder, 102 subject, 103 family.
    CObjectPickList(QWidget* owner, int kind);
    ~CObjectPickList() override;

    QWidget* Owner() const { return m_owner; }
    int Kind() const { return m_kind; }
    CObjectIDList ids;
    // The pending show; stopped when none.
    QTimer showTimer;
    // Called with the list when a click chooses its selected item.
    std::function<void(CObjectPickList*)> onChosen;

    void OnItemClick(int index) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_owner;
    int m_kind;
};

class QWidget;

// Places list under control and arms its show timer (show), or hides it; cancels a pending show
// first. False when the list window cannot be made.
bool ShowObjectPickList(QWidget* bar, CObjectPickList* list, bool show, QWidget* control);
// The show timer fired: shows the list without activating it.
void RevealObjectPickList(QWidget* bar, CObjectPickList* list);
