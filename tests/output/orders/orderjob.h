// A small job file with orders for the order source and page tests: a room with a subject (with
// a picture) and a family, a customer, an online order of two items and an order without items.
#pragma once

#include "document/thedocument.h"
#include "model/orderrecords.h"

#include <QString>
#include <memory>

namespace orderjob {

struct Job {
    std::unique_ptr<CTheDocument> doc;
    QString folder;
    CObjectID room, ann, family, picture, customer;
    QString pictureKey;
    DocumentPtr Ptr() const { return DocumentPtr(doc.get()); }
};

// The job, saved in a fresh folder named after the test.
Job MakeJob(const QString& name);
// The online order "O1" of customer "C1": item "O1-1" for the subject (package A Basic, two
// copies, products P1 and P2 sharing the picture), item "O1-2" for the family (package B Family).
COrderRecord OnlineOrder(const Job& job);
// The text a source answers, "<none>" when it does not.
QString Ask(CInfoSource& source, const char* category, const char* name, int flags = 0);

} // namespace orderjob
