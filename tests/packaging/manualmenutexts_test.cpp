// The manuals and READMEs name each menu command by the menu's own text: a path such as
// "File > Print setup" that reads like a command but is spelt otherwise (another case, a hyphen, a
// space) sends the user looking for an item that is not there.
#include "app/menuresources.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace {

// An item's text as a reader sees it: no mnemonic, no key, no trailing dots.
QString Plain(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    return text.trimmed();
}

// What is left of a text when case, spaces and punctuation are ignored.
QString Letters(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

void Collect(QMenu* menu, QSet<QString>* texts)
{
    for (QAction* action : menu->actions()) {
        const QString text = Plain(action->text());
        if (!text.isEmpty())
            texts->insert(text);
        if (action->menu())
            Collect(action->menu(), texts);
    }
}

QSet<QString> MenuTexts()
{
    QSet<QString> texts;
    for (const UINT id : {501u, 502u, 776u, 510u, 511u, 512u, 537u, 538u, 541u, 682u, 720u}) {
        std::unique_ptr<QMenu> container(LoadMenuResource(id));
        if (container)
            Collect(container.get(), &texts);
    }
    return texts;
}

// The faults in one document's text: every "Menu > item" whose item reads like a command of the
// menus, by letters alone, for more letters than any command it spells exactly.
QStringList NearMisses(const QString& text, const QSet<QString>& texts)
{
    // A path broken over two lines reads as one.
    const QString document = text.simplified();
    QStringList faults;
    static const QRegularExpression step(QStringLiteral("\\w > "));
    for (auto it = step.globalMatch(document); it.hasNext();) {
        const int at = it.next().capturedEnd();
        int exact = 0;
        QString missed;
        int missedLength = 0;
        for (const QString& item : texts) {
            if (document.midRef(at, item.size()) == item) {
                exact = qMax(exact, Letters(item).size());
                continue;
            }
            const QString want = Letters(item);
            for (int length = qMax(1, item.size() - 3); length <= item.size() + 3; ++length) {
                const QString read = document.mid(at, length);
                if (Letters(read) == want && want.size() > missedLength) {
                    missed = QStringLiteral("\"%1\" where the menu says \"%2\"").arg(read, item);
                    missedLength = want.size();
                }
            }
        }
        if (missedLength > exact)
            faults << missed;
    }
    return faults;
}

QStringList Documents()
{
    QStringList paths;
    const QString root = QStringLiteral(ORVANTA_SOURCE_ROOT);
    paths << root + QStringLiteral("/README.md");
    QDirIterator manual(root + QStringLiteral("/packaging"), {QStringLiteral("*.md")}, QDir::Files,
                        QDirIterator::Subdirectories);
    while (manual.hasNext())
        paths << manual.next();
    for (const char* folder : {"app", "output", "views", "views/printing"})
        paths << root + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/README.md");
    return paths;
}

TEST(ManualMenuTexts, NearMissesAreFound)
{
    const QSet<QString> texts{QStringLiteral("Print"), QStringLiteral("Print setup"),
                              QStringLiteral("Close & Compact"), QStringLiteral("Options")};
    struct Case {
        const char* text;
        int faults;
    };
    const Case cases[] = {
        {"then File > Print setup to choose", 0},
        {"then File > Print set-up to choose", 1},
        {"then File > Print Setup to choose", 1},
        {"File > Print (Ctrl+P) prints", 0},
        {"File > Close & compact writes", 1},
        {"File > Close & Compact writes", 0},
        {"File > Options, Job/file types", 0},
        {"File > Load opens the file", 0},
        {"> Print set-up quoted, not a path", 0},
        {"then File >\n   Print set-up over two lines", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NearMisses(QString::fromUtf8(c.text), texts).size(), c.faults);
    }
}

TEST(ManualMenuTexts, DocumentsUseTheMenusOwnTexts)
{
    QSet<QString> texts = MenuTexts();
    // The manual also walks the proof viewer, a program of its own, through its File menu.
    texts << QStringLiteral("Load") << QStringLiteral("Setup") << QStringLiteral("Color Management");
    ASSERT_TRUE(texts.contains(QStringLiteral("Print setup")));
    ASSERT_TRUE(texts.contains(QStringLiteral("Close & Compact")));
    for (const QString& path : Documents()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QStringList faults = NearMisses(QString::fromUtf8(file.readAll()), texts);
        EXPECT_TRUE(faults.isEmpty()) << path.toStdString() << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
}

} // namespace
