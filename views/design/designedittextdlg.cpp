// The text dialog (dialog 130) and its tool bar (resource 546).
#include "views/design/designedittextdlg.h"

#include "core/errorreport.h"
#include "core/textconv.h"
#include "platform/com/bstr.h"
#include "platform/com/enumstring.h"
#include "platform/com/errorinfo.h"
#include "platform/com/activation.h"
#include "zorimage/olerun.h"
#include "views/controls/colourpicker.h"
#include "views/controls/zortextimagectrl.h"
#include "zorimage/enginecalls.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace zorImage;

namespace {

// Edits a text element in a dialog with a formatting tool bar, either directly or, for curved
// text, through a plain copy carried back on OK. SetTextImage or SetCurvedTextImage must run
// first, because the bar is built from the flags and curved state they leave; OnInitDialog then
// builds and loads the controls. Handlers write formats to the selection or, without one, to the
// insertion format. Selection changes and several handlers lead back to UpdateToolbar, which
// rereads the element, while m_writing marks texts the dialog sets itself. The last size is kept
// here for the next dialog.
QSize g_lastTextDialogSize;

constexpr std::uint32_t kTextReadMask = 0x53F;

// The decimal number at the start of a text; 0 when there is none.
double TextDialogLeadingNumber(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // strtod stops at the first character it cannot use, so the unit signs that SizeText and
    // ShownOpacity append do no harm: "50%" gives 50 and "12mm" gives 12.
    return std::strtod(bytes.constData(), nullptr);
}

QString TextDialogG(double value) { return QString::asprintf("%g", value); }

template <typename Interface> ComPtr<Interface> TextDialogQuery(IUnknown* object)
{
    if (!object)
        return {};
    Interface* wanted = nullptr;
    const HRESULT hr = object->QueryInterface(InterfaceId<Interface>::get(), reinterpret_cast<void**>(&wanted));
    if (FAILED(hr))
        return {};
    // QueryInterface has already added a reference for the caller. Attach takes it over; adding
    // another would leave one that is never released.
    return ComPtr<Interface>::Attach(wanted);
}

// The copies' queries: a missing interface is E_NOINTERFACE.
template <typename Interface> ComPtr<Interface> TextDialogRequire(IUnknown* object)
{
    ComPtr<Interface> wanted = TextDialogQuery<Interface>(object);
    if (!wanted)
        throw ComError(E_NOINTERFACE);
    return wanted;
}

std::vector<TZorTextRun> TextDialogRuns(IEnumStyledTextRuns* runs)
{
    std::vector<TZorTextRun> out;
    if (!runs)
        return out;
    // Fetches one run at a time. A success code other than S_OK can still come with a last run, so
    // the run is stored before the code is tested, and a fetch of nothing ends the loop at once.
    for (;;) {
        TZorTextRun run;
        ULONG fetched = 0;
        const HRESULT hr = runs->Next(1, &run, &fetched);
        engine::Check<IEnumStyledTextRuns>(hr);
        if (fetched == 0)
            break;
        out.push_back(run);
        if (hr != S_OK)
            break;
    }
    return out;
}

} // namespace

CDesignEditTextDlg::CDesignEditTextDlg(QWidget* parent)
    : QDialog(parent), m_textCtrl(new CZorTextImageCtrl(this)), m_toolBar(new QToolBar(this)), m_fonts(new QComboBox(this)),
      m_size(new QLineEdit(this)), m_kerningLabel(new QLabel(QStringLiteral(" Kerning "), this)), m_kerning(new QLineEdit(this)),
      m_opacity(new QLineEdit(this)), m_colour(new CColourPicker(this)), m_labels(new QComboBox(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)), m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("CDesignEditTextDlg"));
    setWindowTitle(QStringLiteral("Text"));
    setSizeGripEnabled(true);
    m_textCtrl->setObjectName(QStringLiteral("3182"));
    m_fonts->setObjectName(QStringLiteral("3183"));
    m_size->setObjectName(QStringLiteral("3215"));
    m_kerningLabel->setObjectName(QStringLiteral("3218"));
    m_kerning->setObjectName(QStringLiteral("3217"));
    m_opacity->setObjectName(QStringLiteral("3424"));
    m_colour->setObjectName(QStringLiteral("3184"));
    m_labels->setObjectName(QStringLiteral("3253"));
    m_labels->setEditable(true);
    m_ok->setObjectName(QStringLiteral("1"));
    m_cancel->setObjectName(QStringLiteral("2"));
    m_toolBar->setObjectName(QStringLiteral("59392"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CDesignEditTextDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CDesignEditTextDlg::reject);
    for (QLineEdit* edit : {m_size, m_kerning, m_opacity})
        edit->setFixedWidth(56);
    // The template's 364 x 110 dialog units.
    resize(546, 180);
}

CDesignEditTextDlg::~CDesignEditTextDlg()
{
    // The control is a child widget and is destroyed by the base class only after this class's own
    // members, m_text among them, have gone. The element is therefore taken out of it first.
    m_textCtrl->SetTextImage(nullptr);
}

QSize CDesignEditTextDlg::LastSize() { return g_lastTextDialogSize; }
void CDesignEditTextDlg::ResetLastSize() { g_lastTextDialogSize = QSize(); }

void CDesignEditTextDlg::SetTextImage(ITextImage* element, int flags)
{
    m_text = element;
    m_curvedImage = nullptr;
    m_flags = flags;
    m_textCtrl->SetEnterToDialog((flags & kSingleLine) != 0);
    // The element is edited at scale 1 and accept puts the saved scale back. An element without
    // ITextImage3 has no scale to save, and accept makes the same query and skips it too.
    if (ComPtr<ITextImage3> text3 = TextDialogQuery<ITextImage3>(element)) {
        engine::Check<ITextImage3>(text3->GetScale(&m_savedScale));
        engine::Check<ITextImage3>(text3->PutScale(1.0));
    }
    m_curved = false;
}

void CDesignEditTextDlg::SetCurvedTextImage(ICurvedTextImage* element, int flags)
{
    // The copy is made before the element's scale is touched below, so it takes over the real
    // scale and not 1. On OK, accept sets the saved scale on the copy and CopyTextToCurvedText
    // carries it to the curved element.
    ComPtr<ITextImage4> copy = CopyCurvedTextToText(element);
    m_text = TextDialogRequire<ITextImage>(copy.Get());
    m_curvedImage = element;
    m_textCtrl->SetEnterToDialog(true);
    m_flags = flags | kHideFitToFrame | kSingleLine | kHideVerticalAlignment;
    // These two settings belong to the editing copy alone: CopyTextToCurvedText carries back
    // neither the fit nor the vertical alignment.
    engine::Check<ITextImage3>(copy->put_FitToFrame(VARIANT_TRUE));
    engine::Check<ITextImage4>(copy->PutVerticalAlignment(AlignMiddle));
    engine::Check<ICurvedTextImage>(element->GetScale(&m_savedScale));
    engine::Check<ICurvedTextImage>(element->PutScale(1.0));
    m_curved = true;
}

// Builds a new plain text element with the curved one's text, size units, scale, run formats,
// labels, insertion format and alignment. The text goes in first because the formats and labels
// are applied by character position. A null argument, a failed creation or a missing required
// interface throws; labels alone are optional and are skipped when the source has no IStyledText2.
ComPtr<ITextImage4> CDesignEditTextDlg::CopyCurvedTextToText(ICurvedTextImage* curved)
{
    if (!curved)
        throw ComError(E_POINTER);
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(CLSID_TextImage, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    // The new object is brought into its running state before it is asked for the text interfaces.
    if (SUCCEEDED(hr))
        hr = OleRun(unknown.Get());
    if (FAILED(hr))
        throw ComError(hr);
    ComPtr<ITextImage4> copy = TextDialogRequire<ITextImage4>(unknown.Get());
    ComPtr<IStyledText> styled = TextDialogRequire<IStyledText>(curved);
    LONG n = 0;
    engine::Check<IStyledText>(styled->get_Length(&n));
    BSTR b = nullptr;
    // The length counts one position more than the text that is wanted: for a length of 6 the call
    // passes 5. UpdateToolbar takes one off in the same way to get the number of characters.
    engine::Check<IStyledText>(styled->GetText(0, n - 1, &b));
    const QString s = BstrToQString(b);
    SysFreeString(b);
    const BStr text(s);
    engine::Check<ITextImage>(copy->put_Text(text.Get()));
    engine::Check<ITextImage3>(copy->put_FitToFrame(VARIANT_FALSE));
    LONG units = 0;
    double value = 0;
    engine::Check<ICurvedTextImage>(curved->GetSizeUnits(&units, &value));
    engine::Check<ITextImage3>(copy->PutSizeUnits(units, value));
    double scale = 1.0;
    engine::Check<ICurvedTextImage>(curved->GetScale(&scale));
    engine::Check<ITextImage3>(copy->PutScale(scale));
    ComPtr<IEnumStyledTextRuns> runs;
    engine::Check<IStyledText>(styled->EnumRuns(0, -1, -1, runs.ReleaseAndGetAddressOf()));
    for (const TZorTextRun& run : TextDialogRuns(runs.Get())) {
        TZorCharFormat format;
        // All mask bits are set to ask for every attribute, and the format that comes back is
        // applied unchanged to the same range of the copy.
        format.mask = 0xFFFFFFFF;
        engine::Check<IStyledText>(styled->GetRunAttributes(run.start, run.length, &format));
        engine::Check<ITextImage>(copy->SetCharFormat(run.start, run.length, &format));
    }
    if (ComPtr<IStyledText2> labelled = TextDialogQuery<IStyledText2>(curved)) {
        ComPtr<IEnumString> names;
        engine::Check<IStyledText2>(labelled->EnumLabels(0, -1, names.ReleaseAndGetAddressOf()));
        for (;;) {
            // A source without an enumerator simply has no labels to copy.
            if (!names)
                break;
            QString name;
            ULONG fetched = 0;
            const HRESULT next = names->Next(1, &name, &fetched);
            engine::Check<IEnumString>(next);
            if (fetched == 0)
                break;
            const BStr label(name);
            ComPtr<IEnumStyledTextRuns> ranges;
            engine::Check<IStyledText2>(labelled->EnumLabelRanges(0, -1, label.Get(), ranges.ReleaseAndGetAddressOf()));
            // One label may cover several separate ranges, so each range is set on its own.
            for (const TZorTextRun& range : TextDialogRuns(ranges.Get()))
                engine::Check<ITextImage3>(copy->SetLabel(range.start, range.length, label.Get()));
            if (next != S_OK)
                break;
        }
    }
    TZorCharFormat insertion;
    insertion.mask = 0;
    engine::Check<IStyledText>(styled->GetInsertionFormat(&insertion));
    engine::Check<ITextImage>(copy->SetInsertionFormat(&insertion));
    LONG alignment = 0;
    engine::Check<ICurvedTextImage>(curved->GetAlignment(&alignment));
    TZorParaFormat paragraph;
    paragraph.mask = PFM_ALIGNMENT;
    paragraph.alignment = alignment;
    engine::Check<ITextImage>(copy->SetParaFormat(0, -1, &paragraph));
    return copy;
}

// Replaces the content of the curved element with that of the edited copy: text first, then size
// units, scale, run formats, insertion format and alignment. Kerning has no place in the plain
// copy, so accept writes it separately from its box.
void CDesignEditTextDlg::CopyTextToCurvedText(ICurvedTextImage* curved, ITextImage* text)
{
    if (!curved || !text)
        throw ComError(E_POINTER);
    ComPtr<IStyledText> styled = TextDialogRequire<IStyledText>(curved);
    ComPtr<ITextImage3> text3 = TextDialogRequire<ITextImage3>(text);
    LONG n = 0;
    engine::Check<ITextImage>(text->get_Length(&n));
    BSTR b = nullptr;
    engine::Check<ITextImage>(text->GetText(0, n - 1, &b));
    const QString s = BstrToQString(b);
    SysFreeString(b);
    // The old text has to go before the new one is inserted at 0, or the two would be joined and
    // the run positions below would be off.
    engine::Check<IStyledText>(styled->DeleteRange(0, -1));
    engine::Check<IStyledText>(styled->SetInsertPoint(0));
    // The length is in UTF-16 units, not characters, so a character outside the basic plane counts
    // as 2.
    engine::Check<IStyledText>(styled->InsertText(reinterpret_cast<const OLECHAR*>(s.utf16()), LONG(s.size())));
    LONG units = 0;
    double value = 0;
    engine::Check<ITextImage3>(text3->GetSizeUnits(&units, &value));
    engine::Check<ICurvedTextImage>(curved->PutSizeUnits(units, value));
    double scale = 1.0;
    engine::Check<ITextImage3>(text3->GetScale(&scale));
    engine::Check<ICurvedTextImage>(curved->PutScale(scale));
    ComPtr<IEnumStyledTextRuns> runs;
    engine::Check<ITextImage3>(text3->EnumRuns(0, -1, -1, runs.ReleaseAndGetAddressOf()));
    for (const TZorTextRun& run : TextDialogRuns(runs.Get())) {
        TZorCharFormat format;
        format.mask = 0xFFFFFFFF;
        engine::Check<ITextImage>(text->GetCharFormat(run.start, run.length, &format));
        engine::Check<IStyledText>(styled->SetRunAttributes(run.start, run.length, &format));
    }
    TZorCharFormat insertion;
    insertion.mask = 0;
    engine::Check<ITextImage>(text->GetInsertionFormat(&insertion));
    engine::Check<IStyledText>(styled->SetInsertAttributes(&insertion));
    TZorParaFormat paragraph;
    paragraph.mask = PFM_ALIGNMENT;
    // A curved text takes a single alignment, so the start of the copy decides for the whole. If
    // the mask comes back without the alignment bit, the curved element keeps what it had.
    engine::Check<ITextImage>(text->GetParaFormat(0, 1, &paragraph));
    if (paragraph.mask & PFM_ALIGNMENT)
        engine::Check<ICurvedTextImage>(curved->PutAlignment(paragraph.alignment));
}

// Adds the button and enters it in m_actions, through which the rest of the dialog finds it by
// command number. The entry has to be replaced or erased whenever the action is deleted, as
// PutControl and DeleteAction do.
QAction* CDesignEditTextDlg::AddAction(int command, const QString& text)
{
    QAction* action = m_toolBar->addAction(text);
    action->setObjectName(QString::number(command));
    action->setData(command);
    m_actions[command] = action;
    return action;
}

QAction* CDesignEditTextDlg::Action(int command) const
{
    const auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

QToolButton* CDesignEditTextDlg::SpinUp(int editId) const
{
    const auto it = m_spinUp.find(editId);
    return it == m_spinUp.end() ? nullptr : it->second;
}

QToolButton* CDesignEditTextDlg::SpinDown(int editId) const
{
    const auto it = m_spinDown.find(editId);
    return it == m_spinDown.end() ? nullptr : it->second;
}

bool CDesignEditTextDlg::IsIndeterminate(int command) const
{
    QAction* action = Action(command);
    return action && action->property("indeterminate").toBool();
}

// A QAction is only on or off, so the mixed state is kept beside it as a property. The checked
// state is left alone, and a command whose action was deleted is ignored.
void CDesignEditTextDlg::SetIndeterminate(int command, bool on)
{
    QAction* action = Action(command);
    if (!action)
        return;
    action->setProperty("indeterminate", on);
    // Shown greyed and struck through, the look of a mixed state.
    QFont font = action->font();
    font.setStrikeOut(on);
    action->setFont(font);
}

void CDesignEditTextDlg::DeleteAction(int command)
{
    const auto it = m_actions.find(command);
    if (it == m_actions.end())
        return;
    m_toolBar->removeAction(it->second);
    delete it->second;
    m_actions.erase(it);
}

// Swaps a placeholder action for a real control. The control is inserted in front of the
// placeholder before that is removed, which keeps its place in the bar, and the map then points to
// the new action under the same command.
void CDesignEditTextDlg::PutControl(int command, QWidget* control)
{
    QAction* at = Action(command);
    if (!at)
        return;
    QAction* widgetAction = m_toolBar->insertWidget(at, control);
    widgetAction->setObjectName(QString::number(command));
    m_toolBar->removeAction(at);
    delete at;
    m_actions[command] = widgetAction;
    control->show();
}

// Moves the edit into a small box with an up and a down arrow. Afterwards the edit's parentWidget
// is that box, which is what CreateToolbar hands to PutControl, so this call has to come first.
void CDesignEditTextDlg::AttachSpin(QLineEdit* edit, int id, double step, void (CDesignEditTextDlg::*stepper)(double))
{
    auto* box = new QWidget(m_toolBar);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edit->setParent(box);
    layout->addWidget(edit);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    auto* up = new QToolButton(box);
    auto* down = new QToolButton(box);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setObjectName(QString::number(id) + QStringLiteral("-up"));
    down->setObjectName(QString::number(id) + QStringLiteral("-down"));
    up->setFixedSize(14, 11);
    down->setFixedSize(14, 11);
    column->addWidget(up);
    column->addWidget(down);
    layout->addLayout(column);
    m_spinUp[id] = up;
    m_spinDown[id] = down;
    // The spin's up arrow gives a delta of -1, so up makes the value larger.
    auto spin = [this, step, stepper](int delta) {
        // Focus goes back to the text once the click has been dealt with. It is posted before the
        // step runs, so it happens even if the step fails. With a step of 0.1, up passes -0.1 * -1
        // = 0.1 to the stepper.
        QTimer::singleShot(0, this, [this] { FocusText(); });
        RunCommand([&] { (this->*stepper)(-step * delta); });
    };
    connect(up, &QToolButton::clicked, this, [spin] { spin(-1); });
    connect(down, &QToolButton::clicked, this, [spin] { spin(1); });
    m_spinUp[id]->setEnabled(edit->isEnabled());
    // The spin takes the arrow keys of its edit.
    m_spinEdits[edit] = id;
    edit->installEventFilter(this);
}

bool CDesignEditTextDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto found = m_spinEdits.find(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Up and Down in a spin's edit act as clicks on its arrows. Both keys are consumed even
        // when the arrow is disabled, so they do not travel on to the dialog.
        if (found != m_spinEdits.end() && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            QToolButton* arrow = key == Qt::Key_Up ? SpinUp(found->second) : SpinDown(found->second);
            if (arrow && arrow->isEnabled())
                arrow->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Lays out the bar in two passes: first an action for each command, in order, then controls put in
// place of some and others hidden or deleted to suit the flags and the curved state. Code that
// runs later must allow for Action returning null for a deleted command.
void CDesignEditTextDlg::CreateToolbar()
{
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddAction(kFontCommand, QString());
    m_toolBar->addSeparator();
    AddAction(kFitToFrameCommand, QStringLiteral("Fit"))->setToolTip(QStringLiteral("Fit the text to its frame"));
    AddAction(kSizeCommand, QString());
    AddAction(kKerningLabelCommand, QString());
    AddAction(kKerningCommand, QString());
    AddAction(kWordWrapCommand, QStringLiteral("Wrap"))->setToolTip(QStringLiteral("Word wrap"));
    AddAction(kGrowCommand, QStringLiteral("A+"));
    AddAction(kShrinkCommand, QStringLiteral("A-"));
    m_toolBar->addSeparator();
    AddAction(kBoldCommand, QStringLiteral("B"))->setToolTip(QStringLiteral("Bold"));
    AddAction(kItalicCommand, QStringLiteral("I"))->setToolTip(QStringLiteral("Italic"));
    AddAction(kUnderlineCommand, QStringLiteral("U"))->setToolTip(QStringLiteral("Underline"));
    m_toolBar->addSeparator();
    AddAction(kColourCommand, QString());
    AddAction(kOpacityCommand, QString());
    m_toolBar->addSeparator();
    AddAction(kAlignLeftCommand, QStringLiteral("Left"))->setToolTip(QStringLiteral("Align left"));
    AddAction(kCentreCommand, QStringLiteral("Centre"))->setToolTip(QStringLiteral("Centre"));
    AddAction(kAlignRightCommand, QStringLiteral("Right"))->setToolTip(QStringLiteral("Align right"));
    QAction* verticalSeparator = m_toolBar->addSeparator();
    AddAction(kTopCommand, QStringLiteral("Top"))->setToolTip(QStringLiteral("Lines at the top"));
    AddAction(kMiddleCommand, QStringLiteral("Middle"))->setToolTip(QStringLiteral("Lines in the middle"));
    AddAction(kBottomCommand, QStringLiteral("Bottom"))->setToolTip(QStringLiteral("Lines at the bottom"));
    QAction* lastSeparator = m_toolBar->addSeparator();
    AddAction(33313, QString());

    if (m_flags & kHideFitToFrame)
        Action(kFitToFrameCommand)->setVisible(false);
    if (m_flags & kSingleLine)
        Action(kWordWrapCommand)->setVisible(false);
    if (m_flags & kHideVerticalAlignment)
        for (int id : {kTopCommand, kCentreCommand, kBottomCommand})
            Action(id)->setVisible(false);

    m_fonts->setMinimumWidth(150);
    PutControl(kFontCommand, m_fonts);
    QWidget* sizeSpin = nullptr;
    AttachSpin(m_size, 3215, 0.1, &CDesignEditTextDlg::StepSize);
    sizeSpin = m_size->parentWidget();
    PutControl(kSizeCommand, sizeSpin);
    if (m_curved) {
        PutControl(kKerningLabelCommand, m_kerningLabel);
        AttachSpin(m_kerning, 3217, 0.05, &CDesignEditTextDlg::StepKerning);
        PutControl(kKerningCommand, m_kerning->parentWidget());
    } else {
        // Plain text has no kerning here, so the label and edit are hidden and their placeholders
        // deleted instead of replaced.
        m_kerningLabel->hide();
        m_kerning->hide();
        DeleteAction(kKerningLabelCommand);
        DeleteAction(kKerningCommand);
        m_labels->hide();
    }
    Action(kGrowCommand)->setVisible(false);
    Action(kShrinkCommand)->setVisible(false);
    for (int id : {kBoldCommand, kItalicCommand, kUnderlineCommand}) {
        Action(id)->setCheckable(true);
        // triggered comes from the user and not from setChecked, so UpdateToolbar can set these
        // buttons without writing a format back to the element.
        connect(Action(id), &QAction::triggered, this, [this, id] { RunCommand([&] { ToggleCharEffect(id); }); });
    }
    PutControl(kColourCommand, m_colour);
    AttachSpin(m_opacity, 3424, 0.01, &CDesignEditTextDlg::StepOpacity);
    PutControl(kOpacityCommand, m_opacity->parentWidget());

    auto* horizontal = new QActionGroup(this);
    const int alignments[3] = {kAlignLeftCommand, kCentreCommand, kAlignRightCommand};
    for (int i = 0; i < 3; ++i) {
        QAction* action = Action(alignments[i]);
        action->setCheckable(true);
        horizontal->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { RunCommand([&] { SetAlignment(i); }); });
    }
    if (m_curved) {
        // Curved text loses the vertical buttons altogether, which is why OnInitDialog checks one
        // of them only when m_curved is false.
        m_toolBar->removeAction(verticalSeparator);
        DeleteAction(kTopCommand);
        DeleteAction(kMiddleCommand);
        DeleteAction(kBottomCommand);
    } else {
        auto* vertical = new QActionGroup(this);
        const int verticals[3] = {kTopCommand, kMiddleCommand, kBottomCommand};
        for (int i = 0; i < 3; ++i) {
            QAction* action = Action(verticals[i]);
            action->setCheckable(true);
            vertical->addAction(action);
            connect(action, &QAction::triggered, this, [this, i] { RunCommand([&] { SetVerticalAlignment(i); }); });
        }
    }
    if (!(m_flags & kHideFitToFrame)) {
        Action(kFitToFrameCommand)->setCheckable(true);
        connect(Action(kFitToFrameCommand), &QAction::triggered, this, [this] { RunCommand([&] { OnFitToFrame(); }); });
    }
    if (!(m_flags & kSingleLine)) {
        Action(kWordWrapCommand)->setCheckable(true);
        connect(Action(kWordWrapCommand), &QAction::triggered, this, [this] { RunCommand([&] { OnWordWrap(); }); });
    }
    m_toolBar->removeAction(lastSeparator);
    DeleteAction(33313);
    m_labels->hide();
}

void CDesignEditTextDlg::LayoutControls()
{
    // A widget takes one layout, and the signals are connected and the fonts added here too, so
    // this is to run once in the life of a dialog.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    // The user may make the dialog as small as he likes.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    CreateToolbar();
    layout->addWidget(m_toolBar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 0, 0, 0);
    body->addWidget(m_textCtrl, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    // Our tool bar's buttons carry words, not pictures: the dialog is at least as wide as the bar.
    resize(std::max(width(), m_toolBar->sizeHint().width() + 6), height() + m_toolBar->sizeHint().height());
    // The size starts out invalid, so the first dialog keeps its natural size. Later ones take the
    // remembered size around the same centre instead of growing from the top left corner.
    if (g_lastTextDialogSize.isValid()) {
        const QPoint centre = geometry().center();
        resize(g_lastTextDialogSize);
        QRect placed = geometry();
        placed.moveCenter(centre);
        move(placed.topLeft());
    }
    QStringList families;
    QFontDatabase fonts;
    for (const QString& family : fonts.families()) {
        // Outline fonts only, and none of the symbol character set.
        if (!fonts.isScalable(family))
            continue;
        const QList<QFontDatabase::WritingSystem> systems = fonts.writingSystems(family);
        if (systems.size() == 1 && systems.front() == QFontDatabase::Symbol)
            continue;
        if (!families.contains(family))
            families << family;
    }
    std::sort(families.begin(), families.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_fonts->addItems(families);
    // Adding items to an empty list selects the first one; clearing that keeps the box from naming
    // a font the text may not use.
    m_fonts->setCurrentIndex(-1);
    m_textCtrl->SetBackgroundColor(0xBDCBBD); // RGB(189, 203, 189)
    connect(m_textCtrl->Signals(), &CZorTextImageCtrlSignals::selChanged, this,
            [this](int caret, int a, int b) { RunCommand([&] { UpdateToolbar(caret, a, b); }); });
    // activated reports only the user's own choice, so setCurrentIndex in UpdateToolbar does not
    // come back as a font change. textChanged on the edits makes no such distinction, and their
    // handlers test m_writing for that reason.
    connect(m_fonts, QOverload<int>::of(&QComboBox::activated), this, [this] { RunCommand([&] { OnFontChange(); }); });
    connect(m_size, &QLineEdit::textChanged, this, [this] { RunCommand([&] { OnSizeEditChange(); }); });
    connect(m_opacity, &QLineEdit::textChanged, this, [this] { RunCommand([&] { OnOpacityEditChange(); }); });
    connect(m_colour, &CColourPicker::colourPicked, this, [this](COLORREF c) { RunCommand([&] { OnColourPicked(c); }); });
    // Set last, so that the resizing done above is not remembered by resizeEvent as the user's
    // choice.
    m_laidOut = true;
}

bool CDesignEditTextDlg::OnInitDialog()
{
    if (!m_text)
        return false;
    bool ok = true;
    RunCommand([&] {
        LayoutControls();
        m_textCtrl->SetTextImage(m_text.Get());
        ComPtr<ITextImage3> text3 = TextDialogQuery<ITextImage3>(m_text.Get());
        ComPtr<ITextImage4> text4 = TextDialogQuery<ITextImage4>(m_text.Get());
        // Loads one two-state button. An element without the interface leaves it disabled; a
        // failed read also marks it as mixed. The check of has comes first because the read
        // functions use the interface pointer without testing it.
        auto loadToggle = [this](int command, bool has, auto read) {
            QAction* action = Action(command);
            if (!has) {
                action->setEnabled(false);
                return;
            }
            bool on = false;
            if (!read(&on)) {
                SetIndeterminate(command, true);
                action->setEnabled(false);
                return;
            }
            action->setChecked(on);
            action->setEnabled(true);
        };
        if (!(m_flags & kHideFitToFrame))
            loadToggle(kFitToFrameCommand, bool(text3), [&](bool* on) {
                VARIANT_BOOL fits = VARIANT_FALSE;
                if (FAILED(text3->get_FitToFrame(&fits)))
                    return false;
                *on = fits != VARIANT_FALSE;
                return true;
            });
        if (!(m_flags & kSingleLine))
            loadToggle(kWordWrapCommand, bool(text4), [&](bool* on) {
                LONG wrap = 0;
                if (FAILED(text4->GetWrap(&wrap)))
                    return false;
                *on = wrap != 0;
                return true;
            });
        if (!m_curved) {
            LONG vertical = 1;
            // An element that lacks the interface or fails the call is shown as middle, the same
            // as any value other than 0 (top) and 2 (bottom).
            if (!text4 || FAILED(text4->GetVerticalAlignment(&vertical)))
                vertical = 1;
            const int id = vertical == 0 ? kTopCommand : vertical == 2 ? kBottomCommand : kMiddleCommand;
            Action(id)->setChecked(true);
        }
        if (m_curved) {
            double k = 1.0;
            // Kerning is a factor shown as a percentage, so 1.05 appears as 105%. Anything but
            // S_OK falls back to 1, shown as 100%.
            if (m_curvedImage->GetKerning(&k) != S_OK)
                k = 1.0;
            m_kerning->setText(TextDialogG(k * 100) + QLatin1Char('%'));
        }
        const TZorCharFormat first = GetFormat(0, 1, 0x400);
        // When the format of the start of the text comes back without an opacity bit, the box is
        // fixed at 100% and disabled with its arrows. UpdateToolbar and OnOpacityEditChange test
        // isEnabled and leave it alone from then on.
        if (!(first.mask & CFM_OPACITY)) {
            m_opacity->setEnabled(false);
            m_writing = true;
            m_opacity->setText(QStringLiteral("100%"));
            m_writing = false;
            if (QToolButton* up = SpinUp(3424))
                up->setEnabled(false);
            if (QToolButton* down = SpinDown(3424))
                down->setEnabled(false);
        }
        // The insertion format is taken from the text at the caret, so that typing goes on in that
        // style. It has to be set before the refresh, which reads the insertion format when
        // nothing is selected.
        LONG caret = 0;
        engine::Check<ITextImage>(m_text->get_Caret(&caret));
        TZorCharFormat at;
        at.mask = kTextReadMask;
        engine::Check<ITextImage>(m_text->GetCharFormat(caret, 1, &at));
        engine::Check<ITextImage>(m_text->SetInsertionFormat(&at));
        RefreshToolbar();
        m_textCtrl->setFocus();
    });
    return ok;
}

int CDesignEditTextDlg::DoModal()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    return exec();
}

void CDesignEditTextDlg::accept()
{
    bool done = false;
    RunCommand([&] {
        // The saved scale goes back before the copying below, because CopyTextToCurvedText passes
        // the copy's scale on to the curved element. For plain text m_text is the element itself
        // and this completes the write back.
        if (ComPtr<ITextImage3> text3 = TextDialogQuery<ITextImage3>(m_text.Get()))
            engine::Check<ITextImage3>(text3->PutScale(m_savedScale));
        if (m_curved) {
            CopyTextToCurvedText(m_curvedImage.Get(), m_text.Get());
            const double k = std::max(0.0, TextDialogLeadingNumber(m_kerning->text()) / 100);
            engine::Check<ICurvedTextImage>(m_curvedImage->PutKerning(k));
        }
        done = true;
    });
    // A failed write back keeps the dialog open with what the user typed.
    if (done)
        QDialog::accept();
}

void CDesignEditTextDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Only sizes of a visible, finished dialog are remembered, not those set while it is being
    // built.
    if (m_laidOut && isVisible())
        g_lastTextDialogSize = event->size();
}

void CDesignEditTextDlg::FocusText() { m_textCtrl->setFocus(); }

// Reads the attributes named in mask, from the insertion format when a equals b and from the text
// between them otherwise. Callers test the mask that comes back: a bit that is missing means the
// range has no single value for that attribute.
TZorCharFormat CDesignEditTextDlg::GetFormat(int a, int b, std::uint32_t mask) const
{
    TZorCharFormat format;
    format.mask = mask;
    if (a == b)
        engine::Check<ITextImage>(m_text->GetInsertionFormat(&format));
    else
        engine::Check<ITextImage>(m_text->GetCharFormat(std::min(a, b), std::abs(b - a), &format));
    return format;
}

void CDesignEditTextDlg::ApplyFormat(const TZorCharFormat& format)
{
    if (!m_text)
        throw ComError(E_POINTER);
    // The start of the selection may lie after its end when the user selects backwards, so the two
    // are ordered first. With no selection the format goes to the insertion point and affects what
    // is typed next.
    const int s = m_textCtrl->GetSelStart(), e = m_textCtrl->GetSelEnd();
    const int a = std::min(s, e), b = std::max(s, e);
    if (a != b)
        engine::Check<ITextImage>(m_text->SetCharFormat(a, b - a, &format));
    else
        engine::Check<ITextImage>(m_text->SetInsertionFormat(&format));
}

void CDesignEditTextDlg::ParagraphRange(LONG* start, LONG* count) const
{
    // A caret alone counts as one position, so a caret at 5 gives start 5 and count 1. A backward
    // selection from 7 to 3 gives start 3 and count 4.
    const int s = m_textCtrl->GetSelStart(), e = m_textCtrl->GetSelEnd();
    *start = std::min(s, e);
    *count = s == e ? 1 : std::abs(e - s);
}

bool CDesignEditTextDlg::SizesInUnits() const
{
    ComPtr<ITextImage3> text3 = TextDialogQuery<ITextImage3>(m_text.Get());
    if (!text3)
        return false;
    // A curved text's copy has fitting switched on by SetCurvedTextImage, yet its sizes are still
    // shown in units. The flag therefore has to decide before the property is read.
    if (m_flags & kHideFitToFrame)
        return true;
    VARIANT_BOOL fits = VARIANT_FALSE;
    engine::Check<ITextImage3>(text3->get_FitToFrame(&fits));
    return fits == VARIANT_FALSE;
}

QString CDesignEditTextDlg::SizeText(double size) const
{
    // The stored height is a multiple of the element's basis. With a Parent basis of 0.5, a height
    // of 1.2 shows as 60%. Fitted text, or a unit not listed here, shows the bare number.
    if (SizesInUnits()) {
        ComPtr<ITextImage3> text3 = TextDialogQuery<ITextImage3>(m_text.Get());
        LONG unit = 0;
        double basis = 1;
        engine::Check<ITextImage3>(text3->GetSizeUnits(&unit, &basis));
        switch (unit) {
        case Parent: return TextDialogG(size * basis * 100) + QLatin1Char('%');
        case Inches: return TextDialogG(size * basis) + QChar(0x22);
        case Millimetres: return TextDialogG(size * basis) + QStringLiteral("mm");
        case Twips: return TextDialogG(size * basis) + QStringLiteral("tw");
        default: break;
        }
    }
    return FormatDouble(size);
}

bool CDesignEditTextDlg::TypedSize(const QString& text, double* size) const
{
    double v = TextDialogLeadingNumber(text);
    // Numbers below 0.1 are ignored here and again after the conversion, so an empty box or the
    // "0" on the way to "0.5" leaves the text as it is.
    if (v < 0.1)
        return false;
    if (SizesInUnits()) {
        ComPtr<ITextImage3> text3 = TextDialogQuery<ITextImage3>(m_text.Get());
        LONG unit = 0;
        double basis = 1;
        engine::Check<ITextImage3>(text3->GetSizeUnits(&unit, &basis));
        // The reverse of SizeText: with a Parent basis of 0.5, "60%" becomes 60 / 50 = 1.2.
        v /= unit == Parent ? basis * 100 : basis;
        if (v < 0.1)
            return false;
    }
    *size = v;
    return true;
}

BYTE CDesignEditTextDlg::TypedOpacity(const QString& text)
{
    // Limits the percentage to 0 to 100 before scaling, so the result fits a byte: "50%" gives
    // 127, and "150%" gives 255.
    const double p = std::clamp(TextDialogLeadingNumber(text) / 100, 0.0, 1.0);
    return BYTE(std::trunc(p * 255));
}

QString CDesignEditTextDlg::ShownOpacity(int opacity)
{
    // Rounds to the nearest whole percent, which makes up for the truncation in TypedOpacity: 50%
    // is stored as 127, which is 49.8% and shows as 50% again.
    return TextDialogG(std::floor(opacity / 255.0 * 100 + 0.5)) + QLatin1Char('%');
}

void CDesignEditTextDlg::OnFontChange()
{
    FocusText();
    if (m_fonts->currentIndex() < 0)
        return;
    TZorCharFormat format;
    format.mask = CFM_FACE;
    // The name is cut to 31 UTF-16 units so that the copy into the fixed face array stays bounded.
    const QString face = m_fonts->currentText().left(31);
    std::copy(face.utf16(), face.utf16() + face.size(), format.face);
    ApplyFormat(format);
}

void CDesignEditTextDlg::OnSizeEditChange()
{
    // textChanged also fires when UpdateToolbar fills the box. Without this test, merely moving
    // the caret would write the shown size, rounded for display, back to the text.
    if (!m_size->isEnabled() || m_writing)
        return;
    double size = 0;
    if (!TypedSize(m_size->text(), &size))
        return;
    TZorCharFormat format;
    format.mask = CFM_HEIGHT;
    format.height = size;
    ApplyFormat(format);
}

void CDesignEditTextDlg::OnOpacityEditChange()
{
    // A mixed selection empties this box, and an empty text reads as 0. Without the m_writing test
    // that refresh would set the whole selection to opacity 0.
    if (!m_opacity->isEnabled() || m_writing)
        return;
    TZorCharFormat format;
    format.mask = CFM_OPACITY;
    format.opacity = TypedOpacity(m_opacity->text());
    ApplyFormat(format);
}

void CDesignEditTextDlg::ToggleCharEffect(int command)
{
    SetIndeterminate(command, false);
    QAction* action = Action(command);
    const std::uint32_t mask = command == kBoldCommand ? CFM_BOLD : command == kItalicCommand ? CFM_ITALIC : CFM_UNDERLINE;
    const std::uint32_t effect = command == kBoldCommand ? CFE_BOLD : command == kItalicCommand ? CFE_ITALIC : CFE_UNDERLINE;
    TZorCharFormat format;
    // A checkable action has already changed state when triggered arrives, so isChecked below is
    // the wanted state. The mask names the one effect to change: switching bold off sends CFM_BOLD
    // with no effect bits.
    format.mask = mask;
    format.effects = action->isChecked() ? effect : 0;
    ApplyFormat(format);
}

void CDesignEditTextDlg::SetAlignment(int alignment)
{
    for (int id : {kAlignLeftCommand, kCentreCommand, kAlignRightCommand})
        SetIndeterminate(id, false);
    // alignment is 0, 1 or 2 and serves both as the position in this list and as the value stored
    // in the paragraph. UpdateToolbar relies on the same order when it reads it back.
    const int ids[3] = {kAlignLeftCommand, kCentreCommand, kAlignRightCommand};
    Action(ids[alignment])->setChecked(true);
    LONG start = 0, count = 0;
    ParagraphRange(&start, &count);
    TZorParaFormat paragraph;
    paragraph.mask = PFM_ALIGNMENT;
    paragraph.alignment = alignment;
    engine::Check<ITextImage>(m_text->SetParaFormat(start, count, &paragraph));
}

void CDesignEditTextDlg::SetVerticalAlignment(int alignment)
{
    ComPtr<ITextImage4> text4 = TextDialogQuery<ITextImage4>(m_text.Get());
    if (!text4)
        throw ComError(E_POINTER);
    engine::Check<ITextImage4>(text4->PutVerticalAlignment(alignment));
    LONG caret = 0;
    engine::Check<ITextImage>(m_text->get_Caret(&caret));
    // The caret is moved to -1 and back so that the second call is a real change of place and not
    // a repeat of the old one.
    m_textCtrl->SetCaret(-1);
    m_textCtrl->SetCaret(caret);
    m_textCtrl->update();
    RefreshToolbar();
}

void CDesignEditTextDlg::OnFitToFrame()
{
    ComPtr<ITextImage3> text3 = TextDialogQuery<ITextImage3>(m_text.Get());
    if (!text3)
        throw ComError(E_POINTER);
    engine::Check<ITextImage3>(text3->put_FitToFrame(Action(kFitToFrameCommand)->isChecked() ? VARIANT_TRUE : VARIANT_FALSE));
    m_textCtrl->update();
    // Fitting decides both the unit in which sizes are shown and whether the size box can be used,
    // so the bar has to be read again.
    RefreshToolbar();
}

void CDesignEditTextDlg::OnWordWrap()
{
    ComPtr<ITextImage4> text4 = TextDialogQuery<ITextImage4>(m_text.Get());
    if (!text4)
        throw ComError(E_POINTER);
    // Switching on writes 3, while OnInitDialog shows any wrap value other than 0 as on. An
    // element with another such value ends up with 3 after being switched off and on again.
    engine::Check<ITextImage4>(text4->PutWrap(Action(kWordWrapCommand)->isChecked() ? 3 : 0));
    m_textCtrl->update();
    RefreshToolbar();
}

void CDesignEditTextDlg::OnColourPicked(COLORREF colour)
{
    FocusText();
    TZorCharFormat format;
    format.mask = CFM_COLOUR;
    // The automatic colour is black text.
    format.colour = colour == CColourPicker::kAutomatic ? 0 : colour;
    ApplyFormat(format);
}

void CDesignEditTextDlg::StepSize(double x)
{
    const int s = m_textCtrl->GetSelStart(), end = m_textCtrl->GetSelEnd();
    int a = std::min(s, end), b = std::max(s, end);
    const int e = b;
    // With only a caret the step changes the insertion format, and the height does not go below
    // 0.1.
    if (a == b) {
        TZorCharFormat format = GetFormat(a, a, CFM_HEIGHT);
        TZorCharFormat written;
        written.mask = CFM_HEIGHT;
        written.height = std::max(0.1, format.height + x);
        engine::Check<ITextImage>(m_text->SetInsertionFormat(&written));
    } else {
        // Steps a selection piece by piece so that different sizes keep their differences. The end
        // is pulled back until the range has one height, that piece is written, and the loop goes
        // on behind it. With heights 1, 1, 1, 2, 2 and a step of 0.1, b drops from 5 to 3, the
        // first three become 1.1, and then positions 3 to 5 become 2.1.
        for (;;) {
            TZorCharFormat format = GetFormat(a, b, CFM_HEIGHT);
            bool stop = false;
            while (!(format.mask & CFM_HEIGHT)) {
                --b;
                if (b - a < 2) {
                    stop = true;
                    break;
                }
                format = GetFormat(a, b, CFM_HEIGHT);
            }
            if (stop)
                break;
            TZorCharFormat written;
            written.mask = CFM_HEIGHT;
            written.height = std::max(0.1, format.height + x);
            engine::Check<ITextImage>(m_text->SetCharFormat(a, b - a, &written));
            if (b == e)
                break;
            a = b;
            b = e;
        }
    }
    RefreshToolbar();
}

void CDesignEditTextDlg::StepKerning(double x)
{
    // Kerning lives only in its box until OK: no handler listens to the edit, and accept reads the
    // number from it. One step is 0.05, so 100% becomes 105%.
    const double shown = std::max(0.0, TextDialogLeadingNumber(m_kerning->text()) / 100);
    m_kerning->setText(TextDialogG((shown + x) * 100) + QLatin1Char('%'));
    RefreshToolbar();
}

void CDesignEditTextDlg::StepOpacity(double x)
{
    const double shown = std::clamp(TextDialogLeadingNumber(m_opacity->text()) / 100, 0.0, 1.0);
    // setText sends textChanged at once, so OnOpacityEditChange has stored the value before the
    // refresh shows it again. Up from 100% writes "101%", which is limited to 255 and comes back
    // as 100%.
    m_opacity->setText(TextDialogG((shown + x) * 100) + QLatin1Char('%'));
    RefreshToolbar();
}

void CDesignEditTextDlg::OnResetSize()
{
    // Cleared before anything can fail, so that a text emptied later can post another reset.
    m_resetPosted = false;
    if (!m_text)
        return;
    TZorCharFormat format;
    format.mask = CFM_HEIGHT;
    format.height = 1.0;
    // The count is the largest a LONG can hold, so the height is set over the text whatever its
    // length.
    engine::Check<ITextImage>(m_text->SetCharFormat(0, 0x7FFFFFFF, &format));
}

void CDesignEditTextDlg::UpdateToolbar(int caret, int a, int b)
{
    Q_UNUSED(caret);
    LONG length = 0;
    engine::Check<ITextImage>(m_text->get_Length(&length));
    const int n = length > 0 ? int(length) - 1 : 0;
    // An empty text gets its height set back to 1. The work is posted to run after the current
    // event, and the flag keeps further updates before then from posting it again.
    if (n == 0 && !m_resetPosted) {
        m_resetPosted = true;
        QTimer::singleShot(0, this, [this] { RunCommand([&] { OnResetSize(); }); });
    }
    const int lo = std::min(a, b), hi = std::max(a, b);
    const TZorCharFormat format = GetFormat(lo, hi, kTextReadMask);
    const QString face = QString::fromUtf16(format.face);
    // The list holds the display's families only: a face it lacks shows as no face.
    const int faceIndex = (format.mask & CFM_FACE) && !face.isEmpty()
        ? m_fonts->findText(face, Qt::MatchExactly | Qt::MatchCaseSensitive)
        : -1;
    m_fonts->setCurrentIndex(faceIndex);
    // From here to the reset below, text changes are the dialog's own and the edit handlers ignore
    // them.
    m_writing = true;
    m_size->setEnabled(false);
    m_size->setText((format.mask & CFM_HEIGHT) ? SizeText(format.height) : QString());
    QAction* fit = Action(kFitToFrameCommand);
    const bool fitted = fit && fit->isVisible() && fit->isChecked();
    // While the text is fitted, its size can be changed only for a part of it. With five
    // characters, a selection of 1 to 3 leaves the box enabled and 0 to 5 disables it. A hidden
    // Fit button does not count as fitted, so curved text can be sized at all times.
    const bool sizeable = (n > 0 && (lo > 0 || hi < n)) || !fitted;
    m_size->setEnabled(sizeable);
    if (QToolButton* up = SpinUp(3215))
        up->setEnabled(sizeable);
    if (QToolButton* down = SpinDown(3215))
        down->setEnabled(sizeable);
    Action(kGrowCommand)->setEnabled(sizeable);
    Action(kShrinkCommand)->setEnabled(sizeable);
    const std::pair<int, std::uint32_t> effects[3] = {{kBoldCommand, CFM_BOLD}, {kItalicCommand, CFM_ITALIC}, {kUnderlineCommand, CFM_UNDERLINE}};
    for (const auto& [id, bit] : effects) {
        // A bit missing from the returned mask means the selection mixes both states; the button
        // is then marked as mixed and not checked.
        const bool valid = (format.mask & bit) != 0;
        SetIndeterminate(id, !valid);
        // The effect bits are the mask bits shifted down by one.
        Action(id)->setChecked(valid && (format.effects & (bit >> 1)));
    }
    if (format.mask & CFM_COLOUR) {
        m_colour->SetColour(format.colour);
    } else {
        // A mixed colour shows as the button face, so that none of the selection's colours seems
        // to apply to all of it. COLORREF holds red in the low byte, then green, then blue.
        const QColor face3d = QApplication::palette().color(QPalette::Button);
        m_colour->SetColour(COLORREF(face3d.red()) | (COLORREF(face3d.green()) << 8) | (COLORREF(face3d.blue()) << 16));
    }
    if (m_opacity->isEnabled())
        m_opacity->setText((format.mask & CFM_OPACITY) ? ShownOpacity(format.opacity) : QString());
    m_writing = false;
    LONG start = 0, count = 0;
    start = lo;
    count = lo == hi ? 1 : hi - lo;
    TZorParaFormat paragraph;
    paragraph.mask = PFM_ALIGNMENT;
    engine::Check<ITextImage>(m_text->GetParaFormat(start, count, &paragraph));
    const int alignments[3] = {kAlignLeftCommand, kCentreCommand, kAlignRightCommand};
    const bool validAlignment = (paragraph.mask & PFM_ALIGNMENT) && paragraph.alignment >= 0 && paragraph.alignment <= 2;
    QActionGroup* group = Action(kAlignLeftCommand)->actionGroup();
    // With exclusivity off, setting one button does not disturb the other two. That lets all three
    // stay unchecked when the selection mixes alignments.
    if (group)
        group->setExclusive(false);
    for (int i = 0; i < 3; ++i) {
        SetIndeterminate(alignments[i], !validAlignment);
        Action(alignments[i])->setChecked(validAlignment && paragraph.alignment == i);
    }
    if (group)
        group->setExclusive(true);
}

// Runs the same update as a change of selection, for handlers that changed the element without
// one.
void CDesignEditTextDlg::RefreshToolbar()
{
    LONG caret = 0;
    engine::Check<ITextImage>(m_text->get_Caret(&caret));
    UpdateToolbar(int(caret), m_textCtrl->GetSelStart(), m_textCtrl->GetSelEnd());
}
