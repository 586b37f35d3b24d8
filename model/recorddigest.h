// The content digest of a stored record, for telling records of the same contents apart from
// others (a merge adds a record the job lacks by it).
#pragma once

#include "core/base64.h"
#include "core/md5.h"
#include "model/itemsset.h"

#include <QString>
#include <cstdint>

// Numbers go in as their little-endian bytes, texts as UTF-16 code units, separators and flags
// as single bytes; the result is the MD5 as key text.
struct RecordDigest {
    CMD5 md5;
    void Text(const QString& t) { md5.Update(t.utf16(), size_t(t.size()) * 2); }
    void Byte(char c) { md5.Update(&c, 1); }
    void Flag(bool b) { Byte(b ? 1 : 0); }
    void I32(std::int32_t v) { md5.Update(&v, 4); }
    void I16(std::int16_t v) { md5.Update(&v, 2); }
    void F64(double v) { md5.Update(&v, 8); }
    void TextComma(const QString& t)
    {
        Text(t);
        Byte(',');
    }
    void Keys(const CObjectIDList& keys)
    {
        I16(std::int16_t(keys.size()));
        for (const CObjectID& k : keys)
            Text(k.Text());
    }
    void Set(const CObjectIDSharedSet& set)
    {
        I16(std::int16_t(set.GetCount()));
        for (const CObjectID& k : set.Keys())
            Text(k.Text());
    }
    // An items set: its included and excluded folders and subjects, those without a copy and the
    // labels.
    void Objects(const CItemsSet& objects)
    {
        Keys(objects.includedFolders);
        Keys(objects.includedSubjects);
        Keys(objects.excludedFolders);
        Keys(objects.excludedSubjects);
        Set(objects.foldersWithoutCopy);
        Set(objects.subjectsWithoutCopy);
        I16(std::int16_t(objects.Labels().size()));
        for (const auto& label : objects.Labels()) {
            Text(label.first.Text());
            Byte('/');
            Text(label.second);
        }
    }
    QString Result()
    {
        BYTE digest[16];
        md5.Final(digest);
        return QString::fromLatin1(GuidToKey(digest));
    }
};
