// The paid states and comments of pre-ordering objects: the "@Payments" storage.
#pragma once

#include "document/qwf/jobfiletopic.h"
#include "model/payments.h"

class CPaymentsTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override { payments.Clear(); }

    CPayments payments;
};
