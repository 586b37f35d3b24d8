// CPrintBitmapSetupDlg: the options of bitmap-file output.
#include "views/printing/printbitmapsetupdlg.h"

#include "output/printing/print.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "views/imagedialogs/clutsdlg.h"
#include "views/controls/menulist.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QIntValidator>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Registers the text that FillLUTList loads by number for the row meaning no tone curve.
const StringTableRegistration kPrintbitmapsetupdlgStrings{{1360, "[none]"}};

// Wraps a number as the value of a CMenuList entry. OnInitDialog selects an entry by that number
// with SetIntValue, and accept() reads it back with GetIntValue, so the list can be reordered
// without changing what is stored.
Variant IntValue(int v)
{
    Variant value;
    value.vt = VT_INT;
    value.intVal = v;
    return value;
}

} // namespace

CPrintBitmapSetupDlg::CPrintBitmapSetupDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CPrintBitmapSetupDlg"));
    setWindowTitle(QStringLiteral("Print Bitmap Setup"));
    // Gives a control its object name and keeps its numeric id in the dynamic property
    // "controlId", so it can be looked up either way.
    auto tag = [](QWidget* widget, int id, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        widget->setProperty("controlId", id);
    };
    m_dpi = new QComboBox(this);
    tag(m_dpi, IDC_DPI, "dpi");
    m_dpi->setEditable(true);
    for (const char* dpi : {"75", "100", "150", "200", "300"})
        m_dpi->addItem(QString::fromLatin1(dpi));
    // The validator also lets zero and negative numbers through while typing; the lower limit is
    // enforced in accept().
    m_dpi->setValidator(new QIntValidator(-99999, 99999, m_dpi));
    m_format = new CMenuList(this);
    tag(m_format, IDC_FORMAT, "format");
    m_rotate = new QButtonGroup(this);
    auto* rotations = new QHBoxLayout;
    const char* const turns[] = {"&0\u00b0", "&90\u00b0", "&180\u00b0", "&270\u00b0"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(turns[i]), this);
        tag(radio, IDC_ROTATE_0 + i, "rotate");
        // Replaces the name all four buttons got from tag() with one of their own: i = 2 gives
        // "rotate180".
        radio->setObjectName(QStringLiteral("rotate%1").arg(i * 90));
        // The button's id in the group is the number of quarter turns, 0 to 3, not the degrees.
        // BitmapRotate holds the same number, so 270 degrees is stored as 3.
        m_rotate->addButton(radio, i);
        rotations->addWidget(radio);
    }
    m_lut = new QComboBox(this);
    tag(m_lut, IDC_LUT, "lut");
    m_sharpen = new QCheckBox(QStringLiteral("&Sharpen"), this);
    tag(m_sharpen, IDC_SHARPEN, "sharpen");
    m_kernel = new CMenuList(this);
    tag(m_kernel, IDC_KERNEL, "kernel");
    m_strength = new QSpinBox(this);
    tag(m_strength, IDC_STRENGTH, "strength");
    m_strength->setRange(0, 1000);

    auto* grid = new QGridLayout;
    // The label is made the buddy of its control, so that the letter after & in the label moves
    // the focus to that control.
    auto row = [&](int at, const char* text, QWidget* widget) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setBuddy(widget);
        grid->addWidget(label, at, 0);
        grid->addWidget(widget, at, 1);
    };
    row(0, "&DPI:", m_dpi);
    row(1, "&Format:", m_format);
    grid->addLayout(rotations, 2, 1);
    row(3, "Apply &LUT", m_lut);
    // The picture beside the list opens the LUT editor on the settings' own list.
    auto* editLuts = new QToolButton(this);
    tag(editLuts, IDC_EDIT_LUTS, "editLuts");
    editLuts->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    editLuts->setToolTip(QStringLiteral("Edit the LUTs"));
    editLuts->setAutoRaise(true);
    grid->addWidget(editLuts, 3, 2);
    connect(editLuts, &QToolButton::clicked, this, &CPrintBitmapSetupDlg::OnEditLUTs);
    grid->addWidget(m_sharpen, 4, 0);
    row(5, "&Kernel", m_kernel);
    row(6, "S&trength", m_strength);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintBitmapSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintBitmapSetupDlg::reject);
    // clicked comes from the user's action and not from setChecked(), which is why OnInitDialog
    // calls OnSharpen itself after setting the box.
    connect(m_sharpen, &QCheckBox::clicked, this, &CPrintBitmapSetupDlg::OnSharpen);
    // Must stay last: it fills and sets the controls, whose pointers have no value until the lines
    // above have run.
    OnInitDialog();
}

int CPrintBitmapSetupDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CPrintBitmapSetupDlg::OnInitDialog()
{
    const CPrint& print = GetPrintSettings();
    m_format->AddItem(IntValue(BitmapJpeg), QStringLiteral("JPEG"));
    m_format->AddItem(IntValue(BitmapTiff), QStringLiteral("TIFF"));
    m_format->AddItem(IntValue(BitmapTarga), QStringLiteral("TARGA"));
    m_format->AddItem(IntValue(BitmapPng), QStringLiteral("PNG"));
    m_format->AddItem(IntValue(BitmapBmp), QStringLiteral("Windows bitmap (BMP)"));
    for (int kernel : {3, 5, 7})
        m_kernel->AddItem(IntValue(kernel), QString::number(kernel));
    m_dpi->setEditText(QString::number(print.BitmapDPI));
    m_format->SetIntValue(print.BitmapFormat);
    // button() returns null for an id no button has. No rotation is then checked, and accept()
    // stores 0.
    if (QAbstractButton* turn = m_rotate->button(print.BitmapRotate))
        turn->setChecked(true);
    // "[none]", then each tone curve of the settings' list by its description; the one named by
    // the setting is chosen ("[none]" when the list holds no such curve).
    FillLUTList(print.LUT);
    m_sharpen->setChecked(print.Sharpen.on);
    m_kernel->SetIntValue(print.Sharpen.kernel);
    m_strength->setValue(print.Sharpen.strength);
    OnSharpen();
}

// Rebuilds the list from the settings and selects the curve whose id is name. Each row shows the
// curve's name and carries its id as data, and row 0 is "[none]", so the curve at index 0 of the
// settings is row 1. It runs when the dialog opens and again after the LUT editor.
void CPrintBitmapSetupDlg::FillLUTList(const QString& name)
{
    const CPrint& print = GetPrintSettings();
    m_lut->clear();
    m_lut->addItem(LoadString(1360), QString());
    for (int i = 0; i < print.LUTs.GetCount(); ++i) {
        const CLUT entry = print.LUTs.At(i);
        m_lut->addItem(entry.name, entry.id);
    }
    const int chosen = name.isEmpty() ? -1 : m_lut->findData(name);
    m_lut->setCurrentIndex(chosen < 0 ? 0 : chosen);
}

void CPrintBitmapSetupDlg::OnEditLUTs()
{
    // Output LUTs; the editor works on the settings' list itself.
    const QString chosen = m_lut->currentIndex() > 0 ? m_lut->currentData().toString() : QString();
    CLUTsDlg editor(GetPrintSettings().LUTs, true, chosen, this);
    // Only a result of 1 refills the list, with the editor's result selected; otherwise rows and
    // selection stay as they were.
    if (editor.DoModal() == 1)
        FillLUTList(editor.Result());
}

// Only enables or disables the two fields. Their values stay, and accept() stores them even with
// sharpening off, so they return when it is switched on again.
void CPrintBitmapSetupDlg::OnSharpen()
{
    m_kernel->setEnabled(m_sharpen->isChecked());
    m_strength->setEnabled(m_sharpen->isChecked());
}

void CPrintBitmapSetupDlg::accept()
{
    // toInt() gives 0 for text that is not a number, so an empty box, "0" and "-75" all end in the
    // same refusal: focus, beep, and the dialog stays open. The test comes before any write, so a
    // refused OK leaves the settings untouched.
    const int dpi = m_dpi->currentText().toInt();
    if (dpi <= 0) {
        m_dpi->setFocus();
        QApplication::beep();
        return;
    }
    CPrint& print = GetPrintSettings();
    print.BitmapDPI = dpi;
    if (m_format->HasSelection())
        print.BitmapFormat = m_format->GetIntValue();
    // checkedId() is -1 when no button is checked; that becomes 0, no rotation.
    print.BitmapRotate = std::max(0, m_rotate->checkedId());
    print.LUT = m_lut->currentIndex() > 0 ? m_lut->currentData().toString() : QString();
    print.Sharpen.on = m_sharpen->isChecked();
    if (m_kernel->HasSelection())
        print.Sharpen.kernel = m_kernel->GetIntValue();
    print.Sharpen.strength = m_strength->value();
    QDialog::accept();
}
