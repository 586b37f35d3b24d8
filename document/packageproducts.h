// The products a package of the job's offer stands for, put into pre-order lines that name only
// their package, and the event that announces a new pack pose from a settings code.
#pragma once

#include "core/events.h"
#include "model/preorderitem.h"

#include <QString>

class CTheDocument;

// A line without components receives one per product of its package, in the package's product
// order, each of the product's type and code with the line's copies times the product's; lines
// with components, and lines whose package the offer does not hold, stay as they are.
CPreOrderItems GetPackageProducts(const CTheDocument& document, const CPreOrderItems& items);

// The pack pose that settings codes give portrait products changed (empty: removed).
class SelectPackPoseEvent : public Event {
public:
    explicit SelectPackPoseEvent(const QString& newPose) : pose(newPose) {}
    ~SelectPackPoseEvent() override;
    QString pose;
};
