// CHeightSettingsDlg: the "Height Settings" dialog: the job's two height indicator codes and the
// height each stands for; heights of other codes are interpolated between them.
#pragma once

#include "document/documenttypes.h"

#include <QDialog>

class QLineEdit;

class CHeightSettingsDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 846, IDC_CODE1 = 4267, IDC_HEIGHT1 = 4268, IDC_CODE2 = 4269, IDC_HEIGHT2 = 4270 };

    CHeightSettingsDlg(const IndicatorSettings& settings, QWidget* parent = nullptr);

    // The values the controls held at OK.
    const IndicatorSettings& Settings() const { return m_settings; }
    void accept() override;

    QLineEdit* Code1() const { return m_code1; }
    QLineEdit* Height1() const { return m_height1; }
    QLineEdit* Code2() const { return m_code2; }
    QLineEdit* Height2() const { return m_height2; }

private:
    void DoDataExchange(bool save);

    IndicatorSettings m_settings;
    QLineEdit* m_code1;
    QLineEdit* m_height1;
    QLineEdit* m_code2;
    QLineEdit* m_height2;
};
