// The Setup dialog of the viewer.
#include "bmptool/setupdlg.h"

#include "bmptool/viewersettings.h"
#include "platform/ui/messagebox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace diffel {

// Offers three display modes and an always-on-top flag, and edits copies that reach the shared
// settings only through OK. The constructor just builds the widgets; the first show fills them
// from Settings(), and OnOK stores the choices before it closes the dialog. Cancel goes straight
// to reject, so the settings keep their values.
CSetupDlg::CSetupDlg(QWidget* parent) : QDialog(parent), m_modes(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("Setup"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Display bitmap"), this);
    auto* groupLayout = new QVBoxLayout(group);
    const char* texts[] = {"&Fit whole bitmap in window", "&Clip bitmap to fill window (maintain aspect ratio)",
                           "&Stretch bitmap to fill window (may distrort image)"};
    // The index is the button's id in the group and also the stored mode, so the texts must stay
    // in DisplayMode order: index 1 is Clip, named mode1001.
    for (int mode = 0; mode < 3; ++mode) {
        auto* button = new QRadioButton(QString::fromLatin1(texts[mode]), group);
        button->setObjectName(QStringLiteral("mode%1").arg(IDC_FIT + mode));
        m_modes->addButton(button, mode);
        groupLayout->addWidget(button);
    }
    layout->addWidget(group);
    m_topmost = new QCheckBox(QStringLiteral("&Window always on top"), this);
    m_topmost->setObjectName(QStringLiteral("alwaysOnTop"));
    layout->addWidget(m_topmost);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetupDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CSetupDlg::~CSetupDlg() = default;

QRadioButton* CSetupDlg::ModeButton(int mode) const
{
    return qobject_cast<QRadioButton*>(m_modes->button(mode));
}

void CSetupDlg::showEvent(QShowEvent* event)
{
    // Loading again on a later show would overwrite choices not yet accepted.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CSetupDlg::OnInitDialog()
{
    m_displayMode = Settings().displayMode;
    m_alwaysOnTop = Settings().alwaysOnTop;
    if (QAbstractButton* button = m_modes->button(m_displayMode))
        button->setChecked(true);
    m_topmost->setChecked(m_alwaysOnTop);
}

void CSetupDlg::OnOK()
{
    const int checked = m_modes->checkedId();
    // checkedId is -1 when no button is checked, as after loading a mode outside 0 to 2; the
    // loaded mode is then kept.
    m_displayMode = checked >= 0 ? checked : m_displayMode;
    m_alwaysOnTop = m_topmost->isChecked();
    Settings().displayMode = m_displayMode;
    Settings().alwaysOnTop = m_alwaysOnTop;
    done(IDOK);
}

int CSetupDlg::DoModal()
{
    // Any other result, such as the 0 from reject, becomes IDCANCEL.
    return exec() == IDOK ? IDOK : IDCANCEL;
}

} // namespace diffel
