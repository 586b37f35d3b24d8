// The Color Management dialog of the viewer.
#include "bmptool/colormanagementdlg.h"

#include "bmptool/profilecontrols.h"
#include "bmptool/viewersettings.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace diffel {

namespace {

QFrame* EtchedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The result is null for an id never added or for a control of another class. The callers here use
// it unchecked, which holds because the constructor adds every id they pass.
QComboBox* Combo(const CColorManagementDlg& dialog, int id)
{
    return qobject_cast<QComboBox*>(dialog.GetDlgItem(id));
}

QCheckBox* Check(const CColorManagementDlg& dialog, int id)
{
    return qobject_cast<QCheckBox*>(dialog.GetDlgItem(id));
}

} // namespace

// Each list is told the ids of its combo box, text and path controls before these exist. The
// stored settings are not read here but in OnInitDialog.
CColorManagementDlg::CColorManagementDlg(QWidget* parent)
    : QDialog(parent)
    , m_imageList(CProfileList::Kind::Image, IDC_IMAGE_PROFILE, IDC_IMAGE_TEXT, IDC_IMAGE_PATH)
    , m_printerList(CProfileList::Kind::Printer, IDC_PRINTER_PROFILE, IDC_PRINTER_TEXT, IDC_PRINTER_PATH)
{
    setWindowTitle(QStringLiteral("Color Management"));
    // One handler serves all four owner-drawn controls; OnDrawItem tells them apart by the control
    // id in the record.
    const DrawItemHandler draw = [this](const DrawItemRecord& record) { OnDrawItem(record); };
    auto* layout = new QVBoxLayout(this);

    auto* icm = new QCheckBox(QStringLiteral("Enable Color Management"), this);
    Add(IDC_ENABLE_ICM, icm);
    layout->addWidget(icm);
    layout->addWidget(EtchedLine(this));
    layout->addWidget(new QLabel(QStringLiteral("Image Color Space:"), this));
    auto* image = new CProfileCombo(IDC_IMAGE_PROFILE, draw, this);
    Add(IDC_IMAGE_PROFILE, image);
    layout->addWidget(image);
    auto* imageText = new CEllipsisStatic(this);
    Add(IDC_IMAGE_TEXT, imageText);
    layout->addWidget(imageText);
    auto* imagePath = new COwnerDrawnStatic(IDC_IMAGE_PATH, draw, this);
    Add(IDC_IMAGE_PATH, imagePath);
    layout->addWidget(imagePath);
    layout->addWidget(new QLabel(QStringLiteral("Rendering Intent:"), this));
    auto* intent = new QComboBox(this);
    // The position in this list is the stored intent, and IntentToLcs maps the same numbers:
    // choosing Saturation stores 2, which becomes LCS_GM_BUSINESS. Reordering the entries would
    // change the meaning of saved settings.
    intent->addItems({QStringLiteral("Perceptual (recommended)"), QStringLiteral("Relative Colorimetric"),
                      QStringLiteral("Saturation"), QStringLiteral("Absolute Colorimetric")});
    // A combo box selects its first entry by itself once filled. Clearing that lets a stored
    // intent outside 0 to 3 show as no choice instead of as Perceptual.
    intent->setCurrentIndex(-1);
    Add(IDC_INTENT, intent);
    layout->addWidget(intent);
    layout->addWidget(EtchedLine(this));

    auto* proofing = new QCheckBox(QStringLiteral("Enable Soft Proofing"), this);
    Add(IDC_ENABLE_PROOFING, proofing);
    layout->addWidget(proofing);
    layout->addWidget(new QLabel(QStringLiteral("Printer Profile:"), this));
    auto* printer = new CProfileCombo(IDC_PRINTER_PROFILE, draw, this);
    Add(IDC_PRINTER_PROFILE, printer);
    layout->addWidget(printer);
    auto* printerText = new CEllipsisStatic(this);
    Add(IDC_PRINTER_TEXT, printerText);
    layout->addWidget(printerText);
    auto* printerPath = new COwnerDrawnStatic(IDC_PRINTER_PATH, draw, this);
    Add(IDC_PRINTER_PATH, printerPath);
    layout->addWidget(printerPath);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CColorManagementDlg::OnOK);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The clicked signal comes from the user's clicks, not from setChecked, so OnInitDialog has to
    // call UpdateControls itself after setting the boxes.
    connect(icm, &QCheckBox::clicked, this, &CColorManagementDlg::UpdateControls);
    connect(proofing, &QCheckBox::clicked, this, &CColorManagementDlg::UpdateControls);
    // A choice of the user's, not one the code makes.
    connect(image, QOverload<int>::of(&QComboBox::activated), this, &CColorManagementDlg::OnImageProfileSelChange);
    connect(printer, QOverload<int>::of(&QComboBox::activated), this, &CColorManagementDlg::OnPrinterProfileSelChange);
}

CColorManagementDlg::~CColorManagementDlg() = default;

void CColorManagementDlg::Add(int id, QWidget* control)
{
    control->setObjectName(QString::number(id));
    m_controls.insert(id, control);
}

int CColorManagementDlg::DoModal()
{
    // OnOK ends the modal loop with IDOK; any other result, such as the 0 of reject, is reported
    // as IDCANCEL.
    return exec() == IDOK ? IDOK : IDCANCEL;
}

void CColorManagementDlg::showEvent(QShowEvent* event)
{
    // The controls get their values before the base class handles the event. A later show skips
    // this, so the dialog then keeps what its controls held.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CColorManagementDlg::OnInitDialog()
{
    // A caller may run this before the dialog is shown; the flag then keeps showEvent from
    // overwriting changes made in between.
    if (m_initialised)
        return;
    m_initialised = true;
    CWaitCursor wait;
    m_imageList.Empty(*this);
    m_printerList.Empty(*this);
    const ViewerSettings& s = Settings();
    Check(*this, IDC_ENABLE_ICM)->setChecked(s.icmEnabled);
    if (s.icmIntent >= 0 && s.icmIntent <= 3)
        Combo(*this, IDC_INTENT)->setCurrentIndex(s.icmIntent);
    Check(*this, IDC_ENABLE_PROOFING)->setChecked(s.icmProofing);
    m_imageList.Fill(*this, s.icmImageProfile);
    m_printerList.Fill(*this, s.icmPrinterProfile);
    UpdateControls();
}

// Soft proofing counts only while colour management is on. With management off and proofing
// ticked, the printer controls are disabled but the tick stays, so switching management on again
// brings them back.
void CColorManagementDlg::UpdateControls()
{
    const bool icm = Check(*this, IDC_ENABLE_ICM)->isChecked();
    const bool proofing = icm && Check(*this, IDC_ENABLE_PROOFING)->isChecked();
    for (int id : {IDC_IMAGE_PROFILE, IDC_IMAGE_TEXT, IDC_IMAGE_PATH, IDC_INTENT, IDC_ENABLE_PROOFING})
        GetDlgItem(id)->setEnabled(icm);
    for (int id : {IDC_PRINTER_PROFILE, IDC_PRINTER_TEXT, IDC_PRINTER_PATH})
        GetDlgItem(id)->setEnabled(proofing);
}

void CColorManagementDlg::OnImageProfileSelChange()
{
    m_imageList.OnSelChange(*this);
}

void CColorManagementDlg::OnPrinterProfileSelChange()
{
    m_printerList.OnSelChange(*this);
}

void CColorManagementDlg::OnDrawItem(const DrawItemRecord& record)
{
    switch (record.controlId) {
    case IDC_IMAGE_PROFILE: DrawProfileItem(m_imageList, record); break;
    case IDC_PRINTER_PROFILE: DrawProfileItem(m_printerList, record); break;
    case IDC_IMAGE_PATH: DrawProfilePath(m_imageList, record); break;
    case IDC_PRINTER_PATH: DrawProfilePath(m_printerList, record); break;
    default: break;
    }
}

// All values are read into locals and checked before the first setting is written, so a refused OK
// leaves the settings unchanged and the dialog open.
void CColorManagementDlg::OnOK()
{
    const bool icm = Check(*this, IDC_ENABLE_ICM)->isChecked();
    const QString image = m_imageList.SelectedPath();
    const int intent = Combo(*this, IDC_INTENT)->currentIndex();
    const bool proofing = Check(*this, IDC_ENABLE_PROOFING)->isChecked();
    const QString printer = m_printerList.SelectedPath();
    // Zero can mean "not refused" because the control ids start at 1004. Only the first failing
    // check counts: with management and proofing on and both profiles missing, the focus goes to
    // the image list.
    int refusedAt = 0;
    if (icm && image.isEmpty())
        refusedAt = IDC_IMAGE_PROFILE;
    else if (intent < 0 || intent > 3)
        refusedAt = IDC_INTENT;
    else if (icm && proofing && printer.isEmpty())
        refusedAt = IDC_PRINTER_PROFILE;
    if (refusedAt) {
        MessageBeep(MB_OK);
        GetDlgItem(refusedAt)->setFocus();
        return;
    }
    // A profile path may be empty here when the feature that needs it is off. The values are in
    // Settings() at once; CCompareApp::ExitInstance saves them later.
    ViewerSettings& s = Settings();
    s.icmEnabled = icm;
    s.icmImageProfile = image;
    s.icmIntent = intent;
    s.icmProofing = proofing;
    s.icmPrinterProfile = printer;
    done(IDOK);
}

} // namespace diffel
