// Reading LUT text files, and the control's command that turns its LUT object into a Manual one
// from such a file.
#include "lutctl/lutfile.h"

#include "lutctl/beep.h"
#include "lutctl/lutctl.h"
#include "lutctl/lutpanel.h"
#include "platform/com/bstr.h"
#include "platform/system/fileops.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"

#include <algorithm>
#include <cstdio>

namespace gradix {

namespace {

// A LUT file is 256 short lines; one far larger is no LUT file.
constexpr qint64 kMaxLutFileBytes = qint64(16) * 1024 * 1024;

// The next line as fgets gives it into a buffer of 1024: through its line end, or the first 1023
// bytes of a longer one. Empty at the end of the bytes.
QByteArray NextLine(const QByteArray& bytes, int* at)
{
    constexpr int kMaxLine = 1023;
    const int from = *at;
    const int newline = bytes.indexOf('\n', from);
    const int through = newline < 0 ? bytes.size() : newline + 1;
    *at = std::min(through, from + kMaxLine);
    return bytes.mid(from, *at - from);
}

} // namespace

LutFileResult ReadLutTextFile(const QString& path)
{
    LutFileResult result;
    // Read whole and checked first: a pipe would hold the open and a device would never end.
    QByteArray bytes;
    const HRESULT hr = ReadRegularFile(path, kMaxLutFileBytes, &bytes);
    if (FAILED(hr)) {
        result.kind = LutFileResult::OpenFailed;
        result.systemText = FileTypeErrorText(hr, path);
        return result;
    }
    int at = 0;
    for (int i = 0; i < 256; ++i) {
        const QByteArray line = NextLine(bytes, &at);
        if (line.isEmpty()) {
            result.kind = LutFileResult::PrematureEnd;
            break;
        }
        unsigned red = 0, green = 0, blue = 0;
        // White space may stand around every number and comma (a carriage return included).
        if (std::sscanf(line.constData(), " %u , %u , %u", &red, &green, &blue) < 3) {
            result.kind = LutFileResult::InvalidFormat;
            break;
        }
        result.tables.tables[0][size_t(i)] = static_cast<unsigned char>(i);
        result.tables.tables[1][size_t(i)] = static_cast<unsigned char>(red & 0xFF);
        result.tables.tables[2][size_t(i)] = static_cast<unsigned char>(green & 0xFF);
        result.tables.tables[3][size_t(i)] = static_cast<unsigned char>(blue & 0xFF);
    }
    return result;
}

} // namespace gradix

void CLutCtl::ReadLutFile()
{
    using gradix::LutFileResult;
    FileChoice choice;
    choice.mode = FileChoiceMode::Open;
    choice.nameFilters = QStringList{QStringLiteral("LUT Files (*.LUT)"), QStringLiteral("All Files (*)")};
    const QStringList chosen = GetUserInterface().ChooseFiles(choice, m_panel.data());
    if (chosen.isEmpty() || !m_lut)
        return;
    const LutFileResult read = gradix::ReadLutTextFile(chosen.first());
    const UINT error = MB_OK | MB_ICONERROR;
    switch (read.kind) {
    case LutFileResult::OpenFailed:
        gradix::Beep();
        SystemMessageBox(QStringLiteral("Unable to open file"), read.systemText, error);
        return;
    case LutFileResult::InvalidFormat:
        gradix::Beep();
        SystemMessageBox(QStringLiteral("Error reading file"), QStringLiteral("Invalid file format"), error);
        return;
    case LutFileResult::PrematureEnd:
        gradix::Beep();
        SystemMessageBox(QStringLiteral("Error reading file"), QStringLiteral("Premature end of file"), error);
        return;
    case LutFileResult::ReadFailed:
        gradix::Beep();
        SystemMessageBox(QStringLiteral("Error reading file"), read.systemText, error);
        return;
    case LutFileResult::Ok:
        break;
    }
    // Keep the object while its notifications run the panel.
    ComPtr<ILut> lut = m_lut;
    HRESULT hr = lut->put_Type(ltManual);
    if (hr == S_OK) {
        BSTR name = SysAllocQString(QStringLiteral("Table"));
        for (LONG k = 0; k < 4; ++k) {
            SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 256);
            if (!array) {
                hr = E_OUTOFMEMORY;
                break;
            }
            void* data = nullptr;
            SafeArrayAccessData(array, &data);
            std::memcpy(data, read.tables.tables[size_t(k)].data(), 256);
            SafeArrayUnaccessData(array);
            VARIANT value;
            VariantInit(&value);
            value.vt = VT_ARRAY | VT_UI1;
            value.parray = array;
            hr = lut->putref_Value(LUT_CHANNEL(k), name, &value);
            VariantClear(&value);
        }
        SysFreeString(name);
    }
    if (FAILED(hr))
        SystemMessageBox(QStringLiteral("Unable to load LUT"),
                         hr == E_OUTOFMEMORY ? QStringLiteral("The system is low on memory")
                                             : QStringLiteral("An unexpected error occured"),
                         error);
}
