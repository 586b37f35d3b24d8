// What the five layer effects share: lengths in device pixels, the part of the device they draw
// on, their pass (before or after the item) and the text form of their settings.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <map>

namespace zorImage {

struct EffectPlane;

// Where an effect draws: the item's device rectangle and how lengths map onto device pixels.
struct EffectGeometry {
    QRect item;            // the item's device rectangle (the rotated frame's box)
    double pixelsPerInchX = 96;
    double pixelsPerInchY = 96;
    double largerSide = 1; // device pixels of the element's larger side, for relative lengths

    // A length in an effect's units (0 to 2 relative, 3 inches, 4 millimetres, 5 twips) in
    // device pixels, across, down, or the mean of both.
    double PixelsX(double length, LONG units) const;
    double PixelsY(double length, LONG units) const;
    double Pixels(double length, LONG units) const;
};

// The geometry of one draw call: the resolution from the render context (its lengths' mapping,
// else its dots per inch, else the device's), the element's larger side from the rectangle and
// the item's rotation.
EffectGeometry MakeEffectGeometry(HDC dc, const TZorRenderContext& context, const RECT& device, float rotation);

// The engine side of a layer effect, reached through its interfaces by engine code.
class LayerEffect {
public:
    enum class Pass { Before, After };
    virtual ~LayerEffect() = default;

    // The layer effect behind an object (no reference added); null for any other object.
    static LayerEffect* FromUnknown(IUnknown* object);

    virtual Pass DrawnIn() const = 0;
    // The device pixels the effect may change around the item (empty: none).
    virtual QRect Reach(const EffectGeometry& geometry) const = 0;
    // The part of the coverage mask that drawing the part area of the reach reads.
    virtual QRect MaskNeeded(const EffectGeometry& geometry, const QRect& area) const = 0;
    // Draws the effect over the part area of its reach; mask is the coverage mask (8-bit) at the
    // item's device rectangle.
    virtual bool Render(HDC dc, const EffectGeometry& geometry, const QImage& mask, const QRect& area) const = 0;
    // Takes a stored settings text whose lengths may lie past the limits put_Settings keeps:
    // they are kept as stored (drawing bounds every length to the element's size). False, with
    // nothing changed, when the text does not read otherwise; kept names the first length past
    // its limit, empty when none was.
    virtual bool TakeStoredSettings(const QString& text, QString* kept) = 0;

protected:
    // DrawBefore and DrawAfter: the pass given draws when it is the effect's own.
    HRESULT DrawPass(Pass pass, HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                     IBitmap* coverage, REFIID iid, const QString& source) const;
    // The private interface id that answers this object (for QueryOtherInterface).
    static bool IsLayerEffectId(REFIID iid);
};

// The stored text of an effect's settings: "Name=value" pairs joined by "," in a fixed order (";"
// read too, as earlier builds wrote),
// numbers in the C locale (floats in their shortest exact form, colours as 0x00BBGGRR).
class EffectSettingsText {
public:
    void AddFloat(const char* name, float value);
    void AddLong(const char* name, LONG value);
    void AddShort(const char* name, SHORT value);
    void AddColour(const char* name, COLORREF value);
    QString Text() const { return m_text; }

private:
    void Add(const char* name, const QString& value);
    QString m_text;
};

// The share of an element's larger side the design dialog offers each kind of length up to.
constexpr double kEffectDistanceShare = 1.0;
constexpr double kEffectSizeShare = 0.1;
constexpr double kEffectChokeShare = 0.05;

// Reads a stored text: each named value found replaces the one given; a named value that does
// not read leaves every value as it was and answers false. Unknown names are left aside.
class EffectSettingsReader {
public:
    explicit EffectSettingsReader(const QString& text);
    // Lengths past their limits read as they are, the first one named by Kept().
    void KeepLongLengths() { m_keepLong = true; }
    const QString& Kept() const { return m_kept; }
    bool Ok() const { return m_ok; }
    // Why the text was refused, when a value was readable but out of range; else empty.
    const QString& Error() const { return m_error; }
    void Float(const char* name, float* value);
    // A length in units, refused beyond share of the larger side of the largest page; in
    // relative units, beyond the element's own larger side.
    void Length(const char* name, float* value, LONG units, double share);
    void Long(const char* name, LONG* value, LONG low, LONG high);
    void Short(const char* name, SHORT* value, SHORT low, SHORT high);
    void Colour(const char* name, COLORREF* value);

private:
    const QString* Find(const char* name) const;
    std::map<QString, QString> m_values;
    bool m_ok = true;
    bool m_keepLong = false;
    QString m_error;
    QString m_kept;
};

// Hands a stored effect its settings text as a reader of stored items does: through put_Settings,
// and when that refuses only lengths past their limits, with those lengths kept as stored
// (S_FALSE, problem naming the first of them). Any other failure is put_Settings's.
HRESULT PutStoredEffectSettings(IUnknown* effect, const QString& text, QString* problem);

// What readers of stored items report when they keep something they would not have taken as set:
// by default a log line; a program may show them (the handler is process-wide, called on the
// reading thread). Returns the previous handler.
using LoadNoticeHandler = void (*)(const QString& notice);
// The words a lab reads for a layer effect's kind, as the designer's menus name it.
QString LayerEffectWords(REFCLSID effect);
LoadNoticeHandler SetLoadNoticeHandler(LoadNoticeHandler handler);
void ReportLoadNotice(const QString& notice);

// The most pixels of an effect's drawing laid onto the device at once (a band of whole rows of the
// part it draws); its working planes hold only the rows its lengths reach around the row being
// made. 0 restores the default (about a million pixels); -1 lays every part in one piece.
void SetEffectTilePixels(qint64 pixels);
qint64 EffectTilePixels();

// Shared checks of the properties' setters: a finite number, a unit code 0 to 5, a code in range.
HRESULT CheckEffectNumber(float value, REFIID iid, const QString& source);
HRESULT CheckEffectUnits(LONG units, REFIID iid, const QString& source);
HRESULT CheckEffectCode(SHORT code, SHORT high, REFIID iid, const QString& source);
HRESULT EffectOut(const void* pointer, REFIID iid, const QString& source);

} // namespace zorImage
