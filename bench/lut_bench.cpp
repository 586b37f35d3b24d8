// The LUT object's tables: a 16-bit RGB table (four columns of 65,536 entries) in Basic and
// Advanced form and a resampled Manual one, against a plain loop of one pow per entry.
// With --show-panel FILE it instead hosts the LUT control from the built Gradix.ocx in a window
// (for the review screenshot, scripts/lutctl-screenshot).
#include "bench/benchprofile.h"
#include "lutctl/interface/lutinterfaces.h"
#include "lutctl/lut.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <vector>

namespace {

ComPtr<ILut> Lut(LUT_TYPE type)
{
    ComPtr<ILut> lut = ComPtr<ILut>::Attach(new CLut());
    lut->put_BitDepth(16);
    lut->put_Type(type);
    BSTR gamma = SysAllocQString(QStringLiteral("Gamma"));
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R4;
    v.fltVal = 2.2f;
    // The white point keeps its 8-bit default when the depth changes: put it at the 16-bit top,
    // so every entry is computed.
    BSTR white = SysAllocQString(QStringLiteral("dMin"));
    VARIANT top;
    VariantInit(&top);
    top.vt = VT_I4;
    top.lVal = 65535;
    for (LONG c = 0; c < 4; ++c) {
        lut->putref_Value(LUT_CHANNEL(c), gamma, &v);
        lut->putref_Value(LUT_CHANNEL(c), white, &top);
    }
    SysFreeString(gamma);
    SysFreeString(white);
    return lut;
}

// The table read out again and again: four channels of 65536 entries each time.
void ReadTables(benchmark::State& state, ILut* lut)
{
    for (auto _ : state) {
        VARIANT table;
        VariantInit(&table);
        lut->get_LUT(&table);
        benchmark::DoNotOptimize(table.parray);
        VariantClear(&table);
    }
    state.SetItemsProcessed(state.iterations() * 4 * 65536);
}

void Table(benchmark::State& state, LUT_TYPE type)
{
    ComPtr<ILut> lut = Lut(type);
    ReadTables(state, lut.Get());
}

void BM_Baseline_PowLoop(benchmark::State& state)
{
    std::vector<unsigned short> out(4 * 65536);
    for (auto _ : state) {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<unsigned short>(std::trunc(65535.0 * std::pow((i % 65536) / 65535.0, 1.0 / 2.2) + 0.5));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 4 * 65536);
}

void BM_Basic16BitTable(benchmark::State& state) { Table(state, ltBasic); }
void BM_Advanced16BitTable(benchmark::State& state) { Table(state, ltAdvanced); }

void BM_ManualResampledTo16Bit(benchmark::State& state)
{
    ComPtr<ILut> lut = ComPtr<ILut>::Attach(new CLut());
    lut->put_Type(ltManual);
    BSTR name = SysAllocQString(QStringLiteral("Table"));
    for (LONG c = 0; c < 4; ++c) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_UI1;
        v.parray = SafeArrayCreateVector(VT_UI1, 0, 256);
        unsigned char* data = nullptr;
        SafeArrayAccessData(v.parray, reinterpret_cast<void**>(&data));
        for (int i = 0; i < 256; ++i)
            data[i] = static_cast<unsigned char>(255 - i);
        SafeArrayUnaccessData(v.parray);
        lut->putref_Value(LUT_CHANNEL(c), name, &v);
        VariantClear(&v);
    }
    SysFreeString(name);
    lut->put_BitDepth(16);
    ReadTables(state, lut.Get());
}

BENCHMARK(BM_Baseline_PowLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Basic16BitTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Advanced16BitTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManualResampledTo16Bit)->Unit(benchmark::kMillisecond);

// Hosts the control of the registered library in a window, in Advanced form on the red channel,
// and saves a picture of the window after it has drawn.
int ShowPanel(int argc, char** argv, const QString& picture)
{
    QApplication app(argc, argv);
    ComPtr<ILutCtl> control;
    HRESULT hr = CoCreateInstance(CLSID_LutCtl, nullptr, CLSCTX_ALL, IID_ILutCtl,
                                  reinterpret_cast<void**>(control.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) {
        std::fprintf(stderr, "the LUT control is not registered (0x%08X)\n", unsigned(hr));
        return 1;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("LUT control"));
    window.resize(320, 380);
    ComPtr<IOleInPlaceObject> inPlace = control.As<IOleInPlaceObject>();
    if (!inPlace || FAILED(hr = inPlace->InPlaceActivate(&window, RECT{0, 0, 320, 380})))
        return 1;
    ComPtr<ILut> lut;
    control->get_Value(lut.ReleaseAndGetAddressOf());
    lut->put_Type(ltAdvanced);
    BSTR names[3] = {SysAllocQString(QStringLiteral("GammaLo")), SysAllocQString(QStringLiteral("Gamma")),
                     SysAllocQString(QStringLiteral("GammaHi"))};
    const float gammas[3] = {0.6f, 1.4f, 2.5f};
    for (int i = 0; i < 3; ++i) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_R4;
        v.fltVal = gammas[i];
        lut->putref_Value(chR, names[i], &v);
        SysFreeString(names[i]);
    }
    BSTR point = SysAllocQString(QStringLiteral("dMax"));
    VARIANT black;
    VariantInit(&black);
    black.vt = VT_I4;
    black.lVal = 24;
    lut->putref_Value(chR, point, &black);
    SysFreeString(point);
    control->put_Channel(chR);
    window.show();
    QTimer::singleShot(1500, &app, [&] {
        window.grab().save(picture);
        app.quit();
    });
    app.exec();
    inPlace->InPlaceDeactivate();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--show-panel") == 0)
        return ShowPanel(argc, argv, QString::fromLocal8Bit(argv[2]));
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
