// One line of a pre-order, in component or keyed form, and the grammar of pre-order codes.
#pragma once

#include "model/objectid.h"

#include <QString>
#include <QVector>
#include <cstdint>
#include <map>

// The part kinds of a pre-order line.
enum PreOrderKind : std::int32_t { PreOrderPortrait = 1, PreOrderComposite = 2, PreOrderGroup = 3 };

struct CPreOrderComponent {
    std::int32_t Kind = 0;
    QString Text;
    std::int32_t Count = 1;
};

// Kind name -> (key -> value), both ordered by code units.
using CPreOrderOptions = std::map<QString, std::map<QString, QString>>;

class CPreOrderItem {
public:
    CPreOrderItem() = default;
    // An item without components whose options are read from the keyed options text.
    CPreOrderItem(const QString& auxText, const QString& packageCode, const QString& optionsText, std::int32_t copies);

    QString GetOptionsText() const;
    // The '%'-field text of one kind's options.
    QString GetKindFieldsText(std::int32_t kind) const;

    // Shared between copies until one of them changes it.
    QVector<CPreOrderComponent> ComponentList;
    QString AuxText;
    QString PackageCode;
    CPreOrderOptions Options;
    std::int32_t Copies = 1;
};

// A pre-order's lines in entry order.
class CPreOrderItems : public QVector<CPreOrderItem> {
public:
    using QVector<CPreOrderItem>::QVector;
};

// The pre-orders of one object in one table: pre-order key -> lines.
class CPreOrderItemMap : public std::map<CObjectID, CPreOrderItems, ObjectIDOrder> {
};

// The names of the part kinds ("portrait", ...), empty for any other kind.
QString PreOrderKindName(std::int32_t kind);
// The options key of a '%'-field of a kind, or empty.
QString PreOrderFieldKey(std::int32_t kind, int index);

// How the "/P", "/C" and "/G" parts of a code are kept.
enum class PreOrderForm { Components, Keyed };

bool ParsePreOrderCode(CPreOrderItems& items, const QString& code, PreOrderForm form);
bool ApplyPreOrderField(CPreOrderItem& item, std::int32_t kind, int index, const QString& value, PreOrderForm form);
// Codes that amend the last line: "+/..." and "%...".
bool IsAdditivePreOrderCode(const QString& code);
inline bool IsPreOrderAddCode(const QString& code) { return IsAdditivePreOrderCode(code); }
bool IsPreOrderDollarCode(const QString& code);
// "$" clears the program-wide field defaults, "$/Kn value" sets or removes one.
bool RunPreOrderDollarCode(const QString& code);
QString GetPreOrderDefault(std::int32_t kind, int index);
void ClearPreOrderDefaults();
// The n-th '%'-field of a component's text; -1 the whole text.
QString PreOrderCodeField(const CPreOrderComponent& component, int n);
std::map<QString, QString> ParseKindFields(std::int32_t kind, const QString& text);
CPreOrderItems ConvertComponentsToOptions(const CPreOrderItems& items);
bool ArePreOrderItemsEqual(const CPreOrderItems& a, const CPreOrderItems& b);
// Whether every item's copies fit the 16 bits the stored pre-order keeps of them.
bool HasStorableCopies(const CPreOrderItems& items);
int CountComponentCopies(const CPreOrderItems& items, std::int32_t kind);
std::map<QString, int> SumComponentCopiesByText(const CPreOrderItems& items, std::int32_t kind);
