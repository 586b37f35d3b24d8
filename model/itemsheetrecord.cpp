// The item sheet record, its stored form and its content key.
#include "model/itemsheetrecord.h"

#include "core/archive.h"
#include "core/base64.h"
#include "core/md5.h"
#include "model/recordio.h"

using namespace recordio;

namespace {

// The content key's input: numbers as their little-endian bytes, texts as UTF-16 code units.
struct KeyDigest {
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
};

} // namespace

void CItemSheetRecord::SetDescription(const CItemSheetDescription& description)
{
    Description = description.Description;
    ImagePose = description.ImagePose;
    ImageView = description.ImageView;
    Extra = description.Extra;
}

bool CItemSheetRecord::operator==(const CItemSheetRecord& o) const
{
    return GetDescription() == o.GetDescription() && Objects == o.Objects && Settings == o.Settings &&
           Settings.UnmatchedGetCopy == o.Settings.UnmatchedGetCopy && Design == o.Design && Reserved == o.Reserved &&
           Values == o.Values;
}

QString CItemSheetRecord::GetContentKey() const
{
    KeyDigest d;
    d.TextComma(Description);
    d.TextComma(ImagePose);
    d.TextComma(ImageView);
    d.Keys(Objects.includedFolders);
    d.Keys(Objects.includedSubjects);
    d.Keys(Objects.excludedFolders);
    d.Keys(Objects.excludedSubjects);
    d.Set(Objects.foldersWithoutCopy);
    d.Set(Objects.subjectsWithoutCopy);
    d.I16(std::int16_t(Objects.Labels().size()));
    for (const auto& label : Objects.Labels()) {
        d.Text(label.first.Text());
        d.Byte('/');
        d.Text(label.second);
    }
    for (const CObjectsSort::Key& key : Settings.keys) {
        d.I32(key.type);
        d.I32(key.by);
        d.Text(key.field);
        d.Flag(key.ascending);
    }
    d.I32(Settings.UnmatchedWhat);
    d.Flag(Settings.UnmatchedGetCopy);
    d.I32(Settings.WhatImages);
    d.I32(Settings.PageBreak);
    const CSheetArrangement& a = Design.Arrangement;
    d.I32(Design.Reserved);
    d.TextComma(Design.Item);
    d.I32(a.Flags);
    d.TextComma(a.Layout);
    d.I16(a.FormNoAcross);
    d.I16(a.FormNoDown);
    d.Flag(a.FormLandscape);
    d.I32(a.FormUnits);
    d.Flag(a.FormExplicitSize);
    d.F64(a.FormWidth);
    d.F64(a.FormHeight);
    d.F64(a.FormGapVertical);
    d.F64(a.FormGapHorizontal);
    d.F64(a.FormMarginLeft);
    d.F64(a.FormMarginTop);
    d.I32(a.Flow);
    d.I16(a.DuplicateCount);
    d.I32(a.DuplicatePlace);
    BYTE digest[16];
    d.md5.Final(digest);
    return QString::fromLatin1(GuidToKey(digest));
}

Archive& ReadArchiveItemSheet(Archive& ar, CItemSheetRecord& record)
{
    const WORD schema = ar.ReadSchema();
    if (schema != 0x0100 && schema != 0x0200 && schema != 0x0300)
        throw Archive::BadSchema("sheet", 40);
    ar.ReadString(record.Description);
    if (Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("sheetitems", 50);
    record.Objects.Clear();
    ReadArchiveItemsSet(ar, record.Objects);
    ReadArchiveSheetSettings(ar, record.Settings);
    ReadArchiveSheetDesign(ar, record.Design);
    record.Reserved = ReadInt32(ar);
    ReadArchiveDetailsValues(ar, record.Values);
    record.ImagePose.clear();
    record.ImageView.clear();
    if (schema >= 0x0200)
        ar.ReadString(record.ImagePose);
    if (schema >= 0x0300)
        ar.ReadString(record.ImageView);
    return ar;
}

Archive& WriteArchiveItemSheet(Archive& ar, const CItemSheetRecord& record)
{
    const WORD schema = !record.ImageView.isEmpty() ? 0x0300 : !record.ImagePose.isEmpty() ? 0x0200 : 0x0100;
    ar.WriteSchema(schema);
    ar.WriteString(record.Description);
    ar.WriteSchema(0x0100);
    WriteArchiveItemsSet(ar, record.Objects);
    WriteArchiveSheetSettings(ar, record.Settings);
    WriteArchiveSheetDesign(ar, record.Design);
    WriteInt32(ar, record.Reserved);
    WriteArchiveDetailsValues(ar, record.Values);
    if (schema >= 0x0200)
        ar.WriteString(record.ImagePose);
    if (schema >= 0x0300)
        ar.WriteString(record.ImageView);
    return ar;
}
