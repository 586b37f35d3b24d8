// The "@Products" and "@Offer" streams, carried as read until their topic keeps them in memory;
// a job without them gets an empty product list and an offer record without an offer.
#pragma once

#include "document/qwf/jobfiletopic.h"

#include <QByteArray>

class CCarriedStreamsTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override;

    QByteArray products;
    QByteArray offer;
};
