// The layers of a layered design and their options.
#pragma once

#include <QString>
#include <memory>
#include <vector>

struct DesignLayer;

struct DesignLayerOption {
    QString name;
    QString text1;
    // The condition of legacy packs.
    QString text2;
    QString text3;
    // The owning layer; not stored.
    DesignLayer* layer = nullptr;
};

struct DesignLayer {
    QString name;
    QString text1;
    QString text2;
    QString text3;
    std::vector<std::shared_ptr<DesignLayerOption>> options;
};

using DesignLayerPtr = std::shared_ptr<DesignLayer>;
using DesignLayerOptionPtr = std::shared_ptr<DesignLayerOption>;

// Whether a condition ("4-6", "-5", "3-", "4,5,6"; empty: every number) admits a number.
bool IsPageInRange(const QString& condition, int number);
