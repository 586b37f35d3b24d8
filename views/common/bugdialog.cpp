// CBugDialog and the way it is shown.
#include "views/common/bugdialog.h"

#include "platform/ui/messagebox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// A local static is built on first use, so the hook can be set even while other files' globals are
// still being initialised.
BugDialogHook& Hook()
{
    static BugDialogHook hook;
    return hook;
}
} // namespace

CBugDialog::CBugDialog(const QString& caption, const QString& message, const QString& details, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize, iconSize));
    picture->setAlignment(Qt::AlignTop);

    m_message = new QLabel(message, this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    // Without this QLabel guesses the format, and a message containing tags would be rendered as
    // rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_details = new QPlainTextEdit(details, this);
    m_details->setObjectName(QStringLiteral("details"));
    m_details->setReadOnly(true);

    auto* buttons = new QDialogButtonBox(this);
    m_close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setDefault(true);
    // The box's rejected signal isn't connected, so this click is the button's way to reject().
    connect(m_close, &QPushButton::clicked, this, &CBugDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(m_message, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_details, 1);
    layout->addWidget(buttons);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// QDialog calls this for Escape and for the window's close button. The base version would end with
// QDialog::Rejected instead.
void CBugDialog::reject() { done(IDCANCEL); }

BugDialogHook SetBugDialogHook(BugDialogHook hook)
{
    // After the swap the parameter holds the previous hook, which the caller can install again
    // later. An empty hook restores the normal dialog.
    std::swap(Hook(), hook);
    return hook;
}

int ShowBugDialog(const QString& caption, const QString& message, const QString& details)
{
    CBugDialog dialog(caption, message, details);
    // Works on a copy, so a hook may replace itself while it runs.
    if (BugDialogHook hook = Hook())
        return hook(dialog);
    return dialog.exec();
}
