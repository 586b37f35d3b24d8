// IcmBase: selects source colour space, device profile and proof target for each drawing.
#include "model/icmbase.h"

#include "core/caughtexception.h"
#include "core/colordirectory.h"
#include "core/myexception.h"
#include "core/shellhelpers.h"
#include "platform/gdi/gdi.h"
#include "platform/system/lasterror.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace zorImage;

namespace {

// The pointer leads into the string's own buffer, so the string must outlive its use. A temporary
// passed directly in a call's arguments lives until that call has returned.
const WCHAR* Wide(const QString& text)
{
    return reinterpret_cast<const WCHAR*>(text.utf16());
}

// A profile name from the colour folders becomes the path the drawing layer opens.
QString ProfilePath(const QString& name)
{
    QString path = name;
    // A name that cannot be turned into a path is passed on unchanged, leaving SetICMProfileW to
    // accept or refuse it.
    if (!MakeColorProfilePath(path))
        return name;
    return path;
}

// Sets a profile; a failure that leaves a system error is that error, one without none.
HRESULT SetProfile(HDC dc, const QString& name)
{
    // Cleared first so that an error left by an earlier call is not taken for this one's. A
    // refusal that sets no error counts as success.
    SetLastError(ERROR_SUCCESS);
    if (!SetICMProfileW(dc, Wide(ProfilePath(name)))) {
        const DWORD error = GetLastError();
        if (error != ERROR_SUCCESS)
            return HRESULT_FROM_WIN32(error);
    }
    return S_OK;
}

// The process-wide neutral profile: a calibrated space with every endpoint and gamma at 1.0.
struct NeutralProfile {
    // Path and handle are filled in only after the file is complete and open, so an empty path
    // means that no profile has been made and the destructor has no file to remove.
    QString path;
    int handle = -1;
    ~NeutralProfile()
    {
        if (handle >= 0)
            ::close(handle);
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

NeutralProfile& Neutral()
{
    // Built on the first call and destroyed at program exit, which is when the destructor removes
    // the file.
    static NeutralProfile neutral;
    return neutral;
}

void ThrowLastError(int line)
{
    throw CMyException(GetLastHRESULT(), "icmbase", __FILE__, line);
}

} // namespace

QString IcmBase::NeutralProfilePath()
{
    NeutralProfile& neutral = Neutral();
    if (!neutral.path.isEmpty())
        return neutral.path;
    LOGCOLORSPACEW space{};
    space.lcsSignature = LCS_SIGNATURE;
    space.lcsVersion = 0x400;
    space.lcsSize = sizeof(space);
    space.lcsCSType = LCS_CALIBRATED_RGB;
    space.lcsIntent = LCS_GM_IMAGES;
    // The three endpoints lie one after another as X, Y, Z for red, green and blue, so nine LONGs
    // are filled through one pointer. They are 2.30 fixed point, where 0x40000000 is 1.0; the
    // gammas are 16.16, where 0x10000 is 1.0.
    LONG* endpoints = &space.lcsEndpoints.ciexyzRed.ciexyzX;
    for (int i = 0; i < 9; ++i)
        endpoints[i] = 0x40000000;
    space.lcsGammaRed = space.lcsGammaGreen = space.lcsGammaBlue = 0x10000;
    QByteArray bytes;
    if (!CreateProfileFromLogColorSpaceW(&space, &bytes))
        ThrowLastError(__LINE__);
    QString path;
    if (!MakeTempFileName(QDir::tempPath(), QStringLiteral("ICM"), 0, &path) || path.isEmpty())
        ThrowLastError(__LINE__);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        // errno is carried over at once, before closing and removing the file can change it.
        SetLastErrorFromErrno();
        file.close();
        QFile::remove(path);
        ThrowLastError(__LINE__);
    }
    file.close();
    // Held open read-only until exit, as the profile's owner.
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        SetLastErrorFromErrno();
        QFile::remove(path);
        ThrowLastError(__LINE__);
    }
    // Stored last: a failure above leaves the state empty, and the next call starts again from the
    // beginning.
    neutral.path = path;
    neutral.handle = handle;
    return path;
}

bool IcmBase::HasNeutralProfile()
{
    return !Neutral().path.isEmpty();
}

bool ReadICMProfileName(HDC dc, QString* name)
{
    std::vector<WCHAR> buffer(MAX_PATH);
    for (;;) {
        DWORD size = DWORD(buffer.size());
        if (GetICMProfileW(dc, &size, buffer.data())) {
            *name = QString::fromUtf16(buffer.data());
            return true;
        }
        // The call reports the size it needs. If 300 characters are needed and the buffer has 260,
        // it grows to 300 and the loop tries again; a reported size that is not larger ends the
        // loop, which would otherwise never finish.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= buffer.size())
            return false;
        buffer.resize(size);
    }
}

IcmBase::IcmBase(HDC dc, Proofing proofing, ColorManagement management)
    : m_proofing(proofing == Proofing::On), m_dc(dc), m_managed(management == ColorManagement::On)
{
    if (!m_dc)
        return;
    // ICM_QUERY reads the mode without changing it. Without colour management the drawing changes
    // nothing but this mode, so the rest is saved only when managed.
    m_savedMode = SetICMMode(m_dc, ICM_QUERY);
    if (!m_managed)
        return;
    m_savedSpace = GetColorSpace(m_dc);
    // A display without a monitor profile answers an empty name, which cannot be set back: it
    // draws as sRGB, so sRGB is what the drawing restores.
    QString name;
    m_savedProfile = ReadICMProfileName(m_dc, &name) && !name.isEmpty() ? name
                                                                         : QString::fromUtf16(kStandardRgbProfileName);
}

IcmBase::~IcmBase()
{
    if (!m_dc)
        return;
    if (m_proofDc) {
        // The match to the proof device is taken off before that device is deleted.
        ColorMatchToTarget(m_dc, m_proofDc, CS_DISABLE);
        DeleteDC(m_proofDc);
        m_proofDc = nullptr;
    }
    if (m_managed) {
        SetICMProfileW(m_dc, Wide(m_savedProfile));
        // If the saved space is refused, it is tried once more with ICM off. The saved mode is
        // therefore restored after this step, or the ICM_OFF here would remain.
        if (m_savedSpace && !SetColorSpace(m_dc, m_savedSpace)) {
            SetICMMode(m_dc, ICM_OFF);
            SetColorSpace(m_dc, m_savedSpace);
        }
    }
    if (m_savedMode)
        SetICMMode(m_dc, m_savedMode);
}

IcmBase::SourceScope::SourceScope(IcmBase& icm) : m_icm(icm), m_space(icm.m_dc ? GetColorSpace(icm.m_dc) : nullptr) {}

IcmBase::SourceScope::~SourceScope()
{
    if (m_icm.m_dc && m_space)
        SetColorSpace(m_icm.m_dc, m_space);
    // Looked up on leaving, not on entering, because the proof device may have been created inside
    // the scope.
    if (m_icm.m_proofDc && m_icm.m_proofDcSpace)
        SetColorSpace(m_icm.m_proofDc, m_icm.m_proofDcSpace);
}

HRESULT IcmBase::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // No reference is added, because AddRef and Release here do not govern the object's lifetime.
    if (iid == IID_IUnknown || iid == IID_IRenderIcmCallback) {
        *object = static_cast<IRenderIcmCallback*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT IcmBase::SelectTransform(HDC dc, HCOLORSPACE source, const QString& destination, const QString& proof)
{
    // A match left from the previous drawing is removed first, so a drawing without a proof
    // profile is not proofed by it.
    if (m_proofDc)
        ColorMatchToTarget(dc, m_proofDc, CS_DISABLE);
    if (!SetColorSpace(dc, source))
        return E_FAIL;
    HRESULT hr = SetProfile(dc, destination);
    if (FAILED(hr))
        return hr;
    // A first refusal is not final: the neutral profile is set, then the destination again, and
    // ICM is tried once more. NeutralProfilePath can throw here; RenderIcm catches that, while the
    // Draw methods let it pass to their caller.
    if (!SetICMMode(dc, ICM_ON)) {
        hr = SetProfile(dc, NeutralProfilePath());
        if (FAILED(hr))
            return hr;
        hr = SetProfile(dc, destination);
        if (FAILED(hr))
            return hr;
        if (!SetICMMode(dc, ICM_ON))
            return E_FAIL;
    }
    if (proof.isEmpty() && !m_proofDc)
        return S_OK;
    if (!m_proofDc) {
        m_proofDc = CreateCompatibleDC(dc);
        if (!m_proofDc)
            return E_FAIL;
        // Remembered before any source space is selected, so that SourceScope can put it back.
        m_proofDcSpace = GetColorSpace(m_proofDc);
        // The proof device keeps the proof profile it was made with.
        hr = SetProfile(m_proofDc, proof);
        if (FAILED(hr))
            return hr;
    }
    if (!proof.isEmpty()) {
        // The proof device needs the same source space as the drawing device before the two are
        // matched.
        if (!SetColorSpace(m_proofDc, source) || !ColorMatchToTarget(dc, m_proofDc, CS_ENABLE))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT IcmBase::ApplyTransform(HDC dc, IUnknown* object, IcmTransform& transform)
{
    auto off = [dc] { return SetICMMode(dc, ICM_OFF) ? S_OK : E_FAIL; };
    // Equal source and device need no conversion, so ICM is simply switched off. With proofing on
    // this shortcut is not taken, because the colours may still have to pass through the proof
    // profile.
    if (!m_proofing && transform.IsSourceSameAsDevice(object))
        return off();
    const QString destination = transform.GetDeviceProfileName();
    QString proof;
    if (m_proofing && !transform.IsProofOff())
        proof = transform.GetProofProfileName();
    HCOLORSPACE source = transform.GetSourceHandle(object);
    if (!source) {
        if (transform.IsProofOff())
            return off();
        // Without a source space the proof profile stands as the source.
        source = transform.GetProofHandle();
        // Now that the proof space is the source, the drawing is not matched to the proof device
        // as well.
        proof.clear();
    }
    return SelectTransform(dc, source, destination, proof);
}

HRESULT IcmBase::Prepare(IcmTransform& transform, IUnknown* object)
{
    if (m_managed)
        return ApplyTransform(m_dc, object, transform);
    // Unmanaged drawing never consults the transform, and a failure to switch ICM off does not
    // stop it.
    SetICMMode(m_dc, ICM_OFF);
    return S_OK;
}

HRESULT IcmBase::DrawObject(IcmTransform& transform, IGraphicObject* object, const RECT& rect)
{
    if (!m_dc)
        return E_FAIL;
    if (!object)
        return E_POINTER;
    // Preparation comes right before the draw, and its failure means nothing is drawn.
    const HRESULT hr = Prepare(transform, object);
    if (FAILED(hr))
        return hr;
    return object->Draw(m_dc, &rect);
}

HRESULT IcmBase::DrawBitmap(IcmTransform& transform, IBitmap* bitmap, const RECT& to, const RECT& from, DWORD rop)
{
    if (!m_dc)
        return E_FAIL;
    if (!bitmap)
        return E_POINTER;
    const HRESULT hr = Prepare(transform, bitmap);
    if (FAILED(hr))
        return hr;
    return bitmap->DrawEx(m_dc, &to, &from, rop);
}

HRESULT IcmBase::DrawBitmapAlt(IcmTransform& transform, IBitmap* bitmap, const RECT& to, const RECT& from, DWORD rop)
{
    if (!m_dc)
        return E_FAIL;
    if (!bitmap)
        return E_POINTER;
    const HRESULT hr = Prepare(transform, bitmap);
    if (FAILED(hr))
        return hr;
    return bitmap->Draw(m_dc, &to, &from, rop);
}

HRESULT IcmBase::DrawImage(IcmTransform& transform, IImage* image, const TZorRenderContext* context,
                           const TZorFrame* frame, const TZorClip* clip, LONG flags)
{
    if (!m_dc)
        return E_FAIL;
    if (!image)
        return E_POINTER;
    if (!m_managed) {
        SetICMMode(m_dc, ICM_OFF);
        return image->Draw(m_dc, context, frame, clip, flags);
    }
    ComPtr<IImage2> items;
    // An image with IImage2 is not prepared as a whole: DrawIcm gets this object as its callback,
    // and RenderIcm prepares the device for an item with the transform held in m_current. Other
    // images get one transform for the whole draw.
    if (SUCCEEDED(image->QueryInterface(IID_IImage2, reinterpret_cast<void**>(items.ReleaseAndGetAddressOf())))
        && items) {
        // Cleared however the drawing ends: the transform lives only as long as this call.
        struct Current {
            IcmTransform*& slot;
            ~Current() { slot = nullptr; }
        } current{m_current};
        m_current = &transform;
        return items->DrawIcm(m_dc, context, frame, clip, flags, this);
    }
    const HRESULT hr = ApplyTransform(m_dc, image, transform);
    if (FAILED(hr))
        return hr;
    return image->Draw(m_dc, context, frame, clip, flags);
}

HRESULT IcmBase::RenderIcm(HDC dc, IUnknown* item)
{
    // m_current is set only while DrawImage is inside DrawIcm; a call at another time has no
    // transform to apply.
    if (!m_current)
        return E_UNEXPECTED;
    try {
        // The device is the one the engine passes in, which need not be m_dc.
        return ApplyTransform(dc, item, *m_current);
    } catch (...) {
        return CaughtException().SetComError();
    }
}
