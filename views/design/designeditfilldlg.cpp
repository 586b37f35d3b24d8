// The fill dialog (template 770) and the grid dialog (template 724).
#include "views/design/designeditfilldlg.h"

#include "core/errorreport.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "views/controls/colourpicker.h"
#include "views/controls/menulist.h"
#include "zorimage/enginecalls.h"
#include "zorimage/imageinterfaces.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using namespace zorImage;
using imagelib::IFillImage;
using imagelib::IGridImage;

namespace {

// Shows the fill or grid settings of an image element in a modal dialog and writes them back on
// OK. SetElement has to come before DoModal, which runs OnInitDialog to load the controls and
// returns Rejected without showing the dialog when that fails. The change handlers only enable or
// disable controls; accept parses the edits and calls the element's setters one by one, with no
// undo for those already made. A COM failure becomes a ComError that abandons the rest of the
// lambda passed to RunCommand.
void FillCheck(HRESULT hr)
{
    if (FAILED(hr))
        throw ComError(hr);
}

// Wraps the type number as the VT_INT value of a menu entry; OnTypeChange and accept read the
// choice back as a number with GetIntValue.
Variant FillTypeValue(int type)
{
    Variant value;
    value.vt = VT_INT;
    value.intVal = type;
    return value;
}

// An empty edit reads as its default.
int NumberOrDefault(const QString& text, int fallback)
{
    const QString trimmed = text.trimmed();
    // Only a blank edit takes the fallback. Text that starts with no number, such as "abc", leaves
    // an empty prefix below and gives 0.
    if (trimmed.isEmpty())
        return fallback;
    int end = 0;
    // Takes the leading sign and digits and stops at the first other character, so a unit is
    // dropped: "-45°" is cut to "-45". A sign counts only at index 0, so "4-5" gives 4.
    while (end < trimmed.size() && (trimmed[end].isDigit() || (end == 0 && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))))
        ++end;
    return trimmed.left(end).toInt();
}

} // namespace

CDesignEditFillDlg::CDesignEditFillDlg(QWidget* parent)
    : QDialog(parent), m_types(new CMenuList(this)), m_opacity(new wcSliderButton_Percent(this)),
      m_angle(new wcSliderButton_Degrees(this)), m_from(new CColourPicker(this)), m_to(new CColourPicker(this))
{
    setObjectName(QStringLiteral("CDesignEditFillDlg"));
    setWindowTitle(QStringLiteral("Fill"));
    m_types->setObjectName(QStringLiteral("3788"));
    m_opacity->setObjectName(QStringLiteral("3791"));
    m_angle->setObjectName(QStringLiteral("3792"));
    m_from->setObjectName(QStringLiteral("3789"));
    m_to->setObjectName(QStringLiteral("3790"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // A label with a mnemonic names its field as buddy: the key reaches the field and the '&'
    // is not drawn.
    auto label = [&](const char* text, int id, QWidget* buddy = nullptr) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        // An id of 0 leaves the label unnamed; the ids given are the ones OnTypeChange looks up.
        if (id)
            l->setObjectName(QString::number(id));
        if (buddy)
            l->setBuddy(buddy);
        return l;
    };
    auto field = [&](int id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        return e;
    };
    grid->addWidget(label("T&ype:", 0, m_types), 0, 0);
    grid->addWidget(m_types, 0, 1, 1, 4);
    grid->addWidget(label("&Opacity:", 0, m_opacity), 1, 0);
    DDX_wcSliderButton(false, m_opacity, wcSliderButton::Side::Right);
    grid->addWidget(m_opacity, 1, 1);
    grid->addWidget(label("&Angle:", 3793, m_angle), 2, 0);
    DDX_wcSliderButton(false, m_angle, wcSliderButton::Side::Right);
    grid->addWidget(m_angle, 2, 1);
    grid->addWidget(label("&Color (from):", 0, m_from), 3, 0);
    grid->addWidget(m_from, 3, 1);
    grid->addWidget(label("or  ^", 0), 3, 2);
    grid->addWidget(field(3794), 3, 3);
    grid->addWidget(label("^", 0), 3, 4);
    grid->addWidget(label("Color &to:", 3796, m_to), 4, 0);
    grid->addWidget(m_to, 4, 1);
    grid->addWidget(label("or  ^", 3797), 4, 2);
    grid->addWidget(field(3795), 4, 3);
    grid->addWidget(label("^", 3798), 4, 4);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Covers a later choice in the list; the first state is set by OnInitDialog calling
    // OnTypeChange itself.
    connect(m_types, &CMenuList::ItemChosen, this, [this] { OnTypeChange(); });
}

// Searches by object name. The callers use the result without a null test, so 3794 and 3795 must
// stay the names set in the constructor.
QLineEdit* CDesignEditFillDlg::Field(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

void CDesignEditFillDlg::SetElement(IFillImage* element) { m_element = element; }

bool CDesignEditFillDlg::OnInitDialog()
{
    if (!m_element)
        return false;
    m_opacity->SetRange(0, 100, wcSliderButton::EditRange::Yes);
    m_angle->SetRange(-180, 179, wcSliderButton::EditRange::Yes);
    // An angle past one end carries on from the other: 179 + 1 is -180.
    m_angle->SetWrap(true);
    // A return inside the lambda leaves only the lambda, so this flag carries the refusal out to
    // OnInitDialog.
    bool cancel = false;
    RunCommand([&] {
        LONG type = 0;
        FillCheck(m_element->get_FillType(&type));
        m_types->ResetContent();
        // A stored type other than 0 or 1 marks neither entry; without a selection, OnTypeChange
        // and accept both take the type as 0.
        m_types->AddItem(FillTypeValue(0), QStringLiteral("normal"), type == 0);
        m_types->AddItem(FillTypeValue(1), QStringLiteral("fountain"), type == 1);
        float opacity = 0;
        FillCheck(m_element->get_Opacity(&opacity));
        // The element keeps opacity as a fraction and the control shows whole percent: 0.5 becomes
        // 50.
        m_opacity->SetPos(int(std::trunc(double(opacity) * 100)));
        float angle = 0;
        FillCheck(m_element->get_Angle(&angle));
        // The angle is stored as part of a full turn: 0.875 * 360 is 315, which is above 179 and
        // so becomes -45. The remainder brings a full turn, 1.0, back to 0.
        int degrees = int(std::trunc(double(angle) * 360)) % 360;
        if (degrees > 179)
            degrees -= 360;
        m_angle->SetPos(degrees);
        COLORREF from = 0, to = 0;
        FillCheck(m_element->get_Color1(&from));
        FillCheck(m_element->get_Color2(&to));
        m_from->SetColour(from);
        m_to->SetColour(to);
        ComPtr<IImage> image = engine::Query<IImage>(m_element);
        if (!image) {
            cancel = true;
            return;
        }
        for (const auto& f : {std::pair<const char*, int>{"color1field", 3794}, {"color2field", 3795}}) {
            Variant value;
            const BStr tag{QString::fromLatin1(f.first)};
            engine::Check<IImage>(image->get_Tag(tag.Get(), &value));
            // A tag that holds no text leaves the edit as it is.
            if (value.vt == VT_BSTR)
                Field(f.second)->setText(BstrToQString(value.bstrVal));
        }
    });
    if (cancel)
        return false;
    OnTypeChange();
    return true;
}

int CDesignEditFillDlg::DoModal()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    return exec();
}

// Disables what only a gradient uses: the angle, the second colour, its field name and their
// labels. The values stay in the disabled controls, and accept writes them whatever the type.
void CDesignEditFillDlg::OnTypeChange()
{
    const bool fountain = m_types->HasSelection() && m_types->GetIntValue() != 0;
    m_angle->setEnabled(fountain);
    m_to->setEnabled(fountain);
    Field(3795)->setEnabled(fountain);
    // These labels have no members and are found by number, so each number must match a label made
    // in the constructor.
    for (int id : {3793, 3796, 3797, 3798})
        findChild<QLabel*>(QString::number(id))->setEnabled(fountain);
}

void CDesignEditFillDlg::accept()
{
    const int type = m_types->HasSelection() ? m_types->GetIntValue() : 0;
    // An emptied edit stands for full opacity, and in the next line for -45 degrees.
    const int opacity = NumberOrDefault(m_opacity->text(), 100);
    const int angle = NumberOrDefault(m_angle->text(), -45);
    RunCommand([&] {
        FillCheck(m_element->put_FillType(type));
        // Dividing by 100.0 keeps the fraction; with integers 50 / 100 would be 0.
        FillCheck(m_element->put_Opacity(float(opacity / 100.0)));
        // Undoes the shift made on loading: -45 + 360 is 315, and 315 / 360 is 0.875. For 90 the
        // sum is 450, and the remainder brings it back to 90.
        FillCheck(m_element->put_Angle(float(double((angle + 360) % 360) / 360)));
        FillCheck(m_element->SetColors(m_from->GetColour(), m_to->GetColour()));
        ComPtr<IImage> image = engine::Query<IImage>(m_element);
        // The tags need IImage. The type, opacity, angle and colours are already set at this point
        // and stay so.
        if (!image)
            throw ComError(E_POINTER);
        for (const auto& f : {std::pair<const char*, int>{"color1field", 3794}, {"color2field", 3795}}) {
            const BStr tag{QString::fromLatin1(f.first)};
            const QString text = Field(f.second)->text();
            // An empty name is stored as no tag at all. The text is not trimmed, so a single space
            // counts as a name.
            if (text.isEmpty()) {
                engine::Check<IImage>(image->RemoveTag(tag.Get()));
            } else {
                const Variant value(text);
                engine::Check<IImage>(image->put_Tag(tag.Get(), value));
            }
        }
    });
    // Named through the base class; a bare accept() would call this override again.
    QDialog::accept();
}

CDesignEditGridDlg::CDesignEditGridDlg(QWidget* parent)
    : QDialog(parent), m_across(new QLineEdit(this)), m_down(new QLineEdit(this))
{
    setObjectName(QStringLiteral("CDesignEditGridDlg"));
    setWindowTitle(QStringLiteral("Grid"));
    m_across->setObjectName(QStringLiteral("3501"));
    m_down->setObjectName(QStringLiteral("3502"));
    auto* layout = new QGridLayout(this);
    auto* across = new QLabel(QStringLiteral("Number &across:"), this);
    across->setBuddy(m_across);
    layout->addWidget(across, 0, 0);
    layout->addWidget(m_across, 0, 1);
    auto* down = new QLabel(QStringLiteral("Number &down:"), this);
    down->setBuddy(m_down);
    layout->addWidget(down, 1, 0);
    layout->addWidget(m_down, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OnCountChange uses m_ok, so it must be set before a text change can reach that handler.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 2, 0, 1, 2);
    connect(m_across, &QLineEdit::textChanged, this, [this] { OnCountChange(); });
    connect(m_down, &QLineEdit::textChanged, this, [this] { OnCountChange(); });
}

void CDesignEditGridDlg::SetElement(IGridImage* element) { m_element = element; }

bool CDesignEditGridDlg::OnInitDialog()
{
    if (!m_element)
        return false;
    RunCommand([&] {
        // Both counts are read before either is stored, so a failure in the second call leaves the
        // held pair unchanged.
        SHORT across = 0, down = 0;
        FillCheck(m_element->get_Columns(&across));
        FillCheck(m_element->get_Rows(&down));
        m_acrossValue = across;
        m_downValue = down;
    });
    m_across->setText(QString::number(m_acrossValue));
    m_down->setText(QString::number(m_downValue));
    // Settles the OK button even when the texts were already the same and no textChanged was sent.
    OnCountChange();
    return true;
}

int CDesignEditGridDlg::DoModal()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    return exec();
}

void CDesignEditGridDlg::OnCountChange()
{
    // toInt gives 0 for empty, non-numeric or overflowing text, so the test for > 0 covers those
    // along with zero and negative counts. Both must pass: 3 by 0 keeps OK disabled.
    m_ok->setEnabled(m_across->text().trimmed().toInt() > 0 && m_down->text().trimmed().toInt() > 0);
}

void CDesignEditGridDlg::accept()
{
    // Letters in a count are refused; the values held are written.
    bool acrossOk = false, downOk = false;
    const int across = m_across->text().trimmed().toInt(&acrossOk);
    if (acrossOk) {
        m_acrossValue = across;
        // Down is parsed only after across succeeded. With "4" and "x" the new across is held and
        // down keeps its earlier value; with "x" first, neither changes.
        const int down = m_down->text().trimmed().toInt(&downOk);
        if (downOk)
            m_downValue = down;
    }
    if (!acrossOk || !downOk)
        AfxMessageBox(QStringLiteral("Please enter an integer."), MB_ICONEXCLAMATION);
    RunCommand([&] {
        FillCheck(m_element->put_Columns(SHORT(m_acrossValue)));
        FillCheck(m_element->put_Rows(SHORT(m_downValue)));
    });
    QDialog::accept();
}
