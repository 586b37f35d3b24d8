// The hole dialog (dialog 650).
#include "views/design/designeditholderdlg.h"
#include "views/design/designfiltercontrols.h"
#include "views/design/designspinedit.h"

#include "core/errorreport.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "views/controls/sepiahueswatchctl.h"
#include "zorimage/enginecalls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace zorImage;

namespace {

// Loads the tags and colour filter of a hole element into a dialog and writes them back on OK.
// SetElement must come first; OnInitDialog fills the member values, WriteControls copies them to
// the widgets, and ReadControls copies them back when the user acts. UpdateEnabled then decides
// from the chosen fill kind and filter which controls apply. m_writing and m_initialised keep the
// hue handlers quiet while the code itself fills the controls. The array is in radio order, which
// is not the order of the stored fill kinds.
const int kHoleFillIds[5] = {3265, 3510, 3266, 3425, 3426};

// Kinds 1 and 2 swap places between the stored value and the radio index.
int HoleRadioOfKind(int kind) { return kind == 1 ? 2 : kind == 2 ? 1 : kind; }

// Returns the tag in whatever variant type the image holds, so callers test vt themselves or go
// through HoleTagNumber.
Variant HoleTag(IImage* image, const char* name)
{
    Variant value;
    const BStr tag{QString::fromLatin1(name)};
    engine::Check<IImage>(image->get_Tag(tag.Get(), &value));
    return value;
}

// A tag read as a 16-bit number; missing is 0.
int HoleTagNumber(IImage* image, const char* name)
{
    Variant value = HoleTag(image, name);
    if (value.vt == VT_EMPTY)
        return 0;
    Variant number;
    // Converts instead of testing the type, so a number kept as text is read too: "3" gives 3.
    // Text that is no number, or a value beyond 16 bits, fails and throws.
    const HRESULT hr = VariantChangeType(&number, &value, 0, VT_I2);
    if (FAILED(hr))
        throw ComError(hr);
    return number.iVal;
}

void PutHoleTag(IImage* image, const char* name, const VARIANT& value)
{
    const BStr tag{QString::fromLatin1(name)};
    engine::Check<IImage>(image->put_Tag(tag.Get(), value));
}

// Stores VT_I2, the type HoleTagNumber converts to, so the small numbers accept passes read back
// unchanged.
void PutDesignEditNumber(IImage* image, const char* name, int number)
{
    Variant v;
    v.vt = VT_I2;
    v.iVal = SHORT(number);
    PutHoleTag(image, name, v);
}

void PutHoleText(IImage* image, const char* name, const QString& text)
{
    Variant v;
    v.vt = VT_BSTR;
    const BStr b(text);
    // The variant gets its own copy because b keeps the string it holds; using b.Get() directly
    // would give one allocation two owners.
    v.bstrVal = SysAllocString(b.Get());
    PutHoleTag(image, name, v);
}

// Removing the tag is how accept stores an empty text or a default number.
void RemoveHoleTag(IImage* image, const char* name)
{
    const BStr tag{QString::fromLatin1(name)};
    engine::Check<IImage>(image->RemoveTag(tag.Get()));
}

} // namespace

CDesignEditHolderDlg::CDesignEditHolderDlg(QWidget* parent)
    : QDialog(parent), m_nameLabel(new QLabel(QStringLiteral("- &name"), this)), m_name(new QLineEdit(this)),
      m_bw(new QCheckBox(QStringLiteral("as &black && white"), this)), m_e6(new QCheckBox(QStringLiteral("as E&6 cross processing"), this)),
      m_sepia(new QCheckBox(QStringLiteral("as &sepia/colorized"), this)), m_hueLabel(new QLabel(QStringLiteral("&Hue"), this)),
      m_hueEdit(new QLineEdit(this)), m_intensityLabel(new QLabel(QStringLiteral("In&tensity"), this)),
      m_intensityEdit(new QLineEdit(this)), m_contrastLabel(new QLabel(QStringLiteral("&Contrast"), this)),
      m_contrastEdit(new QLineEdit(this)), m_saturationLabel(new QLabel(QStringLiteral("Sat&uration"), this)),
      m_saturationEdit(new QLineEdit(this)), m_swatch(new CSepiaHueSwatchCtl(this, this)),
      m_noBackground(new QCheckBox(QStringLiteral("No image back&ground"), this)), m_poses(new QLineEdit(this)),
      m_views(new QLineEdit(this)), m_numbers(new QLineEdit(this))
{
    setObjectName(QStringLiteral("CDesignEditHolderDlg"));
    setWindowTitle(QStringLiteral("Hole"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Fill hole with:"), this));
    // In radio order: index 1 is the explicit design, stored as kind 2, and index 2 is the image,
    // stored as kind 1. Texts, kHoleFillIds and m_fills have to be reordered together.
    const char* fillTexts[5] = {"Selected item &design (or image if no design is selected)", "&Explicit item design",
                                "&Image (without item design)", "&Folder image", "F&amily image"};
    auto* fills = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        m_fills[i] = new QRadioButton(QString::fromLatin1(fillTexts[i]), this);
        m_fills[i]->setObjectName(QString::number(kHoleFillIds[i]));
        fills->addButton(m_fills[i], i);
        // clicked is sent for user clicks and not for setChecked, so WriteControls can set the
        // radios without running this handler.
        connect(m_fills[i], &QRadioButton::clicked, this, [this] { UpdateEnabled(); });
        layout->addWidget(m_fills[i]);
        if (i == 1) {
            auto* name = new QHBoxLayout;
            m_nameLabel->setObjectName(QStringLiteral("3512"));
            m_nameLabel->setBuddy(m_name);
            m_name->setObjectName(QStringLiteral("3511"));
            name->addSpacing(20);
            name->addWidget(m_nameLabel);
            name->addWidget(m_name, 1);
            layout->addLayout(name);
        }
    }
    m_bw->setObjectName(QStringLiteral("3267"));
    m_e6->setObjectName(QStringLiteral("3276"));
    m_sepia->setObjectName(QStringLiteral("3268"));
    for (QCheckBox* box : {m_bw, m_e6, m_sepia}) {
        layout->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this, box] { OnFilterClicked(box); });
    }
    m_hueLabel->setObjectName(QStringLiteral("3271"));
    m_hueEdit->setObjectName(QStringLiteral("3269"));
    m_swatch->setObjectName(QStringLiteral("3272"));
    m_swatch->setMinimumSize(160, 18);
    m_intensityLabel->setObjectName(QStringLiteral("3518"));
    m_intensityEdit->setObjectName(QStringLiteral("3516"));
    m_contrastLabel->setObjectName(QStringLiteral("3521"));
    m_contrastEdit->setObjectName(QStringLiteral("3519"));
    m_saturationLabel->setObjectName(QStringLiteral("3375"));
    m_saturationEdit->setObjectName(QStringLiteral("3373"));
    m_hueLabel->setBuddy(m_hueEdit);
    m_intensityLabel->setBuddy(m_intensityEdit);
    m_contrastLabel->setBuddy(m_contrastEdit);
    m_saturationLabel->setBuddy(m_saturationEdit);
    auto* grid = new QGridLayout;
    grid->addWidget(m_hueLabel, 0, 0);
    grid->addWidget(Spin(m_hueEdit, 3270, 0, 359), 0, 1);
    grid->addWidget(m_swatch, 0, 2);
    grid->addWidget(m_intensityLabel, 1, 0);
    // The limits of this and the next two spins must agree with the clamps in accept.
    grid->addWidget(Spin(m_intensityEdit, 3517, -40, 40), 1, 1);
    grid->addWidget(m_contrastLabel, 2, 0);
    grid->addWidget(Spin(m_contrastEdit, 3520, -20, 20), 2, 1);
    grid->addWidget(m_saturationLabel, 3, 0);
    grid->addWidget(Spin(m_saturationEdit, 3374, -20, 40), 3, 1);
    layout->addLayout(grid);
    m_noBackground->setObjectName(QStringLiteral("3560"));
    layout->addWidget(m_noBackground);
    auto* use = new QHBoxLayout;
    use->addWidget(new QLabel(QStringLiteral("Use"), this));
    auto* uses = new QButtonGroup(this);
    const char* useTexts[3] = {"Default", "Original", "Alpha"};
    for (int i = 0; i < 3; ++i) {
        m_use[i] = new QRadioButton(QString::fromLatin1(useTexts[i]), this);
        m_use[i]->setObjectName(QString::number(3480 + i));
        uses->addButton(m_use[i], i);
        use->addWidget(m_use[i]);
    }
    use->addStretch(1);
    layout->addLayout(use);
    auto* lists = new QGridLayout;
    const std::pair<const char*, QLineEdit*> edits[3] = {{"&Pose", m_poses}, {"&View", m_views}, {"Image n&o", m_numbers}};
    const char* ids[3] = {"3513", "4255", "3514"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromLatin1(edits[i].first), this);
        label->setBuddy(edits[i].second);
        edits[i].second->setObjectName(QString::fromLatin1(ids[i]));
        lists->addWidget(label, i, 0);
        lists->addWidget(edits[i].second, i, 1);
    }
    lists->addWidget(new QLabel(QStringLiteral("(used for collages)"), this), 2, 2);
    layout->addLayout(lists);
    auto* hint = new QLabel(QStringLiteral("Specify multiple poses or views to match on by separating each with a semicolon ;"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_hueEdit, &QLineEdit::textChanged, this, [this] {
        // Skips texts set by WriteControls or before loading is done. ReadControls comes last
        // because it overwrites the members; when it fails, the swatch stays as it was.
        if (m_writing || !m_initialised || !ReadControls())
            return;
        m_swatch->m_hue = m_values.hue;
        m_swatch->Redraw();
        UpdateEnabled();
    });
    connect(m_swatch, &COwnerCtl::Command, this, [this](int, int code) {
        if (code != kSwatchChangeCode || !m_initialised || !ReadControls())
            return;
        // ReadControls has just put the edit's old hue into m_values, so the swatch's hue must be
        // taken after it. WriteControls then shows it in the edit with m_writing set, which keeps
        // the edit's handler from answering.
        m_values.hue = m_swatch->m_hue;
        WriteControls();
        UpdateEnabled();
    });
}

// Built anew on each call. The order is positional: sepia comes before cross processing here,
// unlike in the layout, and swapping the two would still compile.
DesignFilterControls CDesignEditHolderDlg::Filters() const
{
    return {m_bw, m_sepia, m_e6, m_hueEdit, m_intensityEdit, m_contrastEdit, m_saturationEdit, m_swatch};
}

// Keeps the box under its number so that UpdateEnabled can switch the whole spin control and not
// just the edit.
QWidget* CDesignEditHolderDlg::Spin(QLineEdit* edit, int spinId, int low, int high)
{
    const DesignSpin spin = MakeDesignSpin(this, edit, spinId, low, high);
    m_spins[spinId] = spin.box;
    return spin.box;
}

// Takes a control number, not an index or a kind: 3266 finds m_fills[2], the image radio. An
// unknown number gives null.
QRadioButton* CDesignEditHolderDlg::FillRadio(int id) const
{
    for (int i = 0; i < 5; ++i)
        if (kHoleFillIds[i] == id)
            return m_fills[i];
    return nullptr;
}

// Must run before OnInitDialog, which reads both values. Only mode 1 is tested there; another mode
// leaves all five fills open to choice.
void CDesignEditHolderDlg::SetElement(IHolderImage* element, int mode)
{
    m_element = element;
    m_mode = mode;
}

// Fill, background and variant are taken over even when the filter block cannot be read and the
// result is false. accept and the hue handlers stop on false, while UpdateEnabled and
// OnFilterClicked go on.
bool CDesignEditHolderDlg::ReadControls()
{
    m_fill = -1;
    // The swap is its own inverse, so the same function turns an index into a kind: radio 1 gives
    // kind 2, radio 2 gives kind 1.
    for (int i = 0; i < 5; ++i)
        if (m_fills[i]->isChecked())
            m_fill = HoleRadioOfKind(i);
    m_noBackgroundValue = m_noBackground->isChecked();
    m_useValue = -1;
    for (int i = 0; i < 3; ++i)
        if (m_use[i]->isChecked())
            m_useValue = i;
    return Filters().Read(&m_values);
}

void CDesignEditHolderDlg::WriteControls()
{
    // Setting the hue text sends textChanged, and without this flag its handler would read
    // half-written controls back into the members.
    m_writing = true;
    m_values.hue %= 360;
    // A kind outside 0 to 4 maps to no radio, so it is never used as an index.
    const int radio = m_fill >= 0 && m_fill <= 4 ? HoleRadioOfKind(m_fill) : -1;
    if (radio < 0) {
        // No choice: the group shows none.
        for (QRadioButton* r : m_fills) {
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
    } else {
        m_fills[radio]->setChecked(true);
    }
    m_noBackground->setChecked(m_noBackgroundValue);
    // A value outside 0 to 2 leaves these radios as they stand.
    if (m_useValue >= 0 && m_useValue <= 2)
        m_use[m_useValue]->setChecked(true);
    Filters().Write(m_values);
    m_writing = false;
}

void CDesignEditHolderDlg::UpdateEnabled()
{
    // Works from the controls as they are now, so they must be filled before the first call; on a
    // blank dialog this would replace the loaded values.
    ReadControls();
    const bool image = m_fill == 1;
    const bool anyFilter = m_values.blackAndWhite || m_values.sepia || m_values.crossProcessing;
    for (QWidget* w : {static_cast<QWidget*>(m_bw), static_cast<QWidget*>(m_sepia), static_cast<QWidget*>(m_e6),
                       static_cast<QWidget*>(m_noBackground)})
        w->setEnabled(image);
    // Hue needs sepia, saturation needs cross processing, and intensity and contrast need any one
    // of the three filters. The numbers must be those passed to Spin; an unknown one would make
    // m_spins insert a null pointer.
    for (QWidget* w : {static_cast<QWidget*>(m_hueEdit), static_cast<QWidget*>(m_hueLabel), static_cast<QWidget*>(m_swatch), m_spins[3270]})
        w->setEnabled(image && m_values.sepia);
    for (QWidget* w : {static_cast<QWidget*>(m_intensityEdit), static_cast<QWidget*>(m_intensityLabel), m_spins[3517],
                       static_cast<QWidget*>(m_contrastEdit), static_cast<QWidget*>(m_contrastLabel), m_spins[3520]})
        w->setEnabled(image && anyFilter);
    for (QWidget* w : {static_cast<QWidget*>(m_saturationEdit), static_cast<QWidget*>(m_saturationLabel), m_spins[3374]})
        w->setEnabled(image && m_values.crossProcessing);
    m_name->setEnabled(m_fill == 2);
    m_nameLabel->setEnabled(m_fill == 2);
}

void CDesignEditHolderDlg::OnFilterClicked(QCheckBox* clicked)
{
    // Read first, so that ChooseOnly starts from the current values; the controls are rewritten
    // only when it returns true.
    ReadControls();
    if (Filters().ChooseOnly(clicked, &m_values))
        WriteControls();
    UpdateEnabled();
}

// Joins the parts that are present with a middle dot: kind 2 with the name "Card" and the lists
// "1;2", "" and "" gives "Card · 1;2". Kind 1 and no choice add no part of their own, so with
// empty lists the result is empty and accept removes the tag.
QString CDesignEditHolderDlg::HoleLabel(int fillKind, const QString& itemName, const QStringList& lists)
{
    QStringList parts;
    switch (fillKind) {
    case 0: parts << QStringLiteral("[item]"); break;
    case 2:
        if (!itemName.isEmpty())
            parts << itemName;
        break;
    case 3: parts << QStringLiteral("[folder]"); break;
    case 4: parts << QStringLiteral("[family]"); break;
    default: break;
    }
    for (const QString& list : lists)
        if (!list.isEmpty())
            parts << list;
    return parts.join(QStringLiteral(" \u00B7 "));
}

bool CDesignEditHolderDlg::OnInitDialog()
{
    if (!m_element)
        return false;
    ComPtr<IImageFilterable> filterable = engine::Query<IImageFilterable>(m_element);
    ComPtr<IImage> image = engine::Query<IImage>(m_element);
    // The filter is reached through one interface and the tags through the other, so the dialog is
    // not shown without both.
    if (!filterable || !image)
        return false;
    RunCommand([&] {
        // A hole without this tag reads as kind 0, the selected item design.
        m_fill = HoleTagNumber(image.Get(), "fill");
        ComPtr<IUnknown> filter;
        engine::Check<IImageFilterable>(filterable->get_Filter(filter.ReleaseAndGetAddressOf()));
        CDesignEditAttributeDlg::ReadFilter(filter.Get(), &m_values);
        // Overrides the stored kind, so it has to follow the read. Image, folder and family remain
        // available.
        if (m_mode == 1) {
            m_fill = 1;
            m_fills[0]->setEnabled(false);
            m_fills[1]->setEnabled(false);
        }
        Variant item = HoleTag(image.Get(), "item");
        if (item.vt == VT_BSTR)
            m_name->setText(BstrToQString(item.bstrVal));
        const std::pair<const char*, QLineEdit*> lists[3] = {{"poses", m_poses}, {"views", m_views}, {"index", m_numbers}};
        for (const auto& [tag, edit] : lists) {
            Variant value = HoleTag(image.Get(), tag);
            // Lists are stored with tabs and edited with semicolons; accept swaps them back.
            if (value.vt == VT_BSTR)
                edit->setText(BstrToQString(value.bstrVal).replace(QLatin1Char('\t'), QLatin1Char(';')));
        }
        m_noBackgroundValue = HoleTagNumber(image.Get(), "no-background") != 0;
        m_useValue = HoleTagNumber(image.Get(), "use");
    });
    // The order matters: WriteControls runs while m_initialised is still false, and UpdateEnabled
    // may read back only once the controls hold the loaded values. The swatch gets its hue
    // afterwards because the edit's handler stayed out.
    WriteControls();
    m_initialised = true;
    UpdateEnabled();
    m_swatch->m_hue = m_values.hue;
    m_swatch->Redraw();
    return true;
}

int CDesignEditHolderDlg::DoModal()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    return exec();
}

void CDesignEditHolderDlg::accept()
{
    // A number that cannot be read keeps the dialog open before anything is written.
    if (!ReadControls()) {
        AfxMessageBox(QStringLiteral("Please enter an integer."), MB_ICONEXCLAMATION);
        return;
    }
    try {
        ComPtr<IImage> image = engine::Query<IImage>(m_element);
        ComPtr<IImageFilterable> filterable = engine::Query<IImageFilterable>(m_element);
        // Tested before the first write, so a missing interface changes nothing in the element.
        if (!image || !filterable)
            throw ComError(E_NOINTERFACE);
        // The limits are applied to a copy, and m_values takes it over once the fill and filter
        // are stored. A typed intensity of 75 becomes 40.
        CDesignEditAttributeDlg::FilterValues values = m_values;
        values.intensity = std::clamp(values.intensity, -40, 40);
        values.contrast = std::clamp(values.contrast, -20, 20);
        values.saturation = std::clamp(values.saturation, -20, 40);
        const QString name = m_name->text();
        // With no radio checked, the fill, filter and item name stay as they are in the element.
        if (m_fill >= 0 && m_fill <= 4) {
            PutDesignEditNumber(image.Get(), "fill", m_fill);
            if (m_fill == 1) {
                ComPtr<IUnknown> filter = CDesignEditAttributeDlg::MakeFilter(&values);
                engine::Check<IImageFilterable>(filterable->put_Filter(filter.Get()));
            } else {
                // Only an image fill carries a filter; the other kinds clear it.
                engine::Check<IImageFilterable>(filterable->put_Filter(nullptr));
            }
            // Other kinds leave a stored item name alone, so it is there again the next time the
            // dialog opens.
            if (m_fill == 2) {
                if (name.isEmpty())
                    RemoveHoleTag(image.Get(), "item");
                else
                    PutHoleText(image.Get(), "item", name);
            }
        }
        m_values = values;
        // Defaults are stored as a missing tag, which HoleTagNumber reads back as 0. For the
        // variant below that includes -1, no choice.
        if (m_noBackgroundValue)
            PutDesignEditNumber(image.Get(), "no-background", 1);
        else
            RemoveHoleTag(image.Get(), "no-background");
        if (m_useValue > 0)
            PutDesignEditNumber(image.Get(), "use", m_useValue);
        else
            RemoveHoleTag(image.Get(), "use");
        const std::pair<const char*, QLineEdit*> lists[3] = {{"poses", m_poses}, {"views", m_views}, {"index", m_numbers}};
        QStringList typed;
        for (const auto& [tag, edit] : lists) {
            const QString text = edit->text();
            // The label is built from the text as typed, with semicolons, while the tag gets tabs.
            // replace works in place, hence the copy of the const text.
            typed << text;
            if (text.isEmpty())
                RemoveHoleTag(image.Get(), tag);
            else
                PutHoleText(image.Get(), tag, QString(text).replace(QLatin1Char(';'), QLatin1Char('\t')));
        }
        const QString label = HoleLabel(m_fill, name, typed);
        if (label.isEmpty())
            RemoveHoleTag(image.Get(), "^label");
        else
            PutHoleText(image.Get(), "^label", label);
    } catch (const ComError& error) {
        // The first failure stops OK; the dialog stays open with the tags written so far.
        ReportComError(error);
        return;
    } catch (const std::exception& error) {
        ReportStdException(error);
        return;
    }
    // Brings the controls in line with the limited values before the dialog closes.
    WriteControls();
    QDialog::accept();
}
