// COrdersToolsDlg: the "Orders Tools" window at the left of the Orders mode: finds a subject,
// family or folder by name or a detail field through pick lists, a customer by key or name and
// orders by key prefix, and steps through what the shown page found. Choices are announced through
// the document and handed to the view's find operations.
#pragma once

#include "views/match/customerorderfindbar.h"

class COrdersActions;

class COrdersToolsDlg : public CCustomerOrderFindBar {
    Q_OBJECT
public:
    enum { IDD = 817, CustomerList = 104 };

    explicit COrdersToolsDlg(const DocumentPtr& document, QWidget* parent = nullptr);

    // Builds the window; the fields follow the job from then on.
    bool Create();
    void SetFindTarget(COrdersActions* target) { m_target = target; }

    void ChooseObject(KindState& state) override;

    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnEvent(EventSource* source, Event* event) override;
    void EnableForJob();
    void DisableForJob() override;

protected:
    void LayoutControls() override;
    void OnScannedSubject(const CObjectID&) override {}
    void OnCustomerChosen(const CObjectID& customer) override;
    bool OnOrderTyped(const QString& key) override;

private:
    // Add order from a find field: its text's one match is chosen first, as Enter would; a text that
    // leaves the choice open refuses, so the order cannot go to the object chosen before. False
    // when the order must not be entered.
    bool ChooseBeforeOrder(KindState& state);

    COrdersActions* m_target = nullptr;
    // Per kind, the object chosen last through this window.
    CObjectID m_chosen[3];
};
