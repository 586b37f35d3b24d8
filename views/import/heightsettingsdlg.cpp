// The Height Settings dialog.
#include "views/import/heightsettingsdlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A code as one character of text; an empty edit is code 0.
QString HeightCodeText(char16_t code) { return code ? QString(QChar(code)) : QString(); }
// Only the first UTF-16 unit is read. Code 0 survives a round trip: it is shown as an empty edit,
// and an empty edit is read back as 0.
char16_t HeightCodeOf(const QString& text) { return text.isEmpty() ? char16_t(0) : char16_t(text.at(0).unicode()); }

} // namespace

// The dialog edits its own copy of the settings. The caller's object stays untouched, and the
// result has to be fetched with Settings() after OK.
CHeightSettingsDlg::CHeightSettingsDlg(const IndicatorSettings& settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("CHeightSettingsDlg"));
    setProperty("dialogResource", int(IDD));
    setWindowTitle(QStringLiteral("Height Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Height Indicator extremes"), this);
    auto* grid = new QGridLayout(group);
    // The group owns each edit; the controlId property carries the numeric id, so a control can be
    // found by it.
    auto edit = [&](int id) {
        auto* e = new QLineEdit(group);
        e->setProperty("controlId", id);
        return e;
    };
    m_code1 = edit(IDC_CODE1);
    m_height1 = edit(IDC_HEIGHT1);
    m_code2 = edit(IDC_CODE2);
    m_height2 = edit(IDC_HEIGHT2);
    grid->addWidget(new QLabel(QStringLiteral("Code 1:"), group), 0, 0);
    grid->addWidget(m_code1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("corresponds to a height of"), group), 0, 2);
    grid->addWidget(m_height1, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Code 2:"), group), 1, 0);
    grid->addWidget(m_code2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("corresponds to a height of"), group), 1, 2);
    grid->addWidget(m_height2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Heights are extrapolated between code 1 and 2"), group), 2, 0, 1, 4);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CHeightSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CHeightSettingsDlg::reject);
    layout->addWidget(buttons);
    // The code edits take one character.
    m_code1->setMaxLength(1);
    m_code2->setMaxLength(1);
    // Runs last because it writes to all four edits, which must exist by then.
    DoDataExchange(false);
}

// One routine serves both directions: true reads the edits into m_settings, false fills the edits
// from it. Heights cross as plain text and are not parsed or checked here.
void CHeightSettingsDlg::DoDataExchange(bool save)
{
    if (save) {
        m_settings.IndicatorCode1 = HeightCodeOf(m_code1->text());
        m_settings.IndicatorHeight1 = m_height1->text();
        m_settings.IndicatorCode2 = HeightCodeOf(m_code2->text());
        m_settings.IndicatorHeight2 = m_height2->text();
    } else {
        m_code1->setText(HeightCodeText(m_settings.IndicatorCode1));
        m_height1->setText(m_settings.IndicatorHeight1);
        m_code2->setText(HeightCodeText(m_settings.IndicatorCode2));
        m_height2->setText(m_settings.IndicatorHeight2);
    }
}

// The edits are read before the base call, which closes the dialog and signals acceptance, so
// whoever reacts to that signal finds the new values. Cancel goes through reject and leaves
// m_settings as constructed.
void CHeightSettingsDlg::accept()
{
    DoDataExchange(true);
    QDialog::accept();
}
