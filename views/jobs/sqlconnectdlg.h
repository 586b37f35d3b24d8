// CSqlConnectDlg: the modal dialog that edits the job database connection settings.
#pragma once

#include "sql/connectionsettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CSqlConnectDlg : public QDialog {
    Q_OBJECT
public:
    // Takes the settings into its fields; OK writes them back, Cancel leaves them alone.
    CSqlConnectDlg(sql::ConnectionSettings& settings, QWidget* parent = nullptr);

    void accept() override;

private:
    void UpdateOk();

    sql::ConnectionSettings& m_settings;
    QLineEdit* m_host;
    QLineEdit* m_userName;
    QLineEdit* m_password;
    QLineEdit* m_database;
    QCheckBox* m_remember;
    QLineEdit* m_cloudAgentHost;
    QLineEdit* m_cloudAgentUserName;
    QLineEdit* m_cloudAgentPassword;
    QPushButton* m_ok;
};
