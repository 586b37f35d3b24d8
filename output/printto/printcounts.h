// CPrintItemCountsInfoSouce: the running numbers of a print run (entries in the run and in the
// batch, sheets of the batch) as fields of the entry being printed, and the run's sheet counter.
#pragma once

#include "core/infosource.h"
#include "output/printto/printtocounts.h"

#include <cstdint>
#include <memory>

class CPrintItemCountsInfoSouce : public CInfoSource, public CPrintToCounts {
public:
    // The counter keys ("total-count", "batch-index0", "sheet-index2" ...) when there is no category
    // and no extra argument; everything else goes to the inner source.
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override;
    bool IsMultiple() override;
    void Reset() override;
    bool Next() override;
    bool IsCurrentEmpty() override;
    void ReleaseCurrent() override;
    std::int32_t Query(std::int32_t a, std::int32_t b, std::int32_t c) override;

    int AddSheets(int n) override;
    void MarkSheetBase() override;
    void EndSheets() override;

    // The text of a counter key; null when the name is no key or the key yields no text.
    QString CounterText(const QString& name) const;

    std::shared_ptr<CInfoSource> inner;
    std::int32_t totalCount = 0;
    std::int32_t totalIndex = 0;
    std::int32_t batchCount = 0;
    std::int32_t batchIndex = 0;
    std::int32_t sheetCount = 0;
    std::int32_t sheetIndex = 0;
    std::int32_t sheetBase = 0;
};

// Decimal, padded on the left with zeros to at least two digits.
QString FormatNumber2(std::int32_t value);
QString FormatNumber(std::int32_t value);
