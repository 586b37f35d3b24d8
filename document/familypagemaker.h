// The family page of a multi layout, which the page classes above the document make: the back
// ends reach it through the maker those classes install when they queue pre-ordered packages.
#pragma once

#include "document/documentptr.h"
#include "document/packpagerecord.h"

#include <functional>

class CDesigns;

struct FamilyPage {
    CTypedObjectID object;
    CTypedKeyList members;
    QString layout;
};

// True with the page filled when the family fits the multi layout; false when it does not.
// Throws std::invalid_argument for a layout that is not a multi layout of the library.
// The family picture decides the layout's choice: an empty image stands for the family's primary one.
using FamilyPageMaker = std::function<bool(const DocumentPtr& document, const CObjectID& family, const CObjectID& image,
                                           CDesigns* designs, const QString& layout, const QString& item, FamilyPage* page)>;

void SetFamilyPageMaker(FamilyPageMaker maker);
// Throws CMyException E_FAIL when no maker is installed.
bool MakeFamilyPage(const DocumentPtr& document, const CObjectID& family, CDesigns* designs, const QString& layout,
                    const QString& item, FamilyPage* page);
bool MakeFamilyPage(const DocumentPtr& document, const CObjectID& family, const CObjectID& image, CDesigns* designs,
                    const QString& layout, const QString& item, FamilyPage* page);
