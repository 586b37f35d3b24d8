/*
 * Picks three 16-bit fields out of a magazine record's declared byte layout.
 */
#include "drivers/tamsel/tamselrecords.h"

#include "drivers/rpc/ndrstream.h"

TamselMagazine MagazineFromLayout(const QByteArray& layout)
{
    return {LayoutU16(layout, 0), LayoutU16(layout, 2), std::int16_t(LayoutU16(layout, 12))};
}
