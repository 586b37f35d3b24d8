// The message box function: what a responder receives and answers, the default caption, and
// the real box driven through its buttons.
#include "platform/ui/messagebox.h"

#include "platform/ui/stringtable.h"
#include "platform/widgets/widgetinterface.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The application's title names the settings; users see the product title, once it is set.
TEST(MessageBoxTest, BoxesWithoutACaptionShowTheProductTitle)
{
    SetAppTitle(QStringLiteral("InternalName"));
    QString seen;
    ScopedMessageBoxResponder responder([&](const QString& caption, const QString&, UINT) {
        seen = caption;
        return IDOK;
    });
    // The product title is shared by the whole process, so the test sets its starting state
    // itself.
    SetProductTitle(QString());
    AfxMessageBox(QStringLiteral("Saved."));
    EXPECT_EQ(seen, QStringLiteral("InternalName")) << "without a product title, the application's";
    SetProductTitle(QStringLiteral("Product Edition"));
    AfxMessageBox(QStringLiteral("Saved."));
    EXPECT_EQ(seen, QStringLiteral("Product Edition"));
    EXPECT_EQ(ProductTitle(), QStringLiteral("Product Edition"));
    EXPECT_EQ(AfxGetAppName(), QStringLiteral("InternalName")) << "the application's title stays";
    // A caption given by the caller wins over both titles.
    AfxMessageBox(QStringLiteral("Saved."), MB_OK, QStringLiteral("Images"));
    EXPECT_EQ(seen, QStringLiteral("Images"));
    // Cleared again because other tests expect the application's title as the default caption.
    SetProductTitle(QString());
}

TEST(MessageBoxTest, ResponderReceivesTheBoxAndAnswersIt)
{
    // Becomes the default caption in the cases below only while the product title is empty.
    SetAppTitle(QStringLiteral("Talbrix"));
    struct Call {
        QString caption;
        QString text;
        UINT flags = 0;
    } seen;
    struct Case {
        const char* name;
        QString text;
        UINT flags;
        QString caption;
        int answer;
        const char* seenCaption;
    };
    // The answers are chosen by the table and not derived from the flags, so the test shows that
    // the responder's value is returned unchanged.
    const Case cases[] = {
        {"plain box takes the application's title", "Saved.", MB_OK, QString(), IDOK, "Talbrix"},
        {"question with its own caption", "Delete 3 images?", MB_YESNO | MB_ICONQUESTION, "Images", IDNO, "Images"},
        {"error box flags pass through", "Failed.", MB_TOPMOST | MB_SETFOREGROUND | MB_TASKMODAL | MB_ICONERROR,
         QString(), IDOK, "Talbrix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each pass, as it refers to the current case; it is removed before the next
        // one begins.
        ScopedMessageBoxResponder responder([&](const QString& caption, const QString& text, UINT flags) {
            seen = {caption, text, flags};
            return c.answer;
        });
        EXPECT_EQ(AfxMessageBox(c.text, c.flags, c.caption), c.answer);
        EXPECT_EQ(seen.caption, QString::fromUtf8(c.seenCaption));
        EXPECT_EQ(seen.text, c.text);
        // The whole value must arrive, including bits such as MB_TOPMOST that do not choose
        // buttons or an icon.
        EXPECT_EQ(seen.flags, c.flags);
    }
}

TEST(MessageBoxTest, ScopedResponderRestoresThePreviousOne)
{
    int outer = 0;
    ScopedMessageBoxResponder first([&](const QString&, const QString&, UINT) {
        ++outer;
        return IDYES;
    });
    {
        // While both are installed the inner one answers alone. The end of this block must bring
        // back the first, not leave the box without a responder.
        ScopedMessageBoxResponder second([](const QString&, const QString&, UINT) { return IDNO; });
        EXPECT_EQ(AfxMessageBox(QStringLiteral("inner"), MB_YESNO), IDNO);
    }
    EXPECT_EQ(AfxMessageBox(QStringLiteral("outer"), MB_YESNO), IDYES);
    // One call and not two: the inner box never reached the first responder.
    EXPECT_EQ(outer, 1);
}

TEST(MessageBoxTest, TextFromTheStringTable)
{
    RegisterStrings({{64001, "Replace the existing file?"}});
    QString text;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& t, UINT) {
        text = t;
        return IDYES;
    });
    // This overload takes a string id in place of the text, and the responder must see the text
    // registered for it.
    EXPECT_EQ(AfxMessageBox(64001, MB_YESNO), IDYES);
    EXPECT_EQ(text, QStringLiteral("Replace the existing file?"));
}

// Without a responder the widget form's real QMessageBox runs; a timer presses the wanted button.
int AnswerRealBox(UINT flags, QMessageBox::StandardButton press, QString* shownTitle, QString* shownText)
{
    // The form must stay installed for the whole call, and no responder may be active, or the real
    // box would not appear.
    WidgetUserInterface widgets;
    ScopedUserInterface installed(&widgets);
    // The call below blocks until the box is answered, so the click is queued first and runs
    // inside the box's own event loop. The pointers are copied into the lambda; the strings they
    // lead to belong to the caller and outlive the call.
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The search covers all top-level widgets, so the cast and the visibility test pick
            // out the box now on screen.
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                *shownTitle = box->windowTitle();
                *shownText = box->text();
                // The title and text are read before the click, which ends the box. The box must
                // really have this button, as button() returns null for one it lacks.
                box->button(press)->click();
            }
        }
    });
    return AfxMessageBox(QStringLiteral("Really?"), flags, QStringLiteral("Check"));
}

TEST(MessageBoxTest, RealBoxMapsItsButtonsToAnswers)
{
    struct Case {
        const char* name;
        UINT flags;
        QMessageBox::StandardButton press;
        int answer;
    };
    // Each row presses a button that its flags put in the box. Icon, default button and window
    // flags are mixed in to show that they do not disturb the mapping from button to answer.
    const Case cases[] = {
        {"ok", MB_OK, QMessageBox::Ok, IDOK},
        {"yes", MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, IDYES},
        {"no", MB_YESNOCANCEL | MB_DEFBUTTON2, QMessageBox::No, IDNO},
        {"cancel", MB_OKCANCEL | MB_TOPMOST, QMessageBox::Cancel, IDCANCEL},
        {"retry", MB_ABORTRETRYIGNORE, QMessageBox::Retry, IDRETRY},
        {"ignore", MB_ABORTRETRYIGNORE | MB_TASKMODAL, QMessageBox::Ignore, IDIGNORE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh strings in each pass, so a box that was never found cannot pass on the texts of
        // the one before.
        QString title, text;
        EXPECT_EQ(AnswerRealBox(c.flags, c.press, &title, &text), c.answer);
        EXPECT_EQ(title, QStringLiteral("Check"));
        EXPECT_EQ(text, QStringLiteral("Really?"));
    }
}

} // namespace
