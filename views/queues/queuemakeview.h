// CQueueMakeView: turns the job's pack layouts, items, multi layouts and legacy packs, typed short
// codes, composites and groups into pages of a print queue for the selected objects.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "document/packpagerecord.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <map>

class CDesignSet;

class CQueueMakeView : public QWidget, public EventSink {
    Q_OBJECT
public:
    enum SelectionMode : std::int32_t { NoSelection = 0, OneObject = 1, SeveralObjects = 2 };
    static constexpr int kMaxCopies = 9999;

    struct NoCaseLess {
        bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
    };
    using CodeMap = std::multimap<QString, QString, NoCaseLess>;

    explicit CQueueMakeView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CQueueMakeView() override;

    // What the view works on (the selection events of the queue mode set these).
    void SetQueue(const CObjectID& queue) { m_queue = queue; }
    const CObjectID& GetQueue() const { return m_queue; }
    void SetPose(const QString& pose) { m_pose = pose; }
    void SetView(const QString& view) { m_view = view; }
    void SetCopies(int copies) { m_copies = copies; }
    int GetCopies() const { return m_copies; }
    void SelectNone();
    void SelectObject(const CTypedObjectID& object);
    void SelectObjects(std::int32_t type, const CObjectIDList& keys);
    SelectionMode GetSelectionMode() const { return m_mode; }
    void SetCurrentPageIndex(int index) { m_currentPage = index; }
    int GetCurrentPageIndex() const { return m_currentPage; }
    const CObjectIDList& GetObjectPagesList() const { return m_objectPages; }
    void SetObjectPagesList(const CObjectIDList& pages) { m_objectPages = pages; }
    const CObjectIDList& GetTouchedPages() const { return m_touched; }
    void ClearTouchedPages() { m_touched.clear(); }
    bool IsItemFollowingLayout() const { return m_itemFollowsLayout; }
    // The entries selected in the Layouts and Items lists (empty: none).
    void SetSelectedLayout(const QString& layout) { m_selectedLayout = layout; }
    const QString& GetSelectedLayout() const { return m_selectedLayout; }
    void SetSelectedItem(const QString& item) { m_selectedItem = item; }
    const QString& GetSelectedItem() const { return m_selectedItem; }
    CodeMap& LayoutCodes() { return m_layoutCodes; }
    CodeMap& ItemCodes() { return m_itemCodes; }
    const QString& GetTypedCode() const { return m_typedCode; }
    bool GetTypedAdd() const { return m_typedAdd; }
    int GetTypedCopies() const { return m_typedCopies; }

    // Page making.
    CPackPageRecord MakePackPageRecord(const CObjectID& queue, const CTypedObjectID& object, const CTypedObjectID& owner,
                                       const QString& pose, const QString& view, const QString& layout, const QString& item,
                                       int copies) const;
    void AddPackPage(const CTypedObjectID& object, const QString& layout, const QString& item, int copies);
    void AddCollagePages(const QString& layout, int copies);
    void ApplyLayout(const QString& layout, bool replace, int copies);
    void ApplyItem(const QString& item, bool replace, int copies);
    void ChangeCopies(int copies);
    CObjectIDList GetObjectPages(const CTypedObjectID& object);
    bool IsPageOfCurrentObject(const CObjectID& page);
    void ProcessTypedCode(bool whole);
    // The two key events: one typed character, or a text of blank-separated codes.
    void OnQueueKey(int character, bool shift, int copies);
    void OnQueueKeys(const QString& text, bool add, int copies);

    void OnEvent(EventSource* source, Event* event) override;

private:
    CDesignSet* PackLayouts() const;
    bool IsCombo(const QString& layout) const;
    void ResetTyped();
    void AddFamilyCollage(const CObjectID& family, const QString& layout);
    void AddSubjectCollage(const CObjectID& subject, const QString& layout);
    void AddCollageOf(const CTypedObjectID& object, const QString& layout);
    void Queue(const CPackPageRecord& record);
    void FireMultipleBegin();
    void FireMultipleEnd();

    DocumentPtr m_document;
    CObjectID m_queue;
    QString m_pose;
    QString m_view;
    int m_copies = 1;
    SelectionMode m_mode = NoSelection;
    CTypedObjectID m_current;
    std::int32_t m_severalType = OT_NONE;
    CObjectIDList m_severalKeys;
    CObjectIDList m_objectPages;
    int m_currentPage = -1;
    CObjectIDList m_touched;
    bool m_itemFollowsLayout = false;
    QString m_selectedLayout;
    QString m_selectedItem;
    CodeMap m_layoutCodes;
    CodeMap m_itemCodes;
    QString m_typedCode;
    bool m_typedAdd = false;
    int m_typedCopies = 1;
};
