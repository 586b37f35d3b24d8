// The drivers' "Setup" dialogs driven through their widgets: OK keeps what was typed, Cancel
// keeps nothing, a resolution out of range is refused, and the layouts list edits the table.
#include "drivers/bristan/bristan.h"
#include "drivers/generic/generic.h"
#include "drivers/lambda/lambda.h"
#include "drivers/olvane/olvane.h"
#include "drivers/skeleton/settingsdialog.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

template <typename Driver> ComPtr<Driver> Make()
{
    IRastrel* made = nullptr;
    EXPECT_EQ(CreateDriverObject<Driver>(IID_IRastrel, reinterpret_cast<void**>(&made)), S_OK);
    return ComPtr<Driver>::Attach(static_cast<Driver*>(made));
}

template <typename W> W* Find(QWidget* dialog, int id)
{
    W* w = dialog->findChild<W*>(QStringLiteral("id%1").arg(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Runs the step on the next modal dialog once it shows.
void OnDialog(std::function<void(QWidget*)> step)
{
    QTimer::singleShot(0, [step] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        step(dialog);
    });
}

TEST(DriverDialogs, TheGenericDialogReadsItsControls)
{
    ComPtr<Generic> driver = Make<Generic>();
    OnDialog([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Setup"));
        Find<QLineEdit>(d, 201)->setText(QStringLiteral("/lab/out"));
        QComboBox* folder1 = Find<QComboBox>(d, 206);
        EXPECT_EQ(folder1->currentText(), QStringLiteral("random number"));
        folder1->setCurrentIndex(folder1->findData(4));
        Find<QLineEdit>(d, 211)->setText(QStringLiteral("@lastname/"));
        Find<QRadioButton>(d, 204)->setChecked(true);
        Find<QComboBox>(d, 205)->setEditText(QStringLiteral("400"));
        Find<QCheckBox>(d, 222)->setChecked(true);
        Find<QPushButton>(d, 1)->click();
    });
    ASSERT_EQ(driver->DoSettingsDialog(0), S_OK);
    const GenericSettings& s = driver->GetSettings();
    EXPECT_EQ(s.path, QStringLiteral("/lab/out"));
    EXPECT_EQ(s.folder1, 4);
    EXPECT_EQ(s.format, QStringLiteral("@lastname/"));
    EXPECT_EQ(s.imageFormat, 1);
    EXPECT_EQ(s.dpi, 400);
    EXPECT_TRUE(s.omitCopies);

    OnDialog([](QWidget* d) {
        Find<QLineEdit>(d, 201)->setText(QStringLiteral("/elsewhere"));
        Find<QPushButton>(d, 2)->click();
    });
    EXPECT_EQ(driver->DoSettingsDialog(0), S_FALSE);
    EXPECT_EQ(driver->GetSettings().path, QStringLiteral("/lab/out")) << "Cancel keeps nothing";

    // An empty resolution is refused with a message; the dialog stays until it is fixed.
    OnDialog([](QWidget* d) {
        Find<QComboBox>(d, 205)->setEditText(QString());
        QTimer::singleShot(0, [d] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_TRUE(qobject_cast<QMessageBox*>(box));
            static_cast<QMessageBox*>(box)->accept();
            QTimer::singleShot(0, [d] {
                EXPECT_TRUE(d->isVisible());
                Find<QComboBox>(d, 205)->setEditText(QStringLiteral("150"));
                Find<QPushButton>(d, 1)->click();
            });
        });
        Find<QPushButton>(d, 1)->click();
    });
    EXPECT_EQ(driver->DoSettingsDialog(0), S_OK);
    EXPECT_EQ(driver->GetSettings().dpi, 150);
}

TEST(DriverDialogs, TheLayoutsListEditsTheTable)
{
    ComPtr<Bristan> driver = Make<Bristan>();
    BristanSettings s;
    s.layouts = {{QStringLiteral("4x6"), false, 4, 6}, {QStringLiteral("10x15"), true, 102, 152}};
    driver->SetSettings(s);
    SetNewPaperSizeUnitsMm(false);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    OnDialog([](QWidget* d) {
        QListWidget* list = Find<QListWidget>(d, 207);
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("10x15: 102mm x 152mm"));
        EXPECT_FALSE(Find<QPushButton>(d, 210)->isEnabled()) << "Edit needs a selection";
        list->setCurrentRow(1);
        EXPECT_FALSE(Find<QPushButton>(d, 1103)->isEnabled()) << "the last line cannot move down";
        Find<QPushButton>(d, 1102)->click();
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("10x15: 102mm x 152mm"));
        QTimer::singleShot(0, [d, list] {
            QWidget* size = QApplication::activeModalWidget();
            EXPECT_EQ(size->windowTitle(), QStringLiteral("Layout"));
            QPushButton* ok = Find<QPushButton>(size, 1);
            EXPECT_FALSE(ok->isEnabled()) << "a new layout needs a name and sizes";
            Find<QLineEdit>(size, 211)->setText(QStringLiteral("8x10"));
            Find<QLineEdit>(size, 214)->setText(QStringLiteral("8"));
            Find<QLineEdit>(size, 215)->setText(QStringLiteral("10,5")); // the user's decimal comma
            Find<QRadioButton>(size, 213)->setChecked(true);
            EXPECT_TRUE(ok->isEnabled());
            ok->click();
            QTimer::singleShot(0, [d, list] {
                EXPECT_EQ(list->count(), 3);
                EXPECT_EQ(list->currentRow(), 2) << "the new line is selected";
                Find<QPushButton>(d, 1)->click();
            });
        });
        Find<QPushButton>(d, 208)->click();
    });
    const HRESULT answered = driver->DoSettingsDialog(0);
    QLocale::setDefault(before);
    ASSERT_EQ(answered, S_OK);
    const PaperSizeTable expected{{QStringLiteral("10x15"), true, 102, 152}, {QStringLiteral("4x6"), false, 4, 6},
                                  {QStringLiteral("8x10"), true, 8, 10.5f}};
    EXPECT_EQ(driver->GetSettings().layouts, expected);
    EXPECT_TRUE(NewPaperSizeUnitsMm()) << "the unit chosen becomes the one for new layouts";
    SetNewPaperSizeUnitsMm(false);
}

TEST(DriverDialogs, TheOlvaneListsTakeOnlyTheirNames)
{
    ComPtr<Olvane> driver = Make<Olvane>();
    OlvaneSettings s;
    s.material = QStringLiteral("Velvet");
    s.profiling = 2;
    driver->SetSettings(s);
    OnDialog([](QWidget* d) {
        EXPECT_EQ(Find<QComboBox>(d, 208)->currentText(), QStringLiteral("Any"));
        EXPECT_EQ(Find<QComboBox>(d, 210)->currentText(), QStringLiteral("Apply profile"));
        Find<QComboBox>(d, 209)->setCurrentText(QStringLiteral("Kodak"));
        Find<QPushButton>(d, 1)->click();
    });
    ASSERT_EQ(driver->DoSettingsDialog(0), S_OK);
    EXPECT_EQ(driver->GetSettings().material, QStringLiteral("Any")) << "a stored name outside the list";
    EXPECT_EQ(driver->GetSettings().manufacturer, QStringLiteral("Kodak"));
}

TEST(DriverDialogs, TheLambdaDialogGreysTheCassettes)
{
    ComPtr<Lambda> lambda = Make<Lambda>();
    OnDialog([](QWidget* d) {
        EXPECT_FALSE(Find<QGroupBox>(d, 212)->isEnabled());
        Find<QRadioButton>(d, 206)->setChecked(true);
        Find<QRadioButton>(d, 215)->setChecked(true);
        Find<QPushButton>(d, 1)->click();
    });
    ASSERT_EQ(lambda->DoSettingsDialog(0), S_OK);
    EXPECT_EQ(lambda->GetSettings().dpi, 400);
    EXPECT_EQ(lambda->GetSettings().lengthWidth, 2);
    auto* theta = new Lambda(true);
    OnDialog([](QWidget* d) {
        EXPECT_TRUE(Find<QGroupBox>(d, 212)->isEnabled());
        Find<QRadioButton>(d, 209)->setChecked(true);
        Find<QPushButton>(d, 1)->click();
    });
    EXPECT_EQ(theta->DoSettingsDialog(0), S_OK);
    EXPECT_EQ(theta->GetSettings().media, 1);
    theta->Release();
}

} // namespace
