// The labeled image dialog (dialog 551) and the filter block it shares with the hole dialog.
#include "views/design/designeditattributedlg.h"
#include "views/design/designfiltercontrols.h"
#include "views/design/designspinedit.h"

#include "core/errorreport.h"
#include "model/generalcorrection.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "views/controls/sepiahueswatchctl.h"
#include "zorimage/colourfilter.h"
#include "zorimage/enginecalls.h"
#include "zorimage/olerun.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace zorImage;

namespace {

// Edits a labeled image's label and colour filter, and converts between filter objects and whole
// correction steps. ReadFilter turns a filter's parameters into steps; MakeFilter builds a new
// filter from steps. On the way in, OnInitDialog copies the element into m_label and m_values and
// WriteControls shows them. On the way out, accept reads the controls, makes a new filter and puts
// label and filter on the element. SetElement has to come before DoModal. m_writing marks text set
// by the code itself, and m_initialised holds back the hue and swatch handlers until the first
// load is done.
ComPtr<IUnknown> NewAttributeFilter(const CLSID& clsid)
{
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    // Creation counts as done when OleRun has succeeded as well. A failure of either call is
    // thrown as ComError with its own HRESULT, so callers need no null test.
    if (SUCCEEDED(hr))
        hr = OleRun(unknown.Get());
    if (FAILED(hr))
        throw ComError(hr);
    return unknown;
}

} // namespace

// Finds the filter's kind by asking for one interface after another and sets that kind's flag.
// Flags are set here but not cleared, and a null filter changes nothing, so at most one flag ends
// up set if the caller passes fresh values. Hue is replaced for sepia and saturation for E6;
// otherwise these two keep what they held.
void CDesignEditAttributeDlg::ReadFilter(IUnknown* filter, FilterValues* values)
{
    if (!filter)
        return;
    if (ComPtr<IBWFilter> bw = engine::Query<IBWFilter>(filter)) {
        values->blackAndWhite = true;
        // IBWFilter identifies the kind, but the parameters are read through IBWFilter2. A black
        // and white filter without the second interface is an error, not a filter of another kind.
        ComPtr<IBWFilter2> bw2 = engine::Query<IBWFilter2>(filter);
        if (!bw2)
            throw ComError(E_NOINTERFACE);
        double a = 1, b = 0;
        engine::Check<IBWFilter2>(bw2->GetParameterA(&a));
        engine::Check<IBWFilter2>(bw2->GetParameterB(&b));
        // GeneralCorrection turns the parameters back into steps, the opposite direction to
        // MakeFilter. This kind has no saturation parameter, so the third argument is a plain zero
        // and the saturation step is not copied.
        const GeneralCorrection steps{float(a), float(b), 0.0f};
        values->intensity = steps.intensity;
        values->contrast = steps.contrast;
    } else if (ComPtr<ISepiaFilter2> sepia = engine::Query<ISepiaFilter2>(filter)) {
        values->sepia = true;
        double hue = 0, a = 1, b = 0;
        engine::Check<ISepiaFilter>(sepia->get_Hue(&hue));
        // The hue arrives as a double and loses its fraction: 30.7 becomes 30.
        values->hue = int(std::uint16_t(hue));
        engine::Check<ISepiaFilter2>(sepia->GetParameterA(&a));
        engine::Check<ISepiaFilter2>(sepia->GetParameterB(&b));
        const GeneralCorrection steps{float(a), float(b), 0.0f};
        values->intensity = steps.intensity;
        values->contrast = steps.contrast;
    } else if (ComPtr<IE6xpFilter> e6 = engine::Query<IE6xpFilter>(filter)) {
        values->crossProcessing = true;
        double s = 0, c = 0, i = 1;
        // The E6 filter orders its parameters differently: A is saturation, B contrast and C
        // intensity, while the other two kinds have intensity in A. MakeFilter writes the same
        // order, so a change here has to be made there too.
        engine::Check<IE6xpFilter>(e6->GetParameterA(&s));
        engine::Check<IE6xpFilter>(e6->GetParameterB(&c));
        engine::Check<IE6xpFilter>(e6->GetParameterC(&i));
        const GeneralCorrection steps{float(i), float(c), float(s)};
        values->intensity = steps.intensity;
        values->contrast = steps.contrast;
        values->saturation = steps.saturation;
    }
}

// The limits are written back through the pointer, so the caller sees the steps the filter was
// made from: an intensity of 55 comes back as 40, a saturation of -30 as -20. If several flags are
// set, black and white wins over sepia, and sepia over cross processing. A failing COM call
// throws, so a half-filled filter is not returned.
ComPtr<IUnknown> CDesignEditAttributeDlg::MakeFilter(FilterValues* values)
{
    // These limits repeat the spin ranges given in the constructor. Keep the two equal: a wider
    // spin range would offer steps that are cut off here.
    values->intensity = std::clamp(values->intensity, -40, 40);
    values->contrast = std::clamp(values->contrast, -20, 20);
    values->saturation = std::clamp(values->saturation, -20, 40);
    // Steps become the numbers the filters take. Saturation is worked out in any case but used by
    // cross processing alone.
    const double intensity = GeneralCorrection::Gamma(float(values->intensity));
    const double contrast = GeneralCorrection::ContrastFactor(float(values->contrast));
    const double saturation = GeneralCorrection::SaturationFactor(float(values->saturation));
    if (values->blackAndWhite) {
        ComPtr<IUnknown> filter = NewAttributeFilter(CLSID_BWFilter);
        ComPtr<IBWFilter2> bw = engine::Query<IBWFilter2>(filter);
        if (!bw)
            throw ComError(E_NOINTERFACE);
        engine::Check<IBWFilter2>(bw->PutParameterA(intensity));
        engine::Check<IBWFilter2>(bw->PutParameterB(contrast));
        return filter;
    }
    if (values->sepia) {
        ComPtr<IUnknown> filter = NewAttributeFilter(CLSID_SepiaFilter);
        ComPtr<ISepiaFilter2> sepia = engine::Query<ISepiaFilter2>(filter);
        if (!sepia)
            throw ComError(E_NOINTERFACE);
        engine::Check<ISepiaFilter>(sepia->put_Hue(double(std::uint16_t(values->hue))));
        engine::Check<ISepiaFilter2>(sepia->PutParameterA(intensity));
        engine::Check<ISepiaFilter2>(sepia->PutParameterB(contrast));
        return filter;
    }
    if (values->crossProcessing) {
        ComPtr<IUnknown> filter = NewAttributeFilter(CLSID_E6xpFilter);
        ComPtr<IE6xpFilter> e6 = engine::Query<IE6xpFilter>(filter);
        if (!e6)
            throw ComError(E_NOINTERFACE);
        engine::Check<IE6xpFilter>(e6->PutParameterA(saturation));
        engine::Check<IE6xpFilter>(e6->PutParameterB(contrast));
        engine::Check<IE6xpFilter>(e6->PutParameterC(intensity));
        return filter;
    }
    return {};
}

CDesignEditAttributeDlg::CDesignEditAttributeDlg(QWidget* parent)
    : QDialog(parent), m_labelEdit(new QLineEdit(this)), m_bw(new QCheckBox(QStringLiteral("as &black && white"), this)),
      m_sepia(new QCheckBox(QStringLiteral("as &sepia/colorized"), this)),
      m_e6(new QCheckBox(QStringLiteral("as E&6 cross processing"), this)), m_hueLabel(new QLabel(QStringLiteral("&Hue"), this)),
      m_hueEdit(new QLineEdit(this)), m_intensityEdit(new QLineEdit(this)), m_contrastEdit(new QLineEdit(this)),
      m_saturationLabel(new QLabel(QStringLiteral("Sat&uration"), this)), m_saturationEdit(new QLineEdit(this)),
      m_swatch(new CSepiaHueSwatchCtl(this, this)), m_ok(nullptr)
{
    setObjectName(QStringLiteral("CDesignEditAttributeDlg"));
    setWindowTitle(QStringLiteral("Labeled Holder"));
    // Object names are the control ids as text. The edits' names have to be set before the Spin
    // calls below, because Spin turns the name back into the number that keys m_spinUp; an unnamed
    // edit would land under 0.
    m_labelEdit->setObjectName(QStringLiteral("3044"));
    m_bw->setObjectName(QStringLiteral("3267"));
    m_sepia->setObjectName(QStringLiteral("3268"));
    m_e6->setObjectName(QStringLiteral("3276"));
    m_hueLabel->setObjectName(QStringLiteral("3271"));
    m_hueEdit->setObjectName(QStringLiteral("3269"));
    m_swatch->setObjectName(QStringLiteral("3272"));
    m_intensityEdit->setObjectName(QStringLiteral("3516"));
    m_contrastEdit->setObjectName(QStringLiteral("3519"));
    m_saturationLabel->setObjectName(QStringLiteral("3375"));
    m_saturationEdit->setObjectName(QStringLiteral("3373"));
    m_swatch->setMinimumSize(160, 18);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QHBoxLayout;
    auto* labelText = new QLabel(QStringLiteral("&Label:"), this);
    labelText->setBuddy(m_labelEdit);
    label->addWidget(labelText);
    label->addWidget(m_labelEdit, 1);
    layout->addLayout(label);
    layout->addWidget(m_bw);
    layout->addWidget(m_sepia);
    layout->addWidget(m_e6);
    auto* grid = new QGridLayout;
    m_hueLabel->setBuddy(m_hueEdit);
    grid->addWidget(m_hueLabel, 0, 0);
    grid->addWidget(Spin(m_hueEdit, 3270, 0, 359), 0, 1);
    grid->addWidget(m_swatch, 0, 2);
    auto* intensityLabel = new QLabel(QStringLiteral("In&tensity"), this);
    intensityLabel->setObjectName(QStringLiteral("3518"));
    intensityLabel->setBuddy(m_intensityEdit);
    grid->addWidget(intensityLabel, 1, 0);
    grid->addWidget(Spin(m_intensityEdit, 3517, -40, 40), 1, 1);
    auto* contrastLabel = new QLabel(QStringLiteral("&Contrast"), this);
    contrastLabel->setObjectName(QStringLiteral("3521"));
    contrastLabel->setBuddy(m_contrastEdit);
    grid->addWidget(contrastLabel, 2, 0);
    grid->addWidget(Spin(m_contrastEdit, 3520, -20, 20), 2, 1);
    m_saturationLabel->setBuddy(m_saturationEdit);
    grid->addWidget(m_saturationLabel, 3, 0);
    grid->addWidget(Spin(m_saturationEdit, 3374, -20, 40), 3, 1);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    // accept is virtual, so OK reaches this class's override, which can refuse to close.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // ReadControls stores the label before it reads the numbers, so its result can be ignored
    // here: OK follows the label even while a number is half typed.
    connect(m_labelEdit, &QLineEdit::textChanged, this, [this] {
        if (m_writing)
            return;
        ReadControls();
        m_ok->setEnabled(!m_label.isEmpty());
    });
    // clicked comes from the user, not from setChecked, so ticking a box from code does not run
    // this handler.
    for (QCheckBox* box : {m_bw, m_sepia, m_e6})
        connect(box, &QCheckBox::clicked, this, [this, box] { OnFilterClicked(box); });
    // A typed hue moves the swatch. While a number cannot be read, the swatch keeps its last hue.
    connect(m_hueEdit, &QLineEdit::textChanged, this, [this] {
        if (m_writing || !m_initialised || !ReadControls())
            return;
        m_swatch->m_hue = m_values.hue;
        m_swatch->Redraw();
    });
    // The controls are read first so that typed text survives the WriteControls that follows.
    // ReadControls also reads the hue edit, so the swatch's hue has to be assigned after it, or
    // the old number would win.
    connect(m_swatch, &COwnerCtl::Command, this, [this](int, int code) {
        if (code != kSwatchChangeCode || !m_initialised || !ReadControls())
            return;
        m_values.hue = m_swatch->m_hue;
        WriteControls();
    });
}

// Built anew on each call from plain pointers. Only the position tells the check boxes and the
// edits apart, so a swap would still compile and mix up the fields.
DesignFilterControls CDesignEditAttributeDlg::Filters() const
{
    return {m_bw, m_sepia, m_e6, m_hueEdit, m_intensityEdit, m_contrastEdit, m_saturationEdit, m_swatch};
}

QWidget* CDesignEditAttributeDlg::Spin(QLineEdit* edit, int spinId, int low, int high)
{
    const DesignSpin spin = MakeDesignSpin(this, edit, spinId, low, high);
    // The two maps have different keys: m_spinUp goes by the edit's id, m_spins by the spin's own.
    // For the hue these are 3269 and 3270.
    m_spinUp[edit->objectName().toInt()] = spin.up;
    m_spins[spinId] = spin.box;
    return spin.box;
}

QToolButton* CDesignEditAttributeDlg::SpinUp(int editId) const
{
    // find does not insert, as the index operator would. An id without a spin, such as the label's
    // 3044, gives null.
    const auto it = m_spinUp.find(editId);
    return it == m_spinUp.end() ? nullptr : it->second;
}

void CDesignEditAttributeDlg::SetElement(ILabeledImage* element) { m_element = element; }

bool CDesignEditAttributeDlg::ReadControls()
{
    m_label = m_labelEdit->text();
    return Filters().Read(&m_values);
}

void CDesignEditAttributeDlg::WriteControls()
{
    // Setting the label fires textChanged. Without this flag the handler would run ReadControls
    // and overwrite m_values with the old contents of edits not yet written. The hue is wrapped to
    // one turn, so 400 is shown as 40 and 360 as 0.
    m_writing = true;
    m_values.hue %= 360;
    m_labelEdit->setText(m_label);
    Filters().Write(m_values);
    m_writing = false;
}

// Works from the check boxes, not from m_values, so it has to run after they are set. The m_spins
// entries exist because the constructor called Spin for 3270 and 3374; a missing key would give a
// null pointer here.
void CDesignEditAttributeDlg::UpdateEnabled()
{
    for (QWidget* w : {static_cast<QWidget*>(m_hueEdit), static_cast<QWidget*>(m_hueLabel), static_cast<QWidget*>(m_swatch),
                       m_spins[3270]})
        w->setEnabled(m_sepia->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(m_saturationEdit), static_cast<QWidget*>(m_saturationLabel), m_spins[3374]})
        w->setEnabled(m_e6->isChecked());
    m_hueEdit->setEnabled(m_sepia->isChecked());
    m_saturationEdit->setEnabled(m_e6->isChecked());
}

void CDesignEditAttributeDlg::OnFilterClicked(QCheckBox* clicked)
{
    // Reading first keeps what the user has typed; WriteControls would otherwise put back older
    // values.
    ReadControls();
    if (Filters().ChooseOnly(clicked, &m_values))
        WriteControls();
    UpdateEnabled();
}

bool CDesignEditAttributeDlg::OnInitDialog()
{
    if (!m_element)
        return false;
    // Tested before a control is touched: on false, DoModal returns Rejected without showing the
    // dialog.
    ComPtr<IImageFilterable> filterable = engine::Query<IImageFilterable>(m_element);
    if (!filterable)
        return false;
    RunCommand([&] {
        Variant label;
        engine::Check<ILabeledImage>(m_element->get_Label(&label));
        // A string label is taken as it is, an empty variant leaves m_label alone, and another
        // type is converted, so the number 12 becomes the text "12". A failed conversion throws.
        if (label.vt == VT_BSTR) {
            m_label = BstrToQString(label.bstrVal);
        } else if (label.vt != VT_EMPTY) {
            Variant text;
            const HRESULT hr = VariantChangeType(&text, &label, 0, VT_BSTR);
            if (FAILED(hr))
                throw ComError(hr);
            m_label = BstrToQString(text.bstrVal);
        }
        ComPtr<IUnknown> filter;
        engine::Check<IImageFilterable>(filterable->get_Filter(filter.ReleaseAndGetAddressOf()));
        ReadFilter(filter.Get(), &m_values);
    });
    WriteControls();
    m_initialised = true;
    ReadControls();
    m_ok->setEnabled(!m_label.isEmpty());
    // The hue handler stayed quiet during WriteControls, so the swatch is set by hand, after the
    // hue has been wrapped.
    m_swatch->m_hue = m_values.hue;
    m_swatch->Redraw();
    UpdateEnabled();
    return true;
}

int CDesignEditAttributeDlg::DoModal()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    return exec();
}

void CDesignEditAttributeDlg::accept()
{
    // An unreadable number keeps the dialog open, with nothing written to the element.
    if (!ReadControls()) {
        AfxMessageBox(QStringLiteral("Please enter an integer."), MB_ICONEXCLAMATION);
        return;
    }
    RunCommand([&] {
        ComPtr<IImageFilterable> filterable = engine::Query<IImageFilterable>(m_element);
        if (!filterable)
            throw ComError(E_NOINTERFACE);
        // MakeFilter limits a copy, so m_values stays as typed if making the filter throws.
        FilterValues values = m_values;
        const BStr text(m_label);
        Variant label;
        label.vt = VT_BSTR;
        // The variant gets a separate copy, because text still needs its buffer for
        // put_LabelString.
        label.bstrVal = SysAllocString(text.Get());
        engine::Check<ILabeledImage>(m_element->put_Label(label));
        engine::Check<ILabeledImage>(m_element->put_LabelString(text.Get()));
        // The values limited to their ranges are what the filter gets and the dialog shows.
        ComPtr<IUnknown> filter = MakeFilter(&values);
        m_values = values;
        // With no box ticked the pointer is empty, and null is put as the element's filter.
        engine::Check<IImageFilterable>(filterable->put_Filter(filter.Get()));
    });
    WriteControls();
    QDialog::accept();
}
