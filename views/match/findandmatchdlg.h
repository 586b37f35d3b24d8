// CFindAndMatchDlg: the "Find & Match" bar of the Find and Match mode: finds images by number,
// tag or object like the image find bar, and matches the match view's current row with a
// subject, folder, family or miscellaneous text.
#pragma once

#include "views/match/objectfindbar.h"

#include <functional>

class CFindAndMatchDlg : public CObjectFindBar {
    Q_OBJECT
public:
    enum { IDD = 544 };

    explicit CFindAndMatchDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CFindAndMatchDlg() override;

    // The match actions of the three kinds.
    void MatchWithFolder() { MatchWith(m_kinds[Folder]); }
    void MatchWithSubject() { MatchWith(m_kinds[Subject]); }
    void MatchWithFamily() { MatchWith(m_kinds[Family]); }
    void MatchCurrentImageWithSubject(const CObjectID& subject);
    void OnMatchWithMiscellaneous();
    void OnChangeMiscellaneousText();
    void DisableForJob() override;

    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnEvent(EventSource* source, Event* event) override;

    // Runs the miscellaneous text dialog: answers whether OK was pressed, with text in and out.
    // Tests replace it to answer without a modal loop.
    using TextPrompt = std::function<bool(QWidget* parent, QString& text)>;
    void SetTextPrompt(TextPrompt prompt) { m_prompt = std::move(prompt); }

protected:
    void LayoutControls() override;
    void OnPickListChosen(KindState& state) override;
    void MatchWith(KindState& state) override;
    void OnScannedSubject(const CObjectID& subject) override;
    void OnScannedKey(Event* event) override;
    void EnableMatchField(KindState& state) override;

private:
    // Asks the match view for its current row; false when no view answered.
    bool RequestCurrentRow(CObjectID& key);
    // Matches may change: a job is open, writable, and its table is not locked.
    bool CanMatch() const;
    bool PromptText(QString& text);

    TextPrompt m_prompt;
};
