// The colour filters a holder shows its picture through: black and white, sepia (colourised
// with a hue) and E6 cross processing, each with an intensity (a gamma) and a contrast factor,
// the cross processing also with a saturation factor.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <QImage>
#include <vector>

namespace zorImage {

extern const CLSID CLSID_BWFilter;
extern const CLSID CLSID_SepiaFilter;
extern const CLSID CLSID_E6xpFilter;

class ColourFilter {
public:
    enum Kind : int { kBlackAndWhite = 1, kSepia = 2, kCrossProcessing = 3 };
    virtual ~ColourFilter() = default;
    virtual int Kind() const = 0;
    // The values as stored: black and white (intensity, contrast), sepia (hue, intensity,
    // contrast), cross processing (saturation, contrast, intensity).
    virtual std::vector<double> Values() const = 0;
    virtual void SetValues(const std::vector<double>& values) = 0;
    // Filters the pixels in place (any format; the result is 32-bit, alpha kept).
    virtual void Apply(QImage& image) const = 0;

    // The engine filter behind an object; null for anything else.
    static ColourFilter* FromUnknown(IUnknown* object);
    // A new filter of the kind with the values (E_INVALIDARG for an unknown kind).
    static HRESULT Create(int kind, const std::vector<double>& values, ComPtr<IUnknown>& filter);
    // The 256-entry master curve of an intensity gamma and a contrast factor.
    static std::vector<int> MasterCurve(double gamma, double contrast);
};

class BWFilter final : public ComObject<IBWFilter2>, public ColourFilter {
public:
    HRESULT GetParameterA(double* value) override;
    HRESULT PutParameterA(double value) override;
    HRESULT GetParameterB(double* value) override;
    HRESULT PutParameterB(double value) override;
    int Kind() const override { return kBlackAndWhite; }
    std::vector<double> Values() const override { return {m_intensity, m_contrast}; }
    void SetValues(const std::vector<double>& values) override;
    void Apply(QImage& image) const override;

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

private:
    double m_intensity = 1.0;
    double m_contrast = 0.0;
};

class SepiaFilter final : public ComObject<ISepiaFilter2>, public ColourFilter {
public:
    HRESULT get_Hue(double* hue) override;
    HRESULT put_Hue(double hue) override;
    HRESULT GetParameterA(double* value) override;
    HRESULT PutParameterA(double value) override;
    HRESULT GetParameterB(double* value) override;
    HRESULT PutParameterB(double value) override;
    int Kind() const override { return kSepia; }
    std::vector<double> Values() const override { return {m_hue, m_intensity, m_contrast}; }
    void SetValues(const std::vector<double>& values) override;
    void Apply(QImage& image) const override;

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

private:
    double m_hue = 30.0;
    double m_intensity = 1.0;
    double m_contrast = 0.0;
};

class E6xpFilter final : public ComObject<IE6xpFilter>, public ColourFilter {
public:
    HRESULT GetParameterA(double* value) override;
    HRESULT PutParameterA(double value) override;
    HRESULT GetParameterB(double* value) override;
    HRESULT PutParameterB(double value) override;
    HRESULT GetParameterC(double* value) override;
    HRESULT PutParameterC(double value) override;
    int Kind() const override { return kCrossProcessing; }
    std::vector<double> Values() const override { return {m_saturation, m_contrast, m_intensity}; }
    void SetValues(const std::vector<double>& values) override;
    void Apply(QImage& image) const override;

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

private:
    double m_saturation = 0.0;
    double m_contrast = 0.0;
    double m_intensity = 1.0;
};

} // namespace zorImage
