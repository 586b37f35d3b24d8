// The queue entry's constructor and the entry stamps that order entries by when they were added.
#include "document/packpagerecord.h"

#include "platform/system/clock.h"

#include <QThread>
#include <atomic>

// Gives each new queue entry a stamp taken from the tick count, which the constructor stores as
// its Sequence. A caller that finds the tick already used waits for the next one, so entries made
// in quick succession still get different stamps.
std::uint32_t NextPackPageStamp()
{
    static std::atomic<std::uint32_t> last{0};
    for (;;) {
        const std::uint32_t now = std::uint32_t(GetTickCount());
        std::uint32_t previous = last.load();
        // The exchange fails if another thread took a stamp since the load, so two threads cannot
        // both return the same tick.
        if (now != previous && last.compare_exchange_strong(previous, now))
            return now;
        QThread::usleep(200);
    }
}

CPackPageRecord::CPackPageRecord(std::int32_t kind, const CObjectID& queue, const CTypedObjectID& object,
                                 const CTypedKeyList& members, const QList<CObjectID>& second, const CTypedObjectID& customer,
                                 std::int32_t copies, const PackCopiesRule& rule)
    : PackType(kind),
      PageObject(object),
      Members(members),
      Owner(customer),
      DigitalKind(rule.mode),
      DigitalResolution(rule.dpi),
      Size1(rule.size1),
      Size2(rule.size2),
      Email(rule.email),
      Sequence(std::int32_t(NextPackPageStamp())),
      QueueID(queue),
      SecondKeys(second),
      Copies(copies)
{
}
