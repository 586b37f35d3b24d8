// CCustomerOrderFindBar: a find bar that also finds a customer by key or name through a pick list
// and an order by its key, as the Orders mode's tools window and the Queue mode's bar both do.
// What a chosen customer or typed order key leads to, and how a kind's object is chosen, is the
// bar's own.
#pragma once

#include "views/match/objectfindbar.h"

class CObjectPickList;
class QVBoxLayout;

class CCustomerOrderFindBar : public CObjectFindBar {
    Q_OBJECT
public:
    // The fields' object names, the pick list's id and whether order keys are typed in upper case.
    struct Fields {
        int customerId;
        int orderId;
        int customerListId;
        bool upperCaseOrders;
    };
    CCustomerOrderFindBar(const DocumentPtr& document, QWidget* parent, const Fields& fields);
    ~CCustomerOrderFindBar() override;

    QLineEdit* CustomerField() const { return m_customer; }
    QLineEdit* OrderField() const { return m_order; }
    CObjectPickList* CustomerPickList() const { return m_customerList; }

    void SearchCustomers(const QString& text);
    virtual void ChooseObject(KindState& state) = 0;
    void ChooseCustomer();
    void FindOrder();

protected:
    // The customer chosen from the pick list, and the order key typed (false: none found).
    virtual void OnCustomerChosen(const CObjectID& customer) = 0;
    virtual bool OnOrderTyped(const QString& key) = 0;
    void OnPickListChosen(KindState& state) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The tools windows' layout: a group for subjects, families and (when asked) folders, each
    // with its via list, then the customer and the order, then the steps through what was found.
    // The image number and tag have no place here. Returns the layout, for what a window adds.
    QVBoxLayout* LayOutFinds(bool withFolders);

    QLineEdit* m_customer = nullptr;
    QLineEdit* m_order = nullptr;
    CObjectPickList* m_customerList = nullptr;

private:
    int m_customerListId;
};
