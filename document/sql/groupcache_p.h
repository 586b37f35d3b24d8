// What the database back end holds of the open job's group pages: the id list, the loaded records
// and the links between pages, their folders and their images.
#pragma once

#include "document/sql/documentsql.h"
#include "document/sql/relationcaches.h"
#include "model/group.h"

#include <map>
#include <set>

// One key to one value, with the keys of each value; a key stays in the reverse set of a value it
// was linked to before.
class OneToManyLink {
public:
    void Link(const CObjectID& key, const CObjectID& value)
    {
        m_values[key] = value;
        m_keys[value].insert(key);
    }
    // The key's value, or null when it has no entry.
    const CObjectID* Find(const CObjectID& key) const
    {
        const auto found = m_values.find(key);
        return found == m_values.end() ? nullptr : &found->second;
    }
    // The keys linked to the value.
    std::set<CObjectID> KeysOf(const CObjectID& value) const
    {
        const auto found = m_keys.find(value);
        return found == m_keys.end() ? std::set<CObjectID>() : found->second;
    }
    // Removes the key's entry and the key from its value's reverse set.
    void RemoveKey(const CObjectID& key)
    {
        const auto found = m_values.find(key);
        if (found == m_values.end())
            return;
        const auto reverse = m_keys.find(found->second);
        if (reverse != m_keys.end())
            reverse->second.erase(key);
        m_values.erase(found);
    }
    void RemoveValue(const CObjectID& value) { m_keys.erase(value); }
    void Clear()
    {
        m_values.clear();
        m_keys.clear();
    }

private:
    std::map<CObjectID, CObjectID> m_values;
    std::map<CObjectID, std::set<CObjectID>> m_keys;
};

struct CTheDocumentSQL::GroupCache {
    SortedIdList ids;
    ObjectIDMap<CGroupRecord> records;
    // Group -> its folder, and folder -> the group page this back end last tied to it.
    OneToManyLink groupFolder;
    OneToManyLink folderGroup;
    // Image -> the groups using it (an entry only once read), and group -> its images.
    std::map<CObjectID, std::set<CObjectID>> imageGroups;
    std::map<CObjectID, std::set<CObjectID>> groupImages;

    void LinkImage(const CObjectID& image, const CObjectID& group)
    {
        imageGroups[image].insert(group);
        groupImages[group].insert(image);
    }
    void UnlinkGroupImages(const CObjectID& group)
    {
        const auto found = groupImages.find(group);
        if (found == groupImages.end())
            return;
        for (const CObjectID& image : found->second) {
            const auto groups = imageGroups.find(image);
            if (groups != imageGroups.end())
                groups->second.erase(group);
        }
        groupImages.erase(found);
    }
    void Clear()
    {
        ids.Reset();
        records.clear();
        groupFolder.Clear();
        folderGroup.Clear();
        imageGroups.clear();
        groupImages.clear();
    }
};
