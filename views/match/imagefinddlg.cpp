// The image find bar of the Images mode.
#include "views/match/imagefinddlg.h"

#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "views/controls/menulist.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The constructor loads the title by this same id, 533, so the two must change together.
const StringTableRegistration kImagefinddlgStrings{{533, "Image Find"}};

QFrame* EtchedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
} // namespace

// LayoutControls is not called here, and a virtual call made in the base constructor would not
// reach this class's override, so the layout has to follow construction.
CImageFindDlg::CImageFindDlg(const DocumentPtr& document, QWidget* parent) : CObjectFindBar(document, parent)
{
    setObjectName(QStringLiteral("CImageFindDlg"));
    setWindowTitle(LoadString(533));
}

CImageFindDlg::~CImageFindDlg() = default;

// Replaces the bar's found images with the subject's matches; a scanned subject takes the same
// path through OnScannedSubject.
void CImageFindDlg::ShowSubjectImages(const CObjectID& subject) { SetFoundImages(m_document->GetSubjectMatchImages(subject)); }

// Places controls held by the base class, so they must exist before this runs. Run it once: Qt
// refuses a second layout on the same widget. The layouts make the placed controls children of the
// group box.
void CImageFindDlg::LayoutControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Find"), this);
    outer->addWidget(box);
    // Takes up spare height, so the group stays at the top of the bar.
    outer->addStretch(1);
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("subjects via"), m_kinds[Subject].viaList);
    form->addRow(QStringLiteral("folders via"), m_kinds[Folder].viaList);
    form->addRow(QStringLiteral("families via"), m_kinds[Family].viaList);
    form->addRow(EtchedLine(box));
    auto* with = new QHBoxLayout;
    with->addWidget(m_byNumber);
    with->addWidget(m_byTag);
    form->addRow(QStringLiteral("with"), with);
    form->addRow(QStringLiteral("of"), m_numberOrTag);
    form->addRow(EtchedLine(box));
    form->addRow(QStringLiteral("subject"), m_kinds[Subject].findField);
    form->addRow(QStringLiteral("folder"), m_kinds[Folder].findField);
    form->addRow(QStringLiteral("family"), m_kinds[Family].findField);
    auto* steps = new QHBoxLayout;
    steps->addWidget(m_previous);
    steps->addWidget(m_next);
    form->addRow(steps);
}
