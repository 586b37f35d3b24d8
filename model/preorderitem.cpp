// Pre-order lines, their keyed options text, the program-wide "$" defaults and the code parser.
#include "model/preorderitem.h"
#include "model/packageoptions.h"

#include "core/textconv.h"

#include <algorithm>
#include <limits>

namespace {

// Kind, then field index -> value.
std::map<std::int32_t, std::map<int, QString>>& Defaults()
{
    // Created on first use and shared by the whole program, so a dollar code run while one list is
    // being entered also affects package lines parsed later for any other list.
    static std::map<std::int32_t, std::map<int, QString>> defaults;
    return defaults;
}

// Accepts either case. 0 can stand for no kind because the kinds start at 1; callers test for it
// before they use the result.
std::int32_t KindOfLetter(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case 'P':
        return PreOrderPortrait;
    case 'C':
        return PreOrderComposite;
    case 'G':
        return PreOrderGroup;
    default:
        return 0;
    }
}

// The tail of a "+/" or "$/" code: a kind letter, a digit 1 to 9, the value.
bool ReadFieldTail(const QString& tail, std::int32_t& kind, int& index, QString& value)
{
    // The size test must come first, since both leading characters are indexed below. The value
    // may be empty: "P2" is a valid tail, and it is left to the caller what an empty value means.
    if (tail.size() < 2)
        return false;
    kind = KindOfLetter(tail[0]);
    if (kind == 0 || tail[1] < QLatin1Char('1') || tail[1] > QLatin1Char('9'))
        return false;
    // Codes number the fields from 1, the rest of the code from 0. "P2abc" gives portrait, index 1
    // and the value "abc"; just one digit is taken, so "P25" is field 2 with the value "5".
    index = tail[1].unicode() - '1';
    value = tail.mid(2);
    return true;
}

// The fields 0 to index of a '%'-text (missing ones empty) and what follows field index.
QStringList CutFields(const QString& text, int index, QString& rest)
{
    // "a%b%c" cut at index 1 gives the fields a and b with "c" as the rest. "a" cut at index 2
    // gives a and two empty fields with an empty rest, so the result has index + 1 entries however
    // short the text is.
    QStringList fields;
    rest.clear();
    int position = 0;
    bool ended = false;
    for (int i = 0; i <= index; ++i) {
        if (ended) {
            fields.append(QString());
            continue;
        }
        const int percent = text.indexOf(QLatin1Char('%'), position);
        if (percent < 0) {
            fields.append(text.mid(position));
            ended = true;
            continue;
        }
        fields.append(text.mid(position, percent - position));
        position = percent + 1;
        // A separator with nothing behind it leaves the rest empty, just as if the text had ended
        // before it. Rewriting field 1 of "a%b%" to x therefore gives "a%x".
        if (i == index)
            rest = text.mid(position);
    }
    return fields;
}

// Replaces one field and leaves its neighbours in place, padding with separators where the text is
// too short: field 1 of "a%b%c" set to x gives "a%x%c", and field 2 of an empty text set to v
// gives "%%v".
QString RewriteField(const QString& text, int index, const QString& value)
{
    QString rest;
    const QStringList fields = CutFields(text, index, rest);
    QString result = QStringList(fields.mid(0, index)).join(QLatin1Char('%'));
    // The separator before the field is left out when neither a value nor a later field needs it,
    // so clearing field 1 of "a%b" gives "a" and not "a%".
    if (index > 0 && (!value.isEmpty() || !rest.isEmpty()))
        result += QLatin1Char('%');
    result += value;
    if (!rest.isEmpty())
        result += QLatin1Char('%') + rest;
    return result;
}

// A key that is already present keeps its value, because emplace does not overwrite. The order of
// the merges thus decides which source wins.
void MergeKeepingFirst(std::map<QString, QString>& into, const std::map<QString, QString>& from)
{
    for (const auto& entry : from)
        into.emplace(entry.first, entry.second);
}

QString EscapeOptionValue(const QString& value)
{
    // A bare comma would end the pair when the options text is read back. It is replaced after the
    // XML escaping so that the ampersand of the new entity is not escaped in turn.
    return XmlEscape(value).replace(QLatin1String(","), QLatin1String("&comma;"));
}

QString UnescapeOptionValue(const QString& value)
{
    return XmlUnescape(value).replace(QLatin1String("&comma;"), QLatin1String(","));
}

// Eats a working copy of the text group by group: the tag, the content up to the matching closing
// tag, then the comma-separated pairs. A portrait group with the content pose=3 ends up as
// options["portrait"]["pose"] = "3". Entries already in options stay unless the text names the
// same key.
void ReadOptionsText(const QString& source, CPreOrderOptions& options)
{
    QString text = source;
    const auto dropLeading = [&text](const QString& characters) {
        int i = 0;
        while (i < text.size() && characters.contains(text[i]))
            ++i;
        text.remove(0, i);
    };
    while (!text.isEmpty()) {
        dropLeading(QStringLiteral(" \t\n\r"));
        dropLeading(QStringLiteral("<"));
        // Without a closing bracket the whole remainder is taken as the tag and the text becomes
        // empty, so the search for the closing tag fails and reading ends.
        const int end = text.indexOf(QLatin1Char('>'));
        const QString tag = end < 0 ? text : text.left(end);
        text = end < 0 ? QString() : text.mid(end);
        dropLeading(QStringLiteral(">"));
        const QString closing = QStringLiteral("</") + tag + QLatin1Char('>');
        const int close = text.indexOf(closing);
        // An unclosed group ends the reading without an error; the groups read before it are kept.
        if (close < 0)
            return;
        QString content = text.left(close);
        text = text.mid(close + closing.size());
        while (!content.isEmpty()) {
            const QString pair = SplitDelimitedField(&content, QLatin1Char(','));
            // Only the first equals sign separates, so a value may contain more of them. A pair
            // without one becomes a key with an empty value.
            const int equals = pair.indexOf(QLatin1Char('='));
            const QString key = equals < 0 ? pair : pair.left(equals);
            const QString value = equals < 0 ? QString() : pair.mid(equals + 1);
            // A key repeated within a group takes its last value. The group entry is made here, so
            // a group without content leaves no trace in options.
            options[tag][key] = UnescapeOptionValue(value);
        }
    }
}

// Works on the components of one kind in all lines, unlike the "+/" codes, which reach just the
// last line. It fills an empty field 1 or, given an empty value, clears it. The result tells
// whether any text really changed.
bool SetComponentField1(CPreOrderItems& items, std::int32_t kind, const QString& value)
{
    bool any = false;
    for (const CPreOrderItem& item : items)
        for (const CPreOrderComponent& component : item.ComponentList)
            any = any || component.Kind == kind;
    // Components are added only if no line at all has the kind. One line that has it is enough to
    // leave the other lines without.
    if (!any)
        for (CPreOrderItem& item : items)
            item.ComponentList.append(CPreOrderComponent{kind, QString(), 1});
    bool changed = false;
    for (CPreOrderItem& item : items) {
        for (CPreOrderComponent& component : item.ComponentList) {
            if (component.Kind != kind)
                continue;
            // A filled field 1 is not overwritten by a new value; it has to be cleared with an
            // empty value first.
            const QString field1 = PreOrderCodeField(component, 1);
            if (!field1.isEmpty() && !value.isEmpty())
                continue;
            const QString field0 = PreOrderCodeField(component, 0);
            const int first = component.Text.indexOf(QLatin1Char('%'));
            const int second = first < 0 ? -1 : component.Text.indexOf(QLatin1Char('%'), first + 1);
            // The rest keeps its leading separator, so it can be appended as it is. For "a%%c" and
            // the value x it is "%c", which gives "a%x%c"; clearing "a%b%c" gives "a%%c", so c
            // stays field 2.
            const QString rest = second < 0 ? QString() : component.Text.mid(second);
            QString text = field0;
            if (!value.isEmpty() || !rest.isEmpty())
                text += QLatin1Char('%') + value + rest;
            if (text != component.Text) {
                component.Text = text;
                changed = true;
            }
        }
    }
    return changed;
}

// The body is a set of kind letters, a separator and the value: "PC%5" sets 5 for portrait and
// composite. The letters may come in any order and case, and other characters among them are
// ignored.
bool ParsePercentCode(CPreOrderItems& items, const QString& body, PreOrderForm form)
{
    const int percent = body.indexOf(QLatin1Char('%'));
    const QString letters = percent < 0 ? body : body.left(percent);
    const QString value = percent < 0 ? QString() : body.mid(percent + 1);
    // A rejected code leaves the list as it was, without the components added on the way.
    const CPreOrderItems before = items;
    bool result = false;
    for (const char letter : {'P', 'C', 'G'}) {
        if (!letters.contains(QLatin1Char(letter), Qt::CaseInsensitive))
            continue;
        // The keyed form is rewritten as a code for field 2, so "P%5" runs as "+/P25" and amends
        // the last line alone. The call stands to the left of the "or" so that each named kind is
        // handled even after an earlier one succeeded.
        if (form == PreOrderForm::Keyed)
            result = ParsePreOrderCode(items, QStringLiteral("+/") + QLatin1Char(letter) + QLatin1Char('2') + value, form) || result;
        else
            result = SetComponentField1(items, KindOfLetter(QLatin1Char(letter)), value) || result;
    }
    // For example, the body "P" on lines without a portrait first adds empty components, then
    // changes no text; the copy takes them away again.
    if (!result)
        items = before;
    return result;
}

// Reads lines of the form package.copies followed by parts of the form /letter text.count, with a
// double slash between lines. "A.2/P5.3" gives package A, 2 copies and a portrait component with
// the text "5" and count 3. Each line is appended as soon as it is complete, so when a later line
// fails the earlier ones are already in items.
bool ParsePackageList(CPreOrderItems& items, const QString& code, PreOrderForm form)
{
    QString rest = code;
    while (!rest.isEmpty()) {
        const int slash = rest.indexOf(QLatin1Char('/'));
        QString head = slash < 0 ? rest : rest.left(slash);
        rest = slash < 0 ? QString() : rest.mid(slash);
        CPreOrderItem item;
        item.PackageCode = SplitDelimitedField(&head, QLatin1Char('.'));
        const int copies = LeadingInt(head);
        // A count of 0 is taken as one copy.
        item.Copies = copies == 0 ? 1 : copies;
        if (!HasStorableCopies({item}))
            return false; // more copies than a stored pre-order can keep

        // The component form may leave the package out, as in "/P5"; ConvertComponentsToOptions
        // can then take it from the portrait's field 0.
        if (form == PreOrderForm::Keyed && item.PackageCode.isEmpty())
            return false;
        // At the top of each pass the rest begins with a slash: the head was cut there, and both
        // the text and the count of a part end there or at the end of the code. The unconditional
        // removal below relies on this.
        while (!rest.isEmpty()) {
            rest.remove(0, 1); // the "/" that ends the head or the previous part
            if (rest.isEmpty())
                return false; // a trailing single "/"
            // The second slash ends this line. Nothing needs to follow it, so "A" with a double
            // slash behind it is accepted, while a single trailing slash is refused above.
            if (rest[0] == QLatin1Char('/')) {
                rest.remove(0, 1);
                break;
            }
            const std::int32_t kind = KindOfLetter(rest[0]);
            if (kind == 0)
                return false;
            rest.remove(0, 1);
            int end = 0;
            while (end < rest.size() && rest[end] != QLatin1Char('.') && rest[end] != QLatin1Char('/'))
                ++end;
            const QString text = rest.left(end);
            rest = rest.mid(end);
            std::int32_t count = 1;
            if (!rest.isEmpty() && rest[0] == QLatin1Char('.')) {
                const int next = rest.indexOf(QLatin1Char('/'));
                // The length -1 means up to the end of the text, for a count that no further part
                // follows.
                count = LeadingInt(rest.mid(1, next < 0 ? -1 : next - 1));
                rest = next < 0 ? QString() : rest.mid(next);
                if (count < 1)
                    return false;
            }
            // The component form keeps repeated parts of a kind as separate components. The keyed
            // form merges them into one group, where the first value of a field wins, and does not
            // store the count.
            if (form == PreOrderForm::Components)
                item.ComponentList.append(CPreOrderComponent{kind, text, count});
            else
                MergeKeepingFirst(item.Options[PreOrderKindName(kind)], ParseKindFields(kind, text));
        }
        // Runs after the line's own parts, so a default replaces the same field typed in the code.
        // In component form it also adds a component for a missing kind, provided the line has a
        // package code.
        for (const auto& kind : Defaults())
            for (const auto& field : kind.second)
                ApplyPreOrderField(item, kind.first, field.first, field.second, form);
        items.append(item);
    }
    return true;
}

} // namespace

// These names are also the group tags of the options text that goes into the archive, so changing
// one would cut the code off from options already stored.
QString PreOrderKindName(std::int32_t kind)
{
    switch (kind) {
    case PreOrderPortrait:
        return QStringLiteral("portrait");
    case PreOrderComposite:
        return QStringLiteral("composite");
    case PreOrderGroup:
        return QStringLiteral("group");
    default:
        return QString();
    }
}

// The index counts from 0. Portrait field 0 has no key because it holds the package code, as
// ConvertComponentsToOptions shows; callers skip a field whose key is empty.
QString PreOrderFieldKey(std::int32_t kind, int index)
{
    if (kind == PreOrderPortrait) {
        switch (index) {
        case 1:
            return QStringLiteral("item-key");
        case 2:
            return QStringLiteral("pose");
        case 3:
            return QStringLiteral("view");
        default:
            return QString();
        }
    }
    if (kind == PreOrderComposite || kind == PreOrderGroup) {
        if (index == 0)
            return QStringLiteral("subtype");
        if (index == 1)
            return QStringLiteral("version");
    }
    return QString();
}

CPreOrderItem::CPreOrderItem(const QString& auxText, const QString& packageCode, const QString& optionsText,
                             std::int32_t copies)
    : AuxText(auxText), PackageCode(packageCode), Copies(copies)
{
    ReadOptionsText(optionsText, Options);
}

QString CPreOrderItem::GetOptionsText() const
{
    QString text;
    for (const auto& group : Options) {
        // Merging a part without usable fields can leave an empty group behind. Skipping it keeps
        // the text empty when there is nothing to store, which NeedsLayout2 relies on.
        if (group.second.empty())
            continue;
        text += QLatin1Char('<') + group.first + QLatin1Char('>');
        bool first = true;
        for (const auto& pair : group.second) {
            if (!first)
                text += QLatin1Char(',');
            first = false;
            // Only the value is escaped; group names and keys are written as they are. The maps
            // are ordered, so equal options give the same text.
            text += pair.first + QLatin1Char('=') + EscapeOptionValue(pair.second);
        }
        text += QStringLiteral("</") + group.first + QLatin1Char('>');
    }
    return text;
}

// Goes the other way from ParseKindFields. A portrait with item-key a and view v but no pose gives
// "%a%%v"; field 0 stays empty because it has no key.
QString CPreOrderItem::GetKindFieldsText(std::int32_t kind) const
{
    const auto group = Options.find(PreOrderKindName(kind));
    if (group == Options.end())
        return QString();
    QString text;
    int position = 0;
    const int from = kind == PreOrderPortrait ? 1 : 0;
    const int to = kind == PreOrderPortrait ? 3 : 1;
    for (int index = from; index <= to; ++index) {
        const auto value = group->second.find(PreOrderFieldKey(kind, index));
        if (value == group->second.end() || value->second.isEmpty())
            continue;
        // Writes the separators passed since the last field written. Skipped fields at the end
        // therefore add none.
        text += QString(index - position, QLatin1Char('%')) + value->second;
        position = index;
    }
    return text;
}

// The first characters choose the parser, and whatever has no known prefix is read as a package
// list. A dollar code leaves items alone and changes just the shared defaults.
bool ParsePreOrderCode(CPreOrderItems& items, const QString& code, PreOrderForm form)
{
    if (code.startsWith(QLatin1Char('%')))
        return ParsePercentCode(items, code.mid(1), form);
    if (code.startsWith(QLatin1Char('$')))
        return RunPreOrderDollarCode(code);
    if (code.startsWith(QLatin1String("+/"))) {
        std::int32_t kind = 0;
        int index = 0;
        QString value;
        // A "+/" code amends an existing line, so it fails on an empty list; last() would have no
        // element to return.
        if (!ReadFieldTail(code.mid(2), kind, index, value) || items.isEmpty())
            return false;
        return ApplyPreOrderField(items.last(), kind, index, value, form);
    }
    return ParsePackageList(items, code, form);
}

bool ApplyPreOrderField(CPreOrderItem& item, std::int32_t kind, int index, const QString& value, PreOrderForm form)
{
    if (form == PreOrderForm::Keyed) {
        const QString key = PreOrderFieldKey(kind, index);
        // An empty value leaves the stored option as it was, and so does a field without a key;
        // both still count as success. In component form an empty value clears the field instead.
        if (!value.isEmpty() && !key.isEmpty())
            item.Options[PreOrderKindName(kind)][key] = value;
        return true;
    }
    bool rewritten = false;
    // The new value goes into every component of the kind, not just the first.
    for (CPreOrderComponent& component : item.ComponentList) {
        if (component.Kind != kind)
            continue;
        component.Text = RewriteField(component.Text, index, value);
        rewritten = true;
    }
    if (rewritten)
        return true;
    // A line without a package code gets no new component. With one, field 1 set to 7 adds a
    // component with the text "%7" and count 1.
    if (item.PackageCode.isEmpty())
        return false;
    item.ComponentList.append(CPreOrderComponent{kind, RewriteField(QString(), index, value), 1});
    return true;
}

// Looks at the prefix alone, so a code with a malformed tail still counts as additive and is
// refused later by the parser.
bool IsAdditivePreOrderCode(const QString& code)
{
    return code.startsWith(QLatin1String("+/")) || code.startsWith(QLatin1Char('%'));
}

bool IsPreOrderDollarCode(const QString& code)
{
    return code.startsWith(QLatin1Char('$'));
}

bool RunPreOrderDollarCode(const QString& code)
{
    if (code == QLatin1String("$")) {
        Defaults().clear();
        return true;
    }
    if (!code.startsWith(QLatin1String("$/")))
        return false;
    std::int32_t kind = 0;
    int index = 0;
    QString value;
    if (!ReadFieldTail(code.mid(2), kind, index, value))
        return false;
    // A code without a value, such as "$/P2", removes that default, and removing one that is not
    // set also succeeds. The kind's entry goes with its last field, so no empty kinds remain in
    // the table.
    if (value.isEmpty()) {
        auto found = Defaults().find(kind);
        if (found != Defaults().end()) {
            found->second.erase(index);
            if (found->second.empty())
                Defaults().erase(found);
        }
    } else {
        Defaults()[kind][index] = value;
    }
    return true;
}

// Empty values are never stored, so an empty result means that no default is set. Looking up with
// find avoids adding entries to the shared table.
QString GetPreOrderDefault(std::int32_t kind, int index)
{
    const auto found = Defaults().find(kind);
    if (found == Defaults().end())
        return QString();
    const auto field = found->second.find(index);
    return field == found->second.end() ? QString() : field->second;
}

void ClearPreOrderDefaults()
{
    Defaults().clear();
}

QString PreOrderCodeField(const CPreOrderComponent& component, int n)
{
    if (n < 0)
        return component.Text;
    const QStringList fields = component.Text.split(QLatin1Char('%'));
    // A missing field reads as empty, so it cannot be told apart from one that is present but
    // empty.
    return n < fields.size() ? fields[n] : QString();
}

// The portrait text "12%a%%v" gives item-key a and view v: field 0 has no key and field 2 is
// empty, so both are left out.
std::map<QString, QString> ParseKindFields(std::int32_t kind, const QString& text)
{
    std::map<QString, QString> keyed;
    QString rest = text;
    for (int i = 0; !rest.isEmpty(); ++i) {
        const QString field = SplitDelimitedField(&rest, QLatin1Char('%'));
        const QString key = PreOrderFieldKey(kind, i);
        if (!key.isEmpty() && !field.isEmpty())
            keyed[key] = field;
    }
    return keyed;
}

CPreOrderItems ConvertComponentsToOptions(const CPreOrderItems& items)
{
    CPreOrderItems converted;
    for (const CPreOrderItem& item : items) {
        // Built without components, through the options text, which drops empty groups. The
        // options the line already has go in first and so win over fields from its components.
        CPreOrderItem keyed(item.AuxText, item.PackageCode, item.GetOptionsText(), item.Copies);
        for (const CPreOrderComponent& component : item.ComponentList) {
            MergeKeepingFirst(keyed.Options[PreOrderKindName(component.Kind)], ParseKindFields(component.Kind, component.Text));
            if (component.Kind == PreOrderPortrait && keyed.PackageCode.isEmpty())
                keyed.PackageCode = PreOrderCodeField(component, 0);
            // The last component with a count other than 1 sets the copies; counts of 1 leave the
            // line's own number alone.
            if (component.Count != 1)
                keyed.Copies = component.Count;
        }
        converted.append(keyed);
    }
    return converted;
}

// Order matters for lines and components alike: the same lines in another order are not equal.
bool ArePreOrderItemsEqual(const CPreOrderItems& a, const CPreOrderItems& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const CPreOrderItem& x = a[i];
        const CPreOrderItem& y = b[i];
        if (x.AuxText != y.AuxText || x.PackageCode != y.PackageCode || x.Options != y.Options || x.Copies != y.Copies
            || x.ComponentList.size() != y.ComponentList.size())
            return false;
        for (int j = 0; j < x.ComponentList.size(); ++j) {
            const CPreOrderComponent& c = x.ComponentList[j];
            const CPreOrderComponent& d = y.ComponentList[j];
            if (c.Kind != d.Kind || c.Text != d.Text || c.Count != d.Count)
                return false;
        }
    }
    return true;
}

// Turns the options text into a readable line without tags: a portrait group with pose=3 and a
// group with version=2 give "pose=3; version=2". Reading stops at the first malformed group and
// keeps what was collected so far.
QString FormatPreOrderOptions(const QString& options)
{
    QString result;
    int open = options.indexOf(QLatin1Char('<'));
    while (open >= 0) {
        const int end = options.indexOf(QLatin1Char('>'), open);
        if (end < 0)
            break;
        const QString name = options.mid(open + 1, end - open - 1);
        if (name.isEmpty())
            break;
        const QString closing = QStringLiteral("</") + name + QLatin1Char('>');
        const int close = options.indexOf(closing, end + 1);
        if (close < 0)
            break;
        if (!result.isEmpty())
            result += QStringLiteral("; ");
        result += options.mid(end + 1, close - end - 1).replace(QLatin1String("&comma;"), QLatin1String(","));
        open = options.indexOf(QLatin1Char('<'), close + closing.size());
    }
    return result;
}

// The limits are -32768 and 32767, both included, so 32768 copies fail. An empty list passes.
bool HasStorableCopies(const CPreOrderItems& items)
{
    return std::all_of(items.begin(), items.end(), [](const CPreOrderItem& item) {
        return item.Copies >= std::numeric_limits<std::int16_t>::min() && item.Copies <= std::numeric_limits<std::int16_t>::max();
    });
}

// Adds up the component counts alone; the Copies of the line do not multiply them.
int CountComponentCopies(const CPreOrderItems& items, std::int32_t kind)
{
    int count = 0;
    for (const CPreOrderItem& item : items)
        for (const CPreOrderComponent& component : item.ComponentList)
            if (component.Kind == kind)
                count += component.Count;
    return count;
}

// The whole text is the key, so "12" and "12%a" are summed separately.
std::map<QString, int> SumComponentCopiesByText(const CPreOrderItems& items, std::int32_t kind)
{
    std::map<QString, int> sums;
    for (const CPreOrderItem& item : items)
        for (const CPreOrderComponent& component : item.ComponentList)
            if (component.Kind == kind)
                sums[component.Text] += component.Count;
    return sums;
}
