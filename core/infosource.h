// The protocol of info sources: objects that answer field references ("@name", "@category:name")
// for the object being printed, exported or shown.
#pragma once

#include "platform/com/variant.h"

#include <QMap>
#include <QString>
#include <cstdint>

// Lookup parameters passed unchanged to every source consulted on the way.
using InfoSourceParameters = QMap<QString, Variant>;

// Flags the text expander forms from a field reference.
enum InfoSourceFlags : int {
    IsfDelimited = 0x1, // the name was quoted or in angle brackets
    IsfOptional = 0x2,  // the name was preceded by '?'
    IsfExtra = 0x10,    // passed on to graphic lookups
};

// What a lookup asks for.
enum InfoSourceKind : int {
    IskText = 0,  // a text (VT_BSTR)
    IskImage = 1, // an image object (VT_UNKNOWN)
};

class CInfoSource {
public:
    virtual ~CInfoSource();

    // Forwards to FindField without the parameters.
    virtual bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name,
                               int flags, VARIANT* value, int kind);
    // category null: any category, in the source's own order. True when the source knows the
    // field and has set value; otherwise value is left alone so the next source can answer.
    virtual bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) = 0;
    // Iteration, for sources that stand for several objects.
    virtual bool IsMultiple();
    virtual void Reset();
    virtual bool Next();
    virtual bool IsCurrentEmpty();
    virtual QString GetCurrentLabel();
    virtual QString GetAuxText();
    virtual void ReleaseCurrent();
    // 0: not answered.
    virtual std::int32_t Query(std::int32_t a, std::int32_t b, std::int32_t c);
};

// VT_EMPTY, VT_NULL, and a null or zero-length text (also by reference).
bool IsEmptyVariant(const VARIANT& value);
// Sets value to a copy of text as VT_BSTR (clearing what it held); ComError E_OUTOFMEMORY when
// the copy cannot be made, or the failure of clearing, and then the value is left as it was.
void SetVariantText(VARIANT* value, const QString& text);
