// One walk through a document's store of finished arrangements, shared by the job-file and the
// database tests: a finished search is kept, a hit starts no worker, the first text of a key stays
// and a kept text whose cells do not total the count is searched again.
#pragma once

#include "document/documentptr.h"
#include "document/thedocument.h"
#include "output/composites/compositepage.h"

#include <gtest/gtest.h>

namespace arrangementstore {

inline CCompositePage::ARRANGEMENT::INPUT TwoAreas()
{
    CCompositePage::ARRANGEMENT::INPUT input;
    CCompositePage::ARRANGEMENT::PART_SPEC area;
    area.frame = {zorImage::Inches, 4, 2, 8, 4, 0};
    input.parts.push_back(area);
    area.frame = {zorImage::Inches, 4, 7, 8, 4, 0};
    input.parts.push_back(area);
    return input;
}

inline const zorImage::TZorFrameSize kBlock{zorImage::Inches, 1, 1.25, 0};
inline const zorImage::TZorFrameSize kBoard{zorImage::Parent, 1, 1, 0};

inline int Cells(const CCompositePage::ARRANGEMENT& arrangement)
{
    int n = 0;
    for (const auto& result : arrangement.GetResults())
        n += int(result.cells.size());
    return n;
}

// The document's back end answers the key with what was stored (empty for nothing).
inline void ExpectTheStoreServesArrangements(const DocumentPtr& document)
{
    using ARRANGEMENT = CCompositePage::ARRANGEMENT;
    CCompositePage::ARRANGEMENT_CACHE cache(document);
    const ARRANGEMENT::INPUT input = TwoAreas();

    ARRANGEMENT first(&cache);
    first.Start(input, kBlock, 30, 0, 0, 0, kBoard);
    EXPECT_TRUE(first.Computed());
    first.Wait();
    ASSERT_TRUE(first.Succeeded()) << first.GetMessage().toStdString();
    ASSERT_EQ(Cells(first), 30);
    const QString key = first.GetKey();
    const QString stored = document->GetCompositeArrangement(key);
    EXPECT_EQ(stored, ARRANGEMENT::SerializeArrangement(first.GetResults()));

    // A hit: no worker, ready at once, the stored cells.
    ARRANGEMENT second(&cache);
    second.Start(input, kBlock, 30, 0, 0, 0, kBoard);
    EXPECT_FALSE(second.Computed());
    EXPECT_TRUE(second.IsReady());
    EXPECT_TRUE(second.Succeeded());
    EXPECT_EQ(ARRANGEMENT::SerializeArrangement(second.GetResults()), stored);

    // The first text of a key stays.
    cache.Put(key, QStringLiteral("2455206 0 "));
    EXPECT_EQ(document->GetCompositeArrangement(key), stored);

    // A kept text one cell short of the count is not used: the arrangement is searched again, and
    // the short text still stays.
    const QString otherKey = ARRANGEMENT::ComputeKey(input, kBlock, 31, 0, 0, 0, {}, kBoard);
    EXPECT_NE(otherKey, key);
    std::vector<ARRANGEMENT::PART_RESULT> shorter = ARRANGEMENT::ParseArrangement(stored);
    ASSERT_EQ(shorter.size(), 2u);
    const QString shortText = ARRANGEMENT::SerializeArrangement(shorter); // 30 cells for 31 subjects
    cache.Put(otherKey, shortText);
    ARRANGEMENT third(&cache);
    third.Start(input, kBlock, 31, 0, 0, 0, kBoard);
    EXPECT_TRUE(third.Computed());
    third.Wait();
    ASSERT_TRUE(third.Succeeded());
    EXPECT_EQ(Cells(third), 31);
    EXPECT_EQ(document->GetCompositeArrangement(otherKey), shortText);
}

} // namespace arrangementstore
