// The folder online exclusion dialog.
#include "views/files/folderonlinedlg.h"

#include "model/folderslist.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

// The bits of the four single exclusions, in the order of their check boxes.
const DWORD kSingleBits[4] = {ExcludeOnlineSubjectIdentify, ExcludeOnlineFamilyIdentify, ExcludeOnlineFolderIdentify,
                              ExcludeOnlineImages};

// Sets or clears the given bit and leaves the others alone: flags 0x05 with bit 0x04 stay 0x05
// when on and become 0x01 when off.
DWORD WithBit(DWORD flags, DWORD bit, bool on)
{
    return on ? (flags | bit) : (flags & ~bit);
}

} // namespace

// Creates all controls, then loads them from the two flag values, and connects the click handlers
// last. The handlers listen to clicked, which setChecked does not emit, so loading never runs
// them: if both present bits come in set, both boxes show ticked until the user clicks one.
CFolderOnlineDlg::CFolderOnlineDlg(DWORD excludeFlags, DWORD presentFlags, QWidget* parent)
    : QDialog(parent), m_excludeFlags(excludeFlags), m_presentFlags(presentFlags)
{
    setObjectName(QStringLiteral("CFolderOnlineDlg"));
    setWindowTitle(QStringLiteral("Folder exclude/present online"));
    auto* layout = new QVBoxLayout(this);
    auto* exclude = new QGroupBox(QStringLiteral("Exclude folder(s)"), this);
    auto* excludeLayout = new QVBoxLayout(exclude);
    m_everything = new QCheckBox(QStringLiteral("&Everything"), exclude);
    m_everything->setObjectName(QStringLiteral("everything"));
    excludeLayout->addWidget(m_everything);
    const char* singles[4] = {"Identify &subject folder list", "Identify &family folder list", "Identify folder &list",
                              "Browsing for folder &images"};
    for (int i = 0; i < 4; ++i) {
        m_single[i] = new QCheckBox(QString::fromLatin1(singles[i]), exclude);
        m_single[i]->setObjectName(QStringLiteral("single%1").arg(i));
        excludeLayout->addWidget(m_single[i]);
    }
    layout->addWidget(exclude);
    m_subfolders = new QCheckBox(QStringLiteral("Similarly exclude &all subfolders"), this);
    m_subfolders->setObjectName(QStringLiteral("subfolders"));
    layout->addWidget(m_subfolders);
    auto* present = new QGroupBox(QStringLiteral("Present switch for"), this);
    auto* presentLayout = new QVBoxLayout(present);
    m_presentThis = new QCheckBox(QStringLiteral("This folder"), present);
    m_presentThis->setObjectName(QStringLiteral("presentThis"));
    m_presentSub = new QCheckBox(QStringLiteral("All subfolders"), present);
    m_presentSub->setObjectName(QStringLiteral("presentSub"));
    presentLayout->addWidget(m_presentThis);
    presentLayout->addWidget(m_presentSub);
    layout->addWidget(present);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFolderOnlineDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFolderOnlineDlg::reject);

    // Only the low byte decides, and all eight of its bits must be set: 0xFF and 0x1FF both show
    // as Everything, while 0x7F is shown through the single boxes.
    const bool everything = (m_excludeFlags & 0xFF) == 0xFF;
    m_everything->setChecked(everything);
    // Under Everything the single boxes stay clear although their bits are set, so unticking
    // Everything starts from an empty choice.
    for (int i = 0; i < 4; ++i)
        m_single[i]->setChecked(!everything && (m_excludeFlags & kSingleBits[i]));
    m_subfolders->setChecked(m_excludeFlags & ExcludeOnlineSubfolders);
    m_presentThis->setChecked(m_presentFlags & PresentOnlineSelf);
    m_presentSub->setChecked(m_presentFlags & PresentOnlineContents);
    UpdateEnabled();
    connect(m_everything, &QCheckBox::clicked, this, [this] { UpdateEnabled(); });
    // The two present switches exclude each other; clearing one leaves the other.
    connect(m_presentThis, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_presentSub->setChecked(false);
    });
    connect(m_presentSub, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_presentThis->setChecked(false);
    });
}

// Changes only whether the single boxes can be clicked. Their ticks stay, so choices made before
// Everything was ticked count again once it is unticked.
void CFolderOnlineDlg::UpdateEnabled()
{
    for (QCheckBox* single : m_single)
        single->setEnabled(!m_everything->isChecked());
}

// Turns the boxes back into the two flag values. Until this runs the members hold what the
// constructor was given, so after Cancel the getters return the original values.
void CFolderOnlineDlg::accept()
{
    // Ticking all four single boxes counts as Everything, so the dialog need not tell the two
    // apart. With three of four ticked, the bits are set one by one instead.
    bool all = true;
    for (QCheckBox* single : m_single)
        all = all && single->isChecked();
    // Starting from the old value keeps bits that have no box here. The Everything branch is
    // different and replaces the whole value.
    DWORD exclude = m_excludeFlags;
    if (m_everything->isChecked() || all) {
        exclude = ExcludeOnlineEverything;
    } else {
        for (int i = 0; i < 4; ++i)
            exclude = WithBit(exclude, kSingleBits[i], m_single[i]->isChecked());
    }
    // The subfolder bit has to come after the branch above, because the Everything assignment
    // would overwrite a bit set earlier.
    m_excludeFlags = WithBit(exclude, ExcludeOnlineSubfolders, m_subfolders->isChecked());
    m_presentFlags = WithBit(m_presentFlags, PresentOnlineSelf, m_presentThis->isChecked());
    m_presentFlags = WithBit(m_presentFlags, PresentOnlineContents, m_presentSub->isChecked());
    QDialog::accept();
}
