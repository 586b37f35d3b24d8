// The Tools bar of the Poses mode.
#include "views/poses/posestoolsdlg.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/thedocument.h"
#include "views/poses/poses.h"
#include "views/poses/posescommandids.h"
#include "views/poses/posesevents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

// Builds a bar of controls over the shared CPoses model and sends each user change straight back
// to it, so there is no OK step. Create must run before the other methods are of use, since it
// makes the controls, subscribes to events and then copies the model's values into the controls.
// From then on the click and edit handlers call the model's setters, while "Get next" only posts a
// command through the callback. A PosesSetsChange event refills the list of sets. m_choice mirrors
// the checked assign button and decides which of the two inputs is enabled.
CPosesToolsDlg::CPosesToolsDlg(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("CPosesToolsDlg"));
    setProperty("dialogResource", int(IDD));
    setWindowTitle(QStringLiteral("Tools"));
}

CPosesToolsDlg::~CPosesToolsDlg() = default;

// Call it once per object: it installs the layout and subscribes to the event sources. The
// controls are made before the Advise calls because an event may lead to FillSets, which uses
// m_sets without a null check.
bool CPosesToolsDlg::Create()
{
    auto* layout = new QVBoxLayout(this);
    auto* assign = new QGroupBox(QStringLiteral("Assign poses"), this);
    auto* assignLayout = new QVBoxLayout(assign);
    const char* texts[3] = {"Off", "From set", "Numbered 1 to "};
    const int ids[3] = {IDC_OFF, IDC_FROM_SET, IDC_NUMBERED};
    // The index i is at once the place in m_assign, the value given to OnAssign and the value
    // handed to SetAssign, so the order of texts and ids must stay in step with the model's
    // numbers. Sharing one parent makes the three buttons exclusive.
    for (int i = 0; i < 3; ++i) {
        m_assign[i] = new QRadioButton(QString::fromLatin1(texts[i]), assign);
        m_assign[i]->setProperty("controlId", ids[i]);
        connect(m_assign[i], &QRadioButton::clicked, this, [this, i] { OnAssign(i); });
    }
    m_sets = new QComboBox(assign);
    m_sets->setProperty("controlId", int(IDC_SET));
    m_number = new QLineEdit(assign);
    m_number->setProperty("controlId", int(IDC_NUMBER));
    // The upper limit is the largest int, so a number the validator accepts also converts with
    // toInt.
    m_number->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), m_number));
    assignLayout->addWidget(m_assign[0]);
    assignLayout->addWidget(m_assign[1]);
    assignLayout->addWidget(m_sets);
    auto* numbered = new QHBoxLayout;
    numbered->addWidget(m_assign[2]);
    numbered->addWidget(m_number);
    assignLayout->addLayout(numbered);
    layout->addWidget(assign);

    auto* look = new QGroupBox(QStringLiteral("Look for subjects that"), this);
    auto* lookLayout = new QVBoxLayout(look);
    // Boxes appear in the group in the order of these calls, because each call appends to
    // lookLayout.
    auto check = [&](int id, const char* text) {
        auto* box = new QCheckBox(QString::fromLatin1(text), look);
        box->setProperty("controlId", id);
        lookLayout->addWidget(box);
        return box;
    };
    m_noPrimary = check(IDC_NO_PRIMARY, "have no primary image");
    m_missingPoses = check(IDC_MISSING_POSES, "are missing poses");
    m_retouching = check(IDC_RETOUCHING, "require retouching");
    m_mismatched = check(IDC_MISMATCHED, "are mismatched");
    m_eyesClosed = check(IDC_EYES_CLOSED, "have eyes closed");
    layout->addWidget(look);
    m_getNext = new QPushButton(QStringLiteral("Get next"), this);
    m_getNext->setProperty("controlId", int(IDC_GET_NEXT));
    m_getNext->setAutoDefault(false);
    layout->addWidget(m_getNext);
    m_autoNext = new QCheckBox(QStringLiteral("Auto get next"), this);
    m_autoNext->setProperty("controlId", int(IDC_AUTO_NEXT));
    layout->addWidget(m_autoNext);
    layout->addStretch(1);

    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    CPoses& poses = CPoses::Get();
    poses.Advise(this);
    FillSets();
    m_filling = true;
    // A stored value other than 1 or 2 falls back to 0, "Off", which also keeps the index into
    // m_assign within its three entries.
    m_choice = poses.Assign == 1 ? 1 : poses.Assign == 2 ? 2 : 0;
    m_assign[m_choice]->setChecked(true);
    m_number->setText(QString::number(poses.AssignToNumber));
    m_noPrimary->setChecked(poses.FindRequiresPrimary);
    m_missingPoses->setChecked(poses.FindRequiresPose);
    m_retouching->setChecked(poses.FindRequiresRetouching);
    m_mismatched->setChecked(poses.FindMismatched);
    m_eyesClosed->setChecked(poses.FindEyesClosed);
    m_autoNext->setChecked(poses.AutoFindNext);
    m_filling = false;
    EnableChoices();

    // activated fires only when the user picks an entry, so the clear and setCurrentIndex calls in
    // FillSets do not write a set back to the model.
    connect(m_sets, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        RunCommand([this, index] {
            CPoses& model = CPoses::Get();
            // List rows follow the order of Sets, so the row is the index into it. The check
            // covers a row that no longer has a set behind it.
            if (index >= 0 && index < int(model.Sets.size()))
                model.SetCurrentSet(model.Sets[std::size_t(index)]);
        });
    });
    // textEdited reports typing but not setText, so loading the number does not store it again.
    // Each keystroke counts: typing 12 into an empty box passes on 1 and then 12. An emptied box
    // fails to convert and leaves the model's number as it was.
    connect(m_number, &QLineEdit::textEdited, this, [this](const QString& text) {
        RunCommand([this, text] {
            bool ok = false;
            const int n = text.toInt(&ok);
            // 0 and negative numbers are not passed on.
            if (ok && n > 0)
                CPoses::Get().SetAssignToNumber(n);
        });
    });
    // The setter takes all five requirements together, so a click on one box sends the state of
    // every box. The argument order must match the setter's.
    for (QCheckBox* box : {m_noPrimary, m_missingPoses, m_retouching, m_mismatched, m_eyesClosed})
        connect(box, &QCheckBox::clicked, this, [this] {
            RunCommand([this] {
                CPoses::Get().SetFindRequirements(m_noPrimary->isChecked(), m_missingPoses->isChecked(), m_retouching->isChecked(),
                                                  m_mismatched->isChecked(), m_eyesClosed->isChecked());
            });
        });
    connect(m_autoNext, &QCheckBox::clicked, this, [this](bool on) { RunCommand([on] { CPoses::Get().SetAutoFindNext(on); }); });
    // The callback is looked up at the click, so SetPostCommand may be called before or after
    // Create. Without a callback the click does nothing.
    connect(m_getNext, &QPushButton::clicked, this, [this] {
        if (m_postCommand)
            m_postCommand(PosesCmd::GetNext);
    });
    return true;
}

// Covers the auto-next box as well as the five find boxes. The result is null for other ids, and
// for these ids too until Create has run.
QCheckBox* CPosesToolsDlg::FindCheck(int id) const
{
    switch (id) {
    case IDC_NO_PRIMARY: return m_noPrimary;
    case IDC_MISSING_POSES: return m_missingPoses;
    case IDC_RETOUCHING: return m_retouching;
    case IDC_MISMATCHED: return m_mismatched;
    case IDC_EYES_CLOSED: return m_eyesClosed;
    case IDC_AUTO_NEXT: return m_autoNext;
    default: return nullptr;
    }
}

void CPosesToolsDlg::FillSets()
{
    const CPoses& poses = CPoses::Get();
    m_sets->setUpdatesEnabled(false);
    m_sets->clear();
    int chosen = -1;
    for (std::size_t i = 0; i < poses.Sets.size(); ++i) {
        m_sets->addItem(poses.Sets[i].Description);
        if (poses.Sets[i].Id == poses.CurrentSet)
            chosen = int(i);
    }
    // Adding the first item to an empty combo box selects it, so the index is set even when no set
    // matches: -1 then shows no selection instead of the wrong set.
    m_sets->setCurrentIndex(chosen);
    m_sets->setUpdatesEnabled(true);
}

// Leaves m_choice unchanged when no button is checked.
void CPosesToolsDlg::TakeControls()
{
    for (int i = 0; i < 3; ++i)
        if (m_assign[i]->isChecked())
            m_choice = i;
}

void CPosesToolsDlg::EnableChoices()
{
    // With choice 1 the list is enabled and the number disabled, with 2 the reverse, and with 0
    // both are disabled.
    m_sets->setEnabled(m_choice == 1);
    m_number->setEnabled(m_choice == 2);
}

void CPosesToolsDlg::OnAssign(int choice)
{
    RunCommand([this, choice] {
        TakeControls();
        CPoses::Get().SetAssign(choice);
        // Reads the buttons again after the model call, so that the enabling below follows their
        // state at that point.
        TakeControls();
        EnableChoices();
    });
}

void CPosesToolsDlg::OnEvent(EventSource*, Event* event)
{
    // Other events leave the controls as they are.
    if (dynamic_cast<PosesSetsChange*>(event))
        FillSets();
}
