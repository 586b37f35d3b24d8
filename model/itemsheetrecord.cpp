// The item sheet record, its stored form and its content key.
#include "model/itemsheetrecord.h"

#include "core/archive.h"
#include "core/base64.h"
#include "core/md5.h"
#include "model/recorddigest.h"
#include "model/recordio.h"

using namespace recordio;

namespace {


} // namespace

// Copies, compares, digests and stores an item sheet. Equality and the content key answer
// different questions: equality also looks at Extra, Reserved and Values, which the key leaves
// out, so unequal sheets can share a key. The writer picks the lowest schema that holds the texts
// in use, and the reader uses that same word to decide which trailing texts to expect, so the two
// must change together.
void CItemSheetRecord::SetDescription(const CItemSheetDescription& description)
{
    Description = description.Description;
    ImagePose = description.ImagePose;
    ImageView = description.ImageView;
    Extra = description.Extra;
}

bool CItemSheetRecord::operator==(const CItemSheetRecord& o) const
{
    // UnmatchedGetCopy is compared by name as well, so a difference in it counts whatever the
    // comparison of Settings covers.
    return GetDescription() == o.GetDescription() && Objects == o.Objects && Settings == o.Settings &&
           Settings.UnmatchedGetCopy == o.Settings.UnmatchedGetCopy && Design == o.Design && Reserved == o.Reserved &&
           Values == o.Values;
}

QString CItemSheetRecord::GetContentKey() const
{
    // The digest depends on the order and kind of these calls; changing one changes the keys of
    // existing sheets.
    RecordDigest d;
    d.TextComma(Description);
    d.TextComma(ImagePose);
    d.TextComma(ImageView);
    d.Objects(Objects);
    // Sort keys enter in sequence, so the same fields in another priority give another content
    // key.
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
    return d.Result();
}

Archive& ReadArchiveItemSheet(Archive& ar, CItemSheetRecord& record)
{
    const WORD schema = ar.ReadSchema();
    // The whole word is compared here, so 0x0101 is refused, whereas the objects' schema below is
    // checked by its major alone.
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
    // Older schemas lack these texts; without the clearing, a reused record would keep those of
    // its previous sheet.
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
    // A view without a pose still takes 0x0300, and the empty pose is then written too, because
    // the reader expects it before the view.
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
