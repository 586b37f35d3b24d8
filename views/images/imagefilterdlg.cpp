// The images filter bar: its controls, the settings they edit and the lists of poses, folders
// and families it keeps in step with the job.
#include "views/images/imagefilterdlg.h"

#include "document/documentevents.h"
#include "document/matchevents.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "platform/ui/stringtable.h"
#include "views/controls/flowlayout.h"
#include "views/controls/menulist.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesviewevents.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <set>

namespace {

// Registers the text while static objects are initialised, before RefillFolders loads it by the
// same number for the "[All]" row.
const StringTableRegistration kImagefilterdlgStrings{{1376, "All"}};

// Wraps a row number for CMenuList::AddItem. The type tag and the member that is filled must
// agree, here VT_INT and intVal.
Variant IntValue(int v)
{
    Variant value;
    value.vt = VT_INT;
    value.intVal = v;
    return value;
}

// TriState and CheckOf are inverses for 1, 0 and -1, the form in which the knockout states are
// stored. CheckOf turns any other number into the partial state.
int TriState(Qt::CheckState s) { return s == Qt::Checked ? 1 : s == Qt::Unchecked ? 0 : -1; }
Qt::CheckState CheckOf(int tri) { return tri == 1 ? Qt::Checked : tri == 0 ? Qt::Unchecked : Qt::PartiallyChecked; }

// The id names the control, while the kind is the number stored in the filter option. The two are
// independent: control 3692 stands for kind 1. Renumbering a kind would change what an already
// stored option selects.
struct KindButton {
    int id;
    const char* text;
    int kind;
};
const KindButton kKindButtons[] = {
    {3688, "all", 0},          {3692, "matched", 1},   {3689, "using", 2},          {3697, "pose", 3},
    {3740, "duplicates", 6},   {3768, "retouch", 9},   {3699, "in queue", 5},       {4341, "no faces", 10},
    {4342, "multiple faces", 11}, {4334, "eyes closed", 7},
};

} // namespace

// Just keeps the document. The controls come with Create, and SetControls does nothing while there
// are none.
CImageFilterDlg::CImageFilterDlg(const DocumentPtr& document) : m_document(document) {}

CImageFilterDlg::~CImageFilterDlg() = default;

// Returns null for an id that was not added. The callers here cast and use the result without a
// test, so every id they name must have been passed to add in Create.
QWidget* CImageFilterDlg::Control(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

// Builds the bar, then listens to the document, then shows the settings. The folder, family and
// pose lists stay empty here; the Refill methods fill them on job events or when the bar becomes
// active.
bool CImageFilterDlg::Create(QWidget* parent)
{
    setParent(parent);
    setObjectName(QStringLiteral("CImageFilterDlg"));
    // Records the widget under its id for Control and returns it, so that a label can be created,
    // registered and placed in one expression.
    auto add = [this](int id, QWidget* w) {
        w->setProperty("controlId", id);
        m_controls[id] = w;
        return w;
    };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 0);
    outer->setSpacing(2);
    // Small groups that wrap as one piece where the bar is narrow, so no label loses its box.
    auto* flow = new CFlowLayout(nullptr, 10, 2);
    outer->addLayout(flow);
    auto group = [this, flow] {
        auto* box = new QWidget(this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(3);
        flow->addWidget(box);
        return row;
    };

    QHBoxLayout* folderGroup = group();
    folderGroup->addWidget(new QLabel(QStringLiteral("Folder"), this));
    m_folderList = new CMenuList(this);
    add(3766, m_folderList);
    m_folderList->setMinimumWidth(140);
    folderGroup->addWidget(m_folderList);
    QHBoxLayout* familyGroup = group();
    familyGroup->addWidget(new QLabel(QStringLiteral("Family"), this));
    m_familyList = new CMenuList(this);
    add(4316, m_familyList);
    m_familyList->setMinimumWidth(140);
    familyGroup->addWidget(m_familyList);
    for (const KindButton& k : kKindButtons) {
        auto* radio = new QRadioButton(QString::fromLatin1(k.text), this);
        // SetControls decides which button is checked by comparing each kind with the option. With
        // exclusivity off, a click on the checked button unchecks it for a moment, until OnKind
        // has the settings shown again.
        radio->setAutoExclusive(false);
        add(k.id, radio);
        m_kinds[k.kind] = radio;
        const int kind = k.kind;
        // Only "retouch" is automatic; the others change when the settings say so.
        connect(radio, &QRadioButton::clicked, this, [this, kind] { OnKind(kind); });
        QHBoxLayout* row = group();
        row->addWidget(radio);
        if (k.id == 3688) {
            auto* notBox = new QCheckBox(QStringLiteral("(not)"), this);
            add(3693, notBox);
            // The handler flips the stored option and doesn't read the box; SetControls then makes
            // the box follow. The primary, poses and "or default" boxes work the same way, so the
            // option stays the one source of their state.
            connect(notBox, &QCheckBox::clicked, this, [this] {
                *ImagesOptions::Get().filterNot = !*ImagesOptions::Get().filterNot;
                Changed();
            });
            row->addWidget(notBox);
        } else if (k.id == 3689) {
            // The brackets are registered like controls so that SetControls can grey them together
            // with the two boxes between them.
            row->addWidget(add(3695, new QLabel(QStringLiteral("("), this)));
            auto* primary = new QCheckBox(QStringLiteral("primary"), this);
            auto* poses = new QCheckBox(QStringLiteral("poses"), this);
            add(3690, primary);
            add(3691, poses);
            connect(primary, &QCheckBox::clicked, this, [this] {
                *ImagesOptions::Get().filterUsingPrimary = !*ImagesOptions::Get().filterUsingPrimary;
                Changed();
            });
            connect(poses, &QCheckBox::clicked, this, [this] {
                *ImagesOptions::Get().filterUsingPoses = !*ImagesOptions::Get().filterUsingPoses;
                Changed();
            });
            row->addWidget(primary);
            row->addWidget(poses);
            row->addWidget(add(3696, new QLabel(QStringLiteral(")"), this)));
        } else if (k.id == 3697) {
            m_poseList = new CMenuList(this);
            add(3698, m_poseList);
            m_poseList->setMinimumWidth(80);
            row->addWidget(m_poseList);
            auto* orDefault = new QCheckBox(QStringLiteral("or default"), this);
            add(4235, orDefault);
            connect(orDefault, &QCheckBox::clicked, this, [this] {
                *ImagesOptions::Get().filterDefault = !*ImagesOptions::Get().filterDefault;
                Changed();
            });
            row->addWidget(orDefault);
        }
    }
    QHBoxLayout* onlyGroup = group();
    onlyGroup->addWidget(new QLabel(QStringLiteral("only"), this));
    const std::pair<int, const char*> matched[] = {{4196, "subjects"}, {4198, "families"}, {4197, "folders"}};
    for (const auto& m : matched) {
        auto* box = new QCheckBox(QString::fromLatin1(m.second), this);
        add(m.first, box);
        // The value is built afresh from all three boxes, whichever was clicked. Subjects count 1,
        // families 2 and folders 4, so subjects and folders together give 5. SetControls tests the
        // same bits.
        connect(box, &QCheckBox::clicked, this, [this] {
            int bits = 0;
            bits |= static_cast<QCheckBox*>(Control(4196))->isChecked() ? 1 : 0;
            bits |= static_cast<QCheckBox*>(Control(4198))->isChecked() ? 2 : 0;
            bits |= static_cast<QCheckBox*>(Control(4197))->isChecked() ? 4 : 0;
            *ImagesOptions::Get().filterMatched = bits;
            Changed();
        });
        onlyGroup->addWidget(box);
    }
    QHBoxLayout* knockoutGroup = group();
    knockoutGroup->addWidget(new QLabel(QStringLiteral("Knockout"), this));
    auto* clear = new QPushButton(QStringLiteral("Clear filter"), this);
    add(4355, clear);
    // The button passes its own id, which OnKnockout treats as the request to reset the four
    // boxes.
    connect(clear, &QPushButton::clicked, this, [this] { OnKnockout(4355); });
    knockoutGroup->addWidget(clear);
    const std::pair<int, const char*> knockouts[] = {{4356, "Requested"}, {4357, "Processed"}, {4359, "Pending"}, {4358, "Failed"}};
    for (const auto& k : knockouts) {
        auto* box = new QCheckBox(QString::fromLatin1(k.second), this);
        // The third state is needed for a stored -1, which Clear filter sets for all four boxes.
        box->setTristate(true);
        add(k.first, box);
        const int id = k.first;
        // The program sets the state itself: undo the box's own step first.
        connect(box, &QCheckBox::clicked, this, [this, id] { OnKnockout(id); });
        knockoutGroup->addWidget(box);
    }
    m_line = new QFrame(this);
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    add(3694, m_line);
    outer->addWidget(m_line);

    // True marks a choice by the user, which also drops the chosen family. The refills call the
    // same method with false to keep it.
    connect(m_folderList, &CMenuList::ItemChosen, this, [this] { OnFolderChosen(true); });
    connect(m_familyList, &CMenuList::ItemChosen, this, [this] { OnFamilyChosen(); });
    connect(m_poseList, &CMenuList::ItemChosen, this, [this] { OnPoseChosen(); });

    if (m_document)
        m_document->Advise(this);
    SetControls();
    return true;
}

// A resize can arrive before Create has made the line, hence the test.
void CImageFilterDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_line)
        m_line->setFixedWidth(width());
}

// Call this after the setting has been stored. With a document the event comes back through
// OnEvent, which calls SetControls; without one nobody would send it back, so the controls are
// updated directly.
void CImageFilterDlg::Changed()
{
    ImageFilterEvent changed;
    if (m_document)
        m_document->FireEvent(changed);
    else
        SetControls();
}

void CImageFilterDlg::OnKind(int kind)
{
    *ImagesOptions::Get().filter = kind;
    Changed();
    // The buttons show the settings, whatever the click did to them.
    SetControls();
}

// Copies the four boxes into the settings. Three go to the options, while the pending state goes
// to ImagesFilterRunState. Calling Changed is left to the caller.
void CImageFilterDlg::ReadKnockouts()
{
    ImagesOptions& o = ImagesOptions::Get();
    *o.knockoutRequested = TriState(static_cast<QCheckBox*>(Control(4356))->checkState());
    *o.knockoutProcessed = TriState(static_cast<QCheckBox*>(Control(4357))->checkState());
    ImagesFilterRunState::Get().knockoutPending = TriState(static_cast<QCheckBox*>(Control(4359))->checkState());
    *o.knockoutFailed = TriState(static_cast<QCheckBox*>(Control(4358))->checkState());
}

// Works out the four states from one click. From all at -1, a click on Pending checks it, forces
// Requested on and Failed off, and disables both. The stored result is Requested 1, Processed -1,
// Pending 1 and Failed 0. Processed and Failed force just Requested. Within this method, Clear
// filter is the step that enables the two boxes again.
void CImageFilterDlg::OnKnockout(int id)
{
    ImagesOptions& o = ImagesOptions::Get();
    // The boxes show the state before the click; each step starts from there.
    auto* requested = static_cast<QCheckBox*>(Control(4356));
    auto* failed = static_cast<QCheckBox*>(Control(4358));
    const std::map<int, int> before = {{4356, *o.knockoutRequested},
                                       {4357, *o.knockoutProcessed},
                                       {4359, ImagesFilterRunState::Get().knockoutPending},
                                       {4358, *o.knockoutFailed}};
    // Qt has already moved the clicked box on through its three states. Restoring them all from
    // the stored values makes the toggle below independent of that step. setCheckState doesn't
    // send clicked, so this method isn't entered again.
    for (const auto& b : before)
        static_cast<QCheckBox*>(Control(b.first))->setCheckState(CheckOf(b.second));
    // Changes between checked and unchecked. From the partial state the box becomes checked, so a
    // click never leads back to partial.
    auto toggle = [&](int boxId) {
        auto* box = static_cast<QCheckBox*>(Control(boxId));
        box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    };
    if (id == 4355) {
        for (int boxId : {4356, 4357, 4359, 4358})
            static_cast<QCheckBox*>(Control(boxId))->setCheckState(Qt::PartiallyChecked);
        requested->setEnabled(true);
        failed->setEnabled(true);
    } else if (id == 4356) {
        toggle(4356);
    } else {
        toggle(id);
        requested->setCheckState(Qt::Checked);
        requested->setEnabled(false);
        if (id == 4359) {
            failed->setCheckState(Qt::Unchecked);
            failed->setEnabled(false);
        }
    }
    // The boxes must be read before Changed, because the event makes SetControls fill them from
    // the settings and would undo the new states.
    ReadKnockouts();
    Changed();
}

// Stores the pose by its text, as the row numbers change with every refill. RefillPoses also calls
// this to have the filter applied again.
void CImageFilterDlg::OnPoseChosen()
{
    *ImagesOptions::Get().filterUsingPose = m_poseList->SelectedText();
    Changed();
}

// Turns the selected row into a folder id through m_folderIds, where the row's number is the
// index. Row 0 is "[All]" and gives an empty text, which means no folder, as do a missing
// selection and a number beyond the end. With touchFamily the family is cleared too, since a
// choice in one list replaces the choice in the other.
void CImageFilterDlg::OnFolderChosen(bool touchFamily)
{
    ImagesFilterRunState& run = ImagesFilterRunState::Get();
    if (touchFamily) {
        m_familyList->SetIntValue(0);
        run.family.clear();
    }
    const int item = m_folderList->HasSelection() ? m_folderList->GetIntValue() : 0;
    run.folder = item > 0 && item < int(m_folderIds.size()) ? m_folderIds[size_t(item)].Text() : QString();
    Changed();
}

// The counterpart of OnFolderChosen. The folder is reset for any row, so choosing "-" clears both
// the folder and the family.
void CImageFilterDlg::OnFamilyChosen()
{
    ImagesFilterRunState& run = ImagesFilterRunState::Get();
    m_folderList->SetIntValue(0);
    run.folder.clear();
    const int item = m_familyList->HasSelection() ? m_familyList->GetIntValue() : 0;
    run.family = item > 0 && item < int(m_familyIds.size()) ? m_familyIds[size_t(item)].Text() : QString();
    Changed();
}

// Carries the settings to the controls in one direction. m_setting keeps a nested call from
// starting over halfway. The three lists' contents and selections are left alone, as the Refill
// methods look after those.
void CImageFilterDlg::SetControls()
{
    if (m_setting || m_controls.empty())
        return;
    m_setting = true;
    const ImagesOptions& o = ImagesOptions::Get();
    const int kind = *o.filter;
    for (const auto& k : m_kinds)
        k.second->setChecked(k.first == kind);
    static_cast<QCheckBox*>(Control(3693))->setChecked(*o.filterNot);
    static_cast<QCheckBox*>(Control(3690))->setChecked(*o.filterUsingPrimary);
    static_cast<QCheckBox*>(Control(3691))->setChecked(*o.filterUsingPoses);
    static_cast<QCheckBox*>(Control(4235))->setChecked(*o.filterDefault);
    // The extra controls count just for their own kind: primary and poses for kind 2, the pose
    // list and "or default" for kind 3.
    for (int id : {3695, 3696, 3690, 3691})
        Control(id)->setEnabled(kind == 2);
    for (int id : {3698, 4235})
        Control(id)->setEnabled(kind == 3);
    static_cast<QCheckBox*>(Control(4196))->setChecked(*o.filterMatched & 1);
    static_cast<QCheckBox*>(Control(4198))->setChecked(*o.filterMatched & 2);
    static_cast<QCheckBox*>(Control(4197))->setChecked(*o.filterMatched & 4);
    static_cast<QCheckBox*>(Control(4356))->setCheckState(CheckOf(*o.knockoutRequested));
    static_cast<QCheckBox*>(Control(4357))->setCheckState(CheckOf(*o.knockoutProcessed));
    static_cast<QCheckBox*>(Control(4359))->setCheckState(CheckOf(ImagesFilterRunState::Get().knockoutPending));
    static_cast<QCheckBox*>(Control(4358))->setCheckState(CheckOf(*o.knockoutFailed));
    m_setting = false;
}

// While the bar is inactive the work is noted and done by OnActivate. Otherwise the poses of
// subjects, families and folders are merged through a set, so a name used by more than one of them
// gets a single row.
void CImageFilterDlg::RefillPoses()
{
    if (!m_active) {
        m_posesPending = true;
        return;
    }
    std::set<CObjectID> names;
    if (m_document && m_document->IsOpen()) {
        for (const TextSet& set : {m_document->GetSubjectPoses(), m_document->GetFamilyPoses(), m_document->GetFolderPoses()})
            for (const QString& name : set)
                names.insert(CObjectID(name));
    }
    m_poseList->ResetContent();
    const QString& pose = *ImagesOptions::Get().filterUsingPose;
    int value = 1;
    // The row numbers just need to differ, since a pose is found again by its text. If the stored
    // pose is missing from the job, no row is selected and the option keeps its text.
    for (const CObjectID& name : names)
        m_poseList->AddItem(IntValue(value++), name.Text(), name.Text() == pose);
    // Applies the pose filter again after the refill. The selection test keeps OnPoseChosen from
    // replacing the stored pose with the text of no row.
    if (*ImagesOptions::Get().filter == 3 && m_poseList->HasSelection())
        OnPoseChosen();
    m_posesPending = false;
}

// Lists the folders by full path and keeps the chosen one if it still exists. An inactive bar just
// notes the work. A closed job leaves "[All]" as the single row.
void CImageFilterDlg::RefillFolders()
{
    if (!m_active) {
        m_foldersPending = true;
        return;
    }
    ImagesFilterRunState& run = ImagesFilterRunState::Get();
    std::map<QString, QString> paths;
    // Builds the path from the root down and caches each folder, so siblings don't walk up the
    // same parents again. A folder without a parent, or that is its own parent, is a root. "Smith"
    // below "North" becomes "North/Smith". std::function is used because the lambda calls itself.
    std::function<QString(const CObjectID&)> pathOf = [&](const CObjectID& folder) -> QString {
        const auto cached = paths.find(folder.Text());
        if (cached != paths.end())
            return cached->second;
        const CObjectID parent = m_document->GetFolderParent(folder);
        const QString name = m_document->GetFolderName(folder);
        const QString path = parent.IsEmpty() || parent == folder ? name : pathOf(parent) + QLatin1Char('/') + name;
        paths[folder.Text()] = path;
        return path;
    };
    std::vector<std::pair<QString, CObjectID>> entries;
    if (m_document && m_document->IsOpen())
        for (const CObjectID& folder : m_document->GetFolders())
            entries.emplace_back(pathOf(folder), folder);
    // Sorting without regard to case puts equal paths side by side, which the comparison with the
    // previous row relies on. The stable sort keeps equal paths in the document's order, so the
    // first of them gets the row.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; });
    m_folderList->ResetContent();
    // Index 0 is reserved for "[All]", so that a row's number can serve directly as the index into
    // m_folderIds.
    m_folderIds.assign(1, CObjectID());
    m_folderList->AddItem(IntValue(0), QLatin1Char('[') + LoadString(1376) + QLatin1Char(']'), run.folder.isEmpty());
    bool selected = run.folder.isEmpty();
    QString previous;
    for (const auto& e : entries) {
        // The size test keeps the first entry from being compared with the still empty previous
        // path, which would drop a folder whose own path is empty.
        if (!m_folderIds.empty() && m_folderIds.size() > 1 && QString::compare(previous, e.first, Qt::CaseInsensitive) == 0)
            continue;
        previous = e.first;
        const bool chosen = e.second.Text() == run.folder;
        selected |= chosen;
        // The number is taken before the id is appended, so it equals the id's index: the first
        // folder sees a size of 1 and is then stored at 1.
        m_folderList->AddItem(IntValue(int(m_folderIds.size())), e.first, chosen);
        m_folderIds.push_back(e.second);
    }
    // The chosen folder has no row any more, so the filter falls back to "[All]" before the
    // selection is read again.
    if (!selected) {
        run.folder.clear();
        m_folderList->SetIntValue(0);
    }
    m_foldersPending = false;
    OnFolderChosen(false);
}

// Works like RefillFolders, with the family's name put after the path of its folder; a family
// without a folder shows just its name. It ends by reading the folder list's selection again, so
// that list should be filled first.
void CImageFilterDlg::RefillFamilies()
{
    if (!m_active) {
        m_familiesPending = true;
        return;
    }
    ImagesFilterRunState& run = ImagesFilterRunState::Get();
    std::map<QString, QString> folderPaths;
    std::function<QString(const CObjectID&)> folderPath = [&](const CObjectID& folder) -> QString {
        const auto cached = folderPaths.find(folder.Text());
        if (cached != folderPaths.end())
            return cached->second;
        const CObjectID parent = m_document->GetFolderParent(folder);
        const QString name = m_document->GetFolderName(folder);
        const QString path = parent.IsEmpty() || parent == folder ? name : folderPath(parent) + QLatin1Char('/') + name;
        folderPaths[folder.Text()] = path;
        return path;
    };
    std::vector<std::pair<QString, CObjectID>> entries;
    if (m_document && m_document->IsOpen()) {
        for (const CObjectID& family : m_document->GetFamilies()) {
            const CObjectID folder = m_document->GetFamilyFolder(family);
            const QString name = m_document->GetFamilyName(family);
            entries.emplace_back(folder.IsEmpty() ? name : folderPath(folder) + QLatin1Char('/') + name, family);
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; });
    m_familyList->ResetContent();
    // Index 0 belongs to the "-" row, which stands for no family.
    m_familyIds.assign(1, CObjectID());
    m_familyList->AddItem(IntValue(0), QStringLiteral("-"), run.family.isEmpty());
    bool selected = run.family.isEmpty();
    QString previous;
    for (const auto& e : entries) {
        if (m_familyIds.size() > 1 && QString::compare(previous, e.first, Qt::CaseInsensitive) == 0)
            continue;
        previous = e.first;
        const bool chosen = e.second.Text() == run.family;
        selected |= chosen;
        m_familyList->AddItem(IntValue(int(m_familyIds.size())), e.first, chosen);
        m_familyIds.push_back(e.second);
    }
    if (!selected) {
        run.family.clear();
        m_familyList->SetIntValue(0);
    }
    m_familiesPending = false;
    OnFolderChosen(false);
}

// Catches up on the refills put off while the bar was inactive. Folders come before families,
// because RefillFamilies sets the folder from the folder list and would clear it if that list had
// no selection yet.
void CImageFilterDlg::OnActivate(bool active)
{
    m_active = active;
    if (!active)
        return;
    if (m_posesPending)
        RefillPoses();
    if (m_foldersPending)
        RefillFolders();
    if (m_familiesPending)
        RefillFamilies();
}

// Keeps the lists and controls in step with the job. Between a begin and an end event changes are
// just noted, so a batch of 200 matches costs one refill of the poses and not 200.
void CImageFilterDlg::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        RefillPoses();
        RefillFolders();
        RefillFamilies();
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        // The id tables are emptied with their lists, so no row number can reach an id of the
        // closed job. The chosen folder and family are left in the run state, where the next
        // refill keeps them if their ids are found.
        m_folderList->ResetContent();
        m_familyList->ResetContent();
        m_folderIds.clear();
        m_familyIds.clear();
    } else if (dynamic_cast<ImageFilterEvent*>(event)) {
        SetControls();
    } else if (dynamic_cast<MatchMultipleBeginEvent*>(event)) {
        m_matchBatch = true;
    } else if (dynamic_cast<MatchMultipleEndEvent*>(event)) {
        m_matchBatch = false;
        // The separate flag is needed because m_posesPending may have been cleared by an
        // activation in the middle of the batch. If the bar is inactive now, RefillPoses notes the
        // work again.
        if (m_matchChangedInBatch) {
            m_matchChangedInBatch = false;
            RefillPoses();
        }
    } else if (dynamic_cast<MatchChangedEvent*>(event)) {
        if (m_matchBatch) {
            m_matchChangedInBatch = true;
            m_posesPending = true;
        } else {
            RefillPoses();
        }
    } else if (dynamic_cast<FolderMultipleBeginEvent*>(event)) {
        m_folderBatch = true;
    } else if (dynamic_cast<FolderMultipleEndEvent*>(event)) {
        m_folderBatch = false;
        // Folders and families use their pending flag for the batch as well, so work left over
        // from an inactive time is also tried here. RefillFolders sets the flag again if the bar
        // is still inactive.
        if (m_foldersPending)
            RefillFolders();
    } else if (dynamic_cast<AddFolderEvent*>(event) || dynamic_cast<RemoveFolderEvent*>(event) ||
               dynamic_cast<RenameFolderEvent*>(event) || dynamic_cast<MoveFolderEvent*>(event)) {
        if (m_folderBatch)
            m_foldersPending = true;
        else
            RefillFolders();
    } else if (dynamic_cast<FamilyMultipleBeginEvent*>(event)) {
        m_familyBatch = true;
    } else if (dynamic_cast<FamilyMultipleEndEvent*>(event)) {
        m_familyBatch = false;
        if (m_familiesPending)
            RefillFamilies();
    } else if (dynamic_cast<AddFamilyEvent*>(event) || dynamic_cast<RemoveFamilyEvent*>(event) ||
               dynamic_cast<RenameFamilyEvent*>(event) || dynamic_cast<MoveFamilyEvent*>(event)) {
        if (m_familyBatch)
            m_familiesPending = true;
        else
            RefillFamilies();
    }
}
