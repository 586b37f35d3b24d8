// The methods of IJdsControl over one JdsJob; every method answers S_OK and reports failure in
// its out-value and the last error text.
#include "drivers/quendel/jdscontrol.h"

#include "drivers/quendel/hotfoldersettings.h"
#include "drivers/skeleton/drivermodule.h"
#include "platform/com/bstr.h"
#include "platform/system/codepage.h"

#include <QByteArray>
#include <tuple>
#include <type_traits>
#include <utility>

// Offers one JdsJob to COM callers, through direct calls and through IDispatch. Setters fill the
// job's working record, its header or the hot-folder settings shared by the process; getters read
// finished records by index. File operations keep their outcome in m_total and m_lastError, which
// callers fetch afterwards. For automation, GetIDsOfNames finds a name in kMembers, and Invoke
// runs that entry, which converts the arguments, calls the method and stores its result.
const char* const JdsControl::kNoError = "No Error Yet.  You are doing just fine :)";

namespace {

// Text is held in the records as ANSI bytes; Ansi and AllocAnsi convert at the COM border, while
// file paths stay QString.
QByteArray Ansi(BSTR text) { return QStringToAnsi(BstrToQString(text)); }
QString Path(BSTR text) { return BstrToQString(text); }
BSTR AllocAnsi(const QByteArray& bytes) { return SysAllocQString(AnsiToQString(bytes)); }

// Shared ending of the methods with an out-value. A null pointer gives E_POINTER, but by then a
// setter has already stored its value.
template <typename T> HRESULT Put(T* out, T value)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

HRESULT PutText(BSTR* out, const QByteArray& text)
{
    // Tested before the string is allocated, so a null pointer leaks nothing. The caller owns the
    // BSTR it receives.
    if (!out)
        return E_POINTER;
    *out = AllocAnsi(text);
    return S_OK;
}

// A field of the record at i, or missing where there is no such record.
template <typename T> HRESULT PutRecordField(const JdsJob& job, LONG i, T* out, T JdsImageRecord::*field, T missing)
{
    const JdsImageRecord* r = job.At(i);
    return Put<T>(out, r ? r->*field : missing);
}

HRESULT PutRecordText(const JdsJob& job, LONG i, BSTR* out, QByteArray JdsImageRecord::*field)
{
    // An index without a record gives an empty string, the same answer as a record whose field is
    // empty.
    const JdsImageRecord* r = job.At(i);
    return PutText(out, r ? r->*field : QByteArray());
}

// A field of the record being built; the answer is that record's index.
template <typename T> HRESULT SetWorkingField(JdsJob& job, T JdsImageRecord::*field, T value, LONG* out)
{
    job.working.*field = value;
    // Callers get the index of the working record, not the value they set.
    return Put(out, job.workingIndex);
}

// A field of the file's header, which is written from then on.
template <typename T> void SetHeaderField(JdsJob& job, T JdsJob::*field, T value)
{
    job.*field = value;
    // Any header setter turns the header on, even one that sets zero.
    job.headerOn = true;
}

} // namespace

// The lock lasts as long as the control and is released in the destructor, so the module counts as
// in use while a control exists.
JdsControl::JdsControl() : m_lastError(QString::fromLatin1(kNoError)) { LockDriverModule(); }
JdsControl::~JdsControl() { UnlockDriverModule(); }

HRESULT JdsControl::QueryOtherInterface(REFIID iid, void** object)
{
    if (iid == IID_IDispatch) {
        *object = static_cast<IDispatch*>(this);
        // The caller receives a reference of its own and has to release it.
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT JdsControl::FileOperation(bool ok, LONG* bOk)
{
    // The operation has already run as the argument of this call, so the count reflects its
    // result. It is refreshed on failure too, and then covers whatever the job still holds.
    m_total = LONG(m_job.records.size());
    // Success leaves m_lastError alone; the read and scan methods clear it beforehand, so it is
    // empty after they succeed.
    if (!ok)
        m_lastError = m_job.error;
    return Put<LONG>(bOk, ok ? 1 : 0);
}

HRESULT JdsControl::Refused(LONG* out)
{
    // Answer for a rejected index: -1 in the out-value, with the job's reason kept for
    // U_GetLastErrorMsg.
    m_lastError = m_job.error;
    return Put<LONG>(out, -1);
}

// Hot-folder settings, shared by every control of the process.
HRESULT JdsControl::H_SetDefaultImageRes(LONG v)
{
    // Setting a default also stops the parameter from being taken from the file name. The
    // H_SetCustom methods do the opposite, so for each parameter the last call wins.
    HotFolder().SetDefault(HotFolderSettings::Resolution, [&](HotFolderSettings& s) { s.defaultResolution = v; });
    return S_OK;
}
HRESULT JdsControl::H_SetDefaultCopies(LONG v)
{
    HotFolder().SetDefault(HotFolderSettings::Copies, [&](HotFolderSettings& s) { s.defaultCopies = v; });
    return S_OK;
}
HRESULT JdsControl::H_SetDefaultNotchGapDistance(float v)
{
    HotFolder().SetDefault(HotFolderSettings::NotchGap, [&](HotFolderSettings& s) { s.defaultNotchGap = v; });
    return S_OK;
}
HRESULT JdsControl::H_SetDefaultCut(LONG v)
{
    HotFolder().SetDefault(HotFolderSettings::Cut, [&](HotFolderSettings& s) { s.cutAtEndOfFolder = v; });
    return S_OK;
}
HRESULT JdsControl::H_SetDefaultEndOfOrderNotch(LONG v)
{
    HotFolder().SetDefault(HotFolderSettings::Notch, [&](HotFolderSettings& s) { s.notchAtEndOfFolder = v; });
    return S_OK;
}
HRESULT JdsControl::H_SetDefaultJobName(BSTR v)
{
    HotFolder().SetDefault(HotFolderSettings::JobName, [&](HotFolderSettings& s) { s.defaultJobName = Ansi(v); });
    return S_OK;
}
HRESULT JdsControl::H_SetCustomCut(BSTR v)
{
    // Stores the name that marks this field in a file name and switches the parameter to that
    // source; the default value itself is kept.
    HotFolder().SetCustom(HotFolderSettings::Cut, Ansi(v));
    return S_OK;
}
HRESULT JdsControl::H_SetCustomCopy(BSTR v)
{
    HotFolder().SetCustom(HotFolderSettings::Copies, Ansi(v));
    return S_OK;
}
HRESULT JdsControl::H_SetCustomEndOfOrderNotch(BSTR v)
{
    HotFolder().SetCustom(HotFolderSettings::Notch, Ansi(v));
    return S_OK;
}
HRESULT JdsControl::H_SetCustomNotchGapDistance(BSTR v)
{
    HotFolder().SetCustom(HotFolderSettings::NotchGap, Ansi(v));
    return S_OK;
}
HRESULT JdsControl::H_SetCustomImageRes(BSTR v)
{
    HotFolder().SetCustom(HotFolderSettings::Resolution, Ansi(v));
    return S_OK;
}
HRESULT JdsControl::H_SetCustomJobName(BSTR v)
{
    HotFolder().SetCustom(HotFolderSettings::JobName, Ansi(v));
    return S_OK;
}
HRESULT JdsControl::H_SetCustomFieldSeparator(BSTR v)
{
    // Applies to all custom fields at once and doesn't change where a parameter comes from.
    HotFolder().separator = Ansi(v);
    return S_OK;
}
HRESULT JdsControl::H_SetAutoRes(LONG v)
{
    HotFolder().autoResolution = v != 0;
    return S_OK;
}
HRESULT JdsControl::H_SetAutoNotch(LONG v)
{
    HotFolder().autoNotch = v != 0;
    return S_OK;
}
HRESULT JdsControl::H_SetAutoJobName(LONG v)
{
    HotFolder().autoJobName = v != 0;
    return S_OK;
}
HRESULT JdsControl::H_SetBackprintOption(INT v)
{
    HotFolder().backprintOption = v;
    return S_OK;
}
HRESULT JdsControl::H_SetSortOrder(LONG v)
{
    // Belongs to this control's job, unlike the settings above, which every control in the process
    // shares.
    m_job.sortOrder = v;
    return S_OK;
}

HRESULT JdsControl::H_ProcessHotFolder(BSTR path, LONG append, LONG* bOk)
{
    // Message and total are cleared first, so nothing from an earlier operation shows through.
    m_lastError.clear();
    m_total = 0;
    return FileOperation(m_job.ScanHotFolder(Path(path), append != 0), bOk);
}

// A snapshot from the last read, append or scan; D_InsertDataAt and D_RemoveDataAt leave it as it
// was.
HRESULT JdsControl::U_GetTotalImageCount(LONG* out) { return Put(out, m_total); }
HRESULT JdsControl::U_GetLastErrorMsg(BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocQString(m_lastError);
    return S_OK;
}

HRESULT JdsControl::U_ReadJdsFile(BSTR path, LONG* bOk)
{
    m_lastError.clear();
    m_total = 0;
    // The flag is the only difference from U_AppendJdsFile: false reads the file afresh, true
    // appends it.
    return FileOperation(m_job.ReadFile(Path(path), false), bOk);
}
HRESULT JdsControl::U_AppendJdsFile(BSTR path, LONG* bOk)
{
    m_lastError.clear();
    m_total = 0;
    return FileOperation(m_job.ReadFile(Path(path), true), bOk);
}

HRESULT JdsControl::H_SaveToJdsFile(BSTR path, LONG* bOk)
{
    // Doesn't clear m_lastError or touch m_total, so after a successful save an earlier message
    // can still be read.
    const bool ok = m_job.WriteFile(Path(path));
    if (!ok)
        m_lastError = m_job.error;
    return Put<LONG>(bOk, ok ? 1 : 0);
}
HRESULT JdsControl::D_WriteDataToJdsFile(BSTR path, LONG* bOk) { return H_SaveToJdsFile(path, bOk); }

HRESULT JdsControl::U_IsEndOfJdsFileFound(BSTR path, LONG* out)
{
    m_lastError.clear();
    return Put<LONG>(out, m_job.IsEndOfFileFound(Path(path)));
}

HRESULT JdsControl::D_GetFileNameAt(LONG i, BSTR* out) { return PutRecordText(m_job, i, out, &JdsImageRecord::fileName); }
HRESULT JdsControl::D_GetJobNameAt(LONG i, BSTR* out) { return PutRecordText(m_job, i, out, &JdsImageRecord::jobName); }
HRESULT JdsControl::D_GetBackprintAt(LONG i, BSTR* out) { return PutRecordText(m_job, i, out, &JdsImageRecord::backprint); }
HRESULT JdsControl::D_GetImageResAt(LONG i, LONG* out)
{
    // -1 stands for "no such record" in all numeric getters here, with -1.0 for the notch gap.
    return PutRecordField<LONG>(m_job, i, out, &JdsImageRecord::resolution, -1);
}
HRESULT JdsControl::D_GetCopiesAt(LONG i, LONG* out)
{
    return PutRecordField<LONG>(m_job, i, out, &JdsImageRecord::copies, -1);
}
HRESULT JdsControl::D_GetNotchGapDistanceAt(LONG i, float* out)
{
    return PutRecordField<float>(m_job, i, out, &JdsImageRecord::notchGapDistance, -1.0f);
}
HRESULT JdsControl::D_GetEndOfOrderNotchAt(LONG i, LONG* out)
{
    return PutRecordField<LONG>(m_job, i, out, &JdsImageRecord::endOfOrderNotch, -1);
}
HRESULT JdsControl::D_GetCutAt(LONG i, LONG* out)
{
    return PutRecordField<LONG>(m_job, i, out, &JdsImageRecord::cut, -1);
}
HRESULT JdsControl::Z_GetSliceCurrentIndexAt(LONG i, LONG* out)
{
    return PutRecordField<LONG>(m_job, i, out, &JdsImageRecord::sliceCurrentIndex, -1);
}
HRESULT JdsControl::Z_GetSliceEndIndexAt(LONG i, LONG* out)
{
    return PutRecordField<LONG>(m_job, i, out, &JdsImageRecord::sliceEndIndex, -1);
}

HRESULT JdsControl::D_SetImageFileName(BSTR v, LONG* out)
{
    return SetWorkingField<QByteArray>(m_job, &JdsImageRecord::fileName, Ansi(v), out);
}
HRESULT JdsControl::D_SetImageRes(LONG v, LONG* out)
{
    return SetWorkingField<LONG>(m_job, &JdsImageRecord::resolution, v, out);
}
HRESULT JdsControl::D_SetCopies(LONG v, LONG* out)
{
    return SetWorkingField<LONG>(m_job, &JdsImageRecord::copies, v, out);
}
HRESULT JdsControl::D_SetNotchGapDistance(float v, LONG* out)
{
    return SetWorkingField<float>(m_job, &JdsImageRecord::notchGapDistance, v, out);
}
HRESULT JdsControl::D_SetEndOfOrderNotch(LONG v, LONG* out)
{
    return SetWorkingField<LONG>(m_job, &JdsImageRecord::endOfOrderNotch, v, out);
}
HRESULT JdsControl::D_SetCut(LONG v, LONG* out)
{
    return SetWorkingField<LONG>(m_job, &JdsImageRecord::cut, v, out);
}
HRESULT JdsControl::D_SetJobName(BSTR v, LONG* out)
{
    return SetWorkingField<QByteArray>(m_job, &JdsImageRecord::jobName, Ansi(v), out);
}
HRESULT JdsControl::D_SetBackprint(BSTR v, LONG* out)
{
    return SetWorkingField<QByteArray>(m_job, &JdsImageRecord::backprint, Ansi(v), out);
}

HRESULT JdsControl::D_InsertDataAt(LONG i, LONG* out)
{
    // On success the index comes back unchanged, so any answer other than -1 is the position that
    // was used.
    if (!m_job.InsertAt(i))
        return Refused(out);
    return Put(out, i);
}
HRESULT JdsControl::D_RemoveDataAt(LONG i, LONG* out)
{
    if (!m_job.RemoveAt(i))
        return Refused(out);
    return Put(out, i);
}

HRESULT JdsControl::U_ResetAllData()
{
    // Leaves an empty message, not the greeting that a new control starts with.
    m_lastError.clear();
    m_total = 0;
    m_job.Reset();
    return S_OK;
}

HRESULT JdsControl::Z_SetStartIndex(LONG v, LONG* bOk)
{
    // The header keeps this value unsigned. -1 is stored as 4294967295, and Z_GetStartIndex turns
    // it back into -1.
    SetHeaderField(m_job, &JdsJob::startIndex, std::uint32_t(v));
    return Put<LONG>(bOk, 1);
}
HRESULT JdsControl::Z_SetStartCopy(LONG v, LONG* bOk)
{
    SetHeaderField(m_job, &JdsJob::startCopy, std::uint32_t(v));
    return Put<LONG>(bOk, 1);
}
HRESULT JdsControl::Z_SetAbsoluteCutLength(double v)
{
    SetHeaderField(m_job, &JdsJob::absCutLength, v);
    return S_OK;
}
HRESULT JdsControl::Z_SetTrailLength(double v)
{
    SetHeaderField(m_job, &JdsJob::trailLength, v);
    return S_OK;
}
HRESULT JdsControl::Z_GetStartIndex(LONG* out) { return Put(out, LONG(m_job.startIndex)); }
HRESULT JdsControl::Z_GetStartCopy(LONG* out) { return Put(out, LONG(m_job.startCopy)); }
HRESULT JdsControl::Z_GetAbsoluteCutLength(double* out) { return Put(out, m_job.absCutLength); }
HRESULT JdsControl::Z_GetTrailLength(double* out) { return Put(out, m_job.trailLength); }

HRESULT JdsControl::Z_SetSlice(LONG current, LONG end, LONG* count)
{
    m_job.working.sliceCurrentIndex = current;
    m_job.working.sliceEndIndex = end;
    // Both ends count, so a slice from 1 to 4 answers 4. The two indexes are stored before the out
    // pointer is tested.
    return Put<LONG>(count, end - current + 1);
}

// Automation: each dispatch id calls its method with the arguments converted to its types.
namespace {

// Left undefined on purpose of type checking: a method with a parameter type that has no
// specialization below doesn't compile. vt is the type to convert to, and Get reads the matching
// member, so it is valid only after Convert has run.
template <typename T> struct DispArg;
template <> struct DispArg<LONG> {
    static constexpr VARTYPE vt = VT_I4;
    static LONG Get(const VARIANT& v) { return v.lVal; }
};
template <> struct DispArg<float> {
    static constexpr VARTYPE vt = VT_R4;
    static float Get(const VARIANT& v) { return v.fltVal; }
};
template <> struct DispArg<double> {
    static constexpr VARTYPE vt = VT_R8;
    static double Get(const VARIANT& v) { return v.dblVal; }
};
template <> struct DispArg<BSTR> {
    static constexpr VARTYPE vt = VT_BSTR;
    // Returns the pointer held in the variant without copying it, so the variant must outlive the
    // call.
    static BSTR Get(const VARIANT& v) { return v.bstrVal; }
};

void SetResult(VARIANT* r, LONG v)
{
    r->vt = VT_I4;
    r->lVal = v;
}
void SetResult(VARIANT* r, float v)
{
    r->vt = VT_R4;
    r->fltVal = v;
}
void SetResult(VARIANT* r, double v)
{
    r->vt = VT_R8;
    r->dblVal = v;
}
void SetResult(VARIANT* r, BSTR v)
{
    r->vt = VT_BSTR;
    // No copy is made: the string now belongs to the result variant, and the caller of Invoke
    // frees it.
    r->bstrVal = v;
}

template <typename... In, std::size_t... I>
HRESULT Convert(DISPPARAMS* p, Variant (&args)[sizeof...(In) + 1], UINT* argError, std::index_sequence<I...>)
{
    // The extra VT_EMPTY keeps the array from having zero length when a method takes no inputs;
    // the argument arrays have one spare element for the same reason.
    const VARTYPE types[] = {DispArg<In>::vt..., VT_EMPTY};
    for (std::size_t i = 0; i < sizeof...(In); ++i) {
        // IDispatch passes arguments last to first. With two arguments, parameter 0 is rgvarg[1]
        // and parameter 1 is rgvarg[0]. The converted value goes into a separate variant, so the
        // caller's argument stays unchanged.
        const HRESULT hr = VariantChangeType(&args[i], &p->rgvarg[p->cArgs - 1 - i], 0, types[i]);
        if (FAILED(hr)) {
            // Reports the position in rgvarg, not the parameter number: a bad first argument out
            // of two is reported as 1.
            if (argError)
                *argError = UINT(p->cArgs - 1 - i);
            return hr;
        }
    }
    return S_OK;
}

// A method whose parameters are all inputs.
template <typename... In, std::size_t... I>
HRESULT CallIn(JdsControl* c, HRESULT (JdsControl::*m)(In...), DISPPARAMS* p, UINT* argError,
               std::index_sequence<I...> seq)
{
    // The count must match exactly, as there are no optional arguments. Convert relies on this
    // check, because with too few arguments its unsigned index would wrap around.
    if (p->cArgs != sizeof...(In))
        return DISP_E_BADPARAMCOUNT;
    // Lives until the method returns, which string parameters need because they point into these
    // variants.
    Variant args[sizeof...(In) + 1];
    const HRESULT hr = Convert<In...>(p, args, argError, seq);
    if (FAILED(hr))
        return hr;
    return (c->*m)(DispArg<In>::Get(args[I])...);
}

// A method whose last parameter is its result.
template <typename Out, typename... In, typename M, std::size_t... I>
HRESULT CallOut(JdsControl* c, M m, DISPPARAMS* p, VARIANT* result,
                UINT* argError, std::index_sequence<I...> seq)
{
    // The result is not counted: H_ProcessHotFolder takes two arguments here, although the method
    // has three parameters.
    if (p->cArgs != sizeof...(In))
        return DISP_E_BADPARAMCOUNT;
    Variant args[sizeof...(In) + 1];
    const HRESULT hr = Convert<In...>(p, args, argError, seq);
    if (FAILED(hr))
        return hr;
    // Starts as zero, so a BSTR is null if the method fails before setting it, and SysFreeString
    // accepts null.
    Out out{};
    const HRESULT called = (c->*m)(DispArg<In>::Get(args[I])..., &out);
    // A string that isn't handed to the caller, because the call failed or no result was wanted,
    // is freed in the other branch; otherwise it would leak. Numbers need no such step.
    if (SUCCEEDED(called) && result)
        SetResult(result, out);
    else if constexpr (std::is_same_v<Out, BSTR>)
        SysFreeString(out);
    return called;
}

// Ignores the result variant, which therefore stays empty as Invoke initialized it. The index
// sequence created here lets the call expand types and positions together.
template <typename... In>
HRESULT Dispatch(JdsControl* c, HRESULT (JdsControl::*m)(In...), DISPPARAMS* p, VARIANT*, UINT* e)
{
    return CallIn<In...>(c, m, p, e, std::index_sequence_for<In...>{});
}
template <typename Out, typename... In, typename M>
HRESULT DispatchOut(JdsControl* c, M m, DISPPARAMS* p, VARIANT* r, UINT* e)
{
    return CallOut<Out, In...>(c, m, p, r, e, std::index_sequence_for<In...>{});
}

using Handler = HRESULT (*)(JdsControl*, DISPPARAMS*, VARIANT*, UINT*);
// One automation method: the name that GetIDsOfNames compares and the function that Invoke runs.
struct Member {
    const char* name;
    Handler call;
};

// The lambda captures nothing, so it converts to the plain function pointer in Member. The
// method's name is turned into text, which keeps the two from drifting apart.
#define JDS_IN(name, ...)                                                                                  \
    {#name, [](JdsControl* c, DISPPARAMS* p, VARIANT* r, UINT* e) {                                        \
         return Dispatch<__VA_ARGS__>(c, &JdsControl::name, p, r, e);                                      \
     }}
// The result type comes first, then the inputs, although the method itself takes its result last.
// The cast makes the compiler check the listed types against the real signature.
#define JDS_OUT(name, Out, ...)                                                                            \
    {#name, [](JdsControl* c, DISPPARAMS* p, VARIANT* r, UINT* e) {                                        \
         return DispatchOut<Out, __VA_ARGS__>(c, static_cast<HRESULT (JdsControl::*)(__VA_ARGS__, Out*)>(      \
                                                &JdsControl::name), p, r, e);                             \
     }}
// For methods with no inputs, where JDS_OUT would leave a stray comma in the signature.
#define JDS_OUT0(name, Out)                                                                                \
    {#name, [](JdsControl* c, DISPPARAMS* p, VARIANT* r, UINT* e) {                                        \
         return DispatchOut<Out>(c, static_cast<HRESULT (JdsControl::*)(Out*)>(&JdsControl::name), p, r, e); \
     }}

// Position decides the dispatch id, counted from 1: H_SetDefaultImageRes is 1 and
// U_GetTotalImageCount is 13. Inserting or moving an entry shifts the ids after it and breaks
// clients that have stored them.
const Member kMembers[] = {
    JDS_IN(H_SetDefaultImageRes, LONG),
    JDS_IN(H_SetDefaultCopies, LONG),
    JDS_IN(H_SetDefaultNotchGapDistance, float),
    JDS_IN(H_SetDefaultCut, LONG),
    JDS_IN(H_SetDefaultEndOfOrderNotch, LONG),
    JDS_IN(H_SetCustomCut, BSTR),
    JDS_IN(H_SetCustomCopy, BSTR),
    JDS_IN(H_SetCustomEndOfOrderNotch, BSTR),
    JDS_IN(H_SetCustomNotchGapDistance, BSTR),
    JDS_IN(H_SetCustomImageRes, BSTR),
    JDS_IN(H_SetCustomFieldSeparator, BSTR),
    JDS_OUT(H_ProcessHotFolder, LONG, BSTR, LONG),
    JDS_OUT0(U_GetTotalImageCount, LONG),
    JDS_OUT0(U_GetLastErrorMsg, BSTR),
    JDS_OUT(U_ReadJdsFile, LONG, BSTR),
    JDS_OUT(D_GetFileNameAt, BSTR, LONG),
    JDS_OUT(D_GetImageResAt, LONG, LONG),
    JDS_OUT(D_GetCopiesAt, LONG, LONG),
    JDS_OUT(D_GetNotchGapDistanceAt, float, LONG),
    JDS_OUT(D_GetEndOfOrderNotchAt, LONG, LONG),
    JDS_OUT(D_GetCutAt, LONG, LONG),
    JDS_OUT(H_SaveToJdsFile, LONG, BSTR),
    JDS_OUT(D_SetImageFileName, LONG, BSTR),
    JDS_OUT(D_SetImageRes, LONG, LONG),
    JDS_OUT(D_SetCopies, LONG, LONG),
    JDS_OUT(D_SetNotchGapDistance, LONG, float),
    JDS_OUT(D_SetEndOfOrderNotch, LONG, LONG),
    JDS_OUT(D_SetCut, LONG, LONG),
    JDS_OUT(D_InsertDataAt, LONG, LONG),
    JDS_OUT(D_RemoveDataAt, LONG, LONG),
    JDS_OUT(D_WriteDataToJdsFile, LONG, BSTR),
    {"U_ResetAllData", [](JdsControl* c, DISPPARAMS* p, VARIANT*, UINT*) {
         // Nothing to convert, so only the count is checked.
         return p->cArgs == 0 ? c->U_ResetAllData() : DISP_E_BADPARAMCOUNT;
     }},
    JDS_OUT(D_SetJobName, LONG, BSTR),
    JDS_IN(H_SetCustomJobName, BSTR),
    JDS_IN(H_SetDefaultJobName, BSTR),
    JDS_OUT(D_GetJobNameAt, BSTR, LONG),
    JDS_OUT(U_AppendJdsFile, LONG, BSTR),
    JDS_OUT(D_SetBackprint, LONG, BSTR),
    JDS_OUT(D_GetBackprintAt, BSTR, LONG),
    JDS_OUT(U_IsEndOfJdsFileFound, LONG, BSTR),
    JDS_OUT(Z_SetStartIndex, LONG, LONG),
    JDS_OUT(Z_SetStartCopy, LONG, LONG),
    JDS_IN(Z_SetAbsoluteCutLength, double),
    JDS_IN(Z_SetTrailLength, double),
    JDS_OUT0(Z_GetStartIndex, LONG),
    JDS_OUT0(Z_GetStartCopy, LONG),
    JDS_OUT0(Z_GetAbsoluteCutLength, double),
    JDS_OUT0(Z_GetTrailLength, double),
    JDS_IN(H_SetAutoRes, LONG),
    JDS_IN(H_SetAutoNotch, LONG),
    JDS_IN(H_SetAutoJobName, LONG),
    JDS_IN(H_SetBackprintOption, INT),
    JDS_OUT(Z_SetSlice, LONG, LONG, LONG),
    JDS_OUT(Z_GetSliceCurrentIndexAt, LONG, LONG),
    JDS_OUT(Z_GetSliceEndIndexAt, LONG, LONG),
    JDS_IN(H_SetSortOrder, LONG),
};
// Catches an entry that was dropped or added, but not two that were swapped.
static_assert(sizeof(kMembers) / sizeof(kMembers[0]) == 56, "IJdsControl has 56 methods");

} // namespace

// Zero tells automation clients that there is no type information, in line with E_NOTIMPL from
// GetTypeInfo.
HRESULT JdsControl::GetTypeInfoCount(UINT* count) { return Put<UINT>(count, 0); }
HRESULT JdsControl::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT JdsControl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    HRESULT result = S_OK;
    for (UINT n = 0; n < count; ++n)
        ids[n] = -1; // DISPID_UNKNOWN: the methods take no named arguments
    // Only the first name is the method; any others would be argument names.
    const QString wanted = QString::fromUtf16(names[0]);
    for (std::size_t i = 0; i < sizeof(kMembers) / sizeof(kMembers[0]); ++i)
        if (wanted.compare(QLatin1String(kMembers[i].name), Qt::CaseInsensitive) == 0)
            ids[0] = DISPID(i + 1);
    // Asking for argument names as well gives DISP_E_UNKNOWNNAME even when the method was found;
    // ids[0] then still holds its id.
    if (ids[0] == -1 || count > 1)
        result = DISP_E_UNKNOWNNAME;
    return result;
}

HRESULT JdsControl::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO*, UINT* argError)
{
    // Guards the table access at the end: valid ids run from 1 to 56.
    if (id < 1 || id > DISPID(sizeof(kMembers) / sizeof(kMembers[0])))
        return DISP_E_MEMBERNOTFOUND;
    // Calls that only read or write a property are refused, since all entries are methods. Flags
    // that combine a property read with a method call pass.
    if (!(flags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    // Stands in for a null params pointer, so the handlers can read cArgs without a test of their
    // own.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params)
        params = &none;
    // Handlers match arguments by position alone, so named ones can't be placed.
    if (params->cNamedArgs)
        return DISP_E_PARAMNOTFOUND;
    // Makes the result empty before the call, so a method without a result, or one that fails,
    // leaves no garbage in it. The old content is not released.
    if (result)
        VariantInit(result);
    return kMembers[id - 1].call(this, params, result, argError);
}
