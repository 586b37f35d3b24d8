// ImportFileModel: the file's table unchanged, with every decision about its columns and rows
// (roles and targets per column, unique columns, row rules, date order) beside it.
#pragma once

#include <QHash>
#include <QIdentityProxyModel>
#include <QMap>
#include <QString>

// Cells pass through the identity proxy untouched; the decisions live in members beside them,
// keyed by column or by type. Callers take a copy from process(), change it and hand it back
// through setProcess(), which emits processChanged if the effective mapping differs. Unique
// columns and the date order also signal their changes, whereas the row rule setters emit nothing,
// so code that shows the rules has to refresh itself.
class ImportFileModel : public QIdentityProxyModel {
    Q_OBJECT

public:
    // The values double as keys of Process::m_mappings, where each role keeps its own mapping.
    enum As { AsIgnore = 0, AsSubjectData = 1, AsFamilyData = 2, AsFolderData = 3, AsJobData = 4, AsImageData = 5, AsOrder = 6 };
    // The entity kind whose detail fields a role fills; 0 for order and ignore.
    static int EntityOfRole(int as);
    // Values 5 to 9 mean different things per role.
    enum Map {
        MapNone = 0,
        MapName = 1,
        MapToField = 2,
        MapAddField = 3,
        // A map value from 5 up has a meaning only together with the role: 5 is a label for a
        // subject, a tag for a folder and a file name for an image. Comparing mapKind() with
        // MapTag alone would therefore also match a subject label.
        MapLabel = 5,
        MapTag = 5,
        MapExtra = 6,
        MapFilename = 5,
        MapBackground = 6,
        MapPose = 7,
        MapPrimary = 8,
        MapPaperOrder = 5,
        MapOrderLayout = 6,
        MapOrderItem = 7,
        MapOrderPose = 8,
        MapOrderCopies = 9,
    };
    enum Condition { ConditionAlways = 1, ConditionIsBlank = 2, ConditionIsNotBlank = 3, ConditionContains = 4 };
    enum DateOrder { DateOrderNone = 0, DateOrderYMD = 1, DateOrderDMY = 2, DateOrderMDY = 3 };

    // The map value decides which other members count: fieldId for MapToField, fieldName and
    // fieldType for MapAddField. The setters don't reset the rest, so a mapping can still hold
    // values from an earlier choice.
    struct Mapping {
        int map = MapNone;
        QString fieldId;
        QString fieldName;
        int fieldType = 0;
    };

    // A rule is off until enabled is set, whatever its condition says. Column -1 means that no
    // column has been chosen yet.
    struct RowRule {
        bool enabled = false;
        int condition = ConditionIsNotBlank;
        int column = -1;
        QString text;
    };

    // A value type without signals: changing a Process has no effect on the model until it is
    // passed to setProcess().
    class Process {
    public:
        explicit Process(const QString& name = QString());

        int as() const { return m_as; }
        // The current role's mapping, made from the default on first use.
        Mapping& mapping();
        Mapping mapping() const;
        // These getters are const and so use the const mapping(), which adds no entry for the
        // role.
        int mapKind() const { return mapping().map; }
        QString fieldId() const { return mapping().fieldId; }
        QString fieldName() const { return mapping().fieldName; }
        int fieldType() const { return mapping().fieldType; }

        // A switch to AsIgnore forgets the mappings of every role.
        void setAs(int as);
        // The next three setters write to the current role's mapping, so setAs() has to come
        // first.
        void setMapName() { mapping().map = MapName; }
        void setToField(const QString& id);
        void setAddField(const QString& name, int type);

        // These setters choose role and target in one step. On a folder column, setImagePose()
        // makes the role AsImageData with MapPose, and the folder mapping stays stored for a later
        // switch back.
        void setSubjectLabel() { setRoleMap(AsSubjectData, MapLabel); }
        void setFamilyLabel() { setRoleMap(AsFamilyData, MapLabel); }
        void setFolderTag() { setRoleMap(AsFolderData, MapTag); }
        void setFolderExtra() { setRoleMap(AsFolderData, MapExtra); }
        void setJobTag() { setRoleMap(AsJobData, MapTag); }
        void setImageFilename() { setRoleMap(AsImageData, MapFilename); }
        void setImageBackground() { setRoleMap(AsImageData, MapBackground); }
        void setImagePose() { setRoleMap(AsImageData, MapPose); }
        void setImagePrimary() { setRoleMap(AsImageData, MapPrimary); }
        void setPaperOrder() { setRoleMap(AsOrder, MapPaperOrder); }
        void setOrderLayout() { setRoleMap(AsOrder, MapOrderLayout); }
        void setOrderItem() { setRoleMap(AsOrder, MapOrderItem); }
        void setOrderPose() { setRoleMap(AsOrder, MapOrderPose); }
        void setOrderCopies() { setRoleMap(AsOrder, MapOrderCopies); }

        bool isSubjectLabel() const { return is(AsSubjectData, MapLabel); }
        bool isFamilyLabel() const { return is(AsFamilyData, MapLabel); }
        bool isFolderTag() const { return is(AsFolderData, MapTag); }
        bool isFolderExtra() const { return is(AsFolderData, MapExtra); }
        bool isJobTag() const { return is(AsJobData, MapTag); }
        bool isImageFilename() const { return is(AsImageData, MapFilename); }
        bool isImageBackground() const { return is(AsImageData, MapBackground); }
        bool isImagePose() const { return is(AsImageData, MapPose); }
        bool isImagePrimary() const { return is(AsImageData, MapPrimary); }
        bool isPaperOrder() const { return is(AsOrder, MapPaperOrder); }
        bool isOrderLayout() const { return is(AsOrder, MapOrderLayout); }
        bool isOrderItem() const { return is(AsOrder, MapOrderItem); }
        bool isOrderPose() const { return is(AsOrder, MapOrderPose); }
        bool isOrderCopies() const { return is(AsOrder, MapOrderCopies); }

        // Role, current map kind and, for field targets, the field differ.
        bool differs(const Process& other) const;

    private:
        void setRoleMap(int as, int map);
        // Tests the role too, since the same map value serves several roles.
        bool is(int as, int map) const { return m_as == as && mapping().map == map; }

        int m_as = AsIgnore;
        // The template for roles not yet used; later edits go to the role's own copy, never to
        // this one.
        Mapping m_default;
        QMap<int, Mapping> m_mappings;
    };

    explicit ImportFileModel(QObject* parent = nullptr);

    // The source becomes a child of the model.
    void adoptSourceModel(QAbstractItemModel* source);

    Process process(int column, const Process& fallback) const;
    void setProcess(int column, const Process& process);
    // Gives -1 when the type has no unique column.
    int uniqueColumn(int type) const { return m_unique.value(type, -1); }
    void setUniqueColumn(int type, int column);
    DateOrder dateOrder() const { return m_dateOrder; }
    void setDateOrder(DateOrder order);

    // The family, folder and job setters are three parallel sets over the same two helpers, so a
    // change in how a rule is stored belongs in setAlways() or setRule().
    void setFamilyRowAlways() { setAlways(m_familyRow); }
    void setFamilyRowIsBlank(int column) { setRule(m_familyRow, ConditionIsBlank, column); }
    void setFamilyRowIsNotBlank(int column) { setRule(m_familyRow, ConditionIsNotBlank, column); }
    void setFamilyRowContains(int column, const QString& text) { setRule(m_familyRow, ConditionContains, column, &text); }
    // Lowers the flag alone; condition, column and text remain readable and come back into force
    // if the rule is enabled again.
    void clearFamilyRow() { m_familyRow.enabled = false; }
    bool familyRowEnabled() const { return m_familyRow.enabled; }
    int familyRowCondition() const { return m_familyRow.condition; }
    int familyRowColumn() const { return m_familyRow.column; }
    QString familyRowText() const { return m_familyRow.text; }

    void setFolderRowAlways() { setAlways(m_folderRow); }
    void setFolderRowIsBlank(int column) { setRule(m_folderRow, ConditionIsBlank, column); }
    void setFolderRowIsNotBlank(int column) { setRule(m_folderRow, ConditionIsNotBlank, column); }
    void setFolderRowContains(int column, const QString& text) { setRule(m_folderRow, ConditionContains, column, &text); }
    void clearFolderRow() { m_folderRow.enabled = false; }
    bool folderRowEnabled() const { return m_folderRow.enabled; }
    int folderRowCondition() const { return m_folderRow.condition; }
    int folderRowColumn() const { return m_folderRow.column; }
    QString folderRowText() const { return m_folderRow.text; }

    void setJobRowAlways() { setAlways(m_jobRow); }
    void setJobRowIsBlank(int column) { setRule(m_jobRow, ConditionIsBlank, column); }
    void setJobRowIsNotBlank(int column) { setRule(m_jobRow, ConditionIsNotBlank, column); }
    void setJobRowContains(int column, const QString& text) { setRule(m_jobRow, ConditionContains, column, &text); }
    void clearJobRow() { m_jobRow.enabled = false; }
    bool jobRowEnabled() const { return m_jobRow.enabled; }
    int jobRowCondition() const { return m_jobRow.condition; }
    int jobRowColumn() const { return m_jobRow.column; }
    QString jobRowText() const { return m_jobRow.text; }

    const RowRule& familyRow() const { return m_familyRow; }
    const RowRule& folderRow() const { return m_folderRow; }
    const RowRule& jobRow() const { return m_jobRow; }

signals:
    // The index is the column number given to setProcess().
    void processChanged(int index);
    // The enum is written with its class name because Qt's string-based connections compare
    // parameter types as text.
    void dateOrderChanged(ImportFileModel::DateOrder order);
    // Both index and previous can be -1, for no column now or none before.
    void uniqueColumnChanged(int type, int index, int previous);

private:
    // Leaves column and text as they were, so column may still be -1 under ConditionAlways.
    static void setAlways(RowRule& rule)
    {
        rule.enabled = true;
        rule.condition = ConditionAlways;
    }
    static void setRule(RowRule& rule, int condition, int column, const QString* text = nullptr)
    {
        rule.enabled = true;
        rule.condition = condition;
        rule.column = column;
        // A null pointer keeps the old text, while an empty string replaces it. After
        // setJobRowContains(3, "x") and setJobRowIsBlank(4), the rule has column 4 and still the
        // text "x".
        if (text)
            rule.text = *text;
    }

    // Keyed by column number. adoptSourceModel() doesn't touch the entries, so they stay attached
    // to the same numbers under a new source.
    QHash<int, Process> m_processes;
    QHash<int, int> m_unique;
    RowRule m_familyRow;
    RowRule m_folderRow;
    RowRule m_jobRow;
    DateOrder m_dateOrder = DateOrderNone;
};
