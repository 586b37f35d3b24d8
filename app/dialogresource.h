// CDialogResource: a dialog template in its stored binary form, measured in pixels so that views
// can size their controls like dialogs laid out in dialog units.
#pragma once

#include "platform/com/types.h"

#include <QByteArray>
#include <QSize>
#include <QString>

// Dialog templates of the program, by id; a component registers its own beside its code.
void RegisterDialogTemplate(UINT id, const QByteArray& bytes);

constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

class CDialogResource {
public:
    CDialogResource() = default;
    CDialogResource(const CDialogResource&) = delete;
    CDialogResource& operator=(const CDialogResource&) = delete;

    // The registered template id; false when there is none or its header is neither the plain
    // nor the extended form (the last error says which).
    bool Load(UINT id);
    // A private copy of template bytes; the same checks.
    bool LoadFromBytes(const QByteArray& bytes);

    bool IsExtended() const { return m_extended; }
    DWORD GetStyle() const;
    // The template font; all zero and empty (and true) when the style has no DS_SETFONT. A plain
    // template gives weight 400 and no italic. False for a template cut short.
    bool GetFontInfo(int& pointSize, int& weight, bool& italic, QString& faceName) const;
    // The dialog base units of the template's font, or the system's without DS_SETFONT.
    bool GetBaseUnits(int& x, int& y) const;
    // cx and cy of the template in pixels.
    bool GetSizeInPixels(QSize& size) const;
    // The last error of the last failed call.
    DWORD GetLastError() const { return m_lastError; }

private:
    bool Take(const QByteArray& bytes);
    WORD Word(int offset) const;
    DWORD Dword(int offset) const;
    // The offset after a "string or ordinal" field at offset; -1 when the template ends first.
    int SkipStringOrOrdinal(int offset) const;

    QByteArray m_template;
    bool m_extended = false;
    mutable DWORD m_lastError = 0;
};
