// CDetailsDataView::CCustomerCtl: the customer box of the details data view: the current
// customer's order number in a dark rounded badge, then the customer's name, e-mail and phone.
#pragma once

#include "model/customers.h"
#include "views/details/detailsdataview.h"

#include <QFont>
#include <QWidget>

class CDetailsDataView::CCustomerCtl : public QWidget {
public:
    explicit CCustomerCtl(QWidget* parent = nullptr);

    void SetCustomer(const QString& orderNumber, const CCustomer& customer);
    const QString& OrderNumber() const { return m_orderNumber; }
    const CCustomer& Customer() const { return m_customer; }
    // The line after the badge: the non-empty of first name, last name, e-mail and phone.
    QString DetailsLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_bold;
    QFont m_normal;
    QString m_orderNumber;
    CCustomer m_customer;
};
