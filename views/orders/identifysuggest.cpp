/*
 * Turns loosely typed identify data into one suggested object by probing the document with a fixed
 * series of field arrangements, the fullest first. Each probe goes through Attempt, which gives an
 * object only when the iterator yields exactly one, and the first probe that Found approves ends
 * the series. An ambiguous probe counts the same as an empty one, so the next arrangement is
 * tried. The contact formatter at the end shares nothing with the lookups.
 */
#include "views/orders/identifysuggest.h"

#include "document/identify.h"
#include "document/thedocument.h"

#include <QStringList>

CTypedObjectID UniqueIdentifyMatch(IdentifyIterator* iterator)
{
    if (!iterator || !iterator->Next())
        return CTypedObjectID();
    const CTypedObjectID first = iterator->GetObjectID();
    // A second hit is enough to call the match ambiguous, so the iterator is not walked to its
    // end.
    if (iterator->Next())
        return CTypedObjectID();
    return first;
}

namespace {

CTypedObjectID Attempt(CTheDocument& document, const IdentifyObject& data)
{
    // The local owner keeps the iterator alive while UniqueIdentifyMatch works on the raw pointer.
    const IdentifyIteratorPtr iterator = document.CreateIdentifyIterator(data);
    return UniqueIdentifyMatch(iterator.get());
}

bool Found(const CTypedObjectID& object) { return object.type != 0 && !object.key.IsEmpty(); }

} // namespace

CTypedObjectID SuggestSubject(CTheDocument& document, const IdentifySubject& data)
{
    const QString l = data.LastName().trimmed(), f = data.FirstName().trimmed();
    const QString i = data.Identifier().trimmed(), d = data.Folder().trimmed();
    struct Try {
        // when is false if a field to be dropped is blank anyway, as the probe would repeat an
        // earlier one: with no folder, the second pair equals the first.
        bool swap, id, folder, when;
    };
    // Names in their places and swapped, then without the folder, the id, or both.
    const Try tries[] = {{false, true, true, true},           {true, true, true, true},
                         {false, true, false, !d.isEmpty()},  {true, true, false, !d.isEmpty()},
                         {false, false, true, !i.isEmpty()},  {true, false, true, !i.isEmpty()},
                         {false, false, false, !d.isEmpty() && !i.isEmpty()},
                         {true, false, false, !d.isEmpty() && !i.isEmpty()}};
    for (const Try& t : tries) {
        if (!t.when)
            continue;
        const IdentifySubject probe(t.swap ? f : l, t.swap ? l : f, t.id ? i : QString(), t.folder ? d : QString());
        const CTypedObjectID found = Attempt(document, probe);
        if (Found(found))
            return found;
    }
    return CTypedObjectID();
}

namespace {

// Name and id in their places, swapped, then each alone in either place.
template <typename Make> CTypedObjectID SuggestByNameAndId(CTheDocument& document, QString n, QString i, Make make)
{
    n = n.trimmed();
    i = i.trimmed();
    const QString e;
    const std::pair<QString, QString> tries[] = {{n, i}, {i, n}, {n, e}, {e, n}, {i, e}, {e, i}};
    for (int k = 0; k < 6; ++k) {
        // With a blank id the rest only repeats: for n "Smith", {n, e} is {n, i} again and {e, n}
        // is {i, n}.
        if (k >= 2 && i.isEmpty())
            break;
        const CTypedObjectID found = Attempt(document, make(tries[k].first, tries[k].second));
        if (Found(found))
            return found;
    }
    return CTypedObjectID();
}

} // namespace

CTypedObjectID SuggestFamily(CTheDocument& document, const IdentifyFamily& data)
{
    // Texts 0 and 2 are also the positions the lambda fills; the other texts take no part in the
    // probe.
    return SuggestByNameAndId(document, data.Texts().value(0), data.Texts().value(2),
                              [](const QString& n, const QString& i) { return IdentifyFamily(n, QString(), i, QString(), QString()); });
}

CTypedObjectID SuggestFolder(CTheDocument& document, const IdentifyFolder& data)
{
    return SuggestByNameAndId(document, data.Texts().value(0), data.Texts().value(1),
                              [](const QString& n, const QString& i) { return IdentifyFolder(n, i, QString(), QString()); });
}

QString FormatContact(const QString& name, const QString& phone, const QString& email)
{
    QStringList parts;
    // Blank parts leave no stray comma: "Ann", "" and "a@b" give "Ann, a@b".
    for (const QString& text : {name, phone, email})
        if (!text.isEmpty())
            parts << text;
    return parts.join(QStringLiteral(", "));
}
