// CObjectFindBar: what the image find bar and the Find & Match bar share: per kind of object
// (folder, subject, family) a lookup-via list, a find field, a search index and a pick list; the
// image number or tag field; and the found images stepped with Next and Previous.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/detailsfields.h"
#include "model/objectid.h"
#include "views/match/objectsearchindex.h"

#include <QWidget>
#include <memory>

class CMenuList;
class CObjectPickList;
class QAction;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Empties menuList and fills it with "[name]" (0) and each field (position + 1).
void FillDetailsFieldsMenuList(const CDetailsFields& fields, CMenuList* menuList);

class CObjectFindBar : public QWidget, public EventSink {
    Q_OBJECT
public:
    enum Kind { FolderKind = 101, SubjectKind = 102, FamilyKind = 103 };
    enum KindIndex { Folder = 0, Subject = 1, Family = 2 };

    struct KindState {
        int kind = 0;
        CObjectSearchIndex index;
        CObjectID via;
        CDetailsFields fields;
        bool indexStale = true;
        CMenuList* viaList = nullptr;
        // Made on the first search of the kind.
        CObjectPickList* pickList = nullptr;
        QLineEdit* findField = nullptr;
        QLineEdit* matchField = nullptr;
    };

    explicit CObjectFindBar(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CObjectFindBar() override;

    // Lays the controls out, subscribes to both event sources and disables the bar until a job
    // is opened.
    bool Create();

    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    bool IsJobOpen() const { return m_jobOpen; }

    KindState& State(KindIndex k) { return m_kinds[k]; }
    // The control of a template id (3033, 3034, ...), null for an unknown one.
    QWidget* Control(int id) const;
    const CObjectIDList& FoundImages() const { return m_foundImages; }
    int FoundIndex() const { return m_foundIndex; }
    // Beeps given so far (tests watch them).
    int BeepCount() const { return m_beeps; }

    // The search machinery per kind.
    QString KeyOf(const KindState& state, const CObjectID& id) const;
    void RebuildIndex(KindState& state);
    void Search(KindState& state, const QString& text, QWidget* under);
    void OnViaChanged(KindState& state);
    void RefillViaList(KindState& state);
    // The id at the pick list's selection; empty when nothing is selected.
    CObjectID ChosenId(const KindState& state) const;
    // A find field whose text matches nothing says so (a tinted field and a tip), beside the
    // beep, which a desktop may not sound: an Enter there changes nothing, and the operator must
    // see that what was chosen before is still chosen.
    static void MarkNoMatch(QLineEdit* field, const QString& kind, bool none);
    static bool IsMarkedNoMatch(const QLineEdit* field);

    void EnableForJob();
    virtual void DisableForJob();

    // Find actions and the found images.
    void FindImages(KindState& state);
    void SetFoundImages(const CObjectIDList& keys);
    void SelectFoundImage(int position);
    void FindImageByNumberOrTag();

    // The Find menu's commands (and Next and Previous); true when the bar handles the id.
    virtual bool OnCommand(UINT id);
    virtual bool OnUpdateCommand(UINT id, QAction* action);
    void OnEvent(EventSource* source, Event* event) override;

protected:
    // Places the controls made by the constructor.
    virtual void LayoutControls() = 0;
    // A click in a pick list chose an item: the action of the focused field of its kind.
    virtual void OnPickListChosen(KindState& state);
    // Enter in a match field (the Find & Match bar's).
    virtual void MatchWith(KindState&) {}
    // A scanned subject identifier found exactly one subject.
    virtual void OnScannedSubject(const CObjectID& subject) = 0;
    // A scanned key; the image find bar ignores it.
    virtual void OnScannedKey(Event*) {}
    // Enables the kind's match field (the Find & Match bar's).
    virtual void EnableMatchField(KindState&) {}
    // The text of a found object's pick-list item: its caption.
    virtual QString PickListText(const KindState& state, const CObjectID& id) const;
    // Whether a filled pick list shows at once instead of once typing pauses.
    virtual bool ShowsPickListAtOnce() const { return false; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void Beep();
    void BeepLater();
    KindState* KindOfField(QObject* field);
    void HideAllPickLists();
    // Selects the field's text, keeps its caret in view and focuses it.
    static void SelectWholeText(QLineEdit* field);
    void StartFieldSearch(KindState& state, QLineEdit* field);
    void WatchField(QLineEdit* field, KindState* state);

    DocumentPtr m_document;
    bool m_active = false;
    bool m_jobOpen = false;
    KindState m_kinds[3];
    QLineEdit* m_numberOrTag = nullptr;
    QRadioButton* m_byNumber = nullptr;
    QRadioButton* m_byTag = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
    CObjectIDList m_foundImages;
    int m_foundIndex = -1;
    int m_beeps = 0;
};
