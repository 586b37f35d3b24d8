// The unique-match lookups that suggest whom an order item's identify data means, and the
// one-line contact text of an order item.
#pragma once

#include "model/identifyobject.h"
#include "model/objectid.h"

#include <QString>

class CTheDocument;
class IdentifyIterator;

// The object when the iterator yields exactly one; type 0 and an empty key otherwise.
CTypedObjectID UniqueIdentifyMatch(IdentifyIterator* iterator);
CTypedObjectID SuggestSubject(CTheDocument& document, const IdentifySubject& data);
CTypedObjectID SuggestFamily(CTheDocument& document, const IdentifyFamily& data);
CTypedObjectID SuggestFolder(CTheDocument& document, const IdentifyFolder& data);
// Name, phone and e-mail, those given, joined by ", ".
QString FormatContact(const QString& name, const QString& phone, const QString& email);
