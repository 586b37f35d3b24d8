// An order of a job with its items and their components, the job file's list of orders, and the
// order archive record.
#pragma once

#include "model/identifyobject.h"
#include "model/objectid.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Archive;

struct CaseLessText {
    bool operator()(const QString& a, const QString& b) const { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }
};

struct COrderCharge {
    QString Code;
    double Amount = 0;
};

struct COrderTax {
    QString Type;
    double TaxRate = 0;
    double ExTaxAmount = 0;
    double TaxAmount = 0;
};

struct COrderComponentImage {
    std::int32_t Sequence = 0;
    QString ImageKey;
    QString BackgroundKey;
    friend bool operator==(const COrderComponentImage& a, const COrderComponentImage& b)
    {
        return a.Sequence == b.Sequence && a.ImageKey == b.ImageKey && a.BackgroundKey == b.BackgroundKey;
    }
    friend bool operator!=(const COrderComponentImage& a, const COrderComponentImage& b) { return !(a == b); }
};
using COrderComponentImages = QVector<COrderComponentImage>;

struct COrderComponentRecord {
    QString ProductKey;
    QString ProductCode;
    QString ProductDescription;
    QString ProductOptions;
    QString TemplateCode;
    COrderComponentImages Images;
    std::int32_t Copies = 0;
    std::int32_t DigitalDPI = 0;
};

// Object kinds of an order item (not those of typed references).
enum OrderItemObjectKind : std::int32_t {
    OrderItemNone = -1,
    OrderItemSubject = 0,
    OrderItemFolder = 1,
    OrderItemTicket = 2,
    OrderItemJob = 3,
    OrderItemFamily = 4,
};

// Identification state of an online order item.
enum OrderItemIdentify : std::int32_t {
    IdentifyUnset = -1,
    IdentifyNone = 0,
    IdentifyDone = 1,
    IdentifyDeferred = 2,
    IdentifyVoided = 3,
};

struct COrderItemRecord {
    QString OrderItemKey;
    QString OrderKey;
    std::int32_t ObjectKind = OrderItemNone;
    QString ObjectKey;
    QString OfferKey;
    QString PackageKey;
    QString PackageCode;
    QString PackageName;
    QString PackageQualifier;
    QString PackageOptions;
    std::int32_t Copies = 0;
    double Cost = 0;
    CObjectID PreOrderID;
    QVector<COrderComponentRecord> Components;
    std::map<QString, QString, CaseLessText> Texts;
    std::int32_t IdentifyStatus = IdentifyUnset;
    QString ContactName;
    QString ContactPhone;
    QString ContactEmail;
    QString ContactNotes;
    IdentifyObjectPtr Identify;

    bool ContactHasData() const { return !ContactName.isEmpty() || !ContactPhone.isEmpty() || !ContactEmail.isEmpty(); }
    COrderComponentImages GetAllImages() const;
    COrderComponentImages GetSharedImages() const;
    bool HasCommonImages() const;
    COrderComponentImages GetCommonImages() const;
    void SetImagesOfAllComponents(const COrderComponentImages& images);
};

// Origin kinds of an order: the code packs a kind and a variant.
enum OrderSource : std::int32_t { OrderSourcePaper = 0, OrderSourceOnline = 1, OrderSourceFrontEnd = 2 };
std::int32_t MakeOrderSource(std::int32_t kind, std::int32_t variant);

class COrderRecord {
public:
    COrderRecord() = default;
    // The readers' constructor; the rest starts at the defaults.
    COrderRecord(std::int32_t source, const QDateTime& created, const QDate& date, const QString& orderKey,
                 const QString& customerKey, const CTypedObjectID& object);
    COrderRecord(std::int32_t kind, std::int32_t variant, const QDateTime& created, const QDate& date,
                 const QString& orderKey, const QString& customerKey, const CTypedObjectID& object);

    void SetSource(std::int32_t kind, std::int32_t variant) { Source = MakeOrderSource(kind, variant); }
    double GetTotal() const;
    std::set<QString> GetPreOrderKeys() const;
    // Whether a shown order changed: dates, the source, charges and the shoot object are not compared.
    bool operator==(const COrderRecord& other) const;
    bool operator!=(const COrderRecord& other) const { return !(*this == other); }

    std::int32_t Source = -1;
    QDateTime OrderCreated;
    QDate OrderDate;
    QString OrderKey;
    CTypedObjectID Object;
    CTypedObjectID ShootObject;
    QString CustomerKey;
    QString Language;
    double ProductsCost = 0;
    double OptionsCost = 0;
    double Discount = 0;
    double Deductions = 0;
    double PostageCost = 0;
    double Surcharge = 0;
    double Tax = 0;
    double TaxIncluded = 0;
    double CcSurcharge = 0;
    QString Currency;
    QString Firstname;
    QString Lastname;
    QString Address;
    QString City;
    QString State;
    QString Postal;
    QString Country;
    QString CountryCode;
    QString DeliveryOptionCode;
    QString Email;
    QString ExtraText;
    QString CouponCode;
    QString Notes;
    std::uint16_t Paid = 0;
    QString PmtMethod;
    QString PmtReference;
    QString PmtCcType;
    // Only ever the masked number: the last four digits.
    QString PmtCcNumber;
    double PmtAmount = 0;
    QString PmtCurrency;
    QString PmtFailureReason;
    std::uint16_t Existence = 0;
    QVector<COrderCharge> Costs;
    QVector<COrderCharge> Surcharges;
    QVector<COrderTax> Taxes;
    QVector<COrderItemRecord> Items;
    CObjectID PreOrderSetID;
};

std::int32_t OrderSourceKind(const COrderRecord& order);
std::int32_t OrderSourceVariant(const COrderRecord& order);
// The order of orders: key, source kind, customer key.
bool CompareOrders(const COrderRecord& a, const COrderRecord& b);
// A card number as it may be kept: its last four digits behind asterisks.
QString MaskCardNumber(const QString& number);

// The orders of a job file, sorted lazily, with an index of their items.
class COrdersList {
public:
    // What a sort of the print queue reads of an order, kept for each order in the list's order
    // and written as the order is added or changed (while its record is in the cache), so that
    // indexing the orders reads these side by side rather than each record, its items and their
    // texts (the time is the record's, read the first time a card is asked for). units: the key's
    // length (two units, low first) and units, the items' count (two units), then each item key's
    // length (two units) and units; length: how many units.
    struct SortCard {
        const QString* key = nullptr;
        qint64 created = 0;
        const ushort* units = nullptr;
        std::uint32_t length = 0;
    };

    COrdersList() = default;
    COrdersList(const COrdersList&) = default;
    COrdersList& operator=(const COrdersList&) = default;
    // A list moved from is left empty under a revision of its own: a reader that knew its
    // revision must not take it for the list it was.
    COrdersList(COrdersList&& other);
    COrdersList& operator=(COrdersList&& other);

    const COrderRecord& Add(const COrderRecord& order);
    int GetCount() const { return int(m_orders.size()); }
    void Clear();
    void EnsureSorted() const;
    const COrderRecord& GetAt(int position) const;
    int IndexOf(const QString& orderKey) const;
    const COrderRecord& Find(const QString& orderKey) const;
    void Remove(const QString& orderKey);
    void RemoveAt(int position);
    COrderItemRecord GetItem(const QString& orderItemKey) const;
    void ReplaceItem(const QString& orderItemKey, const COrderItemRecord& item);
    // The order key of an item, empty when the index has none.
    QString GetOrderKeyOfItem(const QString& orderItemKey) const;
    // The orders in their current order, without sorting.
    const std::vector<COrderRecord>& Orders() const { return m_orders; }
    // Names the list's contents: changes at every change of an order, 0 for a list never changed.
    std::uint64_t Revision() const { return m_revision; }
    // The keys of the orders added, changed or removed since the list was at the revision (a key
    // may come more than once); false when the list cannot tell: it was never at that revision,
    // or was cleared or changed too often since.
    bool KeysChangedSince(std::uint64_t revision, QStringList& keys) const;

    static const COrderRecord& DefaultOrder();

    // The card of the order at the position (as GetAt has it); good until the list changes.
    SortCard GetSortCard(int position) const;

private:
    mutable std::vector<COrderRecord> m_orders;
    // Of each order at the same place: its key, where its units start in m_cardUnits, and its
    // time, worked out the first time a card is asked for (an order read from a file need not
    // pay for the conversion).
    struct Card {
        QString key;
        qint64 created = 0;
        std::uint32_t at = 0;
        std::uint32_t length = 0;
        bool timed = false;
    };
    mutable std::vector<Card> m_cards;
    std::vector<ushort> m_cardUnits;
    // Units no card refers to; packed once they are half.
    std::size_t m_cardWaste = 0;
    Card MakeCard(const COrderRecord& order);
    void DropCard(std::size_t position);
    void PackCards();
    mutable bool m_sorted = true;
    std::uint64_t m_revision = 0;
    // The latest changes with the revision each gave the list, and the revision before them.
    std::deque<std::pair<std::uint64_t, QString>> m_changes;
    std::uint64_t m_changesBase = 0;
    void Changed(const QString& orderKey);
    void TakeFrom(COrdersList& other);
    // Item key -> (position of its order in the sorted list, position of the item): the order's
    // position rather than its key, so that of two orders with one key the item is the named one's.
    mutable std::map<QString, std::pair<size_t, int>> m_itemIndex;
    const COrderItemRecord* IndexedItem(const QString& orderItemKey) const;
};

// The orders record of a job file.
void ReadArchiveOrders(Archive& ar, COrdersList& list);
void WriteArchiveOrders(Archive& ar, COrdersList& list);
// The layout version the writer chooses for the list.
int OrdersLayoutVersion(const COrdersList& list);

// Order items as the storage interface hands them out, each with its order's key.
using COrderItemList = QVector<COrderItemRecord>;
// Signature of an online item's identify data -> the object it was identified as.
using CIdentifiedLookups = std::map<QString, CTypedObjectID>;
