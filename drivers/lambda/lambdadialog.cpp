// The marker-file driver's "Setup" dialog.
#include "drivers/lambda/lambda.h"
#include "drivers/skeleton/settingsdialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class LambdaSettingsDlg : public CSettingsDlg {
public:
    LambdaSettingsDlg(unsigned long parent, LambdaSettings& s, bool theta) : CSettingsDlg(parent), m_s(s), m_theta(theta)
    {
        auto* content = new QWidget;
        auto* outer = new QVBoxLayout(content);
        auto* paths = new QGroupBox(QStringLiteral("Paths"));
        auto* grid = new QGridLayout(paths);
        AddJobFolders(grid, QStringLiteral("&ASCII Files:"), QStringLiteral("&Bitmaps:"),
                      s.pathBatch, s.pathImages, m_batch, m_images);
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QStringLiteral("Express as:")), row, 0);
        m_unix = Radio(QStringLiteral("&Unix paths"), 216, !s.uncPaths);
        m_unc = Radio(QStringLiteral("U&NC paths"), 217, s.uncPaths);
        grid->addWidget(m_unix, row, 1);
        grid->addWidget(m_unc, row, 2);
        outer->addWidget(paths);
        m_200 = Radio(QStringLiteral("2&00 dpi"), 205, s.dpi != 400);
        m_400 = Radio(QStringLiteral("&400 dpi"), 206, s.dpi == 400);
        outer->addWidget(Group(QStringLiteral("Resolution"), {m_200, m_400}));
        m_media1 = Radio(QStringLiteral("&1"), 209, s.media == 1);
        m_media2 = Radio(QStringLiteral("&2"), 210, s.media == 2);
        m_mediaAuto = Radio(QStringLiteral("Au&tomatic"), 211, s.media != 1 && s.media != 2);
        QGroupBox* media = Group(QStringLiteral("Media cassette"), {m_media1, m_media2, m_mediaAuto});
        SetId(media, 212);
        media->setEnabled(theta);
        outer->addWidget(media);
        m_lw0 = Radio(QStringLiteral("&Don't specify"), 213, s.lengthWidth != 1 && s.lengthWidth != 2);
        m_lwX = Radio(QStringLiteral("Paper runs along &X"), 214, s.lengthWidth == 1);
        m_lwY = Radio(QStringLiteral("Paper runs along &Y"), 215, s.lengthWidth == 2);
        outer->addWidget(Group(QStringLiteral("Length and width"), {m_lw0, m_lwX, m_lwY}));
        m_header = new QCheckBox(QStringLiteral("Print &header information"));
        m_offset = new QCheckBox(QStringLiteral("Print &length offset"));
        SetId(m_header, 207);
        SetId(m_offset, 208);
        m_header->setChecked(s.header);
        m_offset->setChecked(s.lengthOffset);
        outer->addWidget(Group(QStringLiteral("Options"), {m_header, m_offset}));
        AddButtons(content);
    }

protected:
    bool ReadControls() override
    {
        m_s.pathBatch = m_batch->text();
        m_s.pathImages = m_images->text();
        m_s.dpi = m_400->isChecked() ? 400 : 200;
        m_s.uncPaths = m_unc->isChecked();
        if (m_theta)
            m_s.media = m_media1->isChecked() ? 1 : m_media2->isChecked() ? 2 : 0;
        m_s.lengthWidth = m_lwX->isChecked() ? 1 : m_lwY->isChecked() ? 2 : 0;
        m_s.header = m_header->isChecked();
        m_s.lengthOffset = m_offset->isChecked();
        return true;
    }

private:
    LambdaSettings& m_s;
    bool m_theta;
    QLineEdit* m_batch;
    QLineEdit* m_images;
    QRadioButton *m_unix, *m_unc, *m_200, *m_400, *m_media1, *m_media2, *m_mediaAuto, *m_lw0, *m_lwX, *m_lwY;
    QCheckBox* m_header;
    QCheckBox* m_offset;
};

} // namespace

DialogAnswer Lambda::RunSettingsDialog(LambdaSettings& copy, unsigned long parent)
{
    return RunSetupDialog<LambdaSettingsDlg>(parent, copy, m_theta);
}
