// CAboutDlg: the program's icon, name and version.
#pragma once

#include <QDialog>

namespace diffel {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;
};

// The program's icon, drawn once.
QIcon ProgramIcon();

} // namespace diffel
