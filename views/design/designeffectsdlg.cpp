// The effects sheet and its four pages: unit lists, length ranges from the element's frame,
// angles in degrees, and every change written to the record as it is made.
#include "views/design/designeffectsdlg.h"

#include "core/errorreport.h"
#include "core/zorframe.h"
#include "views/controls/colourpicker.h"
#include "views/controls/menulist.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {

// Lets the user edit layer-effect records live, one page for each kind. A page holds references
// into its record and works with whole numbers in between: OnInitDialog turns the record into page
// values and a Load exchange puts them in the controls. A control's signal passes through Handle
// to a handler, which takes the controls back with a Save exchange, writes the record in OnChange
// and tells the sheet, which calls the callback. Nothing here undoes this on Cancel, so a caller
// that wants the old values needs its own copy of the set.
Variant EffectsUnitValue(int units)
{
    Variant value;
    value.vt = VT_INT;
    value.intVal = units;
    return value;
}

// An edit's number; an empty one reads as its value at open.
int EffectsEditValue(const CUpDownEdit* edit, int atOpen)
{
    // Clearing an edit to type a new number also counts as a change; falling back to the opening
    // value keeps the record from taking a zero in between.
    const QString text = edit->text().trimmed();
    return text.isEmpty() ? atOpen : edit->ParseValue(text);
}

} // namespace

int CDesignEffectPpg::UnitScale(int units)
{
    // The factor between a stored length and the page's whole number: 0.16 under code 2 shows as
    // 16, and 4.0 under code 4 shows as 40.
    switch (units) {
    case 1:
    case 2:
    case 3: return 100;
    case 4: return 10;
    default: return 1;
    }
}

int CDesignEffectPpg::TurnToDegrees(float turn)
{
    // In single precision, as the record holds it: 0.9 of a turn is 324 degrees, not 323.
    int degrees = int(std::trunc(turn * 360.0f)) % 360;
    // The upper half of the turn becomes negative to fit the edit's range: 324 turns into -36. The
    // record's default of -0.125 gives -45 and passes unchanged.
    if (degrees >= 180)
        degrees -= 360;
    return degrees;
}

float CDesignEffectPpg::DegreesToTurn(int degrees)
{
    // Adding 360 first keeps the remainder from going negative, so -45 is stored as 315 / 360 =
    // 0.875, which TurnToDegrees reads back as -45.
    return float(double((degrees + 360) % 360) / 360.0);
}

// The references and the angle pointer lead into the record, so the record must outlive the page.
// A null angle leaves out the angle row, and later code tests m_angle for it.
CDesignEffectPpg::CDesignEffectPpg(int templateId, const QString& caption, CDesignEffects::Effect& record,
                                   const CDesignEffects::Frame& frame, float& opacity, float* angle, COLORREF& colour, int& units,
                                   const std::vector<LengthDef>& lengths)
    : CPropertyPage(templateId, caption), m_record(record), m_frame(frame), m_recordOpacity(opacity), m_recordAngle(angle),
      m_recordColour(colour), m_recordUnits(units)
{
    // "&On" first: EnableControls works on every child made after it.
    m_on = new QCheckBox(QStringLiteral("&On"), this);
    m_on->setObjectName(QStringLiteral("3771"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_on, 0, 0, 1, 2);
    int row = 1;
    QLabel* l = nullptr;
    auto label = [&](const char* text) {
        l = new QLabel(QString::fromUtf8(text), this);
        grid->addWidget(l, row, 0);
    };
    label("O&pacity:");
    m_opacity = new wcSliderButton_Percent(this);
    m_opacity->setObjectName(QStringLiteral("3775"));
    DDX_wcSliderButton(false, m_opacity, wcSliderButton::Side::Right);
    l->setBuddy(m_opacity);
    grid->addWidget(m_opacity, row++, 1);
    if (m_recordAngle) {
        label("&Angle:");
        m_angle = new wcSliderButton_Degrees(this);
        m_angle->setObjectName(QStringLiteral("3776"));
        DDX_wcSliderButton(false, m_angle, wcSliderButton::Side::Right);
        l->setBuddy(m_angle);
        grid->addWidget(m_angle, row++, 1);
    }
    label("&Color:");
    m_colour = new CColourPicker(this);
    m_colour->setObjectName(QStringLiteral("3772"));
    l->setBuddy(m_colour);
    grid->addWidget(m_colour, row++, 1);
    label("&Units:");
    m_units = new CMenuList(this);
    m_units->setObjectName(QStringLiteral("3774"));
    l->setBuddy(m_units);
    grid->addWidget(m_units, row++, 1);
    for (const LengthDef& def : lengths) {
        label(def.label);
        // The definition is copied because the list passed in is a temporary of the derived
        // constructor; its field pointer still leads into the record.
        LengthField field{def, new wcSliderButton_Dimension(this)};
        field.edit->setObjectName(QString::number(def.id));
        DDX_wcSliderButton(false, field.edit, wcSliderButton::Side::Right);
        l->setBuddy(field.edit);
        grid->addWidget(field.edit, row++, 1);
        m_lengths.push_back(field);
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);

    // A check box sends clicked for the user's clicks but not for setChecked, so loading the page
    // does not set this one off.
    connect(m_on, &QCheckBox::clicked, this, [this] { Handle([this] { OnOnClicked(); }); });
    std::vector<QLineEdit*> edits{m_opacity};
    if (m_angle)
        edits.push_back(m_angle);
    for (const LengthField& f : m_lengths)
        edits.push_back(f.edit);
    // Unlike clicked, textChanged also follows text set by the program, which is why Handle has to
    // test m_loading.
    for (QLineEdit* edit : edits)
        connect(edit, &QLineEdit::textChanged, this, [this] { Handle([this] { OnChange(); }); });
    connect(m_colour, &CColourPicker::colourPicked, this, [this] { Handle([this] { OnChange(); }); });
    connect(m_units, &CMenuList::ItemChosen, this, [this] { Handle([this] { OnUnitsChange(); }); });
}

template <typename F> void CDesignEffectPpg::Handle(F&& handler)
{
    // Without this test the first edit filled by a Load would start OnChange, which would save the
    // controls not yet filled over the record.
    if (m_loading || !IsInitialised())
        return;
    // Nothing may leave a handler for the event loop: the preview's engine errors are reported.
    RunCommand(std::forward<F>(handler));
}

CDesignEffectPpg::wcSliderButton_Dimension* CDesignEffectPpg::Length(int id) const
{
    for (const LengthField& f : m_lengths)
        if (f.def.id == id)
            return f.edit;
    return nullptr;
}

void CDesignEffectPpg::OnInitDialog()
{
    // This changes the record itself, even if the user edits nothing. The page numbers are not
    // affected, since codes 1 and 2 share the scale of 100.
    if (m_recordUnits == 1)
        m_recordUnits = 2;
    m_units->ResetContent();
    m_unitChoice = m_recordUnits != 2;
    if (!m_unitChoice) {
        m_units->AddItem(EffectsUnitValue(2), QStringLiteral("relative"), true);
    } else {
        // With a code other than 3 or 4 neither entry is selected, and the Save exchange then
        // leaves the code alone.
        m_units->AddItem(EffectsUnitValue(3), QStringLiteral("inch/100"), m_recordUnits == 3);
        m_units->AddItem(EffectsUnitValue(4), QStringLiteral("mm/10"), m_recordUnits == 4);
    }
    m_units->setEnabled(m_unitChoice);
    m_opacity->SetRange(0, 100, wcSliderButton::EditRange::Yes);
    if (m_angle) {
        m_angle->SetRange(-180, 179, wcSliderButton::EditRange::Yes);
        m_angle->SetWrap(true);
    }
    // Must come before the lengths are read below, because it sets the m_scale they are multiplied
    // by.
    SetSliderRanges(m_recordUnits);

    m_onValue = m_record.on ? 1 : 0;
    m_opacityValue = int(std::trunc(m_recordOpacity * 100.0f));
    m_opacityAtOpen = m_opacityValue;
    if (m_recordAngle) {
        m_angleValue = TurnToDegrees(*m_recordAngle);
        m_angleAtOpen = m_angleValue;
    }
    m_unitsValue = m_recordUnits;
    m_colourValue = m_recordColour;
    for (LengthField& f : m_lengths) {
        // Single precision matters here: 0.16f * 100 rounds to 16, while in double the product
        // stays just below 16 and would be cut to 15.
        f.value = int(std::trunc(*f.def.field * float(m_scale)));
        f.atOpen = f.value;
    }
    DoDataExchange(DataExchange::Load);
    EnableControls(m_onValue != 0);
}

void CDesignEffectPpg::DoDataExchange(DataExchange dx)
{
    // Save goes only as far as the page values; OnChange is what carries them on into the record.
    if (dx == DataExchange::Save) {
        m_onValue = m_on->isChecked() ? 1 : 0;
        m_opacityValue = EffectsEditValue(m_opacity, m_opacityAtOpen);
        if (m_angle)
            m_angleValue = EffectsEditValue(m_angle, m_angleAtOpen);
        m_colourValue = m_colour->GetColour();
        // A unit code the list does not offer (twips) stays as it was.
        if (m_units->HasSelection())
            DDX_MenuListIndex(dx, m_units, m_unitsValue);
        for (LengthField& f : m_lengths)
            f.value = EffectsEditValue(f.edit, f.atOpen);
        return;
    }
    m_loading = true;
    m_on->setChecked(m_onValue != 0);
    m_opacity->SetValueText(m_opacityValue);
    if (m_angle)
        m_angle->SetValueText(m_angleValue);
    m_colour->SetColour(m_colourValue);
    DDX_MenuListIndex(dx, m_units, m_unitsValue);
    for (LengthField& f : m_lengths)
        f.edit->SetValueText(f.value);
    m_loading = false;
}

void CDesignEffectPpg::SetSliderRanges(int units)
{
    m_scale = UnitScale(units);
    // Relative lengths are fractions of the frame, so their side is 1: distance runs to 100 and
    // size to 10. With a larger side of 4 under code 3 they run to 400 and 40. A stored value may
    // lie above its range, as the default size of 0.16 does with 16 against 10.
    double side = 1;
    if (units != 2)
        side = std::max(ConvertUnits(m_frame.width, m_frame.units, units), ConvertUnits(m_frame.height, m_frame.units, units));
    for (LengthField& f : m_lengths)
        f.edit->SetRange(0, int(std::trunc(f.def.factor * side * m_scale)), wcSliderButton::EditRange::No);
    m_currentUnits = units;
}

void CDesignEffectPpg::ConvertLengths(int units)
{
    // Any pair other than inches and millimetres returns before the values, the ranges or the
    // current unit code are touched.
    const int from = m_currentUnits;
    const bool toMillimetres = from == 3 && units == 4;
    const bool toInches = from == 4 && units == 3;
    if (!toMillimetres && !toInches)
        return;
    DoDataExchange(DataExchange::Save);
    // Truncates to the new whole unit: 16 inch/100 is 4.064 mm and becomes 40 mm/10. Going back
    // gives 15, so switching to and fro can shrink a length.
    auto convert = [&](int v) {
        const double length = double(v) / UnitScale(from);
        const double converted = toMillimetres ? length * 25.4 : length / 25.4;
        return int(std::trunc(converted * UnitScale(units)));
    };
    // The opening values are converted too, since an edit left empty later is read as one of them
    // in the new unit.
    for (LengthField& f : m_lengths) {
        f.value = convert(f.value);
        f.atOpen = convert(f.atOpen);
    }
    SetSliderRanges(units);
    DoDataExchange(DataExchange::Load);
}

void CDesignEffectPpg::EnableControls(bool on)
{
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != m_on)
            child->setEnabled(on);
    // The loop above may just have enabled the unit list with the rest, so this has to follow it.
    if (!m_unitChoice)
        m_units->setEnabled(false);
}

void CDesignEffectPpg::OnChange()
{
    // All fields are rewritten from the page's whole numbers, so changing one also cuts the others
    // to what is shown: a length of 0.125 shows as 12 and is stored as 0.12.
    DoDataExchange(DataExchange::Save);
    m_record.on = m_onValue != 0;
    m_recordOpacity = float(m_opacityValue / 100.0);
    if (m_recordAngle)
        *m_recordAngle = DegreesToTurn(m_angleValue);
    m_recordUnits = m_unitsValue;
    m_recordColour = m_colourValue;
    // The page values must already be in the chosen unit here, which OnUnitsChange ensures by
    // converting first.
    const int scale = UnitScale(m_recordUnits);
    for (const LengthField& f : m_lengths)
        *f.def.field = float(double(f.value) / scale);
    // A page outside the effects sheet still updates its record; only the report is left out.
    if (auto* sheet = dynamic_cast<CDesignEffectsDlg*>(window()))
        sheet->NotifyChange();
}

void CDesignEffectPpg::OnOnClicked()
{
    // The box's new state has to be read before the other controls can follow it.
    DoDataExchange(DataExchange::Save);
    EnableControls(m_onValue != 0);
    OnChange();
}

void CDesignEffectPpg::OnUnitsChange()
{
    DoDataExchange(DataExchange::Save);
    // m_currentUnits still holds the unit the edits are in, while m_unitsValue is the one just
    // chosen.
    if (m_unitsValue != m_currentUnits)
        ConvertLengths(m_unitsValue);
    OnChange();
}

// Distance may span the frame's whole larger side, size and spread a tenth of it.
CDesignEffectDropShadowPpg::CDesignEffectDropShadowPpg(CDesignEffects::DropShadow& r, const CDesignEffects::Frame& frame)
    : CDesignEffectPpg(765, QStringLiteral("Drop shadow"), r, frame, r.opacity, &r.angle, r.color, r.units,
                       {{3777, "&Distance:", 1.0, &r.distance}, {3778, "&Size:", 0.1, &r.size}, {3779, "Sp&read:", 0.1, &r.spread}})
{
}

CDesignEffectOuterGlowPpg::CDesignEffectOuterGlowPpg(CDesignEffects::OuterGlow& r, const CDesignEffects::Frame& frame)
    : CDesignEffectPpg(766, QStringLiteral("Outer glow"), r, frame, r.opacity, nullptr, r.color, r.units,
                       {{3778, "&Size:", 0.1, &r.size}, {3779, "Sp&read:", 0.1, &r.spread}})
{
}

// The record's setting field is not bound to a control, so it keeps its value through any edit
// here.
CDesignEffectInnerGlowPpg::CDesignEffectInnerGlowPpg(CDesignEffects::InnerGlow& r, const CDesignEffects::Frame& frame)
    : CDesignEffectPpg(767, QStringLiteral("Inner glow"), r, frame, r.opacity, nullptr, r.color, r.units,
                       {{3778, "&Size:", 0.1, &r.size}, {3780, "C&hoke:", 0.05, &r.choke}})
{
}

CDesignEffectOutlinePpg::CDesignEffectOutlinePpg(CDesignEffects::Outline& r, const CDesignEffects::Frame& frame)
    : CDesignEffectPpg(769, QStringLiteral("Outline"), r, frame, r.opacity, nullptr, r.color, r.units, {{3778, "&Size:", 0.1, &r.size}})
{
}

CDesignEffectsDlg::CDesignEffectsDlg(CDesignEffects& effects, QWidget* parent, DesignEffectsChange callback, void* context)
    : CTreePropSheet(QStringLiteral("Effects"), parent), m_effects(effects), m_callback(callback), m_context(context)
{
    setObjectName(QStringLiteral("CDesignEffectsDlg"));
    SetTreeViewMode(PageCaption);
    // Page() casts without a check, so only pages derived from CDesignEffectPpg may be added.
    AddPage(new CDesignEffectDropShadowPpg(m_effects.dropShadow, m_effects.frame));
    AddPage(new CDesignEffectOuterGlowPpg(m_effects.outerGlow, m_effects.frame));
    AddPage(new CDesignEffectInnerGlowPpg(m_effects.innerGlow, m_effects.frame));
    AddPage(new CDesignEffectOutlinePpg(m_effects.outline, m_effects.frame));
}

int CDesignEffectsDlg::NotifyChange()
{
    return m_callback ? m_callback(m_context) : 0;
}

bool RunDesignEffectsDialog(CDesignEffects& effects, QWidget* parent, DesignEffectsChange callback, void* context)
{
    CDesignEffectsDlg dialog(effects, parent, callback, context);
    return dialog.DoModal() == QDialog::Accepted;
}
