// CSCRCutterSetupDlg: the SCR cutter's settings.
#include "views/printing/scrcuttersetupdlg.h"

#include "output/printto/scrcutter.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "views/printing/printdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

void Tag(QWidget* widget, int id, const QString& name)
{
    widget->setObjectName(name);
    widget->setProperty("controlId", id);
}

} // namespace

CSCRCutterSetupDlg::CSCRCutterSetupDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CSCRCutterSetupDlg"));
    setWindowTitle(QStringLiteral("SCR Cutter Setup"));
    auto edit = [this](int id, const char* name) {
        auto* box = new QLineEdit(this);
        Tag(box, id, QString::fromLatin1(name));
        return box;
    };
    m_path = edit(IDC_PATH, "path");
    auto* browse = new QPushButton(QStringLiteral("&Browse"), this);
    Tag(browse, IDC_BROWSE, QStringLiteral("browse"));
    browse->setAutoDefault(false);
    m_from = edit(IDC_FROM, "from");
    m_to = edit(IDC_TO, "to");
    m_next = edit(IDC_NEXT, "next");
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    m_from->setValidator(new QRegularExpressionValidator(digits, m_from));
    m_to->setValidator(new QRegularExpressionValidator(digits, m_to));
    m_otherSide = new QCheckBox(QStringLiteral("Print barcode on oppsosite side"), this);
    Tag(m_otherSide, IDC_OTHER_SIDE, QStringLiteral("otherSide"));

    auto* grid = new QGridLayout;
    auto label = [this](const char* text, QWidget* buddy) {
        auto* shown = new QLabel(QString::fromLatin1(text), this);
        shown->setBuddy(buddy);
        return shown;
    };
    grid->addWidget(label("TXT file &path:", m_path), 0, 0);
    grid->addWidget(m_path, 0, 1, 1, 4);
    grid->addWidget(browse, 0, 5);
    grid->addWidget(label("Use batch numbers &from:", m_from), 1, 0);
    grid->addWidget(m_from, 1, 1);
    grid->addWidget(label("&to:", m_to), 1, 2);
    grid->addWidget(m_to, 1, 3);
    grid->addWidget(label("&next:", m_next), 1, 4);
    grid->addWidget(m_next, 1, 5);
    grid->addWidget(m_otherSide, 2, 0, 1, 6);
    auto* envelope = new QGroupBox(QStringLiteral("Envelope text"), this);
    auto* lines = new QGridLayout(envelope);
    for (int i = 0; i < 4; ++i) {
        m_lines[i] = new QLineEdit(envelope);
        Tag(m_lines[i], IDC_LINE1 + i, QStringLiteral("line%1").arg(i + 1));
        auto* shown = new QLabel(QStringLiteral("Line &%1:").arg(i + 1), envelope);
        shown->setBuddy(m_lines[i]);
        lines->addWidget(shown, i, 0);
        lines->addWidget(m_lines[i], i, 1);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(envelope);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSCRCutterSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSCRCutterSetupDlg::reject);
    connect(browse, &QPushButton::clicked, this, &CSCRCutterSetupDlg::OnBrowse);

    const CSCRCutter::Settings& s = CSCRCutter::SharedSettings();
    m_path->setText(s.path);
    m_from->setText(QString::number(s.batchFrom));
    m_to->setText(QString::number(s.batchTo));
    m_next->setText(QString::number(s.batchNext));
    m_otherSide->setChecked(s.otherSide);
    for (int i = 0; i < 4; ++i)
        m_lines[i]->setText(s.lines.value(i));
}

int CSCRCutterSetupDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CSCRCutterSetupDlg::OnBrowse() { BrowseFolderInto(m_path, QStringLiteral("Output path"), this); }

void CSCRCutterSetupDlg::accept()
{
    // Numbers that do not read as numbers are 0 and fail the checks like any other.
    const unsigned from = m_from->text().trimmed().toUInt();
    const unsigned to = m_to->text().trimmed().toUInt();
    const unsigned next = m_next->text().trimmed().toUInt();
    const CSCRCutter::SetupCheck check = CSCRCutter::CheckSetup(from, to, next);
    if (!check.message.isEmpty()) {
        AfxMessageBox(check.message, MB_OK);
        QLineEdit* box = check.focus == QLatin1String("to") ? m_to : check.focus == QLatin1String("next") ? m_next : m_from;
        box->setFocus();
        return;
    }
    CSCRCutter::Settings& s = CSCRCutter::SharedSettings();
    s.path = m_path->text();
    s.batchFrom = int(from);
    s.batchTo = int(to);
    s.batchNext = int(next);
    s.otherSide = m_otherSide->isChecked();
    s.lines.clear();
    for (QLineEdit* line : m_lines)
        s.lines << line->text();
    QDialog::accept();
}

void InstallScrCutterSetupDialog()
{
    CSCRCutter::SetSetupDialog([](QWidget* parent) {
        CSCRCutterSetupDlg dialog(parent);
        return dialog.DoModal() == IDOK;
    });
}
