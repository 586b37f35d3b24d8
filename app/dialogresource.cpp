// Dialog templates: the header fields, the font description, and the base units of that font.
#include "app/dialogresource.h"

#include "platform/widgets/dialogunits.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

namespace {

// Keeps dialog templates by id and reads their raw bytes to work out a dialog's size in pixels.
// Take lets in only bytes with a known header, and the fields are then read through Word, which
// gives 0 past the end. GetSizeInPixels relies on GetBaseUnits, which relies on GetFontInfo to
// walk the variable-length fields up to the font. A failure sets m_lastError, and a later success
// does not reset it. The table is a static inside the function so that registrations made during
// static initialisation find it already built.
QHash<UINT, QByteArray>& Templates()
{
    static QHash<UINT, QByteArray> templates;
    return templates;
}

constexpr int kPlainHeader = 18;
constexpr int kExtendedHeader = 26;
constexpr DWORD ERROR_INVALID_DATA = 13;

} // namespace

void RegisterDialogTemplate(UINT id, const QByteArray& bytes) { Templates().insert(id, bytes); }

bool CDialogResource::Load(UINT id)
{
    const auto it = Templates().constFind(id);
    if (it == Templates().constEnd()) {
        m_lastError = ERROR_RESOURCE_NAME_NOT_FOUND;
        return false;
    }
    return Take(*it);
}

bool CDialogResource::LoadFromBytes(const QByteArray& bytes) { return Take(bytes); }

bool CDialogResource::Take(const QByteArray& bytes)
{
    // The old template goes first, so a failed load leaves the object empty rather than holding
    // the previous dialog.
    m_template.clear();
    m_extended = false;
    if (bytes.size() < kPlainHeader) {
        m_lastError = ERROR_RESOURCE_TYPE_NOT_FOUND;
        return false;
    }
    const auto word = [&](int offset) {
        // The bytes are stored low one first. The cast to quint8 matters where char is signed:
        // 0x90 0x01 must give 0x0190, not a negative number.
        return WORD(quint8(bytes[offset]) | (quint8(bytes[offset + 1]) << 8));
    };
    // A plain template has the high half of its style here. 0xFFFF marks the extended form, which
    // must also begin with version 1.
    if (word(2) != 0xFFFF) {
        m_template = bytes;
        return true;
    }
    if (word(0) == 1 && bytes.size() >= kExtendedHeader) {
        m_template = bytes;
        m_extended = true;
        return true;
    }
    m_lastError = ERROR_RESOURCE_TYPE_NOT_FOUND;
    return false;
}

WORD CDialogResource::Word(int offset) const
{
    if (offset < 0 || offset + 2 > m_template.size())
        return 0;
    return WORD(quint8(m_template[offset]) | (quint8(m_template[offset + 1]) << 8));
}

DWORD CDialogResource::Dword(int offset) const { return DWORD(Word(offset)) | (DWORD(Word(offset + 2)) << 16); }

// In the extended form the version, signature, help id and extended style come first, 12 bytes in
// all.
DWORD CDialogResource::GetStyle() const { return Dword(m_extended ? 12 : 0); }

int CDialogResource::SkipStringOrOrdinal(int offset) const
{
    if (offset + 2 > m_template.size())
        return -1;
    const WORD first = Word(offset);
    if (first == 0)
        return offset + 2;
    // 0xFFFF announces an ordinal of one more word, 4 bytes together.
    if (first == 0xFFFF)
        return offset + 4 <= m_template.size() ? offset + 4 : -1;
    // Otherwise it is a UTF-16 string up to its zero word: "OK" takes three words, so the result
    // is offset + 6.
    for (int at = offset; at + 2 <= m_template.size(); at += 2) {
        if (Word(at) == 0)
            return at + 2;
    }
    return -1;
}

bool CDialogResource::GetFontInfo(int& pointSize, int& weight, bool& italic, QString& faceName) const
{
    pointSize = 0;
    weight = 0;
    italic = false;
    faceName.clear();
    if (m_template.isEmpty()) {
        m_lastError = ERROR_RESOURCE_NAME_NOT_FOUND;
        return false;
    }
    if (!(GetStyle() & DS_SETFONT))
        return true;
    int at = m_extended ? kExtendedHeader : kPlainHeader;
    for (int field = 0; field < 3 && at >= 0; ++field) {
        // Menu and class are strings or ordinals; the title is a string.
        at = SkipStringOrOrdinal(at);
    }
    // The extended form stores size, weight, and one byte each for italic and character set; the
    // plain form stores only the size.
    const int fontHeader = m_extended ? 6 : 2;
    if (at < 0 || at + fontHeader > m_template.size()) {
        m_lastError = ERROR_INVALID_DATA;
        return false;
    }
    pointSize = Word(at);
    weight = m_extended ? Word(at + 2) : 400;
    italic = m_extended && quint8(m_template[at + 4]) != 0;
    QString face;
    int i = at + fontHeader;
    for (; i + 2 <= m_template.size(); i += 2) {
        const WORD c = Word(i);
        if (c == 0)
            break;
        face += QChar(c);
    }
    // The name ran to the end without its zero word. The values already set are taken back, and
    // faceName is still empty because the text was gathered in a local.
    if (i + 2 > m_template.size()) {
        m_lastError = ERROR_INVALID_DATA;
        pointSize = weight = 0;
        italic = false;
        return false;
    }
    faceName = face;
    return true;
}

bool CDialogResource::GetBaseUnits(int& x, int& y) const
{
    if (m_template.isEmpty()) {
        m_lastError = ERROR_RESOURCE_NAME_NOT_FOUND;
        return false;
    }
    if (!(GetStyle() & DS_SETFONT)) {
        const DialogBaseUnits units = GetDialogBaseUnits();
        x = units.width;
        y = units.height;
        return true;
    }
    int pointSize = 0, weight = 0;
    bool italic = false;
    QString face;
    if (!GetFontInfo(pointSize, weight, italic, face))
        return false;
    // Without a GUI application or a screen, 96 dpi is assumed.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen() : nullptr;
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    QFont font(face);
    // Adding 36, half of 72, rounds to the nearest pixel: 8 points at 96 dpi give 804 / 72, so 11.
    // At least 1 is passed because QFont refuses a pixel size of 0.
    font.setPixelSize(qMax(1, int((pointSize * dpi + 36) / 72)));
    font.setWeight(weight >= 700 ? QFont::Bold : weight >= 600 ? QFont::DemiBold : weight <= 300 ? QFont::Light
                                                                                                     : QFont::Normal);
    font.setItalic(italic);
    const DialogBaseUnits units = DialogBaseUnitsOf(font);
    x = units.width;
    y = units.height;
    return true;
}

bool CDialogResource::GetSizeInPixels(QSize& size) const
{
    int x = 0, y = 0;
    if (!GetBaseUnits(x, y))
        return false;
    const int cx = short(Word(m_extended ? 22 : 14));
    const int cy = short(Word(m_extended ? 24 : 16));
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height: 200 by 100 units with a base of 6 by 13 make 300 by 162 pixels.
    size = QSize(cx * x / 4, cy * y / 8);
    return true;
}
