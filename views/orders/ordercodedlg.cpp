// The keyboard order entry: its field states, the key grammar of both modes and the prompts.
#include "views/orders/ordercodedlg.h"
#include "model/compositerecord.h"
#include "document/packages.h"
#include "document/thedocument.h"
#include "model/preorderitem.h"
#include "platform/registry/profile.h"
#include "views/setup/customerdlg.h"
#include "views/orders/ordersoptions.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Indexed by State, whose values run from 1 to 12, so the empty first entry only fills index 0. A
// new state needs its label at the same position here and a matching bound in UpdatePrompts.
const char* const kFieldLabels[] = {
    "",
    "Set package code",
    "Set package copies",
    "Set portrait pack item",
    "Set portrait pack layout",
    "Set portrait pack item",
    "Set portrait pose",
    "Set portrait view",
    "Set copies",
    "Set composite subtype",
    "Set composite version",
    "Set group subtype",
    "Set group version",
};

// The value of the input's leading digits; 0 when there are none.
int LeadingNumber(const QString& text)
{
    qint64 n = 0;
    for (QChar c : text) {
        // isDigit also accepts digits of other scripts, for which subtracting '0' gives a wrong
        // value, so only ASCII digits count: "12x" gives 12.
        if (!c.isDigit() || c.unicode() > 0x7f)
            break;
        n = n * 10 + (c.unicode() - '0');
        // Tested after each digit, so the 64-bit n cannot overflow in the next multiplication; a
        // longer number is capped at 2147483647.
        if (n > 0x7fffffff)
            return 0x7fffffff;
    }
    return int(n);
}

QLabel* MakeLabel(QWidget* parent, int id, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setProperty("controlId", id);
    label->setAlignment(alignment);
    return label;
}

bool CheckPreOrders() { return *OrdersOptions::Get().checkPreOrders; }

} // namespace

// The offer is held as a member copy, which IsOfferPackage and the package name prompt read, so
// the caller's record need not outlive the dialog.
COrderCodeDlg::COrderCodeDlg(const COfferRecord& offer, QWidget* parent)
    : QDialog(parent), m_offerMode(true), m_startWithPackageCode(true), m_offer(offer)
{
    Build();
}

// m_offerMode keeps the false of its declaration, and that is what selects LayoutModeKey and the
// layout prompts.
COrderCodeDlg::COrderCodeDlg(bool startWithPackageCode, QWidget* parent)
    : QDialog(parent), m_startWithPackageCode(startWithPackageCode)
{
    Build();
}

// Makes the controls first and calls OnInitDialog last, because the first UpdatePrompts writes to
// the labels created here.
void COrderCodeDlg::Build()
{
    setObjectName(QStringLiteral("COrderCodeDlg"));
    setWindowTitle(QStringLiteral("Order"));
    m_fieldLabel = MakeLabel(this, 3620, Qt::AlignLeft | Qt::AlignVCenter);
    m_input = new QLineEdit(this);
    m_input->setProperty("controlId", 3621);
    m_input->setObjectName(QStringLiteral("code"));
    m_input->setFixedWidth(fontMetrics().averageCharWidth() * 8);
    m_packageName = MakeLabel(this, 3625, Qt::AlignHCenter | Qt::AlignVCenter);
    auto* then = new QLabel(QStringLiteral("then press"), this);
    then->setAlignment(Qt::AlignHCenter);
    m_keyHints = MakeLabel(this, 3622, Qt::AlignHCenter | Qt::AlignTop);
    m_keyHints->setMinimumHeight(fontMetrics().lineSpacing() * 6);
    auto* customer = new QLabel(QStringLiteral("Ctrl+Plus for customer details"), this);
    customer->setAlignment(Qt::AlignHCenter);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_summary = MakeLabel(this, 3623, Qt::AlignHCenter | Qt::AlignVCenter);
    m_summary->setWordWrap(true);

    auto* first = new QHBoxLayout;
    first->addWidget(m_fieldLabel, 1);
    first->addWidget(m_input);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(first);
    layout->addWidget(m_packageName);
    layout->addWidget(then);
    layout->addWidget(m_keyHints, 1);
    m_compositeList = new QLabel(this);
    m_compositeList->setObjectName(QStringLiteral("compositeChoices"));
    m_compositeList->setWordWrap(true);
    m_compositeList->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_compositeList->hide();
    layout->addWidget(m_compositeList);
    layout->addWidget(customer);
    layout->addWidget(line);
    layout->addWidget(m_summary);
    setMinimumWidth(fontMetrics().averageCharWidth() * 40);

    // The filter sees a key before the line edit does, so Tab, dot and slash can act as commands
    // instead of moving the focus or being typed.
    m_input->installEventFilter(this);
    // Prompts depend on the text as well as the state: a package code can become valid or invalid
    // with any character.
    connect(m_input, &QLineEdit::textChanged, this, [this] { UpdatePrompts(); });
    OnInitDialog();
}

void COrderCodeDlg::OnInitDialog()
{
    m_state = m_startWithPackageCode ? SetPackageCode : SetPackLayout;
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    m_packageName->setFont(bold);
    // UpdatePrompts returns at once until this is set, so it has to come before the call below.
    m_initialised = true;
    UpdatePrompts();
}

void COrderCodeDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The key filter sits on the input alone, so the order keys work only while it has the focus.
    m_input->setFocus();
}

QString COrderCodeDlg::FieldLabel() const { return m_fieldLabel->text(); }
QString COrderCodeDlg::KeyHints() const { return m_keyHints->text(); }
QString COrderCodeDlg::Summary() const { return m_summary->text(); }
QString COrderCodeDlg::PackageName() const { return m_packageName->text(); }

bool COrderCodeDlg::IsOfferPackage(const QString& code) const
{
    return !code.isEmpty() && m_offer.FindPackageIndex(code) >= 0;
}

// Only a package code can be invalid. An empty one is, whether or not the pre-order check is on;
// with the check off, any other code passes.
bool COrderCodeDlg::IsValid() const
{
    if (m_state != SetPackageCode)
        return true;
    const QString input = m_input->text();
    if (input.isEmpty())
        return false;
    return !CheckPreOrders() || IsOfferPackage(input);
}

// Writes the current field as text, so it must run once per field and before the state changes; a
// second call would append the field again. force writes the separator of an empty field too,
// which keeps later fields in their positions: item 2, no pose and view 3 give "/P%2%%3" in offer
// mode.
bool COrderCodeDlg::CommitField(bool force)
{
    const QString input = m_input->text();
    const int n = LeadingNumber(input);
    // Composite and group fields of the layout mode are always written: an empty one still says
    // that a composite or group belongs to the order.
    const bool partWanted = !m_offerMode || force || !input.isEmpty();
    switch (m_state) {
    case SetPackageCode:
        if (CheckPreOrders() && !IsOfferPackage(input))
            return false;
        // Assigned, not appended, so a code brought back for editing with slash replaces the
        // earlier one.
        m_packagePart = input;
        return true;
    case SetPackageCopies:
        // A count of 1 is implied: "1" or no number adds nothing, "3" adds ".3".
        if (n > 1)
            m_packagePart += QString::asprintf(".%d", n);
        return true;
    case SetOfferPackItem:
        // Offer mode asks for no layout, so its place stays empty before the percent sign: item 2
        // gives "/P%2", where layout mode with layout 5 gives "/P5%2".
        if (force || !input.isEmpty())
            m_itemsPart += QStringLiteral("/P%") + input;
        return true;
    case SetPackLayout:
        if (force || !input.isEmpty())
            m_itemsPart += QStringLiteral("/P") + input;
        return true;
    case SetPackItem:
    case SetPose:
    case SetView:
        if (force || !input.isEmpty())
            m_itemsPart += QLatin1Char('%') + input;
        return true;
    case SetCopies:
        // In layout mode the copies of a package land here too. OrderCode joins the parts
        // directly, so code A with 2 copies still reads "A.2" when no items precede the count.
        if (n > 1)
            m_itemsPart += QString::asprintf(".%d", n);
        return true;
    case SetCompositeSubtype:
        // Subtype A followed by version 2 gives "/CA%2"; groups work the same way with "/G".
        if (partWanted)
            m_itemsPart += QStringLiteral("/C") + input;
        return true;
    case SetCompositeVersion:
    case SetGroupVersion:
        if (partWanted)
            m_itemsPart += QLatin1Char('%') + input;
        return true;
    case SetGroupSubtype:
        if (partWanted)
            m_itemsPart += QStringLiteral("/G") + input;
        return true;
    default:
        return false;
    }
}

void COrderCodeDlg::Beep()
{
    ++m_beeps;
    QApplication::beep();
}

void COrderCodeDlg::SetStateAndInput(int state, const QString& input)
{
    m_state = state;
    // Without the block, setText would run UpdatePrompts through textChanged; the callers follow
    // with Refresh, which does it once.
    const QSignalBlocker block(m_input);
    m_input->setText(input);
}

void COrderCodeDlg::Refresh()
{
    UpdatePrompts();
    // With the whole input selected, the next character typed replaces a prefilled "1" or a
    // recalled package code.
    m_input->selectAll();
}

void COrderCodeDlg::OnOK()
{
    // Comes before CommitField because it names the refused code and selects it for retyping,
    // while a failed commit only beeps.
    if (m_state == SetPackageCode && !m_offerMode && RefusedLayoutPackage())
        return;
    if (CommitField(false)) {
        // The commit has just added the last field, so the summary is brought up to date before
        // the dialog closes.
        UpdatePrompts();
        QDialog::accept();
    }
    else
        Beep();
}

void COrderCodeDlg::EditCustomer()
{
    // The dialog starts from the details entered so far, so it can be opened repeatedly. They are
    // overwritten only on OK; cancelling leaves m_customer as it was.
    CCustomerDlg dialog(m_customer, this);
    if (dialog.exec() == QDialog::Accepted)
        for (int field = 0; field < CCustomer::FieldCount; ++field)
            m_customer[field] = dialog.Customer()[field];
}

// True means the key is dealt with and the caller must stop. The branches of LayoutModeKey ignore
// the result of CommitField, so without this test a refused code would vanish as the state moves
// on.
bool COrderCodeDlg::RefusedLayoutPackage()
{
    // Nothing would be lost: an empty code, no check, or a code the check lets through.
    const QString input = m_input->text();
    if (m_state != SetPackageCode || input.isEmpty() || !CheckPreOrders() || IsOfferPackage(input))
        return false;
    Beep();
    m_packageName->setText(QStringLiteral("%1 is not a package of this job").arg(input));
    m_input->selectAll();
    return true;
}

// Sorts keys in a fixed order: customer details, the characters barred from a field, Enter, then
// the grammar of the mode. Returning true consumes the key; false lets the line edit handle it as
// ordinary typing.
bool COrderCodeDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_input || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const QString text = key->text();
    const int code = key->key();

    // Plus is the shifted equals key on many keyboards, so either code counts; keys with the
    // keypad modifier are left out.
    if (ctrl && !(modifiers & Qt::KeypadModifier) && (code == Qt::Key_Plus || code == Qt::Key_Equal)) {
        EditCustomer();
        return true;
    }
    // Percent separates the fields of the items part, so a typed one would shift every field after
    // it.
    if (text == QStringLiteral("%"))
        return true;
    // Copies take only digits and the dot, which passes because it is a command in LayoutModeKey.
    // Backspace is swallowed as well; a wrong count is replaced by typing over the selection. Tab
    // and Enter carry no printable text and go on to the tests below.
    if (m_state == SetCopies && !ctrl && (code == Qt::Key_Backspace || (!text.isEmpty() && text.at(0).isPrint())) &&
        !(text.size() == 1 && (text == QStringLiteral(".") || (text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')))))
        return true;
    // Consumed here for both modes, so the dialog's own handling of Enter does not run as well.
    if (code == Qt::Key_Return || code == Qt::Key_Enter) {
        OnOK();
        return true;
    }
    return m_offerMode ? OfferModeKey(code, modifiers, text) : LayoutModeKey(code, modifiers, text);
}

bool COrderCodeDlg::OfferModeKey(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (!ctrl && text == QStringLiteral(".")) {
        // An invalid package code is not committed: the state stays and the input is just selected
        // again. In the other states IsValid is true, so the field is committed and the copies
        // start at 1.
        if (IsValid()) {
            if (!CommitField(false)) {
                Beep();
                return true;
            }
            SetStateAndInput(SetPackageCopies, QStringLiteral("1"));
        }
        Refresh();
        return true;
    }
    if (key == Qt::Key_Tab && !ctrl) {
        // The next state is chosen before anything is committed, so a state without a Tab step
        // leaves both parts unchanged.
        int next = 0;
        switch (m_state) {
        case SetPackageCode:
            // An empty code would only be skipped over, so Tab stays in the field.
            if (m_input->text().isEmpty()) {
                Refresh();
                return true;
            }
            next = SetOfferPackItem;
            break;
        case SetPackageCopies: next = SetOfferPackItem; break;
        case SetOfferPackItem:
        case SetPackItem: next = SetPose; break;
        case SetPose: next = SetView; break;
        case SetView:
        case SetCompositeVersion:
        case SetGroupVersion: next = SetPackageCode; break;
        case SetCompositeSubtype: next = SetCompositeVersion; break;
        case SetGroupSubtype: next = SetGroupVersion; break;
        default: return true;
        }
        // Forced, so a field passed over with Tab still writes its percent sign. Among the states
        // listed above only a package code can fail; it then stays in the input for correction.
        if (!CommitField(true)) {
            Beep();
            return true;
        }
        SetStateAndInput(next, QString());
        Refresh();
        return true;
    }
    if (ctrl && (key == Qt::Key_C || key == Qt::Key_G)) {
        const bool composite = key == Qt::Key_C;
        const bool inPart = composite ? (m_state == SetCompositeSubtype || m_state == SetCompositeVersion)
                                      : (m_state == SetGroupSubtype || m_state == SetGroupVersion);
        // False hands the key back to the line edit, so Ctrl+C copies the selected text while a
        // composite field is already open.
        if (inPart || !IsValid())
            return false;
        // The result can be ignored, since IsValid has just made the test CommitField applies to a
        // package code.
        CommitField(false);
        SetStateAndInput(composite ? SetCompositeSubtype : SetGroupSubtype, QString());
        Refresh();
        return true;
    }
    return false;
}

// Each branch commits the field, then sets the next state. Layout 3, Tab, item 2, Tab, Tab, view
// 4, Tab, copies 2 and Enter build "/P3%2%%4.2", the doubled percent sign standing for the pose
// that was passed over.
bool COrderCodeDlg::LayoutModeKey(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    // The keys that leave a field are gathered here so that a refused package code is caught once,
    // before any branch commits and moves on. The list must cover every such key handled below.
    const bool moves = (!ctrl && (text == QStringLiteral(".") || key == Qt::Key_Tab || key == Qt::Key_Slash)) ||
                       (ctrl && (key == Qt::Key_C || key == Qt::Key_G || key == Qt::Key_P));
    if (moves && RefusedLayoutPackage())
        return true;
    if (!ctrl && text == QStringLiteral(".")) {
        // In the copies field the dot closes the count and opens the next pack with layout 1
        // filled in. Elsewhere it opens the count of what was just typed, and an empty field stays
        // as it is.
        if (m_state == SetCopies) {
            CommitField(false);
            SetStateAndInput(SetPackLayout, QStringLiteral("1"));
        } else if (!m_input->text().isEmpty()) {
            CommitField(false);
            SetStateAndInput(SetCopies, QStringLiteral("1"));
        }
        Refresh();
        return true;
    }
    if (key == Qt::Key_Tab && !ctrl) {
        switch (m_state) {
        case SetPackageCode:
        case SetCopies:
            CommitField(false);
            SetStateAndInput(SetPackLayout, QString());
            break;
        case SetPackLayout:
            // Item, pose and view need a layout to follow, so Tab does not leave an empty layout
            // field.
            if (!m_input->text().isEmpty()) {
                CommitField(false);
                SetStateAndInput(SetPackItem, QString());
            }
            break;
        case SetPackItem:
            // Forced because pose and view are told apart from the item by position alone.
            CommitField(true);
            SetStateAndInput(SetPose, QString());
            break;
        case SetPose:
            CommitField(true);
            SetStateAndInput(SetView, QString());
            break;
        case SetView:
        case SetCompositeVersion:
        case SetGroupVersion:
            // The view is the last of its pack, so an empty one can be left out. A composite or
            // group version writes its percent sign even so, through partWanted.
            CommitField(false);
            SetStateAndInput(SetCopies, QString());
            break;
        case SetCompositeSubtype:
            CommitField(true);
            SetStateAndInput(SetCompositeVersion, QString());
            break;
        case SetGroupSubtype:
            CommitField(true);
            SetStateAndInput(SetGroupVersion, QString());
            break;
        default: return true;
        }
        Refresh();
        return true;
    }
    if (ctrl && (key == Qt::Key_C || key == Qt::Key_G)) {
        const bool composite = key == Qt::Key_C;
        const bool inPart = composite ? (m_state == SetCompositeSubtype || m_state == SetCompositeVersion)
                                      : (m_state == SetGroupSubtype || m_state == SetGroupVersion);
        if (inPart)
            return false;
        CommitField(false);
        SetStateAndInput(composite ? SetCompositeSubtype : SetGroupSubtype, QString());
        Refresh();
        return true;
    }
    if (ctrl && key == Qt::Key_P) {
        // An empty layout field is already what Ctrl+P would open, so the key goes on to the line
        // edit.
        if (m_state == SetPackLayout && m_input->text().isEmpty())
            return false;
        CommitField(false);
        SetStateAndInput(SetPackLayout, QString());
        Refresh();
        return true;
    }
    if (!ctrl && key == Qt::Key_Slash) {
        CommitField(false);
        // Shows the committed code for editing; the selection made by Refresh lets a new one be
        // typed straight over it.
        SetStateAndInput(SetPackageCode, m_packagePart);
        Refresh();
        return true;
    }
    return false;
}

// Rebuilds all prompts from the state, the input and the two parts, keeping nothing from the
// previous call. It runs on each text change and after each state change, so it must not alter the
// state or the input.
void COrderCodeDlg::UpdatePrompts()
{
    if (!m_initialised)
        return;
    const int state = m_state;
    const QString input = m_input->text();
    // The range test guards the label table, as m_state is 0 until OnInitDialog has run.
    m_fieldLabel->setText(state >= 1 && state <= 12 ? QString::fromLatin1(kFieldLabels[state]) : QString());
    QString hints;
    const auto add = [&hints](bool condition, const char* line) {
        if (condition)
            hints += QString::fromLatin1(line);
    };
    if (m_offerMode) {
        QString name;
        // The name follows the typing and is blank unless the input is exactly a code
        // FindPackageIndex knows; it is cleared in the other offer states.
        if (state == SetPackageCode && !input.isEmpty()) {
            const int index = m_offer.FindPackageIndex(input);
            if (index >= 0)
                name = m_offer.Packages()[index].Name;
        }
        m_packageName->setText(name);
        const bool valid = IsValid();
        add(valid && state != SetPackageCopies, "dot to set copies\n");
        add((state == SetPackageCode || state == SetPackageCopies) && valid, "Tab to set item\n");
        add(state == SetOfferPackItem || state == SetPackItem, "Tab to set pose\n");
        add(state == SetPose, "Tab to set view\n");
        add(state != SetCompositeSubtype && state != SetCompositeVersion && valid, "Ctrl+C to set composite options\n");
        add(state == SetCompositeSubtype, "Tab to set composite version\n");
        if (state == SetGroupSubtype)
            add(true, "Tab to set group version\n");
        else
            add(state != SetGroupVersion && valid, "Ctrl+G to set group options\n");
        add(valid, "Enter to accept\n");
    } else {
        add(state == SetPackLayout && !input.isEmpty(), "Tab to set pack item\n");
        add(state == SetPackItem, "Tab to set pose\n");
        add(state == SetPose, "Tab to set view\n");
        add(state == SetCompositeSubtype, "Tab to set composite version\n");
        add(state == SetGroupSubtype, "Tab to set group version\n");
        add(state != SetCopies, "dot to set copies\n");
        // Leaves out states 3 to 7, the portrait pack fields, where Tab leads through the pack;
        // the wording then depends on whether a count was just being set.
        if (state < SetOfferPackItem || state > SetView) {
            if (state == SetPackageCode)
                add(true, "Tab to add portrait pack\n");
            else if (state == SetCopies)
                add(true, "Ctrl+P to add another portrait pack\n");
            else
                add(true, "Ctrl+P to add portrait pack\n");
        }
        add(state != SetCompositeSubtype && state != SetCompositeVersion, "Ctrl+C to add composite\n");
        add(state != SetGroupSubtype && state != SetGroupVersion, "Ctrl+G to add group\n");
        add(state != SetPackageCode && m_packagePart.isEmpty(), "/ to set package code\n");
        add(!m_packagePart.isEmpty() || !m_itemsPart.isEmpty() || (state != SetPackLayout && !input.isEmpty()),
            "Enter to accept\n");
    }
    hints += QStringLiteral("Esc to cancel");
    m_keyHints->setText(hints);
    // What a composite subtype can name, below the keys, while one is typed.
    m_compositeList->setVisible(state == SetCompositeSubtype);
    // The text is set even while the label is hidden, so it is ready whenever the state shows it.
    m_compositeList->setText(m_compositeChoices.isEmpty()
                                 ? QStringLiteral("The job has no composites: Point 'n Click, Queue > New class composite makes them.")
                                 : QStringLiteral("Subtypes: ") + m_compositeChoices.join(QStringLiteral("; ")));

    CPreOrderItems items;
    // Parses only what has been committed, so the field being typed joins the summary after the
    // key that leaves it.
    ParsePreOrderCode(items, m_packagePart + m_itemsPart, PreOrderForm::Components);
    QString summary;
    for (const CPreOrderItem& item : items) {
        if (!summary.isEmpty())
            summary += QStringLiteral(" / ");
        if (!item.PackageCode.isEmpty()) {
            summary += QLatin1Char('[') + item.PackageCode + QLatin1Char(']');
            // A count of 1 is left out, as in the code itself: package A with 2 copies shows as
            // "[A].2".
            if (item.Copies != 1)
                summary += QString::asprintf(".%d", int(item.Copies));
            summary += QLatin1Char(' ');
        }
        bool firstComponent = true;
        for (const CPreOrderComponent& component : item.ComponentList) {
            if (!firstComponent)
                summary += QLatin1Char(' ');
            firstComponent = false;
            if (component.Kind == PreOrderPortrait)
                summary += QStringLiteral("pp(") + component.Text + QLatin1Char(')');
            else if (component.Kind == PreOrderComposite || component.Kind == PreOrderGroup) {
                summary += component.Kind == PreOrderComposite ? QStringLiteral("cmp") : QStringLiteral("grp");
                if (!component.Text.isEmpty())
                    summary += QLatin1Char('(') + component.Text + QLatin1Char(')');
            }
            // Works on the whole line so far, which is harmless to earlier components as theirs
            // are already replaced. A component text "A%2" shows as "A·2".
            summary.replace(QLatin1Char('%'), QChar(0x00B7));
            if (component.Count != 1)
                summary += QString::asprintf(".%d", int(component.Count));
        }
    }
    m_summary->setText(summary);
}

QString COrderCodeDlg::CompositeChoicesText() const
{
    // isVisibleTo ignores whether the dialog itself is on screen, so this also works before it is
    // shown. The test is needed because a hidden label still holds its text.
    return m_compositeList && m_compositeList->isVisibleTo(this) ? m_compositeList->text() : QString();
}

// code and customer are written only after OK; on cancel the result is false and both keep their
// values. The dialog hands back text alone, so storing the order is left to the caller.
bool EnterOrderCode(CTheDocument& document, QWidget* parent, QString& code, CCustomer* customer)
{
    std::unique_ptr<COrderCodeDlg> dialog;
    if (document.IsDatabase()) {
        // The record may be local to this branch because the dialog keeps its own copy.
        COfferRecord offer;
        document.GetOffer(offer);
        dialog = std::make_unique<COrderCodeDlg>(offer, parent);
    } else {
        CPackages packages;
        document.GetPackages(packages);
        const bool sentToSQL = GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobSentToSQL"), 0) != 0;
        dialog = std::make_unique<COrderCodeDlg>(!packages.IsEmpty() || sentToSQL, parent);
    }
    // Each subtype once, with the first composite that has it.
    QStringList choices;
    // Compared without regard to case: "Team" and "TEAM" make one line, with the description of
    // whichever comes first.
    QStringList seen;
    for (const CObjectID& composite : document.GetComposites()) {
        const CCompositeHeader header = document.GetCompositeHeader(composite);
        if (header.SubType.isEmpty() || seen.contains(header.SubType, Qt::CaseInsensitive))
            continue;
        seen << header.SubType;
        choices << header.SubType + QStringLiteral(": ") + header.Description;
    }
    // Only stores the list. The label takes it up at the next UpdatePrompts, which runs at the
    // latest when a composite subtype is opened.
    dialog->SetCompositeChoices(choices);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    code = dialog->OrderCode();
    if (customer)
        *customer = dialog->Customer();
    return true;
}
