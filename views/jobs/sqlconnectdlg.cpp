// The connect dialog: host, user, password and database of the MySQL server, and the cloud agent.
#include "views/jobs/sqlconnectdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Shows the connection settings in line edits and writes them back when the user confirms. The
// dialog keeps a reference to the caller's settings, which must outlive it, and touches them only
// in accept(). Until then the edits hold the working copy, so rejecting needs no undo. UpdateOk
// keeps the OK button in step with the four required server fields, and accept() uses the button's
// state as its own check. The cloud agent fields are optional and take no part in that.
CSqlConnectDlg::CSqlConnectDlg(sql::ConnectionSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(tr("MySQL Connect"));
    setObjectName(QStringLiteral("CSqlConnectDlg"));

    // Each edit gets an object name by which it can be found. Its parent is the dialog at first;
    // the form layouts later move it into their group box.
    auto edit = [this](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    m_host = edit("host", settings.host);
    // A cluster's servers are one list: wide enough for three, shown from its start.
    const QString example = tr("db1:3306, db2:3306");
    m_host->setToolTip(tr("The database server as host or host:port; several servers of one cluster as a list "
                          "separated by commas, e.g. %1")
                           .arg(example));
    const QFontMetrics metrics(m_host->font());
    const int threeServers = metrics.horizontalAdvance(QStringLiteral("db-node-1:3306, db-node-2:3306, db-node-3:3306"));
    // The width follows the stored host text but stays between one and two times the three-server
    // sample. If the sample measures 300 pixels, a text of 100 gives 300, one of 450 gives 450 and
    // one of 800 gives 600. Two average characters are added as margin.
    m_host->setMinimumWidth(std::max(threeServers, std::min(metrics.horizontalAdvance(settings.host), 2 * threeServers))
                            + 2 * metrics.averageCharWidth());
    m_host->setCursorPosition(0);
    auto* hostHint = new QLabel(tr("Several servers of one cluster: separate them with commas, e.g. %1").arg(example), this);
    hostHint->setObjectName(QStringLiteral("hostHint"));
    hostHint->setWordWrap(true);
    QFont hintFont = hostHint->font();
    hintFont.setPointSizeF(hintFont.pointSizeF() * 0.9);
    hostHint->setFont(hintFont);
    m_userName = edit("userName", settings.userName);
    m_password = edit("password", settings.password);
    m_password->setEchoMode(QLineEdit::Password);
    m_database = edit("database", settings.databaseName);
    m_remember = new QCheckBox(tr("&Remember password"), this);
    m_remember->setObjectName(QStringLiteral("rememberPassword"));
    m_remember->setChecked(settings.rememberPassword);
    m_cloudAgentHost = edit("cloudAgentHost", settings.cloudAgentHost);
    m_cloudAgentUserName = edit("cloudAgentUserName", settings.cloudAgentUserName);
    m_cloudAgentPassword = edit("cloudAgentPassword", settings.cloudAgentPassword);
    m_cloudAgentPassword->setEchoMode(QLineEdit::Password);

    auto* server = new QGroupBox(tr("MySQL Server"), this);
    auto* serverForm = new QFormLayout(server);
    serverForm->addRow(tr("&Host:"), m_host);
    serverForm->addRow(QString(), hostHint);
    serverForm->addRow(tr("&Username:"), m_userName);
    serverForm->addRow(tr("&Password:"), m_password);
    serverForm->addRow(tr("&Database:"), m_database);
    serverForm->addRow(QString(), m_remember);

    auto* agent = new QGroupBox(tr("Cloud Agent"), this);
    auto* agentForm = new QFormLayout(agent);
    agentForm->addRow(tr("Host:"), m_cloudAgentHost);
    agentForm->addRow(tr("User name:"), m_cloudAgentUserName);
    agentForm->addRow(tr("Password:"), m_cloudAgentPassword);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // UpdateOk and accept() both use m_ok, so it has to be set before either can run.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CSqlConnectDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSqlConnectDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(server);
    layout->addWidget(agent);
    layout->addWidget(buttons);

    // These connections come after the edits were filled, so the stored values sent no signal to
    // UpdateOk. The direct call below sets the button's first state.
    for (QLineEdit* e : {m_host, m_userName, m_password, m_database})
        connect(e, &QLineEdit::textChanged, this, &CSqlConnectDlg::UpdateOk);
    UpdateOk();
}

// Only emptiness is tested: nothing is trimmed, so a single space counts as filled in, and the
// host list is not parsed.
void CSqlConnectDlg::UpdateOk()
{
    m_ok->setEnabled(!m_host->text().isEmpty() && !m_userName->text().isEmpty() && !m_password->text().isEmpty()
                     && !m_database->text().isEmpty());
}

void CSqlConnectDlg::accept()
{
    // accept() is public and can be called without the button, so the required fields are checked
    // here too. The dialog then stays open with the settings unchanged.
    if (!m_ok->isEnabled())
        return;
    m_settings.host = m_host->text();
    m_settings.userName = m_userName->text();
    // The password is passed on whether or not it is to be remembered; the check box state goes
    // along as a setting of its own.
    m_settings.password = m_password->text();
    m_settings.databaseName = m_database->text();
    m_settings.rememberPassword = m_remember->isChecked();
    m_settings.cloudAgentHost = m_cloudAgentHost->text();
    m_settings.cloudAgentUserName = m_cloudAgentUserName->text();
    m_settings.cloudAgentPassword = m_cloudAgentPassword->text();
    QDialog::accept();
}
