// A keyer of the tests standing in for the outside one, registered under its class by the tests
// that need it: its profiles are texts that record what was asked.
#pragma once

#include "views/images/primattekeyer.h"

#include <QString>

namespace imagestest {

// Each call adds its step to the profile text; a call numbered failAt (counted from 1) fails.
class TestKeyer final : public ComObject<IPrimatte> {
public:
    static inline int calls = 0;
    static inline int failAt = 0;

    HRESULT PutProfile(BSTR profile) override { return Step([&] { m_profile = BstrToQString(profile); }); }
    HRESULT GetProfile(BSTR* profile) override
    {
        return Step([&] { *profile = SysAllocQString(m_profile); });
    }
    HRESULT AutoCompute(zorImage::IBitmap* bitmap, float first, float second) override
    {
        return Step([&] { m_profile = QStringLiteral("auto %1 %2%3").arg(first).arg(second).arg(bitmap ? "" : " no raster"); });
    }
    HRESULT SetAlgorithm(LONG code) override { return Step([&] { m_profile += QStringLiteral(";alg=%1").arg(code); }); }
    HRESULT SetSpillColor(LONG color) override
    {
        return Step([&] { m_profile += QStringLiteral(";spill=") + (color < 0 ? QString::number(color) : QString::number(color, 16)); });
    }
    HRESULT SetSpillComplement() override { return Step([&] { m_profile += QStringLiteral(";complement"); }); }
    HRESULT SetSpillDefocus() override { return Step([&] { m_profile += QStringLiteral(";defocus"); }); }
    // The last spill step of the profile text gives its mode.
    HRESULT GetSpillMode(LONG* mode) override
    {
        return Step([&] {
            const int complement = m_profile.lastIndexOf(QStringLiteral(";complement"));
            const int solid = m_profile.lastIndexOf(QStringLiteral(";spill="));
            const int defocus = m_profile.lastIndexOf(QStringLiteral(";defocus"));
            const int last = qMax(complement, qMax(solid, defocus));
            *mode = last < 0 || last == complement ? 0 : last == solid ? 1 : 2;
        });
    }
    // The sample comes back as its colour at half alpha; the adjustments join the profile.
    HRESULT Evaluate(VARIANT sample, float l, float m, float s, LONG* colour, float* alpha) override
    {
        return Step([&] {
            *colour = sample.lVal;
            *alpha = 0.5f;
            if (l != 0.0f || m != 0.0f || s != 0.0f)
                m_profile += QStringLiteral(";tune=%1,%2,%3").arg(l).arg(m).arg(s);
        });
    }
    // The sample operations add their name and the sample's size in pixels.
    HRESULT SelectBackgroundColor(VARIANT sample) override { return Sample("bg", sample); }
    HRESULT CleanBackground(VARIANT sample) override { return Sample("cleanbg", sample); }
    HRESULT CleanForeground(VARIANT sample) override { return Sample("cleanfg", sample); }
    HRESULT SpillSponge(VARIANT sample) override { return Sample("spillsponge", sample); }
    HRESULT MatteSponge(VARIANT sample) override { return Sample("mattesponge", sample); }
    HRESULT SampleOperation7(VARIANT sample) override { return Sample("op7", sample); }
    HRESULT SampleOperation8(VARIANT sample) override { return Sample("op8", sample); }
    HRESULT AdjustSpill(VARIANT sample, VARIANT_BOOL plus) override { return Sample(plus ? "spill+" : "spill-", sample); }
    HRESULT AdjustMatte(VARIANT sample, VARIANT_BOOL plus) override { return Sample(plus ? "matte+" : "matte-", sample); }
    HRESULT AdjustDetail(VARIANT sample, VARIANT_BOOL plus) override { return Sample(plus ? "detail+" : "detail-", sample); }

private:
    HRESULT Sample(const char* name, const VARIANT& sample)
    {
        return Step([&] {
            LONG w = 0, h = 0;
            if (sample.vt == VT_UNKNOWN && sample.punkVal) {
                ComPtr<zorImage::IBitmap> pixels;
                if (SUCCEEDED(sample.punkVal->QueryInterface(zorImage::IID_IBitmap, reinterpret_cast<void**>(pixels.ReleaseAndGetAddressOf())))) {
                    pixels->get_Width(&w);
                    pixels->get_Height(&h);
                }
            }
            m_profile += QStringLiteral(";%1(%2x%3)").arg(QLatin1String(name)).arg(w).arg(h);
        });
    }
    template <typename F> HRESULT Step(F f)
    {
        if (++calls == failAt)
            return E_FAIL;
        f();
        return S_OK;
    }
    QString m_profile;
};

} // namespace imagestest
