// The details tag text dialog: four template texts, always specific, and the field insert menu.
#include "views/setup/detailstagsdlg.h"

#include "model/detailsfields.h"
#include "model/detailstags.h"
#include "platform/widgets/dialogunits.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Edits four template texts of a tag record and inserts field names into them as marks of the form
// @<name>. The constructor loads entries 1 to 4 into edits 0 to 3, and only accept() writes them
// back to the caller's record, so that record must outlive the dialog. The insert button works on
// whichever edit has the focus and picks the field through a menu runner that can be replaced for
// the whole program.
struct Group {
    const char* title;
    const char* defaultText;
    const char* name;
};

// Entries 1 to 4 of the record, in the dialog's order.
const Group kGroups[4] = {
    {"Uniquely identifying text for item", "Use default", "unique"},
    {"Identifying text when displayed in match table", "Use default", "matching"},
    {"Text to use for sorting [sort-tag]", "None, use unique text", "sorting"},
    {"Friendly (customer) text for item", "Use default", "friendly"},
};

// A template text is a line or two: three lines high, so the four of them fit a small screen.
class TemplateEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    QSize sizeHint() const override
    {
        // The frame and the document margin each count twice, for top and bottom. With a line
        // spacing of 16, a frame of 1 and a margin of 4 the height is 3 * 16 + 2 * (1 + 4) = 58
        // pixels.
        const int margins = 2 * (frameWidth() + int(document()->documentMargin()));
        return QSize(DialogUnitsToPixelsX(140, GetDialogBaseUnits()), 3 * fontMetrics().lineSpacing() + margins);
    }
    // The same size as minimum keeps the layout from squeezing an edit below three lines.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

QAction* ExecAtCursor(QMenu& menu)
{
    return menu.exec(QCursor::pos());
}

// The static is set up on the first call, so a runner can be installed at any time, even before a
// dialog exists. The reference lets SetMenuRunner assign to it.
CDetailsTagsDlg::MenuRunner& TheMenuRunner()
{
    static CDetailsTagsDlg::MenuRunner runner = &ExecAtCursor;
    return runner;
}

} // namespace

CDetailsTagsDlg::CDetailsTagsDlg(CDetailsTags* tags, const CDetailsFields* fields, QWidget* parent)
    : QDialog(parent), m_tags(tags), m_fields(fields)
{
    setWindowTitle(QStringLiteral("Details Tag Text"));
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 4; ++i) {
        const Group& g = kGroups[i];
        const QString name = QString::fromLatin1(g.name);
        auto* box = new QGroupBox(QString::fromLatin1(g.title), this);
        box->setObjectName(name + QStringLiteral("Group"));
        // The choice beside its text keeps the four groups low enough for a small screen.
        auto* boxLayout = new QHBoxLayout(box);
        auto* radios = new QVBoxLayout;
        auto* group = new QButtonGroup(box);
        m_defaults[i] = new QRadioButton(QString::fromLatin1(g.defaultText), box);
        m_defaults[i]->setObjectName(name + QStringLiteral("Default"));
        m_specifics[i] = new QRadioButton(QStringLiteral("Specific"), box);
        m_specifics[i]->setObjectName(name + QStringLiteral("Specific"));
        group->addButton(m_defaults[i], 0);
        group->addButton(m_specifics[i], 1);
        // The dialog always edits specific texts.
        m_specifics[i]->setChecked(true);
        m_defaults[i]->setEnabled(false);
        radios->addWidget(m_defaults[i]);
        radios->addWidget(m_specifics[i]);
        radios->addStretch();
        boxLayout->addLayout(radios);
        m_edits[i] = new TemplateEdit(box);
        m_edits[i]->setObjectName(name + QStringLiteral("Text"));
        // Tab moves on to the next control instead of typing a tab character into the template.
        m_edits[i]->setTabChangesFocus(true);
        // A Qt edit keeps line feeds itself; only carriage returns that come in are folded.
        m_edits[i]->setPlainText((*tags)[i + 1].text);
        boxLayout->addWidget(m_edits[i]);
        layout->addWidget(box);
    }

    // The four texts start at one edge.
    int choiceWidth = 0;
    // Takes the widest of all eight radio buttons, because each group has its own layout and would
    // otherwise size its column by itself.
    for (int i = 0; i < 4; ++i)
        choiceWidth = std::max({choiceWidth, m_defaults[i]->sizeHint().width(), m_specifics[i]->sizeHint().width()});
    for (int i = 0; i < 4; ++i) {
        m_defaults[i]->setMinimumWidth(choiceWidth);
        m_specifics[i]->setMinimumWidth(choiceWidth);
    }

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Insert field:"), this));
    m_insert = new QToolButton(this);
    m_insert->setObjectName(QStringLiteral("insertField"));
    m_insert->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    // Clicking it must leave the focus in the edit that receives the field.
    m_insert->setFocusPolicy(Qt::NoFocus);
    connect(m_insert, &QToolButton::clicked, this, &CDetailsTagsDlg::OnInsertField);
    bottom->addWidget(m_insert);
    bottom->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDetailsTagsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDetailsTagsDlg::reject);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    m_edits[0]->setFocus();
}

CDetailsTagsDlg::~CDetailsTagsDlg() = default;

void CDetailsTagsDlg::accept()
{
    // Edit i belongs to entry i + 1. The unique text is copied to TagText after the loop, so that
    // it takes the text just stored and not the old one.
    for (int i = 0; i < 4; ++i)
        (*m_tags)[i + 1].text = LinesFromEdit(m_edits[i]->toPlainText());
    (*m_tags)[CDetailsTags::TagText].text = (*m_tags)[CDetailsTags::TagUnique].text;
    QDialog::accept();
}

QString CDetailsTagsDlg::LinesToEdit(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // Expects bare line feeds: "a\nb" becomes "a\r\nb", but a pair already there would get a
        // second carriage return.
        if (c == QLatin1Char('\n'))
            result += QLatin1Char('\r');
        result += c;
    }
    return result;
}

QString CDetailsTagsDlg::LinesFromEdit(const QString& text)
{
    QString result = text;
    // Only the pair is folded; a carriage return on its own stays in the text.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

QPlainTextEdit* CDetailsTagsDlg::Edit(int entry) const
{
    // Entries count from 1 as in the record, the array from 0; entry 4 is m_edits[3].
    return entry >= 1 && entry <= 4 ? m_edits[entry - 1] : nullptr;
}

void CDetailsTagsDlg::OnInsertField()
{
    if (!m_fields || m_fields->IsEmpty())
        return;
    // Read before the menu opens, so the target is settled whatever the menu does to the focus. If
    // none of the four edits has it, nothing is inserted.
    QWidget* focus = QApplication::focusWidget();
    QPlainTextEdit* target = nullptr;
    for (QPlainTextEdit* edit : m_edits) {
        if (focus == edit)
            target = edit;
    }
    if (!target)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("insertFieldMenu"));
    // Each action carries its position plus one, so an action without data reads as 0, becomes
    // index -1 and is turned away below. The third field carries 3 and comes back as index 2.
    for (int i = 0; i < m_fields->GetCount(); ++i)
        menu.addAction(m_fields->GetAt(i).name)->setData(i + 1);
    // Null means the menu was closed without a choice. The actions belong to the local menu, so
    // the chosen one is valid only within this call.
    QAction* chosen = TheMenuRunner()(menu);
    if (!chosen)
        return;
    const int index = chosen->data().toInt() - 1;
    if (index < 0 || index >= m_fields->GetCount())
        return;
    // insertPlainText replaces the selection and can be undone.
    target->insertPlainText(QStringLiteral("@<") + m_fields->GetAt(index).name + QStringLiteral(">"));
}

void CDetailsTagsDlg::SetMenuRunner(MenuRunner runner)
{
    // Passing an empty runner brings back the default, which opens the menu at the mouse pointer.
    TheMenuRunner() = runner ? runner : &ExecAtCursor;
}
