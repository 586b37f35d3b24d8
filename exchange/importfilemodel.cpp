// The import file model: column processes with one mapping per role, unique columns, row rules.
#include "exchange/importfilemodel.h"

#include "entities/entity.h"

// The name goes into the default mapping, from which each role's mapping is copied. After
// Process("Grade") and setAs(AsFolderData), fieldName() gives "Grade" while mapKind() is still
// MapNone.
ImportFileModel::Process::Process(const QString& name)
{
    m_default.fieldName = name;
}

// The reference points into m_mappings, so it must not be kept across a switch to AsIgnore, which
// empties the map.
ImportFileModel::Mapping& ImportFileModel::Process::mapping()
{
    auto it = m_mappings.find(m_as);
    if (it == m_mappings.end())
        it = m_mappings.insert(m_as, m_default);
    return it.value();
}

// Falls back to the default without storing it, so reading leaves the process unchanged.
ImportFileModel::Mapping ImportFileModel::Process::mapping() const
{
    return m_mappings.value(m_as, m_default);
}

void ImportFileModel::Process::setAs(int as)
{
    if (as == m_as)
        return;
    m_as = as;
    // Other switches keep the mappings: subject to folder and back finds the subject's target
    // again.
    if (as == AsIgnore)
        m_mappings.clear();
}

void ImportFileModel::Process::setToField(const QString& id)
{
    Mapping& m = mapping();
    m.fieldId = id;
    m.map = MapToField;
}

void ImportFileModel::Process::setAddField(const QString& name, int type)
{
    Mapping& m = mapping();
    m.fieldName = name;
    m.fieldType = type;
    m.map = MapAddField;
}

void ImportFileModel::Process::setRoleMap(int as, int map)
{
    // The role must be set first, because mapping() looks up its entry by m_as.
    m_as = as;
    mapping().map = map;
}

bool ImportFileModel::Process::differs(const Process& other) const
{
    if (m_as != other.m_as)
        return true;
    const Mapping a = mapping();
    const Mapping b = other.mapping();
    if (a.map != b.map)
        return true;
    // Leftover values don't count: two subject labels with different fieldId values are equal
    // here.
    if (a.map == MapToField)
        return a.fieldId != b.fieldId;
    if (a.map == MapAddField)
        return a.fieldName != b.fieldName || a.fieldType != b.fieldType;
    return false;
}

ImportFileModel::ImportFileModel(QObject* parent) : QIdentityProxyModel(parent) {}

void ImportFileModel::adoptSourceModel(QAbstractItemModel* source)
{
    // setSourceModel takes no ownership, so parenting ties the source's lifetime to this model.
    if (source)
        source->setParent(this);
    setSourceModel(source);
}

ImportFileModel::Process ImportFileModel::process(int column, const Process& fallback) const
{
    auto it = m_processes.constFind(column);
    return it == m_processes.constEnd() ? fallback : it.value();
}

void ImportFileModel::setProcess(int column, const Process& process)
{
    auto it = m_processes.find(column);
    if (it == m_processes.end())
        it = m_processes.insert(column, Process(QString()));
    if (!it.value().differs(process))
        return;
    // Stored before the signal, so a slot that calls process() reads the new value.
    it.value() = process;
    emit processChanged(column);
}

void ImportFileModel::setUniqueColumn(int type, int column)
{
    // Read before the insert overwrites it: a move from column 2 to 5 emits (type, 5, 2). Passing
    // -1 leaves the type without a column.
    const int previous = uniqueColumn(type);
    if (previous == column)
        return;
    m_unique.insert(type, column);
    emit uniqueColumnChanged(type, column, previous);
}

void ImportFileModel::setDateOrder(DateOrder order)
{
    // An unchanged order emits nothing, which ends the loop when a slot sets the same order again.
    if (order == m_dateOrder)
        return;
    m_dateOrder = order;
    emit dateOrderChanged(order);
}

int ImportFileModel::EntityOfRole(int as)
{
    switch (as) {
    case AsSubjectData:
        return EntitySubject;
    case AsFamilyData:
        return EntityFamily;
    case AsFolderData:
        return EntityFolder;
    case AsJobData:
        return EntityJob;
    case AsImageData:
        return EntityImage;
    default:
        return 0;
    }
}
