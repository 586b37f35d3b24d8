// The events of orders, pre-orders, pre-order sets, payments and packages.
#pragma once

#include "document/documentevents.h"

#include <cstdint>

ORVANTA_PLAIN_EVENT(ProcessOrdersBeginEvent)
ORVANTA_PLAIN_EVENT(ProcessOrdersEndEvent)
ORVANTA_PLAIN_EVENT(UnprocessOrdersBeginEvent)
ORVANTA_PLAIN_EVENT(UnprocessOrdersEndEvent)
ORVANTA_PLAIN_EVENT(PaymentAssumedChangeEvent)
// Around a download of online orders, and of registrations.
ORVANTA_PLAIN_EVENT(DownloadOrdersBeginEvent)
ORVANTA_PLAIN_EVENT(DownloadOrdersEndEvent)
ORVANTA_PLAIN_EVENT(DownloadRegistrationsBeginEvent)
ORVANTA_PLAIN_EVENT(DownloadRegistrationsEndEvent)
ORVANTA_PLAIN_EVENT(PackagesChangeEvent)
// The set's id.
ORVANTA_OBJECT_EVENT(AddOrderSetEvent)
ORVANTA_OBJECT_EVENT(RemoveOrderSetEvent)
ORVANTA_OBJECT_EVENT(RenameOrderSetEvent)
// Destination, then source set.
ORVANTA_PAIR_EVENT(MoveOrderSetEvent)

// The pre-orders of an object changed in a set.
class ObjectOrderChangeEvent : public Event {
public:
    ObjectOrderChangeEvent(std::int32_t kind, const CObjectID& id, const CObjectID& set) : m_kind(kind), m_id(id), m_set(set) {}
    ~ObjectOrderChangeEvent() override;
    std::int32_t GetKind() const { return m_kind; }
    const CObjectID& GetID() const { return m_id; }
    const CObjectID& GetSet() const { return m_set; }

private:
    std::int32_t m_kind;
    CObjectID m_id;
    CObjectID m_set;
};

// The paid state or comment of an object changed.
class ObjectPaymentChangeEvent : public Event {
public:
    ObjectPaymentChangeEvent(std::int32_t kind, const CObjectID& id) : m_kind(kind), m_id(id) {}
    ~ObjectPaymentChangeEvent() override;
    std::int32_t GetKind() const { return m_kind; }
    const CObjectID& GetID() const { return m_id; }

private:
    std::int32_t m_kind;
    CObjectID m_id;
};

// An online order item's identification was stored.
class OrderItemIdentifiedEvent : public Event {
public:
    OrderItemIdentifiedEvent(const QString& order, const QString& item, std::int32_t status, std::int32_t kind,
                             const CObjectID& id)
        : m_order(order), m_item(item), m_status(status), m_kind(kind), m_id(id)
    {
    }
    ~OrderItemIdentifiedEvent() override;
    const QString& GetOrderKey() const { return m_order; }
    const QString& GetItemKey() const { return m_item; }
    std::int32_t GetStatus() const { return m_status; }
    std::int32_t GetKind() const { return m_kind; }
    const CObjectID& GetID() const { return m_id; }

private:
    QString m_order;
    QString m_item;
    std::int32_t m_status;
    std::int32_t m_kind;
    CObjectID m_id;
};

// The retouch-pending flag of an object changed.
class ObjectRetouchChangeEvent : public Event {
public:
    ObjectRetouchChangeEvent(std::int32_t kind, const CObjectID& id) : m_kind(kind), m_id(id) {}
    ~ObjectRetouchChangeEvent() override;
    std::int32_t GetKind() const { return m_kind; }
    const CObjectID& GetID() const { return m_id; }

private:
    std::int32_t m_kind;
    CObjectID m_id;
};

// A text of an online order item changed.
class OrderItemChangedEvent : public Event {
public:
    OrderItemChangedEvent(const QString& order, const QString& item) : m_order(order), m_item(item) {}
    ~OrderItemChangedEvent() override;
    const QString& GetOrderKey() const { return m_order; }
    const QString& GetItemKey() const { return m_item; }

private:
    QString m_order;
    QString m_item;
};

// A loaded pack page's order has a delivery option code not seen since the caches were dropped.
class OrderDeliveryCodeEvent : public Event {
public:
    explicit OrderDeliveryCodeEvent(const QString& code) : m_code(code) {}
    ~OrderDeliveryCodeEvent() override;
    const QString& GetCode() const { return m_code; }

private:
    QString m_code;
};

// A printer, or printer family, that products print on and that was not seen before: id, name.
class ProductPrinterEvent : public Event {
public:
    ProductPrinterEvent(const CObjectID& id, const QString& name) : m_id(id), m_name(name) {}
    ~ProductPrinterEvent() override;
    const CObjectID& GetID() const { return m_id; }
    const QString& GetName() const { return m_name; }

private:
    CObjectID m_id;
    QString m_name;
};

class ProductPrinterFamilyEvent : public Event {
public:
    ProductPrinterFamilyEvent(const CObjectID& id, const QString& name) : m_id(id), m_name(name) {}
    ~ProductPrinterFamilyEvent() override;
    const CObjectID& GetID() const { return m_id; }
    const QString& GetName() const { return m_name; }

private:
    CObjectID m_id;
    QString m_name;
};
