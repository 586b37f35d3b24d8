// CDetailsTagsDlg: edits the as-tags texts of one object kind, with a menu that inserts a
// reference to one of the kind's fields at the caret; OK stores, Cancel keeps.
#pragma once

#include <QDialog>

class CDetailsFields;
class CDetailsTags;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

class CDetailsTagsDlg : public QDialog {
    Q_OBJECT
public:
    // tags stays the caller's; fields (may be null) are offered by the insert menu.
    CDetailsTagsDlg(CDetailsTags* tags, const CDetailsFields* fields, QWidget* parent = nullptr);
    ~CDetailsTagsDlg() override;

    void accept() override;

    // Stored texts end lines with a line feed; an edit box shows carriage return and line feed.
    static QString LinesToEdit(const QString& text);
    static QString LinesFromEdit(const QString& text);

    // The edit of tag entry 1 to 4.
    QPlainTextEdit* Edit(int entry) const;
    // Offers the fields when the focus is in one of the four edits; the chosen one goes in as
    // "@<name>" in place of the selection. The menu is shown through MenuRunner.
    void OnInsertField();
    // Shows the menu and returns the chosen action (null for none); tests replace it.
    using MenuRunner = QAction* (*)(QMenu& menu);
    static void SetMenuRunner(MenuRunner runner);

private:
    CDetailsTags* m_tags;
    const CDetailsFields* m_fields;
    QPlainTextEdit* m_edits[4];
    QRadioButton* m_defaults[4];
    QRadioButton* m_specifics[4];
    QToolButton* m_insert;
};
