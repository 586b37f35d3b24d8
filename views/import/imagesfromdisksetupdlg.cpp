// The setup of the import from disk: reference, path, rotation, mirroring, LUT and sharpening.
#include "views/import/imagesfromdisksetupdlg.h"

#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "views/imagedialogs/clutsdlg.h"
#include "views/controls/menulist.h"
#include "views/import/imagesfromdisksettings.h"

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
// The constructor asks for its title with LoadString(IDD), and IDD is the same 169; the two
// numbers must stay equal.
const StringTableRegistration kImagesfromdisksetupdlgStrings{{169, "Images From Disk Setup"}};

// Gives the widget the name "ctl" plus its id, for example "ctl1813" for the LUT list, and returns
// it in its own type so that it can be stored in a member on the same line. ControlOf builds the
// same name to find it again.
template <typename W> W* Named(W* widget, int id)
{
    widget->setObjectName(QStringLiteral("ctl%1").arg(id));
    return widget;
}
} // namespace

CImagesFromDiskSetupDlg::CImagesFromDiskSetupDlg(bool referenceForced, QWidget* parent)
    : QDialog(parent), m_referenceForced(referenceForced)
{
    setObjectName(QStringLiteral("CImagesFromDiskSetupDlg"));
    setWindowTitle(LoadString(IDD));
    // The constructor only reads the shared settings; apart from the LUT list, which its editor
    // changes directly, they are written in accept, so Cancel leaves them as they were.
    const CImagesFromDiskSettings& s = GetImagesFromDiskSettings();
    auto* layout = new QVBoxLayout(this);
    m_reference = Named(new QCheckBox(QStringLiteral("Import preview only, when printing or exporting access &original file"), this),
                        IDC_REFERENCE);
    layout->addWidget(m_reference);
    // Qt makes radio buttons with the same parent exclude each other. These two belong to the
    // dialog and the four rotations to the group box, so the two choices stay independent; giving
    // them one parent would merge them.
    m_keep = Named(new QRadioButton(QStringLiteral("&Remember the actual path of each image"), this), IDC_KEEP_PATH);
    m_discard = Named(new QRadioButton(QStringLiteral("&Discard the path and search for images when required"), this),
                      IDC_DISCARD_PATH);
    m_note = Named(new QLabel(QStringLiteral("(set the search path(s) for images in jqAdmin or Options)"), this), IDC_PATH_NOTE);
    layout->addWidget(m_keep);
    layout->addWidget(m_discard);
    layout->addWidget(m_note);

    auto* after = new QGroupBox(QStringLiteral("After import"), this);
    auto* grid = new QGridLayout(after);
    grid->addWidget(new QLabel(QStringLiteral("If no EXIF data in image, then:"), after), 0, 0, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Rotate:"), after), 1, 0);
    // The order of this table is the meaning of Rotate: the index is stored, not the id. The ids
    // do not run in that order: 180 degrees is index 2 with id 1625, while 270 degrees is index 3
    // with id 1624.
    const struct {
        int id;
        const char* text;
    } rotations[] = {{IDC_ROTATE_0, "&0\u00B0"}, {IDC_ROTATE_90, "&90\u00B0"}, {IDC_ROTATE_180, "&180\u00B0"}, {IDC_ROTATE_270, "2&70\u00B0"}};
    for (int i = 0; i < 4; ++i) {
        m_rotate[i] = Named(new QRadioButton(QString::fromUtf8(rotations[i].text), after), rotations[i].id);
        // Column 0 holds the label, so rotation i goes into column i + 1.
        grid->addWidget(m_rotate[i], 1, i + 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Mirror:"), after), 2, 0);
    m_flipVertical = Named(new QCheckBox(QStringLiteral("&Vertical"), after), IDC_FLIP_VERTICAL);
    m_flipHorizontal = Named(new QCheckBox(QStringLiteral("&Horizontal"), after), IDC_FLIP_HORIZONTAL);
    grid->addWidget(m_flipVertical, 2, 1);
    grid->addWidget(m_flipHorizontal, 2, 2);
    layout->addWidget(after);

    auto* lut = new QGroupBox(QStringLiteral("Apply &LUT"), this);
    auto* lutLayout = new QVBoxLayout(lut);
    m_lut = Named(new QComboBox(lut), IDC_LUT);
    auto* lutRow = new QHBoxLayout;
    lutRow->addWidget(m_lut, 1);
    // The picture beside the list opens the LUT editor on the settings' own list.
    auto* editLuts = Named(new QToolButton(lut), IDC_EDIT_LUTS);
    editLuts->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    editLuts->setToolTip(QStringLiteral("Edit the LUTs"));
    editLuts->setAutoRaise(true);
    lutRow->addWidget(editLuts);
    lutLayout->addLayout(lutRow);
    connect(editLuts, &QToolButton::clicked, this, &CImagesFromDiskSetupDlg::OnEditLUTs);
    layout->addWidget(lut);

    auto* sharpen = new QGridLayout;
    m_sharpen = Named(new QCheckBox(QStringLiteral("&Sharpen"), this), IDC_SHARPEN);
    m_kernel = Named(new CMenuList(this), IDC_KERNEL);
    // Each size is keyed by a LONG variant, the same type SetValue is given below when the stored
    // kernel is selected.
    for (int k : {3, 5, 7})
        m_kernel->AddItem(Variant(LONG(k)), QString::number(k));
    m_strength = Named(new QLineEdit(this), IDC_STRENGTH);
    // The validator still lets unfinished input stand, such as an empty field or a lone minus
    // sign, so accept checks the number once more.
    m_strength->setValidator(new QIntValidator(-32768, 32767, m_strength));
    sharpen->addWidget(m_sharpen, 0, 0);
    // The labels' letters move to their fields.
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
    // accept is virtual, so this connection reaches the override below and its check of the
    // strength.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // When the reference is forced, the box shows checked and cannot be changed, whatever the
    // settings say; accept then leaves the stored choice alone.
    m_reference->setChecked(referenceForced || s.Reference);
    m_reference->setEnabled(!referenceForced);
    (s.KeepPath ? m_keep : m_discard)->setChecked(true);
    // Rotate is a public field that can be set without going through Load, so the range is checked
    // again before it indexes the four buttons.
    m_rotate[s.Rotate >= 0 && s.Rotate <= 3 ? s.Rotate : 0]->setChecked(true);
    m_flipVertical->setChecked(s.FlipVertical);
    m_flipHorizontal->setChecked(s.FlipHorizontal);
    m_sharpen->setChecked(s.sharpen.on);
    m_kernel->SetValue(Variant(LONG(s.sharpen.kernel)));
    m_strength->setText(QString::number(s.sharpen.strength));
    FillLUTList(s.LUT);
    // The clicked signal comes from the user only, not from setChecked, so both handlers are
    // called once by hand below to bring the enabled states in line with the loaded values.
    connect(m_reference, &QCheckBox::clicked, this, &CImagesFromDiskSetupDlg::OnReferenceChange);
    connect(m_sharpen, &QCheckBox::clicked, this, &CImagesFromDiskSetupDlg::OnSharpen);
    OnReferenceChange();
    OnSharpen();
}

// The search goes through nested children, so controls inside the group boxes are found too; an id
// without a control gives null.
QWidget* CImagesFromDiskSetupDlg::ControlOf(int id) const { return findChild<QWidget*>(QStringLiteral("ctl%1").arg(id)); }

void CImagesFromDiskSetupDlg::OnEditLUTs()
{
    // Input LUTs; the editor works on the settings' list itself, so its OK stands even when this
    // dialog is cancelled afterwards.
    const QString chosen = m_lut->currentIndex() > 0 ? m_lut->currentData().toString() : QString();
    CLUTsDlg editor(GetImagesFromDiskSettings().luts, false, chosen, this);
    // The list is rebuilt only after the editor's OK, because names and entries may have changed;
    // the editor's result becomes the selection. Otherwise the list and the choice stay as they
    // are.
    if (editor.DoModal() == 1)
        FillLUTList(editor.Result());
}

void CImagesFromDiskSetupDlg::FillLUTList(const QString& name)
{
    // "none", then each tone curve of the settings' own list by its description; a stored id
    // the list does not hold selects "none".
    m_lut->setUpdatesEnabled(false);
    m_lut->clear();
    // "none" carries an empty id, which accept stores as an empty LUT. It must stay first, since
    // index 0 is taken as "none" here and in OnEditLUTs.
    m_lut->addItem(LoadString(1361), QString());
    const CLUTs& luts = GetImagesFromDiskSettings().luts;
    for (int i = 0; i < luts.GetCount(); ++i) {
        const CLUT entry = luts.At(i);
        m_lut->addItem(entry.name, entry.id);
    }
    // Curve i of the settings' list sits at index i + 1, so the id of the second curve selects
    // index 2. An empty or unknown name gives -1 and falls back to index 0.
    const int found = name.isEmpty() ? -1 : m_lut->findData(name);
    m_lut->setCurrentIndex(found < 0 ? 0 : found);
    m_lut->setUpdatesEnabled(true);
}

// Remembering or discarding the path matters only for referenced pictures. The buttons are merely
// disabled and keep their check, so accept stores KeepPath in either case.
void CImagesFromDiskSetupDlg::OnReferenceChange()
{
    const bool on = m_reference->isChecked();
    m_keep->setEnabled(on);
    m_discard->setEnabled(on);
    m_note->setEnabled(on);
}

void CImagesFromDiskSetupDlg::OnSharpen()
{
    m_kernel->setEnabled(m_sharpen->isChecked());
    m_strength->setEnabled(m_sharpen->isChecked());
}

// The strength is checked before the first setting is written, so a refused input leaves all of
// them unchanged and the dialog open. The check applies even with sharpening off. The values go
// into the shared object only; writing them to the profile is the work of its Save.
void CImagesFromDiskSetupDlg::accept()
{
    bool ok = false;
    // toInt fails for an empty text or one like "12.5", and ok then stays false.
    const int strength = m_strength->text().toInt(&ok);
    if (!ok || strength < -32768 || strength > 32767) {
        AfxMessageBox(QStringLiteral("Please enter an integer between -32768 and 32767."), MB_ICONEXCLAMATION);
        m_strength->setFocus();
        return;
    }
    CImagesFromDiskSettings& s = GetImagesFromDiskSettings();
    if (!m_referenceForced)
        s.Reference = m_reference->isChecked();
    s.KeepPath = m_keep->isChecked();
    s.Rotate = 0;
    // The buttons exclude each other, so at most one index is taken; the 0 set before stands if
    // none is checked.
    for (int i = 0; i < 4; ++i) {
        if (m_rotate[i]->isChecked())
            s.Rotate = i;
    }
    s.FlipVertical = m_flipVertical->isChecked();
    s.FlipHorizontal = m_flipHorizontal->isChecked();
    s.LUT = m_lut->currentData().toString();
    s.sharpen.on = m_sharpen->isChecked();
    s.sharpen.kernel = m_kernel->GetIntValue();
    s.sharpen.strength = strength;
    QDialog::accept();
}
