// Out-of-line destructors of the order events, so each has one home for its type information.
#include "document/orderevents.h"

// Defaulted outside the class, a destructor is not inline, and compilers following the Itanium C++
// ABI emit a class's virtual table where its first such virtual function is defined. A new event
// that only declares its destructor needs a definition here too, or it will not link.
ProcessOrdersBeginEvent::~ProcessOrdersBeginEvent() = default;
DownloadOrdersBeginEvent::~DownloadOrdersBeginEvent() = default;
DownloadOrdersEndEvent::~DownloadOrdersEndEvent() = default;
DownloadRegistrationsBeginEvent::~DownloadRegistrationsBeginEvent() = default;
DownloadRegistrationsEndEvent::~DownloadRegistrationsEndEvent() = default;
ProcessOrdersEndEvent::~ProcessOrdersEndEvent() = default;
UnprocessOrdersBeginEvent::~UnprocessOrdersBeginEvent() = default;
UnprocessOrdersEndEvent::~UnprocessOrdersEndEvent() = default;
PaymentAssumedChangeEvent::~PaymentAssumedChangeEvent() = default;
PackagesChangeEvent::~PackagesChangeEvent() = default;
AddOrderSetEvent::~AddOrderSetEvent() = default;
RemoveOrderSetEvent::~RemoveOrderSetEvent() = default;
RenameOrderSetEvent::~RenameOrderSetEvent() = default;
MoveOrderSetEvent::~MoveOrderSetEvent() = default;
// The declared destructor also keeps the compiler from adding move operations, so moving an event
// of this class copies its ids.
ObjectOrderChangeEvent::~ObjectOrderChangeEvent() = default;
ObjectPaymentChangeEvent::~ObjectPaymentChangeEvent() = default;
OrderItemIdentifiedEvent::~OrderItemIdentifiedEvent() = default;
ObjectRetouchChangeEvent::~ObjectRetouchChangeEvent() = default;
OrderItemChangedEvent::~OrderItemChangedEvent() = default;
OrderDeliveryCodeEvent::~OrderDeliveryCodeEvent() = default;
ProductPrinterEvent::~ProductPrinterEvent() = default;
ProductPrinterFamilyEvent::~ProductPrinterFamilyEvent() = default;
