// Colour matching through the drawing layer: a colour space from the image profile on the
// context, and a proof context carrying the printer profile as its target.
#include "bmptool/colormanageddrawing.h"

#include "bmptool/colorsystem.h"
#include "bmptool/viewersettings.h"
#include "platform/gdi/gdi.h"
#include "platform/system/paths.h"

#include <cstring>

namespace diffel {

namespace {

// The path the drawing layer opens.
bool AbsoluteProfile(const QString& stored, QString& local)
{
    QString path = stored;
    if (!MakeProfilePathAbsolute(path))
        return false;
    local = ToLocalPath(path);
    return true;
}

} // namespace

bool BeginColorManagedDrawing(HDC dc, const ViewerSettings& settings, ColorDrawingState& state)
{
    state = ColorDrawingState();
    QString image;
    // The image profile's path must fit the record's file name with its terminator; the printer
    // profile's is handed over whole.
    if (!AbsoluteProfile(settings.icmImageProfile, image) || image.size() >= MAX_PATH)
        return false;
    LOGCOLORSPACEW record;
    std::memset(&record, 0, sizeof record);
    record.lcsSignature = LCS_SIGNATURE;
    record.lcsVersion = 0x400;
    record.lcsSize = sizeof record;
    record.lcsCSType = LCS_CALIBRATED_RGB;
    record.lcsIntent = IntentToLcs(settings.icmIntent);
    std::memcpy(record.lcsFilename, image.utf16(), sizeof(WCHAR) * std::size_t(image.size()));
    state.colorSpace = CreateColorSpaceW(&record);
    if (!state.colorSpace)
        return false;
    state.previousColorSpace = SetColorSpace(dc, state.colorSpace);
    if (!state.previousColorSpace)
        return false;
    if (!SetICMMode(dc, ICM_ON))
        return false;
    if (!settings.icmProofing)
        return true;

    QString printer;
    if (!AbsoluteProfile(settings.icmPrinterProfile, printer))
        return false;
    state.proofContext = CreateCompatibleDC(dc);
    bool proofReady = false;
    if (state.proofContext) {
        const std::u16string wide = printer.toStdU16String();
        proofReady = SetColorSpace(state.proofContext, state.colorSpace)
            && SetICMProfileW(state.proofContext, reinterpret_cast<const WCHAR*>(wide.c_str()))
            && SetICMMode(state.proofContext, ICM_ON);
    }
    state.proofing = ColorMatchToTarget(dc, state.proofContext, CS_ENABLE);
    return proofReady && state.proofing;
}

void EndColorManagedDrawing(HDC dc, ColorDrawingState& state)
{
    if (state.proofing)
        ColorMatchToTarget(dc, state.proofContext, CS_DELETE_TRANSFORM);
    if (state.proofContext) {
        SetICMMode(state.proofContext, ICM_OFF);
        DeleteDC(state.proofContext);
    }
    if (state.previousColorSpace)
        SetColorSpace(dc, state.previousColorSpace);
    if (state.colorSpace) {
        SetICMMode(dc, ICM_OFF);
        DeleteColorSpace(state.colorSpace);
    }
    state = ColorDrawingState();
}

} // namespace diffel
