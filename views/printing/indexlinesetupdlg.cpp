// The index line dialog: whole-number height and gap, position and alignment lists, and the text
// with a menu of field codes that printing replaces.
#include "views/printing/indexlinesetupdlg.h"

#include "output/printing/indexlinesettings.h"
#include "platform/ui/stringtable.h"

#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

// Edits the shared index line settings in a dialog that reads them once, in the constructor, and
// writes them back only in accept, so Cancel leaves them untouched. The field menu pairs the
// strings registered here with the codes in kCodes by position, and choosing an entry inserts its
// code into the text box.
const StringTableRegistration kIndexlinesetupdlgStrings{
    {865, "&Path+Filename"}, {866, "&Filename"}, {867, "&Date"}, {868, "&Time"}, {869, "Image &number"},
    {870, "Image ta&g"},     {871, "Image &corrections"}, {872, "Pac&k"}, {873, "&Queue"},
};

// Entry i belongs to string 865 + i: for i = 4 that is string 869, "Image &number", with "@n". A
// new field needs an entry in both tables and a higher loop limit in the constructor.
const char* const kCodes[] = {"@F", "@f", "@D", "@T", "@n", "@t", "@c", "@p", "@q"};

QLineEdit* WholeNumberEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // Nine digits at most keep the value within an int, as 999999999 is below 2147483647. Empty
    // text is also accepted.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    return edit;
}

} // namespace

CIndexLineSetupDlg::CIndexLineSetupDlg(QWidget* parent)
    : QDialog(parent)
    , m_height(WholeNumberEdit(this))
    , m_gap(WholeNumberEdit(this))
    , m_position(new QComboBox(this))
    , m_align(new QComboBox(this))
    , m_text(new QLineEdit(this))
    , m_fields(new QToolButton(this))
    , m_fieldMenu(new QMenu(this))
{
    setWindowTitle(QStringLiteral("Index Line"));
    // The row number is what gets stored, so the order of both lists gives the saved values their
    // meaning: 2 is "below or above" here and "centered" in the next list. Reordering would change
    // what existing settings mean.
    m_position->addItems({QStringLiteral("anywhere"), QStringLiteral("right or left"), QStringLiteral("below or above")});
    m_align->addItems({QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("centered")});
    m_fields->setText(QStringLiteral("@"));
    for (int i = 0; i < 9; ++i) {
        const QString code = QString::fromLatin1(kCodes[i]);
        // Qt menus show the text after a tab in the shortcut column, so the code stands beside its
        // name without becoming a working shortcut.
        QAction* action = m_fieldMenu->addAction(LoadString(UINT(865 + i)) + QLatin1Char('\t') + code);
        // insert puts the code at the cursor and replaces any selected text. The code is captured
        // by value because the loop variable is gone when the action fires.
        connect(action, &QAction::triggered, this, [this, code] { m_text->insert(code); });
    }
    connect(m_fields, &QToolButton::clicked, this, [this] { m_fieldMenu->popup(QCursor::pos()); });

    // Labels with a buddy show their mnemonic as the dialog's static texts do; the one without
    // shows "&&" as a plain "&".
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* widget = new QLabel(text, this);
        // The buddy is set by hand because several rows hold a layout as their field, and the form
        // cannot derive a buddy from a layout.
        widget->setBuddy(buddy);
        return widget;
    };
    auto* form = new QFormLayout(this);
    auto* height = new QHBoxLayout;
    height->addWidget(m_height);
    height->addWidget(new QLabel(QStringLiteral("pts (height may reduce to fit)"), this));
    form->addRow(label(QStringLiteral("Line &height is"), m_height), height);
    auto* gap = new QHBoxLayout;
    gap->addWidget(m_gap);
    gap->addWidget(new QLabel(QStringLiteral("% of line height between image & line"), this));
    form->addRow(label(QStringLiteral("Leave a &gap of "), m_gap), gap);
    form->addRow(label(QStringLiteral("&Position"), m_position), m_position);
    form->addRow(label(QStringLiteral("and &align"), m_align), m_align);
    auto* text = new QHBoxLayout;
    text->addWidget(m_text);
    text->addWidget(m_fields);
    form->addRow(label(QStringLiteral("&Text"), m_text), text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CIndexLineSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CIndexLineSetupDlg::reject);

    const IndexLineSettings& s = GetIndexLineSettings();
    m_height->setText(QString::number(s.height));
    m_gap->setText(QString::number(s.gap));
    m_position->setCurrentIndex(s.position);
    m_align->setCurrentIndex(s.align);
    m_text->setText(s.text);
}

void CIndexLineSetupDlg::accept()
{
    IndexLineSettings& s = GetIndexLineSettings();
    // An empty box converts to 0, so clearing the height or gap stores 0.
    s.height = m_height->text().toInt();
    s.gap = m_gap->text().toInt();
    // A combo box without a selection reports -1, which is stored as 0, the first entry.
    s.position = qMax(0, m_position->currentIndex());
    s.align = qMax(0, m_align->currentIndex());
    s.text = m_text->text();
    // Comes last so that the settings are already updated when the dialog closes and reports
    // acceptance.
    QDialog::accept();
}
