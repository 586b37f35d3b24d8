// Records written in shares on several threads give the bytes of writing them in turn.
#include "core/archivememory.h"
#include "core/archiveshares.h"

#include <gtest/gtest.h>

#include <list>
#include <stdexcept>

namespace {

// A record of varying length, so a share's bytes could not land in another share's place.
void WriteOne(Archive& ar, int n)
{
    ar.WriteQString(QString(n % 7, QLatin1Char('a' + n % 26)) + QString::number(n));
    const std::int32_t value = n * 3;
    ar.Write(&value, sizeof value);
}

QByteArray Bytes(const ArchiveMemory& ar) { return QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length())); }

TEST(ArchiveShares, SameBytesAsWritingInTurn)
{
    // Below one share, at the edge of two, and long enough for every thread.
    for (int count : {0, 1, 2047, 4096, 4097, 20001}) {
        std::list<int> records;
        for (int n = 0; n < count; ++n)
            records.push_back(n);
        ArchiveMemory inTurn(4000), inShares(4000);
        inTurn.WriteQString(QStringLiteral("head"));
        inShares.WriteQString(QStringLiteral("head"));
        for (int n : records)
            WriteOne(inTurn, n);
        WriteRecordsInShares(inShares, records.begin(), records.end(), [](Archive& ar, int n) { WriteOne(ar, n); });
        EXPECT_EQ(Bytes(inShares), Bytes(inTurn)) << count << " records";
    }
}

TEST(ArchiveShares, FailureOfALaterShareReachesTheCallerAndWritesNothingOfTheRest)
{
    std::vector<int> records(20000);
    for (int n = 0; n < 20000; ++n)
        records[std::size_t(n)] = n;
    ArchiveMemory out(4000);
    EXPECT_THROW(WriteRecordsInShares(out, records.begin(), records.end(),
                                      [](Archive& ar, int n) {
                                          if (n == 19000)
                                              throw std::runtime_error("bad record");
                                          WriteOne(ar, n);
                                      }),
                 std::runtime_error);
    // Only the first share went straight into the archive (how long it is depends on the cores);
    // the others were never appended, so nothing near the failing record is there.
    ArchiveMemory beforeFailure(4000);
    for (int n = 0; n < 19000; ++n)
        WriteOne(beforeFailure, n);
    EXPECT_TRUE(Bytes(beforeFailure).startsWith(Bytes(out)));
    EXPECT_LT(out.Length(), beforeFailure.Length());
}

} // namespace
