// The string table's store: registrations may run during static initialisation, so the map is
// built on first use.
#include "platform/ui/stringtable.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {
// Keeps texts by id in one mutex-guarded table that registrations fill and lookups read. The first
// text for an id wins, and ids given differing texts are collected separately.
struct Table {
    std::mutex mutex;
    std::map<UINT, QString> texts;
    std::vector<UINT> conflicts;
};

Table& TheTable()
{
    static Table table;
    return table;
}
} // namespace

void RegisterStrings(std::initializer_list<StringResource> entries)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (const StringResource& entry : entries) {
        // A null text is stored as an empty one, so its id still counts as known.
        const QString text = QString::fromUtf8(entry.text ? entry.text : "");
        auto [it, inserted] = table.texts.emplace(entry.id, text);
        if (!inserted && it->second != text) {
            // The insertion keeps the list sorted and free of duplicates: with {5, 9}, id 7 goes
            // before 9, and a second conflict on 7 adds nothing.
            auto pos = std::lower_bound(table.conflicts.begin(), table.conflicts.end(), entry.id);
            if (pos == table.conflicts.end() || *pos != entry.id)
                table.conflicts.insert(pos, entry.id);
        }
    }
}

QString LoadString(UINT id)
{
    QString text;
    LoadString(id, &text);
    return text;
}

bool LoadString(UINT id, QString* text)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.texts.find(id);
    // The return value alone tells an unknown id from one registered with an empty text. HasString
    // passes null because it needs only that answer.
    if (text)
        *text = it == table.texts.end() ? QString() : it->second;
    return it != table.texts.end();
}

bool HasString(UINT id) { return LoadString(id, nullptr); }

std::vector<UINT> StringTableConflicts()
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.conflicts;
}
