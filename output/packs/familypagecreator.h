// CFamilyPageCreator: the pack page of one family on a multi layout: the layout the family's and
// its members' pictures fit, its plate, the family as owner and the members in page order.
#pragma once

#include "document/documentptr.h"
#include "document/packpagerecord.h"

#include <vector>

class CDesigns;
class CTheDocument;

class CFamilyPageCreator {
public:
    struct Result {
        QString layout;
        QString plate;
        CTypedObjectID owner;
        CTypedKeyList members;
    };

    // Throws std::invalid_argument when the layout is not a multi layout of the library.
    CFamilyPageCreator(const DocumentPtr& document, const CObjectID& family, const CObjectID& familyImage, CDesigns* designs,
                       const QString& familyLayout, const QString& plate);

    bool IsValid() const { return valid; }
    Result GetResult() const { return result; }

private:
    DocumentPtr document;
    CDesigns* designs = nullptr;
    bool valid = false;
    Result result;
};

// Member order within a family: sort order (as a number), first sort text, name key, second sort
// text; negative, 0 or positive.
int CompareFamilyMemberSubjects(CTheDocument& document, const CObjectID& family, const CObjectID& a, const CObjectID& b);

// Lets the back ends make family pages of multi layouts with this creator.
void InstallFamilyPageMaker();
