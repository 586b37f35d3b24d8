// The hot-source setup: rotation, mirroring, LUT and sharpening of every incoming picture.
#include "views/import/imagesfromhotsetupdlg.h"

#include "platform/com/variant.h"
#include "platform/ui/stringtable.h"
#include "views/imagedialogs/clutsdlg.h"
#include "views/controls/menulist.h"
#include "views/import/imagesfromhotsettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Edits the shared hot-source settings through a modal dialog. The constructor copies them into
// the controls and accept copies them back, so Cancel leaves those values alone. The LUT list is
// the exception: the combo box and the editor work on the settings' own list, with FillLUTList
// rebuilding the rows after an edit. Row 0 stands for no LUT and row i + 1 for entry i, a mapping
// that filling, editing and accepting all share.
const StringTableRegistration kHotSetupStrings{{506, "Images From Hot Source Setup"}, {1361, "[name]"}};

template <typename W> W* HotNamed(W* widget, int id)
{
    // The object name is built from the control's id, 1361 giving "ctl1361", in the same form as
    // in the import window.
    widget->setObjectName(QStringLiteral("ctl%1").arg(id));
    return widget;
}

} // namespace

CImagesFromHotSetupDlg::CImagesFromHotSetupDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CImagesFromHotSetupDlg"));
    setWindowTitle(LoadString(IDD));
    const ImagesFromHotSettings& s = GetImagesFromHotSettings();
    auto* layout = new QVBoxLayout(this);
    auto* after = new QGroupBox(QStringLiteral("After import"), this);
    auto* grid = new QGridLayout(after);
    grid->addWidget(new QLabel(QStringLiteral("Rotate:"), after), 0, 0);
    // Group index order 0, 90, 180, 270 degrees, whatever the ids' order.
    const struct {
        int id;
        const char* text;
    } rotations[] = {{IDC_ROTATE_0, "&0\u00B0"}, {IDC_ROTATE_90, "&90\u00B0"}, {IDC_ROTATE_180, "&180\u00B0"}, {IDC_ROTATE_270, "2&70\u00B0"}};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        m_rotate[i] = HotNamed(new QRadioButton(QString::fromUtf8(rotations[i].text), after), rotations[i].id);
        // The button's index is the rotation value stored in the settings, so index 3 means 270
        // degrees. The group also makes the four buttons exclude each other.
        group->addButton(m_rotate[i], i);
        grid->addWidget(m_rotate[i], 0, i + 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Mirror:"), after), 1, 0);
    m_flipVertical = HotNamed(new QCheckBox(QStringLiteral("&Vertical"), after), IDC_FLIP_VERTICAL);
    m_flipHorizontal = HotNamed(new QCheckBox(QStringLiteral("&Horizontal"), after), IDC_FLIP_HORIZONTAL);
    grid->addWidget(m_flipVertical, 1, 1);
    grid->addWidget(m_flipHorizontal, 1, 2);
    layout->addWidget(after);

    auto* lut = new QGroupBox(QStringLiteral("Apply &LUT"), this);
    auto* lutLayout = new QVBoxLayout(lut);
    m_lut = HotNamed(new QComboBox(lut), IDC_LUT);
    auto* lutRow = new QHBoxLayout;
    lutRow->addWidget(m_lut, 1);
    // The picture beside the list opens the LUT editor on the settings' own list.
    auto* editLuts = HotNamed(new QToolButton(lut), IDC_EDIT_LUTS);
    editLuts->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    editLuts->setToolTip(QStringLiteral("Edit the LUTs"));
    editLuts->setAutoRaise(true);
    lutRow->addWidget(editLuts);
    lutLayout->addLayout(lutRow);
    connect(editLuts, &QToolButton::clicked, this, &CImagesFromHotSetupDlg::OnEditLUTs);
    layout->addWidget(lut);

    auto* sharpen = new QGridLayout;
    m_sharpen = HotNamed(new QCheckBox(QStringLiteral("&Sharpen"), this), IDC_SHARPEN);
    m_kernel = HotNamed(new CMenuList(this), IDC_KERNEL);
    for (int k : {3, 5, 7})
        m_kernel->AddItem(Variant(LONG(k)), QString::number(k));
    m_strength = HotNamed(new QLineEdit(this), IDC_STRENGTH);
    // The upper bound is the largest std::int16_t, so a number the field lets through fits the
    // cast in accept.
    m_strength->setValidator(new QIntValidator(0, 32767, m_strength));
    sharpen->addWidget(m_sharpen, 0, 0);
    auto* kernel = new QLabel(QStringLiteral("&Kernel"), this);
    kernel->setBuddy(m_kernel);
    auto* strength = new QLabel(QStringLiteral("S&trength"), this);
    strength->setBuddy(m_strength);
    sharpen->addWidget(kernel, 0, 1);
    sharpen->addWidget(m_kernel, 0, 2);
    sharpen->addWidget(strength, 0, 3);
    sharpen->addWidget(m_strength, 0, 4);
    layout->addLayout(sharpen);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CImagesFromHotSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The value indexes m_rotate, so it is checked first. Out of range, no button is selected, and
    // accept would then store 0.
    if (s.rotation >= 0 && s.rotation <= 3)
        m_rotate[s.rotation]->setChecked(true);
    m_flipVertical->setChecked(s.flipVertical);
    m_flipHorizontal->setChecked(s.flipHorizontal);
    m_sharpen->setChecked(s.sharpen.on);
    m_kernel->SetValue(Variant(LONG(s.sharpen.kernel)));
    m_strength->setText(QString::number(s.sharpen.strength));
    FillLUTList(s.lutName);
    // setChecked above emits no clicked, so OnSharpen is called once by hand to bring the kernel
    // and strength fields into line with the box.
    connect(m_sharpen, &QCheckBox::clicked, this, &CImagesFromHotSetupDlg::OnSharpen);
    OnSharpen();
}

void CImagesFromHotSetupDlg::OnEditLUTs()
{
    CLUTs& luts = GetImagesFromHotSettings().luts;
    const int item = m_lut->currentIndex();
    // Row 0, or -1 for no selection, gives an empty id; row 2 gives the id of entry 1. The upper
    // test keeps At within the list.
    const QString chosen = item <= 0 || item > luts.GetCount() ? QString() : luts.At(item - 1).id;
    CLUTsDlg editor(luts, false, chosen, this);
    // The rows must be rebuilt after an edit, because their positions are used as indexes into the
    // list. Any other result keeps the rows and the selection.
    if (editor.DoModal() == 1)
        FillLUTList(editor.Result());
}

void CImagesFromHotSetupDlg::FillLUTList(const QString& name)
{
    const CLUTs& luts = GetImagesFromHotSettings().luts;
    // Repainting is held back while the rows are replaced, so the half-filled list is not drawn.
    m_lut->setUpdatesEnabled(false);
    m_lut->clear();
    m_lut->addItem(LoadString(1361));
    // A name that matches no entry leaves row 0 selected, and accepting then stores an empty name.
    // The loop does not stop at a match, so of several entries with the same id the last is
    // chosen.
    int chosen = 0;
    // An entry shows its display text; the settings keep its name (the entry's id).
    for (int i = 0; i < luts.GetCount(); ++i) {
        const CLUT entry = luts.At(i);
        m_lut->addItem(entry.name);
        if (entry.id == name)
            chosen = i + 1;
    }
    m_lut->setUpdatesEnabled(true);
    m_lut->setCurrentIndex(chosen);
}

void CImagesFromHotSetupDlg::OnSharpen()
{
    // The fields are only disabled: their values stay and are stored by accept even when
    // sharpening is off.
    m_kernel->setEnabled(m_sharpen->isChecked());
    m_strength->setEnabled(m_sharpen->isChecked());
}

void CImagesFromHotSetupDlg::accept()
{
    ImagesFromHotSettings& s = GetImagesFromHotSettings();
    // Stays 0 when no button is selected.
    s.rotation = 0;
    for (int i = 0; i < 4; ++i)
        if (m_rotate[i]->isChecked())
            s.rotation = i;
    s.flipVertical = m_flipVertical->isChecked();
    s.flipHorizontal = m_flipHorizontal->isChecked();
    const int item = m_lut->currentIndex();
    // The reverse of FillLUTList: what is stored is the entry's id, not the text shown in the row.
    s.lutName = item <= 0 || item > s.luts.GetCount() ? QString() : s.luts.At(item - 1).id;
    s.sharpen.on = m_sharpen->isChecked();
    // The list's value as it stands: 0 when it has none selected.
    s.sharpen.kernel = std::int16_t(m_kernel->GetIntValue());
    // An empty field converts to 0.
    s.sharpen.strength = std::int16_t(m_strength->text().toInt());
    QDialog::accept();
}
