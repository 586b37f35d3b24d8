// COrdersToolsDlg: the "Orders Tools" window at the left of the Orders mode: finds a subject,
// family or folder by name or a detail field through pick lists, a customer by key or name and
// orders by key prefix, and steps through what the shown page found. Choices are announced through
// the document and handed to the view's find operations.
#pragma once

#include "views/match/objectfindbar.h"

class COrdersActions;
class CObjectPickList;

class COrdersToolsDlg : public CObjectFindBar {
    Q_OBJECT
public:
    enum { IDD = 817, CustomerList = 104 };

    explicit COrdersToolsDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    ~COrdersToolsDlg() override;

    // Builds the window; the fields follow the job from then on.
    bool Create();
    void SetFindTarget(COrdersActions* target) { m_target = target; }
    QLineEdit* CustomerField() const { return m_customer; }
    QLineEdit* OrderField() const { return m_order; }
    CObjectPickList* CustomerPickList() const { return m_customerList; }

    void SearchCustomers(const QString& text);
    void ChooseObject(KindState& state);
    void ChooseCustomer();
    void FindOrder();

    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnEvent(EventSource* source, Event* event) override;
    void EnableForJob();
    void DisableForJob() override;

protected:
    void LayoutControls() override;
    void OnPickListChosen(KindState& state) override;
    void OnScannedSubject(const CObjectID&) override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    COrdersActions* m_target = nullptr;
    QLineEdit* m_customer = nullptr;
    QLineEdit* m_order = nullptr;
    CObjectPickList* m_customerList = nullptr;
};
