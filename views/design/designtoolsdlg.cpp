// The designer's Tools bar (dialog template 101).
#include "views/design/designtoolsdlg.h"

#include "core/errorreport.h"
#include "design/designsize.h"
#include "design/designtemplate.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "views/controls/imagecollection.h"
#include "views/controls/menulist.h"
#include "views/design/designersettings.h"
#include "zorimage/enginecalls.h"
#include "zorimage/records.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <cmath>

using namespace zorImage;

namespace {

// Wraps a unit code as the VT_INT value of a list entry. FillControls selects an entry by this
// number and ReadControls reads it back.
Variant ToolsUnitsValue(int units)
{
    Variant value;
    value.vt = VT_INT;
    value.intVal = units;
    return value;
}

// Text that is not a number reads as 0.
double ToolsNumber(const QString& text)
{
    // The C locale takes a dot as the decimal mark whatever the user's locale, which matches the
    // texts FormatToolsValue and ToolsStep write. An empty field also reads as 0.
    return QLocale::c().toDouble(text.trimmed());
}

// %g drops trailing zeros and keeps up to six significant digits, so 0.5 shows as "0.5" and 10 as
// "10".
QString ToolsStep(double value)
{
    return QString::asprintf("%g", value);
}

// Rounds a value of zero or more half up to 1/scale: 0.03937 at scale 100 becomes trunc(3.937 +
// 0.5) / 100 = 0.04.
double RoundedTo(double value, double scale)
{
    return std::trunc(value * scale + 0.5) / scale;
}

// Holds an element as the VARIANT by which ICompositeImage looks up an item. The key owns one
// reference for its lifetime; copying is deleted because two copies would release that same
// reference twice.
class ToolsItemKey {
public:
    explicit ToolsItemKey(IImage* image)
    {
        // The AddRef below pairs with the Release that VariantClear performs on a VT_UNKNOWN value
        // in the destructor.
        VariantInit(&m_key);
        m_key.vt = VT_UNKNOWN;
        m_key.punkVal = image;
        if (image)
            image->AddRef();
    }
    ~ToolsItemKey() { VariantClear(&m_key); }
    ToolsItemKey(const ToolsItemKey&) = delete;
    ToolsItemKey& operator=(const ToolsItemKey&) = delete;
    const VARIANT& Get() const { return m_key; }

private:
    VARIANT m_key;
};

} // namespace

QString FormatToolsValue(int units, double value)
{
    const int decimals = units == 1 || units == 3 ? 2 : units == 2 || units == 4 ? 1 : 0;
    QString text = QString::asprintf("%.*f", decimals, value);
    // A small negative value can round to a signed zero: -0.04 in mm prints as "-0.0", which
    // parses as 0 and is rewritten as "0.0".
    if (QLocale::c().toDouble(text) == 0)
        text = QString::asprintf("%.*f", decimals, 0.0);
    return text;
}

std::pair<double, double> GetNudgeStep(int units)
{
    const DesignerSettings& s = GetDesignerSettings();
    switch (units) {
    case 1: return {s.itemNudgeX, s.itemNudgeY};
    case 3:
        if (!s.nudgeInUnits)
            return {s.layoutNudgeX, s.layoutNudgeY};
        return {RoundedTo(s.layoutNudgeX / 25.4, 100), RoundedTo(s.layoutNudgeY / 25.4, 100)};
    case 4:
        if (s.nudgeInUnits)
            return {s.layoutNudgeX, s.layoutNudgeY};
        return {RoundedTo(s.layoutNudgeX * 25.4, 10), RoundedTo(s.layoutNudgeY * 25.4, 10)};
    default: return {0, 0};
    }
}

CDesignToolsDlg::CDesignToolsDlg(QWidget* parent)
    : QWidget(parent), m_apply(new QPushButton(QStringLiteral("Apply"), this)), m_units(new CMenuList(this)),
      m_angleEdit(new wcSliderButton_Degrees(this))
{
    setObjectName(QStringLiteral("CDesignToolsDlg"));
    setWindowTitle(QStringLiteral("Tools"));
    m_apply->setObjectName(QStringLiteral("2806"));
    m_units->setObjectName(QStringLiteral("2801"));
    m_angleEdit->setObjectName(QStringLiteral("2807"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(m_units);
    // The object name is the only handle kept on these fields. Edit finds them by it, so they must
    // exist under these numbers before the connects and FillControls below run.
    auto edit = [&](int id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->setMaximumWidth(60);
        return e;
    };
    row->addWidget(new QLabel(QStringLiteral("Offset"), this));
    for (int id : {2802, 2803})
        row->addWidget(edit(id));
    row->addWidget(new QLabel(QStringLiteral("Size"), this));
    for (int id : {2804, 2805})
        row->addWidget(edit(id));
    row->addWidget(new QLabel(QStringLiteral("Angle"), this));
    DDX_wcSliderButton(false, m_angleEdit, wcSliderButton::Side::Right);
    m_angleEdit->SetRange(-180, 179, wcSliderButton::EditRange::Yes);
    // An angle past one end carries on from the other: 179 + 1 is -180.
    m_angleEdit->SetWrap(true);
    m_angleEdit->setMaximumWidth(70);
    row->addWidget(m_angleEdit);
    row->addWidget(m_apply);
    row->addWidget(new QLabel(QStringLiteral("Nudge"), this));
    for (int id : {2810, 2811})
        row->addWidget(edit(id));
    row->addStretch(1);
    // textEdited fires for typing but not for setText, so filling the fields from a selection does
    // not mark them as changed.
    for (int id : {2802, 2803, 2804, 2805})
        connect(Edit(id), &QLineEdit::textEdited, this, [this] {
            m_changed = true;
            UpdateControls();
        });
    for (int id : {2810, 2811})
        connect(Edit(id), &QLineEdit::textEdited, this, [this] { OnNudgeChange(); });
    // Without the m_filling check, an angle set by FillControls could be applied to the design as
    // if the user had entered it.
    connect(m_angleEdit, &wcSliderButton::ValueChanged, this, [this] {
        if (!m_filling)
            OnAngleChange();
    });
    connect(m_units, &CMenuList::ItemChosen, this, [this] { OnUnitsChange(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });
    FillControls();
    UpdateControls();
}

CDesignToolsDlg::~CDesignToolsDlg() = default;

// Returns null for a number no field carries; the callers here dereference the result unchecked.
QLineEdit* CDesignToolsDlg::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

// Copies the members into the widgets, the reverse of ReadControls. It overwrites every text
// field, so the members must be current before it is called.
void CDesignToolsDlg::FillControls()
{
    m_filling = true;
    Edit(2802)->setText(m_offsetX);
    Edit(2803)->setText(m_offsetY);
    Edit(2804)->setText(m_width);
    Edit(2805)->setText(m_height);
    Edit(2810)->setText(m_nudgeX);
    Edit(2811)->setText(m_nudgeY);
    // -1 stands for no units and leaves the list's selection as it is.
    if (m_unitsValue >= 0)
        m_units->SetIntValue(m_unitsValue);
    // An angle field that already shows the value is left alone; an empty one is filled even when
    // its value matches.
    if (m_angleEdit->text().isEmpty() || m_angleEdit->GetValue() != m_angle)
        m_angleEdit->SetPos(m_angle);
    m_filling = false;
}

void CDesignToolsDlg::ReadControls()
{
    m_offsetX = Edit(2802)->text();
    m_offsetY = Edit(2803)->text();
    m_width = Edit(2804)->text();
    m_height = Edit(2805)->text();
    m_nudgeX = Edit(2810)->text();
    m_nudgeY = Edit(2811)->text();
    // With nothing selected in the list, the previous units stay in force.
    if (m_units->HasSelection())
        m_unitsValue = m_units->GetIntValue();
    m_angle = m_angleEdit->GetValue();
}

// Derives what is enabled from the mode, the design and m_changed, so it has to run again after
// one of them changes. Offset and angle exist only for an item; the page size can be edited only
// when the design is a template.
void CDesignToolsDlg::UpdateControls()
{
    CDesignTemplate* design = GetDesign();
    const bool canResize = design && design->IsTemplate();
    m_units->setEnabled(m_mode != ModeNone);
    Edit(2802)->setEnabled(m_mode == ModeItem);
    Edit(2803)->setEnabled(m_mode == ModeItem);
    Edit(2804)->setEnabled(m_mode == ModeItem || (m_mode == ModePage && canResize));
    Edit(2805)->setEnabled(m_mode == ModeItem || (m_mode == ModePage && canResize));
    m_apply->setEnabled(m_mode != ModeNone && m_changed);
    m_angleEdit->setEnabled(m_mode == ModeItem);
    Edit(2810)->setEnabled(m_mode != ModeNone);
    Edit(2811)->setEnabled(m_mode != ModeNone);
}

// Rebuilds the list and thereby loses its selection; FillControls must follow to select
// m_unitsValue again. Abstract units have no conversion to inch or mm, so the two sets are never
// offered together.
void CDesignToolsDlg::FillUnits(bool abstract)
{
    m_units->ResetContent();
    if (abstract) {
        m_units->AddItem(ToolsUnitsValue(1), QStringLiteral("abstract"));
    } else {
        m_units->AddItem(ToolsUnitsValue(3), QStringLiteral("inch"));
        m_units->AddItem(ToolsUnitsValue(4), QStringLiteral("mm"));
    }
}

void CDesignToolsDlg::OnEvent(EventSource*, Event* event)
{
    if (auto* change = dynamic_cast<ImageCtlSelectionChange*>(event))
        OnSelectionChange(change->Selection());
    else if (auto* set = dynamic_cast<ImageCtlSet*>(event))
        NudgeRefresh(set->Composition());
}

// Only a selection of exactly one object is shown. An object with a parent is an item within that
// parent's image; one without is the page.
void CDesignToolsDlg::OnSelectionChange(const CImageCollection* selection)
{
    if (selection && selection->GetSize() == 1) {
        ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(static_cast<IUnknown*>(selection->GetAt(0)));
        if (!item)
            throw ComError(E_POINTER);
        ComPtr<IImage> image;
        engine::Check<IImageParseItem>(item->get_Image(image.ReleaseAndGetAddressOf()));
        ComPtr<IImageParseItem> parent;
        const HRESULT hr = item->get_Parent(parent.ReleaseAndGetAddressOf());
        // E_NOINTERFACE counts as having no parent and leads to ShowPage; other failures are
        // thrown.
        if (FAILED(hr) && hr != E_NOINTERFACE)
            throw ComError(hr);
        if (parent) {
            ComPtr<IImage> container;
            engine::Check<IImageParseItem>(parent->get_Image(container.ReleaseAndGetAddressOf()));
            ShowItem(image.Get(), container.Get());
        } else {
            ShowPage(image.Get());
        }
        UpdateControls();
        return;
    }
    // Nothing or several objects selected: the held images are released and the fields emptied.
    // The nudge texts stay, but UpdateControls disables them.
    m_element = nullptr;
    m_container = nullptr;
    m_mode = ModeNone;
    m_angle = 0;
    m_unitsValue = -1;
    m_offsetX.clear();
    m_offsetY.clear();
    m_width.clear();
    m_height.clear();
    FillControls();
    UpdateControls();
}

void CDesignToolsDlg::ShowItem(IImage* element, IImage* container)
{
    m_element = element;
    m_container = container;
    m_mode = ModeItem;
    TZorFrameSize size;
    engine::Check<IImage>(container->get_Frame(&size));
    // The list must hold the container's units before ShowItemFrame selects one of them.
    FillUnits(size.units == 1);
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(container);
    if (!composite)
        throw ComError(E_POINTER);
    const ToolsItemKey key(element);
    TZorFrame frame;
    engine::Check<ICompositeImage>(composite->get_ItemFrame(key.Get(), &frame));
    ShowItemFrame(frame);
}

// The frame stores its centre and a rotation as a fraction of a full turn, while the bar shows the
// near edge and whole degrees. A centre of 50 with a width of 20 shows the offset 40.
void CDesignToolsDlg::ShowItemFrame(const TZorFrame& frame)
{
    m_unitsValue = frame.units;
    m_offsetX = FormatToolsValue(frame.units, frame.cx - frame.width / 2);
    m_offsetY = FormatToolsValue(frame.units, frame.cy - frame.height / 2);
    m_width = FormatToolsValue(frame.units, frame.width);
    m_height = FormatToolsValue(frame.units, frame.height);
    // Brings the angle into the field's range of -180 to 179: a rotation of 0.75 gives 270 and
    // then -90, and 0.5 gives -180.
    int degrees = int(frame.rotation * 360 + 0.5) % 360;
    if (degrees >= 180)
        degrees -= 360;
    m_angle = degrees;
    m_nudgeUnits = frame.units;
    const auto step = GetNudgeStep(frame.units);
    m_nudgeX = ToolsStep(step.first);
    m_nudgeY = ToolsStep(step.second);
    FillControls();
    m_changed = false;
}

// Here m_container is the page itself, which ApplyPageSize later writes to, and there is no
// element. The offsets stay empty because a page has none.
void CDesignToolsDlg::ShowPage(IImage* page)
{
    m_element = nullptr;
    m_container = page;
    m_mode = ModePage;
    CDesignTemplate* design = GetDesign();
    FillUnits(design && design->ForbidsBarcodes());
    TZorFrameSize size;
    engine::Check<IImage>(page->get_Frame(&size));
    m_unitsValue = size.units;
    m_offsetX.clear();
    m_offsetY.clear();
    m_width = FormatToolsValue(size.units, size.width);
    m_height = FormatToolsValue(size.units, size.height);
    m_angle = 0;
    m_nudgeUnits = size.units;
    const auto step = GetNudgeStep(size.units);
    m_nudgeX = ToolsStep(step.first);
    m_nudgeY = ToolsStep(step.second);
    FillControls();
    m_changed = false;
    UpdateControls();
}

// Acts on the mode alone and does not look at m_changed; in ModeNone it does nothing.
void CDesignToolsDlg::OnApply()
{
    RunCommand([this] {
        if (m_mode == ModeItem)
            ApplyItemFrame();
        else if (m_mode == ModePage)
            ApplyPageSize();
    });
}

void CDesignToolsDlg::ApplyItemFrame()
{
    ReadControls();
    TZorFrame frame;
    frame.units = m_unitsValue;
    frame.width = ToolsNumber(m_width);
    frame.height = ToolsNumber(m_height);
    // Undoes the conversion of ShowItemFrame: offset 40 and width 20 give the centre 50.
    frame.cx = ToolsNumber(m_offsetX) + frame.width / 2;
    frame.cy = ToolsNumber(m_offsetY) + frame.height / 2;
    // Adding 360 first keeps the remainder positive: -90 becomes 270 and is stored as 0.75.
    frame.rotation = double((m_angle + 360) % 360) / 360;
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(m_container);
    if (!composite)
        throw ComError(E_POINTER);
    DesignMultipleBegin begin;
    FireDesignEvent(&begin);
    // The batch ends also when a call fails, so that the canvas records what was done.
    try {
        const ToolsItemKey key(m_element.Get());
        engine::Check<ICompositeImage>(composite->put_ItemFrame(key.Get(), &frame));
        TZorPlacement placement;
        placement.kind = 1;
        placement.frame = frame;
        engine::Check<ICompositeImage>(composite->put_ItemPlacement(key.Get(), &placement));
    } catch (...) {
        DesignMultipleEnd end;
        FireDesignEvent(&end);
        throw;
    }
    // Standing outside the try, this end event cannot trigger the handler above and be sent twice.
    DesignMultipleEnd end;
    FireDesignEvent(&end);
}

void CDesignToolsDlg::ApplyPageSize()
{
    CDesignTemplate* design = GetDesign();
    if (!design || !design->IsTemplate())
        return;
    ReadControls();
    const TZorFrameSize size{m_unitsValue, ToolsNumber(m_width), ToolsNumber(m_height), 0};
    const int version = GetVersion();
    // Versions 1 to 3 take the size on their own page only; the package variants and the
    // remembered size below are left alone.
    if (version >= 1 && version <= 3) {
        engine::Check<IImage>(m_container->put_Frame(&size));
        return;
    }
    // A split package keeps one size for both orientations, so both default images are set,
    // whichever one is shown.
    if (design->IsVersionSplit(0) && design->GetType() == DesignKindPackage) {
        engine::Check<IImage>(design->GetDefaultHorizontalImage(true)->put_Frame(&size));
        engine::Check<IImage>(design->GetDefaultVerticalImage(true)->put_Frame(&size));
    }
    engine::Check<IImage>(m_container->put_Frame(&size));
    // For a new design the size is also recorded under its type.
    if (design->IsNewDesign())
        SetDesignSize(design->GetType(), DesignSize{m_unitsValue, size.width, size.height, 0});
}

// An angle takes effect at once, without the Apply button. ApplyItemFrame reads every field, so
// offsets and sizes typed but not yet applied go with it.
void CDesignToolsDlg::OnAngleChange()
{
    ReadControls();
    m_changed = true;
    OnApply();
    UpdateControls();
}

void CDesignToolsDlg::OnUnitsChange()
{
    // ReadControls overwrites m_unitsValue with the new choice, so the old one must be saved
    // first.
    const int old = m_unitsValue;
    ReadControls();
    const int now = m_unitsValue;
    auto convert = [](QString& text, double factor, int decimals) {
        // Empty texts, such as the offsets of a page, stay empty instead of turning into zero.
        if (text.isEmpty())
            return;
        text = FormatToolsValue(decimals == 2 ? 3 : 4, ToolsNumber(text) * factor);
    };
    // Only a switch between inch and mm converts the texts: "25.4" mm becomes "1.00" inch. The
    // design itself is not written here.
    if ((old == 4 && now == 3) || (old == 3 && now == 4)) {
        const double factor = now == 3 ? 1 / 25.4 : 25.4;
        const int decimals = now == 3 ? 2 : 1;
        for (QString* text : {&m_offsetX, &m_offsetY, &m_width, &m_height})
            convert(*text, factor, decimals);
        const double scale = now == 3 ? 100 : 10;
        // Uses the rounding of GetNudgeStep, so 10 mm becomes 0.39 inch. The stored settings keep
        // their unit until a nudge field is edited.
        m_nudgeX = ToolsStep(RoundedTo(ToolsNumber(m_nudgeX) * factor, scale));
        m_nudgeY = ToolsStep(RoundedTo(ToolsNumber(m_nudgeY) * factor, scale));
        m_nudgeUnits = now;
    }
    FillControls();
}

void CDesignToolsDlg::OnNudgeChange()
{
    ReadControls();
    // Steps are stored without a sign, so a typed -5 is kept as 5.
    const double across = std::fabs(ToolsNumber(m_nudgeX));
    const double down = std::fabs(ToolsNumber(m_nudgeY));
    DesignerSettings& s = GetDesignerSettings();
    switch (m_nudgeUnits) {
    case 1:
        s.itemNudgeX = across;
        s.itemNudgeY = down;
        break;
    case 3:
    case 4:
        // Records the unit of the pair stored below; GetNudgeStep relies on it to decide whether
        // to convert.
        s.nudgeInUnits = m_nudgeUnits == 4;
        s.layoutNudgeX = across;
        s.layoutNudgeY = down;
        break;
    default: break;
    }
}

void CDesignToolsDlg::NudgeRefresh(IImage* composition)
{
    // Takes in what is typed first, because FillControls at the end rewrites all fields and would
    // otherwise put older texts back.
    ReadControls();
    ComPtr<IImage> image = engine::Query<IImage>(static_cast<IUnknown*>(composition));
    if (image) {
        TZorFrameSize size;
        engine::Check<IImage>(image->get_Frame(&size));
        m_nudgeUnits = size.units;
        auto step = GetNudgeStep(size.units);
        // A step may not exceed the composition: 10 on a width of 5 becomes 5. A negative step
        // also becomes the full size.
        if (step.first < 0 || step.first > size.width)
            step.first = size.width;
        if (step.second < 0 || step.second > size.height)
            step.second = size.height;
        m_nudgeX = ToolsStep(step.first);
        m_nudgeY = ToolsStep(step.second);
    } else {
        m_nudgeX.clear();
        m_nudgeY.clear();
    }
    FillControls();
}

void CDesignToolsDlg::keyPressEvent(QKeyEvent* event)
{
    // Key_Enter is the keypad key. The event is still passed on to QWidget afterwards.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OnApply();
    QWidget::keyPressEvent(event);
}
