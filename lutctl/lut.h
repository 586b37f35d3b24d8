// CLut: one tone curve (black and white points and gammas, or explicit tables) that computes
// integer tables of any length on request and keeps itself in a stream.
#pragma once

#include "lutctl/interface/lutinterfaces.h"
#include "platform/com/connectionpoint.h"

// Keeps the settings of several curves in parallel arrays, so that one slot index picks the
// limits, gammas and table of the same curve. A channel reaches its slot through ChannelSlot,
// whose answer depends on the current channel set, so a slot number has to be looked up again
// after that set changes. Properties stored through PutProperty are checked first, compared with
// the present value and then reported by their DISPID.
class CLut final : public ComObject<ILut, IPersistStreamInit, IPersistStream, IConnectionPointContainer> {
public:
    // Length of the per-slot arrays below, so a usable slot index runs from 0 to 4. The -1 that
    // ChannelSlot can return has to be caught before it is used as an index.
    static constexpr int kSlots = 5;
    // Stream form numbers and their fixed lengths.
    static constexpr LONG kFormParams = 2451360;
    static constexpr LONG kFormParamsOld = 2451346;
    static constexpr LONG kFormManual = 2451442;
    static constexpr ULONG kFormParamsLength = 113;
    // The older parameter form is the longer one, 133 bytes against 113, so a larger length does
    // not mean a newer form.
    static constexpr ULONG kFormParamsOldLength = 133;
    static constexpr ULONG kFormManualLength = 42;

    CLut();

    // IDispatch
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;
    // ILut
    HRESULT get_Value(LUT_CHANNEL channel, BSTR name, VARIANT* value) override;
    HRESULT put_Value(LUT_CHANNEL channel, BSTR name, VARIANT value) override;
    HRESULT putref_Value(LUT_CHANNEL channel, BSTR name, VARIANT* value) override;
    HRESULT get_DeviceType(LUT_DEVICETYPE* type) override;
    HRESULT put_DeviceType(LUT_DEVICETYPE type) override;
    HRESULT get_ChannelSet(LUT_CHANNELSET* set) override;
    HRESULT put_ChannelSet(LUT_CHANNELSET set) override;
    HRESULT get_BitDepth(SHORT* depth) override;
    HRESULT put_BitDepth(SHORT depth) override;
    HRESULT get_GammaStyle(LUT_GAMMASTYLE* style) override;
    HRESULT put_GammaStyle(LUT_GAMMASTYLE style) override;
    HRESULT get_Type(LUT_TYPE* type) override;
    HRESULT put_Type(LUT_TYPE type) override;
    HRESULT get_LUT(VARIANT* table) override;
    HRESULT Invert() override;
    HRESULT GetTable(LUT_CHANNEL channel, VARIANT* table) override;
    // IPersistStreamInit (and IPersistStream)
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
    HRESULT InitNew() override;
    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    // The slot a channel addresses under the current channel set, or -1.
    int ChannelSlot(LONG channel) const;

protected:
    // Protected, so outside code cannot delete the object directly; holders release their
    // references instead.
    ~CLut() override;
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

private:
    HRESULT PutValue(LONG channel, BSTR name, const VARIANT* value);
    HRESULT FillChannelTable(int slot, SAFEARRAY* array, LONG column);
    void ComputeToneCurve(int slot, BYTE* data, ULONG elementSize, LONGLONG count, LONGLONG black, LONGLONG white) const;
    HRESULT ResampleTable(int slot, BYTE* data, ULONG elementSize, LONGLONG count) const;
    double ExponentFor(float gamma) const;
    double BlendedExponent(float t, double lo, double mid, double hi) const;
    void Changed(DISPID id);
    // Stores a checked property value and notifies, unless the value is already there.
    template <typename Field, typename Value> HRESULT PutProperty(Field& field, Value value, bool valid, DISPID id)
    {
        if (!valid)
            return E_INVALIDARG;
        // Ending here for an equal value also stops a sink that writes the same value back from
        // starting another round of notices.
        if (value == field)
            return S_OK;
        field = value;
        // The field already holds the new value at this point, so a listener that reads the
        // property back sees it.
        Changed(id);
        return S_OK;
    }
    HRESULT LoadParams(IStream* stream, LONG form);
    HRESULT LoadManual(IStream* stream);
    void ClearTables();

    bool m_dirty = false;
    LUT_DEVICETYPE m_deviceType = dtInput;
    LONG m_channelSet = csRGB;
    LONG m_bitDepth = 8;
    LONG m_gammaStyle = gsOver;
    LONG m_type = ltBasic;
    LONG m_dMax[kSlots];
    LONG m_dMin[kSlots];
    float m_gamma[kSlots];
    float m_gammaLo[kSlots];
    float m_gammaHi[kSlots];
    // These are plain VARIANTs, which C++ does not clear when they are overwritten or destroyed,
    // so an array held here needs an explicit VariantClear.
    VARIANT m_table[kSlots];
    ConnectionList m_sinks;
};

// Live LUT and control objects and server locks of the library.
void LockGradixModule();
// Takes back one LockGradixModule, so the calls have to pair up; CLutCtl locks in its constructor
// and unlocks in its destructor.
void UnlockGradixModule();
LONG GradixModuleLocks();
